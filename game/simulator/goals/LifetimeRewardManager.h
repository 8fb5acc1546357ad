// A person's lifetime rewards, owned by the person record.
// PENDING(LifetimeRewardManager): the rewards bought with lifetime happiness and the save stream.
#pragma once

class Neighbor;

namespace Simulation {

class LifetimeRewardManager {
 public:
  explicit LifetimeRewardManager(Neighbor* record = nullptr) : m_record(record) {}
  LifetimeRewardManager(const LifetimeRewardManager&) = delete;
  LifetimeRewardManager& operator=(const LifetimeRewardManager&) = delete;
  Neighbor* GetNeighbor() const { return m_record; }

 private:
  Neighbor* m_record;
};

}  // namespace Simulation
