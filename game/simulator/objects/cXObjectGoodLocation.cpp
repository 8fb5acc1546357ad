// Finding a free place for an object near a point: the square spiral and the line searches.
#include <algorithm>

#include "game/simulator/files/SimUtils.h"
#include "game/simulator/objects/FindGoodLocationParams.h"
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXMTObject.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "platform/libc/libc.h"

namespace {

// Offsets past this end the search.
constexpr int kGoodLocMinOffset = -64;

// Without the hook every tile is in room 0. A search that takes its room from the start then
// accepts all tiles, while one given another room number accepts none.
int GoodLocRoom(const CTilePt& tile) {
  const ObjectWorldHooks& hooks = cXObject::sWorldHooks;
  if (hooks.resolveRoomID == nullptr) return 0;
  return hooks.resolveRoomID(FTilePt(tile.GetX(), tile.GetY()), tile.GetLevel());
}

// Without an object module no tile counts as occupied.
bool GoodLocTileHasObjects(const CTilePt& tile) {
  ObjectModule* objects = GetObjectSimLink()->GetObjectModule();
  return objects != nullptr && objects->GetTileObjectID(tile) != 0;
}

// The next offsets of the search in the direction (known to be -1, 0, 2, 4 or 6).
void GoodLocStep(int direction, int* dx, int* dy) {
  // Both offsets are changed in place, and the next step is worked out from them alone, so the
  // caller must hand back exactly what it got.
  int& x = *dx;
  int& y = *dy;
  switch (direction) {
    case -1:
      // The four tests split the plane along its diagonals, and each sector walks one side of the
      // square. Which sector owns a diagonal decides where the walk turns. From (0, 0) it goes to
      // (-1, 0), (-1, 1), (0, 1), (1, 1), (1, 0), (1, -1), (0, -1) and (-1, -1), then steps out to
      // (-2, -1).
      if (y <= -x && y <= x) {
        x -= 1;
      } else if (y <= x && y > -x) {
        y -= 1;
      } else if (y > x && y >= -x) {
        x += 1;
      } else if (y > x && y < -x) {
        y += 1;
      }
      break;
    case 0:
      // Alternates around the start with the negative side first: 0, -1, 1, -2, 2.
      y = y >= 0 ? -(y + 1) : -y;
      break;
    case 4:
      // The mirror image of direction 0, positive side first: 0, 1, -1, 2, -2.
      y = y <= 0 ? 1 - y : -y;
      break;
    case 2:
      x = x <= 0 ? 1 - x : -x;
      break;
    case 6:
      x = x >= 0 ? -(x + 1) : -x;
      break;
    default:
      break;
  }
}

}  // namespace

// Walks candidate tiles outward from the start and stores the first that passes every filter in
// *result, which stays untouched when the answer is false. The object itself is not moved. The
// search ends on a hit, after a long enough run of candidates outside the world, or once an offset
// has gone past kGoodLocMinOffset.
bool cXObject::FindGoodLocation(const FindGoodLocationParams& params, FTilePt* result) {
  // Parameters without a direction leave this value alone, so the spiral is the default.
  int direction = -1;
  params.GetDirectionVector(&direction);
  // Any other direction would never move the offsets and try one candidate for ever.
  if (direction != -1 && direction != 0 && direction != 2 && direction != 4 && direction != 6) {
    return false;
  }
  const ObjectWorldHooks& hooks = sWorldHooks;
  const int width = hooks.worldSizeX;
  const int height = hooks.worldSizeY;
  // The longest run of candidates outside the world before the search gives up. In a world of 64
  // by 64 it is 512, more than the 496 tiles of the ring at distance 62, the farthest ring that
  // can still touch the world from a start held inside the border. A world of size zero gives 0,
  // and nothing is tried.
  const int limit = 4 * height + 4 * width;
  const int level = params.GetLevel();

  FTilePt start(0, 0);
  if (!params.GetStartLocation(&start)) {
    FTilePt cursor(0, 0);
    const bool haveCursor = hooks.cursorTile != nullptr && hooks.cursorTile(&cursor);
    // A cursor that points off the world is treated like no cursor, and the middle of the world is
    // used.
    if (haveCursor && !OutOfBounds(CTilePt(cursor, 1))) {
      start = cursor;
    } else {
      start = FTilePt(width / 2, height / 2);
    }
  }
  // Fractions of a tile are dropped and the start is kept one tile inside the border. In a world
  // 64 wide, -4 becomes 1 and 70 becomes 62.
  const int sx = std::max(1, std::min(start.x.Integer(), width - 2));
  const int sy = std::max(1, std::min(start.y.Integer(), height - 2));

  // The room is read from the start tile before any filter runs, so an occupied or otherwise
  // refused start still decides which room is searched.
  const int searchRoom =
      params.UseRoomAtLocation() ? GoodLocRoom(CTilePt(sx, sy, level)) : params.GetRoomNumber();

  int dx = 0;
  int dy = 0;
  int outside = 0;
  while (outside < limit) {
    const CTilePt tile(sx + dx, sy + dy, level);
    const FTilePt point(sx + dx, sy + dy);
    bool pass = false;
    if (OutOfBounds(tile)) {
      outside += 1;
    } else {
      // Only an unbroken run counts, because the spiral of a start near the border leaves the
      // world and comes back on each round.
      outside = 0;
      pass = true;
      // A missing hook lets the tile through here and in the diagonal wall test. The lot test
      // further down does the opposite.
      if (params.GetEditableTilesOnly() && hooks.mayEditTile != nullptr &&
          !hooks.mayEditTile(tile)) {
        pass = false;
      }
      // An occupied tile is refused when empty ones are preferred, passes only with a roof as its
      // root object when a roof is preferred, and passes otherwise. An empty tile skips this block
      // whatever the roof preference.
      if (pass && GoodLocTileHasObjects(tile)) {
        if (params.GetPreferEmptyTiles()) {
          pass = false;
        } else if (params.GetPreferUnderRoof()) {
          cXObject* root = GetRootObject(point, level);
          pass = root != nullptr && root->IsRoof();
        }
      }
      if (pass && hooks.hasDiagonalWall != nullptr && hooks.hasDiagonalWall(tile)) pass = false;
      if (pass && params.GetStayInRoom() && GoodLocRoom(tile) != searchRoom) pass = false;
      // With a lot demanded but no hook to ask, no tile can be shown to belong to it, so all are
      // refused.
      if (pass && params.GetStayInLot() != nullptr &&
          (hooks.lotAtTile == nullptr || hooks.lotAtTile(tile) != params.GetStayInLot())) {
        pass = false;
      }
      if (pass) {
        // The portal test replaces the placement test. A point found this way is not known to hold
        // the object, and a caller that wants to place it there has to ask CanPlace itself.
        if (params.GetRoomMustBeConnectedWithPortal()) {
          if (hooks.roomConnectedToPortal != nullptr &&
              !hooks.roomConnectedToPortal(tile, GoodLocRoom(tile))) {
            pass = false;
          }
        } else {
          pass = CanPlace(point, level, nullptr, 0) && IsLocationRoutable(point, level);
        }
      }
    }
    if (pass) {
      *result = point;
      return true;
    }
    // Tested after the candidate, so an offset of -65 is still tried before the search ends. On a
    // line this limit also ends the positive side, since the two sides alternate.
    if (dy < kGoodLocMinOffset || dx < kGoodLocMinOffset) return false;
    GoodLocStep(direction, &dx, &dy);
  }
  return false;
}

// --- The find-good-location primitive (opcode 16): puts the frame's stack object somewhere
// sensible, by the kind in operand byte 0.

namespace {

// Kinds 3, 4, 5 and 7 raise an error without a related object, kind 8 asks for it only once a
// place was found, and kind 2 falls back to the running object.
enum GoodLocKind {
  kGoodLocRemove = 1,
  kGoodLocTakePlace = 2,
  kGoodLocLine = 3,
  kGoodLocLineAcross = 4,
  kGoodLocBeside = 5,
  kGoodLocRandom = 6,
  kGoodLocLineFromTemp = 7,
  kGoodLocAllFacings = 8,
  kGoodLocFarWaypoint = 9,
};
// Operand byte 2.
enum : uint8_t {
  // Operand byte 1 is then the index of the local that holds the related object's ID, and the
  // search starts from that object's place and level.
  kGoodLocStartAtRel = 0x01,
  // Handed to the search inverted: with the bit clear, only empty tiles are considered.
  kGoodLocAllowOccupied = 0x02,
  kGoodLocEditableOnly = 0x04,
  kGoodLocFacingInTemp0 = 0x08,
  kGoodLocUnderRoof = 0x10,
};
// Errors of the primitive besides those of the dispatch.
constexpr short kGoodLocErrNoRelatedObject = 61;
constexpr short kGoodLocErrTurnFailed = 83;
constexpr short kGoodLocErrBadSearchDirection = 96;
// The object that searches without the editable-tiles restriction.
constexpr uint32_t kGoodLocAnyTileGUID = 0xEF046632u;
constexpr int kGoodLocRandomTries = 10;
// Kind 9 needs the start at least this far (sixteenths of a tile) from the running object.
constexpr float kGoodLocFarDistance = 800.0f;
// The world flag of tiles the player may not edit.
constexpr uint32_t kGoodLocNoEditFlag = 0x20;

// Holds the roof preference of the placement test, and clears it whenever the primitive returns.
class GoodLocRoofScope {
 public:
  // The preference is a static shared by all objects, so a value left behind by someone else is
  // cleared on entry too.
  GoodLocRoofScope() { PlacementSpec::sLookingForRoof = false; }
  ~GoodLocRoofScope() { PlacementSpec::sLookingForRoof = false; }
  GoodLocRoofScope(const GoodLocRoofScope&) = delete;
  GoodLocRoofScope& operator=(const GoodLocRoofScope&) = delete;
};

// The part's place in its group from the definition (none without one).
void GoodLocMultiTileOffsets(const cXObject* part, int* x, int* y) {
  *x = *y = 0;
  if (const ObjDefinition* def = part->GetDef()) ObjDefFields::GetMultiTileOffsets(*def, x, y);
}

// The guard keeps a world without a size from causing a division by zero.
int GoodLocSRand(int n) { return n <= 0 ? 0 : static_cast<int>(GetNextRandomNumber() % n); }

}  // namespace

// The last step of all kinds that place something. It answers kTreeFalse when the object does not
// fit, which kinds 2 and 5 rely on, as they work out a point without testing it. The facing is
// read from temp 0 of the running object, not of the one placed, and only if both the caller and
// the flags ask for it.
int cXObject::PlaceFoundLocation(cXObject* object, const FTilePt& point, int level, bool facing,
                                 uint8_t flags) {
  if (!object->CanPlace(point, level, nullptr, 0)) return kTreeFalse;
  // A person forgets its stacked routes before the spiral places it.
  object->ClearRouteStack();
  object->Place(point, level, nullptr, 0);
  if (facing && (flags & kGoodLocFacingInTemp0) != 0) {
    short f = GetTemp(0);
    // Objects other than persons keep to even facings: 3 becomes 2 and 5 becomes 4.
    if (!object->IsPerson()) f = static_cast<short>(f & ~1);
    object->SetData(1, f);
    // A person's animator turns to the facing at once.
    if (object->IsPerson() && sPrimitiveHooks.animDirectionToPersonDirection != nullptr)
      sPrimitiveHooks.animDirectionToPersonDirection(object);
  }
  object->ForceLocation();
  return kTreeTrue;
}

// Moves the stack object of the frame, while the running object supplies the temps and takes the
// errors. The answer is kTreeTrue when the work was done, kTreeFalse when no place was found and
// kTreeError after RaiseError. Preparation comes first, then the kinds that return from the
// switch, then all facings, and last the spiral for whatever is left.
int cXObject::TryFindGoodLocation(StackElem* frame, const uint8_t* operands) {
  // Declared before the first return so that every way out clears the roof preference.
  GoodLocRoofScope roof;
  cXObject* object = GetObjectFromID(frame->GetStackObject());
  if (object == nullptr) {
    RaiseError(kErrNoStackObject);
    return kTreeError;
  }
  auto* group = dynamic_cast<cXMTObject*>(object);
  if (group != nullptr) group->AssignOffsets();
  const int kind = operands[0];
  const uint8_t flags = operands[2];
  FTilePt start(1, 1);
  int level = 1;
  cXObject* related = nullptr;
  const short direction = object->GetDirection();
  // An odd facing drops to the even one below, 5 to 4, while 0 and -1 stay. This comes before the
  // operand checks, so it holds for calls that end in an error as well.
  if (direction > 0 && (direction & 1) != 0) object->SetData(1, static_cast<short>(direction - 1));
  if ((flags & kGoodLocStartAtRel) != 0) {
    // Valid indices run from 0 to the count less one, so index 2 of 2 locals is refused.
    if (operands[1] >= frame->GetNumLocals()) {
      RaiseError(kErrBadLocalIndex);
      return kTreeError;
    }
    related = GetObjectFromID(frame->GetLocals()[operands[1]]);
    if (related == nullptr) {
      RaiseError(kErrNoTargetObject);
      return kTreeError;
    }
    start = related->GetLocation();
    level = related->GetLevel();
  }

  FindGoodLocationParams params;
  params.SetStartLocation(start, level);
  params.SetPreferEmptyTiles((flags & kGoodLocAllowOccupied) == 0);
  params.SetEditableTilesOnly((flags & kGoodLocEditableOnly) != 0);
  params.SetStayInRoom(true);
  params.SetPreferUnderRoof((flags & kGoodLocUnderRoof) != 0);
  // A search with the options, the roof preference held for it and the placement test.
  auto search = [&](int d, FTilePt* found) {
    params.SetDirectionVector(d);
    // Set anew for each search because the parameters change between tries. It stays set after a
    // hit, so the test in PlaceFoundLocation runs under the same preference as the search that
    // found the point.
    PlacementSpec::sLookingForRoof = params.GetPreferUnderRoof();
    return object->FindGoodLocation(params, found);
  };
  auto lineSearch = [&](int d) {
    FTilePt found(0, 0);
    // The cast gives both returns of the lambda the same type, which its deduced return type
    // needs.
    if (!search(d, &found)) return static_cast<int>(kTreeFalse);
    return PlaceFoundLocation(object, found, level, true, flags);
  };

  switch (kind) {
    case kGoodLocRemove:
      if (group != nullptr && group->IsDynamic()) group->RemoveFromDynamic();
      if (object->IsPerson()) {
        // The sprite slot belongs to the running object, not to the person being removed.
        if (SpriteSlot* sprite = GetSpriteSlot()) sprite->ActivateForTicks(0);
        // The player's pie menu goes with the selected person.
        if (sPresentationHooks.isSelectedPerson != nullptr &&
            sPresentationHooks.isSelectedPerson(object) && sWorldHooks.pieMenuClose != nullptr)
          sWorldHooks.pieMenuClose();
        if (sPrimitiveHooks.despawnTuk != nullptr) sPrimitiveHooks.despawnTuk(object);
        return kTreeTrue;
      }
      object->Pickup();
      return kTreeTrue;
    case kGoodLocTakePlace: {
      cXObject* stand = related != nullptr ? related : this;
      const FTilePt at = stand->GetLocation();
      const int target = (stand->GetDirection() + 5) % 8;
      object->Turn(((target - object->GetDirection() + 8) % 8) / 2);
      if (object->GetDirection() != target) {
        RaiseError(kGoodLocErrTurnFailed);
        return kTreeError;
      }
      // The facing was just settled by the turn, so temp 0 must not replace it.
      return PlaceFoundLocation(object, at, stand->GetLevel(), false, flags);
    }
    case kGoodLocLine:
    case kGoodLocLineAcross: {
      if (related == nullptr) {
        RaiseError(kGoodLocErrNoRelatedObject);
        return kTreeError;
      }
      int d = related->GetDirection();
      // Across is a quarter turn on: 0 becomes 2 and 6 becomes 0. A facing of -1 becomes 1 and is
      // refused below, whereas kind 3 passes it on as the spiral.
      if (kind == kGoodLocLineAcross) d = (d + 2) % 8;
      if (d != -1 && d != 0 && d != 2 && d != 4 && d != 6) {
        RaiseError(kGoodLocErrBadSearchDirection);
        return kTreeError;
      }
      return lineSearch(d);
    }
    case kGoodLocLineFromTemp: {
      if (related == nullptr) {
        RaiseError(kGoodLocErrNoRelatedObject);
        return kTreeError;
      }
      // The remainder keeps the sign, so -6 stays -6 and is refused, while 10 becomes 2 and -8
      // becomes 0.
      const int d = GetTemp(1) % 8;
      if (d != 0 && d != 2 && d != 4 && d != 6) {
        RaiseError(kGoodLocErrBadSearchDirection);
        return kTreeError;
      }
      return lineSearch(d);
    }
    case kGoodLocRandom:
      // A refused tile uses up its try. The room, lot and diagonal wall filters of the search play
      // no part here.
      for (int i = 0; i < kGoodLocRandomTries; ++i) {
        const int x = GoodLocSRand(sWorldHooks.worldSizeX);
        const int y = GoodLocSRand(sWorldHooks.worldSizeY);
        const CTilePt tile(x, y, level);
        const FTilePt point(x, y);
        if ((flags & kGoodLocEditableOnly) != 0 && sWorldHooks.tileFlags != nullptr &&
            (sWorldHooks.tileFlags(tile) & kGoodLocNoEditFlag) != 0) {
          continue;
        }
        if ((flags & kGoodLocAllowOccupied) == 0 && GoodLocTileHasObjects(tile)) continue;
        if (!object->CanPlace(point, level, nullptr, 0)) continue;
        return PlaceFoundLocation(object, point, level, true, flags);
      }
      return kTreeFalse;
    case kGoodLocFarWaypoint: {
      // Measured from the start to the running object. The threshold of 800 sixteenths is 50
      // tiles.
      const float distance = ApproxSqrt(static_cast<float>(start.SquareDist(GetLocation())));
      if (distance < kGoodLocFarDistance) return kTreeFalse;
      std::vector<EVec3> spots;
      if (TileWorldServices* lots = cFixedWorld::GetServices()) lots->FindWaypointsOutsideScreen(spots);
      // A spot that does not fit is erased, so each is tried at most once and the loop must end.
      // Without world services the list is empty and the answer is kTreeFalse.
      while (!spots.empty()) {
        const size_t pick = size_t(clib::rand()) % spots.size();
        FTilePt point;
        point.SetFromWorldSpace(spots[pick]);
        if (object->CanPlace(point, level, nullptr, 0))
          return PlaceFoundLocation(object, point, level, true, flags);
        spots.erase(spots.begin() + std::ptrdiff_t(pick));
      }
      return kTreeFalse;
    }
    case kGoodLocBeside: {
      if (related == nullptr) {
        RaiseError(kGoodLocErrNoRelatedObject);
        return kTreeError;
      }
      // The turn, in eighths, from the object's facing to that of the related one. It is kept
      // because the offset below has to be rotated by the same amount.
      const int k = ((related->GetDirection() % 8) - object->GetDirection() + 8) % 8;
      if (k > 0) object->Turn(k / 2);
      cXObject* a = related->GetInteractionLeader();
      cXObject* b = object->GetInteractionLeader();
      if (a == nullptr) {
        RaiseError(kGoodLocErrNoRelatedObject);
        return kTreeError;
      }
      if (b == nullptr) {
        RaiseError(kErrNoStackObject);
        return kTreeError;
      }
      int ax = 0, ay = 0, bx = 0, by = 0;
      GoodLocMultiTileOffsets(a, &ax, &ay);
      GoodLocMultiTileOffsets(b, &bx, &by);
      // Group offsets count tiles and locations count sixteenths. A part at (2, 1) beside one at
      // (0, 0) gives (32, 16), and rotated by k = 2 this becomes (-16, 32), one tile back in x and
      // two on in y.
      int ox = (bx - ax) * 16;
      int oy = (by - ay) * 16;
      CardinalRotateCoords(k, ox, oy);
      const FTilePt& base = a->GetLocation();
      const FTilePt at(FInt(base.x.Raw() + ox), FInt(base.y.Raw() + oy));
      return PlaceFoundLocation(object, at, a->GetLevel(), true, flags);
    }
    default:
      break;
  }
  if (kind == kGoodLocAllFacings && object->IsReallyMultiTile()) {
    // Every part of the group, from its lead along the chain, takes the facing, and the parts'
    // offsets are reassigned.
    auto face = [object, group](int direction) {
      object->AnyGroupPart([direction](cXObject* part) {
        part->SetData(1, static_cast<short>(direction));
        // False keeps the walk along the group going, so that no part is left with the old facing.
        return false;
      });
      if (group != nullptr) group->AssignOffsets();
    };
    FTilePt candidates[4] = {FTilePt(0, 0), FTilePt(0, 0), FTilePt(0, 0), FTilePt(0, 0)};
    bool found[4] = {};
    bool any = false;
    const bool wantRoof = (flags & kGoodLocUnderRoof) != 0;
    params.SetStartLocation(start, 1);
    // The first pass stays in the room and wants a roof if the flags do, the second drops the
    // roof, and the third drops the room as well. Without the roof flag the second would repeat
    // the first and is skipped.
    for (int pass = 1; pass <= 3 && !any; ++pass) {
      if (pass == 2 && !wantRoof) continue;
      params.SetStayInRoom(pass < 3);
      params.SetPreferUnderRoof(pass == 1 && wantRoof);
      // All four facings are tried even after a hit, because the nearest place is chosen among
      // them afterwards.
      for (int i = 0; i < 4; ++i) {
        face(2 * i);
        found[i] = search(2 * i, &candidates[i]);
        any = any || found[i];
      }
    }
    PlacementSpec::sLookingForRoof = false;
    if (!any) return kTreeFalse;
    if (related == nullptr) {
      RaiseError(kGoodLocErrNoRelatedObject);
      return kTreeError;
    }
    const int tieIndex = related->GetDirection() / 2;
    int best = -1;
    int bestDistance = 0;
    for (int i = 0; i < 4; ++i) {
      if (!found[i]) continue;
      const int distance = candidates[i].SquareDist(start);
      // A tie goes to the later facing only if it matches the related object's; otherwise the one
      // found first stays. With places equally far at facings 0 and 4, a related facing of 4 picks
      // the second and a facing of 2 leaves the first.
      if (best < 0 || distance < bestDistance || (distance == bestDistance && i == tieIndex)) {
        best = i;
        bestDistance = distance;
      }
    }
    // The search loop left the group at facing 6, so the winner's facing has to be restored before
    // the placement test.
    face(2 * best);
    return PlaceFoundLocation(object, candidates[best], level, false, flags);
  }
  // The spiral, for kind 0, every unknown kind, and kind 8 for an object of a single tile.
  if (object->GetDefinitionGUID() == kGoodLocAnyTileGUID) params.SetEditableTilesOnly(false);
  FTilePt found(0, 0);
  // First try: in the start's room, with a roof if one is wanted.
  bool ok = search(-1, &found);
  if (!ok && params.GetPreferUnderRoof()) {
    params.SetPreferUnderRoof(false);
    ok = search(-1, &found);
  }
  if (!ok) {
    // The last try drops the room. The roof preference is off by now, either from the start or
    // since the second try.
    params.SetStayInRoom(false);
    ok = search(-1, &found);
  }
  if (!ok) return kTreeFalse;
  return PlaceFoundLocation(object, found, level, true, flags);
}
