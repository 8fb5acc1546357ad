// Live mode's view is the game camera's: after the load of the sample household the camera is the
// camera manager's current one and follows the selected Tuk around the lot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/interactor/CameraServiceLinks.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/ELiveMode.h"
#include "game/world/CameraManager.h"
#include "game/world/ETuksCam.h"
#include "game/world/camera/CameraServices.h"
#include "tests/live/LiveHouseholdTest.h"

namespace {

class LiveCameraTest : public LiveHouseholdTest {
 protected:
  void SetUp() override {
    LiveHouseholdTest::SetUp();
    InstallCameraServiceLinks();
  }
  void TearDown() override {
    LiveHouseholdTest::TearDown();
    SetCameraServices(CameraServices());
  }
};

float GroundDistance(const EVec3& a, const EVec3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

TEST_F(LiveCameraTest, TheCameraFollowsTheSelectedTuk) {
  Run([this] {
    LoadSlotFromTheMainMenu();
    ELiveMode* live = m_home.Live();
    ASSERT_TRUE(FramesUntil([live] { return live->IsInitialized(); }, 400));
    ETuksCam* camera = _gd.GetPlayerCamera();
    ASSERT_NE(camera, nullptr);
    for (int i = 0; i < 90; ++i) Frame();
    EXPECT_EQ(CameraManager::GetSingleton()->GetCamera(), camera);
    EXPECT_EQ(camera->GetMode(), ETuksCam::kCamModeFollowTuk);
    const cXPerson* tuk = _globals.GetSelectedPerson();
    ASSERT_NE(tuk, nullptr);
    // The target leads the Tuk by half a unit and waits inside its dead zone; the springs follow
    // within a few frames.
    EXPECT_LT(GroundDistance(camera->GetActualLookAt(), tuk->GetLocationVec()), 3.0f);
    EXPECT_NEAR(camera->GetZoom(), 2.5f, 1e-3f);
    EXPECT_LT(camera->GetEye().z, 5.0f);
    // The game-wide window is the camera's.
    EXPECT_EQ(_globals.GetWin(), camera->GetWin());
  });
}

// A game just loaded opens with the start-up flight: from the high eye over the town, slowly down
// onto the selected Tuk, with the interactors' input off, and then the camera follows the Tuk at the
// default zoom. The eye never goes below the ground on the way.
TEST_F(LiveCameraTest, AGameJustLoadedFliesDownOntoTheSelectedTuk) {
  Run([this] {
    LoadSlotFromTheMainMenu();
    _globals.SetGameJustLoaded(true);
    ELiveMode* live = m_home.Live();
    ASSERT_TRUE(FramesUntil([live] { return live->IsInitialized(); }, 400));
    ETuksCam* camera = _gd.GetPlayerCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(FramesUntil([camera] { return camera->IsInInitStartupCam(); }, 60));
    EXPECT_FALSE(_globals.IsGameJustLoaded()) << "the flight is flown once";
    EXPECT_EQ(camera->GetMode(), ETuksCam::kCamModeSwitch);
    // The flight starts high over the town.
    EXPECT_GT(camera->GetEye().z, 50.0f);
    EXPECT_GT(camera->GetActual().zoom, 100.0f);
    float lowest = camera->GetEye().z;
    int frames = 0;
    for (; frames < 1500 && camera->IsInInitStartupCam(); ++frames) {
      Frame();
      lowest = std::min(lowest, camera->GetEye().z);
    }
    ASSERT_FALSE(camera->IsInInitStartupCam()) << "the flight ends";
    EXPECT_GT(frames, 60) << "a flight, not a cut";
    EXPECT_GT(lowest, 0.0f) << "the eye stays above the ground";
    EXPECT_EQ(camera->GetMode(), ETuksCam::kCamModeFollowTuk);
    EXPECT_LT(std::fabs(camera->GetActual().zoom - camera->GetZoom()), 2.5f);
    EXPECT_NEAR(camera->GetZoom(), 2.5f, 1e-3f);
    // The camera is then held for a game minute like after a person switch.
    EXPECT_TRUE(camera->IsTukSwitchingInProgress());
    for (int i = 0; i < 90; ++i) Frame();
    const cXPerson* tuk = _globals.GetSelectedPerson();
    ASSERT_NE(tuk, nullptr);
    EXPECT_LT(GroundDistance(camera->GetActualLookAt(), tuk->GetLocationVec()), 3.0f);
  });
}

}  // namespace
