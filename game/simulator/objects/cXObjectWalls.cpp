// The world object's walls: the walls beside it, the wall segment it needs, the directions it
// blocks as a wall would (alone and with its tile), whether walls block a step between tiles, and
// the two wall operations of the behaviour machine's generic calls.
#include <cstdlib>
#include <utility>

#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"

namespace {

// Slot of the object's own blocking mask, one bit per eighth of a turn, stored as if the object
// faced direction 0.
constexpr int kDataWallBlock = 53;
// Stacks come from saved data: the walk up a tile's stack stops after this many objects.
constexpr int kWallMaxStack = 0x8000;

// Into 0..7: the direction comes from data slot 1, which trees write freely.
int WallTurn(int d) { return ((d % 8) + 8) % 8; }

// Rotates within eight bits: what is pushed past bit 7 comes back at the bottom. 0x41 turned by 2
// becomes 0x104, which folds to 0x05.
int WallRotateLeft(int mask, int d) {
  const int m = mask << WallTurn(d);
  return (m | (m >> 8)) & 0xFF;
}

constexpr int kDataWallAdjacency = 5;
constexpr int kDataWallPlacement = 13;
constexpr ObjEntryPoint kEntryWallAdjacency = 6;
constexpr int kWallDiagonalSegments = 16 | 32;

// The wall segments of a tile (none off the lot or without a wall layer).
int WallSegments(const CTilePt& tile) {
  if (cXObject::OutOfBounds(tile) || cXObject::sWorldHooks.tileWallSegments == nullptr) return 0;
  int segments = 0;
  if (!cXObject::sWorldHooks.tileWallSegments(tile, &segments)) return 0;
  return segments;
}

// Without a hook the segments come back unturned. Callers may pass negative turns.
int WallRotate(int segments, int quarterTurns) {
  if (cXObject::sWorldHooks.rotateWalls == nullptr) return segments;
  return cXObject::sWorldHooks.rotateWalls(segments, quarterTurns);
}

// On false the two segments mean nothing: either there is no hook or it found no shared edge.
bool WallSegsBetween(const CTilePt& a, const CTilePt& b, int* segmentA, int* segmentB) {
  return cXObject::sWorldHooks.wallSegsBetweenTiles != nullptr &&
         cXObject::sWorldHooks.wallSegsBetweenTiles(a, b, segmentA, segmentB);
}

// A wall stands on the shared edge of two neighbouring tiles, on either side.
bool WallBetween(const CTilePt& a, const CTilePt& b) {
  int segmentA = 0, segmentB = 0;
  if (!WallSegsBetween(a, b, &segmentA, &segmentB)) return false;
  return (WallSegments(a) & segmentA) != 0 || (WallSegments(b) & segmentB) != 0;
}

bool WallHasDiagonal(const CTilePt& tile) { return (WallSegments(tile) & kWallDiagonalSegments) != 0; }

}  // namespace

int cXObject::GetWallBlockFlags() const {
  if (GetData(kDataWallBlock) == 0) return 0;
  return WallRotateLeft(GetData(kDataWallBlock) & 0xFF, GetDirection());
}

int cXObject::GetWallBlockFlagsAtTile(const CTilePt& tile, int direction) const {
  if (OutOfBounds(tile)) return 0;
  int segments = 0;
  // A hook that fails ends the query with 0, while a missing hook only means no walls, and the
  // objects on the tile still count.
  if (sWorldHooks.tileWallSegments != nullptr && !sWorldHooks.tileWallSegments(tile, &segments)) {
    return 0;
  }
  int mask = 0;
  // Straight walls take the even bits of the eight directions: segment 2 is direction 0, 4 is 2, 8
  // is 4 and 1 is 6.
  if (segments & 1) mask |= 0x40;
  if (segments & 2) mask |= 0x01;
  if (segments & 4) mask |= 0x04;
  if (segments & 8) mask |= 0x10;
  ObjectModule* objects = GetObjectSimLink()->GetObjectModule();
  if (objects != nullptr) {
    cXObject* o = objects->GetObjectFromID(objects->GetTileObjectID(tile));
    for (int n = 0; o != nullptr && n < kWallMaxStack; ++n, o = o->GetNextObjectSibling()) {
      if (o->GetData(kDataWallBlock) != 0) mask += o->GetWallBlockFlags();
    }
  }
  const int d = WallTurn(direction);
  if (d == 0) return mask;
  // Turning left by 8 - d is turning right by d, which gives the mask as seen from the direction:
  // 0x01 seen from 2 is 0x40.
  return WallRotateLeft(mask, 8 - d);
}

// Only one of the flags 1 and 4 on its own asks for a wall. With both or neither the result is 0,
// no segment needed.
int cXObject::GetRequiredSegment() const {
  const int f = GetWallPlacementFlags() & 5;
  const int segment = f == 1 ? 2 : f == 4 ? 8 : 0;
  if (segment == 0 || GetDirection() == 0) return segment;
  // Directions count eighths of a turn and the rotation takes quarters, so direction 6 means 3
  // turns.
  return WallRotate(segment, GetDirection() / 2);
}

void cXObject::UpdateWallAdjacency() {
  if (!RequiresWallAdjacency()) return;
  // Only the low six bits are rebuilt. Off the lot they stay cleared, which can itself count as a
  // change.
  int flags = GetData(kDataWallAdjacency) & ~0x3F;
  const CTilePt tile = GetCTilePt();
  if (!OutOfBounds(tile)) {
    // Seen from the object's facing: the walls turned back by its direction.
    const int walls = WallRotate(WallSegments(tile), (-GetDirection() / 2) % 4);
    // After the turn 1, 2, 4 and 8 stand for left, ahead, right and behind. The slot swaps the
    // middle two: ahead is 0x4 and right is 0x2.
    if (walls & 1) flags |= 0x1;
    if (walls & 2) flags |= 0x4;
    if (walls & 4) flags |= 0x2;
    if (walls & 8) flags |= 0x8;
  }
  if (flags == GetData(kDataWallAdjacency)) return;
  // Stored before the tree runs, so that the tree reads the new flags. The early return above
  // keeps an unchanged slot from starting it.
  SetData(kDataWallAdjacency, static_cast<short>(flags));
  RunTree(kEntryWallAdjacency, 0, nullptr);
}

// Judges single steps on one level only. For tiles farther apart or on different levels false does
// not mean that the way is free.
bool cXObject::IsWallBlockInDirection(const CTilePt& from, const CTilePt& to) const {
  const int dx = to.GetX() - from.GetX();
  const int dy = to.GetY() - from.GetY();
  if (std::abs(dx) > 1 || std::abs(dy) > 1 || from.GetLevel() != to.GetLevel()) return false;
  if (dx == 0 || dy == 0) {
    int segmentFrom = 0, segmentTo = 0;
    if (!WallSegsBetween(from, to, &segmentFrom, &segmentTo)) return false;
    return (WallSegments(from) & segmentFrom) != 0 || (WallSegments(to) & segmentTo) != 0 ||
           WallHasDiagonal(to);
  }
  // Across a corner: the two tiles beside both.
  const CTilePt p(from.GetX() + dx, from.GetY(), from.GetLevel());
  const CTilePt q(from.GetX(), from.GetY() + dy, from.GetLevel());
  if (WallHasDiagonal(from) || WallHasDiagonal(p) || WallHasDiagonal(q)) return true;
  // From (5, 5) to (6, 6) these are the edges of (6, 6) with (6, 5) and with (5, 6). A straight
  // wall that only touches the start does not block.
  return WallBetween(to, p) || WallBetween(to, q);
}

int cXObject::MultiTileWallExclude(StackElem* frame) {
  cXObject* object = GetObjectFromID(frame->GetStackObject());
  if (object == nullptr) {
    RaiseError(kErrNoStackObject);
    return kTreeError;
  }
  const ObjDefinition* def = object->GetDef();
  // An object without a definition or of a single tile keeps its placement flags, and the call
  // still succeeds.
  if (def == nullptr || !object->IsMultiTile()) return kTreeTrue;
  int ox = 0, oy = 0;
  ObjDefFields::GetMultiTileOffsets(*def, &ox, &oy);
  const short subGroup = ObjDefFields::Word(*def, ObjDefFields::kSubGroupKey);
  int flags = 0;
  // Every path returns false, so no part ends the walk and all neighbours are collected.
  object->AnyGroupPart([&](cXObject* part) {
    const ObjDefinition* partDef = part->GetDef();
    if (part == object || partDef == nullptr ||
        ObjDefFields::Word(*partDef, ObjDefFields::kSubGroupKey) != subGroup) {
      return false;
    }
    int px = 0, py = 0;
    ObjDefFields::GetMultiTileOffsets(*partDef, &px, &py);
    const int dx = ox - px;
    const int dy = oy - py;
    // Only parts that share an edge count. Offsets (0, 0) and (1, 1) differ by 2 in total and are
    // skipped, while (0, 0) next to (1, 0) gives dx = -1 and flag 0x200.
    if (std::abs(dx) + std::abs(dy) != 1) return false;
    if (dx == 1) flags |= 0x800;
    if (dx == -1) flags |= 0x200;
    if (dy == 1) flags |= 0x100;
    if (dy == -1) flags |= 0x400;
    return false;
  });
  // Replaces the whole slot, so earlier flags go even when no neighbour was found.
  object->SetData(kDataWallPlacement, static_cast<short>(flags));
  return kTreeTrue;
}

// Temps 0 and 1 hold the ids of the two objects and temp 2 the style. A missing object is an
// error, but tiles without a shared edge only give false.
int cXObject::SetWallStyle() {
  cXObject* first = GetObjectFromID(GetTemp(0));
  cXObject* second = GetObjectFromID(GetTemp(1));
  if (first == nullptr || second == nullptr) {
    RaiseError(kErrNoSuchObject);
    return kTreeError;
  }
  const CTilePt a = first->GetCTilePt();
  const CTilePt b = second->GetCTilePt();
  int segmentA = 0, segmentB = 0;
  if (!WallSegsBetween(a, b, &segmentA, &segmentB)) return kTreeFalse;
  const short style = GetTemp(2);
  for (const auto& [tile, segment] : {std::pair{a, segmentA}, std::pair{b, segmentB}}) {
    if ((WallSegments(tile) & segment) == 0) return kTreeFalse;
    if (sWorldHooks.setWallStyle != nullptr) sWorldHooks.setWallStyle(tile, segment, style);
  }
  return kTreeTrue;
}
