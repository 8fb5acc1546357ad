// The world object's walls: the directions it blocks as a wall would, alone and with its tile.
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"

namespace {

constexpr int kDataWallBlock = 53;
// Stacks come from saved data: the walk up a tile's stack stops after this many objects.
constexpr int kWallMaxStack = 0x8000;

// Into 0..7: the direction comes from data slot 1, which trees write freely.
int WallTurn(int d) { return ((d % 8) + 8) % 8; }

int WallRotateLeft(int mask, int d) {
  const int m = mask << WallTurn(d);
  return (m | (m >> 8)) & 0xFF;
}

}  // namespace

int cXObject::GetWallBlockFlags() const {
  if (GetData(kDataWallBlock) == 0) return 0;
  return WallRotateLeft(GetData(kDataWallBlock) & 0xFF, GetDirection());
}

int cXObject::GetWallBlockFlagsAtTile(const CTilePt& tile, int direction) const {
  if (OutOfBounds(tile)) return 0;
  int segments = 0;
  if (sWorldHooks.tileWallSegments != nullptr && !sWorldHooks.tileWallSegments(tile, &segments)) {
    return 0;
  }
  int mask = 0;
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
  return WallRotateLeft(mask, 8 - d);
}
