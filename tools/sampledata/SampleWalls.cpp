#include "tools/sampledata/SampleWalls.h"

#include "engine/resource/EResourceManager.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/TileWalls.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"

namespace SampleWalls {

namespace {

constexpr uint32_t kStripColours = 0x004;  // the strip set carries vertex colours
constexpr uint32_t kDefaultSortGroup = 0x2000;
constexpr float kLowHeight = 0.3f;
constexpr float kWallHeight = 2.7f;  // the interior wall height
constexpr float kFace = -0.45f;      // the face's plane; the wall's middle is at -0.5
constexpr float kMiddle = -0.5f;

uint32_t Id(const char* name) { return EResourceManager::CalcId(name, true); }

bool InRooms(int x, int y) {
  return x >= kRoomX0 && x <= kRoomX2 && y >= kRoomY0 && y <= kRoomY1;
}

void AddWall(TileDataSet& tiles, int x, int y, TileWallsSegment segment) {
  const CTilePt tile(x, y, 1);
  TileWalls walls = tiles.GetWallLayer().GetWallTile(tile);
  walls.AddWall(segment);
  walls.SetStyle(1, segment);
  tiles.GetWallLayer().SetWallTile(tile, walls);
}

void AddBox(TileDataSet& tiles, int x0, int y0, int x1, int y1) {
  for (int x = x0; x <= x1; ++x) AddWall(tiles, x, y0, kWallYMinus), AddWall(tiles, x, y1, kWallYPlus);
  for (int y = y0; y <= y1; ++y) AddWall(tiles, x0, y, kWallXMinus), AddWall(tiles, x1, y, kWallXPlus);
}

// One quad as a strip, in the order the level's ground uses, white (the shader gives the colour).
ModelStrip Quad(const float a[3], const float b[3], const float c[3], const float d[3]) {
  ModelStrip strip;
  for (const float* v : {a, b, c, d}) {
    strip.positions.insert(strip.positions.end(), {v[0], v[1], v[2], 1.0f});
    strip.colours.insert(strip.colours.end(), {235, 235, 235, 255});
  }
  return strip;
}

// The face of a plain wall in the face's own frame: it looks along +y from the tile's edge at
// y = -0.5, from x = -0.5 to 0.5: the low band, the face above it, the top of the low band (walls
// down) and the top of the wall (walls up).
std::vector<uint8_t> WallModel(const std::string& name) {
  auto face = [](const char* shader, float z0, float z1) {
    ModelStripSet set;
    set.flags = kStripColours;
    set.shaderId = Id(shader);
    const float a[3] = {0.5f, kFace, z0}, b[3] = {0.5f, kFace, z1}, c[3] = {-0.5f, kFace, z0},
                d[3] = {-0.5f, kFace, z1};
    set.strips = {Quad(a, b, c, d)};
    return set;
  };
  auto top = [](const char* shader, float z) {
    ModelStripSet set;
    set.flags = kStripColours;
    set.shaderId = Id(shader);
    const float a[3] = {-0.5f, kMiddle, z}, b[3] = {-0.5f, kFace, z}, c[3] = {0.5f, kMiddle, z},
                d[3] = {0.5f, kFace, z};
    set.strips = {Quad(a, b, c, d)};
    return set;
  };
  ModelFile model;
  model.name = name;
  ModelSubModel sub;
  sub.stripSets = {face("NORTHLOW", 0.0f, kLowHeight), face("NORTH", kLowHeight, kWallHeight),
                   top("WALL_BLACKLOWTOP", kLowHeight), top("WALL_BLACK", kWallHeight)};
  model.subModels = {sub};
  const float box[6] = {-0.5f, kMiddle, 0.0f, 0.5f, kFace, kWallHeight};
  for (int i = 0; i < 6; ++i) model.boundBox[i] = model.secondBoundBox[i] = box[i];
  model.boundSphere[2] = 0.5f * kWallHeight;
  model.boundSphere[3] = 1.6f;
  return WriteModelFile(model);
}

// A shader lit by the lights of its room and the hour, of one material colour.
std::vector<uint8_t> LitShader(const char* name, float r, float g, float b) {
  ShaderFile shader;
  shader.name = name;
  shader.surfaceFlags = kDefaultSortGroup;
  const float material[4] = {r, g, b, 1.0f};
  for (int i = 0; i < 4; ++i) shader.colour0[i] = shader.colour1[i] = material[i];
  return WriteShaderFile(shader);
}

}  // namespace

void BuildRooms(TileDataSet& tiles) {
  AddBox(tiles, kRoomX0, kRoomY0, kRoomX1 - 1, kRoomY1);
  AddBox(tiles, kRoomX1, kRoomY0, kRoomX2, kRoomY1);
  // Plaster on the faces inside, stripes on those outside.
  for (int x = kRoomX0 - 1; x <= kRoomX2 + 1; ++x) {
    for (int y = kRoomY0 - 1; y <= kRoomY1 + 1; ++y) {
      const CTilePt tile(x, y, 1);
      TileWalls walls = tiles.GetWallLayer().GetWallTile(tile);
      if (!walls.HasWall()) continue;
      for (TileWallsSegment s = walls.First(); s != 0; s = walls.Next(s))
        walls.SetPattern(InRooms(x, y) ? kPlaster : kStripes, s, 0);
      tiles.GetWallLayer().SetWallTile(tile, walls);
    }
  }
  for (int x = kRoomX0; x <= kRoomX2; ++x)
    for (int y = kRoomY0; y <= kRoomY1; ++y)
      tiles.GetFloorLayer().SetLocal(x, y, 1, x < kRoomX1 ? kOak : kTiles);
}

void AddResources(std::vector<SampleResource>* out) {
  static const char* const kSuffixes[] = {"",          "_BOTH_EXTENDS", "_RIGHT_EXTENDS",
                                          "_LEFT_EXTENDS", "_RIGHT_CAP", "_LEFT_CAP",
                                          "_BOTHCAP",  "_RIGHT_EXTENDS_CAP", "_LEFT_EXTENDS_CAP"};
  for (const char* suffix : kSuffixes) {
    const std::string name = std::string("WALL_STRAIGHT") + suffix;
    out->push_back({"models", name, WallModel(name)});
  }
  out->push_back({"shaders", "NORTH", LitShader("NORTH", 0.85f, 0.8f, 0.7f)});
  out->push_back({"shaders", "NORTHLOW", LitShader("NORTHLOW", 0.6f, 0.5f, 0.4f)});
  out->push_back({"shaders", "WALL_BLACK", LitShader("WALL_BLACK", 0.1f, 0.1f, 0.1f)});
  out->push_back({"shaders", "WALL_BLACKLOWTOP", LitShader("WALL_BLACKLOWTOP", 0.1f, 0.1f, 0.1f)});
  out->push_back({"shaders", kPlasterShader, LitShader(kPlasterShader, 0.93f, 0.88f, 0.72f)});
  out->push_back({"shaders", kStripesShader, LitShader(kStripesShader, 0.55f, 0.65f, 0.85f)});
  out->push_back({"shaders", kOakShader, LitShader(kOakShader, 0.6f, 0.4f, 0.2f)});
  out->push_back({"shaders", kTilesShader, LitShader(kTilesShader, 0.8f, 0.8f, 0.85f)});
}

}  // namespace SampleWalls
