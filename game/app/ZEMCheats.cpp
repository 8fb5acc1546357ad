#include "game/app/ZEMCheats.h"

#include "game/simulator/persons/FBA.h"

namespace {
ZEMCheats* s_pZEMCheats = nullptr;

// The debug option that keeps the selected person in autonomy, as autonomy asks for it.
bool ZEMCheatsStressTestAutonomy() {
  return s_pZEMCheats != nullptr && s_pZEMCheats->stress_test_app_autonomy;
}
}  // namespace

ZEMClassStatics gZEMClassStatics;

ZEMCheats* GetZEMCheats() { return s_pZEMCheats; }
void SetZEMCheats(ZEMCheats* cheats) {
  s_pZEMCheats = cheats;
  FBA::s_stressTestAutonomy = cheats != nullptr ? &ZEMCheatsStressTestAutonomy : nullptr;
}
