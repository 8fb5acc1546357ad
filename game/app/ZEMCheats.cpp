#include "game/app/ZEMCheats.h"

#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/persons/FBA.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"

namespace {
// The debug option that keeps the selected person in autonomy, as autonomy asks for it.
bool ZEMCheatsStressTestAutonomy() {
  return Globs::pZEMCheats != nullptr && Globs::pZEMCheats->stress_test_app_autonomy;
}
// The debug options the persons' motive values obey.
bool ZEMCheatsAlwaysGoodMotive() {
  return Globs::pZEMCheats != nullptr && Globs::pZEMCheats->always_good_motive_on_selected_tuk;
}
bool ZEMCheatsStressTestApp() {
  return Globs::pZEMCheats != nullptr && Globs::pZEMCheats->stress_test_app;
}
// The lifetime happiness a newly made person record starts with.
float ZEMCheatsStartingLifetimeHappiness() {
  return Globs::pZEMCheats != nullptr
             ? static_cast<float>(Globs::pZEMCheats->start_with_lifetime_hapiness_point)
             : 0.0f;
}
}  // namespace

ZEMCheats* GetZEMCheats() { return Globs::pZEMCheats; }
void SetZEMCheats(ZEMCheats* cheats) {
  Globs::pZEMCheats = cheats;
  FBA::s_stressTestAutonomy = cheats != nullptr ? &ZEMCheatsStressTestAutonomy : nullptr;
  Simulation::Commodity::s_alwaysGoodMotiveOnSelected =
      cheats != nullptr ? &ZEMCheatsAlwaysGoodMotive : nullptr;
  Simulation::Commodity::s_stressTestApp = cheats != nullptr ? &ZEMCheatsStressTestApp : nullptr;
  Neighbor::s_startingLifetimeHappiness =
      cheats != nullptr ? &ZEMCheatsStartingLifetimeHappiness : nullptr;
}
