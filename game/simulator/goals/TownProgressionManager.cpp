/*
 * Turns town events into lasting upgrades of mid-lot buildings. An event reaches Notify directly
 * or as an alarm's event ID, and m_levels records those that took effect. DoStream saves or
 * restores these levels, and PostLoad then applies them to the current house's level. The
 * buildings and screens are reached only through the installed services, each of which may be
 * null.
 */
#include "game/simulator/goals/TownProgressionManager.h"

#include "game/simulator/files/ReconBuffer.h"

namespace Simulation {

namespace {

constexpr int kTownProgressionVersion = 226;
const TownProgressionServices kNoTownServices{};
const TownProgressionServices* s_townServices = nullptr;

}  // namespace

void SetTownProgressionServices(const TownProgressionServices* services) { s_townServices = services; }

const TownProgressionServices& GetTownProgressionServices() {
  return s_townServices != nullptr ? *s_townServices : kNoTownServices;
}

// Notify indexes this table by event, so the rows must stay in the order of EEventType.
const TownProgressionManager::Row TownProgressionManager::gTownProgressionData[kEventCount] = {
    {kThirdMarriage, 2, "TNS_townEvolvedActionResult_TownHall"},
    {kLifetimeHappiness, 3, "TNS_townEvolvedActionResult_Supermarket"},
    {kKiteSurfDistance, 7, "TNS_townEvolvedActionResult_SurfShop"},
    {kAllSkillBooksRead, 1, "TNS_townEvolvedActionResult_Bookstore"},
    {kFunds, 5, "TNS_townEvolvedActionResult_Hotel"},
    {kTwoTopCareers, 6, "TNS_townEvolvedActionResult_PoliceStation"},
    {kHospital, 4, "TNS_townEvolvedActionResult_Hospital"},
};

void TownProgressionManager::Notify(EEventType event) {
  // Recorded before any check, so out-of-range and repeated events are listed too.
  m_heard.push_back(event);
  if (event < 0 || event >= kEventCount) return;
  const TownProgressionServices& services = GetTownProgressionServices();
  if (services.hasCurrentHouse == nullptr || !services.hasCurrentHouse() || m_levels[event] != 0)
    return;
  const Row& row = gTownProgressionData[event];
  const int upgraded =
      services.upgradeMidLotObjects != nullptr ? services.upgradeMidLotObjects(row.midLotType, 1, true) : 0;
  // A level without a building of the kind keeps no trace: the event fires again later.
  if (upgraded == 0) return;
  m_levels[event] = 1;
  if (services.notifyTownEvolved != nullptr) services.notifyTownEvolved(row.textKey);
}

void TownProgressionManager::OnAlarmReceive(Alarm* alarm) {
  if (alarm != nullptr) Notify(static_cast<EEventType>(alarm->GetEventId()));
}

void TownProgressionManager::PostLoad() {
  const TownProgressionServices& services = GetTownProgressionServices();
  if (m_applied || services.hasCurrentHouse == nullptr || !services.hasCurrentHouse()) return;
  // Replays the recorded levels without the refresh and without notifying the player again.
  for (const Row& row : gTownProgressionData)
    if (m_levels[row.type] != 0 && services.upgradeMidLotObjects != nullptr)
      services.upgradeMidLotObjects(row.midLotType, m_levels[row.type], false);
  m_applied = true;
}

void TownProgressionManager::DoStream(ReconBuffer* stream, int version) {
  // Older saves hold no such bytes; reading them would take data that belongs to the next record,
  // so the levels stay as they are.
  if (version < kTownProgressionVersion) return;
  stream->Recon8(m_levels, kEventCount);
}

}  // namespace Simulation
