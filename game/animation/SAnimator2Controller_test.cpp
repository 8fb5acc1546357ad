// The animate primitive on a person whose controller plays the animation: the frame's note clock
// queues the numbered notes, and the primitive hands them back one a call before it answers true.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/anim/AnimControllerTestSupport.h"
#include "engine/resource/ENoteTracksManager.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/objects/AnimTable.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/persons/cXPersonAnimRefs.h"
#include "game/simulator/vm/TreeStack.h"
#include "game/animation/IBaseETuk.h"
#include "game/animation/AnimatorFactory.h"
#include "game/animation/TukAnimators.h"
#include "tools/soundfx/NoteTrackWriter.h"

namespace {

// A global animation table whose every entry is one animation.
class OneAnimTable : public AnimTable {
 public:
  explicit OneAnimTable(uint32_t id) { m_ref.id = id; }
  int Load(unsigned int, short) override { return 0; }
  short GetID() override { return 0; }
  AnimRef GetEntry(int i) override { return i >= 0 ? m_ref : AnimRef(); }
  const char* GetEntryName(int) override { return nullptr; }
  int CountEntries() override { return 1; }

 private:
  AnimRef m_ref;
};

class AnimatePrimitiveTest : public animtest::AnimControllerTest {
 protected:
  void AddOtherTypes(ResourceArchiveTestDisc& disc) override {
    NoteTrackFile notes;
    notes.name = "A_WAVE_EVENTS";
    notes.notes = {{200, 6, "3"}, {600, 6, "9"}, {900, 0, "end"}};
    NoteTrackFile two;
    two.name = "A_TWO_SECONDS";
    two.notes = {{100, 6, "4"}, {450, 6, "5"}, {700, 6, "6"}, {1500, 6, "7"}};
    disc.AddType("notetracks", {{"A_WAVE_EVENTS", WriteNoteTrackFile(notes)},
                                {"A_TWO_SECONDS", WriteNoteTrackFile(two)}});
  }
  void StartOtherManagers() override { g_notetracksman.Init("notetracks"); }
  void StopOtherManagers() override { g_notetracksman.Shutdown(); }
};

// A person with the Tuks' skeleton, listed by the spawner, whose global animation table holds one
// animation; the body gets the person and its controller.
void WithAnimatingTuk(uint32_t tableAnim, const std::function<void(cXPerson&, EAnimController&)>& body) {
  SimulatorTestWorld world;
  world.simulator.ReleasePause();
  world.simulator.SetSpeed(cSimulator::kSpeedNormal);
  SpawnerManager spawner;
  GlobalSkillTables tables;
  GlobalSkillTables* previous = GlobalSkillTables::sTables;
  GlobalSkillTables::sTables = &tables;
  tables.Replace(GlobalSkillTables::kGlobal, new OneAnimTable(tableAnim));
  {
    cXPerson tuk(nullptr);
    tuk.SetObjectID(1);
    IBaseETuk instance;
    tuk.SetTukInstance(&instance);
    spawner.SpawnInPlaceForTest(&tuk);
    body(tuk, tuk.GetAnimController());
    spawner.UnregisterTuk(&tuk);
    tuk.SetTukInstance(nullptr);
  }
  GlobalSkillTables::sTables = previous;
}

// The operands of an animate node playing animation 2 of the global table with a behaviour.
AnimateNewParam GlobalAnimate(int behaviour, bool backwards) {
  AnimateNewParam param;
  param.bytes[1] = 2;    // animation 2 of the global table
  param.bytes[4] = 1;    // global animations
  param.bytes[8] = 255;  // no overlay
  param.bytes[9] = 255;  // not social
  if (behaviour == 3) param.bytes[5] = 0x11;
  if (behaviour == 4) param.bytes[3] = 1;
  if (backwards) param.bytes[5] |= 0x02;
  return param;
}

TEST_F(AnimatePrimitiveTest, TheAnimateNodeHandsBackEachNumberedNoteAndThenAnswersTrue) {
  CharacterFile skeleton = animtest::FourNodeSkeleton();
  skeleton.name = "AURIG_CONSOLE";
  AddCharacter(skeleton);
  AddAnim(animtest::AnimBuilder("A_WAVE_EVENTS", 60).PlayMode(kAnimPlayHold));  // one second
  Run([&] {
    EResource* notes = g_notetracksman.AddRef("A_WAVE_EVENTS", nullptr, 0);
    EResource* wave = _animman.AddRef("A_WAVE_EVENTS", nullptr, 0);
    ASSERT_NE(notes, nullptr);
    ASSERT_NE(wave, nullptr);
    std::vector<std::pair<int, int>> answers;  // (answer, parameter 0) of every call not yielding
    WithAnimatingTuk(animtest::Id("A_WAVE_EVENTS"), [&](cXPerson& tuk, EAnimController& controller) {
      // A person's controller is bound to the Tuks' skeleton when the person is made.
      ASSERT_NE(controller.GetCharacter(), nullptr);
      SAnimator2 animator;
      animator.Initialize(&tuk);
      StackElem frame;
      ASSERT_TRUE(frame.AllocArrays(0, 1));
      const AnimateNewParam param = GlobalAnimate(0, false);
      int yields = 0;
      for (int f = 0; f < 90; ++f) {
        const int answer = animator.TryAnimate(&frame, &param);
        if (answer == 2) {
          ++yields;
        } else {
          answers.emplace_back(answer, frame.GetParam(0));
          if (answer != 0) break;
        }
        animator.Update();
        animtest::AnimControllerTest::Advance(controller, 1.0f / 30.0f);
      }
      EXPECT_GT(yields, 20) << "the primitive waits for the animation";
      EXPECT_EQ(animator.GetSkillEventCount(), 3);
      frame.ReleaseArrays();
    });
    EXPECT_EQ(answers, (std::vector<std::pair<int, int>>{{0, 3}, {0, 9}, {1, 9}}));
    _animman.DelRef(wave, EResourceManager::kDelRefNormal);
    g_notetracksman.DelRef(notes, EResourceManager::kDelRefNormal);
  });
}

// A skill animation started part way fires the notes it skips at once; one started backwards starts
// at its end; the saved skill restarted after a load resumes where it was and fires nothing again.
class SkillAnimator : public SAnimator2 {
 public:
  void SavedSkill(uint32_t id, int elapsedMs) {
    m_skillRestorePending = 1;
    m_savedSkillAnimId = id;
    m_skillElapsedMs = elapsedMs;
  }
};

TEST_F(AnimatePrimitiveTest, ASkillStartsWhereItsStartTimeFallsAndFiresTheNotesItSkips) {
  CharacterFile skeleton = animtest::FourNodeSkeleton();
  skeleton.name = "AURIG_CONSOLE";
  AddCharacter(skeleton);
  AddAnim(animtest::AnimBuilder("A_TWO_SECONDS", 120).PlayMode(kAnimPlayHold));  // two seconds
  Run([&] {
    EResource* notes = g_notetracksman.AddRef("A_TWO_SECONDS", nullptr, 0);
    EResource* two = _animman.AddRef("A_TWO_SECONDS", nullptr, 0);
    ASSERT_NE(notes, nullptr);
    ASSERT_NE(two, nullptr);
    SimulatorTestWorld world;
    {
      cXPerson tuk(nullptr);
      tuk.SetObjectID(1);
      IBaseETuk instance;
      tuk.SetTukInstance(&instance);
      EAnimController& controller = tuk.GetAnimController();
      AnimRef anim;
      anim.id = animtest::Id("A_TWO_SECONDS");
      const auto queue = [](SkillAnimator& a) {
        std::vector<int> events;
        int e = 0;
        while (a.DequeueAnimEvent(&e)) events.push_back(e);
        return events;
      };
      {
        SkillAnimator a;
        a.Initialize(&tuk);
        a.SetTimeMultiplier(1.0f);
        ASSERT_TRUE(a.startSkill(anim, false, kTrackFlagSkill, 0.5f, false));
        EXPECT_FLOAT_EQ(controller.GetTrackPos(kTrackFlagSkill), 0.25f);
        EXPECT_EQ(queue(a), (std::vector<int>{4, 5})) << "the notes of the first 500 ms";
        // Backwards: from the end, at the negative speed.
        a.stopCurAnim(true);
        ASSERT_TRUE(a.startSkill(anim, true, kTrackFlagSkill, 0.0f, false));
        EXPECT_FLOAT_EQ(controller.GetTrackPos(kTrackFlagSkill), 1.0f);
        EXPECT_LT(controller.GetTrackSpeed(kTrackFlagSkill), 0.0f);
        EXPECT_TRUE(queue(a).empty());
      }
      {
        // Saved at 1000 ms (its first three notes fired before the save): resumed half way, with
        // nothing fired again.
        SkillAnimator a;
        a.Initialize(&tuk);
        a.SetTimeMultiplier(1.0f);
        a.SavedSkill(anim.id, 1000);
        ASSERT_TRUE(a.startSkill(anim, false, kTrackFlagSkill, 0.7f, false));
        EXPECT_FLOAT_EQ(controller.GetTrackPos(kTrackFlagSkill), 0.5f);
        EXPECT_TRUE(queue(a).empty());
      }
      tuk.SetTukInstance(nullptr);
    }
    _animman.DelRef(two, EResourceManager::kDelRefNormal);
    g_notetracksman.DelRef(notes, EResourceManager::kDelRefNormal);
  });
}

// A skill that overrides the carry fades the carry overlay out over twice the blend-out time of
// the animation it replaced, at once when nothing blends out; a plain skill leaves the carry.
TEST_F(AnimatePrimitiveTest, ASkillOverridingTheCarryFadesItOverTwiceTheReplacedBlendOut) {
  CharacterFile skeleton = animtest::FourNodeSkeleton();
  skeleton.name = "AURIG_CONSOLE";
  AddCharacter(skeleton);
  AddAnim(animtest::AnimBuilder("A_WAVE_EVENTS", 60).PlayMode(kAnimPlayHold));
  AddAnim(animtest::AnimBuilder("A_IDLE_BEFORE", 60));
  AddAnim(animtest::AnimBuilder("A_CARRY_BOX", 60));
  Run([&] {
    EResource* notes = g_notetracksman.AddRef("A_WAVE_EVENTS", nullptr, 0);
    EResource* wave = _animman.AddRef("A_WAVE_EVENTS", nullptr, 0);
    ASSERT_NE(wave, nullptr);
    const struct {
      const char* what;
      int behaviour;
      bool idleBefore;   // an idle plays (and blends out over 0.25 s) when the skill starts
      float fade;        // the carry's fade, or -1 for none
    } cases[] = {{"over an idle", 3, true, 0.5f},
                 {"with nothing before", 3, false, 0.0f},
                 {"a plain skill", 0, true, -1.0f}};
    for (const auto& k : cases) {
      SCOPED_TRACE(k.what);
      WithAnimatingTuk(animtest::Id("A_WAVE_EVENTS"), [&](cXPerson& tuk, EAnimController& controller) {
        SAnimator2 animator;
        animator.Initialize(&tuk);
        EACTrack* carry = controller.SetTrackAnim(eTrackFlags(SAnimator2::kCarryTrack),
                                                  animtest::Id("A_CARRY_BOX"), kTrackBlendCut, -1.0f, nullptr);
        ASSERT_NE(carry, nullptr);
        controller.SetTrackIntensity(carry, 1.0f, true);
        if (k.idleBefore) {
          EACTrack* idle = controller.SetTrackAnim(kTrackFlagDefault, animtest::Id("A_IDLE_BEFORE"),
                                                   kTrackBlendDefault, -1.0f, nullptr);
          ASSERT_NE(idle, nullptr);
          idle->m_animDef.blendKind = kAnimBlendSmooth;
          idle->m_animDef.smoothBlendTime = 0.25f;
        }
        animtest::AnimControllerTest::Advance(controller, 1.0f / 30.0f);
        StackElem frame;
        ASSERT_TRUE(frame.AllocArrays(0, 1));
        const AnimateNewParam param = GlobalAnimate(k.behaviour, false);
        EXPECT_EQ(animator.TryAnimate(&frame, &param), 2) << "the skill runs";
        EXPECT_EQ(controller.GetTrackAnimId(kTrackFlagExecuting), animtest::Id("A_WAVE_EVENTS"));
        if (k.fade < 0.0f) {
          EXPECT_EQ(animator.GetFlags() & SAnimator2::kFlagOverrideCarry, 0u);
          EXPECT_EQ(carry->m_blend.kind, EACBlendState::kNone);
          EXPECT_EQ(carry->m_intensity, 1.0f);
        } else {
          EXPECT_NE(animator.GetFlags() & SAnimator2::kFlagOverrideCarry, 0u);
          EXPECT_EQ(carry->m_blend.kind, EACBlendState::kSmooth);
          EXPECT_EQ(carry->m_blend.target, 0.0001f);
          EXPECT_FLOAT_EQ(carry->m_blend.duration, k.fade);
        }
        frame.ReleaseArrays();
      });
    }
    _animman.DelRef(wave, EResourceManager::kDelRefNormal);
    g_notetracksman.DelRef(notes, EResourceManager::kDelRefNormal);
  });
}

// An effect animation plays on its overlay over the main animation; an adult Tuk's plays on the
// effect's own nodes only. Backwards, only the effect track runs from its end at negative speed.
TEST_F(AnimatePrimitiveTest, AnEffectAnimationKeepsToItsNodesAndABackwardOneTurnsOnlyItsTrack) {
  CharacterFile skeleton = animtest::FourNodeSkeleton();
  skeleton.name = "AURIG_CONSOLE";
  AddCharacter(skeleton);
  AddAnim(animtest::AnimBuilder("A_SPARKLE", 60));
  AddAnim(animtest::AnimBuilder("A_IDLE_BEFORE", 60));
  Run([&] {
    EResource* sparkle = _animman.AddRef("A_SPARKLE", nullptr, 0);
    ASSERT_NE(sparkle, nullptr);
    constexpr auto kEffectTrack = static_cast<eTrackFlags>(0x8000);
    const struct {
      int kind;  // the animator kind: 0 the adult's, -1 the plain animator
      bool backwards;
    } cases[] = {{0, false}, {0, true}, {-1, false}};
    for (const auto& k : cases) {
      SCOPED_TRACE(::testing::Message() << "kind " << k.kind << (k.backwards ? " backwards" : ""));
      WithAnimatingTuk(animtest::Id("A_SPARKLE"), [&](cXPerson& tuk, EAnimController& controller) {
        std::unique_ptr<SAnimator2> animator(k.kind < 0 ? new SAnimator2 : AnimatorFactory::CreateAnimator(k.kind));
        ASSERT_NE(animator, nullptr);
        ASSERT_TRUE(animator->Initialize(&tuk));
        animator->SetTimeMultiplier(1.0f);
        ASSERT_NE(controller.SetTrackAnim(kTrackFlagDefault, animtest::Id("A_IDLE_BEFORE"),
                                          kTrackBlendDefault, -1.0f, nullptr), nullptr);
        animtest::AnimControllerTest::Advance(controller, 1.0f / 30.0f);
        StackElem frame;
        ASSERT_TRUE(frame.AllocArrays(0, 1));
        const AnimateNewParam param = GlobalAnimate(4, k.backwards);
        EXPECT_EQ(animator->TryAnimate(&frame, &param), 1);
        EACTrack* effect = controller.GetTrackFromFlag(kEffectTrack);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->m_animId, animtest::Id("A_SPARKLE"));
        EXPECT_EQ(effect->m_intensity, 1.0f);
        if (k.kind == 0)
          EXPECT_EQ(effect->m_blendFactors, AdultTukAnimator::s_FXNodeIndexArray);
        else
          EXPECT_EQ(effect->m_blendFactors, nullptr);
        EXPECT_EQ(controller.GetTrackSpeed(kEffectTrack), k.backwards ? -1.0f : 1.0f);
        if (k.backwards) EXPECT_FLOAT_EQ(controller.GetTrackPos(kEffectTrack), 1.0f);
        EXPECT_EQ((animator->GetFlags() & SAnimator2::kFlagFxNoteOption) != 0, k.backwards);
        // The main animation goes on as it was.
        EXPECT_EQ(controller.GetTrackAnimId(kTrackFlagExecuting), animtest::Id("A_IDLE_BEFORE"));
        EXPECT_EQ(controller.GetTrackSpeed(kTrackFlagExecuting), 1.0f);
        EXPECT_EQ(animator->GetFlags() & SAnimator2::kFlagSkillNoteOption, 0u);
        frame.ReleaseArrays();
      });
    }
    _animman.DelRef(sparkle, EResourceManager::kDelRefNormal);
  });
}

}  // namespace
