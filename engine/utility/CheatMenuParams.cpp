/*
 * Keeps a count beside an intrusive list; Remove clears the item's links only after the list has
 * unlinked it.
 */
#include "engine/utility/CheatMenuParams.h"

CheatMenuParams CheatMenuParams::s_cheatMenuParams;

int32_t CheatMenuParams::Add(EDebugMenuItem& item) {
  m_items.AddTail(&item);
  return m_count++;
}

void CheatMenuParams::Remove(EDebugMenuItem& item) {
  if (m_count == 0) return;
  m_items.Remove(&item);
  item.m_prev = nullptr;
  item.m_next = nullptr;
  --m_count;
}
