// Generic calls on the lot and the objects on it: footprints and routing marks, the wall between
// two objects, two seated persons exchanging seats, the lot's entrance and exit positions, a
// vehicle trip with companions, and a few object queries and caches.
#include <cstdlib>

#include "game/simulator/objects/CatalogResource.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/HouseholdService.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/ResFile.h"
#include "game/simulator/objects/Slot.h"
#include "game/simulator/objects/TransportationMgr.h"
#include "game/simulator/objects/VehiclePassenger.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/vm/TreeStack.h"
#include "game/simulator/objects/IBaseTukInstance.h"

namespace {

// Indices into an object's data array, as taken by GetData and SetData. The container entry holds
// the ID of the object a person sits in.
constexpr int kLotDataDirection = 1;
constexpr int kLotDataContainer = 2;
// Indices into the person data array, which is separate from the object data above and is reached
// only for persons.
constexpr int kLotPersonDataFootprint = 32;
constexpr int kLotPersonDataInsets = 33;
// One bit of a tile's flag word. The other bits of that word must survive a change to this one.
constexpr uint32_t kLotTileNotRoutable = 0x10;
constexpr int kLotWallPattern = 116;
constexpr int kLotDoorWallStyle = 3;
constexpr int kLotGateWallStyle = 17;
constexpr int kLotPlainWallStyle = 1;
constexpr short kLotGlobalDepreciation = 41;
// Temp 0 carries the count and temps 1 to 7 the IDs, so this also bounds which temps the trip call
// reads.
constexpr int kLotMaxCompanions = 7;

// A missing frame gives ID 0, so callers need no null check of their own and handle this case
// through the object lookup.
short LotStackID(const StackElem* frame) { return frame != nullptr ? frame->GetStackObject() : 0; }

// A position into temps 0-2, each truncated toward zero.
void LotWritePosition(cXObject* object, const EVec3& position) {
  // For example, 5.9 is stored as 5 and -3.7 as -3.
  object->SetTemp(0, static_cast<short>(static_cast<int>(position.x)));
  object->SetTemp(1, static_cast<short>(static_cast<int>(position.y)));
  object->SetTemp(2, static_cast<short>(static_cast<int>(position.z)));
}

// An unset hook means that no lot is valid, so callers take their invalid-lot path when nothing is
// installed.
bool LotIsValid(int lot) {
  const PrimitiveHooks& hooks = cXObject::sPrimitiveHooks;
  return hooks.isValidLot != nullptr && hooks.isValidLot(lot);
}

// The x and y offset of object slot 0 of the container, turned by the container's direction;
// false when it has no slot 0.
bool LotSeatOffset(cXObject* container, int* dx, int* dy) {
  // On failure dx and dy keep their old values, so callers must use them only after a true result.
  ObjectSlot* slot = container->GetObjectSlot(0);
  if (slot == nullptr) return false;
  SlotDescriptor descriptor;
  slot->WriteSlot(&descriptor);
  // The rotation works in place on these copies, before truncation. A slot at (4, 0) in a
  // container facing 2 gives (0, 4).
  float x = descriptor.x, y = descriptor.y;
  CardinalRotateCoords(container->GetDirection(), x, y);
  *dx = static_cast<int>(x);
  *dy = static_cast<int>(y);
  return true;
}

}  // namespace

// --- Footprints and routing.

int cXObject::TryGenericTukCallModifyFootprintMask(StackElem* frame, const uint8_t*) {
  // Temp 0 selects the target: zero for this object, anything else for the stack object. The temps
  // themselves are read from the calling object in either case.
  cXObject* target = GetTemp(0) != 0 ? GetObjectFromID(LotStackID(frame)) : this;
  const ObjDefinition* def = target != nullptr ? target->GetDef() : nullptr;
  if (def == nullptr) return kTreeTrue;  // nothing to change
  short mask = GetTemp(2);
  // A nonzero temp 1 ignores temp 2 and takes the word from the definition that the folder's
  // selector holds for the target's GUID. If that is the very record the target uses, the value is
  // written back unchanged.
  if (GetTemp(1) != 0) {
    ObjectFolder* folder = target->GetFolder();
    ObjSelector* selector =
        folder != nullptr ? folder->GetSelectorByGUID(target->GetDefinitionGUID()) : nullptr;
    const ObjDefinition* original = selector != nullptr ? selector->GetDefinition() : nullptr;
    if (original == nullptr) return kTreeTrue;
    mask = ObjDefFields::Word(*original, ObjDefFields::kFootprintInsets);
  }
  // The definition is the loaded record itself, most significant byte first.
  uint8_t* bytes = reinterpret_cast<uint8_t*>(const_cast<ObjDefinition*>(def));
  // A mask of 0x1234 is stored as 0x12 and then 0x34, the order in which ObjDefFields::Word reads
  // it. The write lands in the definition, so it shows for every object that reads the same
  // record.
  bytes[ObjDefFields::kFootprintInsets] = static_cast<uint8_t>(static_cast<uint16_t>(mask) >> 8);
  bytes[ObjDefFields::kFootprintInsets + 1] = static_cast<uint8_t>(mask);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallSetRoutingFootprint(StackElem*, const uint8_t*) {
  // A non-person and a person without a data array both end in the same error, before anything is
  // written.
  short* personData = IsPerson() ? GetPersonDataArray() : nullptr;
  if (personData == nullptr) return OperandError(kErrNotAPerson);
  // The value in temp 0 replaces the stored footprint, and the insets are cleared with it so that
  // old insets do not combine with a new footprint.
  personData[kLotPersonDataFootprint] = GetTemp(0);
  personData[kLotPersonDataInsets] = 0;
  // Only a zero footprint recomputes m_footprint here, from the current location. With another
  // value the rectangle is left as it was.
  if (GetTemp(0) == 0) ComputeRect(GetLocation(), &m_footprint);
  return kTreeTrue;
}

// Sets or clears the not-routable bit on a rectangle that starts at the stack object's tile. Temp
// 0 chooses set or clear, temp 1 is the width and temp 2 the depth. All checks come before the
// first write, so an error leaves every tile as it was.
int cXObject::TryGenericTukCallMakeTilesNonRoutable(StackElem* frame, const uint8_t*) {
  cXObject* object = GetObjectFromID(LotStackID(frame));
  if (object == nullptr) return OperandError(kErrNoSuchObject);
  const int w = GetTemp(1), d = GetTemp(2);
  // Both sizes must be at least 1, because the far corner is computed from w - 1 and d - 1.
  if (w < 1 || d < 1) return OperandError(kErrOperandOutOfRange);
  const bool mark = GetTemp(0) != 0;
  const int x0 = object->GetLocation().x.Integer(), y0 = object->GetLocation().y.Integer();
  const int facing = object->GetDirection();
  // The tile (i, j) of the rectangle as the object faces; another facing than the four
  // cardinal ones covers the object's own tile alone.
  const bool cardinal = facing == 0 || facing == 2 || facing == 4 || facing == 6;
  // Width runs along i and depth along j, and the facing decides which world axis each follows.
  // With the object at (10, 10) facing 2, i = 1 and j = 2 give x = 10 - 2 = 8 and y = 10 + 1 = 11.
  const auto tileAt = [&](int i, int j, int* x, int* y) {
    switch (facing) {
      case 0:
        *x = x0 + i, *y = y0 + j;
        break;
      case 2:
        *x = x0 - j, *y = y0 + i;
        break;
      case 4:
        *x = x0 - i, *y = y0 - j;
        break;
      case 6:
        *x = x0 + j, *y = y0 - i;
        break;
      default:
        *x = x0, *y = y0;
        break;
    }
  };
  // The far corner lies diagonally opposite the object's own tile, so with the object in the world
  // this one corner stands for the whole rectangle. A coordinate equal to the world size still
  // passes; one more does not.
  int farX = 0, farY = 0;
  tileAt(w - 1, d - 1, &farX, &farY);
  if (!object->IsInWorld() || farX < 0 || farY < 0 || farX > sWorldHooks.worldSizeX ||
      farY > sWorldHooks.worldSizeY)
    return OperandError(kErrTilesOutsideWorld);
  // With a facing that is not cardinal, tileAt gives the same tile for each pair. Sizes of 30000
  // by 30000 would then write that tile 900 million times, so the loops are cut to one pass.
  const int columns = cardinal ? w : 1, rows = cardinal ? d : 1;
  for (int i = 0; i < columns; ++i) {
    for (int j = 0; j < rows; ++j) {
      int x = 0, y = 0;
      tileAt(i, j, &x, &y);
      const CTilePt tile(x, y, 0);
      const uint32_t flags = sWorldHooks.tileFlags != nullptr ? sWorldHooks.tileFlags(tile) : 0;
      // The rest of the word is kept: flags of 0x1 become 0x11 when marked and 0x1 again when
      // cleared.
      const uint32_t changed = mark ? flags | kLotTileNotRoutable : flags & ~kLotTileNotRoutable;
      if (sWorldHooks.setTileFlags != nullptr) sWorldHooks.setTileFlags(tile, changed);
    }
  }
  return kTreeTrue;
}

int cXObject::TryGenericTukCallMultiTileWallExcluder(StackElem* frame, const uint8_t*) {
  return MultiTileWallExclude(frame);
}

int cXObject::TryGenericTukCallSetWallStyle(StackElem*, const uint8_t*) {
  SetWallStyle();  // an error it raised stays latched on the object
  return kTreeTrue;
}

// --- Walls.

int cXObject::TryGenericTukCallWallAddOrRemove(StackElem*, const uint8_t*) {
  // Temps 0 and 1 name the two objects and temp 2 the operation, 1 to add and 0 to remove. The
  // operation is looked at last, so a missing object or a pair without a shared wall is reported
  // even if temp 2 is invalid.
  cXObject* a = GetObjectFromID(GetTemp(0));
  cXObject* b = GetObjectFromID(GetTemp(1));
  if (a == nullptr || b == nullptr) return OperandError(kErrNoSuchObject);
  const CTilePt tileA = a->GetCTilePt(), tileB = b->GetCTilePt();
  // The same wall has one segment value on tile A and another on tile B.
  int segmentA = 0, segmentB = 0;
  if (sWorldHooks.wallSegsBetweenTiles == nullptr ||
      !sWorldHooks.wallSegsBetweenTiles(tileA, tileB, &segmentA, &segmentB))
    return OperandError(kErrNoWallBetweenTiles);
  int present = 0;
  if (sWorldHooks.tileWallSegments != nullptr) sWorldHooks.tileWallSegments(tileA, &present);
  // All bits of segmentA must be present: with segmentA 4, a tile holding 5 has the wall and a
  // tile holding 1 does not. The zero test is needed because a segment of 0 would match any tile.
  const bool hasWall = segmentA != 0 && (present & segmentA) == segmentA;
  switch (GetTemp(2)) {
    case 1: {
      // False reports that there was nothing to do, as opposed to an error. Removal answers the
      // same way when the wall is absent.
      if (hasWall) return kTreeFalse;
      // Only the first object decides the style, so swapping temps 0 and 1 can change the result.
      const int style = a->IsDoor()   ? kLotDoorWallStyle
                        : a->IsGate() ? kLotGateWallStyle
                                      : kLotPlainWallStyle;
      if (sWorldHooks.addWallSegment != nullptr) {
        // Both sides are added before the single commit. The chosen style goes with tile A's side,
        // while tile B's side is passed -1.
        sWorldHooks.addWallSegment(tileA, segmentA, style, kLotWallPattern);
        sWorldHooks.addWallSegment(tileB, segmentB, -1, kLotWallPattern);
      }
      if (sWorldHooks.commitWallChanges != nullptr) sWorldHooks.commitWallChanges();
      return kTreeTrue;
    }
    case 0:
      if (!hasWall) return kTreeFalse;
      // Removal names the wall by tile A's side alone, unlike adding, which names both.
      if (sWorldHooks.deleteWallAtTile != nullptr) sWorldHooks.deleteWallAtTile(tileA, segmentA);
      if (sWorldHooks.commitWallChanges != nullptr) sWorldHooks.commitWallChanges();
      return kTreeTrue;
    default:
      return OperandError(kErrBadWallOperation);
  }
}

// --- Seats.

int cXObject::TryGenericTukCallSwapSlots(StackElem* frame, const uint8_t*) {
  if (!IsPerson()) return OperandError(kErrNotAPerson);
  cXObject* other = GetObjectFromID(LotStackID(frame));
  if (other == nullptr) return OperandError(kErrNoStackObject);
  if (!other->IsPerson()) return OperandError(kErrNotAPerson);
  // A person who is not in a container has no seat to give, so both lookups must succeed before
  // anybody is moved.
  cXObject* seatA = GetObjectFromID(GetData(kLotDataContainer));
  cXObject* seatB = GetObjectFromID(other->GetData(kLotDataContainer));
  if (seatA == nullptr || seatB == nullptr) return OperandError(kErrNoStackObject);

  // Where a person was before being picked up. It has to be filled before Pickup, since it is the
  // only record from which a refused swap can be undone.
  struct Where {
    FTilePt location{FInt(0), FInt(0)};
    int level = 0;
    cXObject* container = nullptr;
    short slot = 0;
    bool inWorld = false;
  } mine, theirs;
  GetPlacementInfo(&mine.location, &mine.level, &mine.container, &mine.slot, &mine.inWorld);
  other->GetPlacementInfo(&theirs.location, &theirs.level, &theirs.container, &theirs.slot,
                          &theirs.inWorld);
  // Both persons leave their seats before either is tested, because each wanted seat is still
  // taken by the other until then.
  Pickup();
  other->Pickup();
  const FTilePt seated(-1, -1);
  // Both seats are tested before either person sits: a refused one leaves both where they were.
  if (!CanPlace(seated, 1, seatB, 0) || !other->CanPlace(seated, 1, seatA, 0)) {
    // Each person goes back separately, and only if they were in the world to begin with.
    if (mine.inWorld) Place(mine.location, mine.level, mine.container, mine.slot);
    if (theirs.inWorld) other->Place(theirs.location, theirs.level, theirs.container, theirs.slot);
    // A refused swap still returns true, so a caller that needs to know must look at the persons'
    // containers.
    return kTreeTrue;
  }
  Place(seated, 1, seatB, 0);
  other->Place(seated, 1, seatA, 0);

  // The directions change hands together with the seats: persons facing 1 and 5 end up facing 5
  // and 1. A refused swap returns earlier and leaves them alone.
  const short myDirection = GetData(kLotDataDirection);
  SetData(kLotDataDirection, other->GetData(kLotDataDirection));
  other->SetData(kLotDataDirection, myDirection);

  const PrimitiveHooks& hooks = sPrimitiveHooks;
  if (hooks.snapToGrid != nullptr) {
    hooks.snapToGrid(this);
    hooks.snapToGrid(other);
  }
  // Each displacement comes from the seat the person now occupies, hence seatB for this person and
  // seatA for the other. Sharing dx and dy is fine because a successful LotSeatOffset overwrites
  // both.
  int dx = 0, dy = 0;
  if (hooks.setAnimDisplacements != nullptr && LotSeatOffset(seatB, &dx, &dy))
    hooks.setAnimDisplacements(this, dx, dy, 0);
  if (hooks.setAnimDisplacements != nullptr && LotSeatOffset(seatA, &dx, &dy))
    hooks.setAnimDisplacements(other, dx, dy, 0);
  return kTreeTrue;
}

// --- Positions.

int cXObject::TryGenericTukCallGetClosestWaypointPositionOnLot(StackElem*, const uint8_t*) {
  // The object's own location is the fallback, used when the hook is unset or finds no entrance.
  EVec3 position = GetLocationVec();
  // Index 72 is where UpdateAndRegisterLot stores the lot's ID.
  const int lot = GetData(72);
  const PrimitiveHooks& hooks = sPrimitiveHooks;
  // The ID must be valid and must also lead to a lot. Here a bad lot is an error, whereas the main
  // entrance and exit calls accept it quietly.
  if (!LotIsValid(lot) || hooks.lotFromID == nullptr || hooks.lotFromID(lot) == nullptr)
    return OperandError(kErrNoLogicalLot);
  EVec3 entrance(0.0f, 0.0f, 0.0f);
  // Closest to the origin, not to this object.
  if (sWorldHooks.closestEntrancePoint != nullptr &&
      sWorldHooks.closestEntrancePoint(lot, EVec3(0.0f, 0.0f, 0.0f), &entrance))
    position = entrance;
  LotWritePosition(this, position);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallGetMainEntrancePositionOnLot(StackElem* frame, const uint8_t*) {
  const int lot = GetData(72);
  // An invalid lot returns true and leaves the temps untouched, so the caller may still see older
  // values there. This comes before the stack object check and hides a missing stack object.
  if (!LotIsValid(lot)) return kTreeTrue;
  // The stack object only has to exist; the lot and the fallback position come from this object.
  if (GetObjectFromID(LotStackID(frame)) == nullptr) return OperandError(kErrNoStackObject);
  EVec3 position = GetLocationVec();
  EVec3 entrance(0.0f, 0.0f, 0.0f);
  if (sWorldHooks.mainEntrancePoint != nullptr && sWorldHooks.mainEntrancePoint(lot, &entrance))
    position = entrance;
  LotWritePosition(this, position);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallGetMainExitPositionOfLot(StackElem* frame, const uint8_t*) {
  const int lot = GetData(72);
  if (!LotIsValid(lot)) return kTreeTrue;
  if (GetObjectFromID(LotStackID(frame)) == nullptr) return OperandError(kErrNoStackObject);
  EVec3 position(0.0f, 0.0f, 0.0f);
  // There is no fallback to the object's own location here. Without an exit the call fails before
  // any temp is written.
  if (sWorldHooks.mainExitPoint == nullptr || !sWorldHooks.mainExitPoint(lot, &position))
    return OperandError(kErrNoLotExit);
  LotWritePosition(this, position);
  return kTreeTrue;
}

// --- Trip with companions.

int cXObject::TryGenericTukCallGotoWith(StackElem*, const uint8_t*) {
  const short count = GetTemp(0);
  // The unsigned cast lets one comparison reject negative counts too, since -1 turns into 65535.
  if (static_cast<unsigned short>(count) > kLotMaxCompanions)
    return OperandError(kErrNoStackObject);
  cXObject* selected = GetGameFlowService()->GetSelectedPerson();
  std::vector<VehiclePassenger> passengers;
  // The selected person is not counted in temp 0 and goes first in the list, so a full trip has
  // eight passengers.
  if (selected != nullptr && selected->GetNeighbor() != nullptr)
    passengers.emplace_back(selected->GetNeighbor(), false);
  for (int k = 1; k <= count; ++k) {
    cXObject* companion = GetObjectFromID(GetTemp(k));
    // Only person records travel; a temp that names no person is passed over.
    if (companion == nullptr || !companion->IsPerson() || companion->GetNeighbor() == nullptr)
      continue;
    passengers.emplace_back(companion->GetNeighbor(), false);
  }
  // Without a selected person there is no transportation manager. The trip is then dropped, yet
  // the call still succeeds.
  TransportationMgr* transport =
      selected != nullptr ? GetHouseholdService()->GetTransportationMgr(selected) : nullptr;
  if (transport != nullptr)
    transport->PickUpAndGoto(GetGameFlowService()->GetTripDestination(), passengers);
  return kTreeTrue;
}

// --- Object queries and caches.

int cXObject::TryGenericTukCallTestObjectExistence(StackElem*, const uint8_t*) {
  cXObject* object = GetObjectFromID(GetTemp(0));
  if (object == nullptr) return kTreeFalse;
  // The return value tells whether the object exists, and temp 1 whether it stands in the world.
  // When it does not exist, temp 1 keeps its old value.
  SetTemp(1, object->IsInWorld() ? 1 : 0);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallGetStackObjs16BitGuid(StackElem* frame, const uint8_t*) {
  cXObject* object = GetObjectFromID(LotStackID(frame));
  if (object == nullptr) return OperandError(kErrNoSuchObject);
  SetTemp(0, ObjectFolder::GetGuid16FromGuid(static_cast<int>(object->GetDefinitionGUID())));
  return kTreeTrue;
}

int cXObject::TryGenericTukCallIsModelLoaded(StackElem* frame, const uint8_t*) {
  cXObject* object = GetObjectFromID(LotStackID(frame));
  if (object == nullptr) return OperandError(kErrNoStackObject);
  const PresentationHooks& hooks = sPresentationHooks;
  // An unset hook or a missing model counts as not loaded and gives false; only a missing object
  // is an error.
  IBaseTukInstance* model =
      hooks.objectModel != nullptr ? hooks.objectModel(object->GetITukInstance()) : nullptr;
  return model != nullptr && model->IsModelLoaded() ? kTreeTrue : kTreeFalse;
}

// Drops the catalog resources cached for the stack object and for its master selector, so that
// later requests build new ones. Caches are cleared first and the resources destroyed last, since
// a cache left holding one would point at a destroyed resource.
int cXObject::TryGenericTukCallCatalogResource(StackElem* frame, const uint8_t*) {
  cXObject* object = GetObjectFromID(LotStackID(frame));
  if (object == nullptr || object->GetSelector() == nullptr) return kTreeTrue;
  ObjSelector* master = object->GetSelector()->GetMasterSelector();
  // Without a master, the object's own selector plays that role.
  if (master == nullptr) master = object->GetSelector();
  // The cached getters only look. The filling getters could create a resource here just to have it
  // destroyed below.
  CatalogResource* r = object->GetCachedObjectCatalogResource();
  CatalogResource* s = master->GetCachedSelectorCatalogResource();
  if (r == nullptr && s == nullptr) return kTreeTrue;
  // Either r or s may be null, and without the null test each empty cache would match it.
  const auto held = [&](CatalogResource* c) { return c != nullptr && (c == r || c == s); };
  // Every cache that still holds R or S forgets it before they go: the live objects', and every
  // selector's (a part's own selector may hold R).
  if (ObjectModule* objects = GetObjectSimLink()->GetObjectModule()) {
    for (int i = 0; i < objects->GetNumObjects(); ++i) {
      cXObject* live = objects->GetObject(i);
      if (live != nullptr && held(live->GetCachedObjectCatalogResource()))
        live->ClearCachedObjectCatalogResource();
    }
  }
  // Cleared directly as well, because the loop above does not run without an object module. The
  // master's cache is cleared directly after the selector loop for the same reason.
  object->ClearCachedObjectCatalogResource();
  if (ObjectFolder* folder = object->GetFolder()) {
    for (ObjSelector* selector = folder->GetNextSelector(nullptr); selector != nullptr;
         selector = folder->GetNextSelector(selector)) {
      if (held(selector->GetCachedSelectorCatalogResource()))
        selector->ClearCachedSelectorCatalogResource();
    }
  }
  master->ClearCachedSelectorCatalogResource();
  CatalogResource::DestroyInstance(s);
  // Both caches may hold the same resource, which must be destroyed only once.
  if (r != s) CatalogResource::DestroyInstance(r);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallToggleObjectDepreciation(StackElem*, const uint8_t*) {
  // The stored value is the inverse of temp 0: zero stores 1, and any other value stores 0.
  if (sOperandHooks.setGlobal != nullptr)
    sOperandHooks.setGlobal(kLotGlobalDepreciation, GetTemp(0) == 0 ? 1 : 0);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallOverrideFireCode(StackElem*, const uint8_t*) {
  GetGameFlowService()->ToggleFireCodeOverride();
  return kTreeTrue;
}

// Calls of features this game does not have.
int cXObject::TryGenericTukCallPlansToggleDisplay(StackElem*, const uint8_t*) { return kTreeTrue; }
int cXObject::TryGenericTukCallPlanIDOfStackObject(StackElem*, const uint8_t*) { return kTreeTrue; }
int cXObject::TryGenericTukCallPlanIDOfTokenInTemp0(StackElem*, const uint8_t*) {
  // A definite 0 keeps the caller from reading a leftover temp as the answer.
  SetTemp(1, 0);
  return kTreeTrue;
}
int cXObject::TryGenericTukCallPlanToggleIgnoreRequirements(StackElem*, const uint8_t*) {
  return kTreeTrue;
}
int cXObject::TryGenericTukCallPlansForceUnlockAll(StackElem*, const uint8_t*) { return kTreeTrue; }
int cXObject::TryGenericTukCallCanNeighborGetToCurrentLot(StackElem*, const uint8_t*) {
  // Zero is the fixed answer here, written so that an old temp 1 is not mistaken for one.
  SetTemp(1, 0);
  return kTreeTrue;
}
int cXObject::TryGenericTukCallTeleportToRandomPositionOnLot(StackElem*, const uint8_t*) {
  return kTreeTrue;
}
