// The engine-wide list of the game's debug-option items: the game adds its items when it switches
// its debug options on and removes them when it switches them off.
#pragma once

#include <cstdint>

#include "engine/utility/EDebugMenuItem.h"

class CheatMenuParams {
 public:
  // Appends the item and returns the count before the addition.
  int32_t Add(EDebugMenuItem& item);
  // Unlinks the item (first, last or middle) and lowers the count; nothing when the count is 0.
  // Only items that were added may be removed.
  void Remove(EDebugMenuItem& item);

  EDebugMenuItem* Head() const { return m_items.Head(); }
  EDebugMenuItem* Next(const EDebugMenuItem* item) const { return m_items.Next(item); }
  int32_t GetCount() const { return m_count; }

  static CheatMenuParams s_cheatMenuParams;

 private:
  EDebugMenuItemList m_items;
  int32_t m_count = 0;
};
