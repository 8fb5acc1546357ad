// The person animator following routes (turns, walking from point to point, the end turns, the
// answers the routing sees each tick) and its locomotion rules (turn sizes and rates, the walk
// style of a route's first stretch, direct control's step, the measurement of walk speeds).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/anim/AnimControllerTestSupport.h"
#include "engine/resource/EAnimManager.h"
#include "engine/resource/ERAnim.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/objects/CCollisionGrid.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/XRoute.h"

namespace {

constexpr float kFollowTestPi = 3.14159265358979f;
constexpr float kFollowFrame = 1.0f / 30.0f;

FTilePt FollowTiles(float x, float y) { return FTilePt(FInt(int(x * 16.0f)), FInt(int(y * 16.0f))); }

// A Tuk that can stand anywhere on an empty lot.
class OpenFloorTuk : public cXPerson {
 public:
  OpenFloorTuk() : cXPerson(nullptr) {}
  bool CanPlace(const FTilePt&, int, cXObject*, int) override { return placeable; }
  bool placeable = true;
};

// An animator whose inner state the tests may set.
class TestAnimator : public SAnimator2 {
 public:
  using SAnimator2::SAnimator2;
  void SetRouteIndex(int i) { m_routeIndex = i; }
  void SetFollowModeValue(int mode) { m_followMode = mode; }
  void SetLocomotion(int state) { m_locomotionState = state; }
  void SetFlags(uint32_t bits) { m_flags |= bits; }
  void SetSpeedValue(float speed) { m_speed = speed; }
  float GetPosX() const { return m_position.x; }
  float GetPosY() const { return m_position.y; }
};

class FollowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CCollisionGrid* grid = cXPerson::GetStaticCollisionGrid();
    if (!grid->IsInitialized()) grid->Initialize(g_CollisionBucketSize, g_CollisionGridSize);
    grid->ClearAllBuckets();
    tuk.SetObjectID(1);
    anim.Initialize(&tuk);
    anim.SetTimeMultiplier(1.0f);
  }
  void TearDown() override { cXPerson::GetStaticCollisionGrid()->ClearAllBuckets(); }
  // Starts a follow of the route from its first point.
  void Begin(const TileList& route) {
    tuk.SetLocation(route.front(), 1);
    tuk.GetPath() = route;
    anim.BeginFollow(10.0f);
  }
  // Ticks and frames until the follow answers something other than 2; the frames it took.
  int WalkToTheEnd(int limit = 2000) {
    for (int f = 0; f < limit; ++f) {
      const int answer = anim.FollowOneStep();
      if (answer != 2) {
        last = answer;
        return f;
      }
      anim.moveAnimation(kFollowFrame);
    }
    last = 2;
    return limit;
  }

  SimulatorTestWorld world;
  OpenFloorTuk tuk;
  TestAnimator anim;
  int last = -1;
};

TEST_F(FollowTest, ATukWalksThreeAndFourPointRoutesAndIsPlacedAtTheEnd) {
  struct Case {
    TileList route;
    size_t smoothed;  // points left once smoothed
  };
  const std::vector<Case> cases = {
      {{FollowTiles(5, 5), FollowTiles(9, 5), FollowTiles(9, 4)}, 3},
      // The corner's chord is free: the Tuk cuts across.
      {{FollowTiles(5, 5), FollowTiles(9, 5), FollowTiles(9, 8), FollowTiles(10, 8)}, 3},
      // A blocked chord keeps the corner.
      {{FollowTiles(5, 5), FollowTiles(9, 5), FollowTiles(9, 8), FollowTiles(14, 8), FollowTiles(14, 7)}, 4},
  };
  const std::vector<PenaltyRect> wall = {PenaltyRect(6 * 16 + 8, 6 * 16, 7 * 16 + 8, 7 * 16,
                                                     PenaltyRect::kImpassable)};
  for (const Case& c : cases) {
    anim.EndFollow();
    if (c.smoothed == 4) cXPerson::GetStaticCollisionGrid()->AddRectsToBuckets(wall);
    Begin(c.route);
    EXPECT_TRUE(anim.IsRouting());
    const TileList& route = tuk.GetPath();
    EXPECT_EQ(route.size(), c.smoothed);
    float length = 0.0f;  // tiles to walk, to the point before the last
    for (size_t i = 1; i + 1 < route.size(); ++i)
      length += std::sqrt(float(route[i].SquareDist(route[i - 1]))) / 16.0f;
    const int frames = WalkToTheEnd();
    EXPECT_EQ(last, 1) << c.smoothed;
    // At the walk's 28.8 sixteenths a second, with its ramps and turns.
    const float seconds = length * 16.0f / SAnimator2::kTukMoveWalkVelocity;
    EXPECT_GE(frames, int(seconds / kFollowFrame)) << c.smoothed;
    EXPECT_LE(frames, int(seconds / kFollowFrame) + 30) << c.smoothed;
    const FTilePt end = tuk.GetPath()[tuk.GetPath().size() - 2];
    EXPECT_EQ(tuk.GetLocation(), end) << c.smoothed;
    EXPECT_FLOAT_EQ(anim.GetPosX(), float(end.x.Raw()));
    // Facing the last point: its direction as the person's eighth of a turn.
    EXPECT_EQ(tuk.GetData(1), end.GetApproximateDirection(tuk.GetPath().back())) << c.smoothed;
    EXPECT_TRUE(anim.EndFollow());
    EXPECT_FALSE(anim.IsFollowing());
  }
}

TEST_F(FollowTest, CoincidingFirstPointsOnlyTurn) {
  Begin({FollowTiles(5, 5), FollowTiles(5, 5), FollowTiles(5, 9)});
  EXPECT_EQ(anim.GetMinMovementIndex(), 1);
  anim.moveAnimation(kFollowFrame);
  EXPECT_GE(anim.GetRouteIndex(), 2);  // straight to the end turn
  WalkToTheEnd();
  EXPECT_EQ(last, 1);
  EXPECT_EQ(tuk.GetLocation(), FollowTiles(5, 5));
  EXPECT_NEAR(anim.GetDirection(), -kFollowTestPi / 2.0f, 1e-4f);  // south, y growing
  EXPECT_EQ(tuk.GetData(1), 4);
}

TEST_F(FollowTest, TurnRatesAtPointsPassingShortStretchesAndPausing) {
  // A turn under 0.05 rad keeps the moving turn rate; a bigger one sets it.
  tuk.GetPath() = {FollowTiles(5, 5), FollowTiles(9, 5), FollowTiles(9, 9)};
  anim.SetRouteIndex(2);
  anim.SetMovingTurnRateValue(1.5f);
  anim.SetMovingTurnRate(3, 0.049f);
  EXPECT_FLOAT_EQ(anim.GetMovingTurnRate(), 1.5f);
  anim.SetMovingTurnRate(3, kFollowTestPi / 2.0f);
  EXPECT_NE(anim.GetMovingTurnRate(), 1.5f);

  // A point less than 2 sixteenths past the previous one is passed without moving.
  anim.EndFollow();
  tuk.GetPath() = {FollowTiles(5, 5), FTilePt(FInt(81), FInt(80)), FollowTiles(9, 5)};
  anim.SetPos(80.0f, 80.0f);
  anim.SetRouteIndex(1);
  float remaining = 0.5f;
  EXPECT_TRUE(anim.advanceAlongNode(remaining));
  EXPECT_FLOAT_EQ(remaining, 0.5f);
  EXPECT_FLOAT_EQ(anim.GetPosX(), 80.0f);

  // Paused, the animation's time stands still: the person does not move.
  Begin({FollowTiles(5, 5), FollowTiles(9, 5), FollowTiles(9, 4)});
  anim.SetTimeMultiplier(0.0f);
  for (int f = 0; f < 100; ++f) {
    anim.moveAnimation(0.0f);
    EXPECT_EQ(anim.FollowOneStep(), 2);
  }
  EXPECT_FLOAT_EQ(anim.GetPosX(), 80.0f);
  EXPECT_EQ(tuk.GetLocation(), FollowTiles(5, 5));
  EXPECT_TRUE(anim.IsRouting());
  EXPECT_FALSE(anim.EndFollow());  // cut short
}

TEST_F(FollowTest, ASidestepAtDoubleSpeedOrMoreUsesTheMovingStyleAtOnce) {
  for (float multiplier : {1.0f, 2.0f}) {
    Begin({FollowTiles(5, 5), FollowTiles(7, 5), FollowTiles(7, 4)});
    anim.SetFollowModeValue(SAnimator2::kFollowSidestep);
    anim.SetWalkRunStyle(SAnimator2::kStyleSidestepStart);
    anim.SetFlags(SAnimator2::kFlagWalkRunStarted);
    anim.SetTimeMultiplier(multiplier);
    float desired = 0.0f, delta = 0.0f;
    anim.followSidestepUpdate(desired, delta, kFollowFrame);
    EXPECT_EQ(anim.GetWalkRunStyle(), multiplier >= 2.0f ? SAnimator2::kStyleSidestep
                                                         : SAnimator2::kStyleSidestepStart);
    anim.EndFollow();
  }
}

// Mended fault: a route of fewer than two points is not read past its end; the follow is over
// at once and the person stays where it stands.
TEST_F(FollowTest, ARouteOfFewerThanTwoPointsEndsAtOnce) {
  for (const TileList& route : {TileList{FollowTiles(6, 6)}, TileList{}}) {
    tuk.SetLocation(FollowTiles(6, 6), 1);
    tuk.GetPath() = route;
    anim.BeginFollow(0.0f);
    anim.moveAnimation(kFollowFrame);
    EXPECT_EQ(anim.FollowOneStep(), 1);
    EXPECT_EQ(tuk.GetLocation(), FollowTiles(6, 6));
    EXPECT_TRUE(anim.EndFollow());
  }
}

TEST_F(FollowTest, TurnsAreSizedToTheSmallestAnimationThatCoversThem) {
  struct Case {
    float delta;
    int dir;
  };
  for (const Case& c : {Case{0.0f, 0}, Case{0.1f, -1}, Case{-0.1f, 1}, Case{kFollowTestPi / 4.0f, -3},
                        Case{-1.5f, 3}, Case{-kFollowTestPi / 2.0f, 4}, Case{kFollowTestPi, -5}, Case{-3.0f, 5}})
    EXPECT_EQ(SAnimator2::getShuffleDirFromDeltaDir(c.delta), c.dir) << c.delta;
  EXPECT_FLOAT_EQ(SAnimator2::GetAnimationTurnAngle(-3), kFollowTestPi / 2.0f);
  EXPECT_FLOAT_EQ(SAnimator2::GetAnimationTurnAngle(1), -kFollowTestPi / 8.0f);
  EXPECT_FLOAT_EQ(SAnimator2::GetAnimationTurnAngle(-5), kFollowTestPi);

  // An eighth of a turn (pi/4) plays the quarter-turn (pi/2) animation with a correction rate;
  // no turn animation is measured, so it takes 0.7 s.
  anim.initShuffleRotation(kFollowTestPi / 4.0f);
  EXPECT_EQ(anim.GetShuffleDir(), -3);
  EXPECT_FLOAT_EQ(anim.GetTurnRateCorrection(), (kFollowTestPi / 4.0f - kFollowTestPi / 2.0f) / 0.7f);
  EXPECT_FLOAT_EQ(anim.GetShuffleTurnRate(), (kFollowTestPi / 4.0f) / 0.7f);
  EXPECT_FLOAT_EQ(anim.setRotationRateFromShuffleDir(2, 0.01f), 0.7f);
  EXPECT_FLOAT_EQ(anim.GetShuffleTurnRate(), kFollowTestPi / 8.0f);  // at least pi/8
}

TEST_F(FollowTest, TurningStepsInVehiclesAndAtHighSpeed) {
  anim.SetDirection(0.0f);
  // 2.2 pi rad/s outside the walk: a frame turns 2.2 pi / 30.
  EXPECT_FALSE(anim.rotateAnimation(kFollowFrame, 1.0f, 1.0f));
  EXPECT_NEAR(anim.GetDirection(), 2.2f * kFollowTestPi * kFollowFrame, 1e-5f);
  // At twice the speed or more the turn is done in one frame.
  anim.SetTimeMultiplier(2.0f);
  EXPECT_TRUE(anim.rotateAnimation(kFollowFrame, 1.0f, 1.0f - anim.GetDirection()));
  EXPECT_FLOAT_EQ(anim.GetDirection(), 1.0f);
  // A Tuk in a vehicle never turns.
  anim.SetLocomotion(SAnimator2::kInVehicle);
  EXPECT_FALSE(anim.rotateAnimation(kFollowFrame, -1.0f, -2.0f));
  EXPECT_FLOAT_EQ(anim.GetDirection(), 1.0f);
}

TEST_F(FollowTest, TheFirstStretchIsWalkedAndADirectControlStepIsCutToEight) {
  tuk.SetData(17, SAnimator2::kStyleRun);  // the behaviour asks for a run
  Begin({FollowTiles(5, 5), FollowTiles(15, 5), FollowTiles(15, 4)});
  EXPECT_EQ(anim.GetWalkRunStyle(), SAnimator2::kStyleRun);
  anim.SetFollowModeValue(SAnimator2::kFollowMiddle);
  anim.SetRouteIndex(1);
  anim.initWalkRun();
  EXPECT_EQ(anim.GetWalkRunStyle(), SAnimator2::kStyleWalk);
  EXPECT_EQ(anim.GetPrevWalkRunStyle(), SAnimator2::kStyleRun);
  anim.EndFollow();

  // Direct control at run speed over a long frame: 92.16 a second, cut to 8 sixteenths.
  anim.SetAnimState(SAnimator2::kAnimFreeMove);
  anim.SetDirection(0.0f);
  anim.SetPos(160.0f, 160.0f);
  const float saved = _dt;
  _dt = 0.5f;
  anim.handleFreeMoveWalkRunAnimation();
  _dt = saved;
  EXPECT_FLOAT_EQ(anim.GetPosX(), 168.0f);
  EXPECT_FLOAT_EQ(anim.GetPosY(), 160.0f);
  EXPECT_EQ(anim.GetWalkRunStyle(), SAnimator2::kStyleDCRun);
}

// Under direct control the animator turns to the asked facing first (state 12), then takes the asked
// walk or run; a run stops through the run stop (state 11) while a walk stands at once; the stick
// moves the Tuk only in states 13 and 14. A turn from standing silences the Tuk's sounds first.
TEST_F(FollowTest, DirectControlTurnsFirstThenWalksOrRunsAndARunStopsThroughTheRunStop) {
  static std::vector<int> s_quieted;
  s_quieted.clear();
  const PresentationHooks savedHooks = cXObject::sPresentationHooks;
  cXObject::sPresentationHooks.quietBySourceID = [](int source) { s_quieted.push_back(source); };
  anim.SetPlayerControl(true);
  anim.SetAnimState(SAnimator2::kAnimFreeIdle);
  anim.SetDirection(0.0f);
  anim.SetPos(160.0f, 160.0f);
  const float saved = _dt;
  _dt = kFollowFrame;
  const float facing = kFollowTestPi / 2.0f - 0.1f;
  anim.SetDesiredFacing(facing);
  anim.SetDesiredAnimState(SAnimator2::kAnimFreeMove);
  anim.updateFreeMoveState();
  EXPECT_EQ(anim.GetAnimState(), SAnimator2::kAnimFreeTurn);
  int frames = 1;
  while (anim.GetAnimState() == SAnimator2::kAnimFreeTurn && frames < 100) {
    anim.updateFreeMoveState();
    ++frames;
  }
  // Almost a quarter turn at 2.5 pi a second: six frames.
  EXPECT_EQ(frames, 6);
  EXPECT_EQ(s_quieted, (std::vector<int>{tuk.GetID()})) << "only the turn's start silences";
  EXPECT_FLOAT_EQ(anim.GetDirection(), facing);
  EXPECT_EQ(anim.GetDesiredFacing(), SAnimator2::kNoFacing);
  EXPECT_EQ(anim.GetAnimState(), SAnimator2::kAnimFreeMove);
  EXPECT_FLOAT_EQ(anim.GetPosX(), 160.0f) << "turning does not move the Tuk";

  // Stick released: the run stops through the run stop, then stands.
  anim.SetDesiredAnimState(SAnimator2::kAnimFreeIdle);
  anim.updateFreeMoveState();
  EXPECT_EQ(anim.GetAnimState(), SAnimator2::kAnimRunStop);
  anim.updateFreeMoveState();
  EXPECT_EQ(anim.GetAnimState(), SAnimator2::kAnimFreeIdle);
  // A walk stands at once.
  anim.SetDesiredAnimState(SAnimator2::kAnimFreeMoveOptional);
  anim.updateFreeMoveState();
  EXPECT_EQ(anim.GetAnimState(), SAnimator2::kAnimFreeMoveOptional);
  anim.SetDesiredAnimState(SAnimator2::kAnimFreeIdle);
  anim.updateFreeMoveState();
  EXPECT_EQ(anim.GetAnimState(), SAnimator2::kAnimFreeIdle);
  // A facing already held is no turn.
  anim.SetDesiredFacing(facing);
  anim.updateFreeMoveState();
  EXPECT_EQ(anim.GetAnimState(), SAnimator2::kAnimFreeIdle);
  EXPECT_EQ(anim.GetDesiredFacing(), SAnimator2::kNoFacing);
  EXPECT_EQ(s_quieted.size(), 1u);
  _dt = saved;
  cXObject::sPresentationHooks = savedHooks;
}

// Along a smoothed route with right-angle corners, the drawn Tuk (the animator's position) stays
// with the Tuk's location (the route point nearest to it) at every frame. At normal speed the walk
// swings out after a corner on the turning circle of its lowest moving turn rate (1.25 pi a
// second), which the route smoother checked is free; from twice the normal speed on every turn is
// done in its frame and the drawn Tuk keeps to the route itself, up to the location's rounding to
// whole sixteenths (it used to walk the rest of the frame after a corner on along the old heading,
// 15 sixteenths off the route walking and 50 running at the fastest speed).
TEST_F(FollowTest, TheDrawnTukStaysWithItsLocationAlongACorneredRoute) {
  struct Case {
    int style;
    float multiplier;
  };
  const std::vector<Case> cases = {{SAnimator2::kStyleWalk, 1.0f}, {SAnimator2::kStyleRun, 1.0f},
                                   {SAnimator2::kStyleWalk, 2.0f}, {SAnimator2::kStyleRun, 5.0f},
                                   {SAnimator2::kStyleWalk, 30.0f}, {SAnimator2::kStyleRun, 30.0f}};
  // Blocks inside the corners keep them when the route is smoothed (the grid holds on to them).
  const std::vector<PenaltyRect> blocks = {
      PenaltyRect(6 * 16, 6 * 16, 9 * 16, 9 * 16, PenaltyRect::kImpassable),
      PenaltyRect(11 * 16, 2 * 16, 14 * 16, 5 * 16, PenaltyRect::kImpassable)};
  cXPerson::GetStaticCollisionGrid()->AddRectsToBuckets(blocks);
  const TileList route = {FollowTiles(2, 5),  FollowTiles(5, 5),  FollowTiles(10, 5), FollowTiles(10, 10),
                          FollowTiles(15, 10), FollowTiles(15, 1), FollowTiles(18, 1), FollowTiles(18, 2)};
  const float rounding = std::sqrt(0.5f);  // the location is the nearest whole sixteenth
  for (const Case& c : cases) {
    anim.EndFollow();
    tuk.SetData(17, short(c.style));
    Begin(route);
    ASSERT_GE(tuk.GetPath().size(), 5u) << "the corners stay";
    anim.SetTimeMultiplier(c.multiplier);
    const float v = anim.GetMovementVelocityFromStyle(c.style);
    const float bound = c.multiplier >= 2.0f ? rounding + 0.01f : 1.5f * v / (1.25f * kFollowTestPi);
    float worst = 0.0f;
    int frames = 0;
    for (; frames < 3000 && anim.FollowOneStep() == 2; ++frames) {
      anim.moveAnimation(kFollowFrame * c.multiplier);
      const float dx = anim.GetPosX() - float(tuk.GetLocation().x.Raw());
      const float dy = anim.GetPosY() - float(tuk.GetLocation().y.Raw());
      worst = std::max(worst, std::sqrt(dx * dx + dy * dy));
    }
    EXPECT_LE(worst, bound) << c.style << " x" << c.multiplier;
    EXPECT_EQ(anim.FollowOneStep(), 1) << c.style << " x" << c.multiplier;
    EXPECT_EQ(tuk.GetLocation(), tuk.GetPath()[tuk.GetPath().size() - 2]);
  }
}

// The walk animation's speed is measured from node 1's forward travel; an animation of one frame
// (mended fault: no frame before its last to read, no time to divide by) keeps the default.
class WalkSpeedTest : public animtest::AnimControllerTest {};

TEST_F(WalkSpeedTest, NodeOnesForwardTravelGivesTheSpeedAndOneFrameIsNotMeasured) {
  AddCharacter(animtest::FourNodeSkeleton());
  AddAnim(animtest::AnimBuilder("A_STRIDE", 31).KeyedTranslation(
      1, {AnimVec3Key{0, EVec3(0.0f, 0.0f, 0.0f)}, AnimVec3Key{30, EVec3(0.0f, 3.0f, 0.0f)}}));
  AddAnim(animtest::AnimBuilder("A_STAND", 1).Translation(1, EVec3(0.0f, 3.0f, 0.0f)));
  AddAnim(animtest::AnimBuilder("A_SHUFFLE", 31).KeyedTranslation(
      1, {AnimVec3Key{0, EVec3(0.0f, 0.0f, 0.0f)}, AnimVec3Key{30, EVec3(0.0f, 0.1f, 0.0f)}}));
  Run([&] {
    AnimRef stride, stand, shuffle;
    stride.id = animtest::Id("A_STRIDE");
    stand.id = animtest::Id("A_STAND");
    shuffle.id = animtest::Id("A_SHUFFLE");
    EResource* resource = _animman.AddRef(stride.id, nullptr, 0);
    ASSERT_NE(resource, nullptr);
    const float rate = static_cast<ERAnim*>(resource)->GetAnimDef().frameRate;
    _animman.DelRef(resource, EResourceManager::kDelRefNormal);
    // Node 1 at frame 29 is 2.9 forward, after 31 / rate x 29 / 30 seconds.
    const float seconds = 31.0f / rate * 29.0f / 30.0f;
    EXPECT_NEAR(SAnimator2::MeasureAnimSpeed(stride), 2.9f * 16.0f / seconds, 1.0f);
    EXPECT_FLOAT_EQ(SAnimator2::MeasureAnimSpeed(stand), 0.0f);
    EXPECT_FLOAT_EQ(SAnimator2::MeasureAnimSpeed(shuffle), 0.0f);  // under 0.2 forward
    AnimRef none;
    none.id = animtest::Id("A_MISSING");
    EXPECT_LT(SAnimator2::MeasureAnimSpeed(none), 0.0f);  // not there: measured another time
  });
}

}  // namespace

