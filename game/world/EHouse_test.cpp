// The house render root's life without the disc: idle before Init and after Cleanup, the room
// lights of the active lot's rooms, the rebuild, the wall display state, the house's records in
// the level and the empty file.
#include "game/world/EHouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EEngine.h"
#include "engine/graphics/ERC.h"
#include "engine/utility/HeightFade.h"
#include "game/level/EILight.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"
#include "game/level/lots/LotsServices.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/PresentationHooks.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/TileWorldTestBits.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/weather/WeatherManager.h"
#include "game/world/CameraManager.h"
#include "game/world/CameraWallFade.h"
#include "game/world/EIWallPart.h"
#include "game/world/ERoom.h"
#include "game/world/ETuksCam.h"
#include "game/world/NPCMgr.h"
#include "game/world/camera/CameraServices.h"
#include "game/level/EIStaticSubModel.h"
#include "game/level/LevelTestSupport.h"
#include "tools/levelres/LevelWriter.h"

namespace {

// One active lot whose room manager the test fills.
class OneLotWorld : public TileWorldServices {
 public:
  explicit OneLotWorld(RoomManager* rooms) : m_rooms(rooms) {}
  int GetWorldSizeX() const override { return 64; }
  int GetWorldSizeY() const override { return 64; }
  int GetNumLogicalLots() const override { return 1; }
  LogicalLot* GetLogicalLotFromIndex(int index) const override {
    return index == 0 ? Lot() : nullptr;
  }
  LogicalLot* GetLogicalLotPtrFromPosition(const EVec2&) const override { return nullptr; }
  LogicalLot* GetActiveLogicalLot() const override { return m_active ? Lot() : nullptr; }
  LogicalLot* GetPlayerLogicalLot() const override { return Lot(); }
  std::shared_ptr<TileDataSet> GetTileDataSet(LogicalLot*) const override { return nullptr; }
  void InitTileDataSet(LogicalLot*, int) override {}
  RoomManager* GetRoomManager(LogicalLot*) const override { return m_rooms; }
  EVec2 GetMinPos(LogicalLot*) const override { return EVec2(0.0f, 0.0f); }
  void DoStream(LogicalLot*, ReconBuffer*, int) override {}

  bool m_active = true;

 private:
  // The lot is only ever handed back to this world: any distinct address names it.
  LogicalLot* Lot() const { return reinterpret_cast<LogicalLot*>(const_cast<OneLotWorld*>(this)); }
  RoomManager* m_rooms;
};

// A level instance that logs its update and draw.
class HouseProbe : public EIGameInstance {
 public:
  explicit HouseProbe(std::vector<std::string>* log) : m_log(log) { SetInstAlpha(1.0f); }
  ~HouseProbe() override { RemoveFromLevel(); }
  int VisibilityTest(E3DWindow&) override { return 0; }
  void Update() override { m_log->push_back("update"); }
  void Draw(ELevelDrawData&) override { m_log->push_back("draw"); }

 private:
  std::vector<std::string>* m_log;
};

std::vector<std::string>* s_houseLog = nullptr;

class EHouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedWorld = cFixedWorld::GetServices();
    m_savedPlayer = RoomManager::GetRoomManager();
    cFixedWorld::SetServices(&m_world);
    RoomManager::SetPlayerLotInstance(&m_rooms);
  }
  void TearDown() override {
    cFixedWorld::SetServices(m_savedWorld);
    RoomManager::SetPlayerLotInstance(m_savedPlayer);
    g_heightFade.SetCeilingForceInvisible(false);
  }

  RoomManager m_rooms;
  OneLotWorld m_world{&m_rooms};
  TileWorldServices* m_savedWorld = nullptr;
  RoomManager* m_savedPlayer = nullptr;
};

TEST_F(EHouseTest, UpdateAndDrawAreIdleBeforeInitAndWithoutALevel) {
  std::vector<std::string> log;
  ERLevel* level = new ERLevel();
  auto probe = std::make_unique<HouseProbe>(&log);
  level->InsertInstance(probe.get(), nullptr);
  {
    EHouse bare;
    bare.Update();
    bare.Draw(nullptr);
    EXPECT_FALSE(bare.IsUpdating());
    EHouse house;
    house.SetCurrentERLevel(level);
    house.Update();
    EXPECT_TRUE(log.empty()) << "not active before Init";
    house.Init();
    EXPECT_TRUE(house.IsActive());
    EXPECT_TRUE(house.IsBuilt());
    house.Update();
    EXPECT_EQ(log, std::vector<std::string>({"update"}));
    EXPECT_FALSE(house.IsUpdating());
    // The draw: the level's instances, then the house's own record through the order table.
    log.clear();
    EOrderTableData record;
    record.SetDefaults();
    s_houseLog = &log;
    record.callback = [](ELevelDrawData&, EOrderTableData*) { s_houseLog->push_back("record"); };
    house.InsertHouseObject(&record);
    house.Draw(nullptr);
    EXPECT_EQ(log, std::vector<std::string>({"draw", "record"}));
    house.Cleanup();
    EXPECT_FALSE(house.IsActive());
    EXPECT_FALSE(house.IsBuilt());
    EXPECT_EQ(house.GetCurrentERLevel(), nullptr) << "the level is let go";
    log.clear();
    house.Update();
    house.Draw(nullptr);
    EXPECT_TRUE(log.empty());
  }
  probe.reset();
  level->SafeDelete();
}

TEST_F(EHouseTest, EachExistingRoomGetsAnAmbientAndTwoDirectionalLights) {
  m_rooms.GetNewRoom(1);
  m_rooms.GetNewRoom(3)->SetLightingGroup(1);
  EHouse house;
  house.Init();
  ASSERT_EQ(house.GetRoomCount(), 4) << "the highest room id plus one";
  for (int id = 0; id < 4; ++id) {
    const bool lit = id == 1 || id == 3;
    EXPECT_EQ(house.GetRoomAmbientLight(id) != nullptr, lit) << id;
    EXPECT_EQ(house.GetRoomDirLight(2 * id) != nullptr, lit) << id;
    EXPECT_EQ(house.GetRoomDirLight(2 * id + 1) != nullptr, lit) << id;
  }
  // A room light answers its room, and the room's lighting group (room 3 shares room 1's).
  short room = -1, group = -1;
  house.GetRoomAmbientLight(3)->GetLocationId(room, group);
  EXPECT_EQ(room, 3);
  EXPECT_EQ(group, 1);
  EHouse::LightLocation(251, false, room, group);
  EXPECT_EQ(room, 251);
  EXPECT_EQ(group, 251) << "not a valid room id: no room is asked";
  EXPECT_TRUE(EHouse::VALIDROOMID(250));
  EXPECT_FALSE(EHouse::VALIDROOMID(251));
  EXPECT_FALSE(EHouse::VALIDROOMID(-1));
  house.Cleanup();
  EXPECT_EQ(house.GetRoomAmbientLight(1), nullptr);
}

TEST_F(EHouseTest, AnIntensityScaleReachesItsRoomsLightsAndIgnoresIdsFromTheRoomCountOn) {
  m_rooms.GetNewRoom(1)->SetLightingGroup(1);
  m_rooms.GetNewRoom(3)->SetLightingGroup(3);
  ERLevel* level = new ERLevel();
  {
    EHouse house;
    house.SetCurrentERLevel(level);
    house.BuildWorldLighting(nullptr);
    house.Init();
    ASSERT_EQ(house.GetRoomCount(), 4);
    WorldLighting* lighting = house.GetWorldLighting();
    ASSERT_NE(lighting, nullptr);
    // A lamp of room 4, one past the rooms the house counts, in a grid of five groups.
    auto* lamp = new EIAmbLight();
    lamp->Init();
    lamp->RegisterThisSideFn(4, &EHouse::LightLocation);
    lighting->InsertLight(lamp);
    lighting->ResetLightLocations();
    lighting->GetLightGrid().Update(lighting->GetLightList(), 5);
    ASSERT_EQ(lighting->GetLightGrid().GetRoomData(4).ambient.light, lamp);
    ASSERT_EQ(lighting->GetLightGrid().GetRoomData(3).ambient.light, house.GetRoomAmbientLight(3));
    const EVec3 scale(0.5f, 0.25f, 0.125f);
    house.UpdateLightsIntensityScale(4, scale);
    EXPECT_FALSE(lamp->GetIntensityScale() == scale) << "room id 4 is the room count: ignored";
    house.UpdateLightsIntensityScale(3, scale);
    EXPECT_TRUE(house.GetRoomAmbientLight(3)->GetIntensityScale() == scale);
    EXPECT_TRUE(house.GetRoomAmbientLight(3)->GetUseScaleIntensity());
    EXPECT_FALSE(house.GetRoomAmbientLight(1)->GetIntensityScale() == scale);
    lighting->RemoveLight(lamp);
    lamp->SafeDelete();
    house.Cleanup();
  }
  level->SafeDelete();
}

// A changed intensity scale of a used room's lighting group reaches the group's lights once; the
// outdoors' group (room 0) also scales the sun and the moon, an indoor group does not.
TEST_F(EHouseTest, TheOutdoorGroupsScaleAlsoReachesTheSunAndTheMoon) {
  Room* outdoors = m_rooms.GetNewRoom(0);
  outdoors->SetLightingGroup(0);
  Room* kitchen = m_rooms.GetNewRoom(1);
  kitchen->SetLightingGroup(1);
  for (Room* room : {outdoors, kitchen}) room->SetUsed(1);
  ERLevel* level = new ERLevel();
  {
    EHouse house;
    house.SetCurrentERLevel(level);
    house.BuildWorldLighting(nullptr);
    house.Init();
    WorldLighting* lighting = house.GetWorldLighting();
    ASSERT_NE(lighting, nullptr);
    lighting->ResetLightLocations();
    lighting->GetLightGrid().Update(lighting->GetLightList(), 2);
    const EVec3 indoor(0.5f, 0.5f, 0.5f), outdoor(0.25f, 0.5f, 0.75f);
    kitchen->SetRoomIntensityScale(indoor);
    house.UpdateRoomLights();
    EXPECT_TRUE(house.GetRoomAmbientLight(1)->GetIntensityScale() == indoor);
    EXPECT_FALSE(kitchen->IsRoomIntensityScaleDirty());
    EXPECT_TRUE(lighting->GetSun()->GetIntensityScale() == EVec3(1.0f, 1.0f, 1.0f));
    outdoors->SetRoomIntensityScale(outdoor);
    house.UpdateRoomLights();
    EXPECT_TRUE(lighting->GetSun()->GetIntensityScale() == outdoor);
    EXPECT_TRUE(lighting->GetMoon()->GetIntensityScale() == outdoor);
    EXPECT_FALSE(outdoors->IsRoomIntensityScaleDirty());
    house.Cleanup();
  }
  level->SafeDelete();
}

TEST_F(EHouseTest, ReCalcHouseWaitsForTheBuildThenFollowsTheRooms) {
  m_rooms.GetNewRoom(2);
  EHouse house;
  house.ReCalcHouse();
  EXPECT_EQ(house.GetRoomCount(), 0) << "not built: nothing is made";
  EXPECT_EQ(house.GetRoomAmbientLight(2), nullptr);
  house.Init();
  EXPECT_NE(house.GetRoomAmbientLight(2), nullptr);
  m_rooms.GetNewRoom(5);
  house.ReCalcHouse();
  EXPECT_EQ(house.GetRoomCount(), 6);
  EXPECT_NE(house.GetRoomAmbientLight(5), nullptr);
  EXPECT_EQ(house.GetReCalcCount(), 2);
}

TEST_F(EHouseTest, TheWallModeStepsWithoutAnActiveLot) {
  m_world.m_active = false;
  EHouse house;
  EXPECT_EQ(house.GetWallUpDownState(), EHouse::kWallsUp);
  house.SetNextWallMode();
  EXPECT_EQ(house.GetWallUpDownState(), EHouse::kWallsDown);
  EXPECT_FLOAT_EQ(g_heightFade.GetCeilingAlpha(), 0.0f) << "ceilings hidden with walls down";
  house.SetNextWallMode();
  EXPECT_EQ(house.GetWallUpDownState(), EHouse::kWallsUp);
  house.SetWallUpDownState(0);
  house.SetNextWallMode();
  EXPECT_EQ(house.GetWallUpDownState(), EHouse::kWallsUp) << "from any other state: up";
}

TEST_F(EHouseTest, TheHousesRecordsJoinTheLevelAsItsOwn) {
  ERLevel* level = new ERLevel();
  EHouse house;
  EOrderTableData record;
  record.SetDefaults();
  house.InsertHouseObject(&record);
  EXPECT_EQ(record.instance, nullptr) << "no level: nothing";
  house.SetCurrentERLevel(level);
  house.InsertHouseObject(nullptr);
  house.InsertHouseObject(&record);
  EXPECT_EQ(record.instance, house.GetHouseInstance());
  EXPECT_EQ(level->GetHouseObjects(), &record);
  house.SetCurrentERLevel(nullptr);
  level->SafeDelete();
}

TEST_F(EHouseTest, TheHouseOffsetIsKeptExchanged) {
  EHouse house(EVec2(3.0f, 7.0f), 2, nullptr, true, true, true, false);
  EXPECT_FLOAT_EQ(house.GetHouseOff().x, 7.0f);
  EXPECT_FLOAT_EQ(house.GetHouseOff().y, 3.0f);
  EXPECT_EQ(house.GetLotNum(), 2);
  EXPECT_EQ(house.GetCurrentERLevel(), nullptr) << "no level manager: no level";
}

TEST(EDummyFileTest, TransfersNothingAndKeepsTheSeekPosition) {
  char buffer[4] = {1, 2, 3, 4};
  EXPECT_EQ(g_dummyFile.Read(buffer, 4), 4ul);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(g_dummyFile.Write(buffer, 3), 3ul);
  EXPECT_EQ(g_dummyFile.Seek(17, EFile::kSeekEnd), 17u);
  EXPECT_EQ(g_dummyFile.Tell(), 17u);
  EXPECT_TRUE(g_dummyFile.Flush());
  EXPECT_EQ(g_dummyFile.GetLastError(), 0);
}

// An object without a render instance that logs its debug box.
class BoxLoggingObject : public cXObject {
 public:
  void DebugDraw(ERC*) override { s_houseLog->push_back("box"); }
};

// The house's whole draw in order: the interest fade, the level's instances and the house's
// records, then the boxes
// of the objects without instances when "objects_debug_draw" is on, then the routing diagnostics,
// which ask their options and the selected Tuk.
TEST_F(EHouseTest, AHouseDrawsTheLevelThenTheObjectBoxesThenTheRoutingDiagnostics) {
  std::vector<std::string> log;
  s_houseLog = &log;
  const PresentationHooks savedHooks = cXObject::sPresentationHooks;
  const NPCMgr::Links savedLinks = NPCMgr::s_links;
  ObjectModule* savedObjects = Globs::pObjectModule;
  static bool s_boxes = false;
  auto option = [](const char* name) {
    s_houseLog->push_back(std::string("?") + name);
    const std::string n = name;
    return (n == "objects_debug_draw" && s_boxes) || n == NPCMgr::kRoutingDebugDraw;
  };
  cXObject::sPresentationHooks.debugOption = option;
  NPCMgr::s_links.option = option;
  NPCMgr::s_links.selectedPerson = []() -> cXPerson* {
    s_houseLog->push_back("selected");
    return nullptr;
  };
  ObjectModule objects;
  objects.Init();
  Globs::pObjectModule = &objects;
  auto* box = new BoxLoggingObject();
  objects.AddObject(box);
  ERLevel* level = new ERLevel();
  auto probe = std::make_unique<HouseProbe>(&log);
  level->InsertInstance(probe.get(), nullptr);
  {
    EHouse house;
    house.SetCurrentERLevel(level);
    house.Init();
    EOrderTableData record;
    record.SetDefaults();
    record.callback = [](ELevelDrawData&, EOrderTableData*) { s_houseLog->push_back("record"); };
    for (bool boxes : {false, true}) {
      s_boxes = boxes;
      log.clear();
      house.InsertHouseObject(&record);
      house.Draw(nullptr);
      // The interest fade asks its option first, then the level draws its instances and records.
      std::vector<std::string> expected = {"?enable_3d_wall_fade", "draw", "record",
                                           "?objects_debug_draw"};
      if (boxes) expected.push_back("box");
      for (const char* step : {"?enable_routing_debug_draw", "?enable_draw_world_routing_way_point",
                               "selected", "?enable_draw_partition_of_selected_tuk"})
        expected.push_back(step);
      EXPECT_EQ(log, expected) << boxes;
    }
    house.Cleanup();
  }
  probe.reset();
  level->SafeDelete();
  objects.RemoveObject(box);
  box->DestroyObject();
  Globs::pObjectModule = savedObjects;
  cXObject::sPresentationHooks = savedHooks;
  NPCMgr::s_links = savedLinks;
  s_houseLog = nullptr;
}

// A level instance that, when drawn, logs what the frame has prepared for it.
class StateProbe : public EIGameInstance {
 public:
  explicit StateProbe(std::function<std::string()> state) : m_state(std::move(state)) {
    SetInstAlpha(1.0f);
  }
  ~StateProbe() override { RemoveFromLevel(); }
  int VisibilityTest(E3DWindow&) override { return 0; }
  void Draw(ELevelDrawData&) override { log.push_back(m_state()); }

  std::vector<std::string> log;

 private:
  std::function<std::string()> m_state;
};

// The current house on an active 8 x 8 lot with a 4 x 4 walled room whose wall manager the lot
// made, the player's interactor inside the room, a camera outside it, the engine's level and
// the weather clock at 21:01: the draw's wall fade and lighting have walls and lamps to change.
class EHouseDrawTest : public TileWorldTest {
 protected:
  void SetUp() override {
    TileWorldTest::SetUp();
    m_savedLots = GetLotsServices();
    m_savedFade = GetWallFadeServices();
    m_savedOption = cXObject::sPresentationHooks.debugOption;
    m_savedEngine = _pEngine;
    m_savedPlayer = RoomManager::GetRoomManager();
    GetLotsServices().makeRoomRenderObject = [](LogicalLot* lot) -> void* {
      auto* rooms = new ERoom();
      rooms->SetLogicalLot(lot);
      return rooms;
    };
    GetLotsServices().deleteRoomRenderObject = [](void* rooms) { delete static_cast<ERoom*>(rooms); };
    // The 3D wall fade on; the test lot's walls are drawn by the lot (no shell draws them).
    cXObject::sPresentationHooks.debugOption = [](const char* name) {
      const std::string n(name);
      return n == "enable_3d_wall_fade" || n == "render_shell_ext_dyn_walls";
    };
    GetWallFadeServices() = WallFadeServices();
    GetWallFadeServices().activeInteractor = [](WallFadeServices::Interactor* out) {
      out->type = 0;
      out->position = EVec3(3.5f, 3.5f, 0.0f);
      out->insideStory = 1;
      return true;
    };
    m_lot = AddLot(0, 0, 8, 8);
    AddTestBox(m_lot->GetTileDataSet()->GetWallLayer(), 2, 2, 5, 5, 1);
    m_lot->GetRoomManager()->ComputeRooms();
    m_lot->SetMakeRoomObject(true);
    m_lot->ActivateLot();
    m_layout->SetActiveLogicalLot(m_lot);
    m_camera.SetEye(EVec3(20.0f, 20.0f, 10.0f));
    CameraManager::GetSingleton()->SetCamera(&m_camera);
    _pEngine = &m_engine;
    m_level = new ERLevel();
    m_engine.SetCurrentLevel(m_level);
    m_weather.SetCurrentTime((14 * 60 + 31) * 60);
    g_wallFade = CameraWallFade();
  }
  void TearDown() override {
    CameraManager::GetSingleton()->SetCamera(nullptr);
    m_engine.SetCurrentLevel(nullptr);
    m_level->SafeDelete();
    _pEngine = m_savedEngine;
    m_layout->SetActiveLogicalLot(nullptr);
    m_lot->DeactivateLot();
    RoomManager::SetPlayerLotInstance(m_savedPlayer);
    GetLotsServices() = m_savedLots;
    GetWallFadeServices() = m_savedFade;
    cXObject::sPresentationHooks.debugOption = m_savedOption;
    g_wallFade = CameraWallFade();
    TileWorldTest::TearDown();
  }
  // The wall faces of lists 0 to 7 that are down.
  static int FacesDown() {
    int down = 0;
    if (ERoom* rooms = ERoom::GetActive())
      for (int list = 0; list < 8; ++list)
        for (ERoomWall* run : rooms->GetList(list))
          for (EIWallPart* part : run->GetParts()) down += part->IsDown() ? 1 : 0;
    return down;
  }

  LotsServices m_savedLots;
  WallFadeServices m_savedFade;
  bool (*m_savedOption)(const char*) = nullptr;
  EEngine* m_savedEngine = nullptr;
  RoomManager* m_savedPlayer = nullptr;
  LogicalLot* m_lot = nullptr;
  ETuksCam m_camera;
  EEngine m_engine;
  ERLevel* m_level = nullptr;
  WeatherManager m_weather;
};

// Steps 2 to 5 of the draw: the interest fade set up from the player's interactor, then the
// active wall manager lowers the walls between the camera and the room, then the world lighting
// follows the clock (after 21:00 the outdoor lamps come on), and only then the level draws, so
// the level's instances see lowered walls and the lamps of the hour.
TEST_F(EHouseDrawTest, TheWallsFadeAndTheHourLightsBeforeTheLevelDraws) {
  EHouse house;
  EHouse::SetCurrentHouse(&house);
  house.SetCurrentERLevel(m_level);
  house.BuildWorldLighting(nullptr);
  house.Init();
  house.ReCalcHouse();
  ASSERT_NE(ERoom::GetActive(), nullptr);
  int runs = 0;
  for (int list = 0; list < 8; ++list) runs += int(ERoom::GetActive()->GetList(list).size());
  ASSERT_GT(runs, 0) << "the room's walls are built";
  WorldLighting* lighting = house.GetWorldLighting();
  ASSERT_NE(lighting, nullptr);
  StateProbe probe([lighting] {
    return "draw: " + std::to_string(FacesDown()) + " faces down, lamps " +
           (lighting->AreOutdoorLightsOn() ? "on" : "off");
  });
  m_level->InsertInstance(&probe, nullptr);
  EXPECT_EQ(FacesDown(), 0);
  EXPECT_FALSE(lighting->AreOutdoorLightsOn());
  EXPECT_FALSE(g_wallFade.IsEnabled());
  house.Draw(nullptr);
  EXPECT_TRUE(g_wallFade.IsEnabled()) << "the interest fade follows the player's interactor";
  EXPECT_EQ(probe.log, std::vector<std::string>({"draw: 32 faces down, lamps on"}));
  // With the walls down the fade leaves every wall as the wall mode put it.
  house.SetWallUpDownState(EHouse::kWallsDown);
  for (int list = 0; list < 8; ++list)
    for (ERoomWall* run : ERoom::GetActive()->GetList(list)) run->SetWallUpDownMode(0);
  house.Draw(nullptr);
  EXPECT_EQ(probe.log.back(), "draw: 0 faces down, lamps on");
  probe.RemoveFromLevel();
  house.Cleanup();
  EHouse::SetCurrentHouse(nullptr);
}


// A render context that keeps the calls the level makes on it itself.
class HouseRecordingRC : public ERC {
 public:
  explicit HouseRecordingRC(std::vector<std::string>* log) : m_log(log) { Init(kRCDisplayList); }
  ~HouseRecordingRC() override {
    Terminate();
    delete DetachList();
  }
  void Stencil(int, int, int z) override { m_log->push_back("stencil " + std::to_string(z)); }
  void SetAlpha(float alpha) override { m_log->push_back("alpha " + std::to_string(int(alpha))); }

 private:
  std::vector<std::string>* m_log;
};

// An object without a render instance that logs its debug box and the context it was given.
class ContextBoxObject : public cXObject {
 public:
  void DebugDraw(ERC* rc) override {
    s_houseLog->push_back(rc == s_houseRC ? "box on the frame's context" : "box elsewhere");
  }
  static inline ERC* s_houseRC = nullptr;
};

// What the frame has done so far, read when a step of the draw reaches the test: the wall faces
// lowered and whether the outdoor lamps are on.
std::string HouseFrameState() {
  int down = 0;
  if (ERoom* rooms = ERoom::GetActive())
    for (int list = 0; list < 8; ++list)
      for (ERoomWall* run : rooms->GetList(list))
        for (EIWallPart* part : run->GetParts()) down += part->IsDown() ? 1 : 0;
  EHouse* house = EHouse::GetCurrentHouse();
  const bool lamps = house != nullptr && house->GetWorldLighting() != nullptr &&
                     house->GetWorldLighting()->AreOutdoorLightsOn();
  return std::to_string(down) + " down, lamps " + (lamps ? "on" : "off");
}

// The whole draw of the house, every step in its order, through a render context that records
// the level's own calls: the interest fade asks its option (nothing lowered yet); the active wall
// manager then lowers the walls between the camera and the room; the world lighting follows the
// clock past 21:00: it asks the outdoor lamp's location to switch it on and again to place it in
// its grid (the walls are down by then); the level draws on the frame's context (its stencil
// reset, its instance with the lamps on, the house's record through the order table); then the
// debug boxes of objects without instances, on the same context; last the routing diagnostics.
TEST_F(EHouseDrawTest, TheHouseRecordsItsWholeDrawInOrderOnTheFramesContext) {
  std::vector<std::string> log;
  s_houseLog = &log;
  const NPCMgr::Links savedLinks = NPCMgr::s_links;
  ObjectModule* savedObjects = Globs::pObjectModule;
  auto option = [](const char* name) {
    const std::string n(name);
    if (n == "enable_3d_wall_fade" || n == "objects_debug_draw")
      s_houseLog->push_back("?" + n + ": " + HouseFrameState());
    else if (n.rfind("enable_", 0) == 0)
      s_houseLog->push_back("?" + n);
    return n == "enable_3d_wall_fade" || n == "render_shell_ext_dyn_walls" ||
           n == "objects_debug_draw" || n == NPCMgr::kRoutingDebugDraw;
  };
  cXObject::sPresentationHooks.debugOption = option;
  NPCMgr::s_links.option = option;
  NPCMgr::s_links.selectedPerson = []() -> cXPerson* {
    s_houseLog->push_back("selected");
    return nullptr;
  };
  ObjectModule objects;
  objects.Init();
  Globs::pObjectModule = &objects;
  auto* box = new ContextBoxObject();
  objects.AddObject(box);
  {
    EHouse house;
    EHouse::SetCurrentHouse(&house);
    house.SetCurrentERLevel(m_level);
    house.BuildWorldLighting(nullptr);
    house.Init();
    house.ReCalcHouse();
    ASSERT_NE(ERoom::GetActive(), nullptr);
    // An outdoor lamp whose location the lighting asks when it switches the outdoor lamps.
    EIPointLight lamp;
    lamp.Init();
    lamp.Enable(false);
    lamp.RegisterThisSideFn(0, [](uint32_t, bool, short& room, short& group) {
      room = 0;
      group = 0;
      if (s_houseLog != nullptr) s_houseLog->push_back("lamp located: " + HouseFrameState());
    });
    house.GetWorldLighting()->InsertLight(&lamp);
    StateProbe probe([] {
      s_houseLog->push_back("level draws its instance: " + HouseFrameState());
      return std::string();
    });
    m_level->InsertInstance(&probe, nullptr);
    EOrderTableData record;
    record.SetDefaults();
    record.callback = [](ELevelDrawData&, EOrderTableData*) { s_houseLog->push_back("record"); };
    house.InsertHouseObject(&record);
    HouseRecordingRC rc(&log);
    ContextBoxObject::s_houseRC = &rc;
    log.clear();
    house.Draw(&rc);
    // The lighting asks the lamp's location once when it switches the outdoor lamps on and again
    // when its grid places the lights: one line for each run of equal lines.
    log.erase(std::unique(log.begin(), log.end()), log.end());
    EXPECT_EQ(log, std::vector<std::string>({
                       "?enable_3d_wall_fade: 0 down, lamps off",
                       "lamp located: 32 down, lamps off",
                       "lamp located: 32 down, lamps on",
                       "stencil 0",
                       "level draws its instance: 32 down, lamps on",
                       "alpha 1",  // the house's record takes its instance's alpha
                       "record",
                       "alpha 1",  // the order table drawn
                       "?objects_debug_draw: 32 down, lamps on",
                       "box on the frame's context",
                       "?enable_routing_debug_draw",
                       "?enable_draw_world_routing_way_point",
                       "selected",
                       "?enable_draw_partition_of_selected_tuk",
                   }));
    EXPECT_TRUE(lamp.IsEnabled()) << "the outdoor lamp is on at 21:01";
    ContextBoxObject::s_houseRC = nullptr;
    s_houseLog = nullptr;
    house.GetWorldLighting()->RemoveLight(&lamp);
    probe.RemoveFromLevel();
    house.Cleanup();
    EHouse::SetCurrentHouse(nullptr);
  }
  objects.RemoveObject(box);
  box->DestroyObject();
  Globs::pObjectModule = savedObjects;
  NPCMgr::s_links = savedLinks;
}

// The camera's eye stands in the walled room: with the walls up (the wall mode down, so the fade
// lowers nothing) and the house's level holding a roof over the room (a fading piece at full
// alpha covering it in plan), the active wall manager finds both opaque and the camera reports
// its eye in an opaque room. The roof alone missing, or no house, and it does not.
TEST_F(EHouseDrawTest, TheCameraSeesItsEyeInAnOpaqueRoomWhenWallsAndRoofAreOpaque) {
  LevelFile file = SampleLevelFile("roofed", 0xABCD, 1, 0);
  LevelObjectRecord roof = file.objects[0];
  roof.id = 101;
  const float box[6] = {-50.0f, -50.0f, 2.0f, 50.0f, 50.0f, 3.0f};
  for (int i = 0; i < 6; ++i) roof.bounds[i] = box[i];
  file.objects.push_back(roof);
  file.fading = {1};
  ERLevel* roofed = leveltest::LoadLevelBytes(WriteLevelFile(file));
  ASSERT_NE(roofed, nullptr);
  ASSERT_EQ(roofed->GetNumFadingSubModels(), 1);
  roofed->GetFadingSubModel(0)->SetInstAlpha(1.0f);
  const CameraServices savedCamera = GetCameraServices();
  static EHouse* s_house = nullptr;
  CameraServices camera = savedCamera;
  camera.currentHouse = [] { return s_house; };
  SetCameraServices(camera);
  {
    EHouse house;
    EHouse::SetCurrentHouse(&house);
    house.SetCurrentERLevel(m_level);
    house.Init();
    house.ReCalcHouse();
    ERoom* walls = house.GetActiveWallManager();
    ASSERT_NE(walls, nullptr);
    house.SetWallUpDownState(EHouse::kWallsDown);
    for (int list = 0; list < 8; ++list)
      for (ERoomWall* run : walls->GetList(list)) run->SetWallUpDownMode(0);
    m_camera.SetPos(EVec3(3.5f, 3.5f, 1.0f), EVec3(3.5f, 4.5f, 0.5f), EVec3(0.0f, 0.0f, 1.0f));
    struct Case {
      const char* what;
      ERLevel* level;
      bool house;
      bool opaque;
    } cases[] = {
        {"walls and roof opaque", roofed, true, true},
        {"no roof over the room", m_level, true, false},
        {"no house", roofed, false, false},
    };
    for (const Case& c : cases) {
      house.SetCurrentERLevel(c.level);
      walls->UpdateWallFade(0);
      s_house = c.house ? &house : nullptr;
      m_camera.UpdateWin();
      EXPECT_EQ(m_camera.IsEyeInOpaqueRoom(), c.opaque) << c.what;
    }
    s_house = nullptr;
    house.SetCurrentERLevel(m_level);
    house.Cleanup();
    EHouse::SetCurrentHouse(nullptr);
  }
  SetCameraServices(savedCamera);
  roofed->SafeDelete();
}

}  // namespace
