// What the generic calls of the behaviour machine ask of the households and persons above the
// objects: person records and their fields, families, funds and inventories, guests and service
// persons, pregnancy, birth and death, the person's current action and its marks, books,
// compositions and skills, and the simulation event bus. The persons layer, which holds those,
// installs its service with SetHouseholdService; until then the defaults below answer: no records,
// no families, every family change refused, nothing marked, nothing sent.
#pragma once

#include <cstdint>
#include <vector>

#include "base/EVec3.h"

class Family;
class ITreeTableEntry;
class InventoryItem;
class InventoryItems;
class Neighbor;
class ReconBuffer;
class StackElem;
class TransportationMgr;
class cXObject;
struct FoodResult;
struct IngredientToken;
struct IngredientType;

// What a world object keeps beside its own inventory, so that it can stream and destroy it
// whichever service is installed later.
struct ObjectInventoryOps {
  void (*destroy)(InventoryItems* inventory);
  void (*stream)(InventoryItems* inventory, ReconBuffer* buffer, int version);
};

class HouseholdService {
 public:
  virtual ~HouseholdService() = default;

  // --- Person records.
  // Neighborhood::FindNeighborByID; null for none.
  virtual Neighbor* FindNeighbor(short id) { return nullptr; }
  // The record's live person; null for none.
  virtual cXObject* PersonOfRecord(Neighbor* record) { return nullptr; }
  // A person-data field of the record (40 the family number, 45 the family before a move, 81 the
  // object a service person was called for).
  virtual short GetRecordField(Neighbor* record, int field) { return 0; }
  virtual void SetRecordField(Neighbor* record, int field, short value) {}
  virtual int32_t GetRecordGUID(Neighbor* record) { return 0; }
  virtual uint32_t GetAgeType(Neighbor* record) { return 0; }
  // cXPerson::GetTukType of a live person; -1 for an object that is not a person.
  virtual int GetTukType(cXObject* person) { return -1; }
  // The person takes the record's user last name (ObjSelector::SetUserLastName) and, with a
  // description that is not costumed, the description's last name (at most 32 characters).
  virtual void TakeLastName(cXObject* person, Neighbor* from) {}

  // --- Families.
  // Neighborhood::GetFamily, MakeNewFreePlayFamily; null for none.
  virtual Family* GetFamily(int number) { return nullptr; }
  virtual Family* MakeNewFreePlayFamily(int number) { return nullptr; }
  virtual Family* FamilyOf(Neighbor* record) { return nullptr; }
  // Neighborhood::RemoveFromFamily(record, false) and AddToFamily: 0 on success.
  virtual int RemoveFromFamily(Neighbor* record) { return -1; }
  virtual int AddToFamily(Neighbor* record, Family* family) { return -1; }
  virtual int CountMembers(Family* family) { return 0; }
  // NghResFile::GetNumModifiableFamilies.
  virtual int GetNumModifiableFamilies() { return 6; }
  virtual int GetFunds(Family* family) { return 0; }
  virtual int GetNetWorth(Family* family) { return 0; }
  // Family::SetFunds with no earning record.
  virtual void SetFunds(Family* family, int funds) {}
  // InventoryItems::MergeInventories of the first family's inventory into the second's.
  virtual bool MergeInventories(Family* from, Family* into) { return false; }
  // Whether the active family inventory exists and holds a token row of the ID.
  virtual bool ActiveInventoryHasToken(short tokenID) { return false; }

  // --- Visitors and service persons.
  // The guest is restricted to the lot and brought there by the spawner manager (spawn mode 1 to
  // the host's home lot, 3 to the lot the host is on); true when the host has such a lot.
  virtual void InviteTukOver(cXObject* guest, cXObject* host, bool toHomeLot) {}
  // The lot ID at the object's location (-1 for none); LotsLayout::IsValidLot.
  virtual int LotIDAt(cXObject* object) { return -1; }
  virtual bool IsValidLot(int lot) { return false; }
  // The persons the spawner manager knows, with what their records say of service.
  struct ServicePerson {
    Neighbor* record = nullptr;
    int kind = 0;  // the service kind of the record, 0 for none
    int lot = -1;  // the lot the record is assigned to
    bool spawned = false;
    uint32_t ageType = 0;
  };
  virtual std::vector<ServicePerson> GetServicePeople() { return {}; }
  // Neighborhood::DeleteCharacter.
  virtual void DeleteCharacter(Neighbor* record) {}
  // ServiceNpcFactory::CreateInstance(kind, requester), its record assigned to the lot; null when
  // none was made.
  virtual Neighbor* CreateServicePerson(int kind, Neighbor* requester, int lot) { return nullptr; }
  // The lot's main entrance way point (world position, x and y as the way point list has them);
  // false when it has none.
  virtual bool GetMainEntrance(int lot, EVec3* position) { return false; }
  // Restricts the record to the lot with status 1 and lets the spawner manager bring it to the
  // position (priority 2, mode 4).
  virtual void SendServicePerson(Neighbor* record, int lot, const EVec3& position) {}
  // The person's transportation manager; null for none.
  virtual TransportationMgr* GetTransportationMgr(cXObject* person) { return nullptr; }
  // The community event of type 2 counts one more barbecue (nothing without one).
  virtual void CountBarbecue() {}

  // --- Pregnancy, birth, death and the person's state.
  // Neighbor::MakePregnant: whether it answered non-zero.
  virtual bool MakePregnant(Neighbor* mother, int32_t fatherGUID) { return false; }
  // After a birth: morph region 6 at 0, the outfit reloaded, the model rebuilt, record fields 64
  // and 66 and the baby's father GUID at 0.
  virtual void PostBirthCleanUp(cXObject* person) {}
  virtual void OnDeath(Neighbor* record) {}
  virtual void AddLifetimeHappiness(Neighbor* record, float points) {}
  // Every motive the person has, 0x1000000 to 0x1000017, updated to 100.
  virtual void MaxOutMotives(cXObject* person) {}
  virtual void SocializeWhileDrinkingAlone(Neighbor* record, short* first, short* second) {}
  // FBA::ShouldBeInBed of the person's behaviour state.
  virtual bool ShouldBeInBed(cXObject* person) { return false; }
  // GetDayOfWeekNumeralStartAtZero of the game clock.
  virtual short GetDayOfWeek() { return 0; }
  // EventManager::Notify of the game's bus with the frame, operand record and object; its answer
  // (1 without a bus).
  virtual int NotifyEvent(int32_t id, uint32_t value, StackElem* frame, const uint8_t* operands,
                          cXObject* object) {
    return 1;
  }

  // --- The person's current action.
  // Interaction::SetCancelled on the current action.
  virtual void SetCurrentActionCancelled(cXObject* person, bool on) {}
  // Interaction::GetCancelled of the current action; false without one.
  virtual bool IsCurrentActionCancelled(cXObject* person) { return false; }
  virtual void CancelLastAction(cXObject* person) {}
  // When the current action has an ID, the icon object becomes its icon.
  virtual void SetActionIconObject(cXObject* person, cXObject* icon) {}
  virtual void ShowActionSlidingBar(cXObject* person, bool show) {}
  virtual void ShowActionIconProgress(cXObject* person, bool show) {}
  virtual void UseCustomQueueIcon(cXObject* person, uint32_t shader) {}

  // --- The menu tester: the tree-table entry of the menu item it is building, while it may make
  // an action string; null otherwise.
  virtual const ITreeTableEntry* GetMenuItemEntry() { return nullptr; }

  // --- Books, compositions and skills of a record.
  virtual short GetBookProgress(Neighbor* record, short book) { return 0; }
  virtual void SetBookProgress(Neighbor* record, short book, short progress) {}
  virtual bool HasReadOnce(Neighbor* record, short book) { return false; }
  virtual void SetReadOnce(Neighbor* record, short book) {}
  virtual void AddComposition(Neighbor* record, short composition) {}
  virtual bool KnowsComposition(Neighbor* record, short composition) { return false; }
  virtual void AddSkillPoints(Neighbor* record, int skill, float points, bool showProgress) {}
  virtual bool CanTakeClass(Neighbor* record, int skill) { return false; }
  // The icon shader of the skill's tuning row; false without a row.
  virtual bool GetSkillIconShader(int skill, uint32_t* shader) { return false; }
  // Whether the GUID is one of the book objects (IsABook).
  virtual bool IsABook(int32_t guid) { return false; }
  // The stored bytes of the books table's row for the book ID (GetBookDataFromID); false for none.
  virtual bool GetBookData(short id, const uint8_t** row, int* size) { return false; }

  // --- Inventories and owned objects. The inventories and their items are the persons layer's;
  // here they are only named. Items are named by their index in an inventory or by the item.
  virtual InventoryItems* RecordInventory(Neighbor* record) { return nullptr; }
  virtual InventoryItems* FamilyInventory(Family* family) { return nullptr; }
  virtual InventoryItems* FridgeInventory(Family* family) { return nullptr; }
  virtual InventoryItems* CraftingInventory(Family* family) { return nullptr; }
  // GetFamilyFromObject: the family living on the lot where the object stands; null when that lot
  // lies out of town or has no family.
  virtual Family* FamilyOfObject(cXObject* object) { return nullptr; }
  // A new empty inventory for a world object and its operations; null for none.
  virtual InventoryItems* NewObjectInventory(const ObjectInventoryOps** ops) { return nullptr; }
  // The family's owned-object list: appended when absent, the first equal value erased, tested.
  virtual void AddOwnedObject(Family* family, short value) {}
  virtual void RemoveOwnedObject(Family* family, short value) {}
  virtual bool CheckForOwnedObject(Family* family, short value) { return false; }
  // cXPerson::GetParkingLots: the parking-lot objects of the person's home; default none.
  virtual void GetParkingLots(cXObject* person, std::vector<cXObject*>& out) {}

  // What an item tells of itself (the InventoryItem queries).
  struct ItemFacts {
    int category = -1;
    short id = 0;
    int count = 0;
    short ownerID = -1;
    int numAttributes = -1;
    int quality = -256;
  };
  // Null outside 0 to count - 1.
  virtual InventoryItem* GetItem(InventoryItems* inventory, int index) { return nullptr; }
  virtual ItemFacts GetItemFacts(const InventoryItem* item) { return {}; }
  virtual int CountItems(InventoryItems* inventory) { return 0; }
  // The items whose category is not the token's.
  virtual int GetNonTokenCount(InventoryItems* inventory) { return 0; }
  virtual short GetItemAttribute(InventoryItem* item, int index) { return 0; }
  virtual void SetItemAttribute(InventoryItem* item, int index, short value) {}
  virtual void AddItemAttribute(InventoryItem* item, short value) {}
  virtual void SetItemStatusText(InventoryItem* item, signed char text) {}
  // A token item's data; false for an item that is no token.
  virtual bool GetTokenData(InventoryItem* item, short* data) { return false; }
  virtual bool SetTokenData(InventoryItem* item, short data) { return false; }
  // Adding: the index of the item that took the addition, or -1 when refused.
  virtual int AddObjectItem(InventoryItems* inventory, int32_t guid) { return -1; }
  virtual int AddObjectItemFromInteraction(InventoryItems* inventory, cXObject* object) {
    return -1;
  }
  virtual int AddOwnableItem(InventoryItems* inventory, int32_t guid) { return -1; }
  virtual int AddOwnableObject(InventoryItems* inventory, cXObject* object) { return -1; }
  virtual int AddTokenItem(InventoryItems* inventory, short id, int count, int quality,
                           short weight) {
    return -1;
  }
  virtual int AddClothingItem(InventoryItems* inventory, short id) { return -1; }
  // Finding: the index, or -1.
  virtual int GetObjectItemIndex(InventoryItems* inventory, int32_t guid) { return -1; }
  virtual int GetOwnableItemIndex(InventoryItems* inventory, short owner, int32_t guid) {
    return -1;
  }
  // Quality 7 matches every quality.
  virtual int GetTokenItemIndex(InventoryItems* inventory, short id, int quality) { return -1; }
  virtual int GetClothingItemIndex(InventoryItems* inventory, short id) { return -1; }
  // The ingredient token item of the ID with the highest quality (the first on a tie); null.
  virtual InventoryItem* GetIngredient(InventoryItems* inventory, short id) { return nullptr; }
  // Removing: count from the stack at the index (the item goes when nothing is left).
  virtual void RemoveItem(InventoryItems* inventory, int index, int count) {}
  // True when something was removed.
  virtual bool RemoveObjectItem(InventoryItems* inventory, int32_t guid) { return false; }
  virtual bool RemoveOwnableItem(InventoryItems* inventory, short owner, int32_t guid) {
    return false;
  }
  virtual bool RemoveClothingItem(InventoryItems* inventory, short id) { return false; }
  // From the token stack of exactly that quality.
  virtual bool RemoveTokenItem(InventoryItems* inventory, short id, int count, int quality) {
    return false;
  }
  // From the ingredient stacks of the token: mode 256 the best one (the last of equal best), any
  // other mode the worst one below quality 6 (the first of equal worst).
  virtual bool RemoveIngredientTokens(InventoryItems* inventory, short id, int count, int mode) {
    return false;
  }
  // InteractorModule::CreateObjectFromInventory: the live object made from the item at the index;
  // null without an item or when none can be made.
  virtual cXObject* CreateObjectFromInventory(Neighbor* record, InventoryItems* inventory,
                                              short index) {
    return nullptr;
  }

  // --- Recipes: the rows of "FoodResult" and the ingredients they name, checked to lie inside
  // the objects database's image.
  virtual bool HasRecipe(Neighbor* record, short id) { return false; }
  virtual void AddRecipe(Neighbor* record, short id) {}
  virtual void RemoveRecipe(Neighbor* record, short id) {}
  // The first row whose key is the ID; null for none (or no table).
  virtual const FoodResult* FindRecipe(short id) { return nullptr; }
  // The slot's type and token records; null for none.
  virtual const IngredientType* RecipeIngredientType(const FoodResult& row, int slot) {
    return nullptr;
  }
  virtual const IngredientToken* RecipeIngredientToken(const FoodResult& row, int slot) {
    return nullptr;
  }
  // The "Ingredient" rows of the type, in table order.
  virtual void IngredientTokensByType(short type, std::vector<const IngredientToken*>* out) {}
};

// The installed service, or the default one.
HouseholdService* GetHouseholdService();
// Installs a service (null: the default); the previous one.
HouseholdService* SetHouseholdService(HouseholdService* service);
