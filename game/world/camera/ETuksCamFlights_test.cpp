#include <gtest/gtest.h>

#include <vector>

#include "game/world/ETuksCam.h"
#include "game/world/camera/CameraTestBits.h"

namespace {

using Cam = ETuksCam;

class CameraFlightTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    World().person = World().animator = true;
    World().personPos = EVec3(10.0f, 10.0f, 0.0f);
    m_cam->Reset();
    Frames(60);
  }
  // The person moves to a point this far from the camera's target, level with it.
  void MovePersonAway(float distance) {
    const EVec3 t = m_cam->GetTarget();
    World().personPos = EVec3(t.x + distance, t.y, t.z);
  }
  // Frames until the flight ends (at most the limit); the states passed through, in order.
  std::vector<int> FlyToTheEnd(int limit) {
    std::vector<int> states{m_cam->GetSwitchState()};
    for (int i = 0; i < limit && m_cam->GetSwitchState() != 0; ++i) {
      Frames(1);
      if (states.back() != m_cam->GetSwitchState()) states.push_back(m_cam->GetSwitchState());
    }
    return states;
  }
};

TEST_F(CameraFlightTest, NearSwitchCentresAndLocksModesForAGameMinute) {
  MovePersonAway(31.0f);
  m_cam->SwitchPerson();
  EXPECT_EQ(m_cam->GetSwitchState(), 0);
  EXPECT_EQ(m_cam->GetMode(), Cam::kCamModeFollowTuk);
  EXPECT_EQ(World().incPauses, 0);
  EXPECT_TRUE(m_cam->IsTukSwitchingInProgress());
  m_cam->SetMode(Cam::kCamModeManual);
  EXPECT_EQ(m_cam->GetMode(), Cam::kCamModeFollowTuk);
  World().now += 59;
  m_cam->SetMode(Cam::kCamModeManual);
  EXPECT_EQ(m_cam->GetMode(), Cam::kCamModeFollowTuk);
  World().now += 1;  // 60 game seconds on: free again
  EXPECT_FALSE(m_cam->IsTukSwitchingInProgress());
  m_cam->SetMode(Cam::kCamModeManual);
  EXPECT_EQ(m_cam->GetMode(), Cam::kCamModeManual);
}

TEST_F(CameraFlightTest, FarSwitchFliesOutWaitsAndZoomsInOnThePerson) {
  MovePersonAway(33.0f);
  m_cam->SwitchPerson();
  EXPECT_EQ(m_cam->GetMode(), Cam::kCamModeSwitch);
  EXPECT_EQ(World().pauses, 1u);  // one pause: the camera goes on
  EXPECT_FLOAT_EQ(m_cam->GetZoom(), 50.0f);
  m_cam->SetMode(Cam::kCamModeManual);  // refused while the flight runs
  EXPECT_EQ(m_cam->GetMode(), Cam::kCamModeSwitch);
  EXPECT_EQ(FlyToTheEnd(3000), (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(World().pauses, 0u);
  EXPECT_EQ(World().releasePauses, 1);
  EXPECT_EQ(m_cam->GetMode(), Cam::kCamModeFollowTuk);
  EXPECT_FLOAT_EQ(ETuksCam::s_params.maxZoom, 20.0f);
  EXPECT_FLOAT_EQ(ETuksCam::s_params.lookAtSpringMass, 1.0f);
  EXPECT_NEAR(m_cam->GetActual().target.x, World().personPos.x, 8.0f);
  m_cam->SetMode(Cam::kCamModeManual);  // refused for a game minute after
  EXPECT_EQ(m_cam->GetMode(), Cam::kCamModeFollowTuk);
  World().now += 60;
  m_cam->SetMode(Cam::kCamModeManual);
  EXPECT_EQ(m_cam->GetMode(), Cam::kCamModeManual);
}

TEST_F(CameraFlightTest, PauseHaltsAFlightUntilReleased) {
  MovePersonAway(40.0f);
  m_cam->SwitchPerson();
  Frames(3);
  const float zoom = m_cam->GetActual().zoom;
  World().pauses = 2;  // the player pauses on top of the switch's pause
  Frames(30);
  EXPECT_FLOAT_EQ(m_cam->GetActual().zoom, zoom);
  EXPECT_EQ(m_cam->GetSwitchState(), 1);
  World().pauses = 1;
  Frames(1);
  EXPECT_NE(m_cam->GetActual().zoom, zoom);
  EXPECT_EQ(FlyToTheEnd(3000).back(), 0);
}

TEST_F(CameraFlightTest, StartupFlightBeginsHighAndEndsWithinTwoAndAHalfOfTheDefaultZoom) {
  m_cam->InitStartupCam();
  EXPECT_TRUE(m_cam->IsInInitStartupCam());
  EXPECT_EQ(World().inputEnabled, 0);
  const float distance = (ETuksCam::kStartupEye - World().personPos).Mag();
  EXPECT_NEAR(m_cam->GetZoom(), distance, 1e-2f);
  // The eye starts at the fixed eye, moved by one step of the heavy eye spring.
  EXPECT_LT((m_cam->GetEye() - ETuksCam::kStartupEye).Mag(), 0.1f * distance);
  EXPECT_EQ(m_cam->GetSwitchState(), 1);
  Frames(1);
  EXPECT_EQ(m_cam->GetSwitchState(), 2);  // the zoom-out is over at once
  // The flight checks the zoom the frame before left; the end comes on the first frame that finds
  // it within 2.5 of the default zoom, not one frame earlier.
  const float defaultZoom = ETuksCam::s_params.defaultZoom;
  std::vector<float> zooms;
  for (int i = 0; i < 6000 && m_cam->GetSwitchState() != 0; ++i) {
    zooms.push_back(m_cam->GetActual().zoom);
    Frames(1);
  }
  EXPECT_EQ(m_cam->GetSwitchState(), 0);
  ASSERT_GE(zooms.size(), 2u);
  EXPECT_LT(std::fabs(zooms.back() - defaultZoom), 2.5f);
  EXPECT_GE(std::fabs(zooms[zooms.size() - 2] - defaultZoom), 2.5f);
  EXPECT_FALSE(m_cam->IsInInitStartupCam());
  EXPECT_EQ(World().releasePauses, 0);  // the start-up flight took no pause
  EXPECT_EQ(World().inputEnabled, 1);
  EXPECT_EQ(m_cam->GetMode(), Cam::kCamModeFollowTuk);
  // A paused simulator holds the start-up flight entirely.
  m_cam->InitStartupCam();
  World().pauses = 1;
  Frames(10);
  EXPECT_EQ(m_cam->GetSwitchState(), 1);
}

// The fixed eye belongs to a town of 512 by 512; a town of another size starts the flight from
// the same place relative to its own size, as high. No town known keeps the fixed eye.
TEST_F(CameraFlightTest, StartupEyeStandsWhereTheTownsSizePutsIt) {
  const struct {
    EVec2 town;
    EVec3 eye;
  } cases[] = {
      {{0.0f, 0.0f}, {642.0f, 511.0f, 120.0f}},
      {{512.0f, 0.0f}, {642.0f, 511.0f, 120.0f}},
      {{512.0f, 512.0f}, {642.0f, 511.0f, 120.0f}},
      {{128.0f, 128.0f}, {160.5f, 127.75f, 120.0f}},
      {{256.0f, 64.0f}, {321.0f, 63.875f, 120.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "town " << c.town.x << " x " << c.town.y);
    EXPECT_EQ(ETuksCam::StartupEyeForTown(c.town), c.eye);
    // The flight starts there: its zoom is the distance from that eye to the Tuk.
    m_cam->Reset();
    World().townSize = c.town;
    m_cam->InitStartupCam();
    EXPECT_NEAR(m_cam->GetZoom(), (c.eye - World().personPos).Mag(), 1e-2f);
  }
}

// A pause taken during the start-up flight (the pause menu's) holds the flight where it is, in
// the air with the interactors' input off; its release lets the flight go on to its end.
TEST_F(CameraFlightTest, PauseHoldsTheStartupFlightInTheAir) {
  World().townSize = EVec2(128.0f, 128.0f);
  m_cam->InitStartupCam();
  Frames(20);
  const int state = m_cam->GetSwitchState();
  ASSERT_NE(state, 0);
  const float zoom = m_cam->GetActual().zoom;
  const EVec3 eye = m_cam->GetEye();
  World().pauses = 1;
  Frames(300);
  EXPECT_FLOAT_EQ(m_cam->GetActual().zoom, zoom);
  EXPECT_EQ(m_cam->GetEye(), eye);
  EXPECT_EQ(m_cam->GetSwitchState(), state);
  EXPECT_TRUE(m_cam->IsInInitStartupCam());
  EXPECT_EQ(World().inputEnabled, 0);
  World().pauses = 0;
  Frames(1);
  EXPECT_LT(m_cam->GetActual().zoom, zoom);
  EXPECT_EQ(FlyToTheEnd(6000).back(), 0);
  EXPECT_EQ(World().inputEnabled, 1);
  EXPECT_EQ(World().releasePauses, 0);
}

TEST_F(CameraFlightTest, VehicleFlightWaitsForTheCueEvenUnderAnEarlierSwitchLock) {
  MovePersonAway(10.0f);
  m_cam->SwitchPerson();  // a near switch: the one-minute lock
  ASSERT_TRUE(m_cam->IsTukSwitchingInProgress());
  m_cam->InitTransportation();
  EXPECT_EQ(m_cam->GetMode(), Cam::kCamModeVehicle);
  Frames(600);
  EXPECT_EQ(m_cam->GetSwitchState(), 2);
  EXPECT_FLOAT_EQ(m_cam->GetZoom(), 90.0f);
  World().personPos = EVec3(60.0f, 40.0f, 0.0f);  // the ride took the person elsewhere
  m_cam->SignalTukSwitchingCue();
  World().teleportPending = true;  // not yet out of the vehicle
  Frames(5);
  EXPECT_EQ(m_cam->GetSwitchState(), 2);
  World().teleportPending = false;
  Frames(1);
  EXPECT_EQ(m_cam->GetSwitchState(), 3);
  EXPECT_FLOAT_EQ(m_cam->GetTarget().x, 60.0f);
  EXPECT_EQ(FlyToTheEnd(3000).back(), 0);
  EXPECT_EQ(m_cam->GetMode(), Cam::kCamModeFollowTuk);
}

TEST_F(CameraFlightTest, FlightWithoutAPersonEndsAtOnce) {
  MovePersonAway(50.0f);
  m_cam->SwitchPerson();
  World().person = false;
  Frames(1);
  EXPECT_EQ(m_cam->GetSwitchState(), 0);
  EXPECT_EQ(World().pauses, 0u);
  EXPECT_FLOAT_EQ(ETuksCam::s_params.maxZoom, 20.0f);
}

}  // namespace
