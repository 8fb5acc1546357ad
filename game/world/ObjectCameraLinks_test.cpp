#include "game/world/ObjectCameraLinks.h"

#include <gtest/gtest.h>

#include "game/simulator/objects/cXObject.h"
#include "game/world/CameraManager.h"
#include "game/world/ETuksCam.h"

namespace {

TEST(ObjectCameraLinks, TheScriptedCameraReachesTheCurrentCamera) {
  const PresentationHooks saved = cXObject::sPresentationHooks;
  CameraManager* manager = CameraManager::GetSingleton();
  ETuksCam* before = manager->GetCamera();
  InstallObjectCameraLinks();
  const PresentationHooks& hooks = cXObject::sPresentationHooks;
  manager->SetCamera(nullptr);
  EXPECT_EQ(hooks.currentCamera(), nullptr);
  hooks.setCameraNoise(4);  // no camera: nothing
  ETuksCam camera;
  manager->SetCamera(&camera);
  EXPECT_EQ(hooks.currentCamera(), &camera);
  hooks.setCameraNoise(3);
  EXPECT_EQ(camera.GetActiveNoiseSetting(), 3);
  manager->SetCamera(before);
  cXObject::sPresentationHooks = saved;
}

}  // namespace
