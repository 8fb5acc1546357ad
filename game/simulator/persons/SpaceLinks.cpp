#include "game/simulator/persons/SpaceLinks.h"

#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/routing/RoomManager.h"

namespace {

// The simulator's global that holds the summed area of the house's indoor rooms.
constexpr short kSpaceLinksIndoorAreaGlobal = 27;

}  // namespace

SpaceLinks::SpaceLinks() : m_previousScores(RoomManager::GetScoreServices()) {
  RoomManager::SetScoreServices(this);
}

SpaceLinks::~SpaceLinks() { RoomManager::SetScoreServices(m_previousScores); }

int SpaceLinks::GetTimeOfDay() const {
  cSimulator* simulator = GetSimulator();
  return simulator != nullptr ? simulator->GetTimeOfDay() : 0;
}

float SpaceLinks::GetDaylightLevel() const {
  const LightingParameters* lighting = GetLightingParameters();
  return lighting != nullptr ? lighting->GetOutsideAmbientLevel() : 1.0f;
}

void SpaceLinks::IndoorAreaChanged(int area) {
  if (cSimulator* simulator = GetSimulator())
    simulator->SetGlobal(kSpaceLinksIndoorAreaGlobal, static_cast<short>(area));
  // PENDING(House): PrepareForBudgetWindow, when the house's budget window is built.
}
