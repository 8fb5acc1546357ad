#include "game/world/ObjectCameraLinks.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimControllerTestSupport.h"
#include "engine/resource/EAnimManager.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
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

// The scripted camera's animation: not loaded until its asked-for load has run; the release lets
// the load's reference go; an animation the disc does not have counts as loaded (else the script
// would wait for it for ever) and is neither loaded nor released.
TEST(ObjectCameraLinks, TheCameraAnimationIsLoadedOnRequestAndReleasedAgain) {
  const PresentationHooks saved = cXObject::sPresentationHooks;
  InstallObjectCameraLinks();
  const PresentationHooks& hooks = cXObject::sPresentationHooks;
  ResourceArchiveTestDisc disc;
  disc.AddType("animations", {{"CAM_ORBIT", animtest::AnimBuilder("CAM_ORBIT", 10, 1).Bytes()}});
  ASSERT_TRUE(disc.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope animations(_animman, "animations");
    const uint32_t orbit = EResourceManager::CalcId("CAM_ORBIT");
    EXPECT_FALSE(hooks.cameraAnimLoaded(orbit));
    hooks.loadCameraAnim(orbit);
    _pResLoader->FlushCommandQueue();
    EXPECT_TRUE(hooks.cameraAnimLoaded(orbit));
    hooks.releaseCameraAnim(orbit);
    _pResLoader->FlushCommandQueue();
    EXPECT_FALSE(hooks.cameraAnimLoaded(orbit));

    const uint32_t missing = EResourceManager::CalcId("CAM_MISSING");
    EXPECT_TRUE(hooks.cameraAnimLoaded(missing));
    hooks.loadCameraAnim(missing);
    hooks.releaseCameraAnim(missing);
    _pResLoader->FlushCommandQueue();
    EXPECT_FALSE(_animman.IsLoaded(missing));
  });
  EXPECT_EQ(status, 0);
  cXObject::sPresentationHooks = saved;
}

}  // namespace
