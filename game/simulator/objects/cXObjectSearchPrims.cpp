// The object search primitive: set to next. Each run takes the target variable's value, finds the
// element of one of seventeen collections that follows it, and writes that element back.
#include <vector>

#include "engine/resource/ERQuickdata.h"
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXMTObject.h"
#include "game/simulator/objects/cXObject.h"

namespace {

ObjectModule* SearchModule() { return GetObjectSimLink()->GetObjectModule(); }

// SetToNextParam.
constexpr int kSearchFlagsByte = 4;
// The flag byte packs the kind in its low five bits and three options above it. For example 0xC4
// is kind 4 with the skip option and an own target. The inventory search reads bits 5 and 6
// differently, as one two-bit number.
constexpr uint8_t kSearchKindMask = 0x1F;
constexpr uint8_t kSearchGuidFromTemps = 0x20;
constexpr uint8_t kSearchSkipNonLeads = 0x40;
// With this bit the target variable is named by operand bytes 5 and 7. Without it the target is
// the stack object ID.
constexpr uint8_t kSearchOwnTarget = 0x80;
constexpr int kSearchTargetOwner = 5;
constexpr int kSearchOriginLocal = 6;
constexpr int kSearchTargetData = 7;
// Values 1 to 3 restrict the search to one lot, and any other value leaves it unrestricted.
constexpr int kSearchLotChoice = 8;
constexpr int kSearchLotFlags = 9;
constexpr int kSearchLotOwner = 10;
constexpr int kSearchLotData = 11;

// These numbers are read straight from the operand bytes, so they must keep their values. The mask
// also lets through 17 to 31, which have no case of their own in the switches below.
enum SearchKind {
  kSearchAny = 0,
  kSearchPersons = 1,
  kSearchNonPersons = 2,
  kSearchGroupParts = 3,
  kSearchDefinition = 4,
  kSearchNeighbors = 5,
  kSearchData59 = 6,
  kSearchNeighborsOfGuid = 7,
  kSearchTile = 8,
  kSearchAdjacent = 9,
  kSearchCareers = 10,
  kSearchHouses = 11,
  kSearchInventory = 12,
  kSearchInWorld = 13,
  kSearchFoodKeys = 14,
  kSearchSpawned = 15,
  kSearchSpawnedFamily = 16,
};

constexpr int kDataMatch = 59;
constexpr short kSearchPersonType = 2;
constexpr short kSearchSelectedPersonGlobal = 3;
// Walks over links and collections from saved data stop after this many steps.
constexpr int kMaxSearchSteps = 0x8000;

// The food result table of the objects database: rows of 120 bytes, the key in the first word.
constexpr const char* kFoodResultTable = "FoodResult";
// Table rows are read in place through this struct, so its layout has to match the stored bytes.
// The key is big-endian.
struct FoodResultRow {
  BE<int16_t> key;
  uint8_t rest[118];
};
// The food search compares the table's row size with this struct's size, so padding or a changed
// field would make it refuse the table.
static_assert(sizeof(FoodResultRow) == 120);

// Builds the 32-bit GUID either from operand bytes 0 to 3, highest first (00 00 30 02 gives
// 0x3002), or from temp 1 as the high half and temp 2 as the low half. The casts through uint16_t
// keep a negative temp 2 from spreading its sign over the high half.
int32_t SearchGuid(const cXObject& object, const uint8_t* operands, bool fromTemps) {
  if (fromTemps)
    return static_cast<int32_t>(
        (static_cast<uint32_t>(static_cast<uint16_t>(object.GetTemp(1))) << 16) |
        static_cast<uint16_t>(object.GetTemp(2)));
  return static_cast<int32_t>((static_cast<uint32_t>(operands[0]) << 24) |
                              (static_cast<uint32_t>(operands[1]) << 16) |
                              (static_cast<uint32_t>(operands[2]) << 8) | operands[3]);
}

// The selected person, or null.
cXObject* SearchSelectedPerson(const cXObject& object) {
  const ObjectOperandHooks& hooks = cXObject::sOperandHooks;
  if (hooks.getGlobal == nullptr) return nullptr;
  short* ref = nullptr;
  short id = 0;
  // The hook can answer with a pointer to the global or with a plain value. When there is a
  // pointer, the value behind it wins.
  if (hooks.getGlobal(kSearchSelectedPersonGlobal, &ref, &id) && ref != nullptr) id = *ref;
  return object.GetObjectFromID(id);
}

// Whether the person's family has the same number as the selected person's (a person without a
// family never matches).
bool SameFamilyAsSelected(const cXObject& object, cXObject* person) {
  const PrimitiveHooks& hooks = cXObject::sPrimitiveHooks;
  cXObject* selected = SearchSelectedPerson(object);
  if (person == nullptr || !person->IsPerson() || selected == nullptr ||
      hooks.familyNumber == nullptr)
    return false;
  int mine = 0;
  int theirs = 0;
  // Both lookups must succeed before the numbers are compared. Otherwise two persons without a
  // family would match on the initial zeros.
  return hooks.familyNumber(person, &mine) && hooks.familyNumber(selected, &theirs) &&
         mine == theirs;
}

// The ID table's length: the live-object count less the occupied special slots.
int SearchTableLength(const ObjectModule& objects) {
  // Example: a count of 7 with one special slot occupied gives a length of 6.
  int length = objects.GetNumObjects();
  for (int i = 0; i < ObjectModule::kNumSpecialSlots; ++i)
    if (objects.GetObject(ObjectModule::kFirstSpecialID + i) != nullptr) --length;
  return length;
}

// The objects of a tile at a level in the tile's iteration order.
std::vector<cXObject*> TileObjects(int x, int y, int level) {
  // Copying the iteration into a vector lets the tile search find the start object's position and
  // then wrap round by index.
  std::vector<cXObject*> objects;
  for (ObjectIterator it(CTilePt(x, y, level), ObjectIterator::kIterateAll); !it.finished(); ++it)
    objects.push_back(*it);
  return objects;
}

}  // namespace

// Resolves the lot choice. False means the run must end in an error. True with a null lot means
// that there is no such lot, or that the choice is not 1 to 3, and the caller decides what a
// missing lot means for its kind.
bool cXObject::GetSetToNextLot(const uint8_t* operands, LogicalLot** lot) {
  const PrimitiveHooks& hooks = sPrimitiveHooks;
  *lot = nullptr;
  switch (operands[kSearchLotChoice]) {
    case 1:
      if (hooks.lotAt != nullptr) *lot = hooks.lotAt(this);
      return true;
    case 2:
      if (!IsPerson()) {
        RaiseError(kErrNotAPerson);
        return false;
      }
      if (hooks.familyHomeLot != nullptr) *lot = hooks.familyHomeLot(this);
      return true;
    case 3: {
      const bool given = (operands[kSearchLotFlags] & 0x80) != 0;
      // The owner byte is signed and the data byte is not: 0xFF becomes owner -1 but data 255.
      // Without the 0x80 flag the operand is owner 0, data 0.
      const short owner = given ? static_cast<int8_t>(operands[kSearchLotOwner]) : 0;
      const short data = given ? operands[kSearchLotData] : 0;
      const short* ref = nullptr;
      if (InterpValue(owner, data, &ref, nullptr, nullptr, nullptr) != 1) return false;
      // An operand without storage, such as a literal, gives no reference. The lot then stays null
      // and no error is raised here.
      if (ref != nullptr && hooks.lotFromID != nullptr) *lot = hooks.lotFromID(*ref);
      return true;
    }
    default:
      return true;
  }
}

// Resolves the target variable first, then the lot, and then runs a lot search, a search specific
// to the kind, or the shared walk at the end. The variable's value is the only position kept
// between runs. At the end of a collection some kinds write 0 through exhausted(), while others
// return kTreeFalse and leave the variable alone. Scripts can see that difference, so keep it for
// each kind.
int cXObject::TrySetToNext(StackElem* frame, const uint8_t* operands) {
  const uint8_t flags = operands[kSearchFlagsByte];
  short owner = kOwnerStackObjID;
  short data = 0;
  if ((flags & kSearchOwnTarget) != 0) {
    owner = static_cast<int8_t>(operands[kSearchTargetOwner]);
    data = operands[kSearchTargetData];
  }
  const short* ref = nullptr;
  if (InterpValue(owner, data, &ref, nullptr, nullptr, nullptr) != 1) return kTreeError;
  // A target without storage is refused before any searching, because the result could not be
  // written back.
  if (ref == nullptr) {
    RaiseError(kErrNotWritable);
    return kTreeError;
  }
  const short current = *ref;
  // Writes the element found: true, or the write's error.
  auto found = [&](short value) {
    return InterpWriteValue(owner, data, &ref, value) == 1 ? kTreeTrue : kTreeError;
  };
  // Ends a search by resetting the variable to 0, so that a following run starts afresh.
  auto exhausted = [&] {
    return InterpWriteValue(owner, data, &ref, 0) == 1 ? kTreeFalse : kTreeError;
  };
  const int kind = flags & kSearchKindMask;
  // Kind 13 ignores the skip flag both here and in the shared walk.
  const bool skip = kind != kSearchInWorld && (flags & kSearchSkipNonLeads) != 0;
  const bool guidFromTemps = (flags & kSearchGuidFromTemps) != 0;
  const bool restricted = operands[kSearchLotChoice] >= 1 && operands[kSearchLotChoice] <= 3;
  LogicalLot* lot = nullptr;
  // The lot is resolved before the kind is looked at, so a failing lot operand ends the run in an
  // error whatever the kind.
  if (restricted && !GetSetToNextLot(operands, &lot)) return kTreeError;
  ObjectModule* objects = SearchModule();
  const PrimitiveHooks& hooks = sPrimitiveHooks;
  // Kind 6 compares with parameter 0 of the frame; a frame without parameters matches nothing.
  auto data59Matches = [&](cXObject* o) {
    return frame->GetNumParams() > 0 && o->GetData(kDataMatch) == frame->GetParams()[0];
  };
  ObjSelector* definition = nullptr;
  // The definition stays null without a folder. The kind 4 branches treat null as matching
  // nothing, so an object without a selector cannot match it by accident.
  if (kind == kSearchDefinition && GetFolder() != nullptr)
    definition = GetFolder()->GetSelectorByGUID(SearchGuid(*this, operands, guidFromTemps));

  // ---- Lot searches.
  if (restricted && kind != kSearchNeighbors && kind != kSearchNeighborsOfGuid) {
    // A missing lot leaves the variable unchanged, whereas running off the end of the lot's
    // objects writes 0.
    if (lot == nullptr) return kTreeFalse;
    const int count = objects != nullptr ? objects->GetNumObjects() : 0;
    // The unsigned comparison covers both ends of the range at once. With a count of 8, current 0
    // becomes a huge number and current 9 becomes 8, so both start with the lot's first object.
    // Current 3 becomes 2, so object 3 has to be met first.
    bool started = static_cast<unsigned int>(current - 1) >= static_cast<unsigned int>(count);
    std::vector<cXObject*> lotObjects;
    if (hooks.lotObjects != nullptr) hooks.lotObjects(lot, &lotObjects);
    for (cXObject* o : lotObjects) {
      if (o == nullptr) continue;
      // Objects up to and including the current one are passed over. If the current object is not
      // on this lot, the search never starts and ends by writing 0.
      if (!started) {
        started = o->GetObjectID() == current;
        continue;
      }
      bool match = false;
      switch (kind) {
        case kSearchAny:
          match = true;
          break;
        case kSearchPersons:
          match = o->IsPerson();
          break;
        case kSearchNonPersons:
          match = !o->IsPerson();
          break;
        case kSearchDefinition:
          match = definition != nullptr && o->GetSelector() == definition;
          break;
        case kSearchData59:
          match = data59Matches(o);
          break;
        case kSearchInWorld:
          // On a lot this kind picks the objects that are not in the world, the reverse of the
          // same kind in the shared walk.
          match = !o->IsInWorld();
          break;
        case kSearchSpawnedFamily:
          match = SameFamilyAsSelected(*this, o);
          break;
        // Kinds without a case here match nothing on a lot, so the search ends with 0 and raises
        // no error.
        default:
          break;
      }
      // Here the skip flag affects only these three kinds. The person, family and in-world kinds
      // ignore it.
      if (match && skip &&
          (kind == kSearchAny || kind == kSearchDefinition || kind == kSearchData59))
        match = o->IsInteractionTile(true);
      if (match) return found(o->GetObjectID());
    }
    return exhausted();
  }

  switch (kind) {
    case kSearchPersons: {
      const short next = hooks.nextSpawnerTukID != nullptr ? hooks.nextSpawnerTukID(current) : 0;
      return next != 0 ? found(next) : exhausted();
    }
    case kSearchSpawned: {
      const short next = hooks.nextSpawnedTukID != nullptr ? hooks.nextSpawnedTukID(current) : 0;
      return next != 0 ? found(next) : exhausted();
    }
    case kSearchSpawnedFamily: {
      short id = current;
      // Follows the spawned chain past persons of other families. Each step continues from the ID
      // just rejected, and the step limit stops a chain that loops.
      for (int steps = 0; steps < kMaxSearchSteps && hooks.nextSpawnedTukID != nullptr; ++steps) {
        id = hooks.nextSpawnedTukID(id);
        if (id == 0) break;
        if (SameFamilyAsSelected(*this, GetObjectFromID(id))) return found(id);
      }
      return exhausted();
    }
    case kSearchGroupParts: {
      // A multi-tile part gives the group's next part (the lead after the last), passing over
      // parts without interactions with the skip flag; a single-tile object gives its own ID.
      cXObject* o = GetObjectFromID(current);
      if (o == nullptr) return exhausted();
      auto* start = dynamic_cast<cXMTObject*>(o);
      if (start == nullptr) return found(o->GetObjectID());
      // Makes the chain circular: for parts 20, 21 and 22, the part after 22 is 20 again.
      auto after = [](cXMTObject* part) {
        cXMTObject* next = part->GetNextMultiTileObject();
        return next != nullptr ? next : part->GetFirstMultiTileObject();
      };
      cXMTObject* part = after(start);
      if (part == nullptr) return exhausted();
      // Without the skip flag the loop body does not run and the very next part is the answer.
      // With it, the walk goes on until a part has interactions, the start comes round or the part
      // limit is reached.
      for (int steps = 0; skip && !part->IsInteractionTile(false); ++steps) {
        part = after(part);
        // Back at the start: the walk ends with the variable as it was.
        if (part == start || steps >= cXMTObject::kMaxChainParts) return kTreeFalse;
      }
      return found(part->GetObjectID());
    }
    case kSearchDefinition: {
      if (objects == nullptr || definition == nullptr) return exhausted();
      const int count = objects->GetNumObjects();
      // Special slots count in the object count but lie outside the ID table: the walk ends with
      // the table.
      const int length = SearchTableLength(*objects);
      // The current ID serves as the first index to look at, so a walk from 6 goes on with 7 and
      // 8. A value outside 1 to count starts again at index 0.
      for (int i = current >= 1 && current <= count ? current : 0; i < length; ++i) {
        cXObject* o = objects->GetObject(i);
        if (o == nullptr || o->GetSelector() != definition) continue;
        if (skip && !o->IsInteractionTile(true)) continue;
        return found(o->GetObjectID());
      }
      return exhausted();
    }
    case kSearchNeighbors:
    case kSearchNeighborsOfGuid: {
      // Without a lot, kind 5 leaves the variable as it is and kind 7 sets it to 0.
      if (restricted && lot == nullptr) return kind == kSearchNeighbors ? kTreeFalse : exhausted();
      const int32_t guid = SearchGuid(*this, operands, guidFromTemps);
      short id = current;
      for (int steps = 0; steps < kMaxSearchSteps; ++steps) {
        id = hooks.nextNeighborID != nullptr ? hooks.nextNeighborID(id) : 0;
        if (id == 0) break;
        if (kind == kSearchNeighborsOfGuid) {
          ObjSelector* selector = nullptr;
          // A neighbor whose selector cannot be found is passed over, and the walk goes on from
          // its ID.
          if (sOperandHooks.neighborSelector == nullptr ||
              !sOperandHooks.neighborSelector(id, &selector) || selector == nullptr ||
              selector->GetGUID() != guid)
            continue;
        }
        if (restricted) {
          cXObject* person = hooks.neighborPerson != nullptr ? hooks.neighborPerson(id) : nullptr;
          // Under a lot restriction a neighbor counts only if it has a person object and that
          // object is on the chosen lot.
          if (person == nullptr || hooks.lotAt == nullptr || hooks.lotAt(person) != lot) continue;
        }
        return found(id);
      }
      return exhausted();
    }
    case kSearchTile: {
      // Zero ends the search quietly, while any other value that names no object raises an error
      // just below.
      if (current == 0) return kTreeFalse;
      cXObject* start = GetObjectFromID(current);
      if (start == nullptr) {
        RaiseError(kErrNoSuchObject);
        return kTreeError;
      }
      if (!start->IsInWorld()) return kTreeFalse;
      const CTilePt tile = start->GetCTilePt();
      const std::vector<cXObject*> onTile = TileObjects(tile.GetX(), tile.GetY(), tile.GetLevel());
      const int n = static_cast<int>(onTile.size());
      int at = -1;
      for (int i = 0; i < n && at < 0; ++i)
        if (onTile[i] == start) at = i;
      if (at < 0) return kTreeFalse;
      // Starts behind the current object and wraps, with the start itself last. For three objects
      // and a start at index 1 the order is 2, 0, 1. Without the skip flag, an object alone on its
      // tile therefore finds itself.
      for (int k = 1; k <= n; ++k) {
        cXObject* o = onTile[(at + k) % n];
        const bool sameLevel = o->GetLevel() == start->GetLevel();
        if (!skip) {
          if (sameLevel) return found(o->GetObjectID());
        } else {
          if (o == start) return kTreeFalse;
          if (sameLevel || o->IsInteractionTile(true)) return found(o->GetObjectID());
        }
      }
      return kTreeFalse;
    }
    case kSearchAdjacent: {
      const uint8_t local = operands[kSearchOriginLocal];
      // The byte is unsigned, so the upper bound is the only check needed before indexing the
      // locals.
      if (local >= frame->GetNumLocals()) {
        RaiseError(kErrBadParamIndex);
        return kTreeError;
      }
      cXObject* origin = GetObjectFromID(frame->GetLocals()[local]);
      if (origin == nullptr) {
        RaiseError(kErrNoStackObjectOperand);
        return kTreeError;
      }
      const CTilePt from = origin->GetCTilePt();
      // The next step from a step: (1, 0), (0, 1), (-1, 0), (0, -1), then none.
      auto nextStep = [](int* x, int* y) {
        // Only the signs are tested, x before y, because the offset can come from an object
        // farther away. Two tiles east, (2, 0), still leads to (0, 1). An offset of (0, 0) ends
        // the search, as (0, -1) does.
        if (*x >= 1) {
          *x = 0;
          *y = 1;
        } else if (*x < 0) {
          *x = 0;
          *y = -1;
        } else if (*y >= 1) {
          *x = -1;
          *y = 0;
        } else {
          return false;
        }
        return true;
      };
      // The first step is (1, 0); after the object with the current ID, the step after its own.
      int sx = 1;
      int sy = 0;
      bool more = true;
      // The place in the sequence is worked out from where the last found object stands now. Since
      // the next run moves on to the following step, each neighbouring tile yields at most one
      // object. A value that names no object starts at the first step.
      if (cXObject* last = GetObjectFromID(current)) {
        const CTilePt at = last->GetCTilePt();
        sx = at.GetX() - from.GetX();
        sy = at.GetY() - from.GetY();
        more = nextStep(&sx, &sy);
      }
      for (; more; more = nextStep(&sx, &sy)) {
        const CTilePt tile(from.GetX() + sx, from.GetY() + sy, from.GetLevel());
        // Tiles off the map are dropped before the module is asked for their objects.
        if (OutOfBounds(tile)) continue;
        const short rootID = objects != nullptr ? objects->GetTileObjectID(tile) : 0;
        cXObject* root = GetObjectFromID(rootID);
        if (root == nullptr) continue;
        // The tile's root object is tried first and must share the origin's room. The others on
        // the tile are tried after it and must share the origin's level.
        if (root->GetRoom() == origin->GetRoom() && (!skip || root->IsInteractionTile(true)))
          return found(root->GetObjectID());
        for (cXObject* o : TileObjects(tile.GetX(), tile.GetY(), tile.GetLevel())) {
          if (o == root || o->GetLevel() != from.GetLevel()) continue;
          if (skip && !o->IsInteractionTile(true)) continue;
          return found(o->GetObjectID());
        }
      }
      return kTreeFalse;
    }
    case kSearchCareers: {
      if (hooks.careerIDByIndex == nullptr) return kTreeFalse;
      short id = 0;
      int next = 0;
      // Finds the current career's index and steps past it. With careers 2, 7, 4, current 7 is at
      // index 1, so index 2 gives 4. A value that is no career leaves next at 0 and gives the
      // first one. After 4 the hook refuses index 3, and the variable keeps its value.
      for (int i = 0; i < kMaxSearchSteps && hooks.careerIDByIndex(i, &id); ++i) {
        if (id == current) {
          next = i + 1;
          break;
        }
      }
      return hooks.careerIDByIndex(next, &id) ? found(id) : kTreeFalse;
    }
    case kSearchHouses: {
      if (hooks.neighborHouseByIndex == nullptr) return kTreeFalse;
      short house = 0;
      if (!hooks.neighborHouseByIndex(0, &house)) return kTreeFalse;
      if (current == 0) return found(house);
      // A current value that matches no house ends the search without a write, unlike careers,
      // which start over.
      for (int i = 0; i < kMaxSearchSteps && hooks.neighborHouseByIndex(i, &house); ++i) {
        if (house != current) continue;
        // After the last house the first comes round again.
        if (!hooks.neighborHouseByIndex(i + 1, &house)) hooks.neighborHouseByIndex(0, &house);
        return found(house);
      }
      return kTreeFalse;
    }
    case kSearchInventory: {
      cXObject* stackObject = GetObjectFromID(frame->GetStackObject());
      if (stackObject == nullptr) {
        RaiseError(kErrNoStackObject);
        return kTreeError;
      }
      if (hooks.inventoryItemIndex == nullptr) return kTreeFalse;
      // The inventory joins the temps the other way round: temp 2 high, temp 1 low.
      const int32_t guid =
          static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(m_temps[2])) << 16) |
                               static_cast<uint16_t>(m_temps[1]));
      int index = -1;
      // The variable holds an item index here, not an object ID, so -1 starts the search at item
      // 0. Bits 5 and 6 of the flags go in as one number from 0 to 3: flags 0x4C gives 2.
      switch (hooks.inventoryItemIndex(stackObject, (flags >> 5) & 3, guid, current + 1, &index)) {
        case PrimitiveHooks::kInventoryNoRecord:
          RaiseError(kErrNoSuchNeighbor);
          return kTreeError;
        case PrimitiveHooks::kInventoryMissing:
          RaiseError(kErrNoInventory);
          return kTreeError;
        case PrimitiveHooks::kInventoryNoFamily:
          return kTreeFalse;
        default:
          return index == -1 ? kTreeFalse : found(static_cast<short>(index));
      }
    }
    case kSearchFoodKeys: {
      ObjectFolder* folder = GetFolder();
      ERQuickdata* database = folder != nullptr ? folder->GetObjectsDatabase() : nullptr;
      const ERQTable<FoodResultRow>* table = nullptr;
      // The row size is checked before any row is read as a FoodResultRow, since a different size
      // would put the keys at the wrong offsets.
      if (database == nullptr || !database->GetTable(kFoodResultTable, &table) ||
          table == nullptr || table->rowSize != static_cast<int32_t>(sizeof(FoodResultRow)))
        return kTreeFalse;
      const int rows = table->rowCount;
      if (rows <= 0) return kTreeFalse;
      const FoodResultRow* row = table->rows.get();
      // The walk starts from -1, not 0, which is looked up like any other key.
      if (current == -1) return found(row[0].key);
      // Follows row order, not key order: with keys 21, 4, 9, the one after 21 is 4. The bound
      // stops one row early so that row i + 1 exists, and the last key therefore ends the search
      // with the variable unchanged.
      for (int i = 0; i + 1 < rows; ++i)
        if (row[i].key == current) return found(row[i + 1].key);
      return kTreeFalse;
    }
    default:
      break;
  }

  // ---- Kinds 0, 2, 6 and 13 share one walk of the live objects; other kinds raise error 30 when
  // the walk has a starting object.
  cXObject* start = nullptr;
  if (current == 0) {
    start = objects != nullptr ? objects->GetFirst() : nullptr;
  } else {
    cXObject* o = GetObjectFromID(current);
    // An ID whose object is gone ends the walk without a write, since there is no place to
    // continue from.
    if (o == nullptr) return kTreeFalse;
    start = o->GetNext();
  }
  if (start == nullptr) return kTreeFalse;
  if (kind != kSearchAny && kind != kSearchNonPersons && kind != kSearchData59 &&
      kind != kSearchInWorld) {
    RaiseError(kErrBadSearchKind);
    return kTreeError;
  }
  int steps = 0;
  for (cXObject* o = start; o != nullptr && steps < kMaxSearchSteps; o = o->GetNext(), ++steps) {
    bool match = true;
    // This walk tells persons by the object's type, whereas the lot search asks IsPerson().
    if (kind == kSearchNonPersons) match = o->GetType() != kSearchPersonType;
    if (kind == kSearchData59) match = data59Matches(o);
    if (kind == kSearchInWorld) match = o->IsInWorld();
    if (match && skip) match = o->IsInteractionTile(true);
    if (match) return found(o->GetObjectID());
  }
  // Unlike the lot searches, this walk leaves the last object's ID in the variable when it ends.
  return kTreeFalse;
}
