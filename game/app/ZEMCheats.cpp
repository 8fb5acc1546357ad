#include "game/app/ZEMCheats.h"

namespace {
ZEMCheats* s_pZEMCheats = nullptr;
}  // namespace

ZEMClassStatics gZEMClassStatics;

ZEMCheats* GetZEMCheats() { return s_pZEMCheats; }
void SetZEMCheats(ZEMCheats* cheats) { s_pZEMCheats = cheats; }
