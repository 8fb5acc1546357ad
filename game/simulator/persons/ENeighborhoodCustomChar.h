// One person slot of the family-creation screens: whether it holds a person and whether that person
// is new, the person's GUID and neighbour identifier, its family and starting lot, its appearance
// description with its first and last name (32 16-bit characters each, always terminated), its
// thumbnail, the person-data values it carries and its family ties to the other slots.
// PENDING(RuqTukDescription): the names, the gender value and the number belong in the description;
// they sit beside it until the description holds them.
#pragma once

#include <cstdint>
#include <map>

#include "game/ruq/RuqTukDescription.h"

class ETexture;
class Family;

struct ENeighborhoodCustomChar {
  static constexpr int kNameLength = 32;
  // Relation types of the family-tie map.
  enum Relation : int32_t { kParent = 0, kSpouse = 1, kSibling = 2 };

  bool hasPerson = false;
  bool isNew = false;
  int32_t guid = 0;
  int32_t neighborId = 0;
  Family* family = nullptr;
  int32_t startingLot = 0;
  RuqTukDescription description;
  unsigned short firstName[kNameLength] = {};
  unsigned short lastName[kNameLength] = {};
  // The description's gender value and its number in the stored family.
  int32_t gender = 0;
  int32_t number = 0;
  ETexture* thumbnail = nullptr;
  // Person-data values by field index.
  std::map<int, short> personData;
  // Slot index to relation type, in ascending slot order.
  std::map<int, int32_t> relationships;
};
