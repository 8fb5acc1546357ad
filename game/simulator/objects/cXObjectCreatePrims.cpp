// The primitives that bring objects into the world and move them between slots: create object
// (with the birth of a baby), preload object, drop onto, snap object and burn.
#include <cmath>
#include <vector>

#include "base/EBound3.h"
#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/FamilyService.h"
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXMTObject.h"
#include "game/simulator/objects/cXObject.h"

namespace {

// Errors of these primitives.
constexpr short kCreateErrBadObjectReference = 12;
constexpr short kCreateErrBadCreatePassFlags = 55;
constexpr short kCreateErrFireNotPreloaded = 68;

// Create-object flags (byte 5).
enum : uint8_t {
  kCreateNoDuplicate = 0x01,
  kCreatePassMyIDAndStackObjID = 0x02,
  kCreateNeighborInStackObj = 0x04,
  kCreateEmptyTilesOnly = 0x08,
  kCreatePassTemp0 = 0x10,
  kCreateUseDirectionOfStackObj = 0x20,
  kCreateUseGUID = 0x40,
};
// The mode is read as a signed byte, so 0xFF arrives as -1 and is refused together with anything
// above 9.
constexpr int kCreateLastMode = 9;
constexpr int kCreateOutOfWorldMode = 6;
// The GUID that asks for a new person definition made by the player.
constexpr int32_t kNewUserSelectorGUID = 0x7C8B8C2D;

// The fire definition, and how many fires (with burning persons) may burn at once.
constexpr int32_t kFireGUID = static_cast<int32_t>(0xB6FB9EBC);
// The cap is inclusive: a single fire needs a count of 29 or less before it starts, and a group of
// parts may bring the total to 30 but not past it.
constexpr int kMaxFires = 30;
constexpr int kPersonObjectType = 2;

// Births.
constexpr int kBabyGenderField = 39;
constexpr int kMotherBabyGenderField = 97;
constexpr int32_t kMoodletPregnant = 9;
constexpr int32_t kMoodletBoyBorn = 102;
constexpr int32_t kMoodletGirlBorn = 103;
constexpr int32_t kMoodletOriginBirth = 106;
// Bounds the walk over neighbor IDs in GiveBirth, so that it ends even if the ID chain never comes
// back to 0.
constexpr int kMaxNeighborSteps = 0x8000;

// Reads four operand bytes, high byte first: 00 00 01 02 gives 258. Widening to uint32_t before
// the shift keeps a top byte of 0x80 or more from overflowing a signed int.
int32_t CreateLong(const uint8_t* operands, int offset) {
  return static_cast<int32_t>((uint32_t(operands[offset]) << 24) |
                              (uint32_t(operands[offset + 1]) << 16) |
                              (uint32_t(operands[offset + 2]) << 8) | operands[offset + 3]);
}
// High byte first and signed, so FF FF reads as -1. Callers that use the result as an index
// therefore have to test for negative values too.
short CreateWord(const uint8_t* operands, int offset) {
  return static_cast<short>((operands[offset] << 8) | operands[offset + 1]);
}

ObjectModule* CreateModule() { return GetObjectSimLink()->GetObjectModule(); }

// A null selector matches any object on the tile. The level is compared by hand for each object,
// so objects the iterator yields from another level do not count.
bool CreateTileHas(const CTilePt& tile, int level, const ObjSelector* selector) {
  for (ObjectIterator it(tile, ObjectIterator::kIterateAll); !it.finished(); ++it) {
    cXObject* o = *it;
    if (o->GetLevel() != level) continue;
    if (selector == nullptr || o->GetSelector() == selector) return true;
  }
  return false;
}

bool IsFireObject(const cXObject* o) {
  return static_cast<int32_t>(o->GetDefinitionGUID()) == kFireGUID;
}

}  // namespace

// Picks a definition, works out a place from the mode, tests that place, and only then makes the
// object and puts it there. Bad operands raise an error and return kTreeError, a place or
// definition that does not work returns kTreeFalse, and data still loading returns kTreeYield. On
// success the frame's stack object becomes the new object.
int cXObject::TryCreateObject(StackElem* frame, const uint8_t* operands) {
  const int32_t guid = CreateLong(operands, 0);
  const int mode = static_cast<int8_t>(operands[4]);
  const uint8_t flags = operands[5];
  const int localIndex = static_cast<int8_t>(operands[6]);
  // Both pass flags, or a mode without a place, create nothing at all.
  if ((flags & kCreatePassMyIDAndStackObjID) != 0 && (flags & kCreatePassTemp0) != 0) {
    RaiseError(kCreateErrBadCreatePassFlags);
    return kTreeError;
  }
  if (mode < 0 || mode > kCreateLastMode) return kTreeFalse;

  ObjectFolder* folder = GetFolder();
  ObjectModule* objects = CreateModule();
  if (folder == nullptr || objects == nullptr) return kTreeFalse;
  ObjSelector* definition = nullptr;
  if ((flags & kCreateNeighborInStackObj) != 0) {
    // Without the hook the definition stays null, and the common null test below turns that into
    // kTreeFalse.
    if (sPrimitiveHooks.neighborSelector != nullptr)
      definition = sPrimitiveHooks.neighborSelector(frame->GetStackObject());
  } else if ((flags & kCreateUseGUID) != 0) {
    // Temp 1 holds the high half and temp 2 the low half. The uint16_t casts stop sign extension:
    // 0x1234 and -1 give 0x1234FFFF, whereas a plain widening of -1 would overwrite the high half.
    definition = folder->GetSelectorByGUID(static_cast<int32_t>(
        (static_cast<uint32_t>(static_cast<uint16_t>(GetTemp(1))) << 16) |
        static_cast<uint16_t>(GetTemp(2))));
  } else if (guid == kNewUserSelectorGUID) {
    definition = folder->CreateNewUserSelector(true);
  } else if (guid == 0) {
    RaiseError(kCreateErrBadObjectReference);
    return kTreeError;
  } else {
    definition = folder->GetSelectorByGUID(guid);
  }
  if (definition == nullptr) return kTreeFalse;
  // Yields only inside the main tuk. Anywhere else the creation goes on even though the preload
  // has reported that it is not done.
  if (!folder->ForceDataPreload(definition, false) && TreeTuk::sInMainTuk) return kTreeYield;

  // The place.
  cXObject* stackObject = GetStackObj();
  FTilePt location = GetLocation();
  int level = GetLevel();
  cXObject* container = nullptr;
  // For both room and wallSide, -1 means that the matching test further down is skipped. Modes 3
  // and 4 set the room, and mode 9 sets the wall side.
  int room = -1;
  int wallSide = -1;
  switch (mode) {
    case 0:
      location += FTilePt(static_cast<int>(GetDirection()));
      break;
    case 1:
    case 2:
      container = this;
      break;
    case 3:
    case 4:
      if (stackObject == nullptr) return kTreeFalse;
      location = stackObject->GetLocation();
      level = stackObject->GetLevel();
      // Mode 3 steps one place ahead of the stack object, while mode 4 puts the new object into
      // it. Both remember the stack object's room, so a step that leads into another room is
      // refused later.
      if (mode == 3) {
        location += FTilePt(static_cast<int>(stackObject->GetDirection()));
      } else {
        container = stackObject;
      }
      room = stackObject->GetRoom();
      break;
    case 5:
      break;
    case kCreateOutOfWorldMode:
      location = FTilePt(FInt(-16), FInt(-16));
      level = 1;
      break;
    case 7:
    case 8: {
      short id = 0;
      if (mode == 7) {
        if (frame->GetNumParams() < 1) {
          RaiseError(kErrBadParamIndex);
          return kTreeError;
        }
        id = frame->GetParams()[0];
      } else {
        // The index comes from a signed operand byte, so both ends are checked before the locals
        // are read.
        if (localIndex < 0 || localIndex >= frame->GetNumLocals()) {
          RaiseError(kErrBadParamIndex);
          return kTreeError;
        }
        id = frame->GetLocals()[localIndex];
      }
      cXObject* at = GetObjectFromID(id);
      if (at == nullptr) return kTreeFalse;
      location = at->GetLocation();
      level = at->GetLevel();
      break;
    }
    case 9: {
      short turn = 0;
      if (InterpValue(kOwnerLocal, static_cast<short>(localIndex), nullptr, nullptr, &turn,
                      nullptr) != 1)
        return kTreeError;
      // The turn may be negative and % keeps the sign in C++, hence the second step. Direction 1
      // with turn -3 gives -2, then 6 after adding 8, so d is 6.
      const int d = ((GetDirection() + turn) % 8 + 8) % 8;
      int dx = 0, dy = -16;
      CardinalRotateCoords(d, dx, dy);
      location = FTilePt(FInt(location.x.Raw() + dx), FInt(location.y.Raw() + dy));
      // The side of the target tile that looks back at this object: for d = 6 it is 2. A wall
      // there would stand between the two, so the wall test below refuses the place.
      wallSide = (d + 4) % 8;
      break;
    }
    default:
      break;
  }
  const bool placed = mode != kCreateOutOfWorldMode;

  // The target tile.
  const CTilePt tile(location, level);
  if ((flags & kCreateNoDuplicate) != 0 && CreateTileHas(tile, level, definition))
    return kTreeFalse;
  if ((flags & kCreateEmptyTilesOnly) != 0 && CreateTileHas(tile, level, nullptr))
    return kTreeFalse;
  if (placed) {
    if (OutOfBounds(tile)) return kTreeFalse;
    if (sWorldHooks.tileFlags != nullptr && (sWorldHooks.tileFlags(tile) & 0x10) != 0)
      return kTreeFalse;
    if (room >= 0) {
      // Only the low byte of the resolved ID is compared with the room. Without the hook the tile
      // counts as room 0.
      const int tileRoom =
          sWorldHooks.resolveRoomID != nullptr ? sWorldHooks.resolveRoomID(location, level) : 0;
      if ((tileRoom & 0xFF) != room) return kTreeFalse;
    }
    if (wallSide >= 0 && (GetWallBlockFlagsAtTile(tile, wallSide) & 0x1) != 0) return kTreeFalse;
  }

  // The object starts outside the world because CanPlace and Place are methods of the object
  // itself. From here on, a failed placement has to kill it again, or it would stay behind
  // unplaced.
  const short id = objects->MakeNewOutOfWorldObject(definition, nullptr);
  if (id == 0) return kTreeFalse;
  cXObject* made = objects->Lookup(id);
  if (made == nullptr) return kTreeFalse;
  if ((flags & kCreateUseDirectionOfStackObj) != 0 && stackObject != nullptr) {
    // The limit of four turns ends the loop even if the two directions never become equal.
    for (int i = 0; i < 4 && made->GetDirection() != stackObject->GetDirection(); ++i)
      made->Turn(1);
  }
  auto* group = dynamic_cast<cXMTObject*>(made);
  const bool dynamic = group != nullptr && group->IsDynamic();
  if (placed) {
    // The fraction has to be set before CanPlace, so that the point tested is the same one Place
    // receives. The merge waits until the group stands at its final location.
    if (dynamic) {
      location.x.SetFrac(8);
      location.y.SetFrac(8);
    }
    // The search for a safe location runs only for persons, and only after the wanted place has
    // failed. Other objects get a single try.
    if (!made->CanPlace(location, level, container, 0) &&
        !(made->IsPerson() && TryFindSafeLocForTuk(made, location, level, container, 0))) {
      objects->KillObject(id);
      return kTreeFalse;
    }
    made->Place(location, level, container, 0);
    if (dynamic) group->MergeInPlace();
  }
  if ((flags & kCreateNeighborInStackObj) != 0 && sPrimitiveHooks.isVisitor != nullptr &&
      sPrimitiveHooks.isVisitor(made)) {
    if (Behavior* source = made->GetBehavior()) {
      // An ID of 0 stands for no such tree, and the visitor is then left without this one-tick
      // run.
      const short tree = source->GetTreeIDByName("init visitor");
      if (tree != 0) made->RunOneTickTree(source, 0, tree, nullptr);
    }
  }
  // Parameters go into the first element of the new object's own stack. If that stack is empty
  // there is nothing to receive them, and the creation still succeeds.
  if (made->GetStack().GetStackSize() > 0) {
    if (StackElem* first = made->GetNthElem(0)) {
      if ((flags & kCreatePassMyIDAndStackObjID) != 0) {
        first->SetParam(0, GetID());
        // This hands on the caller's old stack object, so it must run before the frame is pointed
        // at the new object below. In the reverse order the new object would receive itself.
        first->SetStackObject(frame->GetStackObject());
      } else if ((flags & kCreatePassTemp0) != 0) {
        first->SetParam(0, GetTemp(0));
      }
    }
  }
  frame->SetStackObject(id);
  if (made->IsBaby() && IsPerson()) GiveBirth(made);
  return kTreeTrue;
}

// Runs on the mother. The baby record is first filled in with family, descriptions and gender,
// then turned into a child record, and parents, siblings and moodlets are attached to that child.
// If the service or either neighbor record is missing, nothing is changed.
void cXObject::GiveBirth(cXObject* baby) {
  FamilyService* families = sPrimitiveHooks.families;
  Neighbor* mother = GetNeighbor();
  Neighbor* babyRecord = baby->GetNeighbor();
  if (families == nullptr || mother == nullptr || babyRecord == nullptr) return;
  families->AddToFamily(babyRecord, mother);
  families->CopyMotherDescription(babyRecord, mother);
  // The gender was stored on the mother beforehand and is copied to the baby here. Any nonzero
  // value counts as female, which also picks the moodlet and the tutorial window.
  families->SetPersonData(baby, kBabyGenderField,
                          families->GetPersonData(this, kMotherBabyGenderField));
  const bool female = families->GetPersonData(baby, kBabyGenderField) != 0;
  const int32_t moodlet = female ? kMoodletGirlBorn : kMoodletBoyBorn;
  families->RemoveMoodlet(mother, kMoodletPregnant);
  families->AddMoodlet(mother, moodlet, kMoodletOriginBirth);

  Neighbor* biological =
      families->FindNeighborByGUID(families->GetBabyBiologicalFatherGuid(mother));
  const bool biologicalMale = biological != nullptr && families->IsMale(biological);
  // With no male biological father on record, the mother's description fills the father's part as
  // well.
  families->CopyFatherDescription(babyRecord, biologicalMale ? biological : mother);

  // The transition reads the baby record, so it must come before DeleteCharacter. After that only
  // child may be used. A null result ends the birth here, before any parent or sibling link is
  // made.
  Neighbor* child = families->ManageBabyToChildTransition(babyRecord);
  if (child == nullptr) return;
  families->FlagNewFamilyMember(child);
  families->SetParentTo(mother, child);
  families->DeleteCharacter(babyRecord);

  Neighbor* partner = families->FindNeighborByGUID(families->GetPartnerGUID(mother));
  // A male partner is taken as the father ahead of the biological one. The fallback may be null or
  // not male, which is why the result is tested again before it is linked.
  Neighbor* father =
      partner != nullptr && families->IsMale(partner) ? partner : biological;
  if (father != nullptr && families->IsMale(father)) {
    families->SetParentTo(father, child);
    families->AddMoodlet(father, moodlet, kMoodletOriginBirth);
  }
  // Passing 0 asks for the first ID, and a returned 0 marks the end of the list.
  short id = families->GetNextNeighborID(0);
  for (int steps = 0; id != 0 && steps < kMaxNeighborSteps; ++steps) {
    Neighbor* record = families->FindNeighborByID(id);
    // One shared parent is enough to be a sibling. The child has to be excluded explicitly, since
    // it was linked to the same parents just above and would otherwise match itself.
    if (record != nullptr && record != child &&
        (families->IsParentTo(mother, record) ||
         (father != nullptr && families->IsParentTo(father, record)))) {
      families->SetSiblingTo(record, child);
      families->AddMoodlet(record, moodlet, kMoodletOriginBirth);
    }
    id = families->GetNextNeighborID(id);
  }
  families->NotifyJustBorn(child);
  families->ShowTutorialWindow(female ? "Tutorial_CongratsItsAGirl" : "Tutorial_CongratsItsABoy");
  families->SetNeighborToBeNamed(child);
  families->CustomUiMode(3);
}

// Bit 0 of the second operand word turns the primitive into a release of unused data, and the GUID
// is then ignored. Otherwise it yields until the definition's data is loaded, so the calling tree
// goes on only when the object is ready.
int cXObject::TryPreloadObject(StackElem* frame, const uint8_t* operands) {
  (void)frame;
  ObjectFolder* folder = GetFolder();
  if ((CreateWord(operands, 4) & 0x1) != 0) {
    if (folder != nullptr) folder->FreeUnusedData();
    return kTreeTrue;
  }
  const int32_t guid = CreateLong(operands, 0);
  if (guid == 0 || folder == nullptr) return kTreeFalse;
  ObjSelector* definition = folder->GetSelectorByGUID(guid);
  if (definition == nullptr) return kTreeFalse;
  return folder->ForceDataPreload(definition, false) ? kTreeTrue : kTreeYield;
}

// Moves what this object holds in one slot into a slot of the stack object. The operands are two
// pairs of words, a kind and a number: kind 0 takes the number as the slot, any other kind takes
// it as a parameter index. Words 0, 2, 1, 0 mean slot 2 here and the slot named by parameter 0
// there.
int cXObject::TryDropOnto(StackElem* frame, const uint8_t* operands) {
  int slots[2] = {};
  for (int i = 0; i < 2; ++i) {
    const short number = CreateWord(operands, 4 * i + 2);
    if (CreateWord(operands, 4 * i) == 0) {
      slots[i] = number;
      continue;
    }
    if (number < 0 || number >= frame->GetNumParams()) {
      RaiseError(kErrBadParamIndex);
      return kTreeError;
    }
    slots[i] = frame->GetParams()[number];
  }
  if (GetObjectSlot(slots[0]) == nullptr) {
    RaiseError(kErrNoSuchSlot);
    return kTreeError;
  }
  cXObject* stackObject = GetStackObj();
  if (stackObject == nullptr) {
    RaiseError(kErrNoStackObject);
    return kTreeError;
  }
  cXObject* held = GetContainedObject(slots[0]);
  // A slot that exists but is empty is an ordinary false, unlike a missing slot, which is an
  // error.
  if (held == nullptr) return kTreeFalse;
  // The target is given by the container and slot. The tile is the same point outside the world
  // that create mode 6 uses.
  const FTilePt nowhere(FInt(-16), FInt(-16));
  if (!held->CanPlace(nowhere, 1, stackObject, slots[1])) return kTreeFalse;
  held->Place(nowhere, 1, stackObject, slots[1]);
  return kTreeTrue;
}

// Resolves an object, a container and a slot from the operands, places the object in the slot,
// then works out its direction from the slot and the container. A person is also moved to the
// slot's offset, while other objects keep the location that Place gave them.
int cXObject::TrySnapObject(StackElem* frame, const uint8_t* operands) {
  (void)frame;
  short objectID = 0, containerID = 0, slot = 0;
  if (InterpValue(static_cast<int8_t>(operands[2]), CreateWord(operands, 0), nullptr, nullptr,
                  &objectID, nullptr) != 1 ||
      InterpValue(static_cast<int8_t>(operands[6]), CreateWord(operands, 4), nullptr, nullptr,
                  &containerID, nullptr) != 1 ||
      GetValueFromShortOwnerCombo(operands[7], &slot) != 1)
    return kTreeError;
  cXObject* object = GetObjectFromID(objectID);
  if (object == nullptr) {
    RaiseError(kErrNoSuchObject);
    return kTreeError;
  }
  cXObject* container = GetObjectFromID(containerID);
  if (container == nullptr) {
    RaiseError(kCreateErrBadObjectReference);
    return kTreeError;
  }
  ObjectSlot* target = container->GetObjectSlot(slot);
  if (target == nullptr) {
    RaiseError(kErrNoSuchSlot);
    return kTreeError;
  }
  const FTilePt nowhere(FInt(-16), FInt(-16));
  if (!object->CanPlace(nowhere, 1, container, slot)) return kTreeFalse;
  object->Place(nowhere, 1, container, slot);

  const int containerDirection = container->GetDirection();
  // A direction step is 45 degrees, or pi/4 radians.
  const float a = static_cast<float>(containerDirection) * 0.785398f;
  const float sx = target->GetXOffset(), sy = target->GetYOffset();
  // Rotates the slot's offset by the container's direction. With direction 2, an offset of (4, 0)
  // becomes (0, 4). The casts below drop the fraction towards zero.
  const float dx = std::cos(a) * sx - std::sin(a) * sy;
  const float dy = std::sin(a) * sx + std::cos(a) * sy;
  const FTilePt& base = container->GetLocation();
  const FTilePt position(FInt(base.x.Raw() + static_cast<int>(dx)),
                         FInt(base.y.Raw() + static_cast<int>(dy)));
  const int facing = target->GetFacingDirection();
  if (object->IsPerson()) {
    object->SetLocation(position, container->GetLevel());
    // The sum is wrapped into 0 to 7: facing 3 in a container turned to 6 gives 17 after adding 8,
    // and so direction 1.
    object->SetData(1, static_cast<short>(((facing + containerDirection + 8) % 8 + 8) % 8));
    if (sPrimitiveHooks.animDirectionToPersonDirection != nullptr)
      sPrimitiveHooks.animDirectionToPersonDirection(object);
    return kTreeTrue;
  }
  int f = facing;
  if (f == -1 || f == -2 || f == -3) {
    // With both offsets at zero the point lies on the container's own location and there is no
    // direction between them, so 0 is used.
    const int towards =
        sx == 0.0f && sy == 0.0f ? 0 : position.GetApproximateDirection(container->GetLocation());
    f = f == -1 ? towards + 4 : towards;
  }
  // Any facing code still gives a direction 0 to 7.
  object->SetData(1, static_cast<short>(((f + containerDirection) % 8 + 8) % 8));
  return kTreeTrue;
}

// ---- Fires ----------------------------------------------------------------------------------

int cXObject::CountWorldFires(const EBound3& bounds) {
  ObjectModule* objects = CreateModule();
  if (objects == nullptr) return 0;
  int count = 0;
  for (cXObject* o = objects->GetFirst(); o != nullptr; o = o->GetNext()) {
    // Objects without a definition are skipped before IsFireObject asks for the definition's GUID.
    if (o->GetDef() == nullptr) continue;
    if (!IsFireObject(o) && !(o->IsPerson() && o->IsBurning())) continue;
    if (bounds.Overlap2D(o->GetCTilePt().GetEVec3())) ++count;
  }
  return count;
}

// Puts one fire on the object's tile and level, and returns false if one burns there already. For
// a multi-tile object this means parts that share a tile and level get a single fire between them.
// The cap on fires is not tested here, so callers have to do it first.
bool cXObject::StartFireAtObjectLoc(cXObject* object, ObjSelector* fire) {
  ObjectModule* objects = CreateModule();
  if (objects == nullptr || object == nullptr || fire == nullptr) return false;
  const int level = object->GetLevel();
  const CTilePt tile(object->GetLocation(), level);
  for (ObjectIterator it(tile, ObjectIterator::kIterateAll); !it.finished(); ++it)
    if (IsFireObject(*it) && (*it)->GetLevel() == level) return false;
  const short id = objects->MakeNewOutOfWorldObject(fire, nullptr);
  cXObject* made = objects->Lookup(id);
  if (made == nullptr) return false;
  FTilePt at = object->GetLocation();
  at.CenterOnTile();
  if (!made->CanPlace(at, level, nullptr, 0)) {
    objects->KillObject(id);
    return false;
  }
  made->Place(at, level, nullptr, 0);
  return true;
}

// Sets fire to the stack object's tile, or to the one ahead of it when the first operand byte is
// 1. If something there can burn, the fire starts at that object. Otherwise a bare fire is placed
// on the tile. Walls, fireproof objects, an existing fire and the cap all give false, not an
// error.
int cXObject::TryBurn(StackElem* frame, const uint8_t* operands) {
  (void)frame;
  cXObject* stackObject = GetStackObj();
  if (stackObject == nullptr) {
    RaiseError(kErrNoStackObject);
    return kTreeError;
  }
  if (!stackObject->IsInWorld()) return kTreeFalse;
  ObjectFolder* folder = GetFolder();
  ObjSelector* fire = folder != nullptr ? folder->GetSelectorByGUID(kFireGUID) : nullptr;
  const bool inFront = operands[0] == 1;
  FTilePt target = stackObject->GetLocation();
  if (inFront) target += FTilePt(static_cast<int>(stackObject->GetDirection()));
  const int level = stackObject->GetLevel();
  const CTilePt tile(target, level);
  if (OutOfBounds(tile)) return kTreeFalse;
  if (inFront) {
    // The wall facing the stack object: segment 8 turned by its quarter turns.
    static constexpr int kSegments[4] = {8, 1, 2, 4};
    // Directions come in eighths, so halving gives the quarter turn: direction 4 picks index 2 and
    // segment 2. Odd directions round down, so 3 picks the same segment as 2.
    const int segment = kSegments[(stackObject->GetDirection() / 2) & 3];
    int walls = 0;
    if (sWorldHooks.tileWallSegments != nullptr) sWorldHooks.tileWallSegments(tile, &walls);
    const bool door =
        sWorldHooks.wallHasDoorStyle != nullptr && sWorldHooks.wallHasDoorStyle(tile, segment);
    // A door in the facing wall lets the fire through. Diagonal walls, tested next, block it in
    // every case.
    if ((walls & segment) != 0 && !door) return kTreeFalse;
    if ((walls & (16 | 32)) != 0 ||
        (sWorldHooks.hasDiagonalWall != nullptr && sWorldHooks.hasDiagonalWall(tile)))
      return kTreeFalse;
  }
  cXObject* burnTarget = nullptr;
  for (ObjectIterator it(tile, ObjectIterator::kIterateAll); !it.finished(); ++it) {
    cXObject* o = *it;
    if (o->GetLevel() != level) continue;
    // One fireproof object or one fire on this level stops the whole burn, wherever it comes in
    // the iteration. Among several objects that can burn, the last one found is taken.
    if (o->IsFireproof() || IsFireObject(o)) return kTreeFalse;
    if (o->CanBurn()) burnTarget = o;
  }
  EBound3 world;
  // The height range is made very wide so that fires on every level count towards the same cap.
  world.min = EVec3(0.0f, 0.0f, -1.0e9f);
  world.max = EVec3(static_cast<float>(sWorldHooks.worldSizeX),
                    static_cast<float>(sWorldHooks.worldSizeY), 1.0e9f);
  const int fires = CountWorldFires(world);
  if (fires >= kMaxFires) return kTreeFalse;

  if (burnTarget == nullptr) {
    // Only this branch insists on preloaded fire data, and it raises an error instead of yielding.
    // A tree is expected to have run the preload primitive beforehand.
    if (fire == nullptr || !fire->IsPreloaded()) {
      RaiseError(kCreateErrFireNotPreloaded);
      return kTreeError;
    }
    ObjectModule* objects = CreateModule();
    const short id = objects != nullptr ? objects->MakeNewOutOfWorldObject(fire, nullptr) : 0;
    cXObject* made = objects != nullptr ? objects->Lookup(id) : nullptr;
    if (made == nullptr) return kTreeFalse;
    if (!made->CanPlace(target, level, nullptr, 0)) {
      objects->KillObject(id);
      return kTreeFalse;
    }
    made->Place(target, level, nullptr, 0);
    return kTreeTrue;
  }
  if (!burnTarget->CanBurn()) return kTreeFalse;
  // Bit 0 of the second operand byte allows an object in use to burn. Without it, being occupied
  // or having data field 62 at 1 or more prevents the fire.
  if ((operands[1] & 0x1) == 0 && (burnTarget->IsOccupied() || burnTarget->GetData(62) >= 1))
    return kTreeFalse;
  if (auto* group = dynamic_cast<cXMTObject*>(burnTarget)) {
    if (group->IsDynamic()) return kTreeFalse;
    // The parts are counted first so that the object is refused as a whole instead of burning in
    // part: 28 fires and 2 parts make 30 and pass, while 3 parts make 31 and fail.
    int parts = 0;
    group->ForEachPart([&parts](cXMTObject*) {
      ++parts;
      return true;
    });
    if (fires + parts >= kMaxFires + 1) return kTreeFalse;
    bool any = false;
    group->ForEachPart([&any, fire](cXMTObject* part) {
      // The call stands on the left of the || so that it runs for each part. With any first, the
      // parts after the first success would be skipped.
      any = StartFireAtObjectLoc(part, fire) || any;
      return true;
    });
    return any ? kTreeTrue : kTreeFalse;
  }
  if (burnTarget->GetType() == kPersonObjectType) {
    if (sPrimitiveHooks.cleanupKeepingCostume != nullptr) {
      sPrimitiveHooks.cleanupKeepingCostume(burnTarget);
    } else {
      burnTarget->Cleanup(nullptr);
    }
    // The person is taken out of any container and set on the centre of the tile before the fire
    // starts, because StartFireAtObjectLoc reads the location again to choose the fire's tile.
    FTilePt at = burnTarget->GetLocation();
    at.CenterOnTile();
    burnTarget->Place(at, burnTarget->GetLevel(), nullptr, 0);
    burnTarget->ForceLocation();
  }
  return StartFireAtObjectLoc(burnTarget, fire) ? kTreeTrue : kTreeFalse;
}
