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
  // The careers of the career table, in its order: their number (0 without a table) and the ID of
  // the career at the index (its row's first byte, signed; 0 past the last).
  // PENDING(CareerDataManager): the career table; until it is loaded the town has no careers.
  int GetNumCareers() const { return 0; }
  short GetCareerIDByIndex(int index) const {
    (void)index;
    return 0;
  }
  // Its record inside the neighbourhood record.
  // PENDING(CareerDataManager): the record's own payload; until it exists nothing is streamed.
  void DoStream(ReconBuffer* stream, int version) { (void)stream, (void)version; }
};

}  // namespace Simulation::Careers
