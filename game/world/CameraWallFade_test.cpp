/*
 * Tests the wall fade on a small lot with one room. Some tests set the global fade directly and
 * run the eight wall lists through it; others install service hooks and let SetupInterestFade fill
 * the fades, then read back what it stored. Hooks, services and the current lot, house and camera
 * are global, so the fixture saves or clears them around each test.
 */
#include "game/world/CameraWallFade.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/utility/PyramidFade.h"
#include "game/simulator/objects/CameraDirector.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileWorldTestBits.h"
#include "game/world/CameraManager.h"
#include "game/world/EHouse.h"
#include "game/world/EIWallPart.h"
#include "game/world/ERoom.h"
#include "game/world/ETuksCam.h"
#include "game/world/camera/CameraServices.h"

namespace {

// A 4 x 4 room at (2, 2)-(5, 5) of an 8 x 8 active lot with its walls built (every face drawn),
// a bare current house and a camera.
class CameraWallFadeTest : public TileWorldTest {
 protected:
  // The order matters: walls before rooms, since rooms are computed from them, and the active lot,
  // house and camera before the wall lists are built. The old hooks are saved before being
  // replaced.
  void SetUp() override {
    TileWorldTest::SetUp();
    m_savedOption = cXObject::sPresentationHooks.debugOption;
    m_savedServices = GetWallFadeServices();
    s_fade3d = true;
    s_shellWalls = true;
    // The hook is a plain function pointer, so the lambda can capture nothing and reads its
    // switches from static members.
    cXObject::sPresentationHooks.debugOption = [](const char* name) {
      const std::string n(name);
      return (n == "render_shell_ext_dyn_walls" && s_shellWalls) ||
             (n == "enable_3d_wall_fade" && s_fade3d);
    };
    m_lot = AddLot(0, 0, 8, 8);
    AddTestBox(m_lot->GetTileDataSet()->GetWallLayer(), 2, 2, 5, 5, 1);
    m_lot->GetRoomManager()->ComputeRooms();
    m_layout->SetActiveLogicalLot(m_lot);
    EHouse::SetCurrentHouse(&m_house);
    // Outside the 8 x 8 lot, so the eye has no room of its own.
    m_camera.SetEye(EVec3(20.0f, 20.0f, 10.0f));
    CameraManager::GetSingleton()->SetCamera(&m_camera);
    m_rooms.SetLogicalLot(m_lot);
    m_rooms.Init();
    m_room = uint8_t(m_lot->GetTileDataSet()->GetRoomLayer().GetLocal(3, 3, 1));
    // Room 0 means no room; with it the tests below would pass or fail for the wrong reason.
    ASSERT_NE(m_room, 0);
    // Assigning a fresh object drops whatever an earlier test left in the global.
    g_wallFade = CameraWallFade();
    g_wallFade.Enable(true);
    g_wallFade.SetStoryToDisplay(1);
    g_wallFade.SetInterestRoomID(m_room);
    g_wallFade.SetInterest(EVec3(3.5f, 3.5f, 0.0f));
  }
  // The camera and the house are members of the fixture, so the global pointers to them are
  // cleared before they are destroyed.
  void TearDown() override {
    CameraManager::GetSingleton()->SetCamera(nullptr);
    EHouse::SetCurrentHouse(nullptr);
    m_layout->SetActiveLogicalLot(nullptr);
    cXObject::sPresentationHooks.debugOption = m_savedOption;
    GetWallFadeServices() = m_savedServices;
    g_wallFade = CameraWallFade();
    TileWorldTest::TearDown();
  }
  // The count of faces of lists 0 to 7 down.
  int FacesDown() const {
    int down = 0;
    for (int list = 0; list < 8; ++list)
      for (ERoomWall* run : m_rooms.GetList(list))
        for (EIWallPart* part : run->GetParts()) down += part->IsDown() ? 1 : 0;
    return down;
  }
  // Applies the current state of g_wallFade without calling SetupInterestFade, so values set by
  // hand are not overwritten.
  void Fade() {
    for (int list = 0; list < 8; ++list)
      EIWallPart::DoFadeCollisonForList(g_wallFade, m_rooms.GetList(list));
  }

  static inline bool s_fade3d = true;
  static inline bool s_shellWalls = true;
  bool (*m_savedOption)(const char*) = nullptr;
  WallFadeServices m_savedServices;
  LogicalLot* m_lot = nullptr;
  EHouse m_house;
  ETuksCam m_camera;
  ERoom m_rooms;
  uint8_t m_room = 0;
};

TEST_F(CameraWallFadeTest, WithTheInterestInARoomTheWallsOfTheStoryGoDown) {
  Fade();
  // Four sides of four wall segments, with two faces each, make 32.
  EXPECT_EQ(FacesDown(), 32);
  // Only the story changes. The second pass also has to raise the faces the first one put down.
  g_wallFade.SetStoryToDisplay(2);
  Fade();
  EXPECT_EQ(FacesDown(), 0) << "a run on another story than the displayed one stays up";
}

TEST_F(CameraWallFadeTest, NothingGoesDownWhenEyeAndInterestAreOutsideEveryRoom) {
  g_wallFade.SetInterestRoomID(0);
  g_wallFade.SetEyeRoomID(0);
  Fade();
  EXPECT_EQ(FacesDown(), 0);
  // One nonzero room is enough: the interest is still in no room here.
  g_wallFade.SetEyeRoomID(m_room);
  Fade();
  EXPECT_EQ(FacesDown(), 32);
}

TEST_F(CameraWallFadeTest, WithTheWallsDownTheFadeChangesNoWallButTheRoomsAreWorkedOut) {
  m_house.SetWallUpDownState(EHouse::kWallsDown);
  // The runs are put in mode 0 to match the house before the update.
  for (int list = 0; list < 8; ++list)
    for (ERoomWall* run : m_rooms.GetList(list)) run->SetWallUpDownMode(0);
  m_rooms.UpdateWallFade(0);
  EXPECT_EQ(FacesDown(), 0);
  // The room's walls count as opaque while no face is down; the same question is answered no once
  // the faces go down below.
  EXPECT_TRUE(m_rooms.IsRoomWallsOpaque(m_room, 0));
  m_house.SetWallUpDownState(EHouse::kWallsUp);
  m_rooms.UpdateWallFade(0);
  EXPECT_EQ(FacesDown(), 32);
  EXPECT_FALSE(m_rooms.IsRoomWallsOpaque(m_room, 0)) << "faces down are not opaque";
  const ERoomOcclude* record = m_rooms.GetOccluder(m_room);
  ASSERT_NE(record, nullptr);
  EXPECT_LT(record->m_shortDistToCam[0], 10000.0f);
}

TEST_F(CameraWallFadeTest, TheOptionOffDisablesTheFade) {
  s_fade3d = false;
  SetupInterestFade();
  EXPECT_FALSE(g_wallFade.IsEnabled());
  // A disabled fade answers 1 before it looks at the part, so the kind of part makes no
  // difference.
  EIWallPart part(1u, 0, CTilePt(2, 3, 1), true);
  EXPECT_EQ(g_wallFade.CalcAlpha(part), 1.0f);
  Fade();
  EXPECT_EQ(FacesDown(), 0);
}

TEST_F(CameraWallFadeTest, AnotherInteractorDisablesTheFadeButUpdatesInterestAndRooms) {
  GetWallFadeServices().activeInteractor = [](WallFadeServices::Interactor* out) {
    out->type = 1;
    out->position = EVec3(3.5f, 3.5f, 0.0f);  // world order: (y, x)
    out->insideStory = 1;
    return true;
  };
  // Cleared so that the room found below can only come from SetupInterestFade.
  g_wallFade.SetInterestRoomID(0);
  SetupInterestFade();
  EXPECT_FALSE(g_wallFade.IsEnabled());
  EXPECT_EQ(g_wallFade.GetInterest().x, 3.5f);
  EXPECT_EQ(g_wallFade.GetInterestRoomID(), m_room);
  EXPECT_EQ(g_wallFade.GetEyeRoomID(), 0) << "the eye stands off the lot";
  EXPECT_EQ(ERoom::s_wallFadeParms, &ERoom::s_wallFadeParmsClassic);
  // The same position with type 0. Each setup starts by enabling the fade afresh, so the previous
  // interactor's switch-off does not persist. The inside story keeps its default of 1.
  GetWallFadeServices().activeInteractor = [](WallFadeServices::Interactor* out) {
    out->type = 0;
    out->position = EVec3(3.5f, 3.5f, 0.0f);
    return true;
  };
  SetupInterestFade();
  EXPECT_TRUE(g_wallFade.IsEnabled());
  EXPECT_EQ(ERoom::s_wallFadeParms, &ERoom::s_wallFadeParmsDC);
}

// A director whose shot the test chooses: in control (locked) or idle.
class ShotDirector : public CameraDirector {
 public:
  // The locked state is the one that makes IsInControl hold; idle makes it fail.
  State GetState() const override { return m_inControl ? kCamDirLocked : kCamDirIdle; }
  bool m_inControl = true;
};
// Lets the captureless hook below reach the test's local director.
ShotDirector* s_shotDirector = nullptr;

TEST_F(CameraWallFadeTest, TheDirectorsShotMovesTheFadeVolumeToItsPointAndLowersTheExclusion) {
  GetWallFadeServices().activeInteractor = [](WallFadeServices::Interactor* out) {
    out->type = 0;
    out->position = EVec3(3.5f, 3.5f, 0.0f);
    out->extent[0] = 1.0f;
    out->extent[1] = 1.5f;
    return true;
  };
  ShotDirector director;
  s_shotDirector = &director;
  const CameraServices savedCamera = GetCameraServices();
  CameraServices camera = savedCamera;
  camera.activeDirector = [] { return static_cast<CameraDirector*>(s_shotDirector); };
  SetCameraServices(camera);
  EMat4 offset;
  offset.Id();
  offset[3] = EVec4(6.0f, 7.0f, 0.0f, 1.0f);
  // The director keeps the address, as the assertion shows, so the matrix has to live as long as
  // the director is used.
  director.AttachDummy(nullptr, &offset);
  ASSERT_EQ(director.GetOffsetMatrix(), &offset);
  // Without a selected Tuk the cursor is the person position.
  SetupInterestFade();
  // The height is the interactor's second extent, 1.5, not the z of its position.
  EXPECT_EQ(g_pyramidFade.GetTukPos(), EVec3(3.5f, 3.5f, 1.5f));
  EXPECT_EQ(g_pyramidFade.GetExcludeFromFadeHeight(), 1.75f);
  // A selected Tuk without an action: the director's point, at the cursor's height.
  GetWallFadeServices().selectedPersonInterest = [](cXObject** object) {
    *object = nullptr;
    return true;
  };
  SetupInterestFade();
  // The point is the matrix's translation row, while the height still comes from the interactor.
  EXPECT_EQ(g_pyramidFade.GetTukPos(), EVec3(6.0f, 7.0f, 1.5f));
  EXPECT_EQ(g_pyramidFade.GetExcludeFromFadeHeight(), 0.25f);
  // Only an interest object close to the director's point turns the point test off, and there is
  // none here.
  EXPECT_TRUE(g_pyramidFade.GetPointTest());
  EXPECT_EQ(g_pyramidFade.GetExcludedInstance(0), nullptr);
  EXPECT_EQ(g_pyramidFade.GetAlphaMin(), 0.5f);
  // The director not in control: back to the cursor and the standing height.
  director.m_inControl = false;
  SetupInterestFade();
  EXPECT_EQ(g_pyramidFade.GetTukPos(), EVec3(3.5f, 3.5f, 1.5f));
  EXPECT_EQ(g_pyramidFade.GetExcludeFromFadeHeight(), 1.75f);
  // The saved services go back before the local director ends, so no hook is left that returns a
  // dead object.
  SetCameraServices(savedCamera);
  s_shotDirector = nullptr;
}

// A wall the building draws itself (a face without a model) goes down only when the point of
// interest is behind it and the tile in front of it has no floor.
TEST_F(CameraWallFadeTest, AShellWallGoesDownOnlyFromBehindWithoutAFloorInFront) {
  // Turned off before the part is built, so that the part gets no wall model and CalcAlpha reaches
  // its position test.
  s_shellWalls = false;
  TileWalls walls = m_lot->GetTileDataSet()->GetWallLayer().GetWallTile(CTilePt(2, 3, 1));
  EIWallPart shell(walls, kWallXMinus, 0, CTilePt(2, 3, 1), m_lot);
  ASSERT_EQ(shell.GetWallModelId(), 0u);
  // In world order its normal is (0, 1), the centre of its face (3, 1.5); the tile in front is
  // (3, 3).
  struct Case {
    float interestY;
    uint8_t frontFloor;
    float alpha;
  };
  // Interest y 0 lies 1.5 behind the face, so the floor decides: none gives 0, one gives 1.
  // Interest y 5 lies 3.5 in front and gives 1 even without a floor.
  for (const Case& c : {Case{0.0f, 0, 0.0f}, Case{0.0f, 1, 1.0f}, Case{5.0f, 0, 1.0f}}) {
    m_lot->GetTileDataSet()->GetFloorLayer().SetLocal(3, 3, 1, c.frontFloor);
    g_wallFade.SetInterest(EVec3(3.0f, c.interestY, 0.0f));
    EXPECT_EQ(g_wallFade.CalcAlpha(shell), c.alpha) << c.interestY << " floor " << int(c.frontFloor);
    EVec3 unused(0.0f, 0.0f, 0.0f);
    // With a single part in the run, the decision for the run is that part's own.
    EIWallPart::DoFadeCollisonWallList(g_wallFade, unused, {&shell});
    EXPECT_EQ(shell.IsDown(), c.alpha == 0.0f);
  }
}

}  // namespace
