#include "game/app/ZEMCheats.h"

#include "game/simulator/persons/FBA.h"
#include "game/simulator/persons/Globs.h"

namespace {
// The debug option that keeps the selected person in autonomy, as autonomy asks for it.
bool ZEMCheatsStressTestAutonomy() {
  return Globs::pZEMCheats != nullptr && Globs::pZEMCheats->stress_test_app_autonomy;
}
}  // namespace

ZEMClassStatics gZEMClassStatics;

ZEMCheats* GetZEMCheats() { return Globs::pZEMCheats; }
void SetZEMCheats(ZEMCheats* cheats) {
  Globs::pZEMCheats = cheats;
  FBA::s_stressTestAutonomy = cheats != nullptr ? &ZEMCheatsStressTestAutonomy : nullptr;
}
