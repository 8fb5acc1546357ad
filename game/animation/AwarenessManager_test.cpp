#include "game/animation/AwarenessManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/animation/SAnimator2.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

constexpr float kLookDeg = 3.14159265f / 180.0f;

// A manager whose world always lets the person look and puts the object at a fixed yaw and pitch.
class StagedAwareness : public AwarenessManager {
 public:
  bool PersonMayLook() const override { return true; }
  bool SetAwarenessTargetAngle(cXObject* object) override {
    SetTargetAngles(EVec3(pitch, 0.0f, yaw));
    return object != nullptr;
  }
  float yaw = 0.0f;
  float pitch = 0.0f;
};

class AwarenessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tuk = std::make_unique<cXPerson>(nullptr);
    tuk->SetObjectID(1);
    other = std::make_unique<cXPerson>(nullptr);
    other->SetObjectID(2);
    third = std::make_unique<cXPerson>(nullptr);
    third->SetObjectID(3);
    animator.Initialize(tuk.get());
    awareness.Init(&animator, nullptr);
  }
  // One pose step of the look with no skeleton (the angles only).
  void Pose(bool headLeads, float dt) { awareness.ApplyLook(headLeads, dt, nullptr); }

  SimulatorTestWorld world;
  std::unique_ptr<cXPerson> tuk, other, third;
  SAnimator2 animator;
  StagedAwareness awareness;
};

TEST_F(AwarenessTest, TheLeadingNodeTakesUpToItsLimitAndTheOtherTheRest) {
  const struct {
    bool headLeads;
    float yaw, pitch;
    float firstYaw, secondYaw, firstPitch, secondPitch;
  } cases[] = {
      // The head leads: 70 degrees of yaw and 0.6 of pitch, the torso the rest.
      {true, 100 * kLookDeg, 0.0f, 70 * kLookDeg, 30 * kLookDeg, 0.0f, 0.0f},
      {true, -100 * kLookDeg, 0.7f, -70 * kLookDeg, -30 * kLookDeg, 0.6f, 0.1f},
      {true, 70 * kLookDeg, 0.0f, 70 * kLookDeg, 0.0f, 0.0f, 0.0f},  // at the limit nothing is left over
      // The torso leads: 50 degrees of yaw and no pitch; the head takes the whole pitch.
      {false, 60 * kLookDeg, 0.3f, 50 * kLookDeg, 10 * kLookDeg, 0.0f, 0.3f},
      {false, 40 * kLookDeg, 0.0f, 40 * kLookDeg, 0.0f, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yaw / kLookDeg);
    awareness.SetTargetAngles(EVec3(c.pitch, 0.0f, c.yaw));
    const EVec3 max = c.headLeads ? EVec3(0.6f, 0.0f, AwarenessTweakTool::kMaxHeadNodeAwarenessAngle().z)
                                  : AwarenessTweakTool::kMaxTorsoNodeAwarenessAngle();
    const EVec3 first = awareness.GetFirstNodeRotation(10.0f, max);  // long enough to arrive
    const EVec3 second = awareness.GetSecondNodeRotation(max);
    EXPECT_NEAR(first.z, c.firstYaw, 1e-4f);
    EXPECT_NEAR(second.z, c.secondYaw, 1e-4f);
    EXPECT_NEAR(first.x, c.firstPitch, 1e-4f);
    EXPECT_NEAR(second.x, c.secondPitch, 1e-4f);
  }
}

TEST_F(AwarenessTest, TheAnglesTurnAtPiRadiansASecondAndStopOnTheTarget) {
  awareness.SetTargetAngles(EVec3(0.0f, 0.0f, 1.0f));
  const EVec3 big(10.0f, 10.0f, 10.0f);
  awareness.GetFirstNodeRotation(0.1f, big);
  EXPECT_NEAR(awareness.GetCurrentAngles().z, 0.1f * 3.14159265f, 1e-5f);
  awareness.GetFirstNodeRotation(0.3f, big);
  EXPECT_FLOAT_EQ(awareness.GetCurrentAngles().z, 1.0f) << "stops exactly on the target";
}

TEST_F(AwarenessTest, ClearingTheObjectTurnsBackAndThenEndsTheLook) {
  awareness.yaw = 1.0f;
  ASSERT_TRUE(awareness.SetAwareOfObject(other.get()));
  EXPECT_EQ(awareness.GetAction(), 1) << "the head leads a new look";
  awareness.UpdateAwarenessAngle(SAnimator2::kAnimIdle);
  EXPECT_EQ(awareness.GetFlags() & (AwarenessManager::kFlagActive | AwarenessManager::kFlagStart),
            AwarenessManager::kFlagActive | AwarenessManager::kFlagStart);
  Pose(true, 1.0f);
  ASSERT_FLOAT_EQ(awareness.GetCurrentAngles().z, 1.0f);

  EXPECT_FALSE(awareness.ClearAwareOfObject(third.get())) << "not the object of awareness";
  EXPECT_TRUE(awareness.ClearAwareOfObject(other.get()));
  EXPECT_EQ(awareness.GetAwareOfObject(), nullptr);
  EXPECT_NE(awareness.GetFlags() & AwarenessManager::kFlagEnd, 0u);
  awareness.UpdateAwarenessAngle(SAnimator2::kAnimIdle);
  Pose(true, 0.2f);
  EXPECT_NEAR(awareness.GetCurrentAngles().z, 1.0f - 0.2f * 3.14159265f, 1e-5f);
  EXPECT_NE(awareness.GetFlags() & AwarenessManager::kFlagActive, 0u) << "still turning back";
  Pose(true, 0.2f);
  EXPECT_FLOAT_EQ(awareness.GetCurrentAngles().z, 0.0f);
  EXPECT_EQ(awareness.GetFlags() & AwarenessManager::kFlagActive, 0u) << "back at rest: the look ends";
}

TEST_F(AwarenessTest, ASecondObjectIsRefusedAndAKilledObjectGivesNoLook) {
  EXPECT_FALSE(awareness.SetAwareOfObject(nullptr));
  EXPECT_TRUE(awareness.SetAwareOfObject(other.get()));
  EXPECT_FALSE(awareness.SetAwareOfObject(third.get()));
  EXPECT_EQ(awareness.GetAwareOfObject(), other.get());
  EXPECT_FALSE(awareness.SetAwareOfObjectKilled(third.get()));
  EXPECT_TRUE(awareness.SetAwareOfObjectKilled(other.get()));
  awareness.yaw = 0.5f;
  awareness.UpdateAwarenessAngle(SAnimator2::kAnimIdle);
  EXPECT_EQ(awareness.GetFlags() & AwarenessManager::kFlagActive, 0u);
}

TEST_F(AwarenessTest, NoLookIsComputedInAPrimitiveAnimation) {
  awareness.yaw = 0.5f;
  ASSERT_TRUE(awareness.SetAwareOfObject(other.get()));
  EXPECT_FALSE(awareness.ShouldAwarenessBeActive(SAnimator2::kAnimPrimitive));
  awareness.UpdateAwarenessAngle(SAnimator2::kAnimPrimitive);
  EXPECT_EQ(awareness.GetFlags() & AwarenessManager::kFlagActive, 0u);
  awareness.UpdateAwarenessAngle(SAnimator2::kAnimSkillIdle);
  EXPECT_NE(awareness.GetFlags() & AwarenessManager::kFlagActive, 0u);
}

TEST_F(AwarenessTest, AutoRunStartsAtFourTilesUnderControlAndAtFiveInTheRain) {
  const struct {
    bool control, raining;
    float distance;
    bool run;
  } cases[] = {{true, false, 3.99f, false}, {true, false, 4.0f, true},  {false, false, 9.0f, false},
               {false, true, 4.99f, false}, {false, true, 5.0f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    awareness.SetPlayerControl(c.control);
    AwarenessManager::SetIsRaining(c.raining);
    EXPECT_EQ(awareness.AwarenessAutoRunCheck(c.distance), c.run);
  }
  AwarenessManager::SetIsRaining(false);
}

TEST_F(AwarenessTest, TheAnimatorForwardsItsObjectAndControlToItsManager) {
  animator.SetAwareOfObject(other.get());
  EXPECT_EQ(animator.GetAwarenessManager()->GetAwareOfObject(), other.get());
  animator.SetAwareOfObject(third.get());
  EXPECT_EQ(animator.GetAwareOfObject(), other.get());
  animator.ClearAwareOfObject();
  EXPECT_EQ(animator.GetAwareOfObject(), nullptr);
  animator.SetPlayerControl(true);
  EXPECT_TRUE(animator.GetAwarenessManager()->AwarenessAutoRunCheck(4.0f));
}

}  // namespace
