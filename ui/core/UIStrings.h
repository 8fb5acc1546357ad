// The UI text of a key, as the screens take it: the key's text in the "ui:" key space of the
// string table, held in a handle that keeps the key (an empty text when none is found).
// PENDING(EGlobal::GetNewUIString): the game-wide state's lookup answers for the UI once it
// exists; it is the same lookup.
#pragma once

#include "base/ELocString.h"
#include "engine/utility/Localization.h"

inline ELocString UIGetNewUIString(const char* key) {
  ELocString handle;
  if (!key) return handle;
  handle.SetPtrKey(key);
  handle.SetPtr(localization::GetLocalizedUIString(key));
  return handle;
}
