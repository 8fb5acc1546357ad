#include "tools/levelres/SampleGlobalLevel.h"

#include <cmath>

#include "base/EChecksum.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/levelres/LevelWriter.h"

namespace {

constexpr uint32_t kStripColours = 0x004;    // the strip set carries vertex colours
constexpr uint32_t kStripIndexed = 0x020;    // the strips draw through index blocks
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

// The slab's squares in two greens: the light squares in one piece, the dark ones in another
// (each its own shader), one strip a square.
ModelStripSet GroundStrips(bool light) {
  ModelStripSet set;
  set.flags = kStripColours;
  set.shaderId = NameId(light ? "GLOBAL_GROUND" : "GLOBAL_GROUND_DARK");
  const float size = kGlobalGroundSquare;
  for (int row = 0; row < kGlobalGroundSquares; ++row) {
    for (int col = 0; col < kGlobalGroundSquares; ++col) {
      if ((((row + col) & 1) == 0) != light) continue;
      ModelStrip strip;
      const uint8_t green = light ? 160 : 120;
      const float x0 = kGlobalGroundMin + float(col) * size;
      const float y0 = kGlobalGroundMin + float(row) * size;
      AddVertex(strip, x0, y0, 0.0f, 70, green, 50);
      AddVertex(strip, x0, y0 + size, 0.0f, 70, green, 50);
      AddVertex(strip, x0 + size, y0, 0.0f, 70, green, 50);
      AddVertex(strip, x0 + size, y0 + size, 0.0f, 70, green, 50);
      set.strips.push_back(strip);
    }
  }
  return set;
}

// The ground as rays see it: the whole slab as one indexed strip in the root of a quad tree (the
// ground shader's key). The level lists it as its ray-cast sub-model; nothing draws it.
ModelSubModel RayCastGround() {
  const float a = kGlobalGroundMin;
  const float b = kGlobalGroundMax;
  ModelStripSet set;
  set.flags = kStripIndexed;  // float positions: 16-bit ones reach only 8 units
  set.shaderId = NameId("GLOBAL_GROUND");
  ModelStrip strip;
  strip.positions = {a, a, 0.0f, 1.0f, a, b, 0.0f, 1.0f, b, a, 0.0f, 1.0f, b, b, 0.0f, 1.0f};
  strip.indices = ModelIndexBlock({{0}, {1}, {2}, {3}});
  set.strips = {strip};
  const float box[6] = {a, a, 0.0f, b, b, 0.0f};
  for (int i = 0; i < 6; ++i) set.box[i] = box[i];
  set.cellSize[0] = set.cellSize[1] = 1.0f;  // the whole cell of the root
  set.quadTreeLevel = 0;
  set.quadrant = 0;
  ModelSubModel sub;
  sub.quadTrees = {ModelQuadTreeRoot{NameId("GLOBAL_GROUND"), {a, a, -10.0f, b, b, 10.0f}}};
  sub.stripSets = {set};
  return sub;
}

// A shader whose strips are lit (the default render flags): the vertex colours show under the
// lights of the hour, the sky's under the sky lights.
std::vector<uint8_t> LitShader(const char* name, uint32_t surfaceFlags, float r, float g, float b) {
  ShaderFile shader;
  shader.name = name;
  shader.surfaceFlags = surfaceFlags;
  const float material[4] = {r, g, b, 1.0f};
  for (int i = 0; i < 4; ++i) shader.colour0[i] = shader.colour1[i] = material[i];
  return WriteShaderFile(shader);
}

// Streaks of rain in a block around the model's origin, 12 units across and from 10 below to 4
// above it: each streak two thin crossed quads, pale grey-blue, scattered on a fixed pattern.
ModelStripSet RainStrips() {
  ModelStripSet set;
  set.flags = kStripColours;
  set.shaderId = NameId(kRainShaderName);
  constexpr int kStreaks = 160;
  uint32_t seed = 12345u;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return float((seed >> 8) & 0xFFFF) / 65535.0f;
  };
  for (int i = 0; i < kStreaks; ++i) {
    const float x = -6.0f + 12.0f * next();
    const float y = -6.0f + 12.0f * next();
    const float z = -10.0f + 13.0f * next();
    const float half = 0.015f;
    const float length = 0.7f;
    for (int k = 0; k < 2; ++k) {
      ModelStrip strip;
      const float dx = k == 0 ? half : 0.0f;
      const float dy = k == 0 ? 0.0f : half;
      AddVertex(strip, x - dx, y - dy, z, 200, 210, 230);
      AddVertex(strip, x - dx, y - dy, z + length, 200, 210, 230);
      AddVertex(strip, x + dx, y + dy, z, 200, 210, 230);
      AddVertex(strip, x + dx, y + dy, z + length, 200, 210, 230);
      set.strips.push_back(strip);
    }
  }
  return set;
}

// A box from (x0, y0, z0) to (x1, y1, z1) as one strip per side face, in one colour.
void AddBox(ModelStripSet& set, float x0, float y0, float z0, float x1, float y1, float z1, uint8_t r,
            uint8_t g, uint8_t b) {
  const float xs[5] = {x0, x1, x1, x0, x0};
  const float ys[5] = {y0, y0, y1, y1, y0};
  ModelStrip sides;
  for (int i = 0; i < 5; ++i) {
    AddVertex(sides, xs[i], ys[i], z0, r, g, b);
    AddVertex(sides, xs[i], ys[i], z1, r, g, b);
  }
  set.strips.push_back(sides);
  ModelStrip top;
  AddVertex(top, x0, y0, z1, r, g, b);
  AddVertex(top, x1, y0, z1, r, g, b);
  AddVertex(top, x0, y1, z1, r, g, b);
  AddVertex(top, x1, y1, z1, r, g, b);
  set.strips.push_back(top);
}

// A tree: a brown trunk 1.5 units high and a green crown of two stacked blocks above it.
ModelSubModel TreeSubModel() {
  ModelStripSet bark;
  bark.flags = kStripColours;
  bark.shaderId = NameId(kTreeBarkShaderName);
  AddBox(bark, -0.15f, -0.15f, 0.0f, 0.15f, 0.15f, 1.5f, 110, 80, 50);
  ModelStripSet leaves;
  leaves.flags = kStripColours;
  leaves.shaderId = NameId(kTreeLeavesShaderName);
  AddBox(leaves, -0.9f, -0.9f, 1.3f, 0.9f, 0.9f, 2.6f, 40, 120, 45);
  AddBox(leaves, -0.5f, -0.5f, 2.6f, 0.5f, 0.5f, 3.4f, 50, 135, 55);
  ModelSubModel sub;
  sub.stripSets = {bark, leaves};
  return sub;
}

}  // namespace

std::vector<std::array<float, 3>> SampleTreePlaces() {
  return {{4.0f, 4.0f, 0.3f},   {4.0f, 12.0f, 1.1f},  {4.0f, 22.0f, 2.0f},  {24.0f, 4.0f, 0.7f},
          {24.0f, 24.0f, 1.9f}, {13.0f, 2.0f, 2.6f},  {14.0f, 27.0f, 0.2f}, {26.0f, 14.0f, 1.4f}};
}

std::vector<uint8_t> TreeModel() {
  ModelFile model;
  model.name = kTreeModelName;
  model.subModels = {TreeSubModel()};
  const float box[6] = {-0.9f, -0.9f, 0.0f, 0.9f, 0.9f, 3.4f};
  for (int i = 0; i < 6; ++i) model.boundBox[i] = model.secondBoundBox[i] = box[i];
  model.boundSphere[2] = 1.7f;
  model.boundSphere[3] = 2.0f;
  return WriteModelFile(model);
}

std::vector<uint8_t> RainModel() {
  ModelFile model;
  model.name = kRainModelName;
  ModelSubModel rain;
  rain.stripSets = {RainStrips()};
  model.subModels = {rain};
  const float box[6] = {-6.0f, -6.0f, -10.0f, 6.0f, 6.0f, 4.0f};
  for (int i = 0; i < 6; ++i) model.boundBox[i] = model.secondBoundBox[i] = box[i];
  model.boundSphere[3] = 6.0f;
  return WriteModelFile(model);
}

std::vector<uint8_t> GlobalLevelModel() {
  ModelFile model;
  model.name = kGlobalLevelName;
  ModelSubModel sky;
  sky.stripSets = {DomeStrips()};
  ModelSubModel ground;
  ground.stripSets = {GroundStrips(true), GroundStrips(false)};
  model.subModels = {sky, ground, RayCastGround()};
  const float r = kGlobalSkyRadius;
  const float box[6] = {-r, -r, -1.0f, r, r, r};
  for (int i = 0; i < 6; ++i) model.boundBox[i] = model.secondBoundBox[i] = box[i];
  model.boundSphere[3] = r * 1.5f;
  return WriteModelFile(model);
}

std::vector<LevelResource> GlobalLevelResources(bool withTrees) {
  LevelFile level = SampleLevelFile(kGlobalLevelName, NameId(kGlobalLevelName), 2, 1);
  // The dome's box and sphere and the ground's are their own.
  const float r = kGlobalSkyRadius;
  const float dome[6] = {-r, -r, 0.0f, r, r, r};
  for (int i = 0; i < 6; ++i) level.objects[0].bounds[i] = dome[i];
  level.objects[0].sphere[3] = r * 1.5f;
  const float a = kGlobalGroundMin;
  const float b = kGlobalGroundMax;
  const float ground[6] = {a, a, -1.0f, b, b, 0.0f};
  for (int i = 0; i < 6; ++i) level.objects[1].bounds[i] = ground[i];
  level.objects[1].sphere[0] = level.objects[1].sphere[1] = 0.5f * (a + b);
  level.objects[1].sphere[3] = (b - a) * 0.75f;
  // The ray-cast ground: a sub-model instance of sub-model 2 that only the ray-cast list names.
  LevelObjectRecord rays = level.objects[1];
  rays.id = 200;
  rays.subModel = 2;
  level.objects.push_back(rays);
  level.rayCast = {int(level.objects.size()) - 1};
  // Trees between the lots: around the house's lot, in world order (x along the lots' y).
  for (const auto& place : SampleTreePlaces()) {
    if (!withTrees) break;
    LevelMidLotRecord tree;
    tree.translation[0] = place[0];
    tree.translation[1] = place[1];
    tree.rotation[2] = place[2];
    tree.clippingDistance = 80.0f;
    const uint32_t id = NameId(kTreeModelName);
    tree.levels = {{id, id, 0, 0}};
    level.midLots.push_back(tree);
  }
  return {
      {"levels", kGlobalLevelName, WriteLevelFile(level)},
      {"models", kGlobalLevelName, GlobalLevelModel()},
      {"shaders", "GLOBAL_SKY",
       LitShader("GLOBAL_SKY", kDefaultSortGroup | kSkyShaderFlag, 1.0f, 1.0f, 1.0f)},
      {"shaders", "GLOBAL_GROUND", LitShader("GLOBAL_GROUND", kDefaultSortGroup, 0.42f, 0.7f, 0.3f)},
      {"shaders", "GLOBAL_GROUND_DARK",
       LitShader("GLOBAL_GROUND_DARK", kDefaultSortGroup, 0.32f, 0.56f, 0.22f)},
      {"models", kRainModelName, RainModel()},
      {"models", kTreeModelName, TreeModel()},
      {"shaders", kTreeBarkShaderName, LitShader(kTreeBarkShaderName, kDefaultSortGroup, 0.45f, 0.3f, 0.18f)},
      {"shaders", kTreeLeavesShaderName,
       LitShader(kTreeLeavesShaderName, kDefaultSortGroup, 0.2f, 0.5f, 0.2f)},
      {"shaders", kRainShaderName, LitShader(kRainShaderName, kDefaultSortGroup, 0.8f, 0.85f, 0.95f)},
  };
}
