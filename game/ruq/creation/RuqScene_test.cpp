// The creation room's camera: the views and their glide, the delay of a panel change, a second move
// that starts where the camera is, the blend to the alternative view while the remote holds its
// command, the views chosen by focus, mode and age, and the persons' positions.
#include "game/ruq/creation/RuqScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/EEngine.h"
#include "engine/ngc/EController.h"
#include "engine/ngc/ENgcController.h"
#include "engine/ngc/EWiiController.h"
#include "engine/ngc/EWiiControllerManager.h"
#include "engine/resource/EResourceManager.h"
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

}  // namespace
