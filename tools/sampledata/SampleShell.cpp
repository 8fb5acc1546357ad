#include "tools/sampledata/SampleShell.h"

#include <string>

#include "engine/resource/EResourceManager.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/objdb/ObjectDatabaseWriter.h"
#include "tools/sampledata/SampleWalls.h"

namespace SampleShell {

namespace {

// The interior: indexed 16-bit strips with normals, colours and texture coordinates (each index
// entry names the position, the normal, the colour and the texture coordinate), which the shell
// cuts into faces. The slab and the exterior: plain strips of float positions and colours.
constexpr uint32_t kShellStrips = 0x020 | 0x010 | 0x008 | 0x004 | 0x002;
constexpr uint32_t kPlainStrips = 0x004;
constexpr uint32_t kDefaultSortGroup = 0x2000;
constexpr float kWallHeight = 2.7f;
constexpr float kBaseHeight = 0.3f;
constexpr float kInset = 0.05f;  // half a wall's thickness
constexpr int16_t kShellKind = 10;

const char* const kInsideWall = "GL_INSIDEWALL";
const char* const kInsideWallBase = "GL_INSIDEWALLBASE";
const char* const kSiding = "SHELL_SIDING";
const char* const kTop = "SHELL_TOP";
const char* const kSlab = "SHELL_SLAB";
const char* const kPainting = "SHELL_PAINTING";

struct P {
  float x, y, z;
};

// Model coordinates of a world point: the shell's tile is the origin.
P M(float x, float y, float z) { return {x - float(kShellX), y - float(kShellY), z}; }

// A quad a, b, c, d (the triangles a b c and b c d) as two strips, one of each winding, all
// corners with the normal's bytes.
void AddQuad(ModelStripSet& set, const P& a, const P& b, const P& c, const P& d, int8_t nx,
             int8_t ny, int8_t nz) {
  const P corners[2][4] = {{a, b, c, d}, {b, a, d, c}};
  if (set.flags == kPlainStrips) {
    for (const auto& q : corners) {
      ModelStrip strip;
      for (const P& v : q) {
        strip.positions.insert(strip.positions.end(), {v.x, v.y, v.z, 1.0f});
        strip.colours.insert(strip.colours.end(), {255, 255, 255, 255});
      }
      set.strips.push_back(strip);
    }
    return;
  }
  for (const auto& q : corners) {
    ModelStrip strip;
    std::vector<std::vector<uint16_t>> entries;
    for (uint16_t i = 0; i < 4; ++i) {
      strip.positions.insert(strip.positions.end(), {q[i].x, q[i].y, q[i].z, 0.0f});
      strip.normals.insert(strip.normals.end(), {nx, ny, nz, 0});
      strip.colours.insert(strip.colours.end(), {255, 255, 255, 255});
      strip.texcoords.insert(strip.texcoords.end(), {0.0f, 0.0f});
      entries.push_back({i, i, i, i});
    }
    strip.indices = ModelIndexBlock(entries);
    set.strips.push_back(strip);
  }
}

ModelStripSet NewSet(const char* shader, bool plain = false) {
  ModelStripSet set;
  set.flags = plain ? kPlainStrips : kShellStrips;
  set.shaderId = EResourceManager::CalcId(shader);
  return set;
}

// A vertical face on the grid line x = gx (world) from y0 to y1, its plane pushed by the inset
// along the normal's x (1 or -1), between the heights.
void FaceX(ModelStripSet& set, float gx, float y0, float y1, int nx, float z0, float z1) {
  const float x = gx + kInset * float(nx);
  AddQuad(set, M(x, y0, z0), M(x, y1, z0), M(x, y0, z1), M(x, y1, z1), int8_t(127 * nx), 0, 0);
}
void FaceY(ModelStripSet& set, float gy, float x0, float x1, int ny, float z0, float z1) {
  const float y = gy + kInset * float(ny);
  AddQuad(set, M(x0, y, z0), M(x1, y, z0), M(x0, y, z1), M(x1, y, z1), 0, int8_t(127 * ny), 0);
}
// A flat quad from (x0, y0) to (x1, y1) at the height, facing up.
void Flat(ModelStripSet& set, float x0, float y0, float x1, float y1, float z) {
  AddQuad(set, M(x0, y0, z), M(x1, y0, z), M(x0, y1, z), M(x1, y1, z), 0, 0, 127);
}

std::vector<uint8_t> LitShader(const char* name, float r, float g, float b) {
  ShaderFile shader;
  shader.name = name;
  shader.surfaceFlags = kDefaultSortGroup;
  const float material[4] = {r, g, b, 1.0f};
  for (int i = 0; i < 4; ++i) shader.colour0[i] = shader.colour1[i] = material[i];
  return WriteShaderFile(shader);
}

}  // namespace

std::vector<uint8_t> ShellModel() {
  using namespace SampleWalls;
  // The rooms' outline in world tiles: x from x0 to x2 (exclusive), the dividing wall at xm.
  const float x0 = float(kRoomX0), xm = float(kRoomX1), x2 = float(kRoomX2 + 1);
  const float y0 = float(kRoomY0), y1 = float(kRoomY1 + 1);

  // The slab: a foundation band round the outer walls.
  ModelStripSet slab = NewSet(kSlab, true);
  const float band = 0.25f, lift = 0.02f;
  Flat(slab, x0 - band, y0 - band, x2 + band, y0 - kInset, lift);
  Flat(slab, x0 - band, y1 + kInset, x2 + band, y1 + band, lift);
  Flat(slab, x0 - band, y0 - kInset, x0 - kInset, y1 + kInset, lift);
  Flat(slab, x2 + kInset, y0 - kInset, x2 + band, y1 + kInset, lift);

  // The exterior: the outer faces and the tops of every wall.
  ModelStripSet siding = NewSet(kSiding, true);
  FaceX(siding, x0, y0 - kInset, y1 + kInset, -1, 0.0f, kWallHeight);
  FaceX(siding, x2, y0 - kInset, y1 + kInset, 1, 0.0f, kWallHeight);
  FaceY(siding, y0, x0 - kInset, x2 + kInset, -1, 0.0f, kWallHeight);
  FaceY(siding, y1, x0 - kInset, x2 + kInset, 1, 0.0f, kWallHeight);
  ModelStripSet top = NewSet(kTop, true);
  Flat(top, x0 - kInset, y0 - kInset, x2 + kInset, y0 + kInset, kWallHeight);
  Flat(top, x0 - kInset, y1 - kInset, x2 + kInset, y1 + kInset, kWallHeight);
  Flat(top, x0 - kInset, y0 + kInset, x0 + kInset, y1 - kInset, kWallHeight);
  Flat(top, x2 - kInset, y0 + kInset, x2 + kInset, y1 - kInset, kWallHeight);
  Flat(top, xm - kInset, y0 + kInset, xm + kInset, y1 - kInset, kWallHeight);

  // The interior: each room's faces tile by tile on its four sides, the base band under each.
  ModelStripSet walls = NewSet(kInsideWall), bases = NewSet(kInsideWallBase);
  const float rooms[2][2] = {{x0, xm}, {xm, x2}};
  for (const auto& room : rooms) {
    for (float x = room[0]; x < room[1]; x += 1.0f) {
      FaceY(walls, y0, x, x + 1.0f, 1, kBaseHeight, kWallHeight);
      FaceY(bases, y0, x, x + 1.0f, 1, 0.0f, kBaseHeight);
      FaceY(walls, y1, x, x + 1.0f, -1, kBaseHeight, kWallHeight);
      FaceY(bases, y1, x, x + 1.0f, -1, 0.0f, kBaseHeight);
    }
    for (float y = y0; y < y1; y += 1.0f) {
      FaceX(walls, room[0], y, y + 1.0f, 1, kBaseHeight, kWallHeight);
      FaceX(bases, room[0], y, y + 1.0f, 1, 0.0f, kBaseHeight);
      FaceX(walls, room[1], y, y + 1.0f, -1, kBaseHeight, kWallHeight);
      FaceX(bases, room[1], y, y + 1.0f, -1, 0.0f, kBaseHeight);
    }
  }
  // A painting on the second room's back wall, just off its face.
  ModelStripSet painting = NewSet(kPainting);
  const float py = y0 + kInset + 0.02f;
  AddQuad(painting, M(x2 - 1.8f, py, 1.2f), M(x2 - 1.2f, py, 1.2f), M(x2 - 1.8f, py, 1.8f),
          M(x2 - 1.2f, py, 1.8f), 0, 127, 0);

  ModelFile model;
  model.name = kModelName;
  ModelSubModel base, exterior, interior;
  base.stripSets = {slab};
  exterior.stripSets = {siding, top};
  interior.stripSets = {walls, bases, painting};
  model.subModels = {base, exterior, interior};
  const P lo = M(x0 - band, y0 - band, 0.0f), hi = M(x2 + band, y1 + band, kWallHeight);
  const float box[6] = {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z};
  for (int i = 0; i < 6; ++i) model.boundBox[i] = model.secondBoundBox[i] = box[i];
  model.boundSphere[0] = 0.5f * (lo.x + hi.x);
  model.boundSphere[1] = 0.5f * (lo.y + hi.y);
  model.boundSphere[2] = 0.5f * kWallHeight;
  model.boundSphere[3] = 5.5f;
  return WriteModelFile(model);
}

void AddDefinition(ObjDbNamespace& ns, int16_t definitionID) {
  namespace F = ObjDefFields;
  ns.AddObject(definitionID, kShellGuid,
               ObjDbDefinitionRecord({{F::kObjectType, 1}, {F::kBuildModeType, kShellKind}}));
  ns.SetAnimDefs(definitionID,
                 {{EResourceManager::CalcId(kModelName), 0, 0, 0, 0, 0, 0xFFFFFFFFu, 0}});
}

void AddResources(std::vector<SampleResource>* out) {
  out->push_back({"models", kModelName, ShellModel()});
  out->push_back({"shaders", kInsideWall, LitShader(kInsideWall, 0.93f, 0.88f, 0.72f)});
  out->push_back({"shaders", kInsideWallBase, LitShader(kInsideWallBase, 0.6f, 0.5f, 0.4f)});
  out->push_back({"shaders", kSiding, LitShader(kSiding, 0.55f, 0.65f, 0.85f)});
  out->push_back({"shaders", kTop, LitShader(kTop, 0.1f, 0.1f, 0.1f)});
  out->push_back({"shaders", kSlab, LitShader(kSlab, 0.55f, 0.55f, 0.5f)});
  out->push_back({"shaders", kPainting, LitShader(kPainting, 0.8f, 0.3f, 0.2f)});
}

}  // namespace SampleShell
