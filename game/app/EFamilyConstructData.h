// The families made in the family-creation screens: up to six person slots and the family name.
// GameData owns the one record (made by EGlobal::SetDefaults); its operations prepare the slots
// from a family and store them into the neighbourhood.
#pragma once

#include "game/simulator/files/StackString2.h"
#include "game/simulator/persons/ENeighborhoodCustomChar.h"

class EFamilyConstructData {
 public:
  static constexpr int kSlotCount = 6;
  // The person-data ranges a slot carries (inclusive field indices).
  static constexpr int kPersonDataRanges[4][2] = {{4, 6}, {8, 17}, {32, 35}, {48, 48}};
  // The ranges cleared when a slot's person is made anew.
  static constexpr int kClearedRanges[2][2] = {{8, 17}, {32, 35}};

  ENeighborhoodCustomChar& GetSlot(int i) { return m_slots[i]; }
  const ENeighborhoodCustomChar& GetSlot(int i) const { return m_slots[i]; }
  StackString2<256>& GetFamilyName() { return m_familyName; }
  // Whether any slot holds a person.
  bool AnySlotHoldsPerson() const;
  // Ties the slots' persons: parents, siblings and spouses, in slot order; stops at the first slot
  // whose person record is missing.
  void SaveAllFamilyRelationships();
  // The order slots are stored in for a new game: the first slot when it is below 6 and holds a
  // person, then every other slot with a person in slot order. Gives the count written to order.
  int StoreOrder(int firstSlot, int order[kSlotCount]) const;

 private:
  ENeighborhoodCustomChar m_slots[kSlotCount];
  StackString2<256> m_familyName;
};
