// A person's career, owned by the person record.
// PENDING(CareerManager): the careers, jobs, schools, the job data of the person record and the save stream.
#pragma once

class Neighbor;

namespace Simulation::Careers {

class CareerManager {
 public:
  explicit CareerManager(Neighbor* record = nullptr) : m_record(record) {}
  CareerManager(const CareerManager&) = delete;
  CareerManager& operator=(const CareerManager&) = delete;
  Neighbor* GetNeighbor() const { return m_record; }
  // The person's tick; counted until careers exist.
  void Update() { ++m_updates; }
  int GetUpdateCount() const { return m_updates; }

 private:
  Neighbor* m_record;
  int m_updates = 0;
};

}  // namespace Simulation::Careers
