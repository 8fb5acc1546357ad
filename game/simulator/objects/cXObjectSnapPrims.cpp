// The drop primitive (the held object put down in front) and the snap primitive (the running
// object moved onto a routing slot, an object slot or a spot in front of the stack object).
#include "base/EMat4.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/IsoConversions.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXMTObject.h"
#include "game/simulator/objects/cXObject.h"

namespace {

// Error numbers a script sees; the placing overload raises this one too, when a nonzero slot does
// not exist.
constexpr short kSnapErrNoSnapTargetSlot = 32;
constexpr short kSnapErrBadSnapMode = 36;

// Data slots the snap reports through.
constexpr int kDataSnapState = 52;
constexpr int kDataSnapTarget = 54;
constexpr short kSnapStateMoving = 1;
constexpr short kSnapStateOffLot = 2;

// SnapParam flags.
enum : uint16_t { kSnapOriginOnly = 0x1, kSnapAskPersonToMove = 0x2, kSnapUseFootprint = 0x4 };

constexpr int32_t kSnapPlaceOffLot = 1;
constexpr int32_t kSnapPlaceTaken = 11;

// Surface types of the ground under a person or a ray.
constexpr int kSurfaceWetSand = 2;
constexpr int kSurfaceWater = 3;
constexpr float kDropRayRange = 100.0f;

// Operand words are stored high byte first: bytes 0x01 0x02 give 258, and 0xFF 0xFF gives -1, so
// negative numbers reach the range checks.
short SnapWord(const uint8_t* operands, int offset) {
  return static_cast<short>((operands[offset] << 8) | operands[offset + 1]);
}

// The lowest set bit among bits 0-6 of a routing slot's flags, else 0.
int SnapDirection(const RoutingSlot& slot) {
  // The bit number is itself the direction: flags with bits 2 and 5 set give 2.
  for (int bit = 0; bit < 7; ++bit)
    if ((slot.GetFlags() & (1 << bit)) != 0) return bit;
  return 0;
}

// A slot offset (sixteenths of a tile) turned by an object direction, in tile units.
FTilePt SnapTurnedOffset(float x, float y, int direction) {
  // The turn is done in world space, then converted back so that the result can be added to a tile
  // position.
  return WorldToIso(ObjectRotationTf(direction) * IsoFracsToWorld(x, y, 0.0f));
}

}  // namespace

// Puts the object in containment slot 0 one step ahead of this one, on the same level. The checks
// all come before the first change, so a refused drop leaves the held object where it was, and it
// answers kTreeFalse without raising an error.
int cXObject::TryDrop(StackElem* frame, const uint8_t* operands) {
  (void)frame;
  (void)operands;
  cXObject* held = GetContainedObject(0);
  if (held == nullptr) return kTreeFalse;
  FTilePt target = GetLocation();
  target += FTilePt(static_cast<int>(GetDirection()));
  const int level = GetLevel();
  if (!held->CanPlace(target, level, nullptr, 0)) return kTreeFalse;
  // Two grounds are looked at: the one under the carrying person, where wet sand and water both
  // refuse, and the one at the target, where only water does. A hook that is not set refuses
  // nothing.
  if (!held->IsInteractableInWater()) {
    const int surface =
        IsPerson() && sPrimitiveHooks.surfaceType != nullptr ? sPrimitiveHooks.surfaceType(this) : 0;
    if (surface == kSurfaceWetSand || surface == kSurfaceWater) return kTreeFalse;
    if (sWorldHooks.outerLotSurfaceDown != nullptr &&
        sWorldHooks.outerLotSurfaceDown(target.ToWorldSpace3(), kDropRayRange) == kSurfaceWater)
      return kTreeFalse;
  }
  // Odd directions are the diagonals. Clearing the low bit turns 3 into 2 and 7 into 6, and it
  // happens before Place so the object is put down with its final facing.
  const short direction = held->GetDirection();
  if ((direction & 1) != 0) held->SetData(1, static_cast<short>(direction - 1));
  held->Place(target, level, nullptr, 0);
  return kTreeTrue;
}

// Resolves the operands to a spot, container, slot and direction, lets the placing overload do the
// move, then reports through the two data slots. Bad operands leave with kTreeError before either
// data slot is written.
int cXObject::TrySnap(StackElem* frame, const uint8_t* operands) {
  const short index = SnapWord(operands, 0);
  const short mode = SnapWord(operands, 2);
  const uint16_t flags = static_cast<uint16_t>(SnapWord(operands, 4));
  cXObject* stackObject = GetStackObj();
  if (stackObject == nullptr) {
    RaiseError(kErrNoStackObject);
    return kTreeError;
  }
  // Defaults that the modes adjust: the stack object's own spot, no container, and this object's
  // present facing, which modes 1 and 2 keep.
  FTilePt spot = stackObject->GetLocation();
  int level = stackObject->GetLevel();
  cXObject* container = nullptr;
  int slot = 0;
  bool ignoreWalls = false;
  int direction = GetDirection();
  const RoutingSlot* routing = nullptr;
  switch (mode) {
    case 2:
      spot += FTilePt(static_cast<int>(stackObject->GetDirection()));
      break;
    case 1:
      container = stackObject;
      break;
    case 0:
    case 3: {
      // Mode 3 uses the index as the slot number; mode 0 uses it to pick the frame parameter that
      // holds the number, so both the index and the value it yields need a range check.
      int number = index;
      if (mode == 0) {
        if (index < 0 || index >= frame->GetNumParams()) {
          RaiseError(kErrBadParamIndex);
          return kTreeError;
        }
        number = frame->GetParams()[index];
      }
      if (number < 0 || number >= stackObject->GetNumRoutingSlots()) {
        RaiseError(kErrNoSuchSlot);
        return kTreeError;
      }
      routing = stackObject->GetRoutingSlot(number);
      break;
    }
    case 4: {
      ObjectModule* objects = GetObjectSimLink()->GetObjectModule();
      const int count = objects != nullptr ? objects->GetNumGlobalRoutingSlots() : 0;
      // Compared as unsigned, an index of -1 becomes a huge number and fails the same test as one
      // past the end. With no object module the count is 0, so every index is refused before
      // objects is used.
      if (static_cast<unsigned int>(index) >= static_cast<unsigned int>(count)) {
        RaiseError(kErrNoSuchSlot);
        return kTreeError;
      }
      routing = objects->GetGlobalRoutingSlot(index);
      break;
    }
    default:
      RaiseError(kSnapErrBadSnapMode);
      return kTreeError;
  }
  // A number within range may still yield no slot. The mode test lets modes 1 and 2 through, which
  // work without a routing slot.
  if ((mode == 0 || mode == 3 || mode == 4) && routing == nullptr) {
    RaiseError(kErrNoSuchSlot);
    return kTreeError;
  }
  if (routing != nullptr) {
    const int stackDirection = stackObject->GetDirection();
    // Slot directions are relative to the stack object and wrap at 8: slot bit 6 on an object
    // facing 4 gives 10 & 7 = 2.
    if ((routing->GetFlags() & RoutingSlot::kSnapsToDirection) != 0)
      direction = (SnapDirection(*routing) + stackDirection) & 7;
    ignoreWalls = (routing->GetFlags() & RoutingSlot::kIgnoreRooms) != 0;
    level = stackObject->GetLevel();
    // A target of 0 or more sends the mover into that object slot of the stack object; a negative
    // one means a free spot given by the routing slot's offset.
    const int target = routing->GetSnapTargetSlot();
    if (target >= 0) {
      ObjectSlot* objectSlot = stackObject->GetObjectSlot(target);
      if (objectSlot == nullptr) {
        RaiseError(kSnapErrNoSnapTargetSlot);
        return kTreeError;
      }
      spot = stackObject->GetLocation();
      if (objectSlot->IsXanObjectSlot() && IsPerson())
        spot += SnapTurnedOffset(objectSlot->GetXOffset(), objectSlot->GetYOffset(),
                                 stackDirection);
      container = stackObject;
      slot = target;
    } else {
      // For this kind of slot on a multi-tile object the offset counts from the anchor tile, if
      // there is one, not from the tile that happens to be the stack object. The rotation still
      // uses the stack object's direction.
      cXObject* base = stackObject;
      if (routing->IsXanRoutingSlot() && stackObject->IsReallyMultiTile()) {
        if (auto* group = dynamic_cast<cXMTObject*>(stackObject))
          if (cXMTObject* anchor = group->GetAnchorTile()) base = anchor;
      }
      const FTilePt from = (routing->GetFlags() & RoutingSlot::kUseAverageObjectLocation) != 0
                               ? base->GetAverageLocation()
                               : base->GetLocation();
      spot = WorldToIso(IsoToWorld(from, 0.0f) +
                        ObjectRotationTf(stackDirection) *
                            IsoFracsToWorld(routing->GetXOffset(), routing->GetYOffset(), 0.0f));
      // A facing given by the slot replaces the direction taken from its flags above; a negative
      // facing leaves that one in place.
      if (routing->GetFacingDirection() >= 0)
        direction = (routing->GetFacingDirection() + stackDirection) & 7;
    }
  }

  // Displacements for the animator.
  int dx = 0, dy = 0, dd = 0;
  // Old position minus new one, so it has to be taken before the placing call changes GetLocation
  // and GetDirection.
  if ((flags & kSnapOriginOnly) != 0) {
    dx = GetLocation().x.Raw() - spot.x.Raw();
    dy = GetLocation().y.Raw() - spot.y.Raw();
    dd = GetDirection() - direction;
  }
  // The slot's own offset, turned to the container's facing, is added with or without the flag
  // above; the casts drop the fraction.
  if (container != nullptr) {
    if (ObjectSlot* held = container->GetObjectSlot(slot)) {
      float ox = held->GetXOffset(), oy = held->GetYOffset();
      CardinalRotateCoords(container->GetDirection(), ox, oy);
      dx += static_cast<int>(ox);
      dy += static_cast<int>(oy);
    }
  }

  // Both globals are cleared first because they are read after the call, and a value left by an
  // earlier placement would be reported as this one's.
  gPlacementError = 0;
  gPlacementConflict = nullptr;
  const int result = TrySnap(spot, level, container, slot, ignoreWalls, direction,
                             (flags & kSnapUseFootprint) != 0);
  SetData(kDataSnapState, 0);
  // The overload answers 1 for moved, 0 for refused and -1 for a raised error. Data slot 54 is
  // left alone on success.
  if (result == 1) {
    if (IsPerson() && sPrimitiveHooks.setAnimDisplacements != nullptr)
      sPrimitiveHooks.setAnimDisplacements(this, dx, dy, dd);
    return kTreeTrue;
  }
  cXObject* conflict = gPlacementConflict;
  // The hook stands last in the condition, so the other person is asked only when the flag is set
  // and that person really is the conflict. The state becomes 1 only if the hook agrees.
  if (IsPerson() && (flags & kSnapAskPersonToMove) != 0 && gPlacementError == kSnapPlaceTaken &&
      conflict != nullptr && conflict->IsPerson() && sPrimitiveHooks.moveOutOfWay != nullptr &&
      sPrimitiveHooks.moveOutOfWay(conflict, this))
    SetData(kDataSnapState, kSnapStateMoving);
  if (GetData(kDataSnapState) == 0 && gPlacementError == kSnapPlaceOffLot)
    SetData(kDataSnapState, kSnapStateOffLot);
  SetData(kDataSnapTarget, conflict != nullptr ? conflict->GetID() : 0);
  return result == 0 ? kTreeFalse : kTreeError;
}

// Checks in the order slot, bounds, walls, placement, footprint, and moves the object only when
// they have passed. Returns 1 when moved, 0 when refused, -1 with an error raised when the slot is
// missing.
int cXObject::TrySnap(const FTilePt& location, int level, cXObject* container, int slot,
                      bool ignoreWalls, int direction, bool useFootprint) {
  // A missing slot is found before anything moves.
  ObjectSlot* target = nullptr;
  if (slot != 0) {
    target = container != nullptr ? container->GetObjectSlot(slot) : nullptr;
    if (target == nullptr) {
      RaiseError(kSnapErrNoSnapTargetSlot);
      return -1;
    }
  } else if (container != nullptr) {
    // Slot 0 may be missing without an error; target then stays null, which the person step at the
    // end allows for.
    target = container->GetObjectSlot(0);
  }
  // Ignoring walls skips the bounds test as well; CanPlace is asked either way.
  if (!ignoreWalls) {
    const CTilePt tile(location, level);
    if (OutOfBounds(tile)) {
      gPlacementError = kSnapPlaceOffLot;
      return 0;
    }
    // From inside the world, a wall between the object's own tile and another target tile
    // blocks the move.
    const CTilePt own(GetLocation(), GetLevel());
    if (IsInWorld() && (own.GetX() != tile.GetX() || own.GetY() != tile.GetY()) &&
        IsWallBlockInDirection(own, tile))
      return 0;
  }
  if (!CanPlace(location, level, container, slot)) return 0;
  if (container != nullptr && useFootprint) {
    // The footprint depends on the object's direction, so the new one is set just for the
    // measurement and the old one restored before any return. A refusal therefore leaves the
    // facing unchanged.
    const short old = GetDirection();
    SetData(1, static_cast<short>(direction));
    FTileRect rect;
    ComputeRect(container->GetLocation(), &rect);
    const bool crosses =
        sWorldHooks.sectWall != nullptr && sWorldHooks.sectWall(rect, container->GetLevel());
    SetData(1, old);
    if (crosses) {
      SetData(kDataSnapTarget, 0);
      return 0;
    }
  }
  Place(location, level, container, slot);
  SetData(1, static_cast<short>(direction));
  // A person placed in a slot whose IsFreePos holds skips both hooks; one placed in the open or in
  // another slot is lined up by them.
  if (IsPerson() && (container == nullptr || target == nullptr || !target->IsFreePos())) {
    if (sPrimitiveHooks.snapToGrid != nullptr) sPrimitiveHooks.snapToGrid(this);
    if (sPrimitiveHooks.animDirectionToPersonDirection != nullptr)
      sPrimitiveHooks.animDirectionToPersonDirection(this);
  }
  return 1;
}
