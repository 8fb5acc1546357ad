// The wall tests of object placement and the build tools' wall and floor undo of the fixed world.
#include <memory>

#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/CWallArray.h"
#include "game/simulator/routing/MultiLevelArray.h"
#include "game/simulator/routing/cFixedWorld.h"

namespace {

// Side i of an object's frame: the segment it tests, the flag that needs a wall there and the
// flag that forbids one.
struct WallCheckSide {
  TileWallsSegment segment;
  int needed;
  int forbidden;
};
constexpr WallCheckSide kWallCheckSides[4] = {
    {kWallYMinus, kWallNeededSide0, kWallForbiddenSide0},
    {kWallXMinus, kWallNeededSide1, kWallForbiddenSide1},
    {kWallXPlus, kWallNeededSide2, kWallForbiddenSide2},
    {kWallYPlus, kWallNeededSide3, kWallForbiddenSide3},
};

// A failed test leaves one of these in gPlacementError, while a passed test leaves the old value
// there, so the code means something only after a false result.
constexpr int kWallErrorNoCorner = 4;
constexpr int kWallErrorCorner = 5;
constexpr int kWallErrorMissing = 6;
constexpr int kWallErrorNotAllowed = 7;
constexpr int kWallErrorStyle = 22;
constexpr int kWallErrorNoDiagonal = 23;

bool WallCheckFail(int code) {
  gPlacementError = code;
  return false;
}

// Both walls of two edges that meet make a corner. Opposite walls, such as 0x01 with 0x04, make
// none.
bool HasCorner(const TileWalls& walls) {
  return walls.HasWall(kWallXMinus | kWallYMinus) || walls.HasWall(kWallXMinus | kWallYPlus) ||
         walls.HasWall(kWallYMinus | kWallXPlus) || walls.HasWall(kWallYPlus | kWallXPlus);
}

// Whether fixed-point value v lies strictly between a and b.
bool StrictlyBetween(int v, int a, int b) { return a < v && v < b; }

}  // namespace

// Turns the walls of the tile under position into the object's frame and holds them against flags.
// Without a world the tile counts as bare: flags of 0 still pass, and other flags fail on the
// first side at the latest.
bool CheckWallFlags(const FTilePt& position, int level, int facing, int flags) {
  const cFixedWorld* world = GetFixedWorld();
  const CTilePt tile(position.x.Integer(), position.y.Integer(), level);
  TileWalls walls = world != nullptr ? world->GetWall(tile) : TileWalls();
  if ((flags & kWallNeedsDiagonal) != 0 && !walls.HasDiagonal())
    return WallCheckFail(kWallErrorNoDiagonal);
  if ((flags & kWallDiagonalAllowed) == 0 && walls.HasDiagonal())
    return WallCheckFail(kWallErrorNotAllowed);
  if (flags == 0) return true;
  // Quarter turns into the object's frame: facing 2 gives 3, 4 gives 2 and 6 gives 1. Adding 4
  // repairs a negative remainder: facing 10 gives -1, then 3, the same as facing 2.
  const int turns = (((8 - facing) / 2) % 4 + 4) % 4;
  if (turns != 0) walls.Rotate(turns);
  const bool corner = HasCorner(walls);
  if ((flags & kWallNeedsCorner) != 0 && !corner) return WallCheckFail(kWallErrorNoCorner);
  if ((flags & kWallNoCorner) != 0 && corner) return WallCheckFail(kWallErrorCorner);
  // At another facing, across stays the object's own tile, so the bounds test below looks at that
  // tile instead.
  const bool rightAngle = facing == 0 || facing == 2 || facing == 4 || facing == 6;
  for (const WallCheckSide& side : kWallCheckSides) {
    CTilePt across = tile;
    // The side's segment turned back to the world's frame names the tile across it.
    if (rightAngle) TileWalls::GetAdjacentTile(TileWalls::RotateSegment(side.segment, 4 - turns),
                                               &across);
    const bool present = walls.HasWall(side.segment);
    // The bounds count on each side, even one that flags does not name, and are tested before a
    // needed wall is looked for.
    if (((flags & side.forbidden) != 0 && present) || world == nullptr ||
        world->OutOfBounds(across))
      return WallCheckFail(kWallErrorNotAllowed);
    if ((flags & side.needed) == 0) continue;
    if (!present) return WallCheckFail(kWallErrorMissing);
    const WallStyle style = walls.GetStyle(side.segment);
    if (IsFenceStyle(style)) {
      if ((flags & kWallFenceCounts) == 0) return WallCheckFail(kWallErrorStyle);
    } else if (!IsNormalStyle(style) && !IsWindowStyle(style)) {
      return WallCheckFail(kWallErrorStyle);
    }
  }
  return true;
}

// Tells whether a wall runs through the inside of rect, which is in sixteenths of a tile. A wall
// that only touches the rectangle's border does not cut it.
bool SectWall(FTileRect* rect, int level) {
  const cFixedWorld* world = GetFixedWorld();
  if (world == nullptr || rect == nullptr) return false;
  const int xMin = rect->left.Raw(), xMax = rect->right.Raw();
  const int yMin = rect->top.Raw(), yMax = rect->bottom.Raw();
  // Right and bottom are exclusive, hence the - 1: a rectangle from 144 to 160 visits tile 9
  // alone.
  for (int x = xMin >> 4; x <= (xMax - 1) >> 4; ++x) {
    for (int y = yMin >> 4; y <= (yMax - 1) >> 4; ++y) {
      const TileWalls walls = world->GetWall(CTilePt(x, y, level));
      for (TileWallsSegment s = walls.First(); s != 0; s = walls.Next(s)) {
        if (IsDoorlikeStyle(walls.GetStyle(s))) continue;
        bool cuts = false;
        switch (s) {
          case kWallXMinus:
            cuts = StrictlyBetween(16 * x, xMin, xMax);
            break;
          case kWallYMinus:
            cuts = StrictlyBetween(16 * y, yMin, yMax);
            break;
          case kWallDiagonal10:
            // The sum x + y is constant along this diagonal, 336 on tile (10, 10). A rectangle
            // from 160 to 168 on both axes has sums from 320 to 336, so it only touches the line.
            cuts = StrictlyBetween(16 * (x + y + 1), xMin + yMin, xMax + yMax);
            break;
          case kWallDiagonal20:
            // Here y - x is constant. It is smallest at the right top corner and largest at the
            // left bottom one, so the x limits change places.
            cuts = StrictlyBetween(16 * (y - x), yMin - xMax, yMax - xMin);
            break;
          default:  // 0x04 and 0x08 are 0x01 and 0x02 of the next tiles
            break;
        }
        if (cuts) return true;
      }
    }
  }
  return false;
}

// The caller owns the returned copy and has to free it, for instance through
// DestroyWallUndoBuffer. Null means there is no active wall layer.
CWallArray* cFixedWorld::CreateWallUndoBuffer() {
  const CWallArray* active = GetWallLayer();
  if (active == nullptr) return nullptr;
  auto* copy = new CWallArray(active->GetXSize(), active->GetYSize(), active->GetXPos(),
                              active->GetYPos(), active->GetZSize());
  copy->CopyFrom(active);
  return copy;
}

// Call this before the walls are edited, or pass the earlier walls as source, because a null
// source keeps the active layer as it is now.
void cFixedWorld::PrepareWallUndoBuffer(CWallArray* source) {
  if (!m_wallUndo) m_wallUndo.reset(CreateWallUndoBuffer());
  if (!m_wallUndo) return;
  const CWallArray* from = source != nullptr ? source : GetWallLayer();
  if (from != nullptr && from != m_wallUndo.get()) m_wallUndo->CopyFrom(from);
}

// Null drops the world's own buffer. That buffer is also recognised by its address and released
// through m_wallUndo, since a plain delete would leave the member pointing at freed memory.
void cFixedWorld::DestroyWallUndoBuffer(CWallArray* array) {
  if (array != nullptr) {
    if (array == m_wallUndo.get()) {
      m_wallUndo.reset();
    } else {
      delete array;
    }
    return;
  }
  m_wallUndo.reset();
}

void cFixedWorld::UndoWallChanges() {
  CWallArray* active = GetWallLayer();
  if (!m_wallUndo || active == nullptr) return;
  // The present walls are copied before they are overwritten and then become the undo buffer, so a
  // second call brings the change back.
  std::unique_ptr<CWallArray> before(CreateWallUndoBuffer());
  active->CopyFrom(m_wallUndo.get());
  CommitWallChanges();
  m_wallUndo->CopyFrom(before.get());
}

void cFixedWorld::CommitWallChanges() { RebuildRoomsOnPlayerLot(); }

void cFixedWorld::PrepareFloorUndoBuffer() {
  const CFloorArray* active = GetFloorLayer();
  if (active == nullptr) return;
  if (!m_floorUndo)
    m_floorUndo = std::make_unique<CFloorArray>(active->GetXSize(), active->GetYSize(),
                                                active->GetXPos(), active->GetYPos(),
                                                active->GetZSize());
  m_floorUndo->CopyFrom(active);
}

// Exchanges the floors with the buffer, so a second call restores the edit. Rooms are not rebuilt,
// unlike after a wall undo.
void cFixedWorld::UndoFloorChanges() {
  CFloorArray* active = GetFloorLayer();
  if (!m_floorUndo || active == nullptr) return;
  CFloorArray before(active->GetXSize(), active->GetYSize(), active->GetXPos(), active->GetYPos(),
                     active->GetZSize());
  before.CopyFrom(active);
  active->CopyFrom(m_floorUndo.get());
  m_floorUndo->CopyFrom(&before);
}

void cFixedWorld::DestroyFloorUndoBuffer() { m_floorUndo.reset(); }
