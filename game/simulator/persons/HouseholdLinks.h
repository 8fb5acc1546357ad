// The households' and persons' answers to the behaviour machine's generic calls: the
// neighbourhood's records and families, the spawner manager's persons, the records' books,
// compositions and skills, the persons' current actions and the simulation event bus. The
// simulator's object links install one as the objects' household service while they exist.
#pragma once

#include "game/simulator/objects/HouseholdService.h"

// Declares no fields of its own, so what it reports lives in the records, families, persons and
// managers it reaches. Null handling is uneven and matters to callers: the methods that fetch an
// inventory accept a null record or family and answer null, while most item methods use their
// inventory or item unchecked. A caller has to test the fetched pointer before passing it on.
class HouseholdLinks : public HouseholdService {
 public:
  Neighbor* FindNeighbor(short id) override;
  cXObject* PersonOfRecord(Neighbor* record) override;
  short GetRecordField(Neighbor* record, int field) override;
  void SetRecordField(Neighbor* record, int field, short value) override;
  int32_t GetRecordGUID(Neighbor* record) override;
  uint32_t GetAgeType(Neighbor* record) override;
  // Answers -1 for an object that is no person, so -1 has to be kept apart from the real types.
  int GetTukType(cXObject* person) override;
  void TakeLastName(cXObject* person, Neighbor* from) override;

  Family* GetFamily(int number) override;
  Family* MakeNewFreePlayFamily(int number) override;
  Family* FamilyOf(Neighbor* record) override;
  int RemoveFromFamily(Neighbor* record) override;
  int AddToFamily(Neighbor* record, Family* family) override;
  int CountMembers(Family* family) override;
  int GetFunds(Family* family) override;
  int GetNetWorth(Family* family) override;
  void SetFunds(Family* family, int funds) override;
  bool MergeInventories(Family* from, Family* into) override;
  bool ActiveInventoryHasToken(short tokenID) override;

  // The guest's expected position moves to a pavement way point that lies neither too near the
  // host nor too far. When there are no way points, the position the spawner manager already held
  // stays.
  void InviteTukOver(cXObject* guest, cXObject* host, bool toHomeLot) override;
  bool IsValidLot(int lot) override;
  std::vector<ServicePerson> GetServicePeople() override;
  void DeleteCharacter(Neighbor* record) override;
  // Kinds run from 1 to 8; 0, 9 and -1 give null, so the result needs a test before use.
  Neighbor* CreateServicePerson(int kind, Neighbor* requester, int lot) override;
  bool GetMainEntrance(int lot, EVec3* position) override;
  void SendServicePerson(Neighbor* record, int lot, const EVec3& position) override;
  // Hands out the person's own manager, not a copy, and null for an object that is no person.
  TransportationMgr* GetTransportationMgr(cXObject* person) override;

  bool MakePregnant(Neighbor* mother, int32_t fatherGUID) override;
  void PostBirthCleanUp(cXObject* person) override;
  void OnDeath(Neighbor* record) override;
  void AddLifetimeHappiness(Neighbor* record, float points) override;
  // Raises the motives to 100, from 0x1000000 up to 0x1000017; the value stored at 0x1000018 is
  // left alone.
  void MaxOutMotives(cXObject* person) override;
  bool ShouldBeInBed(cXObject* person) override;
  void SocializeWhileDrinkingAlone(Neighbor* record, short* first, short* second) override;
  short GetDayOfWeek() override;
  int NotifyEvent(int32_t id, uint32_t value, StackElem* frame, const uint8_t* operands,
                  cXObject* object) override;

  // Sets or clears bit 0x100 in the running action's flags and keeps the other bits. An object
  // that is no person is ignored.
  void SetCurrentActionCancelled(cXObject* person, bool on) override;
  bool IsCurrentActionCancelled(cXObject* person) override;
  void CancelLastAction(cXObject* person) override;
  void SetActionIconObject(cXObject* person, cXObject* icon) override;
  void ShowActionSlidingBar(cXObject* person, bool show) override;
  void ShowActionIconProgress(cXObject* person, bool show) override;
  void UseCustomQueueIcon(cXObject* person, uint32_t shader) override;
  const ITreeTableEntry* GetMenuItemEntry() override;

  // A book with no stored progress reads as 0.
  short GetBookProgress(Neighbor* record, short book) override;
  // Progress and the read mark are separate: storing 70 here leaves HasReadOnce false, and
  // SetReadOnce leaves the 70 in place.
  void SetBookProgress(Neighbor* record, short book, short progress) override;
  bool HasReadOnce(Neighbor* record, short book) override;
  void SetReadOnce(Neighbor* record, short book) override;
  // Adding a composition that is already known changes nothing, so the record's list holds no
  // duplicates.
  void AddComposition(Neighbor* record, short composition) override;
  bool KnowsComposition(Neighbor* record, short composition) override;
  void AddSkillPoints(Neighbor* record, int skill, float points, bool showProgress) override;
  bool CanTakeClass(Neighbor* record, int skill) override;
  bool GetSkillIconShader(int skill, uint32_t* shader) override;

  // Inventories, owned objects and recipes (HouseholdLinksInventory.cpp).
  InventoryItems* RecordInventory(Neighbor* record) override;
  InventoryItems* FamilyInventory(Family* family) override;
  InventoryItems* FridgeInventory(Family* family) override;
  InventoryItems* CraftingInventory(Family* family) override;
  // Decided by where the object stands, through the lot under its tile, and not by the families'
  // owned-object lists.
  Family* FamilyOfObject(cXObject* object) override;
  // The caller owns the new inventory and also receives the operations that destroy and stream it.
  InventoryItems* NewObjectInventory(const ObjectInventoryOps** ops) override;
  void AddOwnedObject(Family* family, short value) override;
  void RemoveOwnedObject(Family* family, short value) override;
  bool CheckForOwnedObject(Family* family, short value) override;
  // Leaves the vector as it was when the object is null or no person.
  void GetParkingLots(cXObject* person, std::vector<cXObject*>& out) override;
  InventoryItem* GetItem(InventoryItems* inventory, int index) override;
  // A null item is allowed and yields a default-constructed ItemFacts.
  ItemFacts GetItemFacts(const InventoryItem* item) override;
  int CountItems(InventoryItems* inventory) override;
  int GetNonTokenCount(InventoryItems* inventory) override;
  short GetItemAttribute(InventoryItem* item, int index) override;
  void SetItemAttribute(InventoryItem* item, int index, short value) override;
  void AddItemAttribute(InventoryItem* item, short value) override;
  void SetItemStatusText(InventoryItem* item, signed char text) override;
  // Returns false, with the output untouched, when the item is null or not a token.
  bool GetTokenData(InventoryItem* item, short* data) override;
  bool SetTokenData(InventoryItem* item, short data) override;
  int AddObjectItem(InventoryItems* inventory, int32_t guid) override;
  int AddObjectItemFromInteraction(InventoryItems* inventory, cXObject* object) override;
  int AddOwnableItem(InventoryItems* inventory, int32_t guid) override;
  // Takes an existing object where AddOwnableItem takes a guid; both end in
  // InventoryItems::AddOwnableItem.
  int AddOwnableObject(InventoryItems* inventory, cXObject* object) override;
  int AddTokenItem(InventoryItems* inventory, short id, int count, int quality,
                   short weight) override;
  int AddClothingItem(InventoryItems* inventory, short id) override;
  int GetObjectItemIndex(InventoryItems* inventory, int32_t guid) override;
  int GetOwnableItemIndex(InventoryItems* inventory, short owner, int32_t guid) override;
  int GetTokenItemIndex(InventoryItems* inventory, short id, int quality) override;
  int GetClothingItemIndex(InventoryItems* inventory, short id) override;
  InventoryItem* GetIngredient(InventoryItems* inventory, short id) override;
  void RemoveItem(InventoryItems* inventory, int index, int count) override;
  bool RemoveObjectItem(InventoryItems* inventory, int32_t guid) override;
  bool RemoveOwnableItem(InventoryItems* inventory, short owner, int32_t guid) override;
  bool RemoveClothingItem(InventoryItems* inventory, short id) override;
  bool RemoveTokenItem(InventoryItems* inventory, short id, int count, int quality) override;
  // Differs from RemoveTokenItem in its last argument, which is a removal mode and not a quality.
  bool RemoveIngredientTokens(InventoryItems* inventory, short id, int count, int mode) override;
  // Null when the inventory is null or has no item at the index.
  cXObject* CreateObjectFromInventory(Neighbor* record, InventoryItems* inventory,
                                      short index) override;
  bool HasRecipe(Neighbor* record, short id) override;
  void AddRecipe(Neighbor* record, short id) override;
  void RemoveRecipe(Neighbor* record, short id) override;
  const FoodResult* FindRecipe(short id) override;
  // The returned entry belongs to the recipe tables. Null covers a slot out of range, an empty
  // slot and a pointer outside the tables' image.
  const IngredientType* RecipeIngredientType(const FoodResult& row, int slot) override;
  const IngredientToken* RecipeIngredientToken(const FoodResult& row, int slot) override;
  void IngredientTokensByType(short type, std::vector<const IngredientToken*>* out) override;
};
