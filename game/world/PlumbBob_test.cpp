/*
 * Checks the plumb bob's movement, spin, bob, scale, colour, visibility and ownership. The fixture
 * replaces the game links with functions that read two file-level flags, and fixes the frame time
 * so that the expected numbers can be worked out by hand. Tests that need a model run their body
 * through WithPlumbBob, which writes a small disc, starts the managers and then the plumb bob; the
 * ownership and falling tests do without one. Since the instance, links and frame time are global,
 * each test puts them back.
 */
#include "game/world/PlumbBob.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/EEngine.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"

namespace {

constexpr float kBobTwoPi = 6.28318530717959f;

// A diamond stand-in one unit tall.
std::vector<uint8_t> DiamondModel() {
  ModelFile m;
  ModelStripSet set;
  // Must name the shader that WithPlumbBob writes to the disc.
  set.shaderId = EResourceManager::CalcId("PLAIN");
  ModelStrip strip;
  strip.positions = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1};
  set.strips = {strip};
  ModelSubModel sub;
  sub.stripSets = {set};
  m.subModels.push_back(sub);
  // The box is 1 unit high in z, which makes the growth and height sums in the tests easy to
  // follow.
  const float box[6] = {0, 0, 0, 1, 1, 1};
  for (int i = 0; i < 6; ++i) m.boundBox[i] = m.secondBoundBox[i] = box[i];
  m.boundSphere[3] = 1.0f;
  return WriteModelFile(m);
}

// The links are plain function pointers, so their lambdas cannot capture; they read these flags
// instead. SetUp resets both.
bool s_directed = false;
bool s_hidden = false;

class PlumbBobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedLinks = PlumbBob::s_links;
    PlumbBob::s_links.directorInControl = [] { return s_directed; };
    PlumbBob::s_links.selectedHidesPlumbBob = [] { return s_hidden; };
    s_directed = s_hidden = false;
    m_savedDt = _dt;
    // At 3 radians a second this makes each spin step 0.1 radians.
    _dt = 1.0f / 30.0f;
  }
  void TearDown() override {
    // Also covers a body that left early on a failed assertion; when the plumb bob is already
    // gone, this does nothing.
    PlumbBob::ShutdownAll();
    PlumbBob::s_links = m_savedLinks;
    _dt = m_savedDt;
  }
  // The body with the plumb bob's model on the disc and the plumb bob started.
  void WithPlumbBob(const std::function<void(PlumbBob&)>& body) {
    m_disc.AddType("shaders", {{"PLAIN", WriteShaderFile(ShaderFile())}});
    m_disc.AddType("models", {{"ACCESSORYPLUMBBOB", DiamondModel()}});
    ASSERT_TRUE(m_disc.WriteIndex());
    const int status = restest::RunWithLoader([&] {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      PlumbBob::StartupAll();
      PlumbBob* bob = PlumbBob::GetPlumbob();
      ASSERT_NE(bob, nullptr);
      ASSERT_NE(bob->GetModelObject()->GetModel(), nullptr);
      body(*bob);
      // Shuts down inside the scopes, so the model's reference is given back while the managers
      // are still there.
      PlumbBob::ShutdownAll();
    });
    EXPECT_EQ(status, 0);
  }
  ResourceArchiveTestDisc m_disc;
  ngctest::ConsoleResourceGraphics m_gfx;
  PlumbBobLinks m_savedLinks;
  float m_savedDt = 0.0f;
};

// The first two updates share one frame, so the second target must wait until the count is
// cleared.
TEST_F(PlumbBobTest, ItMovesOnceBetweenTwoClearsAndSpinsWithinItsLastEighthOfATurn) {
  WithPlumbBob([](PlumbBob& bob) {
    bob.SetRotating(true);
    const EVec3 first(3.0f, 4.0f, 0.0f), second(6.0f, 1.0f, 0.0f);
    bob.SetTargetPos(&first);
    bob.Update(0);
    bob.SetTargetPos(&second);
    bob.Update(0);
    EXPECT_EQ(bob.PhysicsGetPos().x, 3.0f) << "the second update of the frame moves nothing";
    // A spin from 0 is set to a full turn at once, then cycles within [7/4 pi, 2 pi].
    EXPECT_FLOAT_EQ(bob.GetModelObject()->spinAngle, kBobTwoPi);
    // 200 steps of 0.1 radians make about 25 passes through the range, enough to meet the wrap
    // many times.
    for (int i = 0; i < 200; ++i) {
      bob.ClearFrameUpdateCount();
      bob.Update(0);
      const float a = bob.GetModelObject()->spinAngle;
      ASSERT_GE(a, kBobTwoPi * 7.0f / 8.0f - 1e-5f) << i;
      ASSERT_LE(a, kBobTwoPi + 1e-5f) << i;
    }
    // The second target was kept all along and took effect at the first cleared update.
    EXPECT_EQ(bob.PhysicsGetPos().x, 6.0f);
  });
}

// Ratios 1.5 and -1 check the clamp at both ends, and the last case checks that the director
// overrides a full zoom.
TEST_F(PlumbBobTest, TheScaleFollowsTheZoomUpToTwoAndAQuarterAndStaysOneUnderTheDirector) {
  WithPlumbBob([](PlumbBob& bob) {
    const struct {
      float ratio;
      bool directed;
      float scale;
    } cases[] = {{0.0f, false, 1.0f},  {0.5f, false, 1.625f}, {1.0f, false, 2.25f},
                 {1.5f, false, 2.25f}, {-1.0f, false, 1.0f},  {1.0f, true, 1.0f}};
    for (const auto& c : cases) {
      s_directed = c.directed;
      bob.SetScaleFromTween(c.ratio);
      EXPECT_FLOAT_EQ(bob.GetScale(), c.scale) << c.ratio << " " << c.directed;
    }
    s_directed = false;
    // At the farthest zoom the model grows upward from its base: half its added height (one unit
    // tall) is added to the base height.
    PlumbBobModel& model = *bob.GetModelObject();
    // Sets the model directly, because the plumb bob's own Update would replace the scale with one
    // taken from the camera. Bobbing is off, so the height is exact.
    model.position = EVec3(2.0f, 3.0f, 1.0f);
    model.scale = 2.25f;
    model.Update();
    // 1 + 0.62 + 0.625 = 2.245: the position and base height are not multiplied by the scale.
    EXPECT_NEAR(model.transform[3].z, 1.0f + 0.62f + 1.25f * 0.5f, 1e-5f);
    model.scale = 1.0f;
    model.Update();
    EXPECT_NEAR(model.transform[3].z, 1.0f + 0.62f, 1e-5f);
  });
}

// With half a second per update and a sweep of one second, two updates make a full sweep.
TEST_F(PlumbBobTest, ItBobsThreeHundredthsEitherWayOverTwoSeconds) {
  WithPlumbBob([](PlumbBob& bob) {
    PlumbBobModel& model = *bob.GetModelObject();
    model.bobbing = true;
    _dt = 0.5f;
    model.Update();  // half a sweep up from -0.03
    EXPECT_NEAR(model.height, 0.62f + 0.0f, 1e-5f);
    // The timer is now exactly 1.0, which is not past the sweep, so the top is reached before the
    // direction flips.
    model.Update();
    EXPECT_NEAR(model.height, 0.62f + 0.03f, 1e-5f);
    // The timer would be 1.5, so it restarts at 0 in the other direction, whose starting point is
    // that same top.
    model.Update();  // past the sweep: back from the top
    EXPECT_EQ(model.bobDirection, 1);
    EXPECT_NEAR(model.height, 0.62f + 0.03f, 1e-5f);
  });
}

// IsShown needs a loaded model, so this runs with the disc. The ambient red is 1.0 * 0.8.
TEST_F(PlumbBobTest, TheMoodColourLightsItAndAHidingSelectedPersonHidesIt) {
  WithPlumbBob([](PlumbBob& bob) {
    EXPECT_FLOAT_EQ(bob.GetLights().dir[0].colour.y, 1.99f) << "the player colour at creation";
    const EVec3 red(1.0f, 0.0f, 0.0f);
    bob.SetColor(&red);
    EXPECT_FLOAT_EQ(bob.GetLights().dir[0].colour.x, 1.0f);
    EXPECT_FLOAT_EQ(bob.GetLights().ambient.colour.x, 0.8f);
    EXPECT_TRUE(bob.IsShown());
    s_hidden = true;  // the selected Tuk in motive failure
    EXPECT_FALSE(bob.IsShown());
  });
}

// Needs no model: ownership works as soon as the instance exists.
TEST_F(PlumbBobTest, OnlyItsOwnerIsGivenThePlumbBob) {
  PlumbBobOwner first, second;
  EXPECT_EQ(first.GetPlumbBob(), nullptr) << "no owner yet";
  ASSERT_NE(PlumbBob::GetPlumbob(), nullptr) << "asking created it";
  first.GrabPlumbBob(&first);
  EXPECT_EQ(first.GetPlumbBob(), PlumbBob::GetPlumbob());
  EXPECT_EQ(second.GetPlumbBob(), nullptr);
  // Called on the first owner but naming the second, which shows that the argument receives the
  // plumb bob.
  first.GrabPlumbBob(&second);
  EXPECT_EQ(second.GetPlumbBob(), PlumbBob::GetPlumbob());
  EXPECT_EQ(first.GetPlumbBob(), nullptr);
  // The plumb bob holds a plain pointer to its owner, so it is shut down before the two local
  // owners go out of scope.
  PlumbBob::ShutdownAll();
  EXPECT_EQ(PlumbBob::GetPlumbob(), nullptr);
}

TEST_F(PlumbBobTest, FallingStatesStartFromWhereItStands) {
  PlumbBob::CreateInstance();
  PlumbBob& bob = *PlumbBob::GetPlumbob();
  const EVec3 target(1.0f, 1.0f, 2.0f);
  bob.SetTargetPos(&target);
  // No Update has run, so the position is still the origin, and the target's height of 2 is
  // replaced by 0.
  bob.SetState(5);
  EXPECT_EQ(bob.GetTargetPos().z, 0.0f) << "the target becomes the current position";
  EXPECT_EQ(bob.PhysicsGetVelocity().z, -3.0f);
  EXPECT_EQ(bob.PhysicsGetAcceleration().z, -9.0f);
  EXPECT_EQ(bob.PhysicsGetMaxVelocity(), 25.0f);
}

}  // namespace
