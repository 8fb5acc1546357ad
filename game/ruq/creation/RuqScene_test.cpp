// The creation room's camera: the views and their glide, the delay of a panel change, a second move
// that starts where the camera is, the blend to the alternative view while the remote holds its
// command, the views chosen by focus, mode and age, and the persons' positions.
#include "game/ruq/creation/RuqScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "engine/core/EEngine.h"
#include "engine/core/ELights.h"
#include "engine/graphics/ERC.h"
#include "engine/ngc/EController.h"
#include "engine/ngc/ENgcController.h"
#include "engine/ngc/EWiiController.h"
#include "engine/ngc/EWiiControllerManager.h"
#include "engine/resource/EResourceManager.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"
#include "game/ruq/RuqEvent.h"
#include "game/ruq/RuqMediator.h"
#include "game/ruq/RuqServices.h"
#include "game/ruq/creation/RuqCreationViews.h"
#include "platform/dvd/DVDHost.h"
#include "platform/vi/VIHost.h"
#include "platform/wpad/WPADHost.h"

namespace {

// A stand-in for the creation screens: the UI database's "RUQ_mode" and the ages the views report.
struct FakeViews {
  static inline int mode = 0;
  static inline uint32_t navigateFlags = 0x1010;  // an adult man
  static inline bool navigateHasDescription = true;
  static inline uint32_t familyFlags = 0x1010;
};

UI::CreateATukView* NavigateTarget() { return reinterpret_cast<UI::CreateATukView*>(uintptr_t(0x10)); }
UI::CreateAFamilyView* FamilyTarget() { return reinterpret_cast<UI::CreateAFamilyView*>(uintptr_t(0x20)); }

class RuqSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeViews::mode = 0;
    FakeViews::navigateFlags = 0x1010;
    FakeViews::navigateHasDescription = true;
    FakeViews::familyFlags = 0x1010;
    RuqServices services;
    services.uidbGetInt = [](const char* name) { return std::string(name) == "RUQ_mode" ? FakeViews::mode : 0; };
    SetRuqServices(&services);
    RuqCreationViews views;
    views.navigateAgeGenderFlags = [](UI::CreateATukView*, uint32_t* flags) {
      *flags = FakeViews::navigateFlags;
      return FakeViews::navigateHasDescription;
    };
    views.familyCurrentAgeGenderFlags = [](UI::CreateAFamilyView*, uint32_t* flags) {
      *flags = FakeViews::familyFlags;
      return true;
    };
    SetRuqCreationViews(&views);
    m_mediator.SetNavigateTarget(NavigateTarget());
    m_mediator.AddListener(&m_scene);
    m_scene.InitCamera(0);
  }
  void TearDown() override {
    m_mediator.RemoveAllListeners();
    SetRuqCreationViews(nullptr);
    SetRuqServices(nullptr);
  }
  void Focus(int uiFocus) { m_mediator.PostEvent(RuqEventChangeFocus(0, uiFocus, 0, 0)); }
  static EVec3 ViewPos(int view) {
    return EVec3(RuqScene::m_cameraAngles[view][0], RuqScene::m_cameraAngles[view][1],
                 RuqScene::m_cameraAngles[view][2]);
  }

  RuqMediator m_mediator;
  RuqSceneDefault m_scene;
};

void ExpectNear(const EVec3& a, const EVec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(RuqSceneTest, APanelChangeWaitsItsDelayThenGlidesInOneSecond) {
  Focus(3);  // the body panel: view 5 after 0.4 s
  EXPECT_EQ(m_scene.GetCameraView(), 5u);
  EXPECT_FLOAT_EQ(m_scene.GetMoveDelay(), 0.4f);
  EXPECT_FALSE(m_scene.IsCameraMoving());
  m_scene.UpdateCamera(0.3f);
  ExpectNear(m_scene.GetCameraPosition(), ViewPos(0));  // still waiting
  m_scene.UpdateCamera(0.1f);  // the delay runs out; the same step starts the glide
  EXPECT_EQ(m_scene.GetMoveDelay(), 0.0f);
  EXPECT_TRUE(m_scene.IsCameraMoving());
  EXPECT_NEAR(m_scene.GetMoveParam(), 0.1f, 1e-6f);
  m_scene.UpdateCamera(0.4f);
  // Half way in time is half way in place: the Hermite blend is symmetric.
  const EVec3 half = ViewPos(0) + (ViewPos(5) - ViewPos(0)) * 0.5f;
  ExpectNear(m_scene.GetCameraPosition(), half);
  m_scene.UpdateCamera(0.5f);
  EXPECT_FALSE(m_scene.IsCameraMoving());
  ExpectNear(m_scene.GetCameraPosition(), ViewPos(5));
}

TEST_F(RuqSceneTest, ASecondMoveStartsWhereTheCameraIsAndTurnsAPassedHalfAround) {
  Focus(3);
  m_scene.UpdateCamera(0.4f);  // the delay, and the glide's first step of the same length
  ASSERT_NEAR(m_scene.GetMoveParam(), 0.4f, 1e-6f);
  m_scene.UpdateCamera(0.3f);
  const float passedHalf = m_scene.GetMoveParam();
  ASSERT_NEAR(passedHalf, 0.7f, 1e-6f);
  const EVec3 here = m_scene.GetCameraPosition();
  Focus(7);  // within the first second: view 15
  EXPECT_EQ(m_scene.GetCameraView(), 15u);
  EXPECT_EQ(m_scene.GetPreviousCameraView(), 5u);
  EXPECT_EQ(m_scene.GetMoveDelay(), 0.0f);  // a moving camera takes no new delay
  EXPECT_NEAR(m_scene.GetMoveParam(), 0.3f, 1e-6f);
  m_scene.UpdateCamera(0.0f);
  // From where it was, 3p^2 - 2p^3 of the way at p = 0.3.
  const float w = 3.0f * 0.09f - 2.0f * 0.027f;
  ExpectNear(m_scene.GetCameraPosition(), here + (ViewPos(15) - here) * w);
  // An early change (p below one half) keeps p.
  m_scene.InitCamera(0);
  Focus(3);
  m_scene.UpdateCamera(0.4f);
  Focus(7);
  EXPECT_NEAR(m_scene.GetMoveParam(), 0.4f, 1e-6f);
}

TEST_F(RuqSceneTest, AChangeDuringTheDelayDoesNotRestartIt) {
  Focus(3);
  m_scene.UpdateCamera(0.3f);
  Focus(5);  // view 9
  EXPECT_EQ(m_scene.GetCameraView(), 9u);
  EXPECT_NEAR(m_scene.GetMoveDelay(), 0.1f, 1e-6f);
  m_scene.UpdateCamera(0.1f);
  EXPECT_TRUE(m_scene.IsCameraMoving());
  m_scene.UpdateCamera(1.0f);
  ExpectNear(m_scene.GetCameraPosition(), ViewPos(9));
}

TEST_F(RuqSceneTest, ViewsByModeFocusAndAge) {
  struct Case {
    int mode;
    int focus;
    uint32_t navigateFlags;
    uint32_t familyFlags;
    unsigned int view;  // 99: no move
  } cases[] = {
      {8, 3, 0x1010, 0x1010, 0},   // mode 8 moves only for focus 4
      {8, 4, 0x1010, 0x1004, 25},  // a teen in the family view
      {8, 4, 0x1010, 0x2002, 26},  // a child
      {8, 4, 0x1010, 0x2010, 24},
      {5, 0, 0x1010, 0x1010, 14},  // family creation's overview
      {5, 2, 0x1010, 0x1010, 0},
      {0, 0, 0x1010, 0x1010, 99},
      {0, 1, 0x1010, 0x1010, 0},
      {0, 2, 0x2002, 0x1010, 4},   // the face of a child
      {0, 2, 0x1004, 0x1010, 3},
      {0, 4, 0x1010, 0x1010, 6},
      {0, 6, 0x2004, 0x1010, 12},
      {0, 8, 0x1002, 0x1010, 16},  // no child view of its own
      {0, 11, 0x1004, 0x1010, 23},
      {0, 12, 0x1010, 0x1010, 99},
  };
  for (const Case& c : cases) {
    m_scene.InitCamera(1);
    FakeViews::mode = c.mode;
    FakeViews::navigateFlags = c.navigateFlags;
    FakeViews::familyFlags = c.familyFlags;
    m_mediator.SetFamilyViewTarget(FamilyTarget());
    Focus(c.focus);
    EXPECT_EQ(m_scene.GetCameraView(), c.view == 99 ? 1u : c.view)
        << "mode " << c.mode << " focus " << c.focus;
  }
  // Without a description in person creation nothing moves.
  m_scene.InitCamera(1);
  FakeViews::mode = 0;
  FakeViews::navigateHasDescription = false;
  Focus(3);
  EXPECT_EQ(m_scene.GetCameraView(), 1u);
}

TEST_F(RuqSceneTest, PositionsOfTheDefaultAndTheSixFamilySlots) {
  EVec3 position(9.0f, 9.0f, 9.0f);
  float rotation = 9.0f;
  EXPECT_TRUE(m_scene.GetObjectPosition(0, position, rotation));
  ExpectNear(position, EVec3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(rotation, 0.0f);
  EXPECT_TRUE(m_scene.GetObjectPosition(1, position, rotation));
  ExpectNear(position, EVec3(-3.0f, -4.85f, 0.0f));
  EXPECT_FLOAT_EQ(rotation, -1.0995574f);
  EXPECT_TRUE(m_scene.GetObjectPosition(6, position, rotation));
  ExpectNear(position, EVec3(-3.0f, -1.10f, 0.0f));
  EXPECT_FLOAT_EQ(rotation, -2.0420351f);
  position = EVec3(7.0f, 7.0f, 7.0f);
  rotation = 7.0f;
  EXPECT_FALSE(m_scene.GetObjectPosition(7, position, rotation));
  ExpectNear(position, EVec3(7.0f, 7.0f, 7.0f));
  EXPECT_EQ(rotation, 7.0f);
  // The default room's names and its mirror.
  EXPECT_STREQ(m_scene.GetAmbientScoreName(), "scoreRUQ");
  EXPECT_STREQ(m_scene.GetSceneName(), "default");
  EXPECT_EQ(m_scene.GetRoomModelId(), EResourceManager::CalcId("RUQ_BACKGROUND", true));
  EVec3 corners[4];
  ASSERT_TRUE(m_scene.GetMirrorCorners(corners));
  ExpectNear(corners[2], EVec3(0.829f, -0.053f, 2.105f));
}

// Keeps the last light set a context was given.
class LightsRecordingRC : public ERC {
 public:
  void Lights(ELights* lights) override {
    last = *lights;
    ++given;
  }
  ELights last;
  int given = 0;
};

// The lights of the room: the studio lights when fixed; otherwise room 0 of the current level's
// light grid (its ambient and directional lights, here the morning sun's) with the point lights
// near the position; nothing at all without a current level.
TEST_F(RuqSceneTest, TheRoomIsLitByTheStudioOrByRoomZeroOfTheLevelsLightGrid) {
  EEngine engine;
  EEngine* const saved = _pEngine;
  _pEngine = &engine;
  LightsRecordingRC rc;
  m_scene.ApplyLighting(&rc, EVec3(0.0f, 0.0f, 0.0f), false);
  EXPECT_EQ(rc.given, 0);  // no level

  ERLevel level;
  WorldLighting lighting;
  // The outdoor lights of nine in the morning, from a table of one zero entry and the default skies.
  alignas(8) uint8_t table[16 + 116] = {};
  table[15] = 1;
  auto* row = reinterpret_cast<Level::LightingSequence*>(table);
  row->entries.SetData(reinterpret_cast<const Level::LightingEntry*>(table + 16));
  lighting.SetDayNightLightTable(row);
  level.SetWorldLighting(&lighting);
  level.SetRoomCount(1);
  engine.SetCurrentLevel(&level);
  Level::CreatedLightingEntry entry;
  lighting.OutsideLightsInit(9.0f, entry);
  lighting.ResetLightLocations();
  lighting.InitializeLightingGrid();
  lighting.UpdateLightingEtc(1);
  const ELightGrid::RoomData& room = lighting.GetLightGrid().GetRoomData(0);
  ASSERT_NE(room.ambient.light, nullptr);
  ASSERT_GT(room.dirCount, 0);

  m_scene.ApplyLighting(&rc, EVec3(0.0f, 0.0f, 0.0f), false);
  ASSERT_EQ(rc.given, 1);
  ExpectNear(rc.last.ambient.colour, room.ambient.colour);
  EXPECT_EQ(rc.last.numDirLights, std::min(room.dirCount, ELights::kMaxDirLights));
  ExpectNear(rc.last.dir[0].colour, room.dirLights[0].colour);
  ExpectNear(rc.last.dir[0].direction, room.dirLights[0].position);
  EXPECT_EQ(rc.last.numPointLights, 0);

  m_scene.ApplyLighting(&rc, EVec3(0.0f, 0.0f, 0.0f), true);
  ASSERT_EQ(rc.given, 2);
  ExpectNear(rc.last.ambient.colour, EVec3(0.2f, 0.2f, 0.2f));
  EXPECT_EQ(rc.last.numDirLights, 4);
  ExpectNear(rc.last.dir[0].colour, EVec3(0.45f, 0.45f, 0.45f));
  ExpectNear(rc.last.dir[2].direction, EVec3(0.894427f, -0.447214f, 0.0f));

  engine.SetCurrentLevel(nullptr);
  level.SetWorldLighting(nullptr);
  _pEngine = saved;
}

TEST_F(RuqSceneTest, ViewsAboveTheTableAreIgnored) {
  m_scene.InitCamera(27);
  EXPECT_EQ(m_scene.GetCameraView(), 0u);
  m_scene.RepositionCamera(27, 1.0f, 0.0f);
  EXPECT_EQ(m_scene.GetCameraView(), 0u);
  m_scene.InitCamera(26);
  EXPECT_EQ(m_scene.GetCameraView(), 26u);
}

// Holding the remote's alternative-view command while the camera rests blends fully in half a
// second; releasing it leaves the blend where it is.
class RuqSceneRemoteTest : public RuqSceneTest {
 protected:
  void SetUp() override {
    RuqSceneTest::SetUp();
    VIHostReset();
    WPADHostReset();
    DVDHostReset();
    EWiiController::bWasInError = false;
    ENgcController::bWasInError = false;
    m_savedDt = _dt;
    m_savedManager = _pCtrlMan;
    EController::ResetControllerCount();
    m_controllers = std::make_unique<EWiiControllerManager>();
    ASSERT_TRUE(m_controllers->Init());
    m_controllers->MapControllerCommands(s_commands, 2);
    m_controllers->MapPlayerToController(0, 0);
  }
  void TearDown() override {
    m_controllers.reset();
    _pCtrlMan = m_savedManager;
    _dt = m_savedDt;
    DVDHostReset();
    WPADHostReset();
    VIHostReset();
    RuqSceneTest::TearDown();
  }
  void Frame(float dt) {
    WPADHostAdvance(++m_frame);
    m_controllers->Update();
    _dt = dt;
    m_scene.UpdateCamera(dt);
  }
  // Command 71 (towards the alternative view) on A, 72 (back) on B.
  static inline EBtnToCmdAssoc s_commands[] = {{71, 0x40}, {72, 0x10}};
  std::unique_ptr<EWiiControllerManager> m_controllers;
  EControllerManager* m_savedManager = nullptr;
  float m_savedDt = 0;
  uint32_t m_frame = 0;
};

TEST_F(RuqSceneRemoteTest, TheCommandBlendsAtTwiceTheFrameTimeAndAReleaseKeepsTheBlend) {
  std::string error;
  ASSERT_TRUE(WPADHostLoadScript("1 remote0 down A\n3 remote0 up A\n", &error)) << error;
  m_scene.RepositionCamera(6, 1.0f, 0.0f);
  m_scene.UpdateCamera(1.0f);  // at rest on view 6
  ASSERT_FALSE(m_scene.IsCameraMoving());
  const EVec3 start = m_scene.GetCameraPosition();
  // One frame of 0.1 s with command 71 down: a fifth of the way, so the whole in half a second.
  Frame(0.1f);
  EXPECT_NEAR(m_scene.GetAltBlend(), 0.2f, 1e-6f);
  const float w = 3.0f * 0.04f - 2.0f * 0.008f;
  ExpectNear(m_scene.GetCameraPosition(), start + (EVec3(0.61f, -1.83f, 1.83f) - start) * w);
  Frame(0.1f);
  Frame(0.1f);  // released
  const float kept = m_scene.GetAltBlend();
  Frame(0.1f);
  EXPECT_EQ(m_scene.GetAltBlend(), kept);
  // A new move starts from the main view again.
  m_scene.RepositionCamera(7, 1.0f, 0.0f);
  EXPECT_EQ(m_scene.GetAltBlend(), 0.0f);
}

// Held, the command reaches the alternative view after exactly half a second (not a frame sooner)
// and stays there; command 72 held as long brings the camera back to the main view. The commands
// are on the buttons the game gives them: Z with the nunchuk stick up (71) or down (72), all held.
TEST_F(RuqSceneRemoteTest, TheAlternativeViewIsReachedInHalfASecondAndLeftAsFast) {
  static EBtnToCmdAssoc gameCommands[] = {{71, 0x10400}, {72, 0x40400}};
  m_controllers->MapControllerCommands(gameCommands, 2);
  m_controllers->MapPlayerToController(0, 0);
  std::string error;
  ASSERT_TRUE(WPADHostLoadScript("1 remote0 down Z\n1 remote0 stick 0 1\n6 remote0 stick 0 -1\n"
                                 "11 remote0 up Z\n11 remote0 stick 0 0\n",
                                 &error))
      << error;
  m_scene.RepositionCamera(6, 1.0f, 0.0f);
  m_scene.UpdateCamera(1.0f);
  ASSERT_FALSE(m_scene.IsCameraMoving());
  const EVec3 start = m_scene.GetCameraPosition();
  const EVec3 alternative(0.61f, -1.83f, 1.83f);
  const float kStep = 0.125f;
  // 71 held for five frames: full at 0.5 s, then kept; then 72 held as long: back at 0.5 s.
  const float blends[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
  for (size_t i = 0; i < std::size(blends); ++i) {
    Frame(kStep);
    const int frame = int(i) + 1;
    EXPECT_EQ(m_scene.GetAltBlend(), blends[i]) << "frame " << frame;
    const EVec3 at = m_scene.GetCameraPosition();
    if (blends[i] == 1.0f) ExpectNear(at, alternative);
    if (blends[i] == 0.0f) ExpectNear(at, start);
    if (frame == 3 || frame == 6) {
      const auto apart = [&](const EVec3& v) {
        return std::fabs(at.x - v.x) + std::fabs(at.y - v.y) + std::fabs(at.z - v.z);
      };
      EXPECT_GT(apart(alternative), 0.01f) << "frame " << frame;
      EXPECT_GT(apart(start), 0.01f) << "frame " << frame;
    }
  }
}

}  // namespace
