// The sample's person animation on a Tuk: the person made binds its controller to the sample's
// skeleton, and the animate primitive plays the shower's washing animation, hands back the two
// numbered events of its note track one a call, and answers true when the animation has played.
#include "tools/sampledata/SampleAnimations.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimControllerTestSupport.h"
#include "engine/resource/ENoteTracksManager.h"
#include "engine/resource/ERCharacter.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/objects/AnimTable.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/persons/cXPersonAnimRefs.h"
#include "game/simulator/vm/TreeStack.h"
#include "game/animation/IBaseETuk.h"
#include "tools/sampledata/SampleData.h"

namespace {

// A global animation table whose every entry is the shower's animation.
class ShowerAnimTable : public AnimTable {
 public:
  ShowerAnimTable() { m_ref.id = EResourceManager::CalcId(kSampleShowerAnim, true); }
  int Load(unsigned int, short) override { return 0; }
  short GetID() override { return 0; }
  AnimRef GetEntry(int i) override { return i >= 0 ? m_ref : AnimRef(); }
  const char* GetEntryName(int) override { return nullptr; }
  int CountEntries() override { return 1; }

 private:
  AnimRef m_ref;
};

class SampleAnimationsTest : public animtest::AnimControllerTest {
 protected:
  void SetUp() override {
    for (const SampleResource& r : SampleResources()) {
      if (r.type == "animations") m_anims.emplace_back(r.name, r.bytes);
      if (r.type == "characters") m_chars.emplace_back(r.name, r.bytes);
      if (r.type == "notetracks") m_notes.emplace_back(r.name, r.bytes);
    }
  }
  void AddOtherTypes(ResourceArchiveTestDisc& disc) override { disc.AddType("notetracks", m_notes); }
  void StartOtherManagers() override { g_notetracksman.Init("notetracks"); }
  void StopOtherManagers() override { g_notetracksman.Shutdown(); }

  std::vector<ResourceArchiveTestDisc::Entry> m_notes;
};

TEST_F(SampleAnimationsTest, TheShowerAnimationPlaysOnTheTuksSkeletonAndHandsBackItsEvents) {
  Run([&] {
    EResource* notes = g_notetracksman.AddRef(kSampleShowerAnim, nullptr, 0);
    EResource* wash = _animman.AddRef(kSampleShowerAnim, nullptr, 0);
    ASSERT_NE(notes, nullptr);
    ASSERT_NE(wash, nullptr);
    SimulatorTestWorld world;
    world.simulator.ReleasePause();
    world.simulator.SetSpeed(cSimulator::kSpeedNormal);
    SpawnerManager spawner;
    GlobalSkillTables tables;
    GlobalSkillTables* previous = GlobalSkillTables::sTables;
    GlobalSkillTables::sTables = &tables;
    tables.Replace(GlobalSkillTables::kGlobal, new ShowerAnimTable);
    std::vector<std::pair<int, int>> answers;  // (answer, parameter 0) of every call not yielding
    int frames = 0;                            // frames until the primitive answers true
    {
      cXPerson tuk(nullptr);
      tuk.SetObjectID(1);
      IBaseETuk instance;
      tuk.SetTukInstance(&instance);
      EAnimController& controller = tuk.GetAnimController();
      ASSERT_NE(controller.GetCharacter(), nullptr) << "the Tuk is bound to the sample skeleton";
      EXPECT_EQ(controller.GetCharacter()->GetResId(),
                EResourceManager::CalcId(kSampleAdultSkeleton, true));
      spawner.SpawnInPlaceForTest(&tuk);
      {
        SAnimator2 animator;
        animator.Initialize(&tuk);
        StackElem frame;
        ASSERT_TRUE(frame.AllocArrays(0, 1));
        AnimateNewParam param;
        param.bytes[1] = 1;    // entry 1
        param.bytes[4] = 1;    // of the global animations
        param.bytes[8] = 255;  // no overlay
        param.bytes[9] = 255;  // not social
        for (frames = 0; frames < 120; ++frames) {
          const int answer = animator.TryAnimate(&frame, &param);
          if (answer != 2) {
            answers.emplace_back(answer, frame.GetParam(0));
            if (answer != 0) break;
          }
          animator.Update();
          animtest::AnimControllerTest::Advance(controller, 1.0f / 30.0f);
        }
        EXPECT_EQ(animator.GetSkillEventCount(), 4) << "two footsteps and two events";
        frame.ReleaseArrays();
      }
      spawner.UnregisterTuk(&tuk);
      tuk.SetTukInstance(nullptr);
    }
    EXPECT_EQ(answers, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 2}}));
    // The animation's two seconds, give or take the frames the primitive takes to start and end.
    EXPECT_GE(frames, kSampleShowerAnimFrames - 2);
    EXPECT_LE(frames, kSampleShowerAnimFrames + 4);
    GlobalSkillTables::sTables = previous;
    _animman.DelRef(wash, EResourceManager::kDelRefNormal);
    g_notetracksman.DelRef(notes, EResourceManager::kDelRefNormal);
  });
}

// The walk and run cycles move node 1 forward at the walk and run speeds of the Tuks' styles, so
// that a walking Tuk's animation plays at its own speed; every locomotion entry of the adults'
// standard table names an animation of the set.
TEST_F(SampleAnimationsTest, TheWalkAndRunCyclesMeasureTheSpeedsTheTuksMoveAt) {
  Run([&] {
    AnimRef walk, run;
    walk.id = EResourceManager::CalcId(kSampleWalkAnim, true);
    run.id = EResourceManager::CalcId(kSampleRunAnim, true);
    EXPECT_NEAR(SAnimator2::MeasureAnimSpeed(walk), SAnimator2::kTukMoveWalkVelocity, 0.05f);
    EXPECT_NEAR(SAnimator2::MeasureAnimSpeed(run), SAnimator2::kTukMoveRunVelocity, 0.05f);
    const std::vector<uint32_t> table = SampleStdAdultAnimRefs();
    for (int index : {0, 3, 20, 21, 4, 6, 8, 14, 17, 29, 31, 33, 35, 39, 40, 41, 42, 43, 44, 49, 50,
                      65, 66, 67, 68, 69, 70, 38, 97, 98, 99}) {
      SCOPED_TRACE(index);
      ASSERT_LT(size_t(index), table.size());
      EXPECT_TRUE(_animman.IsValid(table[size_t(index)])) << "the set has the animation";
    }
  });
}

// Every footstep the selected Tuk can make has its sound event: each surface with slippers and with
// bare feet, all playing the one footstep sample.
TEST(SampleFootstepSoundsTest, EverySurfaceAndShoeHasItsFootstepEvent) {
  std::vector<SampleResource> set;
  SampleAddFootstepSounds(&set);
  std::set<std::string> events;
  int samples = 0;
  for (const SampleResource& r : set) {
    if (r.type == "soundevents") events.insert(r.name);
    if (r.type == "samples") ++samples;
  }
  EXPECT_EQ(samples, 1);
  EXPECT_EQ(events.size(), 20u);
  for (const char* surface : SAnimator2::kSurfaceTypeTable)
    for (const char* shoe : {"slip", "bare"})
      EXPECT_EQ(events.count(std::string("foot_step_") + surface + "_" + shoe), 1u) << surface << shoe;
}

}  // namespace
