/*
 * Keeps the host's function table and copies out a slot's pointer by index, null when out of
 * range.
 */
#include "ui/player/KelUserFunctions.h"

#include <cstring>

KelUserFunctions gKelFuncs = {};

const void* KelUserFunctionSlot(const KelUserFunctions& table, int slot) {
  if (slot < 0 || slot >= kKelUserFunctionSlots) return nullptr;
  const void* word = nullptr;
  std::memcpy(&word, reinterpret_cast<const char*>(&table) + slot * sizeof(void*), sizeof(void*));
  return word;
}
