/*
 * Checks how a person's look at an object is split between head and torso, turned over time, begun
 * and ended, and how a nearby influence starts one. The staged manager replaces the two questions
 * put to the world, so a test picks the yaw and pitch itself. A look then runs in a fixed order:
 * the object is set, UpdateAwarenessAngle turns it into flags and a target, and Pose moves the
 * current angles towards that target. The influence test also installs shared services and a
 * skills table through helpers that undo this in their destructors.
 */
#include "game/animation/AwarenessManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/routing/PassiveInfluenceMap.h"
#include "game/simulator/routing/PassiveInfluenceSystem.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/ByteWriter.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

// Radians in one degree: 100 * kLookDeg is about 1.745.
constexpr float kLookDeg = 3.14159265f / 180.0f;

// A manager whose world always lets the person look and puts the object at a fixed yaw and pitch.
class StagedAwareness : public AwarenessManager {
 public:
  bool PersonMayLook() const override { return true; }
  // Pitch goes in x and yaw in z, the layout the tests read back from GetCurrentAngles. The angles
  // are stored even for a null object; the result alone tells the two cases apart.
  bool SetAwarenessTargetAngle(cXObject* object) override {
    SetTargetAngles(EVec3(pitch, 0.0f, yaw));
    return object != nullptr;
  }
  float yaw = 0.0f;
  float pitch = 0.0f;
};

class AwarenessTest : public ::testing::Test {
 protected:
  // The animator is tied to its person before the manager is given the animator. The three IDs
  // differ, so that the persons stay distinct as objects.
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

  // Declared first and so destroyed last. The members below end in reverse order: the manager goes
  // before the animator it was given, and the animator before its person.
  SimulatorTestWorld world;
  std::unique_ptr<cXPerson> tuk, other, third;
  SAnimator2 animator;
  StagedAwareness awareness;
};

// Yaw and pitch are split separately, and the sign is kept: a yaw of -100 degrees gives the head
// -70 and the torso -30, while a pitch of 0.7 gives 0.6 and 0.1.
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
    // The head's pitch limit is written out here, and its yaw limit comes from the tuning. The
    // torso takes both of its limits from the tuning.
    const EVec3 max = c.headLeads ? EVec3(0.6f, 0.0f, AwarenessTweakTool::kMaxHeadNodeAwarenessAngle().z)
                                  : AwarenessTweakTool::kMaxTorsoNodeAwarenessAngle();
    // Must come before the second node's call: this one moves the current angles, and the second
    // returns what is left of them beyond max. Each case starts from the angles of the case
    // before, at worst 200 degrees (3.49 radians) away, and ten seconds at pi radians a second
    // cover 31.4.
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
  // A limit far above the target of 1.0, so the angles are held back by the turning speed and not
  // by the node's limit.
  const EVec3 big(10.0f, 10.0f, 10.0f);
  awareness.GetFirstNodeRotation(0.1f, big);
  EXPECT_NEAR(awareness.GetCurrentAngles().z, 0.1f * 3.14159265f, 1e-5f);
  // The first step reached 0.314. Another 0.3 seconds could add 0.942 and pass 1.0, so the step
  // has to be cut to land on the target.
  awareness.GetFirstNodeRotation(0.3f, big);
  EXPECT_FLOAT_EQ(awareness.GetCurrentAngles().z, 1.0f) << "stops exactly on the target";
}

TEST_F(AwarenessTest, ClearingTheObjectTurnsBackAndThenEndsTheLook) {
  // Stays at 1.0 for the whole test, so the later return to zero cannot come from the staged
  // angle.
  awareness.yaw = 1.0f;
  ASSERT_TRUE(awareness.SetAwareOfObject(other.get()));
  EXPECT_EQ(awareness.GetAction(), 1) << "the head leads a new look";
  awareness.UpdateAwarenessAngle(SAnimator2::kAnimIdle);
  EXPECT_EQ(awareness.GetFlags() & (AwarenessManager::kFlagActive | AwarenessManager::kFlagStart),
            AwarenessManager::kFlagActive | AwarenessManager::kFlagStart);
  // One second allows 3.14 radians, more than enough to arrive at 1.0 in a single step.
  Pose(true, 1.0f);
  ASSERT_FLOAT_EQ(awareness.GetCurrentAngles().z, 1.0f);

  // A clear that names another object is refused and leaves the look as it was, so one source
  // cannot end a look that belongs to another.
  EXPECT_FALSE(awareness.ClearAwareOfObject(third.get())) << "not the object of awareness";
  EXPECT_TRUE(awareness.ClearAwareOfObject(other.get()));
  EXPECT_EQ(awareness.GetAwareOfObject(), nullptr);
  EXPECT_NE(awareness.GetFlags() & AwarenessManager::kFlagEnd, 0u);
  // The object is already null here, yet the look is not over: this update and the poses after it
  // carry the angle back to zero.
  awareness.UpdateAwarenessAngle(SAnimator2::kAnimIdle);
  Pose(true, 0.2f);
  EXPECT_NEAR(awareness.GetCurrentAngles().z, 1.0f - 0.2f * 3.14159265f, 1e-5f);
  EXPECT_NE(awareness.GetFlags() & AwarenessManager::kFlagActive, 0u) << "still turning back";
  // About 0.372 radians remain and the step could cover 0.628, so it ends exactly at zero.
  // Reaching rest is what drops the active flag.
  Pose(true, 0.2f);
  EXPECT_FLOAT_EQ(awareness.GetCurrentAngles().z, 0.0f);
  EXPECT_EQ(awareness.GetFlags() & AwarenessManager::kFlagActive, 0u) << "back at rest: the look ends";
}

TEST_F(AwarenessTest, ASecondObjectIsRefusedAndAKilledObjectGivesNoLook) {
  EXPECT_FALSE(awareness.SetAwareOfObject(nullptr));
  EXPECT_TRUE(awareness.SetAwareOfObject(other.get()));
  EXPECT_FALSE(awareness.SetAwareOfObject(third.get()));
  EXPECT_EQ(awareness.GetAwareOfObject(), other.get());
  // Like a clear, the killed call is accepted for the current object alone.
  EXPECT_FALSE(awareness.SetAwareOfObjectKilled(third.get()));
  EXPECT_TRUE(awareness.SetAwareOfObjectKilled(other.get()));
  // A yaw away from zero, so that the missing look is due to the killed object and not to a target
  // already at rest.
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
  // The object was kept through the primitive animation, so the look starts now without being set
  // again.
  awareness.UpdateAwarenessAngle(SAnimator2::kAnimSkillIdle);
  EXPECT_NE(awareness.GetFlags() & AwarenessManager::kFlagActive, 0u);
}

// Both thresholds are inclusive, as the pairs 3.99 and 4.0, and 4.99 and 5.0, show. With neither
// control nor rain even 9 tiles start no run.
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
  // The rain is a static setting that outlives the fixture; left on, it would reach later tests.
  AwarenessManager::SetIsRaining(false);
}

TEST_F(AwarenessTest, TheAnimatorForwardsItsObjectAndControlToItsManager) {
  animator.SetAwareOfObject(other.get());
  EXPECT_EQ(animator.GetAwarenessManager()->GetAwareOfObject(), other.get());
  // The animator's call returns nothing, so the refusal of a second object shows only in the
  // object it still reports.
  animator.SetAwareOfObject(third.get());
  EXPECT_EQ(animator.GetAwareOfObject(), other.get());
  animator.ClearAwareOfObject();
  EXPECT_EQ(animator.GetAwareOfObject(), nullptr);
  animator.SetPlayerControl(true);
  // Four tiles is the threshold under control, and in the rain it would take five, so a true
  // result proves that the control setting got through.
  EXPECT_TRUE(animator.GetAwarenessManager()->AwarenessAutoRunCheck(4.0f));
}

// The influence tuning of the test: entry 7 gives one moodlet and cooking points, with the
// reaction of an ordinary passive animation.
class AwarenessInfluenceTuning : public PassiveInfluenceServices {
 public:
  // The current services are saved in the initializer, before the body replaces them for the whole
  // process. Such scopes must therefore end in the reverse order of their making.
  AwarenessInfluenceTuning() : m_previous(PassiveInfluenceSystem::GetServices()) {
    PassiveInfluenceSystem::SetServices(this);
  }
  ~AwarenessInfluenceTuning() override { PassiveInfluenceSystem::SetServices(m_previous); }
  bool GetTemplateEffect(uint16_t entry, uint32_t, InfluenceEffect* effect) const override {
    // Another entry returns false with the effect left untouched.
    if (entry != 7) return false;
    effect->animation = 2;
    // The 4 comes back as the moodlet's origin in the test below.
    effect->moodlets = {InfluenceMoodlet{kMoodlet, 4}};
    effect->skill = InfluenceSkillIncrement{Simulation::Skills::kCooking, 5};
    return true;
  }
  uint32_t GetRandomTrait(cXObject*) override { return 0; }
  bool IsTukSpawned(const cXObject*) const override { return true; }
  bool InfluencesDisabled() const override { return false; }
  static constexpr int32_t kMoodlet = 12;

 private:
  // Borrowed, not owned: it is handed back by the destructor and must still exist then.
  PassiveInfluenceServices* m_previous;
};

// The skills table of the test: cooking, three levels, for every age.
class CookingSkillTable {
 public:
  // Builds one record, writes it to the test disc and loads it back through the quickdata reader.
  // The field sizes must add up to the 80 bytes declared to AddTable: 20 + 40 + 5 + 3 + 12.
  CookingSkillTable() {
    ByteWriter w;
    w.U8(uint8_t(Simulation::Skills::kCooking));
    for (int i = 0; i < 7; ++i) w.U8(0);
    for (int i = 0; i < 7; ++i) w.U8(i == 0 ? 1 : 0);
    w.U8(0).U8(3).U8(3).U8(0).U8(0);
    for (int i = 0; i < 10; ++i) w.U32(i < 3 ? uint32_t(100 * (i + 1)) : 0u);
    for (int i = 0; i < 5; ++i) w.U8(1);
    w.U8(0).U8(0).U8(0).U32(0).U32(0).U32(0);
    QuickdataImageBuilder b;
    b.AddTable("SkillsData", 80, {{"s100", w.take(), {}}});
    m_disc.Write("skills.bin", b.Build());
    m_file = ENgcFile::Creator(nullptr, "skills.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
    // A file that did not open or load leaves m_loaded false, and then no table is created and the
    // destructor destroys none.
    m_loaded = m_file != nullptr && m_db.Load(m_file, 0);
    if (m_loaded) Simulation::Skills::SkillManager::CreateSkillTable(&m_db);
  }
  // The table goes before the file. The database is a member, so it still exists while this body
  // runs.
  ~CookingSkillTable() {
    if (m_loaded) Simulation::Skills::SkillManager::DestroySkillTable();
    if (m_file != nullptr) m_file->Destroy();
  }
  bool Loaded() const { return m_loaded; }

 private:
  DVDTestDisc m_disc;
  EFile* m_file = nullptr;
  ERQuickdata m_db;
  bool m_loaded = false;
};

// A Tuk near another Tuk that radiates an influence gets its moodlets, and skill points for the
// game hours since the last check (two per 3600 ticks; none at the first check, which has no
// check behind it); the source becomes the object it looks at. Once the influence is gone, its
// moodlets go and the look at the source ends.
TEST_F(AwarenessTest, APassiveInfluenceGivesItsMoodletsAndSkillAndIsLookedAt) {
  // Both helpers are declared before the record, so the record and its skill manager are gone
  // before the table and the services are taken away.
  AwarenessInfluenceTuning tuning;
  CookingSkillTable skillTable;
  ASSERT_TRUE(skillTable.Loaded());
  PassiveInfluenceMap map(64, 64);
  Neighbor record;
  tuk->SetNeighbor(&record);
  PassiveInfluenceSystem* system = world.simulator.GetPassiveInfluenceSystem();
  ASSERT_NE(system, nullptr);
  // Entry 7 is the one the staged tuning answers for; another number would give no effect.
  ASSERT_TRUE(system->AddObjectToMap(other.get(), 0, 3, 7, PassiveInfluencePerson::kNoLimitation));
  // Looks the points up afresh at each call, so the same expression serves before and after the
  // award.
  const auto cooking = [&] {
    return record.GetSkillManager()->GetSkill(Simulation::Skills::kCooking)->GetCurrentPoints();
  };
  world.simulator.ReleasePause();
  // Gives the first check a time well past zero. If it counted from tick 0, 500 ticks would bring
  // 5 x 2 x 500 / 3600, about 1.39 points, and the zero expected below would fail.
  for (int i = 0; i < 500; ++i) world.simulator.SimulateOneTick();
  ASSERT_EQ(world.simulator.GetTicks(), 500);
  awareness.PassiveInfluenceAwarenessCheck(SAnimator2::kAnimIdle);
  EXPECT_EQ(cooking(), 0.0f) << "the 500 ticks before the first check count for nothing";
  const auto& passive = record.GetMoodletManager()->PassiveMoodlets();
  ASSERT_EQ(passive.size(), 1u);
  EXPECT_EQ(passive[0].name, AwarenessInfluenceTuning::kMoodlet);
  EXPECT_EQ(passive[0].origin, 4);

  // The frame's check stamps its tick (the person is not in the world: no influence is felt).
  ASSERT_FALSE(tuk->IsBaby());
  ASSERT_FALSE(record.IsTukBuddy());
  const int checks = awareness.GetCheckCount();
  // Stamped at tick 500, so the next check counts the 36 ticks up to 536 and not the 500 before
  // them.
  awareness.AwarenessCheck(SAnimator2::kAnimIdle);
  ASSERT_EQ(awareness.GetCheckCount(), checks + 1);
  for (int i = 0; i < 36; ++i) world.simulator.SimulateOneTick();
  awareness.PassiveInfluenceAwarenessCheck(SAnimator2::kAnimIdle);
  // 5 points x 2 x 36 ticks / 3600.
  EXPECT_NEAR(cooking(), 0.1f, 1e-5f);
  EXPECT_EQ(awareness.GetAwareOfObject(), other.get());
  EXPECT_EQ(awareness.GetAction(), 1);
  EXPECT_NE(awareness.GetFlags() & AwarenessManager::kFlagSetByInfluence, 0u);

  system->RemoveObjectFromMap(other.get());
  // The same check that gives the moodlets also takes them away. No tick has passed since the last
  // one, so the change comes from the removal alone.
  awareness.PassiveInfluenceAwarenessCheck(SAnimator2::kAnimIdle);
  EXPECT_TRUE(record.GetMoodletManager()->PassiveMoodlets().empty()) << "out of the influence";
  EXPECT_EQ(awareness.GetAwareOfObject(), nullptr);
  EXPECT_NE(awareness.GetFlags() & AwarenessManager::kFlagEnd, 0u) << "the look turns back";
  // The record is local to this test while the person lives on in the fixture, so the link is cut
  // before the record is destroyed.
  tuk->SetNeighbor(nullptr);
}

}  // namespace
