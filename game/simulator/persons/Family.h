// A household: a number, a name, its members (person GUIDs), funds, the house it lives in, three
// inventories (household, fridge, crafting), the objects it owns and a move-in time. The
// neighbourhood owns every family and finds it by number; number 0 is the default family of
// persons without a household. FamilyImpl is the one implementation, PlayerFamilyImpl the player's.
#pragma once

#include "game/simulator/needs/MoodletNames.h"
#include "game/simulator/social/ActiveTopics.h"

class InventoryItems;
class Neighbor;
class ReconBuffer;
class StringBuffer2;
class cXObject;
class cXPerson;
class iResFile;
struct FamilyMember;

// Callers work through this interface and need only the forward declarations above, as those types
// are passed by pointer. Members are named by GUID, not held as pointers, so a person can belong
// to the household without being present on the lot.
class Family {
 public:
  // Destroys the family through its virtual destructor; null is ignored.
  static void DestroyInstance(Family* family) { delete family; }

  // Virtual because DestroyInstance deletes an implementation through a Family pointer; without
  // this the delete would be undefined and the implementation's own lists would not be released.
  virtual ~Family() = default;
  virtual void CreateFamilyInLot() = 0;
  virtual void RemoveFamilyFromLot() = 0;
  virtual void AddMember(int guid) = 0;
  virtual void RemoveMember(int guid) = 0;
  virtual void RemoveAllMembers() = 0;
  virtual void DestroyFamily() = 0;
  virtual int MyDoCommand(short command, int argument) = 0;
  virtual int CountMembers() const = 0;
  virtual int CountMembersIncludingPregnancy() const = 0;
  virtual int CountNumKidsWithSingleParent() const = 0;
  // Gives null for an index outside 0 to CountMembers() - 1. The pointer leads into the family's
  // own member list, so adding or removing a member can invalidate it.
  virtual const FamilyMember* GetIndexedMember(int index) const = 0;
  virtual int GetResfileStorageId(short id) const = 0;
  virtual const FamilyMember* GetMemberByGUID(int guid) const = 0;
  virtual bool TestMember(const cXPerson* person) const = 0;
  virtual bool TestMember(int guid) const = 0;
  // The number is set before anything is read, so a false result does not mean that the family is
  // unchanged.
  virtual bool LoadFamily(iResFile* file, int number) = 0;
  virtual bool SaveFamily(iResFile* file, int version) = 0;
  virtual void ClearFamily() = 0;
  virtual void DoStream(ReconBuffer* b, int version) = 0;
  virtual void GetName(StringBuffer2* out) const = 0;
  virtual void SetName(const StringBuffer2* name) = 0;
  virtual void GetExportName(StringBuffer2* out) const = 0;
  virtual int GetNumber() const = 0;
  virtual void SetNumber(int number) = 0;
  virtual int GetHouseNumber() const = 0;
  virtual void SetHouseNumber(int house) = 0;
  virtual int GetCreationOrder() const = 0;
  virtual void SetCreationOrder(int order) = 0;
  virtual int GetFunds() const = 0;
  // The amount is the new balance, not a change to it. Pass the person who earned the money so
  // that their wishes hear of a gain, or null when nobody earned it.
  virtual void SetFunds(int amount, Neighbor* earner) = 0;
  virtual void SetInitialFunds() = 0;
  virtual int GetHouseValue() const = 0;
  virtual void SetHouseValue(int value) = 0;
  virtual int GetNetWorth() = 0;
  // Uses only its two arguments and the selected person's family, not the family it is called on.
  // The order of a and b matters, and the result is 0 when neither is the selected family.
  virtual int GetMergedFamiliesLiquidities(Family* a, Family* b) = 0;
  virtual int GetFriendCount() = 0;
  virtual void SetFriendCount(int count) = 0;
  virtual void SetFriendCountDirty(bool dirty) = 0;
  virtual void SetHasPhone(bool on) = 0;
  virtual bool GetHasPhone() const = 0;
  virtual void SetHasBaby(bool on) = 0;
  virtual bool GetHasBaby() const = 0;
  virtual void SetJustMovedIn(bool on) = 0;
  virtual bool GetJustMovedIn() const = 0;
  virtual void UpdateMoveInTime() = 0;
  virtual int GetMoveInTime() const = 0;
  virtual int GetPetPoints() const = 0;
  virtual void SetPetPoints(int points) = 0;
  virtual void SetIsFreeplay(bool on) = 0;
  virtual bool GetIsFreeplay() const = 0;
  virtual void SetHasFinishedCaf(bool on) = 0;
  virtual bool GetHasFinishedCaf() const = 0;
  virtual bool IsUnusableFamily() const = 0;
  virtual InventoryItems* GetInventory() = 0;
  virtual InventoryItems* GetFridgeInventory() = 0;
  virtual InventoryItems* GetCraftingInventory() = 0;
  virtual void AddTopic(Simulation::Socializing::ActiveTopics::Names topic) = 0;
  virtual void RemoveTopic(Simulation::Socializing::ActiveTopics::Names topic) = 0;
  virtual short GetStatValue(int index) const = 0;
  virtual bool GetStatRef(int index, const short** ref) = 0;
  // Gives the object id of the first member found in the world, or 0 when none is there.
  virtual short FindInstancedFamilyMember() const = 0;
  virtual bool ShouldSerializeMotives() const = 0;
  virtual bool CheckForOwnedObject(short id) const = 0;
  virtual void AddOwnedObject(short id) = 0;
  virtual void RemoveOwnedObject(short id) = 0;
  // Both results are written on either outcome: count is how many lot objects could move, fit how
  // many of them the free space takes.
  virtual bool CanCopyLotObjectsToInventory(int& count, int& fit) = 0;
  virtual void CopyLotObjectsToInventory() = 0;
  virtual void SellObject(cXObject* object) = 0;
  virtual void AddMoneyForLotObjects() = 0;
  virtual bool IsRich() = 0;
  virtual bool HasAdult() const = 0;
  virtual void AddMoodlet(Simulation::Moodlets::MoodletNames name,
                          Simulation::Moodlets::Origin origin) = 0;
  virtual int GetCompletedWishesTotalCount() const = 0;
  virtual int GetCompletedOpportunityTotalCount() const = 0;
  virtual int GetCompletedLifetimeWishCount() const = 0;
  virtual float GetCompletedLifetimeHappinessPointsTotalCount() const = 0;
};
