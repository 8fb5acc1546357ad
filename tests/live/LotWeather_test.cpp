// The sample lot in the rain: the town's weather read from the sample "WORLD" is set to "rainy" at
// once, the house's update drives it and live mode's draw shows the rain falling in front of the
// camera, held against a reviewed picture; the rain effect leaves once a clear state has faded it
// out.
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/app/EGlobal.h"
#include "game/app/WeatherManagerMaker.h"
#include "game/level/EMidLotInstance.h"
#include "game/level/ELevelManager.h"
#include "game/level/ERLevel.h"
#include "game/level/LevelTables.h"
#include "game/level/RainEffect.h"
#include "game/level/WorldLighting.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/ELiveMode.h"
#include "game/weather/WeatherManager.h"
#include "game/world/EHouse.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/os/os.h"
#include "tests/live/LiveHouseholdTest.h"
#include "tests/live/LotFrameTestBits.h"
#include "tools/levelres/SampleGlobalLevel.h"
#include "tools/levelres/WeatherBinWriter.h"
#include "tools/sampledata/SampleWorldTables.h"

namespace {

const Level::WorldData* SampleWorldData() {
  auto* world = static_cast<ERQuickdata*>(_quickdataman.GetRef("WORLD"));
  if (world == nullptr) return nullptr;
  const ERQTable<Level::WorldData>* table = nullptr;
  if (!world->GetTable("WorldData", &table) || int(table->rowCount) == 0) return nullptr;
  return table->rows.get();
}

// The sample's skies and a lot table of one zero entry, as the lot frames have them.
alignas(8) uint8_t s_lotTable[16 + 116] = {};

void UseSampleSkies(EHouse* house) {
  WorldLighting::Sequences skies;
  const std::vector<uint8_t> bin = SampleWeatherBin();
  ASSERT_TRUE(WorldLighting::ParseSunMoonLightingData(bin.data(), uint32_t(bin.size()), skies));
  s_lotTable[15] = 1;
  auto* row = reinterpret_cast<Level::LightingSequence*>(s_lotTable);
  row->entries.SetData(reinterpret_cast<const Level::LightingEntry*>(s_lotTable + 16));
  house->GetWorldLighting()->SetDayNightLightTable(row);
  house->GetWorldLighting()->SetSunMoonSequences(std::move(skies));
}

class LotWeatherTest : public LiveHouseholdTest {
 protected:
  void SetUp() override {
    LiveHouseholdTest::SetUp();
    std::vector<SampleResource> world;
    SampleWorldTables::AddResources(&world);
    std::vector<SampleResource> extra;
    for (SampleResource& r : world)
      if (r.name == "WORLD") extra.push_back(std::move(r));
    lotframe::WriteDisc(extra);
  }
  void TearDown() override {
    GetWeatherLinks() = WeatherLinks();
    SetRainIndoorsQuery(nullptr);
    LiveHouseholdTest::TearDown();
  }
  ngctest::ConsoleResourceGraphics m_gfx;
};

TEST_F(LotWeatherTest, ARainySpellShowsRainOnTheLot) {
  Run([this] {
    ASSERT_TRUE(_resLoader.Init());
    {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      restest::ManagerScope levels(_levelman, "levels");
      restest::ManagerScope quick(_quickdataman, "quickdatas");
      std::string error;
      ASSERT_TRUE(m_home.EnterLiveMode(&error)) << error;
      EHouse* house = _globals.GetCurHouse();
      ASSERT_NE(house, nullptr);
      UseSampleSkies(house);

      GetWeatherLinks().worldData = &SampleWorldData;
      {
        WeatherManager weather;
        weather.Init();
        ASSERT_EQ(weather.GetNumWeatherSequences("rainy"), 2);
        GetSimulator()->SetGameTime(GameTime::GameStartYear, GameTime::GameStartMonth,
                                    GameTime::GameStartDay, 8, 0, 0);
        weather.SetCurrentTime(GameTime::Now().GetSecondsSinceEpoch());
        weather.SetWeatherState("rainy", 0, true);
        ASSERT_NE(weather.GetRainEffect(), nullptr);
        EXPECT_TRUE(weather.IsRaining());
        EXPECT_FLOAT_EQ(weather.GetRainBlend(), 1.0f);
        // The rain's model comes in the background; the rain shows once it is there.
        const uint32_t rainId = EResourceManager::CalcId("RAIN");
        for (int i = 0; i < 300 && _modelman.GetRef(rainId) == nullptr; ++i) {
          OSSleepMilliseconds(16);
          Frame();
        }
        Frame();
        EXPECT_FLOAT_EQ(house->GetCurrentERLevel()->GetRainBlend(), 1.0f)
            << "the level's floors take the rain's blend";
        lotframe::PlaceCamera(EVec3(8.0f, 20.0f, 4.0f), EVec3(14.0f, 13.5f, 0.0f));
        const std::vector<uint8_t> rain = lotframe::DrawLot(m_home.Live(), 2);
        auto* effect = static_cast<RainEffect*>(weather.GetRainEffect());
        EXPECT_NE(effect->GetInstance(), nullptr) << "the rain's model loaded and shows";
        EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "lot_rain", rain,
                                            lotframe::kWidth, lotframe::kHeight));
        // A clear state fades the rain out over its transition and the effect goes.
        weather.SetWeatherState("clear", 0, false);
        weather.Update(weather.GetCurrentTime() + 601);
        EXPECT_EQ(weather.GetRainEffect(), nullptr);
        EXPECT_FLOAT_EQ(house->GetCurrentERLevel()->GetRainBlend(), 0.0f);
      }
      _globals.ClearCurHouse();
    }
    _resLoader.Shutdown();
  });
}

// The game's own links: while the selected Tuk stands in a room the rain updates but is not drawn;
// back outdoors it falls in front of the camera again.
// Each live case runs the game's host in a process of its own: a suite of its own.
class LotIndoorRainTest : public LotWeatherTest {};

TEST_F(LotIndoorRainTest, TheRainIsNotDrawnWhileTheSelectedTukIsIndoors) {
  Run([this] {
    ASSERT_TRUE(_resLoader.Init());
    {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      restest::ManagerScope levels(_levelman, "levels");
      restest::ManagerScope quick(_quickdataman, "quickdatas");
      std::string error;
      ASSERT_TRUE(m_home.EnterLiveMode(&error)) << error;
      EHouse* house = _globals.GetCurHouse();
      ASSERT_NE(house, nullptr);
      UseSampleSkies(house);
      InstallWeatherLinks();
      GetWeatherLinks().worldData = &SampleWorldData;
      cXPerson* tuk = _globals.GetSelectedPerson();
      ASSERT_NE(tuk, nullptr);
      {
        WeatherManager weather;
        weather.Init();
        GetSimulator()->SetGameTime(GameTime::GameStartYear, GameTime::GameStartMonth,
                                    GameTime::GameStartDay, 8, 0, 0);
        weather.SetCurrentTime(GameTime::Now().GetSecondsSinceEpoch());
        weather.SetWeatherState("rainy", 0, true);
        const uint32_t rainId = EResourceManager::CalcId("RAIN");
        for (int i = 0; i < 300 && _modelman.GetRef(rainId) == nullptr; ++i) {
          OSSleepMilliseconds(16);
          Frame();
        }
        Frame();
        auto* effect = static_cast<RainEffect*>(weather.GetRainEffect());
        ASSERT_NE(effect, nullptr);
        ASSERT_TRUE(effect->UpdateAssetLoad()) << "the rain's instance is made once all is there";
        lotframe::PlaceCamera(EVec3(8.0f, 20.0f, 4.0f), EVec3(14.0f, 13.5f, 0.0f));
        // Each draw of the rain moves its instance in front of the camera: a marker matrix left in
        // place shows that it was not drawn.
        EMat4 marker;
        marker.Id();
        const struct {
          int room;
          bool drawn;
        } cases[] = {{0, true}, {1, false}, {0, true}};
        std::vector<std::vector<uint8_t>> frames;
        for (const auto& c : cases) {
          SCOPED_TRACE(c.room);
          tuk->SetData(29, short(c.room));
          ASSERT_EQ(tuk->GetRoom(), c.room);
          ASSERT_NE(effect->GetInstance(), nullptr);
          effect->GetInstance()->SetDrawMatrix(marker);
          frames.push_back(lotframe::DrawLot(m_home.Live(), 2));
          EXPECT_TRUE(weather.IsRaining()) << "it rains on whether the Tuk sees it or not";
          const EVec4 last = effect->GetInstance()->GetDrawMatrix()[3];
          EXPECT_EQ(last.x != 0.0f || last.y != 0.0f || last.z != 0.0f, c.drawn);
        }
        EXPECT_TRUE(frames[0] != frames[1]) << "the rain shows only outdoors";
      }
      _globals.ClearCurHouse();
    }
    _resLoader.Shutdown();
  });
}

}  // namespace

namespace {

// The level "Global" alone on the disc, as the lot frames have it.
class LotSceneryTest : public LiveHouseholdTest {
 protected:
  void SetUp() override {
    LiveHouseholdTest::SetUp();
    lotframe::WriteDisc({});
  }
  ngctest::ConsoleResourceGraphics m_gfx;
};

TEST_F(LotSceneryTest, TreesStandAroundTheLot) {
  Run([this] {
    ASSERT_TRUE(_resLoader.Init());
    {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      restest::ManagerScope levels(_levelman, "levels");
      std::string error;
      ASSERT_TRUE(m_home.EnterLiveMode(&error)) << error;
      EHouse* house = _globals.GetCurHouse();
      ASSERT_NE(house, nullptr);
      ERLevel* level = house->GetCurrentERLevel();
      ASSERT_NE(level, nullptr);
      EXPECT_EQ(level->GetNumMidLotObjects(), SampleTreePlaces().size());
      UseSampleSkies(house);
      GetSimulator()->SetGameTime(GameTime::GameStartYear, GameTime::GameStartMonth,
                                  GameTime::GameStartDay, 8, 0, 0);
      Frame();
      Frame();
      EXPECT_EQ(level->GetMidLotInstances().size(), SampleTreePlaces().size())
          << "one low-detail instance a tree, made once";
      lotframe::PlaceCamera(EVec3(-6.0f, -6.0f, 14.0f), EVec3(14.0f, 13.5f, 0.0f));
      const std::vector<uint8_t> frame = lotframe::DrawLot(m_home.Live(), 2);
      EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "lot_scenery",
                                          frame, lotframe::kWidth, lotframe::kHeight));
      _globals.ClearCurHouse();
    }
    _resLoader.Shutdown();
  });
}

}  // namespace
