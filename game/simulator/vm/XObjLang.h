// The behaviour language of an object selector: the questions the behaviour editor asks (all
// empty in the game) and the decoding of constant references in tree operands.
#pragma once

#include "game/simulator/objects/Behavior.h"

class XObjLang : public Language {
 public:
  // An index of 127 means that the index comes from a temp.
  static constexpr int kIndexFromTemp = 127;

  // Splits a constant reference: bits 0-6 the index, bits 13-14 the scope (0 sets from 4096,
  // 1 from 8192, 2 from 256, 3 none), bits 7-12 and bit 15 (as the seventh bit) the set number
  // added to the scope's base. False for scope 3.
  static bool GetConstantsID(short data, short* setID, int* index);
};
