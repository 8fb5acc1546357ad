// The house lights its level: the world lighting built with the lot's table and attached to the
// level "Global", the skies read from the disc's "WEATHER_BIN", the game clock driving the weather
// clock, the hour's colours and the lamps of the night.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/EEngine.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/EBinaryManager.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/level/ELevelManager.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"
#include "game/weather/WeatherManager.h"
#include "game/world/EHouse.h"
#include "tools/dataresources/BinaryWriter.h"
#include "tools/levelres/SampleGlobalLevel.h"
#include "tools/levelres/WeatherBinWriter.h"

namespace {

class HouseLightingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<ResourceArchiveTestDisc::Entry> levels, models, shaders;
    for (const LevelResource& r : GlobalLevelResources()) {
      auto& to = r.type == "levels" ? levels : (r.type == "models" ? models : shaders);
      to.emplace_back(r.name, r.bytes);
    }
    m_disc.AddType("levels", levels);
    m_disc.AddType("models", models);
    m_disc.AddType("shaders", shaders);
    m_disc.AddType("binaries",
                   {{"WEATHER_BIN", WriteBinaryResource("WEATHER_BIN", SampleWeatherBin())}});
    ASSERT_TRUE(m_disc.WriteIndex());
  }
  void Run(const std::function<void()>& body) {
    const int status = restest::RunWithLoader([&] {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      restest::ManagerScope levels(_levelman, "levels");
      restest::ManagerScope binaries(_binaryman, "binaries");
      body();
    });
    EXPECT_EQ(status, 0);
  }

  ResourceArchiveTestDisc m_disc;
  ngctest::ConsoleResourceGraphics m_gfx;
};

TEST_F(HouseLightingTest, TheHouseLightsItsLevelByTheGameClock) {
  Run([] {
    WeatherManager weather;
    EEngine engine;
    EEngine* const saved = _pEngine;
    _pEngine = &engine;
    // A table of one zero entry: the skies set the colours.
    alignas(8) uint8_t table[16 + 116] = {};
    table[15] = 1;
    auto* row = reinterpret_cast<Level::LightingSequence*>(table);
    row->entries.SetData(reinterpret_cast<const Level::LightingEntry*>(table + 16));
    {
      EHouse house;
      house.TakeLevel(kGlobalLevelName);
      ERLevel* level = house.GetCurrentERLevel();
      ASSERT_NE(level, nullptr);
      engine.SetCurrentLevel(level);
      house.BuildWorldLighting(row);
      WorldLighting* lighting = house.GetWorldLighting();
      ASSERT_NE(lighting, nullptr);
      EXPECT_EQ(level->GetWorldLighting(), lighting);
      EXPECT_EQ(level->GetDrawData().GetSkyLights(), &lighting->GetSkyLights());
      // Noon: game second 5.5 hours after the 06:30 epoch.
      house.UpdateLighting(int32_t(5.5f * 3600.0f));
      EXPECT_EQ(weather.GetCurrentTime(), int32_t(5.5f * 3600.0f));
      ASSERT_EQ(lighting->GetSunMoonSequences().size(), 4u);
      EXPECT_EQ(lighting->GetSunMoonSequences()[0]->entries.size(), 5u);
      EXPECT_FLOAT_EQ(lighting->GetSun()->GetIntensity(), 1.0f);
      EXPECT_FALSE(lighting->AreOutdoorLightsOn());
      // The outer lots take the noon sky: ambient 0.8 of (1, 1, 0.95), the sun and the moon.
      const ELights& outer = lighting->GetLightGrid().GetOuterLotLights();
      EXPECT_FLOAT_EQ(outer.ambient.colour.x, 0.8f);
      EXPECT_EQ(outer.numDirLights, 2);
      // 21:30 of the next day: the lamps and the plane are on.
      house.UpdateLighting(86400 + 15 * 3600);
      EXPECT_TRUE(lighting->AreOutdoorLightsOn());
      EXPECT_FLOAT_EQ(lighting->GetMoon()->GetIntensity(), 0.4f);
      EXPECT_FLOAT_EQ(EHouse::ClockHours(86400 + 15 * 3600), 21.5f);
      EXPECT_FLOAT_EQ(EHouse::ClockHours(18 * 3600), 0.5f);
    }
    engine.SetCurrentLevel(nullptr);
    _pEngine = saved;
    EXPECT_EQ(_levelman.GetRef(kGlobalLevelName), nullptr);
  });
}

TEST(HouseLightingDefaultsTest, WithoutWeatherBinEveryStateTypeHasTheDefaultSky) {
  WorldLighting lighting;
  lighting.ReadSunMoonLightingData();
  ASSERT_EQ(lighting.GetSunMoonSequences().size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(lighting.GetSunMoonSequences()[size_t(k)]->type, k);
    ASSERT_EQ(lighting.GetSunMoonSequences()[size_t(k)]->entries.size(), 1u);
    EXPECT_FLOAT_EQ(lighting.GetSunMoonSequences()[size_t(k)]->entries[0].moonIntensity, 0.21f);
  }
}

}  // namespace
