// The tile geometry the wall and floor tools share: dragged points on the tile-corner grid turned
// into the row of tiles that owns the walls along the drag, the face of a wall the camera sees,
// one-step moves of points and tiles, the room at a tile; and the stock and sell-count records the
// tools hand to the build/buy screens. Cursor positions are in world order, tiles in tile order
// (world x is tile y).
#pragma once

#include <vector>

#include "base/EVec3.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/routing/TileWalls.h"

class ETuksCam;

namespace InteractorModule {

// A floor pattern and a tile count: tiles taken off the lot (returned to the household's stock)
// or, at a floor painter's swap, the tiles used.
struct InvStock {
  int pattern = 0;
  int count = 0;
};
// A wall pattern and the number of faces whose covering was removed.
struct PatternSellCount {
  int pattern = 0;
  int count = 0;
};
// A wall style and the number of wall or fence pieces removed.
struct FenceSellCount {
  int style = 0;
  int count = 0;
};

// The wall painter's cursor turns a quarter further than the wall.
constexpr float kCursorBaseAdditionalRotation = 1.5707964f;
// The bare face of a wall: nothing to return when its covering goes.
constexpr int kBareWallPattern = 116;

// The entry of the pattern counts one more; a pattern without one is appended with count 1.
void IncrementSellCountForPattern(int pattern, std::vector<PatternSellCount>& counts);
void IncrementSellCountForStyle(int style, std::vector<FenceSellCount>& counts);

// Which face (0 or 1) of the wall from a to b the camera looks at; the offset, when wanted, is a
// quarter tile from the line toward the camera.
int GetVisibleSideOfWall(const ETuksCam* camera, const EVec3& a, const EVec3& b, EVec3* offset);
// The same for a viewing direction (eye minus target) given directly.
int GetVisibleSideOfWall(const EVec3& view, const EVec3& a, const EVec3& b, EVec3* offset);
// The first and last tile of the row along the dragged edge from corner a to corner b (each tile
// owns the segment on the edge); both at level 1, which callers replace by the tool's story.
void ConvertVertsToTiles(const EVec3& a, const EVec3& b, CTilePt& ta, CTilePt& tb);
// Moves the world point by n in the compass direction (0 x-, 1 x+, 2 y-, 3 y+, 4 both -, 5 both +,
// 6 x- y+, 7 x+ y-); other values leave it.
void GetAdjacentTileCoordinates(int direction, int n, EVec3& p);
// The room at the tile; a tile split by a diagonal gives the first room of its pair; 0 without a
// room manager there.
unsigned char GetRoomIdFromPoint(CTilePt& tile);
// Orders the two tiles of a straight or diagonal drag, keeping the drag on the same edge.
void ForcePointDir(CTilePt& a, CTilePt& b);
// Moves a picked wall's segment and tiles to the tile that owns the face on the side; diagonal
// segments give the diagonal side instead.
void ZemGetAdjacentTile(TileWallsSegment& segment, bool sideIsZero, DiagonalSideSelector& side,
                        CTilePt& a, CTilePt& b);
}  // namespace InteractorModule
