#include "tools/levelres/SampleGlobalLevel.h"

#include <cmath>

#include "base/EChecksum.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/levelres/LevelWriter.h"

namespace {

constexpr uint32_t kStripColours = 0x004;  // the strip set carries vertex colours
constexpr uint32_t kSkyShaderFlag = 0x200;
constexpr uint32_t kDefaultSortGroup = 0x2000;
constexpr int kDomeSegments = 12;
constexpr int kDomeRings = 3;

uint32_t NameId(const char* name) { return EChecksum::ComputeSymbol(name, 0); }

void AddVertex(ModelStrip& strip, float x, float y, float z, uint8_t r, uint8_t g, uint8_t b) {
  strip.positions.insert(strip.positions.end(), {x, y, z, 1.0f});
  strip.colours.insert(strip.colours.end(), {r, g, b, 255});
}

// Bands of a half sphere from the horizon to the top, light blue below, deep blue above.
ModelStripSet DomeStrips() {
  ModelStripSet set;
  set.flags = kStripColours;
  set.shaderId = NameId("GLOBAL_SKY");
  const float pi = 3.14159265f;
  for (int ring = 0; ring < kDomeRings; ++ring) {
    ModelStrip strip;
    for (int s = 0; s <= kDomeSegments; ++s) {
      const float a = 2.0f * pi * float(s % kDomeSegments) / float(kDomeSegments);
      for (int k = 0; k < 2; ++k) {
        const int r = ring + k;
        const float e = 0.5f * pi * float(r) / float(kDomeRings);
        const float radius = kGlobalSkyRadius * std::cos(e);
        const float t = float(r) / float(kDomeRings);
        AddVertex(strip, radius * std::cos(a), radius * std::sin(a), kGlobalSkyRadius * std::sin(e),
                  uint8_t(170 - 110 * t), uint8_t(205 - 95 * t), uint8_t(240 - 40 * t));
      }
    }
    set.strips.push_back(strip);
  }
  return set;
}

// A slab of 8 x 8 squares in two greens, one strip a square.
ModelStripSet GroundStrips() {
  ModelStripSet set;
  set.flags = kStripColours;
  set.shaderId = NameId("GLOBAL_GROUND");
  constexpr int kSquares = 8;
  const float size = 2.0f * kGlobalGroundHalfSize / float(kSquares);
  for (int row = 0; row < kSquares; ++row) {
    for (int col = 0; col < kSquares; ++col) {
      ModelStrip strip;
      const bool light = ((row + col) & 1) == 0;
      const uint8_t g = light ? 160 : 120;
      const float x0 = -kGlobalGroundHalfSize + float(col) * size;
      const float y0 = -kGlobalGroundHalfSize + float(row) * size;
      AddVertex(strip, x0, y0, 0.0f, 70, g, 50);
      AddVertex(strip, x0, y0 + size, 0.0f, 70, g, 50);
      AddVertex(strip, x0 + size, y0, 0.0f, 70, g, 50);
      AddVertex(strip, x0 + size, y0 + size, 0.0f, 70, g, 50);
      set.strips.push_back(strip);
    }
  }
  return set;
}

std::vector<uint8_t> PlainShader(const char* name, uint32_t surfaceFlags) {
  ShaderFile shader;
  shader.name = name;
  shader.surfaceFlags = surfaceFlags;
  shader.renderFlags = 0;  // unlit: the vertex colours show as they are
  return WriteShaderFile(shader);
}

}  // namespace

std::vector<uint8_t> GlobalLevelModel() {
  ModelFile model;
  model.name = kGlobalLevelName;
  ModelSubModel sky;
  sky.stripSets = {DomeStrips()};
  ModelSubModel ground;
  ground.stripSets = {GroundStrips()};
  model.subModels = {sky, ground};
  const float r = kGlobalSkyRadius;
  const float box[6] = {-r, -r, -1.0f, r, r, r};
  for (int i = 0; i < 6; ++i) model.boundBox[i] = model.secondBoundBox[i] = box[i];
  model.boundSphere[3] = r * 1.5f;
  return WriteModelFile(model);
}

std::vector<LevelResource> GlobalLevelResources() {
  LevelFile level = SampleLevelFile(kGlobalLevelName, NameId(kGlobalLevelName), 2, 1);
  // The ground's box and sphere are its own.
  const float g = kGlobalGroundHalfSize;
  const float ground[6] = {-g, -g, -1.0f, g, g, 0.0f};
  for (int i = 0; i < 6; ++i) level.objects[1].bounds[i] = ground[i];
  level.objects[1].sphere[3] = g * 1.5f;
  return {
      {"levels", kGlobalLevelName, WriteLevelFile(level)},
      {"models", kGlobalLevelName, GlobalLevelModel()},
      {"shaders", "GLOBAL_SKY", PlainShader("GLOBAL_SKY", kDefaultSortGroup | kSkyShaderFlag)},
      {"shaders", "GLOBAL_GROUND", PlainShader("GLOBAL_GROUND", kDefaultSortGroup)},
  };
}
