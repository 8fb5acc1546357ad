// The game's answers to the camera's services, as InstallCameraServiceLinks installs them.
#include "game/interactor/CameraServiceLinks.h"

#include <gtest/gtest.h>

#include "game/app/EGlobal.h"
#include "game/app/OptionsRecon.h"
#include "game/world/camera/CameraServices.h"

namespace {

// The rotation input is inverted by the player options: camera option A under direct control,
// camera option B otherwise, each alone; without an options record nothing is inverted.
TEST(CameraServiceLinksTest, TheRotationIsInvertedByTheTwoCameraOptions) {
  const CameraServices saved = GetCameraServices();
  InstallCameraServiceLinks();
  const auto invert = GetCameraServices().invertRotation;
  ASSERT_NE(invert, nullptr);
  _globals.ReplaceOptions(nullptr);
  EXPECT_FALSE(invert(true));
  EXPECT_FALSE(invert(false));
  auto* options = new OptionsRecon();
  _globals.ReplaceOptions(options);
  struct Case {
    bool a, b;
    bool direct, other;
  } cases[] = {{false, false, false, false},
               {true, false, true, false},
               {false, true, false, true},
               {true, true, true, true}};
  for (const Case& c : cases) {
    options->SetCameraOptionA(c.a);
    options->SetCameraOptionB(c.b);
    EXPECT_EQ(invert(true), c.direct) << c.a << c.b;
    EXPECT_EQ(invert(false), c.other) << c.a << c.b;
  }
  _globals.ReplaceOptions(nullptr);
  SetCameraServices(saved);
}

}  // namespace
