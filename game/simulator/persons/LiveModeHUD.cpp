/*
 * Stores the installed pointer without owning it; null until set.
 */
#include "game/simulator/persons/LiveModeHUD.h"

namespace {
LiveModeHUD* s_liveModeHUD = nullptr;
}

void SetLiveModeHUD(LiveModeHUD* hud) { s_liveModeHUD = hud; }
LiveModeHUD* GetLiveModeHUD() { return s_liveModeHUD; }
