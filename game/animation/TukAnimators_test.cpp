/*
 * Pins down by number what sets the animator kinds apart: class, speeds, bone nodes, walk indices,
 * turning and node weights. Most tests ask AnimatorFactory for an animator by kind (0 to 3) and
 * own the result. The tests that need a person set up a SimulatorTestWorld first, then the person,
 * and then call Initialize, which ties the animator to that person. The last test checks the
 * global preload by looking at the reference counts it leaves behind.
 */
#include "game/animation/TukAnimators.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/AnimControllerTestSupport.h"
#include "game/simulator/persons/GameTime.h"
#include "game/animation/AnimatorFactory.h"
#include "game/animation/AwarenessManager.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

TEST(AnimatorFactoryTest, EachKindHasItsAnimatorAndOtherKindsNone) {
  std::unique_ptr<SAnimator2> male(AnimatorFactory::CreateAnimator(0));
  std::unique_ptr<SAnimator2> female(AnimatorFactory::CreateAnimator(1));
  std::unique_ptr<SAnimator2> child(AnimatorFactory::CreateAnimator(2));
  std::unique_ptr<SAnimator2> baby(AnimatorFactory::CreateAnimator(3));
  EXPECT_NE(dynamic_cast<AdultMaleTukAnimator*>(male.get()), nullptr);
  EXPECT_NE(dynamic_cast<AdultFemaleTukAnimator*>(female.get()), nullptr);
  EXPECT_NE(dynamic_cast<ChildAnimator*>(child.get()), nullptr);
  EXPECT_NE(dynamic_cast<BabyAnimator*>(baby.get()), nullptr);
  // Kinds just outside 0 to 3 on both sides give null, so a caller has to check the result before
  // using it.
  EXPECT_EQ(AnimatorFactory::CreateAnimator(4), nullptr);
  EXPECT_EQ(AnimatorFactory::CreateAnimator(-1), nullptr);
  EXPECT_EQ(&AnimatorFactory::GetSingleton(), &AnimatorFactory::GetSingleton());
  // The child overrides both distances (8 and 64), while the male takes 16 and 32 from SAnimator2,
  // since the adult classes declare neither.
  EXPECT_EQ(child->GetWalkToRunDistance(), 8);
  EXPECT_EQ(child->GetRunToWalkDistance(), 64);
  EXPECT_EQ(male->GetWalkToRunDistance(), 16);
  EXPECT_EQ(male->GetRunToWalkDistance(), 32);
  EXPECT_FALSE(child->IsSmoothRouteEnabled());
}

TEST(AnimatorFactoryTest, SpeedsByStyleAndKind) {
  std::unique_ptr<SAnimator2> adult(AnimatorFactory::CreateAnimator(0));
  std::unique_ptr<SAnimator2> child(AnimatorFactory::CreateAnimator(2));
  std::unique_ptr<SAnimator2> baby(AnimatorFactory::CreateAnimator(3));
  // Styles 5 and 7 stand still for every kind, and the unknown style -1 gets the same speeds as
  // style 0: 28.8 for the adult and 16 for the child. The baby's speed is 0 whatever the style.
  const struct {
    int style;
    float adult, child;
  } cases[] = {{0, 28.8f, 16.0f},  {1, 60.8f, 72.0f}, {2, 60.8f, 72.0f},   {5, 0.0f, 0.0f},
               {6, 24.0f, 24.0f},  {7, 0.0f, 0.0f},   {8, 32.0f, 16.0f},   {9, 92.16f, 72.0f},
               {12, 28.8f, 16.0f}, {-1, 28.8f, 16.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    EXPECT_FLOAT_EQ(adult->GetMovementVelocityFromStyle(c.style), c.adult);
    EXPECT_FLOAT_EQ(child->GetMovementVelocityFromStyle(c.style), c.child);
    EXPECT_FLOAT_EQ(baby->GetMovementVelocityFromStyle(c.style), 0.0f);
  }
}

TEST(AnimatorFactoryTest, InitialisationSetsTheKindsBonesAndTellsTheAwarenessManager) {
  SimulatorTestWorld world;
  // Entry i of nodes is the bone expected in entry i of slots below, so for kind 0 slot 10 must
  // hold 5 and slot 11 must hold 9.
  const struct {
    int type;
    int nodes[7];
  } cases[] = {{0, {56, 17, 27, 2, 12, 5, 9}}, {2, {56, 17, 27, 2, 12, 5, 9}}, {3, {2, 3, 8, 6, 7, 5, 4}}};
  const int slots[7] = {0, 1, 2, 3, 4, 10, 11};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Declared before the animator, so the animator that was initialised with this person is
    // destroyed first.
    cXPerson tuk(nullptr);
    tuk.SetObjectID(1);
    std::unique_ptr<SAnimator2> animator(AnimatorFactory::CreateAnimator(c.type));
    ASSERT_TRUE(animator->Initialize(&tuk));
    for (int i = 0; i < 7; ++i) EXPECT_EQ(animator->GetBoneIndex(SAnimator::BoneIdx(slots[i])), c.nodes[i]);
    EXPECT_EQ(animator->GetBoneIndex(SAnimator::BoneIdx(5)), -1) << "the others stay unset";
    // The head node is the one of slot 2 and the torso node that of slot 4: 27 and 12 for kinds 0
    // and 2, 8 and 7 for the baby.
    EXPECT_EQ(animator->GetAwarenessManager()->GetHeadNode(), c.nodes[2]);
    EXPECT_EQ(animator->GetAwarenessManager()->GetTorsoNode(), c.nodes[4]);
  }
}

TEST(AnimatorFactoryTest, APregnantWomanOnTheGroundWalksPregnant) {
  SimulatorTestWorld world;
  Neighbor record;
  record.SetNeighborPersonData(PersistentData::kGender, 1);
  record.SetNeighborPersonData(PersistentData::kPregnant, 1);
  // Conception lies twenty game hours back. The assertion below confirms that this is enough for
  // the pregnant walk before the animator is asked, so a failure there points at the record and
  // not at the animator.
  record.SetConceptionTime(GameTime::Now().GetSecondsSinceEpoch() - 20 * GameTime::SecondsInAnHour);
  cXPerson tuk(nullptr);
  tuk.SetObjectID(1);
  tuk.SetNeighbor(&record);
  ASSERT_TRUE(record.ShouldUsePregnantWalk());
  std::unique_ptr<SAnimator2> animator(AnimatorFactory::CreateAnimator(1));
  animator->Initialize(&tuk);
  for (int index : {18, 20, 59}) EXPECT_EQ(animator->GetLocomotionAnimIndex(index), 87);
  EXPECT_EQ(animator->GetLocomotionAnimIndex(21), 21);
  // The record is still pregnant here, so 84 instead of 87 shows that the swimming state wins over
  // the pregnancy.
  animator->UpdateLocomotionState(SAnimator2::kSwimming);
  EXPECT_EQ(animator->GetLocomotionAnimIndex(20), 84) << "swimming takes the swimmer's walk";
  // The animator is not initialised again, so the unchanged 20 shows that the record is consulted
  // at each call and not remembered from Initialize.
  record.SetNeighborPersonData(PersistentData::kPregnant, 0);
  animator->UpdateLocomotionState(SAnimator2::kOnGround);
  EXPECT_EQ(animator->GetLocomotionAnimIndex(20), 20);
  // The person lets go of the local record while both still exist.
  tuk.SetNeighbor(nullptr);
}

TEST(AnimatorFactoryTest, AChildsProceduralTurnFinishesOnTheTargetOnceTheStepReachesIt) {
  SimulatorTestWorld world;
  cXPerson tuk(nullptr);
  tuk.SetObjectID(1);
  ChildAnimator child;
  child.Initialize(&tuk);
  child.SetDirection(0.5f);
  // The step argument is multiplied by the turn rate to give the angle, so dividing by the rate
  // here lets the test state its steps in radians.
  const float rate = child.GetTurnRate();
  // A step of 0.3 rad against 0.1 left: finished, on the target.
  EXPECT_TRUE(child.rotateAnimation(0.3f / rate, 0.4f, -0.1f));
  EXPECT_FLOAT_EQ(child.GetDirection(), 0.4f);
  // A step short of what is left moves toward it and goes on.
  EXPECT_FALSE(child.rotateAnimation(0.1f / rate, 1.4f, 1.0f));
  // Starting from the 0.4 reached above, a step of 0.1 toward 1.4 ends at 0.5.
  EXPECT_NEAR(child.GetDirection(), 0.5f, 1e-5f);
}

TEST(AnimatorFactoryTest, TheNodeArraysWeighOnlyTheirNodes) {
  const struct {
    const float* array;
    std::vector<int> nodes;
  } cases[] = {{AdultTukAnimator::s_RightArmCarryIndexArray, {53, 54, 55, 56, 57}},
               {AdultTukAnimator::s_LeftArmCarryIndexArray, {14, 15, 16, 17, 18}},
               {AdultTukAnimator::s_HeadIndexArray, {27}},
               {AdultTukAnimator::s_FXNodeIndexArray, {57}},
               {ChildAnimator::s_RightArmCarryIndexArray, {53, 54, 55, 56, 57}}};
  for (const auto& c : cases) {
    // Two checks work together: each listed node must weigh 1, and the sum must equal the number
    // of listed nodes. A sixth weight of 1 in an arm array would make the sum 6 instead of 5.
    float sum = 0.0f;
    for (int i = 0; i < AdultTukAnimator::kNodeArraySize; ++i) sum += c.array[i];
    EXPECT_FLOAT_EQ(sum, static_cast<float>(c.nodes.size()));
    for (int node : c.nodes) EXPECT_EQ(c.array[node], 1.0f);
  }
  // The table is built by this call, so the identifiers and offsets are read only after it.
  AdultMaleTukAnimator::CreateBoneTranslationTable();
  EXPECT_EQ(AdultMaleTukAnimator::s_BoneTranslationIds[1], 33u);
  EXPECT_FLOAT_EQ(AdultMaleTukAnimator::s_BoneTranslationData[5].z, 0.005f);
}

// The global load takes a reference on every animation of the three required lists, so they stay
// loaded; the first and last of each list stand in for the rest, beside an animation of no list
// (left unloaded) and list names the disc does not have (skipped).
class RequiredAnimationsTest : public animtest::AnimControllerTest {};

TEST_F(RequiredAnimationsTest, TheGlobalLoadReferencesEveryKindsRequiredAnimations) {
  const char* const listed[] = {BabyAnimator::s_lRequiredAnimations[0],
                                BabyAnimator::s_lRequiredAnimations[25],
                                ChildAnimator::s_lRequiredAnimations[0],
                                ChildAnimator::s_lRequiredAnimations[5],
                                AdultTukAnimator::s_lRequiredAnimations[0]};
  for (const char* name : listed) AddAnim(animtest::AnimBuilder(name, 30));
  AddAnim(animtest::AnimBuilder("A_NOT_REQUIRED", 30));
  Run([&] {
    // Null before the load proves that the references found afterwards come from
    // PreloadAnimations.
    for (const char* name : listed) ASSERT_EQ(_animman.GetRef(animtest::Id(name)), nullptr);
    SAnimator2::PreloadAnimations();
    for (const char* name : listed) {
      SCOPED_TRACE(name);
      EResource* held = _animman.GetRef(animtest::Id(name));
      ASSERT_NE(held, nullptr);
      EXPECT_EQ(held->GetNumRefs(), 1);
      // The count was just checked to be 1, so this gives back the last reference and the test
      // leaves none behind.
      _animman.DelRef(held, EResourceManager::kDelRefNormal);
    }
    EXPECT_EQ(_animman.GetRef(animtest::Id("A_NOT_REQUIRED")), nullptr);
    EXPECT_EQ(_animman.GetRef(animtest::Id(ChildAnimator::s_lRequiredAnimations[2])), nullptr);
  });
}

}  // namespace
