// The lighting of the hour seen on a lit slab: the sample skies ("WEATHER_BIN" of tools/levelres)
// light a white ground slab through the level's outer-lot light set (the outdoor ambient light,
// the sun and the moon) at four hours, one quarter of the picture each (08:00 upper left, 12:00
// upper right, 18:30 lower left, 21:30 lower right), against a reviewed picture.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/EEngine.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ESubModel.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/level/EIStaticSubModel.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/levelres/WeatherBinWriter.h"

namespace {

constexpr int kHoursWidth = 640;
constexpr int kHoursHeight = 480;

uint32_t SlabId(const char* name) { return EResourceManager::CalcId(name); }

// A white slab of 40 x 40 units at height 0 facing up, one strip, lit by its shader.
std::vector<uint8_t> SlabModel() {
  ModelStripSet set;
  set.flags = ESubModelShader::kColours | ESubModelShader::kNormals;
  set.shaderId = SlabId("LITSLAB");
  ModelStrip s;
  const float h = 20.0f;
  const float corners[4][2] = {{-h, -h}, {-h, h}, {h, -h}, {h, h}};
  for (const auto& c : corners) {
    s.positions.insert(s.positions.end(), {c[0], c[1], 0.0f, 1.0f});
    s.colours.insert(s.colours.end(), {255, 255, 255, 255});
    s.normals.insert(s.normals.end(), {0, 0, 127, 0});
  }
  set.strips = {s};
  ModelSubModel sub;
  sub.stripSets = {set};
  ModelFile m;
  m.subModels = {sub};
  const float box[6] = {-h, -h, -1.0f, h, h, 0.0f};
  for (int i = 0; i < 6; ++i) m.boundBox[i] = m.secondBoundBox[i] = box[i];
  m.boundSphere[3] = h * 1.5f;
  return WriteModelFile(m);
}

class LightingGoldenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShaderFile lit;  // the default render flags light the strips
    m_disc.AddType("models", {{"SLAB", SlabModel()}});
    m_disc.AddType("shaders", {{"LITSLAB", WriteShaderFile(lit)}});
    ASSERT_TRUE(m_disc.WriteIndex());
  }

  ResourceArchiveTestDisc m_disc;
  ngctest::ConsoleResourceGraphics m_gfx;
};

TEST_F(LightingGoldenTest, OneSlabAtFourHoursMatchesTheGoldenPicture) {
  const int status = restest::RunWithLoader([] {
    restest::ManagerScope textures(_textureman, "textures");
    restest::ManagerScope shaders(_shaderman, "shaders");
    restest::ManagerScope models(_modelman, "models");
    ERLevel level;
    EEngine engine;
    EEngine* const saved = _pEngine;
    _pEngine = &engine;
    engine.SetCurrentLevel(&level);
    {
      WorldLighting lighting;
      const std::vector<uint8_t> bin = SampleWeatherBin();
      WorldLighting::Sequences skies;
      ASSERT_TRUE(WorldLighting::ParseSunMoonLightingData(bin.data(), uint32_t(bin.size()), skies));
      lighting.SetSunMoonSequences(skies);
      // A table of one zero entry: the skies alone set the colours.
      alignas(8) uint8_t table[16 + 116] = {};
      table[15] = 1;  // the entry count, big-endian, just before the entries
      auto* row = reinterpret_cast<Level::LightingSequence*>(table);
      row->entries.SetData(reinterpret_cast<const Level::LightingEntry*>(table + 16));
      lighting.SetDayNightLightTable(row);
      level.SetWorldLighting(&lighting);
      lighting.InitializeLightingGrid();  // as the house's set-up does

      auto* slab = new EIStaticSubModel();
      slab->SetModelId(SlabId("SLAB"));
      slab->SetSubModelIndex(0);
      slab->SetBoundSphere(EBoundSphere(EVec3(0.0f), 30.0f));
      slab->SetupModel();
      level.InsertInstance(slab, nullptr);

      std::vector<uint8_t> picture(size_t(kHoursWidth) * kHoursHeight * 3, 0);
      const float hours[4] = {8.0f, 12.0f, 18.5f, 21.5f};
      std::vector<EVec3> centres;
      for (int q = 0; q < 4; ++q) {
        Level::CreatedLightingEntry entry;
        lighting.OutsideLightsUpdate(hours[q], entry);
        lighting.UpdateLightingAtMinute(int(hours[q] * 60.0f), 1);
        GXHostReset();
        _ngcRenderer.InitGXVertexFormats();
        _ngcRenderer.ResetExecutionState();
        EMaterial white;
        _ngcRenderer.SetMaterial(&white);
        E3DWindow window;
        window.SetProjection(50.0f, 4.0f / 3.0f, 0.5f, 400.0f);
        window.SetLookAt(EVec3(0.0f, -30.0f, 22.0f), EVec3(0.0f, 0.0f, 0.0f),
                         EVec3(0.0f, 0.0f, 1.0f));
        EShader::DirtyShader();
        ENgcRC rc;
        rc.Init(kRCImmediate);
        window.Select(&rc);
        rc.SetGeometryModes(0);
        ELevelDrawData& dd = level.GetDrawData();
        dd.Setup(&rc, &window);
        slab->Draw(dd);
        level.DrawOrderTable();
        GXDrawDone();
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(GXHostReadEfb(0, 0, kHoursWidth, kHoursHeight, rgb));
        // Every second pixel of the frame into the hour's quarter.
        const int ox = (q % 2) * kHoursWidth / 2, oy = (q / 2) * kHoursHeight / 2;
        for (int y = 0; y < kHoursHeight / 2; ++y)
          for (int x = 0; x < kHoursWidth / 2; ++x)
            for (int c = 0; c < 3; ++c)
              picture[3 * (size_t(oy + y) * kHoursWidth + size_t(ox + x)) + size_t(c)] =
                  rgb[3 * (size_t(2 * y) * kHoursWidth + size_t(2 * x)) + size_t(c)];
        const uint8_t* centre = &rgb[3 * (size_t(kHoursHeight / 2) * kHoursWidth + kHoursWidth / 2)];
        centres.emplace_back(centre[0], centre[1], centre[2]);
        rc.Terminate();
        delete rc.DetachList();
      }
      // Noon is the brightest, 21:30 dark and blue, dusk warm.
      const EVec3 morning = centres[0], noon = centres[1], dusk = centres[2], night = centres[3];
      EXPECT_GT(noon.x + noon.y + noon.z, morning.x + morning.y + morning.z);
      EXPECT_GT(morning.x + morning.y + morning.z, night.x + night.y + night.z);
      EXPECT_GT(dusk.x, dusk.z);
      EXPECT_GT(night.z, night.x);
      EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "lighting_hours",
                                          picture, kHoursWidth, kHoursHeight));
      slab->SafeDelete();
      level.SetWorldLighting(nullptr);
    }
    engine.SetCurrentLevel(nullptr);
    _pEngine = saved;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
