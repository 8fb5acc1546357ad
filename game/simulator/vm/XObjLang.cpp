/*
 * Unpacks a 16-bit operand into a constant set number and an index.
 */
#include "game/simulator/vm/XObjLang.h"

#include <cstdint>

bool XObjLang::GetConstantsID(short data, short* setID, int* index) {
  static constexpr short kScopeBase[] = {4096, 8192, 256};
  const auto bits = static_cast<uint16_t>(data);
  const int scope = (bits >> 13) & 3;
  if (scope == 3) return false;
  // 0x2085 has scope 1, set 1 and index 5, so setID becomes 8193.
  const int set = ((bits >> 7) & 0x3F) | ((bits >> 15) << 6);
  *setID = static_cast<short>(kScopeBase[scope] + set);
  *index = bits & 0x7F;
  return true;
}
