// The sample level "Global" that the sample disc carries: a level file of two static sub-model
// instances of the model "Global", a sky dome (sorted first, shader "GLOBAL_SKY" with the sky flag)
// and a ground slab of 120 x 120 units at height 0 in squares of two greens (shaders "GLOBAL_GROUND"
// and "GLOBAL_GROUND_DARK"), and as its ray-cast sub-model the slab as one indexed piece in a quad
// tree, which rays find. The shaders are lit: the ground's greens under the outdoor lights of the
// hour, the white dome under the sky lights.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LevelResource {
  std::string type;  // "levels", "models", "shaders"
  std::string name;
  std::vector<uint8_t> bytes;
};

constexpr const char* kGlobalLevelName = "Global";
constexpr float kGlobalSkyRadius = 60.0f;
constexpr float kGlobalGroundHalfSize = 60.0f;

// The model "Global": sub-model 0 the sky dome, sub-model 1 the ground, sub-model 2 the ground
// for rays.
std::vector<uint8_t> GlobalLevelModel();
// The level, the model and its three shaders.
std::vector<LevelResource> GlobalLevelResources();
