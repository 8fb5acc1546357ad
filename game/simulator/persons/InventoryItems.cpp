/*
 * Keeps an ordered list of owned item pointers, plus a bit mask that remembers which token IDs
 * have been added. Additions end either in Append, which takes ownership and gives a missing
 * instance ID, or in a larger count on an existing token stack. The removal methods first find an
 * index and then go through RemoveItem, which lowers the count or deletes the entry. An index
 * holds only until an earlier entry is removed, while an instance ID stays with its item.
 * DoInventoryTransfer moves one item between inventories by way of a temporary live object, and
 * DoStream both loads and saves.
 */
#include "game/simulator/persons/InventoryItems.h"

#include "base/StdC.h"

#include <algorithm>
#include <memory>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXMTObject.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/ClothingItem.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/InventoryTables.h"
#include "game/simulator/persons/MTObjectItem.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/ObjectItem.h"
#include "game/simulator/persons/OwnableItem.h"
#include "game/simulator/persons/TokenItem.h"

namespace {

// The reserved byte after the count stops with this version; the collected-token mask starts with
// the other.
constexpr int kInventoryLastReservedByte = 187;
constexpr int kInventoryFirstTokenMask = 122;
// Bit 0x2 of object data 43: the object may go into an inventory.
constexpr int kInventoryMovableField = 43;
constexpr short kInventoryMovableBit = 0x2;
// Definitions of this object type never go into an inventory.
constexpr int16_t kInventoryRefusedType = 9;
// The best stack is looked for from below this quality, the worst from this one (which is never
// chosen).
constexpr int kInventoryBestStart = -4;
constexpr int kInventoryWorstStart = 6;

// Sizes the collected mask from the largest token ID in the table, 32 bits to a word: a largest ID
// of 100 gives (100 + 31) / 32 = 4 words. Starting from 1 keeps at least one word when the table
// is empty.
int InventoryMaskWords() {
  int largest = 1;
  const auto rows = InventoryTables::Tokens();
  for (int i = 0; i < rows.Count(); ++i) largest = std::max<int>(largest, rows[i].tokenID);
  return (largest + 31) / 32;
}

// A new item of the kind byte; null for a kind outside 0-4.
InventoryItem* InventoryNewItemOfKind(int kind) {
  // DoStream writes an item's GetCategory value as its kind byte, so these enum values are part of
  // the stored format. Renumbering them would make older data load as the wrong class, and a new
  // kind needs a case here before it can be read back.
  switch (kind) {
    case InventoryItem::kObjectItem:
      return new ObjectItem;
    case InventoryItem::kOwnableItem:
      return new OwnableItem;
    case InventoryItem::kTokenItem:
      return new TokenItem;
    case InventoryItem::kClothingItem:
      return new ClothingItem;
    case InventoryItem::kMTObjectItem:
      return new MTObjectItem;
    default:
      return nullptr;
  }
}

InventoryItems* InventoryOfFamily(Family* family) {
  return family != nullptr ? family->GetInventory() : nullptr;
}

}  // namespace

// The mask gets its size once, from the token table as it stands at construction. Clear and
// DoStream overwrite its words but do not resize it.
InventoryItems::InventoryItems() : m_collected(static_cast<size_t>(InventoryMaskWords()), 0u) {}

InventoryItems::~InventoryItems() { Clear(); }

// Deletes the items as well as emptying the list, so pointers handed out earlier by GetItem and
// the other look-ups dangle afterwards. The record of collected tokens is lost too.
void InventoryItems::Clear() {
  for (InventoryItem* item : m_items) delete item;
  m_items.clear();
  std::fill(m_collected.begin(), m_collected.end(), 0u);
}

// ---- Finding inventories ------------------------------------------------------------------------

InventoryItems* InventoryItems::GetActiveFamilyInventory() {
  const HouseholdServices& services = GetHouseholdServices();
  // The service is a callback that may not be set, so it is tested before the call. With no
  // callback or no selected neighbor the result is null, which callers must handle.
  Neighbor* selected = services.selectedNeighbor != nullptr ? services.selectedNeighbor() : nullptr;
  return selected != nullptr ? selected->GetFamilyInventory() : nullptr;
}

InventoryItems* InventoryItems::GetInitialFamilyInventory() {
  Neighborhood* town = GetNeighborhood();
  return town != nullptr ? InventoryOfFamily(town->GetFamily(1)) : nullptr;
}

InventoryItems* InventoryItems::GetInventoryByNeighborID(short id) {
  Neighborhood* town = GetNeighborhood();
  Neighbor* record = town != nullptr ? town->FindNeighborByID(id) : nullptr;
  return record != nullptr ? InventoryOfFamily(record->GetFamily()) : nullptr;
}

// ---- Token look-ups -----------------------------------------------------------------------------

const InventoryTokens* InventoryItems::GetTokenFromID(short id) {
  // ID 0 stands for no token. The table holds unsigned IDs, so the cast below is needed for those
  // above 32767: ID 40000 arrives here as the short -25536 and still matches.
  if (id == 0) return nullptr;
  const auto rows = InventoryTables::Tokens();
  for (int i = 0; i < rows.Count(); ++i)
    if (rows[i].tokenID == static_cast<uint16_t>(id)) return &rows[i];
  return nullptr;
}

// Returns 0 when no row has the GUID. AddObjectItemChecked relies on that to tell ordinary objects
// from those kept as tokens.
short InventoryItems::GetTokenIDFromGUID(int guid) {
  if (guid == 0) return 0;
  const auto rows = InventoryTables::Tokens();
  for (int i = 0; i < rows.Count(); ++i)
    if (rows[i].guid == guid) return static_cast<short>(rows[i].tokenID.Get());
  return 0;
}

const ClothingItemLookup* InventoryItems::GetClothingItemLookupFromID(short id) {
  if (id == 0) return nullptr;
  const auto rows = InventoryTables::Clothing();
  for (int i = 0; i < rows.Count(); ++i)
    if (rows[i].id == id) return &rows[i];
  return nullptr;
}

// Matches are appended to whatever the caller already has in the vector; it is not cleared first.
// The pointers refer to table rows and are not the caller's to delete.
void InventoryItems::GetIngredientTokensByType(std::vector<const IngredientToken*>& out,
                                               short type) {
  const auto rows = InventoryTables::Ingredients();
  for (int i = 0; i < rows.Count(); ++i) {
    const IngredientType* t = rows[i].GetType();
    if (t != nullptr && t->GetType() == type) out.push_back(&rows[i]);
  }
}

// ---- Adding -------------------------------------------------------------------------------------

int InventoryItems::Append(InventoryItem* item) {
  // Only an item without an ID gets a new one, so an item handed over by MergeInventories keeps
  // the ID it had. The list owns the item from here on, and InventoryFull is not consulted:
  // callers that respect the limit test it beforehand.
  if (item->GetInstanceID() == 0) item->SetInstanceID(InventoryItem::TakeNextInstanceID());
  m_items.push_back(item);
  return CountItems() - 1;
}

// Takes ownership of the item. The caller must not use the pointer afterwards, because a token
// that already has a stack here is deleted and added through AddTokenItem instead.
int InventoryItems::AddItem(InventoryItem* item, eToken_Quality quality) {
  if (item == nullptr) return -1;
  if (item->GetCategory() == InventoryItem::kTokenItem &&
      GetTokenItemIndex(item->GetID(), kQuality_Any) >= 0) {
    // The ID is copied out first because the item is gone by the time AddTokenItem needs it.
    const short id = item->GetID();
    delete item;
    return AddTokenItem(id, 1, quality, 0);
  }
  const int index = Append(item);
  // Goals are told of an addition either by GUID with a token ID of 0, as here, or by token ID
  // with a GUID of 0, as in AddTokenItem.
  CheckForAddGoals(item->GetGuid(), 0);
  return index;
}

int InventoryItems::AddTokenItem(short id, int count, eToken_Quality quality, short weight) {
  // Fullness is tested before anything is touched, so -1 means that no stack has grown and the
  // token has not been marked as collected. A full inventory also refuses tokens that could have
  // joined an existing stack.
  if (InventoryFull()) return -1;
  MarkTokenAsBeingCollected(id);
  for (int i = 0; i < CountItems(); ++i) {
    InventoryItem* item = m_items[static_cast<size_t>(i)];
    if (item->GetCategory() != InventoryItem::kTokenItem || item->GetID() != id) continue;
    // Fish never share a stack: each catch becomes its own entry and so can have its own weight.
    // The weight argument is ignored for other tokens.
    if (item->IsFish()) continue;
    // Ingredients stack only with the same quality, so one ID can own several entries. Other
    // tokens join the first stack of their ID, which keeps the quality it was created with.
    if (item->IsIngredient() && item->GetQuality() != quality) continue;
    item->IncrementCount(count);
    CheckForAddGoals(0, id);
    return i;
  }
  auto* token = new TokenItem(id, count, quality);
  if (token->IsFish()) token->SetWeight(weight);
  const int index = Append(token);
  CheckForAddGoals(0, id);
  return index;
}

int InventoryItems::AddObjectItem(int guid, eToken_Quality quality) {
  (void)quality;  // object items have normal quality whatever was asked
  if (InventoryFull()) return -1;
  ObjectFolder* folder = GetObjectFolder();
  ObjSelector* selector = folder != nullptr ? folder->GetSelectorByGUID(guid) : nullptr;
  if (selector == nullptr) return -1;
  ObjSelector* master = selector->GetMasterSelector();
  const ObjDefinition* def = master != nullptr ? master->GetDefinition() : nullptr;
  // A nonzero word at this place in the master's definition refuses the object. When there is no
  // master or no definition, the test is passed over and the object is accepted.
  if (def != nullptr && ObjDefFields::Word(*def, ObjDefFields::kObjectType + 2) != 0) return -1;
  return AddItem(new ObjectItem(selector), kQuality_Normal);
}

int InventoryItems::AddObjectItem(cXObject* object, eToken_Quality quality) {
  return AddObjectItemChecked(object, quality, true);
}

// Differs from AddObjectItem only in skipping CanBeMovedToInventory; the capacity test and the
// change to a token still apply.
int InventoryItems::AddObjectItemFromInteraction(cXObject* object, eToken_Quality quality) {
  return AddObjectItemChecked(object, quality, false);
}

// Changes the live object itself, so it must run before an item is built from it. Only bit 0x20 of
// data 8 is cleared and the others stay: 0x31 becomes 0x11.
void InventoryItems::PrepareForInventory(cXObject* object) {
  object->SetData(62, 0);
  object->SetData(8, static_cast<short>(object->GetData(8) & ~0x20));
}

int InventoryItems::AddObjectItemChecked(cXObject* object, eToken_Quality quality, bool testFlag) {
  if (object == nullptr || InventoryFull()) return -1;
  // The token look-up comes before the movable test, so an object whose GUID has a token row is
  // added as a token even if CanBeMovedToInventory would refuse it. The live object is not deleted
  // here on any path; it remains the caller's concern.
  const short token = GetTokenIDFromGUID(static_cast<int>(object->GetDefinitionGUID()));
  if (token != 0) return AddTokenItem(token, 1, quality, 0);
  if (testFlag && !CanBeMovedToInventory(*object)) return -1;
  InventoryItem* item = nullptr;
  if (auto* group = dynamic_cast<cXMTObject*>(object)) {
    // Every tile of the group is prepared, not just the one passed in, and this is finished before
    // the item is built from the group.
    for (cXMTObject* tile = group->GetFirstMultiTileObject(); tile != nullptr;
         tile = tile->GetNextMultiTileObject()) {
      PrepareForInventory(tile);
    }
    item = new MTObjectItem(group);
  } else {
    PrepareForInventory(object);
    item = new ObjectItem(object);
  }
  const int index = Append(item);
  CheckForAddGoals(item->GetGuid(), 0);
  return index;
}

// Ownable items skip the capacity test, the movable test and the goal check that
// AddObjectItemChecked makes.
int InventoryItems::AddOwnableItem(cXObject* object) {
  if (object == nullptr) return -1;
  return Append(new OwnableItem(object));
}

// Returns -1 and adds nothing when the ID has no row or no species has the named set. Species are
// tried in enum order and the first match decides which one the item is made for.
int InventoryItems::AddClothingItem(short id) {
  const ClothingItemLookup* row = GetClothingItemLookupFromID(id);
  if (row == nullptr) return -1;
  const Character::eBodyPart part = RuqUtils::GetBodyPartByName(row->GetBodyPartName());
  for (int s = 0; s < Character::kSpeciesCount; ++s) {
    const auto species = static_cast<Character::eSpecies>(s);
    // The first species that has a set of that name (the index alone is 0 for none and for the
    // first set).
    const int index = RuqUtils::GetClothingSetIndexByName(species, part, row->GetSetName());
    const Tuk::BodyPartGeometryPVN6* set =
        RuqUtils::GetClothingSetData(species, part, static_cast<unsigned char>(index));
    if (set != nullptr && row->GetSetName() != nullptr &&
        Qv::StdC::Strnicmp(Tuk::Text(set->name), row->GetSetName(), 128) == 0)
      return Append(new ClothingItem(id, species));
  }
  return -1;
}

// All conditions must hold: a definition, the movable bit in the object's data, none of the
// excluded kinds, an accepted GUID and a type other than the refused one. An object without a
// selector or definition is refused outright.
bool InventoryItems::CanBeMovedToInventory(const cXObject& object) {
  const ObjSelector* selector = object.GetSelector();
  const ObjDefinition* def = selector != nullptr ? selector->GetDefinition() : nullptr;
  if (def == nullptr) return false;
  if ((object.GetData(kInventoryMovableField) & kInventoryMovableBit) == 0) return false;
  if (object.IsPerson() || object.IsVehicle() || object.IsShell() || object.IsSwimmingPool())
    return false;
  if (!GetObjectSimLink()->GuidIsOk(static_cast<int>(object.GetDefinitionGUID()))) return false;
  return ObjDefFields::Word(*def, ObjDefFields::kObjectType) != kInventoryRefusedType;
}

// ---- Queries ------------------------------------------------------------------------------------

InventoryItem* InventoryItems::GetItem(int index) const {
  return index >= 0 && index < CountItems() ? m_items[static_cast<size_t>(index)] : nullptr;
}

// Returns -1 for an item that is not in the list. That covers null as well, since Append never
// stores one, and RemoveItemByInstanceID depends on it when its ID is not found.
int InventoryItems::GetItemIndex(const InventoryItem* item) const {
  const auto found = std::find(m_items.begin(), m_items.end(), item);
  return found != m_items.end() ? static_cast<int>(found - m_items.begin()) : -1;
}

InventoryItem* InventoryItems::GetItemByInstanceID(short id) const {
  // IDs wrap, so an ID at or past the counter may be held too: only the ID itself is compared.
  if (id < 1) return nullptr;
  for (InventoryItem* item : m_items)
    if (item->GetInstanceID() == id) return item;
  return nullptr;
}

// Passing the last result plus one as start walks through all matches in turn. A negative start is
// treated as 0.
int InventoryItems::GetObjectItemIndex(int guid, int start) const {
  for (int i = std::max(start, 0); i < CountItems(); ++i)
    if (m_items[static_cast<size_t>(i)]->HasGuid(guid)) return i;
  return -1;
}

int InventoryItems::GetTokenItemIndex(short id, eToken_Quality quality) const {
  for (int i = 0; i < CountItems(); ++i) {
    const InventoryItem* item = m_items[static_cast<size_t>(i)];
    if (item->GetCategory() != InventoryItem::kTokenItem || item->GetID() != id) continue;
    if (quality == kQuality_Any || item->GetQuality() == quality) return i;
  }
  return -1;
}

int InventoryItems::GetTokenItemCount(short id, eToken_Quality quality) const {
  (void)quality;  // the first stack of the token answers, whatever its quality
  // An ID without a table row counts as none. For an ingredient held as a stack of 3 followed by
  // one of 5, the answer is 3, not 8.
  if (GetTokenFromID(id) == nullptr) return 0;
  for (const InventoryItem* item : m_items)
    if (item->GetCategory() == InventoryItem::kTokenItem && item->GetID() == id)
      return item->GetCount();
  return 0;
}

int InventoryItems::GetOwnableItemIndex(short person, int guid) const {
  int best = -1;
  int bestPoints = 0;
  for (int i = 0; i < CountItems(); ++i) {
    const InventoryItem* item = m_items[static_cast<size_t>(i)];
    if (item->GetGuid() != guid) continue;
    const int points = item->GetOwnershipPoints(person);
    // The best count starts at 0 and must be exceeded, so an item in which the person has no
    // points is never returned. Between equals the earlier entry wins: points of 0, 40 and 40 give
    // the second entry.
    if (points > bestPoints) {
      best = i;
      bestPoints = points;
    }
  }
  return best;
}

int InventoryItems::GetClothingItemIndex(short id) const {
  for (int i = 0; i < CountItems(); ++i) {
    const InventoryItem* item = m_items[static_cast<size_t>(i)];
    if (item->GetCategory() == InventoryItem::kClothingItem && item->GetID() == id) return i;
  }
  return -1;
}

ClothingItem* InventoryItems::GetClothingItem(short owner, Character::eBodyPart part) const {
  for (InventoryItem* item : m_items) {
    // The category must be checked before the static_cast below, which does no check of its own.
    if (item->GetCategory() != InventoryItem::kClothingItem) continue;
    auto* clothing = static_cast<ClothingItem*>(item);
    if (clothing->GetBodyPart() == part && clothing->GetNeighborID() == owner) return clothing;
  }
  return nullptr;
}

void InventoryItems::GetChooseableClothingItems(std::vector<ClothingItem*>& out,
                                                Character::eBodyPart part,
                                                Character::eSpecies species, short owner) const {
  out.clear();
  for (InventoryItem* item : m_items) {
    if (item->GetCategory() != InventoryItem::kClothingItem) continue;
    auto* clothing = static_cast<ClothingItem*>(item);
    if (clothing->GetBodyPart() != part || clothing->GetSpecies() != species) continue;
    // A neighbor ID of 0 marks clothing that nobody holds, so anyone may choose it. Owner 7 is
    // offered items with ID 0 or 7, but not one with ID 9.
    if (clothing->GetNeighborID() == 0 || clothing->GetNeighborID() == owner)
      out.push_back(clothing);
  }
}

// Counts list entries, not the counts inside them.
int InventoryItems::GetNonTokenCount() const {
  return static_cast<int>(std::count_if(m_items.begin(), m_items.end(), [](const InventoryItem* i) {
    return i->GetCategory() != InventoryItem::kTokenItem;
  }));
}

InventoryItem* InventoryItems::GetIngredient(short ingredientID, int unused) const {
  (void)unused;
  InventoryItem* best = nullptr;
  for (InventoryItem* item : m_items) {
    if (item->GetCategory() != InventoryItem::kTokenItem || !item->IsIngredient()) continue;
    const InventoryTokens* row = item->GetToken();
    // The match is on the ingredient ID in the token's table row, which is separate from the token
    // ID, so different tokens can supply the same ingredient. The highest quality wins, and the
    // earliest entry among equals.
    if (row == nullptr || row->ingredientID != static_cast<uint16_t>(ingredientID)) continue;
    if (best == nullptr || item->GetQuality() > best->GetQuality()) best = item;
  }
  return best;
}

void InventoryItems::GetFishItems(std::vector<const InventoryItem*>& out) const {
  for (const InventoryItem* item : m_items)
    if (item->IsFish()) out.push_back(item);
}

void InventoryItems::GetBookItems(std::vector<const InventoryItem*>& out) const {
  for (const InventoryItem* item : m_items)
    if (item->GetCategory() == InventoryItem::kObjectItem && item->IsBook()) out.push_back(item);
}

// ---- Removing -----------------------------------------------------------------------------------

void InventoryItems::RemoveItem(int index, int count) {
  InventoryItem* item = GetItem(index);
  if (item == nullptr) return;
  // Taking 2 from a stack of 5 leaves 3 and keeps the entry. Taking 5 from a stack of 2 removes
  // the whole entry, and the shortfall is not reported.
  if (item->GetCount() - count > 0) {
    item->DecrementCount(count);
    return;
  }
  // Later entries move down by one here, so a caller removing several by index should work from
  // the end or look them up again.
  m_items.erase(m_items.begin() + index);
  delete item;
}

bool InventoryItems::RemoveObjectItem(int guid) {
  const int index = GetObjectItemIndex(guid);
  if (index < 0) return false;
  RemoveItem(index, 1);
  return true;
}

// Works on an entry of any category; only the index is checked.
bool InventoryItems::RemoveObjectItemFromIndex(short index) {
  if (GetItem(index) == nullptr) return false;
  RemoveItem(index, 1);
  return true;
}

bool InventoryItems::RemoveOwnableItem(short person, unsigned int guid) {
  const int index = GetOwnableItemIndex(person, static_cast<int>(guid));
  if (index >= 0) RemoveItem(index, 1);
  // The result is true whether or not an owned item was found, so it cannot be used to tell if
  // something was removed.
  return true;
}

// The type of the third argument selects the overload: an eToken_Quality asks for that quality
// here, while an int is taken as a mode by the version below, which considers only ingredients.
bool InventoryItems::RemoveTokenItem(short id, int count, eToken_Quality quality) {
  const int index = GetTokenItemIndex(id, quality);
  if (index < 0) return false;
  RemoveItem(index, count);
  return true;
}

bool InventoryItems::RemoveTokenItem(short id, int count, int mode) {
  int chosen = -1;
  int bound = mode == kRemoveBestQuality ? kInventoryBestStart : kInventoryWorstStart;
  for (int i = 0; i < CountItems(); ++i) {
    const InventoryItem* item = m_items[static_cast<size_t>(i)];
    if (item->GetCategory() != InventoryItem::kTokenItem || item->GetID() != id ||
        !item->IsIngredient()) {
      continue;
    }
    const int quality = item->GetQuality();
    // Any mode other than kRemoveBestQuality looks for the worst. Because best uses >= and worst
    // uses <, equal stacks resolve to the last one for best and the first one for worst. With
    // qualities 2, 1, 2 best takes the third entry and worst the second.
    const bool better = mode == kRemoveBestQuality ? quality >= bound : quality < bound;
    if (better) {
      chosen = i;
      bound = quality;
    }
  }
  if (chosen < 0) return false;
  RemoveItem(chosen, count);
  return true;
}

bool InventoryItems::RemoveClothingItem(short id) {
  const int index = GetClothingItemIndex(id);
  if (index < 0) return false;
  RemoveItem(index, 1);
  return true;
}

bool InventoryItems::RemoveItemByInstanceID(short id, short count) {
  const int index = GetItemIndex(GetItemByInstanceID(id));
  if (index < 0) return false;
  RemoveItem(index, count);
  return true;
}

// ---- Whole inventories --------------------------------------------------------------------------

bool InventoryItems::MergeInventories(InventoryItems* other) {
  // Merging an inventory into itself would append to the list while the loop walks it, so that
  // case returns early as already done.
  if (other == nullptr || other == this) return true;
  bool all = true;
  std::vector<InventoryItem*> kept;
  for (InventoryItem* item : other->m_items) {
    if (item->GetCategory() != InventoryItem::kTokenItem) {
      // The item itself is handed over here, not copied, so it must not go into kept, or both
      // inventories would own it.
      AddItem(item, kQuality_Normal);
      continue;
    }
    const auto quality = static_cast<eToken_Quality>(item->GetQuality());
    if (AddTokenItem(item->GetID(), item->GetCount(), quality, 0) >= 0) {
      delete item;  // its tokens are here now
      continue;
    }
    // A refused stack stays with the other inventory, and the false result tells the caller that
    // something was left behind.
    all = false;
    kept.push_back(item);
  }
  // Until this assignment the other list still holds pointers that were deleted or given away, so
  // nothing may use it during the loop.
  other->m_items = std::move(kept);
  return all;
}

void InventoryItems::MarkTokenAsBeingCollected(short id) {
  // Each ID has one bit: 70 falls in word 70 / 32 = 2, at bit 70 % 32 = 6. The unsigned cast keeps
  // IDs above 32767 from giving a negative word, and an ID past the end of the mask is ignored.
  const int word = static_cast<uint16_t>(id) / 32;
  if (word >= static_cast<int>(m_collected.size())) return;
  m_collected[static_cast<size_t>(word)] |= 1u << (static_cast<uint16_t>(id) % 32);
}

// Tells whether the token was ever marked, not whether it is held now: removing a token leaves its
// bit set until Clear or a load.
bool InventoryItems::IsTokenCollected(short id) const {
  const int word = static_cast<uint16_t>(id) / 32;
  if (word >= static_cast<int>(m_collected.size())) return false;
  return (m_collected[static_cast<size_t>(word)] >> (static_cast<uint16_t>(id) % 32) & 1u) != 0;
}

int DoInventoryTransfer(InventoryItems* to, InventoryItems* from, short instanceID) {
  if (to == nullptr || from == nullptr) return -1;
  InventoryItem* item = from->GetItemByInstanceID(instanceID);
  if (item == nullptr || to->InventoryFull()) return -1;
  // Remembered so that the code below can tell whether MakeObject took a token out of the stack.
  const int countBefore = item->GetCount();
  cXObject* object = item->MakeObject(nullptr, 0);
  if (object == nullptr) return -1;
  // The ID is read while the object is at hand, because the kill queue at the end works by ID.
  const short objectID = object->GetObjectID();
  const int index = to->AddObjectItem(object, kQuality_Normal);
  // A token stack gives its token as it makes the object; any other item still has to leave.
  const bool tokenTaken = item->GetCount() < countBefore;
  if (index >= 0) {
    // A stack of 3 is already down to 2 after MakeObject and needs nothing more. A stack of 1 is
    // down to 0, so its empty entry is removed. An item with an unchanged count is removed now.
    // The item may be deleted by this call and must not be used after it.
    if (!tokenTaken || item->GetCount() <= 0) from->RemoveItemByInstanceID(instanceID, 1);
  } else if (tokenTaken) {
    // The target refused the object: the source keeps what it had.
    item->IncrementCount(countBefore - item->GetCount());
  }
  // The object was only a carrier between the two inventories, so it is queued for removal whether
  // the target took it or not.
  if (ObjectModule* objects = GetObjectSimLink()->GetObjectModule())
    objects->AddToKillQueue(objectID, true);
  return index;
}

// ---- Stream -------------------------------------------------------------------------------------

void InventoryItems::DoStream(ReconBuffer* b, int version) {
  short count = static_cast<short>(m_items.size());
  b->Recon16(&count);
  // Versions up to 121 have only the reserved byte, 122 to 187 have both the byte and the token
  // mask, and later ones only the mask. Reading and writing must take the same branches or the
  // stream loses its place.
  if (version <= kInventoryLastReservedByte) {
    signed char reserved = 0;
    b->Recon8(&reserved);
  }
  if (b->IsReading()) {
    // The stream holds the whole inventory: what was held before is replaced, not added to, so a
    // load into an inventory in use does not double it.
    Clear();
    // The count comes from the stream, so a negative one or one that CountFits rejects fails the
    // load before any item is made.
    if (count < 0 || !b->CountFits(count)) {
      b->Fail();
      return;
    }
    for (int i = 0; i < count; ++i) {
      unsigned char kind = 0;
      b->Recon8(&kind);
      std::unique_ptr<InventoryItem> item(InventoryNewItemOfKind(kind));
      // An unknown kind has a payload of unknown length: nothing after it can be read.
      if (b->Failed() || item == nullptr) {
        b->Fail();
        return;
      }
      item->DoStream(b, version);
      // On a failure the unique_ptr frees the half-read item, but items appended earlier remain.
      // The caller has to check the buffer for failure, since nothing is returned.
      if (b->Failed()) return;
      Append(item.release());
    }
  } else {
    for (InventoryItem* item : m_items) {
      // The kind goes ahead of the payload because the reader must know which class to create
      // before it can read the rest.
      unsigned char kind = static_cast<unsigned char>(item->GetCategory());
      b->Recon8(&kind);
      item->DoStream(b, version);
    }
  }
  // When an older version is read, the mask simply stays as Clear left it, with no token marked.
  if (version < kInventoryFirstTokenMask) return;
  int words = static_cast<int>(m_collected.size());
  b->ReconInt(&words);
  if (!b->IsReading()) {
    if (words > 0) b->Recon32(m_collected.data(), words);
    return;
  }
  if (words < 0 || !b->CountFits(words)) {
    b->Fail();
    return;
  }
  if (words != static_cast<int>(m_collected.size()))
    std::fill(m_collected.begin(), m_collected.end(), 0u);
  // Every stored word is read even when the mask here is shorter, so that whatever follows starts
  // at the right place. With 6 stored words and a mask of 4, the last two are read and dropped;
  // with fewer stored than held, the remaining words stay zero.
  for (int i = 0; i < words; ++i) {
    unsigned int word = 0;
    b->Recon32(&word);
    if (i < static_cast<int>(m_collected.size())) m_collected[static_cast<size_t>(i)] = word;
  }
}
