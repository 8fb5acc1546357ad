// The town's progression: milestones the town reaches, one instance per game made with the game
// singletons (GetTownProgressionManager()).
// PENDING(TownProgressionManager): what each event unlocks and the record inside the
// neighbourhood record; until then the manager remembers the events it heard, in order.
#pragma once

#include <vector>

class ReconBuffer;

namespace Simulation {

class TownProgressionManager {
 public:
  enum EEventType {
    kThirdMarriage = 0,
    kLifetimeHappiness = 1,
    kKiteSurfDistance = 2,
    kAllSkillBooksRead = 3,
    kFunds = 4,
    kTwoTopCareers = 5  // a household reached the top level in two careers
  };
  TownProgressionManager() = default;
  TownProgressionManager(const TownProgressionManager&) = delete;
  TownProgressionManager& operator=(const TownProgressionManager&) = delete;
  // Its record inside the neighbourhood record.
  // PENDING(TownProgressionManager): the record's own payload; until it exists nothing is streamed.
  void DoStream(ReconBuffer* stream, int version) { (void)stream, (void)version; }
  void Notify(EEventType event) { m_heard.push_back(event); }
  const std::vector<EEventType>& GetHeardEvents() const { return m_heard; }

 private:
  std::vector<EEventType> m_heard;
};

}  // namespace Simulation
