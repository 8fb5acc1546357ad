/*
 * Builds the resource ids of wall models and wall shaders from their names, and translates between
 * the numberings used for walls: neighbour flags, segment bits, directions, diagonal sides and
 * pattern numbers. InitWallTables fills the three global tables once. RemapWallShadowId calls it
 * itself, but code that reads the tables directly must have called it before, since they hold
 * zeros until then. The remaining conversions need no tables, except that wallpaper lookup goes
 * through the installed pattern services.
 */
#include "game/world/WallIds.h"

#include <cmath>
#include <string>

#include "engine/resource/EResourceManager.h"
#include "game/world/TilePatterns.h"

uint32_t g_wallTable[kWallTableRows][kWallTableColumns];
uint32_t g_diagWallTable[kWallVariants];
uint32_t kWallShaderOrder[kWallShaderSlots];

namespace {

// The position is the row number in g_wallTable. The plain wall has to stay first, because
// RemapWallShadowId maps the other rows to row 0.
const char* const kRowNames[kWallTableRows] = {
    "WALL_STRAIGHT",
    "WALL_STRAIGHT_DOOR",
    "WALL_STRAIGHT_DOOR_DOUBLE_LEFT",
    "WALL_STRAIGHT_DOOR_DOUBLE",
    "WALL_STRAIGHT_DOOR_DOUBLE_RIGHT",
    "WALL_WINDOW_FULLHEIGHT",
    "WALL_WINDOW_LARGEPUNCHED",
    "WALL_WINDOW_HALFHEIGHT",
    "WALL_WINDOW_SMALLPUNCHED",
    "WALL_WINDOW_STOREFRONTLEFT",
    "WALL_WINDOW_STOREFRONTMIDDLE",
    "WALL_WINDOW_STOREFRONTRIGHT",
    "WALL_WINDOW_PEEKHOLEFANCY",
    "WALL_WINDOW_ALIEN",
    "WALL_WINDOW_FANCY",
};
// The order matches the numbers GetWallType returns, so the two must change together.
const char* const kVariantSuffixes[kWallVariants] = {
    "",          "_BOTH_EXTENDS", "_RIGHT_EXTENDS",     "_LEFT_EXTENDS",    "_RIGHT_CAP",
    "_LEFT_CAP", "_BOTHCAP",      "_RIGHT_EXTENDS_CAP", "_LEFT_EXTENDS_CAP",
};
const char* const kShaderNames[kWallShaderSlots] = {
    "NORTHLOW",   "NORTH",              "NORTHN",             "NORTHW",       "NORTHE",
    "WALL_BLACKLOWTOP", "WALL_BLACK", "WALL_BLACK_ANGLENW", "WALL_BLACK_ANGLENE", "WALL_BLACKLOW",
};

bool s_tablesInited = false;

uint32_t NameId(const std::string& name) { return EResourceManager::CalcId(name.c_str(), true); }

}  // namespace

void InitWallTables() {
  if (s_tablesInited) return;
  s_tablesInited = true;
  for (int row = 0; row < kWallTableRows; ++row) {
    for (int v = 0; v < kWallVariants; ++v)
      g_wallTable[row][v] = NameId(std::string(kRowNames[row]) + kVariantSuffixes[v]);
    // The column after the variants holds zero; the lookup in RemapWallShadowId stops before it.
    g_wallTable[row][kWallVariants] = 0;
  }
  for (int v = 0; v < kWallVariants; ++v)
    g_diagWallTable[v] = NameId(std::string("WALL_DIAGONAL") + kVariantSuffixes[v]);
  for (int s = 0; s < kWallShaderSlots; ++s) kWallShaderOrder[s] = NameId(kShaderNames[s]);
}

// An index out of range gives an empty string, so the result is never null.
const char* WallTableRowName(int row) {
  return row >= 0 && row < kWallTableRows ? kRowNames[row] : "";
}

const char* WallVariantSuffix(int variant) {
  return variant >= 0 && variant < kWallVariants ? kVariantSuffixes[variant] : "";
}

// Against kVariantSuffixes the bits read as 1 right extends, 2 left extends, 4 right cap, 8 left
// cap. For example, 9 is 1 + 8 and gives 7, "_RIGHT_EXTENDS_CAP". Combinations not listed, such as
// 5 with both on the right, give 0, the plain form.
int GetWallType(unsigned flags) {
  switch (flags) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 1;
    case 4: return 4;
    case 6: return 8;
    case 8: return 5;
    case 9: return 7;
    case 12: return 6;
    default: return 0;
  }
}

bool IsGateStyle(WallStyle style) { return style >= 17 && style <= 21; }
bool IsDoorLocked(WallStyle style) { return style == 4; }

// The result is the segment's position in the map: 8 gives 0 and 0x10 gives 5. Exactly one bit
// must be set; a combination such as 3 gives -1.
int RemapWallId(TileWallsSegment segment) {
  static const TileWallsSegment s_wallConfigIdMap[6] = {8, 2, 4, 1, 0x20, 0x10};
  for (int i = 0; i < 6; ++i)
    if (s_wallConfigIdMap[i] == segment) return i;
  return -1;
}

uint32_t RemapWallpaperId(unsigned pattern) {
  // The pattern number comes from the lot's tile data (save data): a number outside the set names
  // no wallpaper.
  const TilePatternServices& services = GetTilePatternServices();
  // Stays 0 when no set is installed; a pattern equal to the count is already outside the set.
  int count = 0;
  const WallTile* set = services.wallSet != nullptr ? services.wallSet(&count) : nullptr;
  if (set == nullptr || pattern >= unsigned(count)) return 0;
  return set[pattern].shader;
}

// Turns a door or window wall into the plain wall with the same ends: the id of
// "WALL_STRAIGHT_DOOR_LEFT_CAP" becomes that of "WALL_STRAIGHT_LEFT_CAP". Ids not found, including
// row 0's own, come back unchanged.
uint32_t RemapWallShadowId(uint32_t id) {
  InitWallTables();
  for (int row = 1; row < kWallTableRows; ++row)
    for (int v = 0; v < kWallVariants; ++v)
      if (g_wallTable[row][v] == id) return g_wallTable[0][v];
  return id;
}

// The pairs are the two sides GetDirFromNormal gives for one diagonal: 2 and 4 for segment 0x10, 1
// and 3 for 0x20.
DiagonalSideSelector GetOppositeDiagonalSide(DiagonalSideSelector side) {
  switch (side) {
    case 1: return 3;
    case 3: return 1;
    case 2: return 4;
    case 4: return 2;
    default: return 0;
  }
}

// The normal matters only for the two diagonals, where the sign of x picks the side and x = 0
// counts as negative. For other segments side is 0, and an unknown or combined segment gives the
// zero tile point.
CTilePt GetDirFromNormal(const EVec3& normal, TileWallsSegment segment,
                         DiagonalSideSelector& side) {
  side = 0;
  switch (segment) {
    case 1: return CTilePt(kCTilePtDir3, 0);
    case 2: return CTilePt(kCTilePtDir1, 0);
    case 4: return CTilePt(kCTilePtDir2, 0);
    case 8: return CTilePt(kCTilePtDir0, 0);
    case 0x10:
      if (normal.x > 0.0f) {
        side = 2;
        return CTilePt(eCTilePtDir(5), 0);
      }
      side = 4;
      return CTilePt(eCTilePtDir(4), 0);
    case 0x20:
      if (normal.x > 0.0f) {
        side = 3;
        return CTilePt(eCTilePtDir(6), 0);
      }
      side = 1;
      return CTilePt(eCTilePtDir(7), 0);
    default:
      return CTilePt(0, 0, 0);
  }
}

// Picks the axis with the largest absolute dot product, then uses the sign to separate opposite
// straight segments; a diagonal has one segment for both signs. For (0.6, 0.8, 0) the dots are
// 0.6, 0.99, -0.14 and 0.8, giving 0x10. A tie keeps the earlier axis, and a zero normal ends as
// 4.
TileWallsSegment GetWallSegmentFromNormal(const EVec3& normal) {
  static const EVec3 s_axes[4] = {
      EVec3(1.0f, 0.0f, 0.0f),
      EVec3(0.70710678f, 0.70710678f, 0.0f),
      EVec3(0.70710678f, -0.70710678f, 0.0f),
      EVec3(0.0f, 1.0f, 0.0f),
  };
  int best = 0;
  float bestDot = normal * s_axes[0];
  for (int i = 1; i < 4; ++i) {
    const float d = normal * s_axes[i];
    if (std::fabs(bestDot) < std::fabs(d)) best = i, bestDot = d;
  }
  switch (best) {
    case 0: return bestDot > 0.0f ? 1u : 4u;
    case 1: return 0x10u;
    case 2: return 0x20u;
    default: return bestDot > 0.0f ? 2u : 8u;
  }
}

// Returns the single shared record by reference, so assigning to its members is how the services
// are installed.
TilePatternServices& GetTilePatternServices() {
  static TilePatternServices services;
  return services;
}
