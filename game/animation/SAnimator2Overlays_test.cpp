// Overlay animations on a person's controller, the standard animations of the locomotion states,
// kite surfing's drag and trick states, and the swirl of an outfit change.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/anim/AnimControllerTestSupport.h"
#include "engine/anim/EAnimController.h"
#include "engine/core/EEngine.h"
#include "game/animation/IBaseETuk.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

// An animator whose state and drag the tests set.
class SurfAnimator : public SAnimator2 {
 public:
  // Writes the state member directly, so a test can start from a chosen state without walking
  // through the transitions that lead to it.
  void SetState(int s) { m_animState = s; }
  // Sets the locomotion state without going through UpdateLocomotionState. In this state
  // GetZRotation returns the direction unchanged.
  void Surf() { m_locomotionState = kKiteSurfing; }
};

// Adds nothing of its own; it names the suite and borrows AddCharacter, AddAnim and Run from the
// controller fixture.
class OverlayTest : public animtest::AnimControllerTest {};

// An overlay is identified by its animation id together with its mirror flag. Starting {w, false}
// twice therefore leaves one entry, and {w, true} makes a second entry with a track of its own.
TEST_F(OverlayTest, TheSameOverlayTwiceKeepsOneTrackAndItsMirrorTakesAnother) {
  CharacterFile skeleton = animtest::FourNodeSkeleton();
  skeleton.name = "AURIG_CONSOLE";
  AddCharacter(skeleton);
  AddAnim(animtest::AnimBuilder("A_WAVE_OVERLAY", 30).PlayMode(kAnimPlayLoop));
  AddAnim(animtest::AnimBuilder("A_NOD_OVERLAY", 30).PlayMode(kAnimPlayLoop));
  Run([&] {
    // The test holds its own reference on each animation until the DelRef calls at the end.
    EResource* wave = _animman.AddRef("A_WAVE_OVERLAY", nullptr, 0);
    EResource* nod = _animman.AddRef("A_NOD_OVERLAY", nullptr, 0);
    ASSERT_NE(wave, nullptr);
    ASSERT_NE(nod, nullptr);
    SimulatorTestWorld world;
    {
      // The inner block fixes the order of destruction: the animator goes first, then the person
      // it was initialized with, and only then are the animation references given back.
      cXPerson tuk(nullptr);
      tuk.SetObjectID(1);
      SAnimator2 animator;
      animator.Initialize(&tuk);
      const uint32_t w = animtest::Id("A_WAVE_OVERLAY");
      const uint32_t n = animtest::Id("A_NOD_OVERLAY");
      ASSERT_TRUE(animator.StartOverlay(w, false));
      const int first = animator.GetOverlayTrackindex({w, false});
      ASSERT_GE(first, 0);
      // The repeated start still reports success, so the result alone does not tell a new overlay
      // from one already running; the count below does.
      EXPECT_TRUE(animator.StartOverlay(w, false));
      EXPECT_EQ(animator.GetOverlayAnims().size(), 1u) << "one track for the same overlay";
      ASSERT_TRUE(animator.StartOverlay(w, true));
      const int mirrored = animator.GetOverlayTrackindex({w, true});
      EXPECT_NE(mirrored, first);
      EXPECT_EQ(animator.GetOverlayAnims().size(), 2u);
      // Looks at the controller's track itself, because the mirror flag has to reach the track and
      // not just the animator's list of overlays.
      EXPECT_NE(tuk.GetAnimController().GetOverlayTrack(mirrored)->m_flags & kTrackFlagMirrored, 0u);

      // A query for an overlay never started adds nothing and names no track; stopping it stops
      // no other overlay.
      EXPECT_EQ(animator.GetOverlayTrackindex({n, false}), -1);
      EXPECT_FALSE(animator.OverlayAnimPlaying({n, false}));
      // True here does not mean that something was stopped: the overlay was never started, and the
      // two existing entries stay.
      EXPECT_TRUE(animator.StopOverlay(n, false));
      EXPECT_EQ(animator.GetOverlayAnims().size(), 2u);
      EXPECT_TRUE(tuk.GetAnimController().GetOverlayTrack(first)->IsActive());

      // Stopping takes the mirror flag into account as well. The plain overlay reads as not
      // playing at once, with no frame in between, while its mirrored twin plays on.
      EXPECT_TRUE(animator.StopOverlay(w, false));
      EXPECT_FALSE(animator.OverlayAnimPlaying({w, false}));
      EXPECT_TRUE(animator.OverlayAnimPlaying({w, true}));
    }
    _animman.DelRef(wave, EResourceManager::kDelRefNormal);
    _animman.DelRef(nod, EResourceManager::kDelRefNormal);
  });
}

// A person and its animator without any animation loaded. No track runs here, so the state
// machines below step on with each call instead of waiting for an animation to end.
class LocomotionIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tuk.SetObjectID(1);
    animator.Initialize(&tuk);
  }
  // The order of these members matters: the world is built before the person and the animator, and
  // is destroyed after both.
  SimulatorTestWorld world;
  cXPerson tuk{nullptr};
  SurfAnimator animator;
};

TEST_F(LocomotionIndexTest, SwimmersAndBurningPersonsTakeTheirOwnAnimations) {
  // Each row gives the standard animation index asked for and the one that should come back.
  // Swimming turns 58 into 83, for example, while burning on the ground replaces 20 and 21 but
  // leaves 58 alone.
  const struct {
    int state;
    bool burning;
    int asked, given;
  } cases[] = {
      {SAnimator2::kSwimming, false, 58, 83}, {SAnimator2::kSwimming, false, 14, 78},
      {SAnimator2::kSwimming, false, 31, 80}, {SAnimator2::kSwimming, false, 20, 84},
      {SAnimator2::kSwimming, false, 21, 85}, {SAnimator2::kSwimming, false, 50, 86},
      {SAnimator2::kOnGround, false, 20, 20}, {SAnimator2::kOnGround, true, 20, 100},
      {SAnimator2::kOnGround, true, 21, 101}, {SAnimator2::kOnGround, true, 58, 58},
      {SAnimator2::kKiteSurfing, false, 58, 58},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    // Both inputs are set again for each row, so no row depends on what the one before it left
    // behind.
    animator.UpdateLocomotionState(c.state);
    tuk.SetIsBurning(c.burning);
    EXPECT_EQ(animator.GetLocomotionAnimIndex(c.asked), c.given);
  }
}

TEST(KiteSurfTest, AKiteSurferStandingSlowsWithDragUntilItStops) {
  // Without a person only the motion itself runs (no placement on tiles).
  SurfAnimator animator;
  animator.Surf();
  animator.SetState(SAnimator2::kAnimFreeIdle);
  animator.SetDirection(0.0f);
  animator.SetMotionVelocity(EVec3(2.0f, 0.0f, 0.0f));
  // Straight ahead at rest: the drag is 0.8 x 0.4 of the velocity each second.
  const float before = animator.GetMotionVelocity().x;
  animator.updateKiteSurfPosition();
  // With a _dt of 1/30 the factor is 1 - 0.32/30, about 0.9893, so a speed of 2 falls to about
  // 1.979 in one update.
  EXPECT_NEAR(animator.GetMotionVelocity().x, before * (1.0f - 0.32f * _dt), 1e-4f);
  int frames = 0;
  // The cap turns a surfer that never stops into a failed test instead of an endless loop. A
  // squared speed of 0.001 is a speed of about 0.032, which at 30 updates a second and a steady
  // factor takes fewer than 400 updates from 2.
  while (animator.GetMotionVelocity().x != 0.0f && frames < 100000) {
    const float v = animator.GetMotionVelocity().x;
    animator.updateKiteSurfPosition();
    // The stopping update sets the speed to exactly zero, which would fail the threshold check, so
    // the checks are made only while the surfer still moves.
    if (animator.GetMotionVelocity().x != 0.0f) {
      EXPECT_LT(animator.GetMotionVelocity().x, v);
      EXPECT_GE(animator.GetMotionVelocity().x * animator.GetMotionVelocity().x, 0.001f);
    }
    ++frames;
  }
  EXPECT_EQ(animator.GetMotionVelocity().x, 0.0f) << "below a squared speed of 0.001 it stops";
  EXPECT_LT(frames, 100000);
}

// A service person of service type 3 stays on the ground whatever its water state says; any other
// service type, and a person who is no service person, keeps the state.
TEST_F(LocomotionIndexTest, AServicePersonOfTypeThreeNeverLeavesTheGround) {
  const struct {
    int serviceType;
    int waterState;
    int expected;
  } cases[] = {
      {3, SAnimator2::kSwimming, SAnimator2::kOnGround},
      {3, SAnimator2::kInVehicle, SAnimator2::kOnGround},
      {2, SAnimator2::kSwimming, SAnimator2::kSwimming},
      {4, SAnimator2::kInVehicle, SAnimator2::kInVehicle},
      {0, SAnimator2::kSwimming, SAnimator2::kSwimming},
  };
  Neighbor record(short(5), nullptr);
  tuk.SetNeighbor(&record);
  animator.SetPos(40.0f, 40.0f);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.serviceType << " " << c.waterState);
    record.SetServiceNPCType(c.serviceType);
    // The water state is kept in the person's data as a short, hence the cast. The animator
    // derives the locomotion state from it when asked, so no update call is needed between rows.
    tuk.SetPersonData(cXPerson::kWaterState, static_cast<short>(c.waterState));
    EXPECT_EQ(animator.GetCurrentLocomotionState(), c.expected);
  }
  // The record lives on this test's stack while the person belongs to the fixture and outlives it,
  // so the pointer is cleared before the record goes.
  tuk.SetNeighbor(nullptr);
}

// Leaving the standing state silences the surfer's sounds (once, as the trick starts).
TEST_F(LocomotionIndexTest, ATrickRunsStartLoopAndEndAndReturnsToStanding) {
  // Static because the hook's lambda captures nothing and can still reach it. It keeps its
  // contents if the test runs again in the same process, so it is cleared first.
  static std::vector<int> s_quieted;
  s_quieted.clear();
  // The hooks are shared by all objects, so the whole set is saved here and put back at the end;
  // otherwise later tests would call this lambda.
  const PresentationHooks savedHooks = cXObject::sPresentationHooks;
  cXObject::sPresentationHooks.quietBySourceID = [](int source) { s_quieted.push_back(source); };
  animator.SetState(SAnimator2::kAnimFreeIdle);
  animator.SetDesiredAnimState(SAnimator2::kAnimKiteSurfLoop);
  std::vector<int> states;
  for (int i = 0; i < 3; ++i) {
    animator.updateKiteSurfFreeMoveState();
    states.push_back(animator.GetAnimState());
  }
  // One step per call: standing (9) goes to the start (15), the start to the loop (16), and the
  // third call stays in the loop because it is still the desired state.
  EXPECT_EQ(states, (std::vector<int>{15, 16, 16})) << "the loop holds while it is wanted";
  EXPECT_EQ(s_quieted, (std::vector<int>{tuk.GetID()}));
  animator.SetDesiredAnimState(SAnimator2::kAnimFreeIdle);
  states.clear();
  for (int i = 0; i < 3; ++i) {
    animator.updateKiteSurfFreeMoveState();
    states.push_back(animator.GetAnimState());
  }
  // The way back also takes one step per call: the loop (16) goes to the end (17), then to
  // standing (9), where it stays.
  EXPECT_EQ(states, (std::vector<int>{17, 9, 9}));
  EXPECT_EQ(s_quieted.size(), 1u) << "standing again silences nothing";
  cXObject::sPresentationHooks = savedHooks;
}

// A render instance whose outfit change the test switches.
class ChangingInstance : public IBaseETuk {
 public:
  bool GetIsChangingOutfit() const override { return changing; }
  bool changing = false;
};

TEST_F(LocomotionIndexTest, AnOutfitChangeSwirlsInLoopsAndSwirlsOutToStanding) {
  ChangingInstance instance;
  tuk.SetTukInstance(&instance);
  animator.SetState(SAnimator2::kAnimFreeIdle);
  EXPECT_FALSE(animator.UseSwirlingStates());
  instance.changing = true;
  EXPECT_TRUE(animator.UseSwirlingStates());
  std::vector<int> states;
  for (int i = 0; i < 3; ++i) {
    animator.updateSwirlState();
    states.push_back(animator.GetAnimState());
  }
  EXPECT_EQ(states, (std::vector<int>{25, 26, 26})) << "no track: the start is complete at once";
  instance.changing = false;
  // The answer depends on the current state as well as on the instance's flag. Without that the
  // person would drop out of the loop and skip the closing state 27.
  EXPECT_TRUE(animator.UseSwirlingStates()) << "still in the loop";
  animator.updateSwirlState();
  EXPECT_EQ(animator.GetAnimState(), 27);
  animator.updateSwirlState();
  EXPECT_EQ(animator.GetAnimState(), 9);
  EXPECT_FALSE(animator.UseSwirlingStates());
  // The instance is a local of this test, so the fixture's person must let go of it before it is
  // destroyed.
  tuk.SetTukInstance(nullptr);
}

// A Tuk that changes its outfit on its own (dressing for bed) swirls too, keeps the swirl states
// through the frame's state choice, and stands in its idle again once the swirl ends.
TEST_F(LocomotionIndexTest, AnOutfitChangeMadeByABehaviourSwirlsAndReturnsToTheIdle) {
  ChangingInstance instance;
  tuk.SetTukInstance(&instance);
  // Without player control, AnimateFrame chooses the person's state itself, and that choice must
  // not override a swirl in progress.
  ASSERT_FALSE(animator.GetPlayerControl());
  animator.SetState(SAnimator2::kAnimIdle);
  animator.AnimateFrame();
  EXPECT_EQ(animator.GetAnimState(), SAnimator2::kAnimIdle) << "no change, no swirl";
  instance.changing = true;
  std::vector<int> states;
  for (int i = 0; i < 3; ++i) {
    animator.AnimateFrame();
    states.push_back(animator.GetAnimState());
  }
  EXPECT_EQ(states, (std::vector<int>{25, 26, 26}));
  instance.changing = false;
  states.clear();
  for (int i = 0; i < 3; ++i) {
    animator.AnimateFrame();
    states.push_back(animator.GetAnimState());
  }
  // Called directly, updateSwirlState goes from 27 to standing (9). Through AnimateFrame the same
  // step already reads 0 at the end of that frame.
  EXPECT_EQ(states, (std::vector<int>{27, 0, 0})) << "the swirl ends in the default idle";
  tuk.SetTukInstance(nullptr);
}

}  // namespace

namespace {

TEST_F(LocomotionIndexTest, AMotiveIdleWithoutItsAnimationIsNoIdle) {
  tuk.SetIsBurning(true);
  int out = 0;
  EXPECT_FALSE(animator.SelectOptionalIdle(out)) << "the person's table has no burning idle";
  // The output is written even when the answer is false, so it names the default idle and not an
  // unset value.
  EXPECT_EQ(out, SAnimator2::kStdDefaultIdle);
  // Burning stays set, so the locomotion state is the only input that differs from the case above.
  animator.UpdateLocomotionState(SAnimator2::kSwimming);
  EXPECT_FALSE(animator.SelectOptionalIdle(out)) << "no motive idle while swimming";
}

}  // namespace

#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/Slot.h"
#include "game/simulator/persons/Interaction.h"

namespace {

// A kite board with entries 4 (leaving) and 5 (the loop); the loop's check tree answers as the
// case asks (temp 0 of the person against a literal).
class KiteBoardTest : public LiveObjectTest {
 protected:
  static constexpr int16_t kBoardDef = 5, kTukDef = 6;
  static constexpr int16_t kYesTree = 4200, kNoTree = 4201;
  void SetUp() override {
    LiveObjectTest::SetUp();
    std::array<uint8_t, 16> same{};
    same[5] = 2;  // temp 0 == literal
    same[6] = cXObject::kOwnerTemp;
    same[7] = cXObject::kOwnerLiteral;
    // Copied from the first set and changed in one place, so the two trees differ only in the
    // literal they compare with.
    std::array<uint8_t, 16> other = same;
    other[3] = 1;  // temp 0 (0) == 1: false
    ObjDbTree yes, no;
    yes.nodes = {ObjDbNode{.code = 2, .trueTarget = 254, .falseTarget = 255, .operands = same}};
    no.nodes = {ObjDbNode{.code = 2, .trueTarget = 254, .falseTarget = 255, .operands = other}};
    std::vector<ObjDbTreeTableEntry> entries;
    for (int16_t index : {4, 5}) {
      ObjDbTreeTableEntry e;
      e.index = index;
      e.actionTree = kYesTree;
      // Only the loop's entry gets a check tree. SetUp runs after construction, so this virtual
      // call reaches the override of a derived fixture.
      e.checkTree = index == 5 ? LoopCheckTree() : int16_t(0);
      entries.push_back(e);
    }
    // The board's definition names its tree table by id, and that id must match the one passed to
    // AddTreeTable; both are kBoardDef.
    Things()
        .AddObject(kBoardDef, 0x7105,
                   LiveDefinition({{ObjDefFields::kObjectType, 1}, {ObjDefFields::kTreeTableID, kBoardDef}}))
        .AddObject(kTukDef, 0x7106, LiveDefinition({{ObjDefFields::kObjectType, 2}}))
        .AddTreeTable(kBoardDef, 0, entries)
        .AddTree(kYesTree, "yes", yes)
        .AddTree(kNoTree, "no", no);
    StartThings();
    tuk = Make<cXPerson>(kTukDef, 100);
    board = Make(kBoardDef, 101);
    while (tuk->GetNumObjectSlots() < 3) tuk->AddObjectSlot(ObjectSlot());
    // Puts the board into the person's own slot, where GetContainedObject finds it. The slots are
    // added first because the board needs one to go into.
    board->Place(FTilePt(0, 0), 1, tuk, SAnimator2::kKiteBoardSlot);
    animator = std::make_unique<SAnimator2>();
    animator->Initialize(tuk);
  }
  void TearDown() override {
    // The animator was initialized with the person, so it is destroyed before the base fixture's
    // teardown; left to the unique_ptr, it would go only afterwards.
    animator.reset();
    LiveObjectTest::TearDown();
  }
  virtual int16_t LoopCheckTree() const { return kYesTree; }
  // The interactions queued on the Tuk: (entry, first stack variable).
  std::vector<std::pair<int, int>> Queued() {
    std::vector<std::pair<int, int>> out;
    ActionQueue& queue = tuk->GetActionQueue();
    for (unsigned i = 0; i < queue.Count(); ++i) {
      // Peek leaves the interaction in the queue, so a test can call Queued again and compare the
      // whole queue each time.
      const Interaction& a = queue.Peek(i);
      EXPECT_EQ(a.GetIconObject(), board);
      out.emplace_back(a.GetTreeTabEntryIndex(), a.GetStackVars()[0]);
    }
    return out;
  }
  SimulatorTestWorld world;
  cXPerson* tuk = nullptr;
  cXObject* board = nullptr;
  std::unique_ptr<SAnimator2> animator;
};

// The same board and person, except that the check tree of entry 5 answers false.
class KiteBoardRefusingTest : public KiteBoardTest {
  int16_t LoopCheckTree() const override { return kNoTree; }
};

// Every five game minutes on the water the board's loop (entry 5, stack variables 5, 0, 0, 0) is
// queued, not before; leaving queues entry 4 with zeros.
TEST_F(KiteBoardTest, TheLoopIsQueuedEveryFiveMinutesAndLeavingQueuesEntryFour) {
  ASSERT_EQ(tuk->GetContainedObject(SAnimator2::kKiteBoardSlot), board);
  world.simulator.ReleasePause();
  animator->EnterKiteSurfingMode();
  const int period = 5 * cSimulator::TICKS_PER_MINUTE;
  // The ticks run without any update in between, so the single update that follows shows that the
  // period is measured on the simulator's clock and not by counting updates.
  for (int i = 0; i < period - 1; ++i) world.simulator.SimulateOneTick();
  animator->UpdateKiteSurfingLoop();
  EXPECT_TRUE(Queued().empty()) << "a tick short of five minutes";
  // This tick makes exactly one full period since entering the mode, and the loop is already due
  // at that point.
  world.simulator.SimulateOneTick();
  animator->UpdateKiteSurfingLoop();
  EXPECT_EQ(Queued(), (std::vector<std::pair<int, int>>{{5, 5}}));
  // A second update in the same tick finds the next loop due a whole period later, so nothing is
  // queued twice.
  animator->UpdateKiteSurfingLoop();
  EXPECT_EQ(Queued().size(), 1u) << "the clock moved on by the period";
  animator->LeaveKiteSurfingMode();
  // Leaving appends its entry behind the loop already queued; it does not clear the queue.
  EXPECT_EQ(Queued(), (std::vector<std::pair<int, int>>{{5, 5}, {4, 0}}));
}

TEST_F(KiteBoardRefusingTest, ALoopWhoseCheckFailsIsNotQueuedAndNoBoardQueuesNothing) {
  world.simulator.ReleasePause();
  animator->EnterKiteSurfingMode();
  // A full period passes, so the loop is due and only its failing check can keep it out of the
  // queue.
  for (int i = 0; i < 5 * cSimulator::TICKS_PER_MINUTE; ++i) world.simulator.SimulateOneTick();
  animator->UpdateKiteSurfingLoop();
  EXPECT_TRUE(Queued().empty());
  // Placing the board on a tile with no container takes it out of the person's slot, so leaving
  // finds no board whose entry 4 it could queue.
  board->Place(FTilePt(3, 3), 1, nullptr, 0);
  animator->LeaveKiteSurfingMode();
  EXPECT_TRUE(Queued().empty()) << "without a board";
}

}  // namespace
