/*
 * Drives an animation controller through its public calls and checks what comes out: track
 * positions, root motion, blend intensities, track reuse, and the node states and matrices of a
 * computed pose. Fixtures register small synthetic animations, and for poses a skeleton, in SetUp.
 * Each test body then runs inside Run, where a controller is initialised for m_owner, given
 * animations by SetTrackAnim, moved on by Advance and, for poses, evaluated by Compute. Shutdown
 * with the same owner closes each use. The expected numbers rest on 60 frames a second and on
 * loops that wrap by the frame count less one.
 */
#include "engine/anim/EAnimController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "base/EMat4.h"
#include "engine/anim/AnimControllerTestSupport.h"
#include "engine/anim/BlendFunctions.h"
#include "engine/graphics/EACNodeState.h"
#include "engine/resource/ERCharacter.h"

namespace {

using animtest::AnimBuilder;
using animtest::Id;

const EVec3 kOne(1.0f, 1.0f, 1.0f);

// A 31-frame animation whose root walks 0.1 along x each frame: Root(p).x = p / 10.
AnimBuilder Walk(const char* name, uint8_t playMode) {
  AnimBuilder a(name, 31);
  // Only the two end keys are given, so positions between them rely on interpolation. The 31
  // frames are numbered 0 to 30, which makes a lap 30 frames long.
  a.PlayMode(playMode).KeyedTranslation(
      0, {AnimVec3Key{0, EVec3(0.0f, 0.0f, 0.0f)}, AnimVec3Key{30, EVec3(3.0f, 0.0f, 0.0f)}});
  return a;
}

// The components are given before normalising, with w fixed at 1. Expected values must therefore
// be built by the same call as the animation's rotation, not from the raw numbers.
EQuat Unit(float x, float y, float z) {
  EQuat q(x, y, z, 1.0f);
  q.Normalize();
  return q;
}

// The three 31-frame animations share one motion and differ only in play mode, so a difference in
// results comes from how the end is handled. The two short ones have no keys and serve the loop's
// smallest lengths.
class PlaybackTest : public animtest::AnimControllerTest {
 protected:
  void SetUp() override {
    AddAnim(Walk("LOOP31", kAnimPlayLoop));
    AddAnim(Walk("HOLD31", kAnimPlayHold));
    AddAnim(Walk("STOP31", kAnimPlayStop));
    AddAnim(AnimBuilder("ONEFRAME", 1));
    AddAnim(AnimBuilder("TWOFRAMES", 2));
  }
  // A controller of an object playing the animation from `frame`, updated once.
  EACTrack* Start(EAnimController& c, const char* anim, float frame) {
    c.Init(&m_owner, Id("RIG4"), kAnimatedObject, 0);
    EACTrack* track = c.SetTrackAnim(kTrackFlagDefault, Id(anim), kTrackBlendDefault, -1.0f, nullptr);
    EXPECT_NE(track, nullptr) << anim;
    // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded by
    // EXPECT_NE and the null is left for the caller to test.
    if (track == nullptr) return nullptr;
    Advance(c, 0.0f);
    // With false as the last argument the jump counts as no movement: the tests expect root motion
    // measured from `frame`, not from 0. Passing true makes it a move that does yield motion, as a
    // later test shows.
    c.SetTrackFrame(kTrackFlagDefault, frame, false);
    return track;
  }
};

TEST_F(PlaybackTest, LoopHoldAndStopAtTheEndWithTheRootMotionOfEachLap) {
  Run([&] {
    // 0.6 s is 36 frames, so frame 20 would reach 56. The loop takes off 30 and lands on 26, with
    // motion 1.0 + 2.6 = 3.6; hold stays at 30 with motion 1.0.
    const struct {
      const char* anim;
      float frame;    // after 0.6 s from frame 20 at 60 frames a second
      bool active;
      float motion;   // along x
    } cases[] = {
        // Root(30) - Root(20) for the lap, then Root(26) - Root(0) into the next.
        {"LOOP31", 26.0f, true, 3.6f},
        {"HOLD31", 30.0f, true, 1.0f},
        {"STOP31", 30.0f, false, 0.0f},
    };
    for (const auto& k : cases) {
      EAnimController c;
      EACTrack* track = Start(c, k.anim, 20.0f);
      ASSERT_NE(track, nullptr);
      const EVec3 d = Advance(c, 0.6f);
      EXPECT_EQ(c.IsTrackValid(kTrackFlagDefault), k.active) << k.anim;
      // Stop mode leaves no valid track to ask, so position and completion are compared only for
      // active rows. The motion is compared for every row, and for STOP31 it must be 0 although
      // frames 20 to 30 cover 1.0.
      if (k.active) {
        EXPECT_FLOAT_EQ(c.GetTrackFrame(kTrackFlagDefault), k.frame) << k.anim;
        EXPECT_TRUE(c.IsTrackAnimComplete(kTrackFlagDefault)) << k.anim;
      }
      EXPECT_NEAR(d.x, k.motion, 1e-4f) << k.anim;
      EXPECT_EQ(d.y, 0.0f);
      c.Shutdown(&m_owner);
    }
  });
}

TEST_F(PlaybackTest, BackwardsPlayWrapsAndAPositionSetThisFrameTakesTheShortWay) {
  Run([&] {
    {
      EAnimController c;
      Start(c, "LOOP31", 5.0f);
      c.SetTrackSpeed(kTrackFlagDefault, -1.0f);
      EXPECT_TRUE(c.GetExecutingTrack()->HasFlag(kTrackFlagReverse));
      const EVec3 d = Advance(c, 0.2f);  // 12 frames back: 5 -> -7 -> 23
      EXPECT_FLOAT_EQ(c.GetTrackFrame(kTrackFlagDefault), 23.0f);
      EXPECT_TRUE(c.IsTrackAnimComplete(kTrackFlagDefault));
      // The motion is summed in two parts, down to frame 0 and then from frame 30 down to 23: -0.5
      // - 0.7 = -1.2. Subtracting the end positions alone would give +1.8.
      EXPECT_NEAR(d.x, (0.0f - 0.5f) + (2.3f - 3.0f), 1e-4f);
      c.Shutdown(&m_owner);
    }
    {
      EAnimController c;
      Start(c, "STOP31", 5.0f);
      c.SetTrackSpeed(kTrackFlagDefault, -1.0f);
      // 12 frames back from 5 would be -7; the position is held at 0 and the track stays valid,
      // unlike stop mode reaching its end forwards.
      Advance(c, 0.2f);
      EXPECT_TRUE(c.IsTrackValid(kTrackFlagDefault)) << "played backwards, stop mode holds";
      EXPECT_EQ(c.GetTrackFrame(kTrackFlagDefault), 0.0f);
      c.Shutdown(&m_owner);
    }
    {
      EAnimController c;
      Start(c, "LOOP31", 28.0f);
      Advance(c, 0.0f);
      // 4 frames forward across the end against 26 backward; the frame is not advanced.
      c.SetTrackFrame(kTrackFlagDefault, 2.0f, true);
      // Update is called directly to pass a chosen step. Half a second is 30 frames, a whole lap,
      // so if it were added the position would still read 2; completion and 3.0 of extra motion
      // are what would reveal it.
      _dt = 0.5f;
      EVec3 d(0.0f, 0.0f, 0.0f);
      c.Update(&d, nullptr, kOne);
      EXPECT_FLOAT_EQ(c.GetTrackFrame(kTrackFlagDefault), 2.0f);
      EXPECT_FALSE(c.IsTrackAnimComplete(kTrackFlagDefault)) << "a move completes nothing";
      EXPECT_NEAR(d.x, (3.0f - 2.8f) + (0.2f - 0.0f), 1e-4f);
      // The next frame advances normally again.
      Advance(c, 0.05f);
      EXPECT_FLOAT_EQ(c.GetTrackFrame(kTrackFlagDefault), 5.0f);
      c.Shutdown(&m_owner);
    }
  });
}

TEST_F(PlaybackTest, AOneFrameLoopStaysOnItsFrameInsteadOfLoopingForEver) {
  Run([&] {
    // A one-frame loop has a lap of 0 frames, so wrapping by whole laps could never bring a
    // position into range. Its position must come out as 0 in either direction, and the track
    // still counts as complete and valid.
    const struct {
      const char* anim;
      float speed;
      float frame;
    } cases[] = {
        {"ONEFRAME", 1.0f, 0.0f},   {"ONEFRAME", -1.0f, 0.0f},
        // The boundary's other side: two frames loop as before (0 + 1.5 -> 0.5).
        {"TWOFRAMES", 1.0f, 0.5f},  {"TWOFRAMES", -1.0f, 0.5f},
    };
    for (const auto& k : cases) {
      EAnimController c;
      Start(c, k.anim, 0.0f);
      c.SetTrackSpeed(kTrackFlagDefault, k.speed);
      // Backward rows start from frame 1, so TWOFRAMES goes 1 - 1.5 = -0.5 and wraps by its lap of
      // 1 to 0.5. For ONEFRAME this start lies past its single frame, and the result must still be
      // 0.
      if (k.speed < 0.0f) c.SetTrackFrame(kTrackFlagDefault, 1.0f, false);
      Advance(c, 0.025f);  // 1.5 frames
      EXPECT_FLOAT_EQ(c.GetTrackFrame(kTrackFlagDefault), k.frame) << k.anim << " " << k.speed;
      EXPECT_TRUE(c.IsTrackAnimComplete(kTrackFlagDefault)) << k.anim;
      EXPECT_TRUE(c.IsTrackValid(kTrackFlagDefault));
      c.Shutdown(&m_owner);
    }
  });
}

TEST_F(PlaybackTest, ATrackLockedToAOneFrameMasterTakesPositionZero) {
  Run([&] {
    EAnimController c;
    Start(c, "ONEFRAME", 0.0f);
    EACTrack* master = c.GetExecutingTrack();
    EACTrack* slave = c.SetTrackAnim(eTrackFlags(0x100), Id("LOOP31"), -1, -1.0f, nullptr);
    ASSERT_NE(slave, nullptr);
    // An overlay is inactive until it has an intensity, and the form taking the track pointer is
    // needed here because the flag form acts only on an active track.
    c.SetTrackIntensity(slave, 1.0f, true);
    c.SetTrackPhaseLock(slave, master, 0.25f);
    // A one-frame master has no length to take a phase from. The answer is plain 0, without the
    // offset, which alone would have given 0.25 * 30 = 7.5.
    EXPECT_EQ(c.GetSlavePos(slave, master), 0.0f);
    Advance(c, 0.1f);
    EXPECT_EQ(slave->m_position, 0.0f);
    c.Shutdown(&m_owner);

    // With two frames the master's phase carries over: 0.5 of the way, plus the offset.
    Start(c, "TWOFRAMES", 0.5f);
    // The controller was shut down and initialised again by Start, so both track pointers are
    // fetched anew.
    master = c.GetExecutingTrack();
    slave = c.SetTrackAnim(eTrackFlags(0x100), Id("LOOP31"), -1, -1.0f, nullptr);
    c.SetTrackIntensity(slave, 1.0f, true);
    c.SetTrackPhaseLock(slave, master, 0.25f);
    EXPECT_FLOAT_EQ(c.GetSlavePos(slave, master), 0.75f * 30.0f);
    c.Shutdown(&m_owner);
  });
}

TEST_F(PlaybackTest, IntensitiesAreClampedAndBlendsReachTheirTarget) {
  Run([&] {
    EAnimController c;
    c.Init(&m_owner, Id("RIG4"), kAnimatedObject, 0);
    EACTrack* overlay = c.SetTrackAnim(eTrackFlags(0x100), Id("LOOP31"), -1, -1.0f, nullptr);
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->IsActive()) << "an overlay plays nothing until its intensity is set";
    c.SetTrackIntensity(eTrackFlags(0x100), 0.5f);
    EXPECT_FALSE(overlay->IsActive()) << "the flag's form needs an active track";
    // Stored intensities stay within 0 to 1, NaN becomes 0, and a track is active only above 0.
    // The rows that deactivate the overlay come last, so the earlier ones work on the same running
    // track.
    const struct {
      float value;
      float stored;
      bool active;
    } cases[] = {{0.5f, 0.5f, true},
                 {1.5f, 1.0f, true},
                 {1.0f, 1.0f, true},
                 {-0.2f, 0.0f, false},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f, false},
                 {0.0f, 0.0f, false}};
    for (const auto& k : cases) {
      // A row that ended at 0 can leave the track without an animation, so the overlay is set up
      // again before the next value is tried.
      if (overlay->m_anim == nullptr)
        overlay = c.SetTrackAnim(eTrackFlags(0x100), Id("LOOP31"), -1, -1.0f, nullptr);
      c.SetTrackIntensity(overlay, k.value, true);
      EXPECT_EQ(overlay->m_intensity, k.stored) << k.value;
      EXPECT_EQ(overlay->IsActive(), k.active) << k.value;
    }

    // Hermite: 0.5 away in a blend of 0.4 per unit takes 0.2 s.
    overlay = c.SetTrackAnim(eTrackFlags(0x100), Id("LOOP31"), -1, -1.0f, nullptr);
    c.SetTrackIntensity(overlay, 1.0f, true);
    c.SetTrackBlendHermite(overlay, 0.5f, 0.4f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(overlay->m_blend.duration, 0.2f);
    Advance(c, 0.1f);
    // With both end slopes 0 the ease at half time is 0.5, so the value is 1 + (0.5 - 1) * 0.5 =
    // 0.75.
    EXPECT_FLOAT_EQ(overlay->m_intensity, 0.75f) << "half-way, the ease is half-way";
    EXPECT_EQ(overlay->m_blend.kind, EACBlendState::kHermite);
    Advance(c, 0.1f);
    // The last step must land exactly on the target and clear the blend, hence the exact
    // comparison.
    EXPECT_EQ(overlay->m_intensity, 0.5f);
    EXPECT_EQ(overlay->m_blend.kind, EACBlendState::kNone);
    c.SetTrackBlendHermite(overlay, 0.5f, 0.4f, 0.0f, 0.0f);
    EXPECT_EQ(overlay->m_blend.kind, EACBlendState::kNone) << "already its target";
    // A smooth blend to 0 ends, deactivating the track, within its duration.
    c.SetTrackBlendSmooth(overlay, 0.0f, 0.1f, 0.01f);
    // Seven steps of 1/60 s come to about 0.117 s, just over the 0.1 s asked for. The loop stops
    // early once the track goes inactive.
    for (int i = 0; i < 7 && overlay->IsActive(); ++i) Advance(c, 1.0f / 60.0f);
    EXPECT_FALSE(overlay->IsActive());
    // The weight comes first, then the two ends: 2 + 0.25 * (6 - 2) = 3.
    EXPECT_EQ(BlendFloat(0.25f, 2.0f, 6.0f), 3.0f);
    EXPECT_EQ(HermiteBlend(0.5f, 0.0f, 0.0f), 0.5f);
    c.Shutdown(&m_owner);
  });
}

// Seven distinct animations are what the person's test needs: one playing, five blending out and
// one pushed out. They have no keys, since only their identity and position matter.
class TrackTest : public animtest::AnimControllerTest {
 protected:
  void SetUp() override {
    for (const char* name : {"STEP0", "STEP1", "STEP2", "STEP3", "STEP4", "STEP5", "STEP6"})
      AddAnim(AnimBuilder(name, 31));
  }
};

TEST_F(TrackTest, APersonKeepsAtMostFiveTracksBlendingOut) {
  Run([&] {
    EAnimController c;
    c.Init(&m_owner, Id("RIG4"), kAnimatedPerson, 0);
    // The six main tracks are one for the running animation and five for those blending out.
    ASSERT_EQ(c.GetMainTrackCount(), 6);
    ASSERT_EQ(c.GetOverlayTrackCount(), 9);
    const char* steps[] = {"STEP0", "STEP1", "STEP2", "STEP3", "STEP4", "STEP5", "STEP6"};
    EACTrack* first = nullptr;
    for (int i = 0; i < 7; ++i) {
      EACTrack* outgoing = nullptr;
      EACTrack* t = c.SetTrackAnim(kTrackFlagDefault, Id(steps[i]), kTrackBlendDefault, -1.0f, &outgoing);
      ASSERT_NE(t, nullptr) << i;
      if (i == 0) first = t;
      EXPECT_EQ(outgoing != nullptr, i > 0) << i;
      EXPECT_EQ(c.GetOutgoingCount(), unsigned(std::min(i, 5))) << i;
      // Time has to pass between starts, because a second start in the same frame takes over the
      // first one's track and leaves nothing outgoing. The steps are short so that the earlier
      // tracks are still blending out at the end.
      Advance(c, 0.01f);
    }
    // The oldest went when a sixth would have joined; the rest blend out, newest first.
    std::set<int> seen;
    for (int k = 0; k < 5; ++k) {
      const EACTrack* t = c.GetTrack(c.GetOutgoingEntry(k));
      ASSERT_NE(t, nullptr);
      EXPECT_TRUE(t->IsActive() && t->HasFlag(kTrackFlagOutgoing));
      // STEP6 is playing, so entry 0 is STEP5 and entry 4 is STEP1; STEP0 is the one dropped.
      EXPECT_EQ(t->m_animId, Id(steps[5 - k]));
      seen.insert(t->m_index);
    }
    // Five different indices prove that no track is listed twice.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(c.GetTrackAnimId(kTrackFlagExecuting), Id("STEP6"));
    EXPECT_EQ(c.GetExecutingTrack(), first) << "the track freed by the oldest";
    EXPECT_TRUE(c.OutgoingBlendingInProcess());

    // The running animation is not restarted.
    Advance(c, 0.1f);
    // The advance above moves the position away from 0, so a restart would show in the comparison
    // below.
    const float frame = c.GetTrackFrame(kTrackFlagDefault);
    EXPECT_EQ(c.SetTrackAnim(kTrackFlagDefault, Id("STEP6"), -1, -1.0f, nullptr), c.GetExecutingTrack());
    EXPECT_EQ(c.GetTrackFrame(kTrackFlagDefault), frame);
    // One that cannot be loaded leaves it playing.
    EXPECT_EQ(c.SetTrackAnim(kTrackFlagDefault, Id("NOSUCH"), -1, -1.0f, nullptr), nullptr);
    EXPECT_EQ(c.GetTrackAnimId(kTrackFlagDefault), Id("STEP6"));
    EXPECT_TRUE(c.IsTrackValid(kTrackFlagDefault));
    // A query of another kind answers as for no track.
    EXPECT_TRUE(c.IsTrackAnimComplete(kTrackFlagSkillIdle));
    EXPECT_EQ(c.GetTrackFrame(kTrackFlagSkillIdle), 0.0f);
    c.Shutdown(&m_owner);
    EXPECT_FALSE(c.HasTracks());
  });
}

TEST_F(TrackTest, TwoStartsInOneFrameUseOneTrackAndEveryOverlayCanBeBusy) {
  Run([&] {
    EAnimController c;
    c.Init(&m_owner, Id("RIG4"), kAnimatedObject, 0);
    EACTrack* a = c.SetTrackAnim(kTrackFlagDefault, Id("STEP0"), -1, -1.0f, nullptr);
    EACTrack* outgoing = nullptr;
    EACTrack* b = c.SetTrackAnim(kTrackFlagDefault, Id("STEP1"), -1, -1.0f, &outgoing);
    // No update runs between the two starts, so the second replaces the first in place and there
    // is nothing to blend out.
    EXPECT_EQ(a, b);
    EXPECT_EQ(outgoing, nullptr);
    EXPECT_EQ(c.GetOutgoingCount(), 0u);
    EXPECT_EQ(c.GetTrackAnimId(kTrackFlagDefault), Id("STEP1"));

    EXPECT_EQ(c.GetOpenOverlayTrackIndex(), 3) << "the first overlay follows the 3 main tracks";
    for (uint32_t flag : {0x100u, 0x200u}) {
      EACTrack* overlay = c.SetTrackAnim(eTrackFlags(flag), Id("STEP2"), -1, -1.0f, nullptr);
      ASSERT_NE(overlay, nullptr);
      // The intensity is what makes each overlay busy; without it the track would stay inactive.
      c.SetTrackIntensity(overlay, 1.0f, true);
    }
    // 0 means that no overlay is free. It cannot be mistaken for one, because index 0 belongs to a
    // main track.
    EXPECT_EQ(c.GetOpenOverlayTrackIndex(), 0);
    EXPECT_EQ(c.SetTrackAnim(eTrackFlags(0x400), Id("STEP2"), -1, -1.0f, nullptr), nullptr)
        << "beyond the object's two overlays";
    c.StopTrack(eTrackFlags(0x200));
    // Stopping the 0x200 overlay frees the second of the two, at index 3 + 1 = 4.
    EXPECT_EQ(c.GetOpenOverlayTrackIndex(), 4);
    c.Shutdown(&m_owner);
  });
}

// Each animation isolates one effect: distinct rotations on nodes 1 to 3 so that an exchange is
// visible, a non-uniform scale, a uniform scale, and a morph value.
class PoseTest : public animtest::AnimControllerTest {
 protected:
  void SetUp() override {
    AnimBuilder mirror("HANDS", 2);
    mirror.Rotation(1, Unit(0.3f, 0.2f, 0.1f))
        .Rotation(2, Unit(0.1f, 0.2f, 0.3f))
        .Rotation(3, Unit(-0.4f, 0.1f, 0.5f));
    AddAnim(mirror);
    AnimBuilder stretch("STRETCH", 2);
    stretch.Scale(1, EVec3(1.0f, 2.0f, 1.0f));
    AddAnim(stretch);
    AnimBuilder grow("GROW", 2);
    grow.Scale(1, EVec3(2.0f, 2.0f, 2.0f));
    AddAnim(grow);
    AnimBuilder morph("MORPH", 2);
    morph.ConstantMorph(0.25f);
    AddAnim(morph);
    // The spine's rest axes are turned a quarter about z: x runs along the model's y.
    animtest::AnimControllerTest* self = this;
    (void)self;
    CharacterFile rig = animtest::FourNodeSkeleton();
    float* axes = rig.nodes[1].matrix2;
    // Each group of four is the image of one axis: x goes to (0, 1, 0) and y to (-1, 0, 0). The
    // copy is made before AddCharacter so that the registered skeleton has the turned axes.
    const float quarter[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::copy(quarter, quarter + 16, axes);
    AddCharacter(rig);
  }
};

// Mirrors a rotation across the plane at right angles to x: turning about x is kept, turning about
// y and z is reversed. Applying it twice gives back the original.
EQuat Reflected(const EQuat& q) { return EQuat(q.x, -q.y, -q.z, q.w); }

// Compares component by component, so q and -q count as different although they are the same
// rotation.
void ExpectQuat(const EQuat& a, const EQuat& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-6f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-6f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-6f) << what;
  EXPECT_NEAR(a.w, b.w, 1e-6f) << what;
}

TEST_F(PoseTest, MirroringExchangesThePairedHandsAndSkipsPairsOutsideTheSkeleton) {
  Run([&] {
    EAnimController c;
    c.Init(&m_owner, Id("RIG4"), kAnimatedPerson, 0);
    ASSERT_EQ(c.GetNodeCount(), 4);
    // Pairs naming nodes beyond the skeleton, at its end and past it.
    c.GetCharacter()->AddMirrorBonePair(4, 1);
    c.GetCharacter()->AddMirrorBonePair(9, 2);
    c.SetTrackAnim(kTrackFlagDefault, Id("HANDS"), -1, -1.0f, nullptr);
    Advance(c, 0.0f);
    EMat4 model;
    model.Id();
    c.Compute(model);
    const EACNodeState* s = c.GetNodeStates();
    ExpectQuat(s[2].rotation, Unit(0.1f, 0.2f, 0.3f), "unmirrored left hand");
    c.UpdateMirrorForTrack(kTrackFlagExecuting, true);
    EXPECT_TRUE(c.IsMirrorNeeded());
    // A pose is computed once a frame, so a new frame has to begin before Compute can show the
    // mirror. The pointer s is kept, and the new rotations are read through it.
    Advance(c, 0.0f);
    c.Compute(model);
    ExpectQuat(s[2].rotation, Reflected(Unit(-0.4f, 0.1f, 0.5f)), "left takes the right's pose");
    ExpectQuat(s[3].rotation, Reflected(Unit(0.1f, 0.2f, 0.3f)), "and the right the left's");
    ExpectQuat(s[1].rotation, Reflected(Unit(0.3f, 0.2f, 0.1f)), "the spine pairs with itself");
    c.Shutdown(&m_owner);
  });
}

TEST_F(PoseTest, ANonUniformScaleIsAppliedAlongTheRestAxes) {
  Run([&] {
    const struct {
      const char* anim;
      bool nonUniform;
      // For STRETCH the rest axes take x to (0, 1, 0) and the y factor 2 makes it (0, 2, 0). The
      // uniform GROW gives (2, 0, 0), with no turn from the rest axes.
      EVec3 xAxis;  // the image of x under the spine's matrix
    } cases[] = {{"STRETCH", true, EVec3(0.0f, 2.0f, 0.0f)},
                 {"GROW", false, EVec3(2.0f, 0.0f, 0.0f)}};
    for (const auto& k : cases) {
      EAnimController c;
      c.Init(&m_owner, Id("RIG4"), kAnimatedObject, 0);
      c.SetTrackAnim(kTrackFlagDefault, Id(k.anim), -1, -1.0f, nullptr);
      Advance(c, 0.0f);
      EMat4 model;
      model.Id();
      c.Compute(model);
      EXPECT_EQ(c.NonUniformScaleSeen(), k.nonUniform) << k.anim;
      const EMat4& m = c.GetNodeMatrix(1);
      EXPECT_NEAR(m[0].x, k.xAxis.x, 1e-6f) << k.anim;
      EXPECT_NEAR(m[0].y, k.xAxis.y, 1e-6f) << k.anim;
      // Scaled about the spine's rest position, which stays where it was.
      EXPECT_EQ(c.CalcNodePos(1), EVec3(2.0f, 3.0f, 0.0f)) << k.anim;
      c.Shutdown(&m_owner);
    }
  });
}

// The callback is a plain function and cannot capture a local, so the count is kept here and must
// be reset before use.
int g_computes = 0;
void CountCompute(uint32_t, const EMat4&, ERCharacter*, EMat4*) { ++g_computes; }

TEST_F(PoseTest, APoseIsComputedOnceAFrameAndMorphChannelsGiveTwiceTheirValue) {
  Run([&] {
    EAnimController c;
    c.Init(&m_owner, Id("RIG4"), kAnimatedObject, 0);
    c.SetPostComputeCallback(&CountCompute, 0);
    EMat4 model;
    model.Id();
    g_computes = 0;
    c.Compute(model);
    EXPECT_EQ(g_computes, 0) << "no track plays";
    c.SetTrackAnim(kTrackFlagDefault, Id("MORPH"), -1, -1.0f, nullptr);
    Advance(c, 0.0f);
    c.Compute(model);
    c.Compute(model);
    EXPECT_EQ(g_computes, 1);
    // The override flag forces another computation within the same frame, which the plain second
    // call above did not get.
    c.SetDrawOverrideFlag(true);
    c.Compute(model);
    EXPECT_EQ(g_computes, 2);
    c.SetDrawOverrideFlag(false);
    const EACAttributeStates& pose = c.GetAttributeStates();
    EXPECT_EQ(pose.m_morphWeightsValid, 1);
    // The animation's value 0.25 comes out doubled as 0.5, while a channel it does not drive stays
    // at 0.
    EXPECT_EQ(pose.m_morphWeights[0], 0.5f);
    EXPECT_EQ(pose.m_morphWeights[1], 0.0f);
    // Frozen: the matrices stay while the controller is disabled.
    c.Enable(false, model);
    EXPECT_FALSE(c.IsEnabled());
    // The address is compared, not the contents: it must stay the same while disabled, and the
    // first computation after enabling must give a different one.
    const EMat4* frozen = c.GetNodeMatrices();
    Advance(c, 0.1f);
    c.Compute(model);
    EXPECT_EQ(g_computes, 2);
    EXPECT_EQ(c.GetNodeMatrices(), frozen);
    c.Enable(true, model);
    Advance(c, 0.1f);
    c.Compute(model);
    EXPECT_EQ(g_computes, 3);
    EXPECT_NE(c.GetNodeMatrices(), frozen);
    c.Shutdown(&m_owner);
  });
}

}  // namespace
