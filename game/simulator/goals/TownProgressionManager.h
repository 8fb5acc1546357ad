// The town's progression: six achievements of the player's persons each upgrade one kind of
// mid-lot scenery building once (a seventh, the hospital's, has no trigger). One instance per game
// made with the game singletons (GetTownProgressionManager()); it records which upgrades happened,
// applies them to the current level's mid-lot objects when they happen and again after a load, and
// saves them inside the neighbourhood record.
#pragma once

#include <cstdint>
#include <vector>

#include "game/simulator/persons/AlarmManager.h"

class ReconBuffer;

namespace Simulation {

// What the manager needs of the house and the screens, installed by the game (the level's mid-lot
// objects live above the simulation). Without them there is no current house.
struct TownProgressionServices {
  // A house is current.
  bool (*hasCurrentHouse)() = nullptr;
  // Raises the progression level of every mid-lot object of the type in the current level `times`
  // times, refreshing each in the streaming region when asked; the number of such objects.
  int (*upgradeMidLotObjects)(uint32_t midLotType, int times, bool refresh) = nullptr;
  // Queues the notification of a town upgrade (kind 20) with the text of the key.
  void (*notifyTownEvolved)(const char* textKey) = nullptr;
};
void SetTownProgressionServices(const TownProgressionServices* services);
const TownProgressionServices& GetTownProgressionServices();

class TownProgressionManager : public AlarmListener {
 public:
  enum EEventType {
    kThirdMarriage = 0,
    kLifetimeHappiness = 1,
    kKiteSurfDistance = 2,
    kAllSkillBooksRead = 3,
    kFunds = 4,
    kTwoTopCareers = 5,  // a household reached the top level in two careers
    kHospital = 6,       // no trigger
    kEventCount = 7
  };
  struct Row {
    EEventType type;
    uint32_t midLotType;
    const char* textKey;
  };
  static const Row gTownProgressionData[kEventCount];

  TownProgressionManager() = default;
  ~TownProgressionManager() override = default;
  TownProgressionManager(const TownProgressionManager&) = delete;
  TownProgressionManager& operator=(const TownProgressionManager&) = delete;

  // Upgrades the event's buildings of the current level once, unless the event has taken effect;
  // the event takes effect (and the player is told) only when some building was upgraded.
  void Notify(EEventType event);
  void OnAlarmReceive(Alarm* alarm) override;
  // Once per manager, with a current house: the buildings of every recorded event are upgraded.
  void PostLoad();
  // From save version 226: the seven levels, one byte each.
  void DoStream(ReconBuffer* stream, int version);

  uint8_t GetLevel(EEventType event) const {
    return event >= 0 && event < kEventCount ? m_levels[event] : uint8_t(0);
  }
  bool IsApplied() const { return m_applied; }
  // The events notified, in order (whether or not they took effect).
  const std::vector<EEventType>& GetHeardEvents() const { return m_heard; }

 private:
  uint8_t m_levels[kEventCount] = {};
  bool m_applied = false;
  std::vector<EEventType> m_heard;
};

}  // namespace Simulation
