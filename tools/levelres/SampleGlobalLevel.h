// The sample level "Global" that the sample disc carries: a level file of two static sub-model
// instances of the model "Global", a sky dome (sorted first, shader "GLOBAL_SKY" with the sky flag)
// and a ground slab under the whole sample town (its lots lie between 0 and 128 on both axes) at
// height 0 in squares of two greens (shaders "GLOBAL_GROUND" and "GLOBAL_GROUND_DARK"), and as its ray-cast sub-model the slab as one indexed piece in a quad
// tree, which rays find. The shaders are lit: the ground's greens under the outdoor lights of the
// hour, the white dome under the sky lights.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct LevelResource {
  std::string type;  // "levels", "models", "shaders"
  std::string name;
  std::vector<uint8_t> bytes;
};

constexpr const char* kGlobalLevelName = "Global";
// The dome stands over the origin and reaches past the town's far corner, so a camera over any of
// the town's lots is under it.
constexpr float kGlobalSkyRadius = 280.0f;
// The ground slab: 38 x 38 squares of 15 units from -285 to 285 on both axes, out to the dome.
constexpr float kGlobalGroundMin = -285.0f;
constexpr float kGlobalGroundSquare = 15.0f;
constexpr int kGlobalGroundSquares = 38;
constexpr float kGlobalGroundMax = kGlobalGroundMin + kGlobalGroundSquare * kGlobalGroundSquares;
// The rain the weather draws in front of the camera (the world data's rain model) and its shader.
constexpr const char* kRainModelName = "RAIN";
constexpr const char* kRainShaderName = "RAIN_STREAK";
// The trees between the lots (mid-lot scenery of the level) and their shaders.
constexpr const char* kTreeModelName = "TREE";
constexpr const char* kTreeBarkShaderName = "TREE_BARK";
constexpr const char* kTreeLeavesShaderName = "TREE_LEAVES";

// The model "Global": sub-model 0 the sky dome, sub-model 1 the ground, sub-model 2 the ground
// for rays.
std::vector<uint8_t> GlobalLevelModel();
// The rain: streaks in a block 12 units across, from 10 below its origin to 4 above.
std::vector<uint8_t> RainModel();
// A tree 3.4 units high: a trunk and a crown of two blocks.
std::vector<uint8_t> TreeModel();
// Where the level's trees stand (world x, y) and their turn about the vertical (radians).
std::vector<std::array<float, 3>> SampleTreePlaces();
// The level, the model and its three shaders, and the rain's model and shader; the level holds
// the trees between the lots unless asked for without them (a room built on the outdoor level).
std::vector<LevelResource> GlobalLevelResources(bool withTrees = true);
