// The sample level "Global" that the sample disc carries: a level file of two static sub-model
// instances of the model "Global", a sky dome (sorted first, shader "GLOBAL_SKY" with the sky flag)
// and a ground slab of 120 x 120 units at height 0 (shader "GLOBAL_GROUND"), both coloured by their
// vertices.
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

// The model "Global": sub-model 0 the sky dome, sub-model 1 the ground.
std::vector<uint8_t> GlobalLevelModel();
// The level, the model and its two shaders.
std::vector<LevelResource> GlobalLevelResources();
