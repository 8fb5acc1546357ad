// A person's opportunities, owned by the person record.
// PENDING(OpportunityManager): the opportunities, their offers and completions, the count of completed ones and the save stream.
#pragma once

class Neighbor;

namespace Simulation::Opportunities {

class OpportunityManager {
 public:
  explicit OpportunityManager(Neighbor* record = nullptr) : m_record(record) {}
  OpportunityManager(const OpportunityManager&) = delete;
  OpportunityManager& operator=(const OpportunityManager&) = delete;
  Neighbor* GetNeighbor() const { return m_record; }

 private:
  Neighbor* m_record;
};

}  // namespace Simulation::Opportunities
