// The wall tool on the sample lot in live mode: the game's interactor set makes the tool, the
// build catalogue's entry point starts it, and a drag inside the first room builds a wall across
// it. The house rebuilds its walls at once (a new wall run stands in the room), the household pays
// for each piece, and undo takes the wall away and gives the money back. The frame with the new
// wall, through a camera above the rooms, is held against a reviewed picture; so is the frame of
// a room being dragged, with the tool's translucent preview of its four sides, the frame of the
// floor painter dragged across the oak room, with the tiles pattern previewed over the tiles it
// would paint, and the frame of the floor painter filling the oak room, with the pattern
// previewed over every tile of the room and nowhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/interactor/CursorUi.h"
#include "game/interactor/FloorPainter.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/InteractorServiceLinks.h"
#include "game/interactor/WallManipulator.h"
#include "game/level/ELevelManager.h"
#include "game/level/WorldLighting.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/statemachine/ELiveMode.h"
#include "game/statemachine/InteractorService.h"
#include "game/world/CameraManager.h"
#include "game/world/EHouse.h"
#include "game/world/ERoom.h"
#include "game/world/TilePatterns.h"
#include "platform/gx/GXGoldenCheck.h"
#include "tests/live/LiveHouseholdTest.h"
#include "tests/live/LotFrameTestBits.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/levelres/WeatherBinWriter.h"
#include "tools/sampledata/SampleWalls.h"

namespace wall_tool_frame_test {

using namespace InteractorModule;

WallTile s_walls[3] = {};
constexpr int kPlainWallPrice = 25;
FloorTile s_floors[3] = {};

// The wall tool's construction shader: a translucent blue.
std::vector<uint8_t> ConstructionShader() {
  ShaderFile s;
  s.name = "WALLCONSTRUCTIONSHD";
  const float colour[4] = {0.35f, 0.55f, 1.0f, 0.6f};
  for (int i = 0; i < 4; ++i) s.colour0[i] = s.colour1[i] = colour[i];
  s.passes[0].renderStates = 0x0048;
  s.passes[0].blendMode = 0x44;
  return WriteShaderFile(s);
}

class AllowingMarshall : public FireCodeChecker {
 public:
  bool AllowPlacement() override { return true; }
  void UpdateFireCode() override {}
};

class WallToolFrameTest : public LiveHouseholdTest {
 protected:
  void SetUp() override {
    LiveHouseholdTest::SetUp();
    std::vector<SampleResource> extra;
    SampleWalls::AddResources(&extra);
    extra.push_back({"shaders", "WALLCONSTRUCTIONSHD", ConstructionShader()});
    lotframe::WriteDisc(extra);
    s_walls[SampleWalls::kPlaster].shader = EResourceManager::CalcId(SampleWalls::kPlasterShader, true);
    s_walls[SampleWalls::kStripes].shader = EResourceManager::CalcId(SampleWalls::kStripesShader, true);
    s_floors[SampleWalls::kOak].shader = EResourceManager::CalcId(SampleWalls::kOakShader, true);
    s_floors[SampleWalls::kTiles].shader = EResourceManager::CalcId(SampleWalls::kTilesShader, true);
    m_savedPatterns = GetTilePatternServices();
    m_savedOption = cXObject::sPresentationHooks.debugOption;
    m_savedFactory = InteractorManager::GetInteractorFactory();
  }
  void TearDown() override {
    InteractorManager::GetSingleton().Shutdown();
    InteractorManager::SetInteractorFactory(m_savedFactory);
    SetInteractorService(InteractorService());
    GetTilePatternServices() = m_savedPatterns;
    cXObject::sPresentationHooks.debugOption = m_savedOption;
    LiveHouseholdTest::TearDown();
  }

  // Live mode with the rooms' walls built by the house (the shell's model is not on the disc).
  void EnterLiveModeWithWalls() {
    cXObject::sPresentationHooks.debugOption = [](const char* name) {
      const std::string option(name);
      return option == "render_shell_ext_dyn_walls" || option == "enable_3d_wall_fade";
    };
    GetTilePatternServices().wallSet = [](int* count) -> const WallTile* {
      *count = 3;
      return s_walls;
    };
    GetTilePatternServices().floorSet = [](int* count) -> const FloorTile* {
      *count = 3;
      return s_floors;
    };
    std::string error;
    ASSERT_TRUE(m_home.EnterLiveMode(&error)) << error;
    EHouse* house = _globals.GetCurHouse();
    ASSERT_NE(house, nullptr);
    // The sample's skies and a lot table of one zero entry, as the lot frames have them.
    WorldLighting::Sequences skies;
    const std::vector<uint8_t> bin = SampleWeatherBin();
    ASSERT_TRUE(WorldLighting::ParseSunMoonLightingData(bin.data(), uint32_t(bin.size()), skies));
    auto* row = reinterpret_cast<Level::LightingSequence*>(m_lotTable);
    m_lotTable[15] = 1;
    row->entries.SetData(reinterpret_cast<const Level::LightingEntry*>(m_lotTable + 16));
    house->GetWorldLighting()->SetDayNightLightTable(row);
    house->GetWorldLighting()->SetSunMoonSequences(std::move(skies));
    _globals.RecalcHouse();
    ASSERT_NE(ERoom::GetActive(), nullptr);
  }

  // The game's interactors join live mode; the wall tool is started as the build catalogue
  // starts it and becomes player 0's active tool.
  WallManipulator* StartTheWallTool() {
    // The preview's shader is loaded first (the tool's set takes it without waiting).
    EXPECT_NE(_shaderman.AddRef(EResourceManager::CalcId("WALLCONSTRUCTIONSHD", true), nullptr, 0),
              nullptr);
    InstallInteractorServiceLinks();
    InitializeInteractorModule();
    // Live mode's frame hands the interactors the player camera.
    CameraManager::GetSingleton()->SetCamera(_gd.GetPlayerCamera());
    InteractorManager& manager = InteractorManager::GetSingleton();
    manager.Update(LiveHousehold::kFrameTime);
    // The build catalogue hands the tool the plain wall's row of its listing.
    m_plainWall.price = kPlainWallPrice;
    m_plainWall.style = WallManipulator::kPlainWallStyle;
    WallData wall;
    wall.fenceData = &m_plainWall;
    wall.wallStyle = WallManipulator::kPlainWallStyle;
    EXPECT_TRUE(StartWallTool(0, wall, false, false, nullptr, nullptr, &m_marshall));
    manager.Update(LiveHousehold::kFrameTime);
    EXPECT_EQ(manager.GetPlayerInteractorType(0), kWallManipulator);
    auto* tool = dynamic_cast<WallManipulator*>(manager.GetPlayerInteractor(0, kWallManipulator));
    if (tool != nullptr) tool->OnCommandUpdate(29, -1000.0f);  // no pointer on the screen
    return tool;
  }

  // One frame of the interactors with the cursor at the point.
  static void CursorTo(WallManipulator* tool, const EVec3& p) {
    tool->GetPos() = p;
    InteractorManager::GetSingleton().Update(LiveHousehold::kFrameTime);
  }

  static int HouseholdFunds() {
    cXPerson* person = _globals.GetSelectedPerson();
    Family* family = person != nullptr && person->GetNeighbor() != nullptr
                         ? person->GetNeighbor()->GetFamily()
                         : nullptr;
    return family != nullptr ? family->GetFunds() : -1;
  }

  static int WallRuns() {
    int runs = 0;
    for (int list = 0; list < 8; ++list) runs += int(ERoom::GetActive()->GetList(list).size());
    return runs;
  }

  std::vector<uint8_t> FrameAt8() {
    GetSimulator()->SetGameTime(GameTime::GameStartYear, GameTime::GameStartMonth,
                                GameTime::GameStartDay, 8, 0, 0);
    Frame();
    lotframe::PlaceCamera(EVec3(4.0f, 4.0f, 16.0f), EVec3(14.0f, 13.5f, 0.0f));
    return lotframe::DrawLot(m_home.Live(), 2);
  }

  alignas(8) uint8_t m_lotTable[16 + 116] = {};
  AllowingMarshall m_marshall;
  FenceData m_plainWall{};
  ngctest::ConsoleResourceGraphics m_gfx;
  TilePatternServices m_savedPatterns;
  bool (*m_savedOption)(const char*) = nullptr;
  InteractorManager::InteractorFactory m_savedFactory = nullptr;
};

TEST_F(WallToolFrameTest, AWallDrawnAcrossTheFirstRoomStandsOnTheLotIsPaidForAndUndone) {
  Run([this] {
    ASSERT_TRUE(_resLoader.Init());
    {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      restest::ManagerScope levels(_levelman, "levels");
      EnterLiveModeWithWalls();
      const int runsBefore = WallRuns();
      const int fundsBefore = HouseholdFunds();
      ASSERT_GT(fundsBefore, 0);
      WallManipulator* tool = StartTheWallTool();
      ASSERT_NE(tool, nullptr);
      const int price = kPlainWallPrice;
      // Across the first room (lot tiles x 10 to 13, y 12 to 16; world y is tile x): along world
      // y 12 from world x 12 to 15, three pieces with the room on both sides.
      const int y = SampleWalls::kRoomX0 + 2;
      CursorTo(tool, EVec3(float(SampleWalls::kRoomY0), float(y), 0.0f));
      tool->OnCommandPressed(0, 1.0f);
      CursorTo(tool, EVec3(float(SampleWalls::kRoomY0), float(y), 0.0f));
      CursorTo(tool, EVec3(float(SampleWalls::kRoomY0 + 3), float(y), 0.0f));
      EXPECT_TRUE(tool->IsValidWallSegment());
      EXPECT_EQ(tool->GetBuildItemCount(), 3);
      tool->OnCommandPressed(0, 1.0f);
      CursorTo(tool, EVec3(float(SampleWalls::kRoomY0 + 3), float(y), 0.0f));
      cFixedWorld* world = GetFixedWorld();
      for (int x = SampleWalls::kRoomY0; x < SampleWalls::kRoomY0 + 3; ++x)
        EXPECT_TRUE(world->GetWall(CTilePt(y, x, 1)).HasWall(kWallXMinus)) << x;
      EXPECT_EQ(HouseholdFunds(), fundsBefore - 3 * price);
      EXPECT_GT(WallRuns(), runsBefore) << "the house built the new wall";
      const std::vector<uint8_t> built = FrameAt8();
      EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "lot_wall_tool",
                                          built, lotframe::kWidth, lotframe::kHeight));
      // Undo: the wall goes, the money comes back.
      EXPECT_TRUE(tool->OnUndoButton());
      EXPECT_FALSE(world->GetWall(CTilePt(y, SampleWalls::kRoomY0, 1)).HasWall(kWallXMinus));
      EXPECT_EQ(HouseholdFunds(), fundsBefore);
      EXPECT_EQ(WallRuns(), runsBefore);
      InteractorManager::GetSingleton().ChangeActiveInteractorToNull(0);
      InteractorManager::GetSingleton().Update(LiveHousehold::kFrameTime);
      _globals.ClearCurHouse();
    }
    _resLoader.Shutdown();
  });
}

// A suite of its own: each suite of the lot frames runs in a process of its own.
class WallToolRoomFrameTest : public WallToolFrameTest {};

TEST_F(WallToolRoomFrameTest, ARoomBeingDraggedShowsItsFourSidesTranslucent) {
  Run([this] {
    ASSERT_TRUE(_resLoader.Init());
    {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      restest::ManagerScope levels(_levelman, "levels");
      EnterLiveModeWithWalls();
      _globals.GetCheatRecord().can_place_wall_outside = true;
      WallManipulator* tool = StartTheWallTool();
      ASSERT_NE(tool, nullptr);
      // A room on the grass beside the house.
      CursorTo(tool, EVec3(19.0f, 6.0f, 0.0f));
      tool->OnCommandPressed(3, 1.0f);
      CursorTo(tool, EVec3(23.0f, 9.0f, 0.0f));
      EXPECT_TRUE(tool->IsRoomPreview());
      EXPECT_TRUE(tool->IsValidWallSegment());
      EXPECT_EQ(tool->GetBuildItemCount(), 14);
      const std::vector<uint8_t> dragging = FrameAt8();
      EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__),
                                          "lot_wall_tool_room", dragging, lotframe::kWidth,
                                          lotframe::kHeight));
      _globals.GetCheatRecord().can_place_wall_outside = false;
      InteractorManager::GetSingleton().ChangeActiveInteractorToNull(0);
      InteractorManager::GetSingleton().Update(LiveHousehold::kFrameTime);
      _globals.ClearCurHouse();
    }
    _resLoader.Shutdown();
  });
}

// A suite of its own: each suite of the lot frames runs in a process of its own.
class FloorPainterFrameTest : public WallToolFrameTest {};

// The floor painter anchored in the first room and dragged across it: the tiles pattern stands
// over the three by three tiles between anchor and cursor, lit white while the selection is
// valid, and the household pays only when the drag is let go.
TEST_F(FloorPainterFrameTest, AFloorBeingDraggedShowsThePatternOverTheTilesBetweenAnchorAndCursor) {
  Run([this] {
    ASSERT_TRUE(_resLoader.Init());
    {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      restest::ManagerScope levels(_levelman, "levels");
      EnterLiveModeWithWalls();
      const unsigned int tiles = EResourceManager::CalcId(SampleWalls::kTilesShader, true);
      EXPECT_NE(_shaderman.AddRef(tiles, nullptr, 0), nullptr);
      InstallInteractorServiceLinks();
      InitializeInteractorModule();
      CameraManager::GetSingleton()->SetCamera(_gd.GetPlayerCamera());
      InteractorManager& manager = InteractorManager::GetSingleton();
      manager.Update(LiveHousehold::kFrameTime);
      ASSERT_TRUE(StartFloorPainter(0, SampleWalls::kTiles, true));
      manager.Update(LiveHousehold::kFrameTime);
      ASSERT_EQ(manager.GetPlayerInteractorType(0), kFloorPainter);
      auto* painter = dynamic_cast<FloorPainter*>(manager.GetPlayerInteractor(0, kFloorPainter));
      ASSERT_NE(painter, nullptr);
      painter->OnCommandUpdate(29, -1000.0f);  // no pointer on the screen
      const int fundsBefore = HouseholdFunds();
      // The first room holds lot tiles x 10 to 13 and y 12 to 16 (world x is tile y).
      const auto cursorTo = [&](float x, float y) {
        painter->GetPos() = EVec3(x, y, 0.0f);
        manager.Update(LiveHousehold::kFrameTime);
      };
      cursorTo(float(SampleWalls::kRoomY0) + 0.5f, float(SampleWalls::kRoomX0) + 0.5f);
      painter->OnCommandPressed(0, 1.0f);
      EXPECT_TRUE(painter->IsInAnchorState());
      cursorTo(float(SampleWalls::kRoomY0) + 2.5f, float(SampleWalls::kRoomX0) + 2.5f);
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      painter->GetSelectedRectPoints(x0, y0, x1, y1);
      EXPECT_EQ(std::abs(x1 - x0) + 1, 3);
      EXPECT_EQ(std::abs(y1 - y0) + 1, 3);
      EXPECT_FALSE(painter->IsInInvalidState());
      EXPECT_EQ(HouseholdFunds(), fundsBefore) << "nothing is paid while dragging";
      // A steep look down into the room past its near wall.
      GetSimulator()->SetGameTime(GameTime::GameStartYear, GameTime::GameStartMonth,
                                  GameTime::GameStartDay, 8, 0, 0);
      Frame();
      lotframe::PlaceCamera(EVec3(7.0f, 12.5f, 18.0f), EVec3(14.5f, 12.5f, 0.0f));
      const std::vector<uint8_t> dragging = lotframe::DrawLot(m_home.Live(), 2);
      EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__),
                                          "lot_floor_painter", dragging, lotframe::kWidth,
                                          lotframe::kHeight));
      painter->OnCommandPressed(4, 1.0f);  // cancel
      manager.ChangeActiveInteractorToNull(0);
      manager.Update(LiveHousehold::kFrameTime);
      _shaderman.DelRef(tiles, EResourceManager::kDelRefNormal);
      _globals.ClearCurHouse();
    }
    _resLoader.Shutdown();
  });
}

// A suite of its own: each suite of the lot frames runs in a process of its own.
class FloorPainterRoomFrameTest : public WallToolFrameTest {};

// The floor painter's room fill over the first room: the tiles pattern stands over every tile of
// the oak room (lot tiles x 10 to 13, y 12 to 16) and nowhere else: what the preview changes in
// the frame is exactly the oak floor the camera sees. Nothing is paid before the action.
TEST_F(FloorPainterRoomFrameTest, ARoomBeingFilledShowsThePatternOverEveryTileOfTheRoom) {
  Run([this] {
    ASSERT_TRUE(_resLoader.Init());
    {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      restest::ManagerScope levels(_levelman, "levels");
      EnterLiveModeWithWalls();
      const unsigned int tiles = EResourceManager::CalcId(SampleWalls::kTilesShader, true);
      EXPECT_NE(_shaderman.AddRef(tiles, nullptr, 0), nullptr);
      InstallInteractorServiceLinks();
      InitializeInteractorModule();
      CameraManager::GetSingleton()->SetCamera(_gd.GetPlayerCamera());
      InteractorManager& manager = InteractorManager::GetSingleton();
      manager.Update(LiveHousehold::kFrameTime);
      ASSERT_TRUE(StartFloorPainter(0, SampleWalls::kTiles, true));
      manager.Update(LiveHousehold::kFrameTime);
      ASSERT_EQ(manager.GetPlayerInteractorType(0), kFloorPainter);
      auto* painter = dynamic_cast<FloorPainter*>(manager.GetPlayerInteractor(0, kFloorPainter));
      ASSERT_NE(painter, nullptr);
      painter->OnCommandUpdate(29, -1000.0f);  // no pointer on the screen
      const int fundsBefore = HouseholdFunds();
      // The cursor in the middle of the first room (world x is tile y), then the room fill.
      painter->GetPos() = EVec3(float(SampleWalls::kRoomY0) + 2.5f, float(SampleWalls::kRoomX0) + 1.5f, 0.0f);
      manager.Update(LiveHousehold::kFrameTime);
      painter->OnCommandPressed(3, 1.0f);
      manager.Update(LiveHousehold::kFrameTime);
      EXPECT_TRUE(painter->IsInFillState());
      EXPECT_FALSE(painter->IsInInvalidState());
      EXPECT_EQ(HouseholdFunds(), fundsBefore) << "nothing is paid before the action";
      // A steep look down into the room past its near wall.
      GetSimulator()->SetGameTime(GameTime::GameStartYear, GameTime::GameStartMonth,
                                  GameTime::GameStartDay, 8, 0, 0);
      Frame();
      lotframe::PlaceCamera(EVec3(7.0f, 12.0f, 18.0f), EVec3(14.5f, 12.0f, 0.0f));
      const std::vector<uint8_t> filling = lotframe::DrawLot(m_home.Live(), 2);
      EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__),
                                          "lot_floor_painter_room", filling, lotframe::kWidth,
                                          lotframe::kHeight));
      // The same frame without the fill.
      painter->OnCommandPressed(4, 1.0f);  // cancel
      manager.Update(LiveHousehold::kFrameTime);
      EXPECT_TRUE(painter->IsInFreeState());
      lotframe::PlaceCamera(EVec3(7.0f, 12.0f, 18.0f), EVec3(14.5f, 12.0f, 0.0f));
      const std::vector<uint8_t> idle = lotframe::DrawLot(m_home.Live(), 2);
      // What the fill changes is the oak floor of the room: the colour most changed pixels showed
      // without the fill is the oak floor's, and every pixel of that colour changed.
      std::map<uint32_t, int> before;
      int changed = 0;
      for (size_t p = 0; p + 2 < idle.size(); p += 3) {
        if (filling[p] == idle[p] && filling[p + 1] == idle[p + 1] && filling[p + 2] == idle[p + 2])
          continue;
        ++changed;
        ++before[(uint32_t(idle[p]) << 16) | (uint32_t(idle[p + 1]) << 8) | idle[p + 2]];
      }
      ASSERT_FALSE(before.empty());
      const auto oak = std::max_element(before.begin(), before.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
      });
      int oakPixels = 0;
      for (size_t p = 0; p + 2 < idle.size(); p += 3)
        oakPixels += ((uint32_t(idle[p]) << 16) | (uint32_t(idle[p + 1]) << 8) | idle[p + 2]) == oak->first;
      EXPECT_GT(changed, 2000) << "the pattern shows over the room";
      EXPECT_EQ(oakPixels, oak->second) << "over all of the oak floor";
      // The preview lies a little above the floor: where the room's walls stand on the floor it
      // covers the walls' feet by a pixel's seam, and nowhere else goes beyond the floor.
      EXPECT_LT(changed - oak->second, changed / 50) << "over the oak floor only";
      manager.ChangeActiveInteractorToNull(0);
      manager.Update(LiveHousehold::kFrameTime);
      _shaderman.DelRef(tiles, EResourceManager::kDelRefNormal);
      _globals.ClearCurHouse();
    }
    _resLoader.Shutdown();
  });
}

}  // namespace wall_tool_frame_test
