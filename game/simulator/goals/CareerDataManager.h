// The town's career data: the career tables, constants, schedules and worker lists, one instance
// per game made with the game singletons (GetCareerDataManager()).
// PENDING(CareerDataManager): the career tables and their loading, GetCareerByID,
// GetMinutesUntilWork and the record inside the neighbourhood record.
#pragma once

class ReconBuffer;

namespace Simulation::Careers {

class CareerDataManager {
 public:
  CareerDataManager() = default;
  CareerDataManager(const CareerDataManager&) = delete;
  CareerDataManager& operator=(const CareerDataManager&) = delete;
  // Its record inside the neighbourhood record.
  // PENDING(CareerDataManager): the record's own payload; until it exists nothing is streamed.
  void DoStream(ReconBuffer* stream, int version) { (void)stream, (void)version; }
};

}  // namespace Simulation::Careers
