// The UI text of a key, as the screens take it: the game-wide state's lookup of the key in the UI
// table of the language strings, held in a handle that keeps the key (an empty text when none is
// found).
#pragma once

#include "base/ELocString.h"
#include "engine/utility/Localization.h"
#include "game/app/EGlobal.h"

inline ELocString UIGetNewUIString(const char* key) { return EGlobal::GetNewUIString(key, true); }
