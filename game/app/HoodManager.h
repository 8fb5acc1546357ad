// Changes who lives where in the town outside the house being played, working directly on the
// neighbourhood save file: moving a family into a house, evicting the family of a house (part of
// its furniture marked for demolition, its money and the house's price put back into its funds,
// the family moved to the pool of families without a house), and resetting the whole town to its
// pristine state. Houses not being played are not loaded as live objects: their object kinds are
// held in their save tables (HouseRecon), and kinds to remove are flagged there so that the
// live-object manager demolishes them when the house next loads ('DUMP').
#pragma once

#include <cstdint>

class Family;
class ObjSelector;

class HoodManager {
 public:
  // The house's simulator state in the save file.
  static constexpr short kSimulatorStateID = 1;
  // Simulator global set when a family moves into a house.
  static constexpr short kMovedInGlobal = 22;
  // The object kinds that evicting may demolish (the definition's object type).
  static constexpr short kEvictTypeA = 2;
  static constexpr short kEvictTypeB = 34;
  static constexpr short kEvictSelectorType = 4;
  // The live objects the pristine reset removes first.
  static constexpr uint32_t kPristineKillGUID = 1088839331u;
  static constexpr uint32_t kDeleteOnEvictGUID = 3069943484u;
  // Bit of a 'FAMI' identifier that marks a player family.
  static constexpr int kPlayerFamilyBit = 0x4000;

  // The family moves in (false, and nothing else, when the neighbourhood refuses), is saved,
  // marked as just moved in, and its own persons are no longer marked for demolition.
  static bool MoveInFamily(int house, Family* family);
  // Flags the demolishable kinds of the house, then puts the family into the pool with the
  // house's price as refund when withHouseInfo (else nothing).
  static void EvictFamily(int house, bool withHouseInfo);
  // Clears the demolition flag of the kinds that are members of the family, and marks the house
  // as moved into (simulator global 22).
  static void UnmarkFamilyForDeletion(int house, Family* family);
  // Whether evicting demolishes objects of the selector's kind: false for null or a selector
  // without definition.
  static bool ShouldObjectBeDeletedOnEvict(ObjSelector* selector);
  // Resets every live object of the house being played and every family and person of the town.
  // False when a family cannot be saved or the person records cannot be reset.
  static bool ResetToPristine();
  // New wishes and no relationships for every person record of the save file.
  static bool ResetNeighbors();
  // The family of the house takes the amount into its funds and leaves the house; the save
  // file's result, or false without a family.
  static bool AddFamilyToPool(int house, int amount);

  // False for the GUIDs of the kept kinds.
  static bool GuidIsOk(uint32_t guid);
  static bool DeleteSelectorOnEvict(uint32_t guid);
};
