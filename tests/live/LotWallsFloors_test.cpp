// The sample lot's two rooms in live mode, their frames at 08:00 through a camera above the rooms
// held against reviewed pictures. With the debug option "render_shell_ext_dyn_walls" on (the shell's
// model not on the disc), the house's recalculation builds the walls of the active lot, and the
// floors of both rooms are drawn with the walls round them. With the building shell's model on the
// disc, the shell cuts its interior into the faces of the rooms' walls, which it draws itself (the
// rooms' own wall models are dropped), and its exterior shows the house from outside.
#include <gtest/gtest.h>


#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/level/ELevelManager.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/statemachine/ELiveMode.h"
#include "game/world/EHouse.h"
#include "game/world/EIFloor.h"
#include "game/world/EIWallPart.h"
#include "game/world/ERoom.h"
#include "game/world/ETuksCam.h"
#include "game/world/TilePatterns.h"
#include "platform/dvd/DVDHost.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "tests/live/LiveHouseholdTest.h"
#include "tests/live/LotFrameTestBits.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/LogicalLot.h"
#include "game/world/instances/EIObjectMan.h"
#include "game/world/instances/IShellModel.h"
#include "tools/sampledata/SampleShell.h"
#include "tools/levelres/SampleGlobalLevel.h"
#include "tools/levelres/WeatherBinWriter.h"
#include "tools/resindex/GlobalIndexWriter.h"
#include "tools/sampledata/SampleWalls.h"

namespace {

// The sample's wall and floor pattern sets (the rows' shaders).
WallTile s_walls[3] = {};
FloorTile s_floors[3] = {};

class LotWallsFloorsTest : public LiveHouseholdTest {
 protected:
  // What a case adds to the disc beside the rooms' resources.
  virtual void AddResources(std::vector<SampleResource>* out) { (void)out; }

  // The level "Global", the wall models and the wall and floor shaders go on the disc.
  void SetUp() override {
    LiveHouseholdTest::SetUp();
    std::vector<SampleResource> walls;
    SampleWalls::AddResources(&walls);
    AddResources(&walls);
    lotframe::WriteDisc(walls);
    s_walls[SampleWalls::kPlaster].shader = EResourceManager::CalcId(SampleWalls::kPlasterShader, true);
    s_walls[SampleWalls::kStripes].shader = EResourceManager::CalcId(SampleWalls::kStripesShader, true);
    s_floors[SampleWalls::kOak].shader = EResourceManager::CalcId(SampleWalls::kOakShader, true);
    s_floors[SampleWalls::kTiles].shader = EResourceManager::CalcId(SampleWalls::kTilesShader, true);
    m_savedPatterns = GetTilePatternServices();
    m_savedOption = cXObject::sPresentationHooks.debugOption;
  }
  void TearDown() override {
    GetTilePatternServices() = m_savedPatterns;
    cXObject::sPresentationHooks.debugOption = m_savedOption;
    LiveHouseholdTest::TearDown();
  }

  // Live mode's draw of the frame at the hour through a camera high above the rooms; a first draw
  // finishes the wall parts' model loads (a part shows from its next draw on).
  std::vector<uint8_t> FrameAt(short hour, short minute) {
    GetSimulator()->SetGameTime(GameTime::GameStartYear, GameTime::GameStartMonth,
                                GameTime::GameStartDay, hour, minute, 0);
    Frame();
    lotframe::PlaceCamera(EVec3(4.0f, 4.0f, 16.0f), EVec3(14.0f, 13.5f, 0.0f));
    return lotframe::DrawLot(m_home.Live(), 2);
  }

  // The sample's skies and a lot table of one zero entry, as the lot frames have them.
  void UseSampleSkies(EHouse* house) {
    WorldLighting::Sequences skies;
    const std::vector<uint8_t> bin = SampleWeatherBin();
    ASSERT_TRUE(WorldLighting::ParseSunMoonLightingData(bin.data(), uint32_t(bin.size()), skies));
    auto* row = reinterpret_cast<Level::LightingSequence*>(m_lotTable);
    m_lotTable[15] = 1;
    row->entries.SetData(reinterpret_cast<const Level::LightingEntry*>(m_lotTable + 16));
    house->GetWorldLighting()->SetDayNightLightTable(row);
    house->GetWorldLighting()->SetSunMoonSequences(std::move(skies));
  }

  // Also the patterns' answer: the sample's wall and floor sets.
  void UseSamplePatterns() {
    GetTilePatternServices().wallSet = [](int* count) -> const WallTile* {
      *count = 3;
      return s_walls;
    };
    GetTilePatternServices().floorSet = [](int* count) -> const FloorTile* {
      *count = 3;
      return s_floors;
    };
  }

  alignas(8) uint8_t m_lotTable[16 + 116] = {};
  ngctest::ConsoleResourceGraphics m_gfx;
  TilePatternServices m_savedPatterns;
  bool (*m_savedOption)(const char*) = nullptr;
};

TEST_F(LotWallsFloorsTest, TheSampleRoomsShowTheirFloorsAndWalls) {
  Run([this] {
    ASSERT_TRUE(_resLoader.Init());
    {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      restest::ManagerScope levels(_levelman, "levels");
      // The debug options as the game's registry answers them with "render_shell_ext_dyn_walls"
      // on (this rig loads no registry).
      cXObject::sPresentationHooks.debugOption = [](const char* name) {
        const std::string option(name);
        return option == "render_shell_ext_dyn_walls" || option == "enable_3d_wall_fade";
      };
      UseSamplePatterns();
      std::string error;
      ASSERT_TRUE(m_home.EnterLiveMode(&error)) << error;
      EHouse* house = _globals.GetCurHouse();
      ASSERT_NE(house, nullptr);
      ASSERT_NE(house->GetCurrentERLevel(), nullptr);
      UseSampleSkies(house);
      _globals.RecalcHouse();
      ERoom* walls = ERoom::GetActive();
      ASSERT_NE(walls, nullptr) << "the active lot has its wall manager";
      // Each room: four inside runs; round both rooms: four outside runs.
      int runs = 0;
      for (int list = 0; list < 8; ++list) runs += int(walls->GetList(list).size());
      EXPECT_EQ(runs, 12);
      EXPECT_EQ(EIFloor::m_floors.size(), 2u) << "the two rooms have floors, the grass none";
      Frame();
      const std::vector<uint8_t> day = FrameAt(8, 0);
      EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "lot_walls_floors",
                                          day, lotframe::kWidth, lotframe::kHeight));
      _globals.ClearCurHouse();
    }
    _resLoader.Shutdown();
  });
}

// With the building shell's model on the disc.
class LotShellTest : public LotWallsFloorsTest {
 protected:
  void AddResources(std::vector<SampleResource>* out) override { SampleShell::AddResources(out); }
};

TEST_F(LotShellTest, TheShellDrawsTheHousesWalls) {
  Run([this] {
    ASSERT_TRUE(_resLoader.Init());
    {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      restest::ManagerScope levels(_levelman, "levels");
      // The game's debug options with the 3D wall fade on (this rig loads no registry).
      cXObject::sPresentationHooks.debugOption = [](const char* name) {
        return std::string(name) == "enable_3d_wall_fade";
      };
      UseSamplePatterns();
      std::string error;
      ASSERT_TRUE(m_home.EnterLiveMode(&error)) << error;
      EHouse* house = _globals.GetCurHouse();
      ASSERT_NE(house, nullptr);
      ASSERT_NE(house->GetCurrentERLevel(), nullptr);
      UseSampleSkies(house);
      _globals.RecalcHouse();
      ERoom* walls = ERoom::GetActive();
      ASSERT_NE(walls, nullptr) << "the active lot has its wall manager";
      // What live mode's start does through the viewable-region manager: the shell (like every
      // object) gets its render model, which cuts its interior once it stands in the level.
      house->GetObjectManager()->GiveEveryObjectItsInstance();
      // The faces' wallpapers load on the loader; the game's frame finishes them.
      _resLoader.FlushCommandQueue();
      _resLoader.Update();
      LogicalLot* lot = LotsLayout::GetInstance()->GetActiveLogicalLot();
      ASSERT_NE(lot, nullptr);
      IShellModel* shell = IShellModel::OfLot(lot);
      ASSERT_NE(shell, nullptr) << "the lot's shell has its shell model";
      ASSERT_TRUE(shell->HasModel());
      // The rooms' walls: 4 + 4 faces across x, 5 + 5 along y in each room (36), each with its
      // base; the painting hangs on the second room's back wall.
      EXPECT_EQ(shell->GetWalls().size(), 36u);
      for (const auto& [pos, lists] : shell->GetWalls()) {
        EXPECT_EQ(pos.level, 1);
        EXPECT_NE(lists->entries[0].displayList, nullptr);
        EXPECT_NE(lists->entries[1].displayList, nullptr);
      }
      ASSERT_EQ(shell->GetDecorations().size(), 1u);
      EXPECT_EQ(shell->GetDecorations().begin()->first.y, SampleWalls::kRoomY0);
      Frame();
      const std::vector<uint8_t> day = FrameAt(8, 0);
      EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "lot_shell", day,
                                          lotframe::kWidth, lotframe::kHeight));
      // A translucent shell sends its decorations (the painting) to the level's order table
      // instead of drawing them at once.
      {
        ERLevel* level = house->GetCurrentERLevel();
        ENgcRC rc;
        rc.Init(kRCDisplayList);
        level->GetDrawData().Setup(&rc, E3DWindow::GetCurrent3DWindow());
        level->DrawOrderTable();
        struct Case {
          float alpha;
          int queued;
        } cases[] = {{1.0f, 0}, {0.99f, 1}};
        for (const Case& c : cases) {
          shell->SetInstAlpha(c.alpha);
          shell->DrawUnworthyShaders(level->GetDrawData(), 2);
          EXPECT_EQ(level->GetOrderTableCount(), c.queued) << c.alpha;
          level->DrawOrderTable();
        }
        shell->SetInstAlpha(1.0f);
        level->GetDrawData().Setup(nullptr, nullptr);
        rc.Terminate();
        delete rc.DetachList();
      }
      house->Cleanup();
      _globals.ClearCurHouse();
    }
    _resLoader.Shutdown();
  });
}

}  // namespace
