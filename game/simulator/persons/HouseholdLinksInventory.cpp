// The household service's inventories, owned-object lists and recipes: the behaviour machine's
// inventory, ownership and cooking primitives reach the persons' inventories through these.
#include "game/level/lots/AbstractLot.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/HouseholdLinks.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/InventoryTables.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/TokenItem.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

// The operations of a world object's inventory.
void HlInvDestroy(InventoryItems* inventory) { delete inventory; }
// The operations table stores plain function pointers, so the member call needs this free function
// around it.
void HlInvStream(InventoryItems* inventory, ReconBuffer* buffer, int version) {
  inventory->DoStream(buffer, version);
}
// Has static storage, so the address NewObjectInventory gives out stays valid for as long as the
// program runs.
constexpr ObjectInventoryOps kHlInvObjectOps = {&HlInvDestroy, &HlInvStream};

// The category is tested first because static_cast makes no check at run time. Null and non-token
// items both come back as null, which lets GetTokenData and SetTokenData cover the two cases with
// one test.
TokenItem* HlInvToken(InventoryItem* item) {
  return item != nullptr && item->GetCategory() == InventoryItem::kTokenItem
             ? static_cast<TokenItem*>(item)
             : nullptr;
}

// Converts without a range check, so a number that names no quality is passed on as it is.
eToken_Quality HlInvQuality(int quality) { return static_cast<eToken_Quality>(quality); }

}  // namespace

// The pointer is borrowed from the record: callers must not delete it or keep it longer than the
// record.
InventoryItems* HouseholdLinks::RecordInventory(Neighbor* record) {
  return record != nullptr ? &record->GetInventory() : nullptr;
}

InventoryItems* HouseholdLinks::FamilyInventory(Family* family) {
  return family != nullptr ? family->GetInventory() : nullptr;
}

InventoryItems* HouseholdLinks::FridgeInventory(Family* family) {
  return family != nullptr ? family->GetFridgeInventory() : nullptr;
}

InventoryItems* HouseholdLinks::CraftingInventory(Family* family) {
  return family != nullptr ? family->GetCraftingInventory() : nullptr;
}

// Works in steps: the object's tile gives the lot, the lot's ID gives the house, and the
// neighbourhood names the family in that house. Null at any step ends in null.
Family* HouseholdLinks::FamilyOfObject(cXObject* object) {
  Neighborhood* town = GetNeighborhood();
  // The hook is a function pointer that may not be installed, so it is tested together with the
  // object and the neighbourhood before the call below uses all three.
  if (object == nullptr || town == nullptr || cXObject::sWorldHooks.lotAtTile == nullptr)
    return nullptr;
  // A lot the level does not know lies out of town.
  AbstractLot* lot = cXObject::sWorldHooks.lotAtTile(object->GetCTilePt());
  return lot != nullptr ? town->GetFamilyInHouse(lot->GetLotID()) : nullptr;
}

// Allocated with new to match the delete in HlInvDestroy; change one and the other must follow.
InventoryItems* HouseholdLinks::NewObjectInventory(const ObjectInventoryOps** ops) {
  *ops = &kHlInvObjectOps;
  return new InventoryItems();
}

// The family is used unchecked here and in the two methods below, unlike in FamilyInventory, so
// callers must rule out null first.
void HouseholdLinks::AddOwnedObject(Family* family, short value) { family->AddOwnedObject(value); }

void HouseholdLinks::RemoveOwnedObject(Family* family, short value) {
  family->RemoveOwnedObject(value);
}

bool HouseholdLinks::CheckForOwnedObject(Family* family, short value) {
  return family->CheckForOwnedObject(value);
}

void HouseholdLinks::GetParkingLots(cXObject* person, std::vector<cXObject*>& out) {
  // IsPerson has to come before the cast, as a cXObject of another kind has no parking lots to ask
  // for.
  if (person != nullptr && person->IsPerson()) static_cast<cXPerson*>(person)->GetParkingLots(out);
}

InventoryItem* HouseholdLinks::GetItem(InventoryItems* inventory, int index) {
  return inventory->GetItem(index);
}

HouseholdService::ItemFacts HouseholdLinks::GetItemFacts(const InventoryItem* item) {
  ItemFacts facts;
  // Returning early keeps the defaults of ItemFacts, so the caller gets a usable value without a
  // separate error result.
  if (item == nullptr) return facts;
  facts.category = item->GetCategory();
  facts.id = item->GetID();
  facts.count = item->GetCount();
  facts.ownerID = item->GetOwnerID();
  facts.numAttributes = item->GetNumAttributes();
  facts.quality = item->GetQuality();
  return facts;
}

int HouseholdLinks::CountItems(InventoryItems* inventory) { return inventory->CountItems(); }

int HouseholdLinks::GetNonTokenCount(InventoryItems* inventory) {
  return inventory->GetNonTokenCount();
}

short HouseholdLinks::GetItemAttribute(InventoryItem* item, int index) {
  return item->GetAttribute(index);
}

void HouseholdLinks::SetItemAttribute(InventoryItem* item, int index, short value) {
  item->SetAttribute(index, value);
}

void HouseholdLinks::AddItemAttribute(InventoryItem* item, short value) {
  item->AddAttribute(value);
}

void HouseholdLinks::SetItemStatusText(InventoryItem* item, signed char text) {
  item->SetStatusText(text);
}

bool HouseholdLinks::GetTokenData(InventoryItem* item, short* data) {
  TokenItem* token = HlInvToken(item);
  // The test precedes the write, so on false the caller's variable still holds what it held
  // before.
  if (token == nullptr) return false;
  *data = token->GetData();
  return true;
}

bool HouseholdLinks::SetTokenData(InventoryItem* item, short data) {
  TokenItem* token = HlInvToken(item);
  if (token == nullptr) return false;
  token->SetData(data);
  return true;
}

int HouseholdLinks::AddObjectItem(InventoryItems* inventory, int32_t guid) {
  // The service call carries no quality, so objects added here or from an interaction are always
  // of normal quality.
  return inventory->AddObjectItem(guid, kQuality_Normal);
}

int HouseholdLinks::AddObjectItemFromInteraction(InventoryItems* inventory, cXObject* object) {
  return inventory->AddObjectItemFromInteraction(object, kQuality_Normal);
}

int HouseholdLinks::AddOwnableItem(InventoryItems* inventory, int32_t guid) {
  return inventory->AddOwnableItem(guid);
}

int HouseholdLinks::AddOwnableObject(InventoryItems* inventory, cXObject* object) {
  // The argument's type picks the overload: an object pointer here, a guid in AddOwnableItem
  // above.
  return inventory->AddOwnableItem(object);
}

int HouseholdLinks::AddTokenItem(InventoryItems* inventory, short id, int count, int quality,
                                 short weight) {
  return inventory->AddTokenItem(id, count, HlInvQuality(quality), weight);
}

int HouseholdLinks::AddClothingItem(InventoryItems* inventory, short id) {
  return inventory->AddClothingItem(id);
}

int HouseholdLinks::GetObjectItemIndex(InventoryItems* inventory, int32_t guid) {
  return inventory->GetObjectItemIndex(guid);
}

int HouseholdLinks::GetOwnableItemIndex(InventoryItems* inventory, short owner, int32_t guid) {
  return inventory->GetOwnableItemIndex(owner, guid);
}

int HouseholdLinks::GetTokenItemIndex(InventoryItems* inventory, short id, int quality) {
  return inventory->GetTokenItemIndex(id, HlInvQuality(quality));
}

int HouseholdLinks::GetClothingItemIndex(InventoryItems* inventory, short id) {
  return inventory->GetClothingItemIndex(id);
}

InventoryItem* HouseholdLinks::GetIngredient(InventoryItems* inventory, short id) {
  // Callers have no say in which of several matching tokens is chosen; the mode is fixed to the
  // best quality.
  return inventory->GetIngredient(id, InventoryItems::kRemoveBestQuality);
}

void HouseholdLinks::RemoveItem(InventoryItems* inventory, int index, int count) {
  inventory->RemoveItem(index, count);
}

bool HouseholdLinks::RemoveObjectItem(InventoryItems* inventory, int32_t guid) {
  return inventory->RemoveObjectItem(guid);
}

bool HouseholdLinks::RemoveOwnableItem(InventoryItems* inventory, short owner, int32_t guid) {
  // The cast keeps the 32 bits and changes only how they are read: a guid of -1 becomes
  // 0xFFFFFFFF.
  return inventory->RemoveOwnableItem(owner, static_cast<unsigned int>(guid));
}

bool HouseholdLinks::RemoveClothingItem(InventoryItems* inventory, short id) {
  return inventory->RemoveClothingItem(id);
}

bool HouseholdLinks::RemoveTokenItem(InventoryItems* inventory, short id, int count,
                                     int quality) {
  return inventory->RemoveTokenItem(id, count, HlInvQuality(quality));
}

bool HouseholdLinks::RemoveIngredientTokens(InventoryItems* inventory, short id, int count,
                                            int mode) {
  // The mode stays a plain int, whereas RemoveTokenItem above converts its argument to
  // eToken_Quality. C++ resolves overloads by that type, so adding the conversion here or dropping
  // it there could change which function is called.
  return inventory->RemoveTokenItem(id, count, mode);
}

cXObject* HouseholdLinks::CreateObjectFromInventory(Neighbor* record, InventoryItems* inventory,
                                                    short index) {
  // As the interactor module makes objects from inventories: the item's own object.
  InventoryItem* item = inventory != nullptr ? inventory->GetItem(index) : nullptr;
  // The index goes along with the record so that the item is told the same slot it was just
  // fetched from.
  return item != nullptr ? item->MakeObject(record, index) : nullptr;
}

// The three recipe methods use the record unchecked; it must not be null.
bool HouseholdLinks::HasRecipe(Neighbor* record, short id) { return record->HasRecipe(id); }

void HouseholdLinks::AddRecipe(Neighbor* record, short id) { record->AddRecipe(id); }

void HouseholdLinks::RemoveRecipe(Neighbor* record, short id) { record->RemoveRecipe(id); }

// The lookup is static, so it needs no record and does not tell whether a person knows the recipe.
const FoodResult* HouseholdLinks::FindRecipe(short id) { return Neighbor::GetRecipeData(id); }

const IngredientType* HouseholdLinks::RecipeIngredientType(const FoodResult& row, int slot) {
  // Valid slots are 0 to kNumSlots - 1. Both -1 and kNumSlots return null before the array is
  // indexed.
  if (slot < 0 || slot >= FoodResult::kNumSlots) return nullptr;
  const IngredientType* type = row.types[slot].get();
  // InImage is given the size of the entry as well as its address, so the question covers the
  // whole entry and not just its first byte. It is asked only after the null test.
  return type != nullptr && InventoryTables::InImage(type, sizeof(*type)) ? type : nullptr;
}

const IngredientToken* HouseholdLinks::RecipeIngredientToken(const FoodResult& row, int slot) {
  if (slot < 0 || slot >= FoodResult::kNumSlots) return nullptr;
  const IngredientToken* token = row.tokens[slot].get();
  // The same two tests as for the types, with the size of a token entry.
  return token != nullptr && InventoryTables::InImage(token, sizeof(*token)) ? token : nullptr;
}

void HouseholdLinks::IngredientTokensByType(short type,
                                            std::vector<const IngredientToken*>* out) {
  // The argument order is reversed and the pointer becomes a reference, so out must not be null.
  InventoryItems::GetIngredientTokensByType(*out, type);
}
