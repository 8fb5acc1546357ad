/*
 * Pins the wall id functions to worked values, one group of functions per test. Most cases are
 * plain inputs and outputs, but two tests lean on shared state: the shadow id test needs the wall
 * tables filled first, and the wallpaper test swaps the game-wide pattern services for its own set
 * and puts them back.
 */
#include "game/world/WallIds.h"

#include <gtest/gtest.h>

#include "engine/resource/EResourceManager.h"
#include "game/world/TilePatterns.h"

namespace {

TEST(WallIds, ConfigurationIndexOfEverySegment) {
  // The value must be exactly one known segment: 3 joins 1 and 2 and gives -1, as do 0 and 0x40.
  const std::pair<TileWallsSegment, int> cases[] = {{8, 0},    {2, 1},  {4, 2}, {1, 3},
                                                    {0x20, 4}, {0x10, 5}, {0, -1}, {3, -1},
                                                    {0x40, -1}};
  for (const auto& [segment, index] : cases) EXPECT_EQ(RemapWallId(segment), index) << segment;
}

TEST(WallIds, SegmentFromNormal) {
  // (0, 0, 1) is level with every axis: the first axis wins the tie, and its dot product is not
  // positive.
  EXPECT_EQ(GetWallSegmentFromNormal(EVec3(0.0f, 0.0f, 1.0f)), 4u);
  // A small tilt keeps the x axis: it scores 1.0, the unit (1, 1) diagonal only 1.1 / 1.414, about
  // 0.78.
  EXPECT_EQ(GetWallSegmentFromNormal(EVec3(1.0f, 0.1f, 0.0f)), 1u);
  EXPECT_EQ(GetWallSegmentFromNormal(EVec3(-1.0f, 0.1f, 0.0f)), 4u);
  EXPECT_EQ(GetWallSegmentFromNormal(EVec3(0.1f, 1.0f, 0.0f)), 2u);
  EXPECT_EQ(GetWallSegmentFromNormal(EVec3(0.1f, -1.0f, 0.0f)), 8u);
  EXPECT_EQ(GetWallSegmentFromNormal(EVec3(1.0f, 1.0f, 0.0f)), 0x10u);
  EXPECT_EQ(GetWallSegmentFromNormal(EVec3(-1.0f, 1.0f, 0.0f)), 0x20u);
}

TEST(WallIds, ShadowIdsAndEndVariants) {
  // The lookups below read the tables, so they must be filled here, whichever test runs first.
  InitWallTables();
  const uint32_t shadow = EResourceManager::CalcId("WALL_STRAIGHT_BOTHCAP", true);
  EXPECT_EQ(RemapWallShadowId(shadow), shadow) << "a shadow id is kept";
  EXPECT_EQ(RemapWallShadowId(EResourceManager::CalcId("WALL_WINDOW_FANCY_BOTHCAP", true)), shadow);
  EXPECT_EQ(RemapWallShadowId(
                EResourceManager::CalcId("WALL_WINDOW_PEEKHOLEFANCY_LEFT_EXTENDS_CAP", true)),
            g_wallTable[0][8]);
  EXPECT_EQ(RemapWallShadowId(12345u), 12345u);
  // Flags 5 and 15 both extend and cap the same end, which has no variant, so they give 0.
  const std::pair<unsigned, int> types[] = {{0, 0}, {1, 2}, {2, 3}, {3, 1}, {4, 4}, {5, 0},
                                            {6, 8}, {8, 5}, {9, 7}, {12, 6}, {15, 0}};
  for (const auto& [flags, variant] : types) EXPECT_EQ(GetWallType(flags), variant) << flags;
  EXPECT_EQ(GetOppositeDiagonalSide(1), 3);
  EXPECT_EQ(GetOppositeDiagonalSide(4), 2);
  EXPECT_EQ(GetOppositeDiagonalSide(0), 0);
}

TEST(WallIds, DirectionsFromNormals) {
  // Starts at 7, a value that is no side, so the 0 checked below must have been written by the
  // call.
  DiagonalSideSelector side = 7;
  EXPECT_EQ(GetDirFromNormal(EVec3(0.0f, 0.0f, 0.0f), 1, side), CTilePt(1, 0, 0));
  EXPECT_EQ(side, 0);
  EXPECT_EQ(GetDirFromNormal(EVec3(1.0f, 0.0f, 0.0f), 0x10, side), CTilePt(1, 1, 0));
  EXPECT_EQ(side, 2);
  EXPECT_EQ(GetDirFromNormal(EVec3(-1.0f, 0.0f, 0.0f), 0x20, side), CTilePt(-1, 1, 0));
  EXPECT_EQ(side, 1);
}

// The wallpaper number comes from save data: the last row of the set names a shader, one past it
// names none.
TEST(WallIds, WallpaperNumbersOutsideTheSetNameNoShader) {
  // Static, so that the lambda below can return it without a capture.
  static WallTile s_set[3] = {};
  s_set[2].shader = 0xABCDu;
  TilePatternServices& services = GetTilePatternServices();
  const TilePatternServices saved = services;
  services.wallSet = [](int* count) -> const WallTile* {
    *count = 3;
    return s_set;
  };
  EXPECT_EQ(RemapWallpaperId(2), 0xABCDu);
  EXPECT_EQ(RemapWallpaperId(3), 0u);
  EXPECT_EQ(RemapWallpaperId(255), 0u);
  services = saved;
  // The services are back as they were, so number 2, found a moment ago, now has no set to look
  // in.
  EXPECT_EQ(RemapWallpaperId(2), 0u) << "no set";
}

}  // namespace
