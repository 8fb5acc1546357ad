// Compositing one person's skin: the head, body and scalp textures of an adult male from his skin
// and 12 layers of 256 x 256 (eyes, brows, four make-ups and the beard on the head; a back tattoo,
// the shoes, the legs and the top on the body; the hair on the scalp), each DXT1-compressed. One
// iteration composites all three. The goal on one core: at most 20 ms an iteration (Release).
//
//   build/<dir>/bench/appearance/bench_appearance
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "base/file/ENgcFile.h"
#include "base/file/ENgcFileSystem.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/ENgcEngine.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/resource/EResourceLoaderImpl.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/ruq/RuqServices.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TextureBlendInfo.h"
#include "game/ruq/model/TukModelPVN6.h"
#include "platform/os/OSHost.h"
#include "tools/gfxres/TextureWriter.h"
#include "tools/quickdata/AppearanceTablesWriter.h"

namespace {

ERQuickdata* g_tables = nullptr;
// The engine's texture work buffers, which its start-up would make (the compositor's work image).
alignas(32) uint8_t g_workBuffers[2][ENgcEngine::kTextureWorkBufferSize];

// A 256 x 256 32-bit texture: a soft gradient of the colour with the alpha given (or, for 0, a disc
// of alpha 200 in the middle).
std::vector<uint8_t> BenchTexture(uint32_t rgb, uint8_t alpha) {
  TextureFile t;
  t.width = t.height = 256;
  std::vector<uint8_t> level(256 * 256 * 4);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      uint8_t* p = &level[size_t(y * 256 + x) * 4];
      p[0] = uint8_t(((rgb >> 16) & 0xFF) * (256 - y / 4) / 256);
      p[1] = uint8_t(((rgb >> 8) & 0xFF) * (256 - x / 4) / 256);
      p[2] = uint8_t(rgb & 0xFF);
      const int dx = x - 128, dy = y - 128;
      p[3] = alpha != 0 ? alpha : uint8_t(dx * dx + dy * dy < 90 * 90 ? 200 : 0);
    }
  t.levels = {level};
  return WriteTextureFile(t);
}

struct BenchArgs {
  benchmark::State* state;
  uint32_t layers;
  std::vector<uint32_t> ids;
};

void CompositeOnePerson(benchmark::State& state) {
  // The tables: the hair's sets lay into the scalp texture (flag 0x100, a second texture id for
  // each variation).
  Appearance::TablesSpec spec = Appearance::SampleAppearance();
  for (Appearance::AgeGroupSpec& group : spec.ageGroups) {
    for (Appearance::SetSpec& set : group.parts[Character::kHair]) {
      set.flags |= 0x100;
      const size_t variations = set.textureIds.size();
      for (size_t v = 0; v < variations; ++v) set.textureIds.push_back(set.textureIds[v] | 0x08000000u);
    }
    for (size_t c = 0; c < group.skins.size(); ++c) {
      group.skins[c].textureIds.clear();
      for (uint32_t i = 0; i < 18; ++i) group.skins[c].textureIds.push_back(0x40000000u + i);
    }
  }
  QuickdataImageBuilder builder;
  Appearance::AddAppearanceTables(builder, spec);
  ResourceArchiveTestDisc disc;
  // The tables lie in an archive of their own, read from their position in it.
  const IndexRecord tablesRecord = disc.AddType("appearance", {{"TABLES", builder.Build()}})[0];
  _zemFileSys.Init(EFile::kDeviceAny);
  EFile* tablesFile = ENgcFile::Creator(nullptr, ArchiveWriter::ArchiveName("appearance").c_str(),
                                        "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
  ERQuickdata tables;
  if (tablesFile == nullptr) {
    state.SkipWithError("cannot open the tables");
    return;
  }
  tablesFile->Seek(tablesRecord.position, EFile::kSeekStart);
  const bool loaded = tables.Load(tablesFile, 0);
  tablesFile->Destroy();
  if (!loaded) {
    state.SkipWithError("cannot load the tables");
    return;
  }
  g_tables = &tables;
  RuqServices services;
  services.quickdata = [] { return static_cast<const ERQuickdata*>(g_tables); };
  SetRuqServices(&services);

  RuqTukDescription description(Character::kAdultMale);
  std::vector<ResourceArchiveTestDisc::Entry> textures;
  for (int quadrant = 0; quadrant < 3; ++quadrant)
    textures.emplace_back(description.GetSkinTextureID(quadrant, false), BenchTexture(0xE0B090u, 0xFF));
  const Character::eBodyPart kLayers[12] = {
      Character::kEyes,        Character::kEyebrows,   Character::kMakeUpEyes,
      Character::kMakeUpCheeks, Character::kMakeUpMouth, Character::kMakeUpFace,
      Character::kFacialFeature, Character::kTattooBack, Character::kShoes,
      Character::kLowerBody,   Character::kTorso,      Character::kHair};
  const int kQuadrantOf[12] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2};
  uint32_t layers = 0;
  for (int i = 0; i < 12; ++i) {
    TextureBlendInfo layer;
    description.FillInTextureBlendInfo(kLayers[i], false, &layer, kQuadrantOf[i]);
    if (layer.textureId == 0) continue;
    const bool clothes = kLayers[i] == Character::kTorso || kLayers[i] == Character::kLowerBody ||
                         kLayers[i] == Character::kShoes;
    textures.emplace_back(layer.textureId, BenchTexture(0x3060A0u + uint32_t(i) * 0x100810u, clothes ? 0xFF : 0));
    ++layers;
  }
  disc.AddType("textures", textures);
  disc.AddType("shaders", {});
  disc.AddType("models", {});
  if (!disc.WriteIndex()) {
    state.SkipWithError("cannot write the disc");
    return;
  }
  BenchArgs args{&state, layers, {}};
  for (const auto& entry : textures) args.ids.push_back(entry.id);
  OSHostConfig config;
  config.timeMode = OSTimeMode::Real;
  OSHostRun(
      config,
      [](void* arg) -> int {
        auto& a = *static_cast<BenchArgs*>(arg);
        benchmark::State& state = *a.state;
        if (!_resLoader.Init()) {
          state.SkipWithError("no loader");
          return 1;
        }
        ENgcEngine::mpTextureWorkBuffer = g_workBuffers[0];
        ENgcEngine::mpSwizzledTextureWorkBuffer = g_workBuffers[1];
        {
          ngctest::ConsoleResourceGraphics gfx;
          restest::ManagerScope textureScope(_textureman, "textures");
          RuqTukDescription person(Character::kAdultMale);
          TukModelPVN6 model;
          model.Init(&person, true);
          model.CreateSkin("bench");
          // The skin and layers stay loaded (the skin dataset holds them in the game): the
          // iterations measure compositing, not the disc.
          std::vector<EResource*> held;
          for (uint32_t id : a.ids) held.push_back(_textureman.AddRef(id, nullptr, 0));
          model.CompositeAllSkin();
          if (a.layers != 12) state.SkipWithError("not every layer has a texture");
          for (auto _ : state) {
            model.CompositeAllSkin();
            benchmark::DoNotOptimize(model.GetQuadrantBaseTexture(0));
          }
          for (EResource* r : held) _textureman.DelRef(r, EResourceManager::kDelRefNormal);
        }
        _resLoader.Shutdown();
        return 0;
      },
      &args);
  SetRuqServices(nullptr);
  g_tables = nullptr;
}
BENCHMARK(CompositeOnePerson)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
