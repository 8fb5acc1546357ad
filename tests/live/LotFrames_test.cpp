// Live mode shows the sample lot: save slot 1 loaded headless as the main menu loads it, live mode
// builds the house on the level "Global" of the disc, and live mode's draw shows the ground and
// the sky through the player's camera, which follows the selected Tuk, lit by the hour (the
// sample skies of "WEATHER_BIN"). The frames at 08:00 and 21:30 of the first day are held against
// reviewed pictures, and so is the view after the camera button and stick turned it a quarter and
// zoomed it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/level/WorldLighting.h"
#include "game/app/EGlobal.h"
#include "game/level/ELevelManager.h"
#include "game/level/ERLevel.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/ELiveMode.h"
#include "engine/ngc/EController.h"
#include "engine/ngc/EWiiControllerManager.h"
#include "game/world/EHouse.h"
#include "game/world/ETuksCam.h"
#include "platform/wpad/WPADHost.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "platform/dvd/DVDHost.h"
#include "tests/live/LiveHouseholdTest.h"
#include "tools/levelres/WeatherBinWriter.h"
#include "tools/resindex/GlobalIndexWriter.h"
#include "tools/levelres/SampleGlobalLevel.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

EVec3 Pixel(const std::vector<uint8_t>& rgb, int x, int y) {
  const uint8_t* p = &rgb[3 * size_t(y * kWidth + x)];
  return EVec3(p[0], p[1], p[2]);
}

class LotFramesTest : public LiveHouseholdTest {
 protected:
  // The level "Global" with its model and shaders go on the disc the household's catalogue uses,
  // with the global index of their archives.
  void SetUp() override {
    LiveHouseholdTest::SetUp();
    std::map<std::string, std::vector<std::pair<std::string, std::vector<uint8_t>>>> types;
    for (const LevelResource& r : GlobalLevelResources()) types[r.type].push_back({r.name, r.bytes});
    GlobalIndexWriter index;
    for (const auto& [type, entries] : types) {
      ArchiveWriter archive;
      archive.Add(0x0BADF00Du, {1, 2, 3, 4, 5});  // no real entry at position 0
      for (const auto& [name, bytes] : entries)
        archive.Add(EResourceManager::CalcId(name.c_str()), bytes);
      index.AddType(0, type, archive.records());
      ASSERT_TRUE(WriteDataFile(DVDHostGetRoot(), ArchiveWriter::ArchiveName(type), archive.bytes()));
    }
    ASSERT_TRUE(index.WriteToRoot(DVDHostGetRoot()));
  }

  // Live mode's draw of the frame at the hour into the software GPU's picture.
  std::vector<uint8_t> FrameAt(short hour, short minute) {
    GetSimulator()->SetGameTime(GameTime::GameStartYear, GameTime::GameStartMonth,
                                GameTime::GameStartDay, hour, minute, 0);
    Frame();
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    EShader::DirtyShader();
    ENgcRC rc;
    rc.Init(kRCImmediate);
    m_home.Live()->DrawLot(&rc);
    GXDrawDone();
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(GXHostReadEfb(0, 0, kWidth, kHeight, rgb));
    rgb.resize(size_t(kWidth) * kHeight * 3);
    rc.Terminate();
    delete rc.DetachList();
    return rgb;
  }

  ngctest::ConsoleResourceGraphics m_gfx;
};

TEST_F(LotFramesTest, LiveModeShowsTheGroundAndTheSkyLitByTheHour) {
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
      ASSERT_NE(house->GetCurrentERLevel(), nullptr) << "the house holds the level \"Global\"";
      EXPECT_TRUE(house->IsBuilt());
      EXPECT_EQ(EHouse::GetCurrentHouse(), house);
      // The skies of the sample disc ("WEATHER_BIN") and a lot table of one zero entry: the skies
      // give the colours of the hour.
      WorldLighting::Sequences skies;
      const std::vector<uint8_t> bin = SampleWeatherBin();
      ASSERT_TRUE(WorldLighting::ParseSunMoonLightingData(bin.data(), uint32_t(bin.size()), skies));
      alignas(8) uint8_t table[16 + 116] = {};
      table[15] = 1;
      auto* row = reinterpret_cast<Level::LightingSequence*>(table);
      row->entries.SetData(reinterpret_cast<const Level::LightingEntry*>(table + 16));
      house->GetWorldLighting()->SetDayNightLightTable(row);
      house->GetWorldLighting()->SetSunMoonSequences(std::move(skies));
      Frame();
      const std::vector<uint8_t> day = FrameAt(8, 0);
      // The view starts on the selected Tuk: the camera looks at it from the default zoom.
      {
        const ETuksCam* camera = _gd.GetPlayerCamera();
        const cXPerson* tuk = _globals.GetSelectedPerson();
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(tuk, nullptr);
        const EVec3 off = camera->GetActualLookAt() - tuk->GetLocationVec();
        EXPECT_LT(off.x * off.x + off.y * off.y, 1.0f);
        EXPECT_NEAR((camera->GetEye() - camera->GetActualLookAt()).Mag(), 2.5f, 0.5f);
      }
      const std::vector<uint8_t> night = FrameAt(21, 30);
      // The ground below the horizon is green by day and darker at night; the sky above is blue.
      const EVec3 dayGround = Pixel(day, 320, 400);
      const EVec3 nightGround = Pixel(night, 320, 400);
      EXPECT_GT(dayGround.y, dayGround.x + 20.0f);
      EXPECT_GT(dayGround.y, nightGround.y + 20.0f);
      EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "lot_ground", day,
                                          kWidth, kHeight));
      EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "lot_night", night,
                                          kWidth, kHeight));

      // Player 0 holds the camera button: the stick down zooms out, the stick right turns the
      // view by a quarter, the stick up zooms in again; the camera then settles.
      ETuksCam* camera = _gd.GetPlayerCamera();
      ASSERT_NE(camera, nullptr);
      EControllerManager* savedControllers = _pCtrlMan;
      WPADHostReset();
      EController::ResetControllerCount();
      {
        EWiiControllerManager controllers;
        ASSERT_TRUE(controllers.Init());
        EController& remote = *controllers.GetController(0);
        auto hold = [&remote, this](float x, float y, int frames) {
          for (int i = 0; i < frames; ++i) {
            remote.ResetControllerData(true);
            remote.UpdateButtonData(x != 0.0f || y != 0.0f ? ETuksCam::kCameraButton : 0u);
            remote.UpdateStickData(0, 0, x);
            remote.UpdateStickData(0, 1, y);
            remote.Update();
            Frame();
          }
        };
        const float startRot = camera->GetRotAng();
        hold(0.0f, -1.0f, 10);
        EXPECT_NEAR(camera->GetZoom(), 2.5f + 10 * 0.74f, 1e-3f);
        int turned = 0;
        for (; turned < 300; ++turned) {
          float d = camera->GetRotAng() - startRot;
          if (d < 0.0f) d += 360.0f;
          if (d >= 90.0f) break;
          hold(1.0f, 0.0f, 1);
        }
        EXPECT_LT(turned, 300);
        hold(0.0f, 1.0f, 5);
        EXPECT_NEAR(camera->GetZoom(), 2.5f + 5 * 0.74f, 1e-3f);
        hold(0.0f, 0.0f, 60);
      }
      _pCtrlMan = savedControllers;
      const std::vector<uint8_t> turnedView = FrameAt(8, 0);
      EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "lot_camera_turned",
                                          turnedView, kWidth, kHeight));
      // The level goes with the house, before its managers.
      _globals.ClearCurHouse();
    }
    _resLoader.Shutdown();
  });
}

}  // namespace
