#include "tools/sampledata/SampleShell.h"

#include <string>

#include "engine/resource/EResourceManager.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/routing/TileWalls.h"
#include "tools/dataresources/BinaryWriter.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/hutrecipe/HutRecipeWriter.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/objdb/ObjectDatabaseWriter.h"
#include "game/simulator/objects/ObjFnTable.h"
#include "tools/sampledata/SampleCatalogue.h"
#include "tools/sampledata/SampleWalls.h"

namespace SampleShell {

namespace {

// The interior: indexed 16-bit strips with normals, colours and texture coordinates (each index
// entry names the position, the normal, the colour and the texture coordinate), which the shell
// cuts into faces. The slab and the exterior: plain strips of float positions, colours and
// normals (an outer face without its normal takes no sunlight, only the outdoor ambient).
constexpr uint32_t kShellStrips = 0x020 | 0x010 | 0x008 | 0x004 | 0x002;
constexpr uint32_t kPlainStrips = 0x008 | 0x004;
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

// The shell tile of the layout being modelled: model coordinates count from it.
int s_originX = kShellX, s_originY = kShellY;
struct LayoutOrigin {
  explicit LayoutOrigin(const Layout& layout) {
    s_originX = layout.originX;
    s_originY = layout.originY;
  }
  ~LayoutOrigin() {
    s_originX = kShellX;
    s_originY = kShellY;
  }
};

// Model coordinates of a world point: the shell's tile is the origin.
P M(float x, float y, float z) { return {x - float(s_originX), y - float(s_originY), z}; }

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
        strip.normals.insert(strip.normals.end(), {nx, ny, nz, 0});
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

std::vector<uint8_t> ShellModel() { return ShellModel(CottageLayout(), kModelName); }

std::vector<uint8_t> ShellModel(const Layout& layout, const char* name) {
  const LayoutOrigin origin(layout);
  // The rooms' outline in world tiles: x from x0 to x2 (exclusive), the dividing walls between.
  const float x0 = float(layout.xs.front()), x2 = float(layout.xs.back());
  const float y0 = float(layout.y0), y1 = float(layout.y1 + 1);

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
  for (size_t i = 1; i + 1 < layout.xs.size(); ++i) {
    const float xm = float(layout.xs[i]);
    Flat(top, xm - kInset, y0 + kInset, xm + kInset, y1 - kInset, kWallHeight);
  }

  // The interior: each room's faces tile by tile on its four sides, the base band under each.
  ModelStripSet walls = NewSet(kInsideWall), bases = NewSet(kInsideWallBase);
  for (size_t i = 0; i + 1 < layout.xs.size(); ++i) {
    const float room[2] = {float(layout.xs[i]), float(layout.xs[i + 1])};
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
  ModelFile model;
  model.name = name;
  ModelSubModel base, exterior, interior;
  base.stripSets = {slab};
  exterior.stripSets = {siding, top};
  interior.stripSets = {walls, bases};
  if (layout.painting) {
    // A painting on the last room's back wall, just off its face.
    ModelStripSet painting = NewSet(kPainting);
    const float py = y0 + kInset + 0.02f;
    AddQuad(painting, M(x2 - 1.8f, py, 1.2f), M(x2 - 1.2f, py, 1.2f), M(x2 - 1.8f, py, 1.8f),
            M(x2 - 1.2f, py, 1.8f), 0, 127, 0);
    interior.stripSets.push_back(painting);
  }
  model.subModels = {base, exterior, interior};
  const P lo = M(x0 - band, y0 - band, 0.0f), hi = M(x2 + band, y1 + band, kWallHeight);
  const float box[6] = {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z};
  for (int i = 0; i < 6; ++i) model.boundBox[i] = model.secondBoundBox[i] = box[i];
  model.boundSphere[0] = 0.5f * (lo.x + hi.x);
  model.boundSphere[1] = 0.5f * (lo.y + hi.y);
  model.boundSphere[2] = 0.5f * kWallHeight;
  model.boundSphere[3] = layout.radius;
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
  for (const CatalogueShell& shell : CatalogueShells()) {
    if (std::string(shell.modelName) != kModelName)
      out->push_back({"models", shell.modelName, ShellModel(shell.layout, shell.modelName)});
    const std::string name = shell.name;
    const bool firstLevel = name.size() > 2 && name.compare(name.size() - 2, 2, "01") == 0;
    const std::string unfurnished = name + (firstLevel ? "_unfur_bin" : "_bin");
    out->push_back({"binaries", unfurnished, WriteBinaryResource(unfurnished, Recipe(shell, false))});
    if (shell.furnishedPrice != 0) {
      const std::string furnishedName = name + "_fur_bin";
      out->push_back(
          {"binaries", furnishedName, WriteBinaryResource(furnishedName, Recipe(shell, true))});
    }
  }
  out->push_back({"shaders", kInsideWall, LitShader(kInsideWall, 0.93f, 0.88f, 0.72f)});
  out->push_back({"shaders", kInsideWallBase, LitShader(kInsideWallBase, 0.6f, 0.5f, 0.4f)});
  out->push_back({"shaders", kSiding, LitShader(kSiding, 0.55f, 0.65f, 0.85f)});
  out->push_back({"shaders", kTop, LitShader(kTop, 0.1f, 0.1f, 0.1f)});
  out->push_back({"shaders", kSlab, LitShader(kSlab, 0.55f, 0.55f, 0.5f)});
  out->push_back({"shaders", kPainting, LitShader(kPainting, 0.8f, 0.3f, 0.2f)});
}

Layout CottageLayout() {
  using namespace SampleWalls;
  return {kShellX, kShellY, {kRoomX0, kRoomX1, kRoomX2 + 1}, kRoomY0, kRoomY1, true, 5.5f};
}

const std::vector<CatalogueShell>& CatalogueShells() {
  static const std::vector<CatalogueShell> shells = [] {
    const Layout cottage = CottageLayout();
    Layout bigger = cottage;
    bigger.xs.push_back(cottage.xs.back() + 3);
    bigger.radius = 7.0f;
    const Layout hacienda{13, 11, {10, 16}, 12, 16, false, 4.5f};
    return std::vector<CatalogueShell>{
        {"shell_cb_cottage_01_up01", 0x53480120, kModelName, cottage, 16, 9000, 14500,
         "catalog_shell_cottage", "Larkspur Cottage", "Chaumière Larkspur"},
        {"shell_cb_cottage_01_up02", 0x53480121, "SHELL_COTTAGE_UP02", bigger, 20, 15000, 0,
         "catalog_shell_cottage_up02", "Larkspur Cottage, a third room", "Chaumière Larkspur, une troisième pièce"},
        {"shell_mr_hacienda_01_up01", 0x53480122, "SHELL_HACIENDA", hacienda, 12, 6500, 9800,
         "catalog_shell_hacienda", "Adobe Hacienda", "Hacienda en adobe"},
    };
  }();
  return shells;
}

namespace {

constexpr uint16_t kShellInitTree = 4096;

bool InLayout(const Layout& layout, int x, int y) {
  return x >= layout.xs.front() && x < layout.xs.back() && y >= layout.y0 && y <= layout.y1;
}

// The furnishing of a furnished shell, in world tiles of its layout: catalogue plants, which may
// stand on the floors (a fern and a palm in the first room's corners, a bamboo in the last's).
struct Piece {
  int x, y;
  int32_t guid;
};

std::vector<Piece> Furnishing(const CatalogueShell& shell) {
  const Layout& l = shell.layout;
  const int first = l.xs.front(), last = l.xs.back() - 1;
  const int32_t fern = SampleCatalogue::kFirstPlantGuid, palm = fern + 1, bamboo = fern + 5;
  return {{first, l.y0, fern}, {first, l.y1, palm}, {last, l.y1, bamboo}};
}

}  // namespace

std::vector<uint8_t> Recipe(const CatalogueShell& shell, bool furnished) {
  using namespace SampleWalls;
  const Layout& l = shell.layout;
  HutRecipeWriter w;
  w.Header(shell.lotSize, furnished ? shell.furnishedPrice : shell.unfurnishedPrice);
  const auto rx = [&](int x) { return x - l.originX; };
  const auto ry = [&](int y) { return y - l.originY; };
  for (size_t r = 0; r + 1 < l.xs.size(); ++r)
    for (int x = l.xs[r]; x < l.xs[r + 1]; ++x)
      for (int y = l.y0; y <= l.y1; ++y) w.Floor(rx(x), ry(y), 1, r == 0 ? kOak : kTiles);
  // Each room walled round on its own edge tiles, as the sample lot's rooms are.
  for (size_t r = 0; r + 1 < l.xs.size(); ++r) {
    const int x0 = l.xs[r], x1 = l.xs[r + 1] - 1;
    for (int x = x0; x <= x1; ++x) {
      for (int y = l.y0; y <= l.y1; ++y) {
        struct Side {
          bool on;
          TileWallsSegment segment;
          int dx, dy;
        };
        const Side sides[] = {{x == x0, kWallXMinus, -1, 0},
                              {y == l.y0, kWallYMinus, 0, -1},
                              {x == x1, kWallXPlus, 1, 0},
                              {y == l.y1, kWallYPlus, 0, 1}};
        for (const Side& side : sides) {
          if (!side.on) continue;
          const int outside = InLayout(l, x + side.dx, y + side.dy) ? kPlaster : kStripes;
          w.Wall(rx(x), ry(y), 1, side.segment, 1, kPlaster, outside);
        }
      }
    }
  }
  if (furnished)
    for (const Piece& piece : Furnishing(shell))
      w.Object(rx(piece.x), ry(piece.y), 1, 0, uint32_t(piece.guid));
  return w.Bytes();
}

void AddCatalogueDefinitions(ObjectDatabaseWriter& db, int16_t definitionID, int entryPoints) {
  namespace F = ObjDefFields;
  for (const CatalogueShell& shell : CatalogueShells()) {
    ObjDbNamespace& ns = db.Namespace(shell.name);
    ns.AddObject(definitionID, shell.guid,
                 ObjDbDefinitionRecord({{F::kObjectType, 1}, {F::kBuildModeType, kShellKind}}));
    ns.SetAnimDefs(definitionID,
                   {{EResourceManager::CalcId(shell.modelName), 0, 0, 0, 0, 0, 0xFFFFFFFFu, 0}});
    const uint32_t key = uint32_t(LanguageFileWriter::KeyId(shell.catalogueKey));
    ns.AddCatalog(0, key, 0, key);
    // The init tree lets the shell stand on grass and off it (on the lot's bare ground), at the
    // floor's height.
    std::vector<int16_t> functions(size_t(entryPoints), 0);
    functions[kEntryInit] = int16_t(kShellInitTree);
    ns.AddFunctions(definitionID, functions);
    ns.AddTree(kShellInitTree, "init",
               SampleCatalogue::InitTree({{SampleCatalogue::kPlacementFlagsData, 0x3},
                                                {SampleCatalogue::kSlotHeightsData, 0x1}}));
  }
}

}  // namespace SampleShell
