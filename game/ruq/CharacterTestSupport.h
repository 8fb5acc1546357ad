// Test support of the character-model tests: the appearance tables written by tools/quickdata
// (the sample tables, every skin row given 18 texture ids) installed as the game's database, and a
// disc whose archives hold small weldable body-part models, skeletons and animations for every model id of one age group,
// solid-colour textures and shaders, read through the texture, shader and model managers while a
// test body runs on the console's resource loader. Used only by *_test.cpp files.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/graphics/EModelManager.h"
#include "engine/resource/EAnimManager.h"
#include "engine/resource/ECharacterManager.h"
#include "engine/graphics/ESubModel.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/ENgcEngine.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/ruq/RuqServices.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/TextureWriter.h"
#include "tools/quickdata/AppearanceTablesWriter.h"

namespace chartest {

// The sample tables; the skin rows of age group g hold 0x40000000 + 0x100 g + i, i = 0 to 17, and
// the sets of the torso, the lower body and the shoes list five model ids (the morph targets of
// regions 4 to 6 are ids 1 to 4), numbered on as the sample numbers them.
inline Appearance::TablesSpec CharacterTables() {
  Appearance::TablesSpec spec = Appearance::SampleAppearance();
  for (size_t g = 0; g < spec.ageGroups.size(); ++g) {
    for (int k = 4; k <= 6; ++k)
      for (Appearance::SetSpec& set : spec.ageGroups[g].parts[k])
        while (set.modelIds.size() < 5) set.modelIds.push_back(set.modelIds.back() + 1);
    for (Appearance::SkinSpec& skin : spec.ageGroups[g].skins) {
      skin.textureIds.clear();
      for (uint32_t i = 0; i < 18; ++i) skin.textureIds.push_back(0x40000000u + 0x100u * uint32_t(g) + i);
    }
  }
  return spec;
}

// A weldable model of one strip set (drawn with `shader`) of one float triangle offset by `lift`.
inline std::vector<uint8_t> PartModel(float lift, uint32_t shader = 0) {
  ModelStripSet set;
  set.flags = ESubModelShader::kNormals;
  set.shaderId = shader;
  ModelStrip strip;
  strip.positions = {0, lift, 0, 0, 1, lift, 0, 0, 0, lift + 1, 0, 0};
  strip.normals = {0, 0, 127, 0, 0, 0, 127, 0, 0, 0, 127, 0};
  set.strips = {strip};
  ModelSubModel sub;
  sub.stripSets = {set};
  ModelFile m;
  m.subModels = {sub};
  m.loadFlags = 0x02;  // weldable
  m.boundBox[3] = m.boundBox[4] = m.boundBox[5] = 1.0f;
  return WriteModelFile(m);
}

// A texture of size w x h of one RGBA colour (format 1, 32 bits a pixel).
inline std::vector<uint8_t> SolidTexture(uint32_t rgba, uint16_t w = 8, uint16_t h = 8) {
  TextureFile t;
  t.width = w;
  t.height = h;
  std::vector<uint8_t> level;
  for (int i = 0; i < w * h; ++i)
    for (int b = 0; b < 4; ++b) level.push_back(uint8_t(rgba >> (24 - 8 * b)));
  t.levels = {level};
  return WriteTextureFile(t);
}

class CharacterWorld {
 public:
  explicit CharacterWorld(const Appearance::TablesSpec& spec = CharacterTables()) : m_spec(spec) {
    // The skin compositor's work image lives in the engine's texture work buffers, which the
    // engine's start-up makes.
    m_savedWork[0] = ENgcEngine::mpTextureWorkBuffer;
    m_savedWork[1] = ENgcEngine::mpSwizzledTextureWorkBuffer;
    ENgcEngine::mpTextureWorkBuffer = m_work[0];
    ENgcEngine::mpSwizzledTextureWorkBuffer = m_work[1];
    QuickdataImageBuilder b;
    Appearance::AddAppearanceTables(b, spec);
    m_loaded = m_image.Load(m_disc.Open(b.Build()), 0);
    s_image = &m_image;
    RuqServices services;
    services.quickdata = [] { return static_cast<const ERQuickdata*>(s_image); };
    SetRuqServices(&services);
  }
  ~CharacterWorld() {
    SetRuqServices(nullptr);
    s_image = nullptr;
    ENgcEngine::mpTextureWorkBuffer = m_savedWork[0];
    ENgcEngine::mpSwizzledTextureWorkBuffer = m_savedWork[1];
  }
  CharacterWorld(const CharacterWorld&) = delete;
  CharacterWorld& operator=(const CharacterWorld&) = delete;
  bool Loaded() const { return m_loaded; }

  // A model for every model id of the age group's modelled body parts (each part a little higher).
  void AddModels(int group) {
    for (int k = 0; k <= 10; ++k)
      for (const Appearance::SetSpec& set : m_spec.ageGroups[size_t(group)].parts[k])
        for (uint32_t id : set.modelIds) m_models.push_back({id, PartModel(float(k))});
  }
  void AddModel(uint32_t id, std::vector<uint8_t> bytes) { m_models.push_back({id, std::move(bytes)}); }
  void AddTexture(uint32_t id, std::vector<uint8_t> bytes) {
    m_textures.push_back({id, std::move(bytes)});
  }
  void AddShader(uint32_t id, std::vector<uint8_t> bytes) { m_shaders.push_back({id, std::move(bytes)}); }
  void AddAnimation(uint32_t id, std::vector<uint8_t> bytes) { m_anims.push_back({id, std::move(bytes)}); }
  void AddCharacter(uint32_t id, std::vector<uint8_t> bytes) { m_chars.push_back({id, std::move(bytes)}); }
  const Appearance::TablesSpec& Spec() const { return m_spec; }

  // Writes the archives and runs the body with the three managers up.
  void Run(const std::function<void()>& body) {
    m_disc.AddType("textures", m_textures);
    m_disc.AddType("shaders", m_shaders);
    m_disc.AddType("models", m_models);
    m_disc.AddType("animations", m_anims);
    m_disc.AddType("characters", m_chars);
    ASSERT_TRUE(m_disc.WriteIndex());
    const int status = restest::RunWithLoader([&] {
      restest::ManagerScope animations(_animman, "animations");
      restest::ManagerScope characters(_characterman, "characters");
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      body();
    });
    EXPECT_EQ(status, 0);
  }

  ngctest::ConsoleResourceGraphics m_gfx;

 private:
  static inline ERQuickdata* s_image = nullptr;
  alignas(32) uint8_t m_work[2][ENgcEngine::kTextureWorkBufferSize];
  void* m_savedWork[2] = {};
  Appearance::TablesSpec m_spec;
  ResourceArchiveTestDisc m_disc;
  ERQuickdata m_image;
  bool m_loaded = false;
  std::vector<ResourceArchiveTestDisc::Entry> m_models, m_textures, m_shaders, m_anims, m_chars;
};

}  // namespace chartest
