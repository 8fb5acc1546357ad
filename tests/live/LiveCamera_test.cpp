// Live mode's view is the game camera's: after the load of the sample household the camera is the
// camera manager's current one and follows the selected Tuk around the lot.
#include <gtest/gtest.h>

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

}  // namespace
