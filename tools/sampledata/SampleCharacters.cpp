#include "tools/sampledata/SampleCharacters.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/graphics/ESubModel.h"
#include "engine/resource/EResourceManager.h"
#include "game/ruq/NpcTextureRandomizer.h"
#include "tools/dataresources/DatasetWriter.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/gfxres/TextureWriter.h"

namespace SampleCharacters {

namespace {

// The age groups the sample household's adults belong to: adult male and adult female.
constexpr int kAdultGroups[] = {0, 4};
// The skin rows: 18 textures each (degradation state + quadrant x 3 + tone x 3); those of the
// first degradation state are written.
constexpr int kSkinRowLength = 18;
// The shader every body-part model is drawn with; the character model puts the person's skin
// texture on a clone of it.
constexpr const char* kSkinShader = "TukSkin";
// The textures the skin compositor falls back on: the clothes of a Torso or LowerBody layer the
// data does not have, and the overlay of a pre-baked body dressed in nude pieces only.
constexpr uint32_t kFallbackClothes = 0x3C99DDF1u;
constexpr uint32_t kDefaultOverlay = 0x59FB57CDu;

// Where each modelled body part sits on a standing person, in metres: bottom and top, half width.
struct PartBox {
  float bottom, top, halfWidth;
};
constexpr PartBox kPartBoxes[11] = {
    {1.50f, 1.75f, 0.11f},  // Head
    {1.70f, 1.78f, 0.10f},  // Scalp
    {1.52f, 1.60f, 0.06f},  // FacialFeature
    {1.68f, 1.82f, 0.12f},  // Hair
    {0.95f, 1.50f, 0.20f},  // Torso
    {0.10f, 0.95f, 0.16f},  // LowerBody
    {0.00f, 0.10f, 0.14f},  // Shoes
    {1.60f, 1.65f, 0.10f},  // Glasses
    {1.58f, 1.62f, 0.12f},  // Earring
    {0.90f, 0.92f, 0.22f},  // Ring
    {1.00f, 1.03f, 0.22f},  // Bracelet
};

// A weldable box of one strip set (a strip around the four sides), mapped over the whole skin
// texture, in 16-bit fixed point on the skeleton's root (the person's animation controller scales
// its node matrices by 1/4096). A morph target holds offsets that the model adds, by its weight, to
// the base: the i-th target moves the sides out by a tenth of the half-width per step and leaves the
// heights where they are.
std::vector<uint8_t> PartModel(int kind, int target) {
  const PartBox& b = kPartBoxes[kind];
  const bool offsets = target > 0;
  const float w = offsets ? b.halfWidth * 0.1f * float(target) : b.halfWidth;
  ModelStripSet set;
  set.flags = ESubModelShader::kShortData | ESubModelShader::kTexcoords | ESubModelShader::kNormals;
  set.shaderId = EResourceManager::CalcId(kSkinShader);
  ModelStrip strip;
  const float corners[5][2] = {{-w, -w}, {w, -w}, {w, w}, {-w, w}, {-w, -w}};
  for (int c = 0; c < 5; ++c) {
    for (float z : {b.bottom, b.top}) {
      strip.positions.insert(strip.positions.end(), {corners[c][0], corners[c][1], offsets ? 0.0f : z, 0.0f});
      strip.texcoords.insert(strip.texcoords.end(), {float(c) / 4.0f, z == b.top ? 0.0f : 1.0f});
      strip.normals.insert(strip.normals.end(),
                           {int8_t(corners[c][0] > 0 ? 90 : -90), int8_t(corners[c][1] > 0 ? 90 : -90), 0, 0});
    }
  }
  set.strips = {strip};
  set.box[0] = set.box[1] = -w, set.box[2] = b.bottom;
  set.box[3] = set.box[4] = w, set.box[5] = b.top;
  ModelSubModel sub;
  sub.nodeIndex = 0;
  sub.stripSets = {set};
  ModelFile m;
  m.name = "tukpart";
  m.subModels = {sub};
  m.loadFlags = 0x02;  // weldable
  m.intVerts = 1;
  for (int i = 0; i < 3; ++i) m.boundBox[i] = set.box[i], m.boundBox[i + 3] = set.box[i + 3];
  m.boundSphere[2] = (b.bottom + b.top) * 0.5f;
  m.boundSphere[3] = std::max(w * 1.5f, (b.top - b.bottom) * 0.75f);
  return WriteModelFile(m);
}

// A texture of 8-bit indices into a 32-bit palette (format 0x8A): a few colours, run-length coded.
TextureFile PaletteTexture(uint16_t size) {
  TextureFile t;
  t.width = t.height = size;
  t.imageFormat = 0x8A;
  t.bitsPerPixel = 8;
  t.paletteFormat = 2;
  t.paletteSize = 256;
  t.bitsPerPaletteEntry = 32;
  t.palette.assign(1024, 0);
  t.levels = {std::vector<uint8_t>(size_t(size) * size, 0)};
  return t;
}

void SetEntry(TextureFile& t, int index, uint32_t rgba) {
  for (int b = 0; b < 4; ++b) t.palette[size_t(index) * 4 + size_t(b)] = uint8_t(rgba >> (24 - 8 * b));
}

// A skin of one colour, a shade darker toward the bottom of the layout.
std::vector<uint8_t> SkinTexture(uint32_t rgb) {
  TextureFile t = PaletteTexture(256);
  for (int shade = 0; shade < 4; ++shade) {
    uint32_t c = 0;
    for (int channel = 0; channel < 3; ++channel) {
      const int v = int((rgb >> (16 - 8 * channel)) & 0xFF) * (16 - shade) / 16;
      c |= uint32_t(v) << (24 - 8 * channel);
    }
    SetEntry(t, shade, c | 0xFF);
  }
  for (int y = 0; y < 256; ++y)
    std::fill_n(t.levels[0].begin() + y * 256, 256, uint8_t(y / 64));
  return WriteTextureFile(t);
}

// A body part's layer: clothes cover their square; the painted-on kinds (eyes, brows, make-up,
// tattoos) are a half-transparent disc.
std::vector<uint8_t> LayerTexture(int kind, int variation) {
  static const uint32_t kHues[8] = {0x3050A0u, 0x40A050u, 0xB0A040u, 0xE0E0E0u,
                                    0xD07030u, 0xA050B0u, 0xC03030u, 0x8090A0u};
  const uint32_t hue = kHues[variation % 8];
  const bool clothes = (kind >= 4 && kind <= 6) || kind >= 23;
  TextureFile t = PaletteTexture(64);
  SetEntry(t, 1, (hue << 8) | (clothes ? 0xFF : 0xA0));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const int dx = x - 32, dy = y - 32;
      t.levels[0][size_t(y) * 64 + size_t(x)] = clothes || dx * dx + dy * dy < 24 * 24 ? 1 : 0;
    }
  return WriteTextureFile(t);
}

std::vector<uint8_t> SolidTexture(uint32_t rgba, uint16_t size) {
  TextureFile t = PaletteTexture(size);
  SetEntry(t, 0, rgba);
  return WriteTextureFile(t);
}

const uint32_t kSkinColours[4] = {0xF0C8A8u, 0xD8A880u, 0xB07850u, 0x704830u};

// The shadow caster of a grown-up Tuk ("SHADOW_ADULT"): an upright box of a standing Tuk's size in
// metres, drawn by the person's shadow instance into the lot's shadow map.
std::vector<uint8_t> ShadowModel() {
  constexpr float w = 0.2f, top = 1.8f;
  ModelStripSet set;
  set.flags = ESubModelShader::kNormals;
  set.shaderId = EResourceManager::CalcId(kSkinShader);
  ModelStrip strip;
  const float corners[5][2] = {{-w, -w}, {w, -w}, {w, w}, {-w, w}, {-w, -w}};
  for (int c = 0; c < 5; ++c)
    for (float z : {0.0f, top}) {
      strip.positions.insert(strip.positions.end(), {corners[c][0], corners[c][1], z, 1.0f});
      strip.normals.insert(strip.normals.end(), {int8_t(corners[c][0] > 0 ? 90 : -90),
                                                 int8_t(corners[c][1] > 0 ? 90 : -90), 0, 0});
    }
  set.strips = {strip};
  set.box[0] = set.box[1] = -w, set.box[2] = 0.0f;
  set.box[3] = set.box[4] = w, set.box[5] = top;
  ModelSubModel sub;
  sub.stripSets = {set};
  ModelFile m;
  m.name = "SHADOW_ADULT";
  m.subModels = {sub};
  for (int i = 0; i < 3; ++i) m.boundBox[i] = set.box[i], m.boundBox[i + 3] = set.box[i + 3];
  m.boundSphere[2] = top * 0.5f;
  m.boundSphere[3] = top * 0.6f;
  return WriteModelFile(m);
}

// The outfits the non-player randomiser draws (its shoes, lower-body and top names) are held by
// the sample sets: formal outfits by "formal", swimwear by "swim", the rest by "base"; a full-body
// top (drawn where the lower-body list holds only "none") by the torso's one-piece "swim" set.
// Each name becomes one more texture variation of its set.
void AddNonPlayerOutfits(Appearance::TablesSpec& spec) {
  constexpr int kBase = 0, kFormal = 2, kSwim = 3;
  constexpr int kParts[3] = {6, 5, 4};  // shoes, lower body, torso by sub-table
  NpcTextureRandomizer& randomizer = NpcTextureRandomizer::GetInstance();
  for (size_t g = 0; g < spec.ageGroups.size() && g < Character::kSpeciesCount; ++g) {
    const NPCTextureTables* tables =
        randomizer.GetTextureTables(static_cast<Character::eSpecies>(g));
    if (tables == nullptr) continue;
    for (const char* key : {"casual", "formal", "sport", "swim", "sleep"}) {
      const std::vector<TextureTableInfo>* sub = tables->GetPrebaked(key);
      if (sub == nullptr || sub->size() < 3) continue;
      const std::string k = key;
      const int set = k == "formal" ? kFormal : (k == "swim" ? kSwim : kBase);
      const TextureTableInfo& lower = (*sub)[1];
      const bool fullBody = lower.count == 1 && NpcTextureRandomizer::IsNoneTexture(lower.names[0]);
      for (int t = 0; t < 3; ++t) {
        const int target = t == 2 && fullBody ? kSwim : set;
        Appearance::SetSpec& row = spec.ageGroups[g].parts[kParts[t]][size_t(target)];
        const TextureTableInfo& list = (*sub)[size_t(t)];
        for (uint32_t i = 0; i < list.count; ++i) {
          const char* name = list.names[i];
          if (NpcTextureRandomizer::IsNoneTexture(name)) continue;
          const uint32_t id = EResourceManager::CalcId(name);
          if (std::find(row.textureIds.begin(), row.textureIds.end(), id) != row.textureIds.end())
            continue;
          row.variations.push_back(name);
          row.textureIds.push_back(id);
          row.iconIds.push_back(row.iconIds.empty() ? 0u : row.iconIds.front());
        }
      }
    }
  }
}

// The work costumes of the service persons: the formal sets on the torso, lower body and shoes.
void AddServiceCostumes(Appearance::TablesSpec& spec) {
  for (const char* name :
       {"maid", "firefighter", "grimreaper", "repairman", "burglar", "career_cop", "repoman"}) {
    Appearance::CostumeSpec costume;
    costume.name = name;
    for (auto& names : costume.names) {
      names.assign(25, "");
      for (int part : {4, 5, 6}) names[size_t(part)] = "formal";
    }
    spec.costumes.push_back(costume);
  }
}

}  // namespace

std::string SkinTextureName(const std::string& typeCode, const std::string& colour, int index) {
  return typeCode + "_skin_" + colour + "_" + std::to_string(index);
}

Appearance::TablesSpec Tables() {
  Appearance::TablesSpec spec = Appearance::SampleAppearance();
  for (size_t g = 0; g < spec.ageGroups.size(); ++g) {
    // The torso, lower-body and shoe sets list four morph targets after their models: region 4's
    // two (ids 1 and 2), region 5's (3) and the belly's (4).
    for (int k = 4; k <= 6; ++k)
      for (Appearance::SetSpec& set : spec.ageGroups[g].parts[k])
        while (set.modelIds.size() < 5) set.modelIds.push_back(set.modelIds.back() + 1);
    for (size_t c = 0; c < spec.ageGroups[g].skins.size(); ++c) {
      Appearance::SkinSpec& skin = spec.ageGroups[g].skins[c];
      skin.textureIds.clear();
      for (int i = 0; i < kSkinRowLength; ++i)
        skin.textureIds.push_back(EResourceManager::CalcId(
            SkinTextureName(spec.typeCodes[g], spec.skinColorNames[c], i).c_str()));
    }
  }
  AddNonPlayerOutfits(spec);
  AddServiceCostumes(spec);
  return spec;
}

void AddResources(std::vector<SampleResource>* out) {
  const Appearance::TablesSpec spec = Tables();
  ShaderFile shader;
  shader.name = kSkinShader;
  out->push_back({"shaders", kSkinShader, WriteShaderFile(shader)});
  for (int g : kAdultGroups) {
    const Appearance::AgeGroupSpec& group = spec.ageGroups[size_t(g)];
    for (int k = 0; k <= 10; ++k)
      for (const Appearance::SetSpec& set : group.parts[k])
        for (size_t m = 0; m < set.modelIds.size(); ++m) {
          // The models after a torso, lower-body or shoe set's first are its morph targets.
          const int target = k >= 4 && k <= 6 ? int(m) : 0;
          out->push_back({"models", "", PartModel(k, target), set.modelIds[m]});
        }
    // The casual set's layer textures, every variation.
    for (int k = 0; k < 25; ++k) {
      const Appearance::SetSpec& casual = group.parts[k][0];
      for (size_t v = 0; v < casual.textureIds.size(); ++v)
        out->push_back({"textures", "", LayerTexture(k, int(v)), casual.textureIds[v]});
    }
    // The skins: each colour's dataset holds the textures of its row's first degradation state.
    for (size_t c = 0; c < group.skins.size(); ++c) {
      DatasetWriter dataset;
      for (int i = 0; i < kSkinRowLength; i += 3)
        dataset.Add("textures", group.skins[c].textureIds[size_t(i)], SkinTexture(kSkinColours[c % 4]));
      const std::string name = spec.typeCodes[size_t(g)] + "_sk_" + spec.skinColorNames[c];
      out->push_back({"datasets", name, dataset.Write(name)});
    }
  }
  out->push_back({"models", "SHADOW_ADULT", ShadowModel()});
  out->push_back({"textures", "", SolidTexture(0x606870FFu, 64), kFallbackClothes});
  out->push_back({"textures", "", SolidTexture(0x00000000u, 256), kDefaultOverlay});
}

}  // namespace SampleCharacters
