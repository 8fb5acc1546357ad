#include "game/world/CameraManager.h"

#include <gtest/gtest.h>

#include "game/world/ETuksCam.h"
#include "game/world/camera/CameraTestBits.h"

namespace {

// A camera that notes which director was active while it updated.
class DirectorNotingCam : public ETuksCam {
 public:
  void Update() override { seen = CameraTestWorld::Get().active; }
  CameraDirector* seen = nullptr;
};

TEST_F(CameraTest, ManagerUpdatesTheCameraUnderTheGameDirector) {
  CameraManager* manager = CameraManager::GetSingleton();
  EXPECT_EQ(manager, CameraManager::GetSingleton());
  CameraDirector game, scripted;
  World().game = &game;
  World().active = &scripted;
  manager->SetCamera(nullptr);
  manager->Update();  // without a camera nothing changes
  EXPECT_EQ(World().active, &scripted);
  DirectorNotingCam camera;
  manager->SetCamera(&camera);
  manager->Update();
  EXPECT_EQ(camera.seen, &game);
  EXPECT_EQ(World().active, &scripted);  // given back afterwards
  manager->SetCamera(nullptr);
}

}  // namespace
