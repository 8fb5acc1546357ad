// The town's career data: the career tables, constants, schedules and worker lists, one instance
// per game made with the game singletons (GetCareerDataManager()).
// PENDING(CareerDataManager): the career tables and their loading, GetCareerByID,
// GetMinutesUntilWork and the record inside the neighbourhood record.
#pragma once

namespace Simulation::Careers {

class CareerDataManager {
 public:
  CareerDataManager() = default;
  CareerDataManager(const CareerDataManager&) = delete;
  CareerDataManager& operator=(const CareerDataManager&) = delete;
};

}  // namespace Simulation::Careers
