/*
 * Turns small tables of coloured boxes into the models, icon textures and shaders of the sample
 * household's furniture and plants, and links them to object definitions by guid. Each lookup by
 * guid goes through Find over two tables that are built on first use and then stay unchanged.
 * Models and shaders meet only through names: a face stores the hash of its colour's shader name,
 * and AddResources writes a shader under that same name. Both sides must therefore shade and name
 * a colour in exactly the same way. Likewise, AddGraphics stores hashes of model and icon names,
 * which resolve only if AddResources has put those resources in the set.
 */
#include "tools/sampledata/SampleFurniture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "engine/resource/EResourceManager.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/objdb/ObjectDatabaseWriter.h"
#include "tools/sampledata/SampleCatalogue.h"
#include "tools/sampledata/SampleHousehold.h"

namespace {

constexpr uint32_t kStripColours = 0x004;
constexpr const char* kCursorName = "TRACKING_CURSOR";

// A box in the tile's frame: x and y from -0.5 to 0.5 across the tile, z up from the floor.
struct Box {
  // The first corner must be the lower one on each axis: BoxesModel takes its minimum from x0, y0,
  // z0 and its maximum from x1, y1, z1 without sorting them, so a swapped pair would give wrong
  // bounds.
  float x0, y0, z0, x1, y1, z1;
  uint8_t r, g, b;
};

// The model name must begin with "FURN_" and go on after it, because the icon's letter is cut from
// a fixed position. There must be at least one box, since the first one gives the icon its colour.
struct Piece {
  int32_t guid;
  const char* model;
  std::vector<Box> boxes;
};

const std::vector<Piece>& Pieces() {
  using H = SampleHousehold;
  static const std::vector<Piece> pieces = {
      {H::kBedGuid, "FURN_BED",
       {{-0.45f, -0.45f, 0.0f, 0.45f, 0.45f, 0.35f, 120, 80, 50},       // frame
        {-0.42f, -0.42f, 0.35f, 0.42f, 0.42f, 0.45f, 235, 235, 245},   // mattress
        {-0.42f, 0.2f, 0.45f, 0.42f, 0.42f, 0.52f, 250, 250, 255},     // pillow
        {-0.42f, -0.42f, 0.45f, 0.42f, 0.1f, 0.5f, 70, 110, 190}}},     // blanket
      {H::kFridgeGuid, "FURN_FRIDGE",
       {{-0.35f, -0.3f, 0.0f, 0.35f, 0.35f, 1.8f, 225, 228, 232},
        {0.2f, -0.34f, 0.9f, 0.26f, -0.3f, 1.4f, 90, 90, 95}}},         // handle
      {H::kCounterGuid, "FURN_COUNTER",
       {{-0.48f, -0.3f, 0.0f, 0.48f, 0.4f, 0.85f, 160, 120, 80},
        {-0.5f, -0.35f, 0.85f, 0.5f, 0.45f, 0.92f, 200, 200, 190}}},    // top
      {H::kToiletGuid, "FURN_TOILET",
       {{-0.2f, -0.1f, 0.0f, 0.2f, 0.3f, 0.42f, 245, 245, 245},
        {-0.22f, 0.25f, 0.3f, 0.22f, 0.42f, 0.8f, 240, 240, 240}}},     // tank
      {H::kShowerGuid, "FURN_SHOWER",
       {{-0.45f, -0.45f, 0.0f, 0.45f, 0.45f, 0.08f, 210, 215, 225},     // tray
        {-0.45f, 0.4f, 0.08f, 0.45f, 0.45f, 2.0f, 150, 190, 220},      // back wall
        {-0.45f, -0.45f, 0.08f, -0.4f, 0.45f, 2.0f, 150, 190, 220},    // side walls
        {0.4f, -0.45f, 0.08f, 0.45f, 0.45f, 2.0f, 150, 190, 220}}},
      {H::kSofaGuid, "FURN_SOFA",
       {{-0.48f, -0.35f, 0.0f, 0.48f, 0.3f, 0.4f, 170, 60, 60},         // seat
        {-0.48f, 0.2f, 0.4f, 0.48f, 0.35f, 0.85f, 160, 55, 55},        // back
        {-0.48f, -0.35f, 0.4f, -0.36f, 0.3f, 0.6f, 150, 50, 50},       // arms
        {0.36f, -0.35f, 0.4f, 0.48f, 0.3f, 0.6f, 150, 50, 50}}},
      {H::kDoorGuid, "FURN_DOOR",
       {{-0.5f, -0.06f, 0.0f, -0.42f, 0.06f, 2.1f, 110, 75, 45},        // frame
        {0.42f, -0.06f, 0.0f, 0.5f, 0.06f, 2.1f, 110, 75, 45},
        {-0.5f, -0.06f, 2.0f, 0.5f, 0.06f, 2.1f, 110, 75, 45},
        {-0.42f, -0.03f, 0.0f, 0.42f, 0.03f, 2.0f, 150, 105, 65}}},     // leaf
      {H::kBookshelfGuid, "FURN_BOOKSHELF",
       {{-0.45f, 0.1f, 0.0f, 0.45f, 0.4f, 1.9f, 125, 85, 50},           // case
        {-0.4f, 0.05f, 0.3f, 0.4f, 0.12f, 0.7f, 180, 50, 50},          // books, shelf by shelf
        {-0.4f, 0.05f, 0.85f, 0.4f, 0.12f, 1.2f, 50, 90, 170},
        {-0.4f, 0.05f, 1.35f, 0.4f, 0.12f, 1.7f, 60, 140, 70}}},
      {H::kPhoneGuid, "FURN_PHONE",
       {{-0.2f, -0.2f, 0.0f, 0.2f, 0.2f, 0.75f, 140, 100, 70},         // stand
        {-0.12f, -0.1f, 0.75f, 0.12f, 0.12f, 0.85f, 40, 40, 45},       // phone
        {-0.14f, -0.06f, 0.85f, 0.14f, 0.02f, 0.9f, 30, 30, 35}}},     // receiver
  };
  return pieces;
}

// The catalogue's plants: a pot and its leaves, each in its own colours.
const std::vector<Piece>& Plants() {
  static const std::vector<Piece> plants = [] {
    // Both arrays are indexed by the plant's number and hold ten entries, so raising kPlantCount
    // above ten needs a new row in each.
    static const char* const kModels[] = {"FURN_PLANT_FERN",  "FURN_PLANT_PALM",
                                          "FURN_PLANT_CACTUS", "FURN_PLANT_IVY",
                                          "FURN_PLANT_ORCHID", "FURN_PLANT_BAMBOO",
                                          "FURN_PLANT_ROSE",  "FURN_PLANT_TULIP",
                                          "FURN_PLANT_BONSAI", "FURN_PLANT_LILY"};
    static const uint8_t kLeaves[][3] = {{60, 150, 60},  {90, 170, 70},  {80, 140, 90},
                                         {40, 120, 50},  {200, 120, 200}, {120, 180, 60},
                                         {210, 50, 60},  {240, 200, 60},  {70, 110, 50},
                                         {240, 240, 230}};
    std::vector<Piece> out;
    for (int i = 0; i < SampleCatalogue::kPlantCount; ++i) {
      // Five heights from 0.4 to 0.6, then round again: plant 7 gets 0.4 + 0.05 * 2 = 0.5, so its
      // leaves end at 0.25 + 0.5 = 0.75.
      const float height = 0.4f + 0.05f * float(i % 5);
      out.push_back({SampleCatalogue::kFirstPlantGuid + i, kModels[i],
                     {{-0.15f, -0.15f, 0.0f, 0.15f, 0.15f, 0.25f, 170, 90, 50},  // pot
                      {-0.2f, -0.2f, 0.25f, 0.2f, 0.2f, 0.25f + height, kLeaves[i][0],
                       kLeaves[i][1], kLeaves[i][2]}}});
    }
    return out;
  }();
  return plants;
}

// Searches the furniture first, then the plants, so a guid used in both would give the furniture.
// The pointer leads into a static table and stays valid; an unknown guid gives null, which each
// caller checks.
const Piece* Find(int32_t guid) {
  for (const Piece& p : Pieces())
    if (p.guid == guid) return &p;
  for (const Piece& p : Plants())
    if (p.guid == guid) return &p;
  return nullptr;
}

// The shader of a colour: the strips are lit through their shader's material colour, so each
// colour of a face (the box's colour shaded by the face's direction) is a shader of its own.
std::string ShaderName(uint8_t r, uint8_t g, uint8_t b) {
  // The colour (120, 80, 50) gives "FURN_785032". The digits start at position 5, where
  // AddResources reads them back, so prefix and format must change together with that code.
  char name[32];
  std::snprintf(name, sizeof name, "FURN_%02X%02X%02X", r, g, b);
  return name;
}

struct Shaded {
  uint8_t r, g, b;
};
// Fractions are cut off, not rounded: (120, 80, 50) at 0.75 gives (90, 60, 37). No shade is above
// 1, so the results fit a byte.
Shaded Shade(const Box& b, float shade) {
  return {uint8_t(b.r * shade), uint8_t(b.g * shade), uint8_t(b.b * shade)};
}

// The faces' shades: top, bottom, front, back, left, right.
constexpr float kShades[6] = {1.0f, 0.45f, 0.75f, 0.6f, 0.85f, 0.68f};

// One face as a strip of four corners, twice (both windings), in the strip set of its colour.
void Face(std::map<std::string, ModelStripSet>& sets, const Box& b, const float (&c)[4][3],
          float shade) {
  const Shaded colour = Shade(b, shade);
  const std::string name = ShaderName(colour.r, colour.g, colour.b);
  // Faces of equal colour share one set, across boxes too. The first one creates it, and later
  // ones write the same flags and id again and add their strips.
  ModelStripSet& set = sets[name];
  set.flags = kStripColours;
  set.shaderId = EResourceManager::CalcId(name.c_str());
  for (int pass = 0; pass < 2; ++pass) {
    ModelStrip strip;
    // The corners come in order round the rim, so a strip has to zigzag: 0, 1, 3, 2 makes the
    // triangles 0-1-3 and 1-3-2, which fill the face. The second order makes the same face with
    // the opposite winding, so that it shows from both sides even where back faces are culled.
    const int order[2][4] = {{0, 1, 3, 2}, {0, 3, 1, 2}};
    for (int i : order[pass]) {
      strip.positions.insert(strip.positions.end(), {c[i][0], c[i][1], c[i][2], 1.0f});
      strip.colours.insert(strip.colours.end(), {colour.r, colour.g, colour.b, 255});
    }
    set.strips.push_back(strip);
  }
}

void AddBox(std::map<std::string, ModelStripSet>& sets, const Box& b) {
  const float x0 = b.x0, y0 = b.y0, z0 = b.z0, x1 = b.x1, y1 = b.y1, z1 = b.z1;
  // The order of the faces must match kShades, which is read with the same index, and each face
  // must list its corners round the rim, as Face expects.
  const float faces[6][4][3] = {
      {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},   // top
      {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}},   // bottom
      {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},   // front
      {{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}},   // back
      {{x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}},   // left
      {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}};  // right
  for (int f = 0; f < 6; ++f) Face(sets, b, faces[f], kShades[f]);
}

// Gathers the faces of all boxes by colour into one submodel with a strip set for each colour, in
// the order of the shader names.
std::vector<uint8_t> BoxesModel(const char* name, const std::vector<Box>& boxes) {
  ModelFile model;
  model.name = name;
  std::map<std::string, ModelStripSet> sets;
  // The bounds start inside out, so that the first box replaces them. An empty list would leave
  // them so.
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  for (const Box& b : boxes) {
    AddBox(sets, b);
    const float bl[3] = {b.x0, b.y0, b.z0}, bh[3] = {b.x1, b.y1, b.z1};
    for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], bl[i]), hi[i] = std::max(hi[i], bh[i]);
  }
  ModelSubModel sub;
  for (auto& [shader, set] : sets) sub.stripSets.push_back(set);
  model.subModels = {sub};
  for (int i = 0; i < 3; ++i) {
    model.boundBox[i] = model.secondBoundBox[i] = lo[i];
    model.boundBox[3 + i] = model.secondBoundBox[3 + i] = hi[i];
    model.boundSphere[i] = 0.5f * (lo[i] + hi[i]);
  }
  // The sphere reaches the corners of the bounding box: its radius is half the diagonal. For the
  // cursor plate of 0.3 x 0.3 x 0.04 that is the root of 0.25 * (0.09 + 0.09 + 0.0016), about
  // 0.213.
  float r2 = 0.0f;
  for (int i = 0; i < 3; ++i) r2 += 0.25f * (hi[i] - lo[i]) * (hi[i] - lo[i]);
  model.boundSphere[3] = std::sqrt(r2);
  return WriteModelFile(model);
}

// The cursor marker: a flat plate a little above the floor.
const std::vector<Box>& CursorBoxes() {
  static const std::vector<Box> boxes = {{-0.15f, -0.15f, 0.0f, 0.15f, 0.15f, 0.04f, 255, 255, 255}};
  return boxes;
}

}  // namespace

namespace SampleFurniture {

// Null for a guid that is in neither table.
const char* ModelName(int32_t guid) {
  const Piece* p = Find(guid);
  return p != nullptr ? p->model : nullptr;
}

std::vector<uint8_t> Model(int32_t guid) {
  const Piece* p = Find(guid);
  return p != nullptr ? BoxesModel(p->model, p->boxes) : std::vector<uint8_t>();
}

// The bed gives "FURN_BED_ICON". AddResources and AddGraphics both take the name from here, so the
// stored id matches the shader written.
std::string IconShaderName(int32_t guid) {
  const Piece* p = Find(guid);
  return p != nullptr ? std::string(p->model) + "_ICON" : std::string();
}

// Leaves the definition untouched when the guid is in neither table.
void AddGraphics(ObjDbNamespace& ns, int16_t definitionID, int32_t guid) {
  const Piece* p = Find(guid);
  if (p == nullptr) return;
  // The data-set record names the piece's icon (the action queue and the menus show it).
  std::vector<uint8_t> dataSet(ObjDefFields::kDataSetSize, 0);
  const uint32_t icon = EResourceManager::CalcId(IconShaderName(guid).c_str());
  // The id goes into bytes 28 to 31 with its high byte first: 0x12345678 is stored as 12 34 56 78.
  for (int i = 0; i < 4; ++i) dataSet[28 + i] = uint8_t(icon >> (24 - 8 * i));
  ns.SetDataSet(definitionID, std::move(dataSet));
  // Entry 0 shown for every graphic index (selected by position).
  ns.SetAnimDefs(definitionID, {{EResourceManager::CalcId(p->model), 0, 0, 0, 0, 0, 0xFFFFFFFFu, 0}});
}

void AddResources(std::vector<SampleResource>* out) {
  // A set, because many faces share a colour and each shader must be written only once.
  std::set<std::string> shaders;
  // Goes through the same boxes and shades as AddBox, so every id that a face stores gets its
  // shader. A model added without this call would point to shaders that are not written here.
  auto shadersOf = [&shaders](const std::vector<Box>& boxes) {
    for (const Box& b : boxes)
      for (float shade : kShades) {
        const Shaded c = Shade(b, shade);
        shaders.insert(ShaderName(c.r, c.g, c.b));
      }
  };
  std::vector<Piece> all = Pieces();
  all.insert(all.end(), Plants().begin(), Plants().end());
  for (const Piece& p : all) {
    out->push_back({"models", p.model, BoxesModel(p.model, p.boxes)});
    shadersOf(p.boxes);
    // The icon: the name's first letter (after "FURN_") on the colour of the piece's first box.
    const std::string texture = std::string("ICON_") + p.model;
    const bool plant = std::string(p.model).rfind("FURN_PLANT_", 0) == 0;
    // Plants skip the 11 characters of "FURN_PLANT_", since after "FURN_" alone they would all
    // show a P: "FURN_PLANT_FERN" gives F, "FURN_BED" gives B.
    const std::string sign(p.model + (plant ? 11 : 5), 1);
    const Box& first = p.boxes.front();
    const uint32_t tile = (uint32_t(first.r) << 16) | (uint32_t(first.g) << 8) | first.b;
    out->push_back({"textures", texture, SampleIconTexture(texture, sign.c_str(), tile)});
    const std::string shader = IconShaderName(p.guid);
    // The shader finds its texture by the hash of the name the texture was added under just above.
    out->push_back({"shaders", shader, SampleShader(shader, EResourceManager::CalcId(texture.c_str()))});
  }
  // The cursor is in neither table, so its model and shaders are added by hand, and it gets no
  // icon.
  out->push_back({"models", kCursorName, BoxesModel(kCursorName, CursorBoxes())});
  shadersOf(CursorBoxes());
  // Lit shaders whose material is the colour: the lights of the hour and the room show on them.
  for (const std::string& name : shaders) {
    ShaderFile shader;
    shader.name = name;
    shader.surfaceFlags = 0x2000;
    unsigned r = 0, g = 0, b = 0;
    // The name is the only record of the colour kept in the set, so it is parsed back from the six
    // digits after "FURN_": "785032" gives 120, 80, 50, and the red part becomes 120 / 255, about
    // 0.47.
    std::sscanf(name.c_str() + 5, "%02X%02X%02X", &r, &g, &b);
    const float material[4] = {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f};
    for (int i = 0; i < 4; ++i) shader.colour0[i] = shader.colour1[i] = material[i];
    out->push_back({"shaders", name, WriteShaderFile(shader)});
  }
}

}  // namespace SampleFurniture
