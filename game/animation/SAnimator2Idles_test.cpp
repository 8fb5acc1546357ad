// The idles of a person with nothing to do: the default idle counted to the long idle, which is
// drawn, loaded and then played; the man carrying something never draws the first long idle; the
// impatience idle of idle state 3 after three seconds; the idles of idle states 1 and 2 each time
// the current one completes, and the swimmer's; the blend out of a turn.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/anim/AnimControllerTestSupport.h"
#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/animation/AnimParams.h"
#include "game/animation/IBaseETuk.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/goals/TraitManager.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/persons/Neighbor.h"
#include "tools/wishdata/TraitDataWriter.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/objects/AnimTable.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/persons/cXPersonAnimRefs.h"
#include "platform/libc/libc.h"

namespace {

// The standard animations of the test: index -> name.
const std::map<int, const char*> kIdleAnims = {
    {1, "A_STATE_ONE"},   {2, "A_STATE_TWO"},   {66, "A_IMPATIENCE"}, {67, "A_LONG_ONE"},
    {68, "A_LONG_TWO"},   {69, "A_LONG_THREE"}, {70, "A_DEFAULT"},    {83, "A_SWIM"},
    {14, "A_TURN"},       {65, "A_IMPATIENT"}};

class IndexAnimTable : public AnimTable {
 public:
  int Load(unsigned int, short) override { return 0; }
  short GetID() override { return 0; }
  AnimRef GetEntry(int i) override {
    AnimRef r;
    const auto it = kIdleAnims.find(i);
    if (it != kIdleAnims.end()) r.id = animtest::Id(it->second);
    return r;
  }
  const char* GetEntryName(int) override { return nullptr; }
  int CountEntries() override { return 84; }
};

// An animator whose "loaded" animations the test names.
class IdleAnimator : public SAnimator2 {
 public:
  bool IsAnimHeld(uint32_t id) const override { return held.count(id) != 0; }
  void SetFlags(uint32_t bits) { m_flags |= bits; }
  void ClearFlags(uint32_t bits) { m_flags &= ~bits; }
  void SetCarry(int state) { m_carryState = static_cast<int16_t>(state); }
  void Swim(bool on) { m_locomotionState = on ? kSwimming : kOnGround; }
  void SetOptionalIdle(int index) { m_optionalIdleIndex = static_cast<uint8_t>(index); }
  EACTrack* Monitored() const { return m_pMonitoredTrack; }
  bool TraitIdleDue() const { return m_traitIdlePending != 0 || m_traitIdleLoading != 0; }
  std::set<uint32_t> held;
};

class IdleTest : public animtest::AnimControllerTest {
 protected:
  void SetUp() override {
    CharacterFile skeleton = animtest::FourNodeSkeleton();
    skeleton.name = "AURIG_CONSOLE";
    AddCharacter(skeleton);
    // At 60 frames a second: the default idle lasts a second, the others half a second or more.
    AddAnim(animtest::AnimBuilder("A_DEFAULT", 60));
    AddAnim(animtest::AnimBuilder("A_LONG_IDLE_HOLDER", 600));  // ten seconds
    for (const auto& entry : kIdleAnims)
      if (entry.first != 70) AddAnim(animtest::AnimBuilder(entry.second, 30));
  }

  // Runs the body with a spawned Tuk whose standard animations come from the test's table.
  void WithTuk(const std::function<void(cXPerson&, IdleAnimator&, EAnimController&)>& body) {
    Run([&] {
      SimulatorTestWorld world;
      world.simulator.ReleasePause();
      world.simulator.SetSpeed(cSimulator::kSpeedNormal);
      SpawnerManager spawner;
      GlobalSkillTables tables;
      GlobalSkillTables* previous = GlobalSkillTables::sTables;
      GlobalSkillTables::sTables = &tables;
      tables.Replace(GlobalSkillTables::kStdAdult, new IndexAnimTable);
      {
        cXPerson tuk(nullptr);
        tuk.SetObjectID(1);
        IBaseETuk instance;
        tuk.SetTukInstance(&instance);
        spawner.SpawnInPlaceForTest(&tuk);
        {
          IdleAnimator animator;
          animator.Initialize(&tuk);
          animator.SetTimeMultiplier(1.0f);
          body(tuk, animator, tuk.GetAnimController());
        }
        spawner.UnregisterTuk(&tuk);
        tuk.SetTukInstance(nullptr);
      }
      GlobalSkillTables::sTables = previous;
    });
  }

  static uint32_t Playing(EAnimController& c) { return c.GetTrackAnimId(kTrackFlagExecuting); }
  // One frame of the idle handler.
  static void Frame(IdleAnimator& a, EAnimController& c) {
    a.handleIdleAnimation();
    animtest::AnimControllerTest::Advance(c, 1.0f / 30.0f);
  }
};

TEST_F(IdleTest, TheDefaultIdleIsCountedToALongIdleThatPlaysOnceLoaded) {
  WithTuk([](cXPerson&, IdleAnimator& a, EAnimController& c) {
    // Nothing plays on the main track: the default, and no count kept.
    EXPECT_EQ(a.selectRandomIdle(), SAnimator2::kStdDefaultIdle);
    EXPECT_EQ(a.GetIdleCount(), 0);
    ASSERT_NE(c.SetTrackAnim(kTrackFlagDefault, animtest::Id("A_DEFAULT"), kTrackBlendDefault, -1.0f, nullptr), nullptr);
    for (int call = 1; call <= 4; ++call) {
      EXPECT_EQ(a.selectRandomIdle(), SAnimator2::kStdDefaultIdle);
      EXPECT_EQ(a.GetIdleCount(), call);
      EXPECT_EQ(a.GetLongIdleIndex(), 0);
    }
    // The fifth draws a long idle, still answering the default; it is asked for.
    EXPECT_EQ(a.selectRandomIdle(), SAnimator2::kStdDefaultIdle);
    const int drawn = a.GetLongIdleIndex();
    EXPECT_GE(drawn, SAnimator2::kStdLongIdle1);
    EXPECT_LE(drawn, SAnimator2::kStdLongIdle3);
    EXPECT_NE(a.GetFlags() & SAnimator2::kFlagLongIdlePending, 0u);
    // Not loaded yet: the default again.
    EXPECT_EQ(a.selectRandomIdle(), SAnimator2::kStdDefaultIdle);
    EXPECT_EQ(a.GetLongIdleIndex(), drawn);
    // Loaded: the long idle, and the count starts again.
    a.held.insert(animtest::Id(kIdleAnims.at(drawn)));
    EXPECT_EQ(a.selectRandomIdle(), drawn);
    EXPECT_EQ(a.GetIdleCount(), 0);
    EXPECT_EQ(a.GetLongIdleIndex(), 0);
    EXPECT_NE(a.GetFlags() & SAnimator2::kFlagLongIdle, 0u);
  });
}

// The idle primitive waits (answers 2) while any animation the person preloads is still loading,
// and changes nothing meanwhile; the tick after the last one is held it runs.
TEST_F(IdleTest, TheIdlePrimitiveWaitsWhileAnAnimationPreloads) {
  WithTuk([](cXPerson&, IdleAnimator& a, EAnimController& c) {
    ASSERT_NE(c.SetTrackAnim(kTrackFlagDefault, animtest::Id("A_DEFAULT"), kTrackBlendDefault, -1.0f, nullptr), nullptr);
    AnimRef first, second;
    first.id = animtest::Id("A_LONG_ONE");
    second.id = animtest::Id("A_LONG_TWO");
    a.PreloadAnim(first);
    a.PreloadAnim(second);
    ASSERT_TRUE(a.IsAnyAnimPreloading());
    IdleAnimateParam keep;  // index 0: the running animation becomes the idle
    EXPECT_EQ(a.TryIdleAnimate(nullptr, &keep), 2);
    EXPECT_EQ(a.GetFlags() & SAnimator2::kFlagKeepExecutingIdle, 0u);
    EXPECT_TRUE(c.GetExecutingTrack()->HasFlag(kTrackFlagDefault)) << "the track is left as it was";
    a.held.insert(first.id);
    EXPECT_EQ(a.TryIdleAnimate(nullptr, &keep), 2) << "one is still loading";
    a.held.insert(second.id);
    ASSERT_FALSE(a.IsAnyAnimPreloading());
    EXPECT_EQ(a.TryIdleAnimate(nullptr, &keep), 1);
    EXPECT_NE(a.GetFlags() & SAnimator2::kFlagKeepExecutingIdle, 0u);
    EXPECT_TRUE(c.GetExecutingTrack()->HasFlag(kTrackFlagSkillIdle));
  });
}

TEST_F(IdleTest, AManCarryingSomethingNeverDrawsTheFirstLongIdle) {
  WithTuk([](cXPerson& tuk, IdleAnimator& a, EAnimController& c) {
    ASSERT_FALSE(tuk.IsFemale());
    ASSERT_NE(c.SetTrackAnim(kTrackFlagDefault, animtest::Id("A_DEFAULT"), kTrackBlendDefault, -1.0f, nullptr), nullptr);
    const auto draws = [&] {
      std::set<int> seen;
      clib::srand(7);
      for (int i = 0; i < 60; ++i) {
        a.UnloadPendingLongIdleAnim();
        for (int k = 0; k < SAnimator2::kReselectIdleCount; ++k) a.selectRandomIdle();
        seen.insert(a.GetLongIdleIndex());
      }
      return seen;
    };
    EXPECT_EQ(draws(), (std::set<int>{67, 68, 69}));
    a.SetCarry(1);
    EXPECT_EQ(draws(), (std::set<int>{68, 69}));
  });
}

TEST_F(IdleTest, IdleStateThreeTurnsImpatientAfterThreeSecondsWhateverPlays) {
  WithTuk([](cXPerson& tuk, IdleAnimator& a, EAnimController& c) {
    tuk.SetPersonData(cXPerson::kIdleState, 3);
    // A ten-second idle that will not complete in the test.
    ASSERT_NE(c.SetTrackAnim(kTrackFlagDefault, animtest::Id("A_LONG_IDLE_HOLDER"), kTrackBlendDefault, -1.0f, nullptr), nullptr);
    int frame = 0;
    while (Playing(c) != animtest::Id("A_IMPATIENCE") && frame < 200) {
      Frame(a, c);
      ++frame;
    }
    // 3 s at 30 frames a second: the first frame past 3 s is the 91st (float steps may add one).
    EXPECT_GE(frame, 91);
    EXPECT_LE(frame, 92);
    EXPECT_GT(a.GetImpatienceTimer(), SAnimator2::kImpatientWaitTime);
  });
}

// Idle state 5 is the swimmer's: a Tuk in the water counts as state 5 whatever its behaviour set.
TEST_F(IdleTest, IdleStatesOneTwoAndFiveRestartTheirIdleEachTimeItCompletes) {
  const struct {
    int state;     // the behaviour's idle state
    bool swims;    // the Tuk is in the water
    const char* anim;
  } cases[] = {{1, false, "A_STATE_ONE"}, {2, false, "A_STATE_TWO"}, {0, true, "A_SWIM"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.anim);
    WithTuk([&](cXPerson& tuk, IdleAnimator& a, EAnimController& c) {
      tuk.SetPersonData(cXPerson::kIdleState, static_cast<short>(k.state));
      tuk.SetPersonData(cXPerson::kWaterState, k.swims ? 1 : 0);
      ASSERT_EQ(tuk.GetIdleState(), k.swims ? 5 : k.state);
      // Half-second idles over two seconds: each completion starts the state's idle afresh.
      int restarts = 0;
      for (int f = 0; f < 60; ++f) {
        const bool complete = c.IsTrackAnimComplete(static_cast<eTrackFlags>(kTrackFlagDefault | kTrackFlagSkillIdle));
        a.handleIdleAnimation();
        EXPECT_EQ(Playing(c), animtest::Id(k.anim));
        if (complete) {
          ++restarts;
          EXPECT_FALSE(c.IsTrackAnimComplete(kTrackFlagExecuting));
          // These states keep neither the wait for a trait idle nor the impatience.
          EXPECT_EQ(a.GetIdleWaitTimer(), 0.0f);
          EXPECT_EQ(a.GetImpatienceTimer(), 0.0f);
        }
        animtest::AnimControllerTest::Advance(c, 1.0f / 30.0f);
      }
      EXPECT_GE(restarts, 4) << "the first start and three completions";
    });
  }
}

// Out of a standing or a moving turn the idle blends in over 0.3 s and the turn that blends out
// becomes the monitored track; out of a finished idle the default 0.2 s applies and nothing is
// monitored.
TEST_F(IdleTest, AfterATurnTheIdleBlendsInAndTheTurnBecomesTheMonitoredTrack) {
  const struct {
    const char* what;
    eTrackFlags before;
    float blend;
    bool monitored;
  } cases[] = {{"standing turn", kTrackFlagStandTurn, SAnimator2::kTurnToIdleBlendTime, true},
               {"moving turn", kTrackFlagMoveTurn, SAnimator2::kTurnToIdleBlendTime, true},
               {"finished idle", kTrackFlagDefault, kEACDefaultBlendTime, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    WithTuk([&](cXPerson&, IdleAnimator& a, EAnimController& c) {
      EACTrack* turn = c.SetTrackAnim(k.before, animtest::Id("A_TURN"), kTrackBlendDefault, -1.0f, nullptr);
      ASSERT_NE(turn, nullptr);
      turn->m_animDef.playMode = kAnimPlayHold;
      for (int f = 0; f < 40 && !c.IsTrackAnimComplete(kTrackFlagExecuting); ++f)
        animtest::AnimControllerTest::Advance(c, 1.0f / 30.0f);
      ASSERT_TRUE(c.IsTrackAnimComplete(kTrackFlagExecuting));
      a.handleIdleAnimation();
      EXPECT_EQ(Playing(c), animtest::Id("A_DEFAULT"));
      // The track blending out is the one that played before, fading over the blend time.
      EACTrack* outgoing = c.GetFirstOutgoingTrack();
      ASSERT_NE(outgoing, nullptr);
      EXPECT_EQ(outgoing->m_animId, animtest::Id("A_TURN"));
      EXPECT_EQ(outgoing->m_blend.target, 0.0f);
      EXPECT_FLOAT_EQ(outgoing->m_blend.duration, k.blend);
      if (k.monitored) {
        ASSERT_NE(a.Monitored(), nullptr);
        EXPECT_EQ(a.Monitored(), outgoing);
        EXPECT_TRUE(a.Monitored()->HasFlag(k.before));
      } else {
        EXPECT_EQ(a.Monitored(), nullptr);
      }
    });
  }
}

// Under direct control the impatient idle is asked for and waited for while the current idle
// plays on; once loaded it starts from its beginning, once. A swimmer's is the swimming idle.
TEST_F(IdleTest, TheImpatientIdleWaitsForItsAnimationAndASwimmerTreadsWater) {
  const struct {
    bool swims;
    const char* anim;
  } cases[] = {{false, "A_IMPATIENT"}, {true, "A_SWIM"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.anim);
    WithTuk([&](cXPerson&, IdleAnimator& a, EAnimController& c) {
      a.Swim(k.swims);
      ASSERT_NE(c.SetTrackAnim(kTrackFlagDefault, animtest::Id("A_DEFAULT"), kTrackBlendDefault, -1.0f, nullptr), nullptr);
      Advance(c, 1.0f / 30.0f);
      const uint32_t id = animtest::Id(k.anim);
      for (int f = 0; f < 3; ++f) {
        a.handleImpatientIdleAnimation();
        Advance(c, 1.0f / 30.0f);
        EXPECT_EQ(Playing(c), animtest::Id("A_DEFAULT")) << "not loaded yet";
        EXPECT_NE(a.GetFlags() & SAnimator2::kFlagImpatientIdle, 0u);
        EXPECT_EQ(a.GetFlags() & SAnimator2::kFlagImpatientStarted, 0u);
      }
      a.held.insert(id);
      a.handleImpatientIdleAnimation();
      EXPECT_EQ(Playing(c), id);
      EXPECT_EQ(c.GetTrackPos(kTrackFlagExecuting), 0.0f);
      EXPECT_NE(a.GetFlags() & SAnimator2::kFlagImpatientStarted, 0u);
      EXPECT_EQ(a.GetFlags() & SAnimator2::kFlagImpatientIdle, 0u);
      Advance(c, 1.0f / 30.0f);
      const float position = c.GetTrackPos(kTrackFlagExecuting);
      a.handleImpatientIdleAnimation();
      EXPECT_EQ(c.GetTrackPos(kTrackFlagExecuting), position) << "started once";
    });
  }
}

// The background idle: index 0 only lets the idle take the person's facing again; any other waits
// for the playing animation to end and then plays the chosen idle, looping at the Tuk's pace.
TEST_F(IdleTest, ABackgroundIdleWaitsForThePlayingAnimationThenPlaysTheChosenIdle) {
  WithTuk([](cXPerson&, IdleAnimator& a, EAnimController& c) {
    EResource* held = _animman.AddRef("A_DEFAULT", nullptr, 0);
    ASSERT_NE(held, nullptr);
    AnimateNewParam param;
    AnimRef anim;
    ASSERT_NE(c.SetTrackAnim(kTrackFlagDefault, animtest::Id("A_LONG_IDLE_HOLDER"), kTrackBlendDefault, -1.0f, nullptr), nullptr);
    Advance(c, 1.0f / 30.0f);
    a.SetIdleInitialized(true);
    EXPECT_EQ(a.BackgroundBehavior(&param, 0, anim), 1);
    EXPECT_FALSE(a.GetIdleInitialized());
    EXPECT_EQ(Playing(c), animtest::Id("A_LONG_IDLE_HOLDER"));
    // Still playing: nothing is chosen.
    EXPECT_EQ(a.BackgroundBehavior(&param, 1, anim), 1);
    EXPECT_EQ(Playing(c), animtest::Id("A_LONG_IDLE_HOLDER"));
    EXPECT_EQ(a.GetIdleCount(), 0);
    // Once it has ended, the default idle is chosen (and counted) and plays.
    EACTrack* last = c.SetTrackAnim(kTrackFlagDefault, animtest::Id("A_TURN"), kTrackBlendDefault, -1.0f, nullptr);
    ASSERT_NE(last, nullptr);
    last->m_animDef.playMode = kAnimPlayHold;
    for (int f = 0; f < 40 && !c.IsTrackAnimComplete(kTrackFlagExecuting); ++f) Advance(c, 1.0f / 30.0f);
    ASSERT_TRUE(c.IsTrackAnimComplete(kTrackFlagExecuting));
    a.SetTimeMultiplier(0.5f);
    EXPECT_EQ(a.BackgroundBehavior(&param, 1, anim), 1);
    EXPECT_EQ(anim.id, animtest::Id("A_DEFAULT"));
    EXPECT_EQ(Playing(c), animtest::Id("A_DEFAULT"));
    EXPECT_EQ(a.GetIdleCount(), 1);
    EXPECT_EQ(c.GetExecutingTrack()->m_animDef.playMode, kAnimPlayLoop);
    EXPECT_EQ(c.GetTrackSpeed(kTrackFlagExecuting), 0.5f);
    _animman.DelRef(held, EResourceManager::kDelRefNormal);
  });
}

// While an idle primitive plays on the skill-idle track, a waiting optional idle takes that track
// once it is loaded, as a one-shot; an idle primitive that keeps the executing idle is left alone.
TEST_F(IdleTest, AWaitingOptionalIdleTakesTheSkillIdleTrackOnceLoaded) {
  WithTuk([](cXPerson& tuk, IdleAnimator& a, EAnimController& c) {
    ASSERT_NE(c.SetTrackAnim(kTrackFlagSkillIdle, animtest::Id("A_LONG_IDLE_HOLDER"), kTrackBlendDefault, -1.0f, nullptr), nullptr);
    Advance(c, 1.0f / 30.0f);
    a.SetOptionalIdle(1);
    AnimRef optional;
    GetStdAnimRef(&tuk, 1, optional);
    ASSERT_EQ(optional.id, animtest::Id("A_STATE_ONE"));
    a.SetPendingOptionalAnim(optional);
    a.handleSkillIdleAnimation();
    EXPECT_EQ(Playing(c), animtest::Id("A_LONG_IDLE_HOLDER")) << "not loaded yet";
    EXPECT_NE(a.GetFlags() & SAnimator2::kFlagOptionalAnimPending, 0u);
    a.held.insert(optional.id);
    a.SetFlags(SAnimator2::kFlagKeepExecutingIdle);
    a.handleSkillIdleAnimation();
    EXPECT_EQ(Playing(c), animtest::Id("A_LONG_IDLE_HOLDER")) << "the primitive keeps its idle";
    a.ClearFlags(SAnimator2::kFlagKeepExecutingIdle);
    a.handleSkillIdleAnimation();
    EXPECT_EQ(Playing(c), optional.id);
    EXPECT_TRUE(c.GetExecutingTrack()->HasFlag(kTrackFlagSkillIdle));
    EXPECT_NE(a.GetFlags() & SAnimator2::kFlagIdleOneShot, 0u);
    EXPECT_EQ(a.GetFlags() & SAnimator2::kFlagOptionalAnimPending, 0u);
  });
}

// Trait 3 of the sample's traits has an idle for species 0 only. A Tuk that holds it, with a
// description (species 0) or without one (counted as species 11, outside the trait's eight
// idles), idles for four minutes.
TEST_F(IdleTest, ATraitIdleIsDueOnlyAfterTenSecondsAndNeverReadsPastTheTraitsEightSpecies) {
  AddAnim(animtest::AnimBuilder("A_TRAIT_IDLE", 30));
  std::vector<TraitSpec> traits = SampleTraits();
  traits[3].idleAnimations = {"A_TRAIT_IDLE"};
  const std::vector<uint8_t> bytes = TraitDataImage(traits);
  ERQuickdata image;
  {
    // The image is read from a disc of its own, gone before the animations' disc.
    DataResourceTestFiles files;
    ASSERT_TRUE(image.Load(files.Open(bytes), 0, unsigned(bytes.size())));
  }
  Simulation::TraitManager::DestroyData();
  Simulation::TraitManager::InitData(&image);
  for (const bool described : {true, false}) {
    SCOPED_TRACE(described ? "species 0" : "no description");
    WithTuk([&](cXPerson& tuk, IdleAnimator& a, EAnimController& c) {
      gRndfState = 1;
      Neighbor record;
      record.SetTukType(Neighbor::kAdult);
      record.InitializeManagers();
      ASSERT_TRUE(record.GetCommodityManager()->AddCommodity(
          static_cast<Simulation::CommodityKind>(Simulation::kFirstTrait + 3)));
      RuqTukDescription description;
      // The Tuk lets go of its record and description however the body ends.
      struct Holding {
        cXPerson& tuk;
        ~Holding() {
          tuk.SetTukDescription(nullptr);
          tuk.SetNeighbor(nullptr);
        }
      } holding{tuk};
      tuk.SetNeighbor(&record);
      if (described) tuk.SetTukDescription(&description);
      const uint32_t traitIdle = animtest::Id("A_TRAIT_IDLE");
      a.held.insert(traitIdle);
      // Held from the start, a trait idle falls due at an idle start, where the default idle
      // still plays, and plays at the next idle start.
      int first = -1, due = -1, dueStarts = 0;
      for (int f = 0; f < 240 * 30; ++f) {
        const uint32_t before = Playing(c);
        const bool restarted = c.IsTrackAnimComplete(static_cast<eTrackFlags>(kTrackFlagDefault | kTrackFlagSkillIdle));
        Frame(a, c);
        if (due < 0 && a.TraitIdleDue()) {
          due = f;
          EXPECT_EQ(Playing(c), animtest::Id("A_DEFAULT")) << "the default idle plays while it is asked for";
        }
        if (due >= 0 && first < 0 && restarted && f > due) ++dueStarts;
        if (first < 0 && Playing(c) == traitIdle && before != traitIdle) first = f;
      }
      EXPECT_FALSE(a.TraitIdleDue());
      if (described) {
        EXPECT_GT(first, 10 * 30) << "not before ten seconds of idling";
        EXPECT_GT(due, 10 * 30);
        EXPECT_GT(first, due);
        EXPECT_EQ(dueStarts, 1) << "it plays at the first idle start after it fell due";
      } else {
        EXPECT_EQ(first, -1) << "no trait idle for a species outside the eight";
        EXPECT_EQ(due, -1);
      }
    });
  }
  Simulation::TraitManager::DestroyData();
}

}  // namespace
