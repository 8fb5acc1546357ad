// Placing world objects: the placement test with its numbered refusals, the footprint test,
// placing, picking up and turning, the chairs' facing, and the player's versions of these.
#include <cmath>

#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/HouseholdService.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/PresentationHooks.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"

// Code of the latest refusal. UserCanPlace and UserCanPickup clear it and the conflict object
// first; TestPlace and TestIntersection only write on refusal, so after a direct call that
// succeeds an older code may remain.
int32_t gPlacementError = 0;
// Set where TestIntersection finds overlapping rectangles; the other kPlaceTaken refusals leave it
// as it was.
cXObject* gPlacementConflict = nullptr;

namespace {

// The debug option that lets the player place, pick up and delete every object.
bool AllObjectsMoveable() {
  const PresentationHooks& hooks = cXObject::sPresentationHooks;
  return hooks.debugOption != nullptr && hooks.debugOption("enable_all_objects_moveable");
}

// Placement error codes.
enum : int32_t {
  kPlaceOffLot = 1,
  kPlaceBadLevel = 2,
  kPlaceWall = 7,
  kPlaceMustBeOutside = 9,
  kPlaceMustBeInside = 10,
  kPlaceTaken = 11,
  kPlaceNoSuchSlot = 13,
  kPlaceTooBig = 14,
  kPlaceNotOffGrass = 19,
  kPlaceNotOnGrass = 20,
  kPlaceSameSegment = 22,
  kPlaceBadHeight = 24,
  kPlaceNotPickable = 37,
  kPlaceInUse = 38,
  kPlaceNotEditable = 39,
};

// Entry points of the placement trees.
constexpr ObjEntryPoint kEntryAllowIntersection = 5;
constexpr ObjEntryPoint kEntryPlaced = 9;
constexpr ObjEntryPoint kEntryPickedUp = 10;
constexpr ObjEntryPoint kEntryUserPlaced = 11;
constexpr ObjEntryPoint kEntryUserPickedUp = 12;
constexpr ObjEntryPoint kEntryChairFacing = 25;

// Catalogue objects with their own rules.
constexpr uint32_t kGuidPlacesAnywhere = 0x437;
// Contents with either of these GUIDs are passed over by ContentsPassPickup, so they do not keep
// their container from being picked up.
constexpr uint32_t kGuidPickupContents1 = 0x0D4BA4C8;
constexpr uint32_t kGuidPickupContents2 = 0x152C7A14;
// Deleting this object also needs TestHomeParkingLotsConsistency to pass.
constexpr uint32_t kGuidParkingDelete = 0xC5EB9640;

constexpr int kPersonType = 2;
constexpr int kVehicleType = 12;
// Stacks and container chains come from saved data: walks over them stop after this many steps.
constexpr int kMaxWalk = 0x8000;
// Containers hold containers: walks down the contents stop this deep.
constexpr int kMaxContentsDepth = 64;

ObjectModule* PlaceModule() { return GetObjectSimLink()->GetObjectModule(); }

// Returns false so that a refusal fits in one return statement, or in an assignment to ok inside a
// stack walk.
bool Fail(int32_t code) {
  gPlacementError = code;
  return false;
}

// Without a hook a tile has no flags, roof, grass or inside. Objects whose data 42 lacks bit 0 are
// then refused, since no tile counts as grass.
uint32_t PlaceTileFlags(const CTilePt& tile) {
  return cXObject::sWorldHooks.tileFlags != nullptr ? cXObject::sWorldHooks.tileFlags(tile) : 0;
}
bool PlaceHasRoof(const CTilePt& tile) {
  return cXObject::sWorldHooks.hasRoof != nullptr && cXObject::sWorldHooks.hasRoof(tile);
}
bool PlaceIsGrass(const CTilePt& tile) {
  return cXObject::sWorldHooks.isGrass != nullptr && cXObject::sWorldHooks.isGrass(tile);
}
bool PlaceIsInside(const CTilePt& tile) {
  return cXObject::sWorldHooks.isInside != nullptr && cXObject::sWorldHooks.isInside(tile);
}
// Unlike the tile queries above, a missing hook here means yes.
bool PlaceMayEdit(const CTilePt& tile) {
  return cXObject::sWorldHooks.mayEditTile == nullptr || cXObject::sWorldHooks.mayEditTile(tile);
}

// The tile in front of a tile in an object direction.
void FrontOf(int x, int y, int direction, int* fx, int* fy) {
  const int d = direction & 7;
  *fx = x + cXObject::sXDirTable[d];
  *fy = y + cXObject::sYDirTable[d];
}

// The objects of a stack from its root upwards, at most kMaxWalk of them.
template <typename Fn>
void ForStack(cXObject* root, Fn&& fn) {
  cXObject* o = root;
  for (int steps = 0; o != nullptr && steps < kMaxWalk; ++steps) {
    if (!fn(o)) return;
    cXObject* next = o->GetNextObjectSibling();
    if (next == root) return;
    o = next;
  }
}

bool ContentsPassPickup(cXObject* object, int depth);

}  // namespace

// An object without a definition counts as single-tile, so placing and picking it up still run its
// own trees.
bool cXObject::IsMultiTile() const {
  const ObjDefinition* def = GetDef();
  return def != nullptr && !ObjDefFields::IsSingleTile(*def);
}

short cXObject::GetDefHeight() const {
  const ObjDefinition* def = GetDef();
  return def != nullptr ? ObjDefFields::Word(*def, ObjDefFields::kHeight) : 0;
}

short cXObject::GetBuildModeType() const {
  const ObjDefinition* def = GetDef();
  return def != nullptr ? ObjDefFields::Word(*def, ObjDefFields::kBuildModeType) : 0;
}

// One nonzero word of the three is enough; an object without a definition is not from the
// catalogue.
bool cXObject::IsFromCatalog() const {
  const ObjDefinition* def = GetDef();
  if (def == nullptr) return false;
  return ObjDefFields::Word(*def, ObjDefFields::kBuildModeType) != 0 ||
         ObjDefFields::Word(*def, ObjDefFields::kFirstCatalogWord) != 0 ||
         ObjDefFields::Word(*def, ObjDefFields::kCatalogBranch) != 0;
}

bool cXObject::CanPlaceSingleTile(const FTilePt& point, int level, cXObject* container, int slot,
                                  bool strict) {
  PlacementSpec spec(point, level, container, slot);
  return TestPlace(&spec, strict);
}

// The checks run in a fixed order and the first refusal wins, so moving one changes which code is
// reported. The bounds test leads because the tile queries after it are asked about that tile. The
// spec is only read here; placing is done by Place.
bool cXObject::TestPlace(PlacementSpec* spec, bool strict) {
  const CTilePt tile(spec->location, spec->level);
  if (OutOfBounds(tile)) return Fail(kPlaceOffLot);

  const uint32_t flags = PlaceTileFlags(tile);
  const uint32_t guid = GetDefinitionGUID();
  const bool person = GetType() == kPersonType;
  if (person) {
    // Residents stand anywhere; a spawned visitor keeps to the rules below.
    const PrimitiveHooks& hooks = sPrimitiveHooks;
    // This returns before the level, slot and intersection checks, so such a person is held to the
    // bounds alone. A missing hook means nobody is a spawned visitor.
    if (hooks.isSpawnedVisitor == nullptr || !hooks.isSpawnedVisitor(this)) return true;
    if ((flags & 0x10) != 0) {
      const bool selected = sPresentationHooks.isSelectedPerson != nullptr &&
                            sPresentationHooks.isSelectedPerson(this);
      // Direct control needs a hook that says the person is not autonomous; without that hook it
      // is false and the stricter rules apply.
      const bool directControl =
          selected && hooks.isAutonomous != nullptr && !hooks.isAutonomous(this);
      if (!IsGhost() && !directControl) {
        const TileWorldServices* lots = cFixedWorld::GetServices();
        // This is where the visitor stands now, not the tile being tested: with no logical lot
        // there, the step is refused.
        const EVec3 at = GetLocationVec();
        if (lots == nullptr || lots->GetLogicalLotPtrFromPosition(EVec2(at.x, at.y)) == nullptr)
          return Fail(kPlaceOffLot);
        const CTilePt current = GetCTilePt();
        // A visitor already on a tile with this bit may go on to another one. Coming from a tile
        // without it, the visitor must be selected and the collision map must agree.
        if ((PlaceTileFlags(current) & 0x10) == 0) {
          if (!selected) return Fail(kPlaceOffLot);
          // The collision map must let a person stand on the tile (with the ground test, since
          // its flags already say not routable); without a collision map every tile is good.
          const CollisionMapHooks& collision = GetCollisionMapHooks();
          if (collision.isLocationGood != nullptr &&
              !collision.isLocationGood(tile, false, true)) {
            return Fail(kPlaceOffLot);
          }
        }
      }
    }
  } else if ((flags & 0x30) == 0x30 && guid != kGuidPlacesAnywhere) {
    // Both bits are needed for the refusal: flags of 0x10 give 0x10 under the mask, not 0x30, and
    // pass.
    return Fail(kPlaceOffLot);
  }

  if (spec->level < 1 || spec->level > 4) return Fail(kPlaceBadLevel);

  ObjectModule* objects = PlaceModule();
  // Two sources are asked, the world's own roof and roof objects on the tile, and either one takes
  // the place.
  if (IsRoof()) {
    if (PlaceHasRoof(tile)) return Fail(kPlaceTaken);
    for (ObjectIterator it(tile, ObjectIterator::kIterateAll); !it.finished(); ++it)
      if ((*it)->IsRoof()) return Fail(kPlaceTaken);
  }
  // A structure, door, gate or window that leads its group against the multi-tile structures,
  // doors, gates and windows on the tile: a lead facing the same way, or a part facing back.
  auto isWallKind = [](cXObject* o) {
    return o->IsStructure() || o->IsDoor() || o->IsGate() || o->IsWindow();
  };
  // Only the lead of a group makes this comparison; its parts skip it.
  if (isWallKind(this) && GetLeadObject() == this) {
    for (ObjectIterator it(tile, ObjectIterator::kIterateAll); !it.finished(); ++it) {
      cXObject* other = *it;
      if (IsPartOfMe(other) || !other->IsMultiTile() || !isWallKind(other)) continue;
      const bool otherLeads = other->GetLeadObject() == other;
      if ((otherLeads && other->GetDirection() == GetDirection()) ||
          (!otherLeads && other->GetReverseDirection() == GetDirection()))
        return Fail(kPlaceTaken);
    }
  }

  // While this static switch is on, a tile without a roof is refused with the same code as the
  // inside rule below.
  if (PlacementSpec::sLookingForRoof && !PlaceHasRoof(tile)) return Fail(kPlaceMustBeInside);

  const ObjDefinition* def = GetDef();
  // Other objects ask the world hook. Spawned visitors and kGuidPlacesAnywhere take the second
  // branch, which only applies when the definition flags have a bit of mask 6, and then wants the
  // tile empty but for windows and kGuidPlacesAnywhere objects.
  if (!person && guid != kGuidPlacesAnywhere) {
    if (sWorldHooks.zeroExtentOverride != nullptr && sWorldHooks.zeroExtentOverride(tile, this))
      return Fail(kPlaceTaken);
  } else if (def != nullptr && (ObjDefFields::Word(*def, ObjDefFields::kDefFlags) & 6) != 0) {
    for (ObjectIterator it(tile, ObjectIterator::kIterateAll); !it.finished(); ++it) {
      cXObject* other = *it;
      if (other != this && !other->IsWindow() && other->GetDefinitionGUID() != kGuidPlacesAnywhere)
        return Fail(kPlaceTaken);
    }
  }

  // No code is set here on refusal, so a caller that needs the reason depends on what the hook
  // does.
  if (!person && sWorldHooks.checkWallFlags != nullptr &&
      !sWorldHooks.checkWallFlags(spec->location, spec->level, GetDirection(),
                                  GetWallPlacementFlags()))
    return false;

  // Bit 0 permits tiles off grass and bit 1 permits grass on level 1. With a value of 1, grass on
  // level 1 is refused, while grass on level 2 passes both tests.
  const short placement = GetData(42);
  const bool grass = PlaceIsGrass(tile);
  if ((placement & 0x1) == 0 && !grass) return Fail(kPlaceNotOffGrass);
  if ((placement & 0x2) == 0 && grass && spec->level == 1) return Fail(kPlaceNotOnGrass);

  // 1 asks for outside and 2 for inside; other values set no limit.
  const short inside = GetData(30);
  if (inside == 1 && PlaceIsInside(tile)) return Fail(kPlaceMustBeOutside);
  if (inside == 2 && !PlaceIsInside(tile)) return Fail(kPlaceMustBeInside);

  // Without a container the height is 1; a container replaces it with the height of the slot.
  int height = 1;
  if (cXObject* container = spec->container) {
    ObjectSlot* target = container->GetObjectSlot(spec->containerSlot);
    if (target == nullptr) return Fail(kPlaceNoSuchSlot);
    cXObject* occupant = container->GetContainedObject(spec->containerSlot);
    // The object may be its own occupant, so testing the slot it already sits in does not fail.
    if (occupant != nullptr && occupant != this) return Fail(kPlaceTaken);
    const bool targetCentred = target->GetXOffset() == 0.0f && target->GetYOffset() == 0.0f;
    // Slots of equal height share one surface. A centred slot, with both offsets zero, cannot be
    // used while another slot at that height is held, and the others cannot be used while the
    // centred one is held. Two slots that are both off centre do not exclude each other.
    for (int n = 0; n < container->CountObjectSlots(); ++n) {
      if (n == spec->containerSlot) continue;
      ObjectSlot* other = container->GetObjectSlot(n);
      if (other->GetHeight() != target->GetHeight()) continue;
      cXObject* held = container->GetContainedObject(n);
      if (held == nullptr || held == this) continue;
      const bool otherCentred = other->GetXOffset() == 0.0f && other->GetYOffset() == 0.0f;
      if (targetCentred || otherCentred) return Fail(kPlaceTaken);
    }
    // Data 28 of the container is the limit for data 27 of the object: 3 against 4 is refused, and
    // equal values pass.
    if (container->GetData(28) < GetData(27)) return Fail(kPlaceTooBig);
    // Walks up the containers so that an object cannot end up inside itself, directly or through
    // something it holds.
    cXObject* up = container;
    for (int steps = 0; up != nullptr && steps < kMaxWalk; ++steps) {
      if (up == this) return Fail(kPlaceTaken);
      up = up->GetContainer();
    }
    height = target->GetHeight();
  } else if (!TestIntersection(spec->location, spec->level, strict)) {
    // The code was already set by TestIntersection. Objects going into a container skip that test,
    // as the slot rules above cover them.
    return false;
  }
  (void)objects;

  // Data 4 is a mask of allowed heights. An empty mask allows nothing, and height 0 is refused
  // whatever the mask says.
  const short mask = GetData(4);
  if (height == 0 || mask == 0 || (mask & ObjectSlot::GetHeightMask(height)) == 0)
    return Fail(kPlaceBadHeight);
  return true;
}

// Compares the object's rectangle at the point with the stacks on nine tiles, because an object on
// a neighbouring tile can reach over, and then with the walls. Inside the walk, returning true
// means go on to the next object; returning false ends it, with ok holding the refusal. A ghost
// passes at once, walls included.
bool cXObject::TestIntersection(const FTilePt& point, int level, bool strict) {
  if (IsPerson() && IsGhost()) return true;
  FTileRect mine;
  ComputeRect(point, &mine);
  ObjectModule* objects = PlaceModule();
  // A person walks through the one object its routing lets it overlap.
  const cXObject* ignored = IsPerson() ? GetObjectSimLink()->GetIgnoringObject(this) : nullptr;
  const int cx = point.x.Integer(), cy = point.y.Integer();
  // Without an object module the stacks are skipped, but the wall test below still runs.
  for (int d = 0; d < 9 && objects != nullptr; ++d) {
    const CTilePt tile(cx + sXDirTable[d], cy + sYDirTable[d], level);
    if (OutOfBounds(tile)) continue;
    bool ok = true;
    ForStack(objects->GetObjectFromID(objects->GetTileObjectID(tile)), [&](cXObject* other) {
      // Parts of the same group and objects on another level do not get in the way.
      if (IsPartOfMe(other) || other->GetLevel() != level) return true;
      if (IsPerson()) {
        if (other->CanIntersectPeople() || other == ignored) return true;
      } else if (other->IsPerson()) {
        if (other->IsGhost()) return true;
        // Without strict, an object people can walk through may be put where a person stands.
        // UserCanPlace passes strict, so the player cannot do this.
        if (!strict && CanIntersectPeople()) return true;
      } else if (HasZeroExtent() || other->HasZeroExtent()) {
        // Pairs with a zero extent are compared only for the last of the nine direction entries,
        // so neighbours do not disturb them.
        if (d != 8) return true;
        // Only bits set in both objects count. Values 3 and 2 share bit 1 alone: that refuses the
        // pair if just one has zero extent, but if both do, the segments decide. Bit 0 refuses the
        // pair in either case.
        const short overlap = static_cast<short>(GetData(63) & other->GetData(63));
        if (overlap & 0x1) {
          ok = Fail(kPlaceTaken);
          return false;
        }
        if (HasZeroExtent() && other->HasZeroExtent()) {
          const int segment = GetRequiredSegment();
          if (segment != 0 && segment == other->GetRequiredSegment()) {
            // A non-structure may share a segment with a structure already there, but not the
            // other way round.
            if (!IsStructure() && other->IsStructure()) return true;
            ok = Fail(kPlaceSameSegment);
            return false;
          }
          return true;
        }
        if (overlap & 0x2) {
          ok = Fail(kPlaceTaken);
          return false;
        }
        return true;
      }
      // Either object's tree may let them overlap.
      if (RunTree(kEntryAllowIntersection, other->GetID(), nullptr) ||
          other->RunTree(kEntryAllowIntersection, GetID(), nullptr))
        return true;
      // 0.0625 is 1/16, so elevations less than 32 apart count as one height: 31 gives 1.9375 and
      // passes, 32 gives 2.0 and does not. An elevation of -100 on this object skips the
      // comparison.
      const bool sameHeight = std::fabs(m_elevation - other->m_elevation) * 0.0625f < 2.0f;
      if (other->GetRect().Sect(mine) && other->GetLevel() == level &&
          (sameHeight || m_elevation == -100.0f)) {
        gPlacementConflict = other;
        ok = Fail(kPlaceTaken);
        return false;
      }
      return true;
    });
    if (!ok) return false;
  }
  // Bit 0x400 of data 42 exempts the object from the wall test.
  if ((GetData(42) & 0x400) == 0 && sWorldHooks.sectWall != nullptr &&
      sWorldHooks.sectWall(mine, level))
    return Fail(kPlaceWall);
  return true;
}

// Places without testing, so callers must test first. The object is taken out, linked in at the
// new spot, and its container data and location are written; the trees run after that and see the
// finished state.
void cXObject::Place(const FTilePt& point, int level, cXObject* container, int slot) {
  // Inside a container the container's level counts, whatever the caller passed.
  if (container != nullptr) level = container->GetLevel();
  // Read before the object is taken out, because the tile it used to face has to be refreshed
  // afterwards.
  const int oldX = m_location.x.Integer(), oldY = m_location.y.Integer(), oldLevel = GetLevel();
  const int oldDirection = GetDirection();
  PlacementSpec out(false);
  Place(&out);
  int fx = 0, fy = 0;
  // A chair affects the object in front of it, so the tile faced from the old spot is refreshed
  // while the chair is out, and the tile faced from the new spot once it stands there.
  if (IsChair()) {
    FrontOf(oldX, oldY, oldDirection, &fx, &fy);
    UpdateChairFacing(fx, fy, oldLevel);
  }
  PlacementSpec spec(point, level, container, slot);
  Place(&spec);
  SetData(kDataContainer, container != nullptr ? container->GetID() : 0);
  // -1 marks an object that is in no slot, since 0 is a real one.
  SetData(kDataContainerSlot, static_cast<short>(container != nullptr ? slot : -1));
  SetLocation(spec.location, static_cast<short>(spec.level));
  UpdateChairFacing();
  if (IsChair()) {
    FrontOf(m_location.x.Integer(), m_location.y.Integer(), GetDirection(), &fx, &fy);
    UpdateChairFacing(fx, fy, GetLevel());
  }
  UpdateWallAdjacency();
  if (!IsMultiTile()) RunTree(kEntryPlaced, 0, nullptr);
  // The container runs its own tree as well, because its contents have changed.
  if (container != nullptr) container->RunTree(kEntryPlaced, 0, nullptr);
  if (!IsMultiTile()) TukObjectPlaced(this, GetITukInstance());
  // An object put into a person's hand (containment slot 0) is picked up: the person's arms take
  // the carry pose around it.
  if (container != nullptr && slot == 0 && container->IsPerson() &&
      container->GetContainedObject(0) == this && sPrimitiveHooks.startCarry != nullptr)
    sPrimitiveHooks.startCarry(container);
}

void cXObject::TukObjectPlaced(cXObject* object, void* instance) {
  if (object == nullptr) return;
  ForStack(object, [object, instance](cXObject* o) {
    // Clears bits 6 and 7 and keeps the rest: 0x1C5 becomes 0x105. The result is then passed to
    // the instance.
    o->SetCurFlags(static_cast<uint16_t>(o->GetCurFlags() & ~0xC0));
    // The instance given stands for the object itself; those stacked on it have their own.
    void* target = o == object ? instance : o->GetITukInstance();
    if (target != nullptr && sWorldHooks.instanceSetCursFlags != nullptr)
      sWorldHooks.instanceSetCursFlags(target, o->GetCurFlags());
    return true;
  });
}

void cXObject::Pickup() {
  // The tree runs while the object is still in place. The position is read after it, so a move
  // made by the tree is taken into account.
  if (!IsMultiTile()) RunTree(kEntryPickedUp, 0, nullptr);
  const int oldX = m_location.x.Integer(), oldY = m_location.y.Integer(), oldLevel = GetLevel();
  const int oldDirection = GetDirection();
  // Fetched before the container data is cleared, since the container's tree still has to run at
  // the end.
  cXObject* container = GetContainer();
  PlacementSpec out(false);
  Place(&out);
  SetData(kDataContainer, 0);
  SetData(kDataContainerSlot, -1);
  // (-1, -1) stands for no position; the level is kept.
  SetLocation(FTilePt(-1, -1), GetLevel());
  // Out of the world no chair faces the object, so its facing bit is dropped.
  SetDataBit(8, 0x100, false);
  if (IsChair()) {
    int fx = 0, fy = 0;
    FrontOf(oldX, oldY, oldDirection, &fx, &fy);
    UpdateChairFacing(fx, fy, oldLevel);
  }
  if (container != nullptr) container->RunTree(kEntryPlaced, 0, nullptr);
}

// Data 23 is the number of directions per step, and 0 means the object does not turn. Negative
// steps wrap through the mask: from direction 0 with a step of 2, -1 gives -2 & 7 = 6.
void cXObject::Turn(int steps) {
  const short step = GetData(23);
  if (steps == 0 || step == 0) return;
  const int oldDirection = GetDirection();
  SetData(1, static_cast<short>((steps * step + oldDirection) & 7));
  if (IsChair()) {
    const int x = m_location.x.Integer(), y = m_location.y.Integer();
    int fx = 0, fy = 0;
    // Both the tile the chair faced before and the one it faces now are refreshed; otherwise the
    // object it turned away from would keep its facing bit.
    FrontOf(x, y, oldDirection, &fx, &fy);
    UpdateChairFacing(fx, fy, GetLevel());
    FrontOf(x, y, GetDirection(), &fx, &fy);
    UpdateChairFacing(fx, fy, GetLevel());
  }
  UpdateWallAdjacency();
}

// Looks at the four straight neighbours for a chair turned towards this object and stores the
// answer as bit 0x100 of data 8 on this object and those stacked on it.
void cXObject::UpdateChairFacing() {
  ObjectModule* objects = PlaceModule();
  if (objects == nullptr) return;
  const int x = m_location.x.Integer(), y = m_location.y.Integer(), level = GetLevel();
  bool faced = false;
  for (int d = 0; d < 8 && !faced; d += 2) {
    const CTilePt tile(x + sXDirTable[d], y + sYDirTable[d], level);
    if (OutOfBounds(tile)) continue;
    ForStack(objects->GetObjectFromID(objects->GetTileObjectID(tile)), [&](cXObject* o) {
      if (o->HasZeroExtent()) return true;
      // The chair must look back along d: for the neighbour at d = 2 that is direction 6. The
      // first object in the stack with an extent decides, so a chair standing on something else is
      // not seen.
      faced = o->IsChair() && o->GetDirection() == (d + 4) % 8;
      return false;
    });
  }
  ForStack(this, [faced](cXObject* o) {
    const bool was = (o->GetData(8) & 0x100) != 0;
    o->SetDataBit(8, 0x100, faced);
    // Runs only when the bit changes, so refreshing the same tile again does not repeat the tree.
    if (was != faced && o->GetTreeID(kEntryChairFacing) != 0) o->RunTree(kEntryPlaced, 0, nullptr);
    return true;
  });
}

void cXObject::UpdateChairFacing(int x, int y, int level) {
  const CTilePt tile(x, y, level);
  if (OutOfBounds(tile)) return;
  // Starting at the root covers the whole stack; an empty tile needs nothing.
  if (cXObject* root = GetRootObject(FTilePt(x, y), level)) root->UpdateChairFacing();
}

cXObject* cXObject::GetRootObject(const FTilePt& point, int level) {
  ObjectModule* objects = PlaceModule();
  if (objects == nullptr) return nullptr;
  return objects->GetObjectFromID(objects->GetTileObjectID(CTilePt(point, level)));
}

// The first object people cannot walk through wins over a door. A door that can be walked through
// is returned only when the caller asks for doors, and of several the last in the stack is taken.
cXObject* cXObject::GetObstacleAtLocation(const FTilePt& point, int level, bool doors) {
  cXObject* obstacle = nullptr;
  cXObject* door = nullptr;
  ForStack(GetRootObject(point, level), [&](cXObject* o) {
    if (!o->CanIntersectPeople()) {
      obstacle = o;
      return false;
    }
    if (o->IsDoor()) door = o;
    return true;
  });
  if (obstacle != nullptr) return obstacle;
  return doors ? door : nullptr;
}

void cXObject::GetPlacementInfo(FTilePt* location, int* level, cXObject** container, short* slot,
                                bool* inWorld) {
  const PlacementSpec spec(this);
  *location = spec.location;
  *level = spec.level;
  *container = spec.container;
  *slot = static_cast<short>(spec.containerSlot);
  *inWorld = spec.valid;
}

// Adds the player's limits to the placement test: an editable tile, no person as container, the
// strict test and the slot rules. Some refusals leave gPlacementError at 0, such as a person as
// container, so false does not guarantee a code.
bool cXObject::UserCanPlace(const FTilePt& point, int level, cXObject* container, int slot) {
  gPlacementError = 0;
  gPlacementConflict = nullptr;
  const CTilePt tile(point, level);
  if (OutOfBounds(tile) || !PlaceMayEdit(tile)) return Fail(kPlaceOffLot);
  if (container != nullptr && container->IsPerson()) return false;
  if (!CanPlaceSingleTile(point, level, container, slot, true)) return false;
  if (point.x.Frac() != 8 || point.y.Frac() != 8) return false;
  // The debug option is asked only after the general test, so here it lifts just the slot rules
  // below.
  if (AllObjectsMoveable()) return true;
  if (container == nullptr) return true;
  ObjectSlot* target = container->GetObjectSlot(slot);
  const int height = target != nullptr ? target->GetHeight() : 0;
  // Slots of heights 5 to 7 are closed to the player. Height 9 takes only objects whose data 59 is
  // 26, and height 10 only vehicles while a parking lot is free.
  if (height >= 5 && height <= 7) return Fail(kPlaceTaken);
  if (height == 9) return GetData(59) == 26;
  if (height == 10) return GetType() == kVehicleType && TestHomeParkingLotsConsistency();
  return true;
}

void cXObject::UserPlace(const FTilePt& point, int level, cXObject* container, int slot) {
  Place(point, level, container, slot);
  if (IsMultiTile()) return;
  RunTree(kEntryUserPlaced, 0, nullptr);
  // Only direct contents are told; what they hold in turn is not visited.
  for (int n = 0; n < CountObjectSlots(); ++n)
    if (cXObject* content = GetContainedObject(n)) content->RunTree(kEntryUserPlaced, 0, nullptr);
}

namespace {

// Recurses through UserCanPickup, so contents are checked all the way down. At the depth limit it
// answers true, so a loop in the contents ends without causing a refusal by itself.
bool ContentsPassPickup(cXObject* object, int depth) {
  if (depth >= kMaxContentsDepth) return true;
  for (int n = 0; n < object->CountObjectSlots(); ++n) {
    cXObject* content = object->GetContainedObject(n);
    if (content == nullptr || content == object) continue;
    const uint32_t guid = content->GetDefinitionGUID();
    if (guid == kGuidPickupContents1 || guid == kGuidPickupContents2) continue;
    if (!content->UserCanPickup()) return false;
  }
  return true;
}

// Counts nested UserCanPickup calls, which have no depth parameter; raising and lowering must stay
// paired, with no return between them.
int s_pickupDepth = 0;

}  // namespace

bool cXObject::UserCanPickup() {
  // Nested calls for the contents clear these too, but a refusal there returns straight up, so its
  // code survives.
  gPlacementError = 0;
  gPlacementConflict = nullptr;
  if (AllObjectsMoveable()) return true;
  if (!CanBePicked()) return Fail(kPlaceNotPickable);
  cXObject* container = GetContainer();
  if (GetData(62) > 0 || IsOccupied() || (container != nullptr && container->IsPerson()))
    return Fail(kPlaceInUse);
  // Contents from saved data may loop: the walk down them stops at a depth.
  ++s_pickupDepth;
  const bool contents = ContentsPassPickup(this, s_pickupDepth);
  --s_pickupDepth;
  if (!contents) return false;
  const CTilePt tile = GetCTilePt();
  // An object outside the bounds, such as one already picked up, has no tile to check and passes.
  if (!OutOfBounds(tile) && !PlaceMayEdit(tile)) return Fail(kPlaceNotEditable);
  return true;
}

void cXObject::UserPickup(bool flag) {
  if (!IsMultiTile()) {
    // The trees of the object and its contents run before Pickup, while they are still in place.
    RunTree(kEntryUserPickedUp, 0, nullptr);
    for (int n = 0; n < CountObjectSlots(); ++n)
      if (cXObject* content = GetContainedObject(n))
        content->RunTree(kEntryUserPickedUp, 0, nullptr);
  }
  Pickup();
}

bool cXObject::UserCanDelete() {
  if (AllObjectsMoveable()) return true;
  // Deleting needs everything picking up needs, plus bit 3 of data 43 and, below, empty slots. A
  // refusal for either of these sets no code of its own.
  if (!UserCanPickup() || (GetData(43) & 0x8) == 0) return false;
  for (int n = 0; n < CountObjectSlots(); ++n)
    if (GetContainedObject(n) != nullptr) return false;
  if (GetDefinitionGUID() == kGuidParkingDelete) return TestHomeParkingLotsConsistency();
  return true;
}

// Tells whether the household has a parking lot to spare, either for one more vehicle or for
// removing a lot. Without a selected family or person there is nothing to compare, and it passes.
bool cXObject::TestHomeParkingLotsConsistency() {
  GameFlowService* flow = GetGameFlowService();
  HouseholdService* households = GetHouseholdService();
  const int number = flow->GetSelectedFamilyNumber();
  Family* family = number != 0 ? households->GetFamily(number) : nullptr;
  if (family == nullptr) return true;
  // The family's vehicles are the vehicles it owns.
  int vehicles = 0;
  if (ObjectModule* objects = PlaceModule()) {
    for (cXObject* o : objects->GetObjects())
      if (o->IsVehicle() && o->IsInWorld() && households->CheckForOwnedObject(family, o->GetObjectID()))
        ++vehicles;
  }
  cXObject* selected = flow->GetSelectedPerson();
  if (selected == nullptr) return true;
  std::vector<cXObject*> parkingLots;
  households->GetParkingLots(selected, parkingLots);
  // Strictly less, so one lot must be left over: 2 vehicles and 3 lots pass, 3 and 3 do not.
  return vehicles < static_cast<int>(parkingLots.size());
}

// Tries the eight neighbouring tiles in table order and takes the first where the object can be
// placed. The location is changed only on success.
bool TryFindSafeLocForTuk(cXObject* obj, FTilePt& location, int level, cXObject* container,
                          int slot) {
  const CTilePt tile(location, 1);
  for (int d = 0; d < 8; ++d) {
    const CTilePt step = CTilePt::sDirections[d];
    const CTilePt candidate(tile.GetX() + step.GetX(), tile.GetY() + step.GetY(), 1);
    const CTilePt beyond(candidate.GetX() + step.GetX(), candidate.GetY() + step.GetY(), 1);
    // The tile one step further must be in bounds too, which keeps the object a tile away from the
    // edge in that direction.
    if (cXObject::OutOfBounds(beyond)) continue;
    const FTilePt point(candidate.GetX(), candidate.GetY());
    if (obj->CanPlace(point, level, container, slot)) {
      location = point;
      return true;
    }
  }
  return false;
}
