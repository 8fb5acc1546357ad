// The wall model tables and the small functions shared by the walls, fences, building shells and
// wall painting: wall configuration indices, wallpaper and shadow wall ids, the end-cap variant of
// a wall face, the diagonal sides and directions on the tile grid, and the segment that best faces
// a normal. Also the wall style predicates the tile world does not need itself.
#pragma once

#include <cstdint>

#include "base/EVec3.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/routing/TileWalls.h"


// Rows of wall model ids by kind (plain, doors, windows): entries 0 to 8 hold the nine end
// variants of the row's base name, entry 9 is not used. Row 0 holds the plain (and shadow) walls.
constexpr int kWallTableRows = 15;
constexpr int kWallTableColumns = 10;
constexpr int kWallVariants = 9;
extern uint32_t g_wallTable[kWallTableRows][kWallTableColumns];
// "WALL_DIAGONAL" with the nine end-variant suffixes.
extern uint32_t g_diagWallTable[kWallVariants];
// The ids of the ten shader names of a wall model: slots 0 to 4 the lit faces, 5 to 9 the black
// edges and tops.
constexpr int kWallShaderSlots = 10;
extern uint32_t kWallShaderOrder[kWallShaderSlots];
// Fills the tables above from the model and shader names (once; later calls do nothing).
void InitWallTables();
// The base name of a wall table row and the suffix of an end variant (for tools and tests).
const char* WallTableRowName(int row);
const char* WallVariantSuffix(int variant);

// End-cap flags: 1 right end extends, 2 left end extends, 4 right end capped, 8 left end capped.
// The variant: 1 gives 2, 2 gives 3, 3 gives 1, 4 gives 4, 6 gives 8, 8 gives 5, 9 gives 7, 12
// gives 6, anything else 0.
int GetWallType(unsigned flags);

// The wall style predicates beyond the tile world's: the gate styles 17 to 21, the locked door 4.
bool IsGateStyle(WallStyle style);
bool IsDoorLocked(WallStyle style);

// The configuration index of a segment: 8 gives 0, 2 gives 1, 4 gives 2, 1 gives 3, 0x20 gives 4,
// 0x10 gives 5, anything else -1.
int RemapWallId(TileWallsSegment segment);
// The shader of the wall pattern with that number in the game-wide wall set; 0 (no wallpaper)
// for a number outside the set.
uint32_t RemapWallpaperId(unsigned pattern);
// The plain-wall (row 0) id of the same end variant for a door or window model id; any other id
// is returned as it is.
uint32_t RemapWallShadowId(uint32_t id);
// 1 and 3, 2 and 4 face each other; any other side gives 0.
DiagonalSideSelector GetOppositeDiagonalSide(DiagonalSideSelector side);
// The grid step a face of the segment looks along, and the side of a diagonal the normal picks.
CTilePt GetDirFromNormal(const EVec3& normal, TileWallsSegment segment,
                         DiagonalSideSelector& side);
// The segment whose axis lies closest to the normal (the earlier axis on a tie): x gives 1 or 4,
// the (1, 1) diagonal 0x10, the (1, -1) diagonal 0x20, y gives 2 or 8.
TileWallsSegment GetWallSegmentFromNormal(const EVec3& normal);
