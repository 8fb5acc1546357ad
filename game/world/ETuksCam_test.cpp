#include "game/world/ETuksCam.h"

#include <gtest/gtest.h>

#include "game/simulator/objects/TransportHooks.h"
#include "game/world/CameraManager.h"

namespace {

TEST(ETuksCam, RidesMoveTheCurrentCamera) {
  const TransportHooks saved = GetTransportHooks();
  ETuksCam::InstallRideHooks();
  TransportHooks& hooks = GetTransportHooks();
  // No camera yet: nothing happens.
  CameraManager::GetSingleton()->SetCamera(nullptr);
  hooks.cameraInitTransportation();
  ETuksCam camera;
  CameraManager::GetSingleton()->SetCamera(&camera);
  hooks.cameraInitTransportation();
  EXPECT_TRUE(camera.IsInTransportation());
  hooks.cameraTarget(EVec3(4.0f, 5.0f, 6.0f));
  EXPECT_EQ(5.0f, camera.GetTarget().y);
  hooks.cameraSwitchingCue();
  EXPECT_FALSE(camera.IsInTransportation());
  EXPECT_EQ(1, camera.GetSwitchingCues());
  CameraManager::GetSingleton()->SetCamera(nullptr);
  GetTransportHooks() = saved;
}

}  // namespace
