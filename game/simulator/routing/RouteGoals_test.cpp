#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "game/simulator/routing/RouteTestBits.h"
#include "game/simulator/routing/TileWorldTestBits.h"

namespace {

// Local whole tile of a world point.
std::pair<int, int> LocalTile(const FTilePt& p) {
  return {p.x.Integer() - RouteLotTest::kLotX, p.y.Integer() - RouteLotTest::kLotY};
}

std::set<std::pair<int, int>> GoalTiles(const XRoute& route) {
  std::set<std::pair<int, int>> tiles;
  for (const RouteGoal& g : route.GetGoals()) tiles.insert(LocalTile(g.position));
  return tiles;
}

}  // namespace

// A room of local tiles 2..13 on both axes; the mover at (4, 4), the destination at (8, 8).
class RouteGoalsTest : public RouteLotTest {
 protected:
  // A chair sat on from every side, and one sat on only from the side of direction 2.
  static constexpr int16_t kChairDef = 4, kSideChairDef = 5;
  void AddDefinitions() override {
    std::vector<int16_t> sit(kNumEntryPoints, 0);
    sit[26] = 700;
    Things()
        .AddObject(kChairDef, 0x5104,
                   LiveDefinition({{ObjDefFields::kObjectType, 1}, {ObjDefFields::kChairSides, 0xFF}}))
        .AddFunctions(kChairDef, sit)
        .AddObject(kSideChairDef, 0x5105,
                   LiveDefinition({{ObjDefFields::kObjectType, 1}, {ObjDefFields::kChairSides, 0x04}}))
        .AddFunctions(kSideChairDef, sit);
  }
  // A chair at a local tile facing the direction, with one containment slot, on its tile's stack.
  cXObject* Chair(short id, int x, int y, int facing, int16_t def = kChairDef) {
    cXObject* c = Make(def, id);
    c->SetData(8, 0);
    Stand(c, Centre(x, y), facing);
    while (c->GetNumObjectSlots() < 2) c->AddObjectSlot(ObjectSlot());
    m_objects->SetTileObjectID(c->GetCTilePt(), id);
    return c;
  }
  void SetUp() override {
    RouteLotTest::SetUp();
    AddTestBox(Walls(), 2, 2, 13, 13, 1);
  }
  void Build() {
    ComputeRooms();
    ASSERT_NE(0, RoomAt(8, 8));
    mover = Mover(1, Centre(4, 4));
    dest = Thing(2, Centre(8, 8));
  }
  RouteMover* mover = nullptr;
  cXObject* dest = nullptr;
};

// A route whose goals are the ones a test adds, then thinned.
class ThinnedRoute : public XRoute {
 public:
  using XRoute::XRoute;
  void ConstructGoals() override {
    ResetGoals();
    for (const RouteGoal& g : input) AddGoal(g);
    ThinGoals();
  }
  std::vector<RouteGoal> input;
};

TEST(RouteBlockersTest, TheResultFollowsItsOrderOfPrecedence) {
  struct Case {
    bool sitOnly;
    std::vector<int> verdicts;
    bool chair;
    int result;
  };
  const Case cases[] = {
      {false, {}, false, 0},
      {false, {0}, false, 0},  // out of bounds takes no part
      {false, {5}, false, 0},
      {true, {}, false, 10},
      {true, {2}, false, 11},
      {true, {3, 1}, false, 8},
      {true, {3, 1, 4}, false, 13},
      {true, {3, 1, 4}, true, 9},
  };
  for (const Case& c : cases) {
    RouteBlockers b(c.sitOnly);
    for (int v : c.verdicts) b.ProcessTile(v);
    b.chairOccupied = c.chair;
    EXPECT_EQ(c.result, b.ComputeRouteResult()) << "case with " << c.verdicts.size() << " verdicts";
  }
}

TEST(RouteGoalHelpersTest, OffsetsTurnByQuarterTurnsAndStepInDirections) {
  const FTilePt origin{FInt(100), FInt(200)};
  const struct {
    int dir;
    int x, y;
  } turns[] = {{0, 103, 195}, {2, 105, 203}, {4, 97, 205}, {6, 95, 197}, {8, 103, 195}};
  for (const auto& t : turns) {
    FTilePt out;
    TransformToWorldCoords(&origin, 3.0f, -5.0f, t.dir, &out);
    EXPECT_EQ(t.x, out.x.Raw()) << "direction " << t.dir;
    EXPECT_EQ(t.y, out.y.Raw()) << "direction " << t.dir;
  }
  // Fractions are cut toward zero.
  FTilePt cut;
  TransformToWorldCoords(&origin, 2.75f, -2.75f, 0, &cut);
  EXPECT_EQ(102, cut.x.Raw());
  EXPECT_EQ(197, cut.y.Raw());
  const int steps[8][2] = {{0, -16}, {16, -16}, {16, 0}, {16, 16},
                           {0, 16},  {-16, 16}, {-16, 0}, {-16, -16}};
  for (int d = 0; d < 8; ++d) {
    int x = 0, y = 0;
    OffsetCoordsInDirection(d, x, y, 16);
    EXPECT_EQ(steps[d][0], x) << d;
    EXPECT_EQ(steps[d][1], y) << d;
  }
}

TEST_F(RouteGoalsTest, DistancesThirtyTwoToFortyEightExamineRingsTwoAndThree) {
  Build();
  const RoutingSlot slot = RouteTestSlot({0}, 32, 48, 32, 16);
  XRoute route(mover, dest, &slot);
  route.BuildGoalList();
  // Ring 2 is a row of 5 at distance 2 in front (-y), all within 32..48; of ring 3's row of 7
  // only its middle lies within 48.
  const std::set<std::pair<int, int>> expected = {{6, 6}, {7, 6}, {8, 6}, {9, 6}, {10, 6}, {8, 5}};
  EXPECT_EQ(expected, GoalTiles(route));
  EXPECT_EQ(6u, mover->asked.size()) << "candidates outside the distances are not asked";
  EXPECT_EQ(0, route.GetResult());
  // Score: 10 standing + 100 - |whole distance - optimal| x gradient (0.1875, cut) + 25 for a
  // direction no wall spreads to.
  std::map<std::pair<int, int>, int> scores;
  for (const RouteGoal& g : route.GetGoals()) {
    scores[LocalTile(g.position)] = g.score;
    EXPECT_EQ(1, g.directionBits);
  }
  EXPECT_EQ(135, (scores[{8, 6}]));  // 32, the optimal distance
  EXPECT_EQ(135, (scores[{7, 6}]));  // 35: 3 x 0.1875 is cut to 0
  EXPECT_EQ(133, (scores[{6, 6}]));  // 45: 13 x 0.1875 = 2.4
  EXPECT_EQ(132, (scores[{8, 5}]));  // 48: 16 x 0.1875 = 3
}

TEST_F(RouteGoalsTest, AWallBesideTheObjectRemovesItsDirectionAndItsNeighboursBonus) {
  AddTestWall(Walls(), 8, 8, 1, kWallXPlus);
  Build();
  const RoutingSlot slot = RouteTestSlot({1, 2, 3, 4}, 16, 16, 16, 16);
  XRoute route(mover, dest, &slot);
  route.BuildGoalList();
  std::map<int, int> scoreByDirection;
  for (const RouteGoal& g : route.GetGoals()) scoreByDirection[g.directionBits] = g.score;
  EXPECT_EQ(0u, scoreByDirection.count(1 << 2)) << "the blocked direction has no goal";
  // Directions 1 and 3 neighbour the wall: no bonus; direction 4 keeps its 25.
  EXPECT_EQ(110, scoreByDirection[1 << 1]);
  EXPECT_EQ(110, scoreByDirection[1 << 3]);
  EXPECT_EQ(135, scoreByDirection[1 << 4]);
  EXPECT_EQ(0, route.GetResult()) << "goals were found";
}

TEST_F(RouteGoalsTest, BlockersOfEveryCandidateBecomeTheResult) {
  Build();
  cXObject* other = Make(kTukDef, 7);
  cXObject* table = Make(kTableDef, 8);
  const RoutingSlot slot = RouteTestSlot({0}, 16, 16, 16, 16);
  {
    XRoute route(mover, dest, &slot);
    mover->refusals[{12, 11}] = {11, table};
    route.BuildGoalList();
    EXPECT_EQ(0, route.CountGoals());
    EXPECT_EQ(XRoute::kObjectInWay, route.GetResult());
    EXPECT_EQ(8, route.GetBlockingObjectID());
  }
  {
    XRoute route(mover, dest, &slot);
    mover->refusals[{12, 11}] = {11, other};
    route.BuildGoalList();
    EXPECT_EQ(XRoute::kPersonInWay, route.GetResult());
    EXPECT_EQ(7, route.GetBlockingObjectID());
  }
  {
    // The person the route ignores is no blocker: the tile is free.
    XRoute route(mover, dest, &slot);
    route.SetPersonToIgnore(other);
    route.BuildGoalList();
    EXPECT_EQ(1, route.CountGoals());
  }
  {
    XRoute route(mover, dest, &slot);
    mover->refusals[{12, 11}] = {7, nullptr};
    route.BuildGoalList();
    EXPECT_EQ(XRoute::kWallsInWay, route.GetResult());
  }
}

TEST_F(RouteGoalsTest, InvalidDistancesLeaveTheResultAndBuildNoGoals) {
  Build();
  const struct {
    int minimum, maximum, optimal;
  } cases[] = {{0, 0, 0}, {-1, 16, 16}, {16, 513, 16}, {32, 16, 16}, {16, 32, 40}, {16, 32, 8}};
  for (const auto& c : cases) {
    const RoutingSlot slot = RouteTestSlot({0}, c.minimum, c.maximum, c.optimal, 16);
    XRoute route(mover, dest, &slot);
    route.SetResult(XRoute::kFailure);
    route.BuildGoalList();
    EXPECT_EQ(0, route.CountGoals()) << c.minimum << " " << c.maximum << " " << c.optimal;
    EXPECT_EQ(XRoute::kFailure, route.GetResult());
  }
  // The boundary values themselves are valid.
  const RoutingSlot edge = RouteTestSlot({0}, 0, 512, 0, 16);
  XRoute route(mover, dest, &edge);
  route.BuildGoalList();
  EXPECT_GT(route.CountGoals(), 0);
}

TEST_F(RouteGoalsTest, AnotherRoomOrAWallFacingTheObjectRefusesACandidate) {
  // A wall across the room at x = 10: tiles 10.. form another room.
  for (int y = 2; y <= 13; ++y) AddTestWall(Walls(), 9, y, 1, kWallXPlus);
  Build();
  ASSERT_NE(RoomAt(8, 8), RoomAt(10, 8));
  const RoutingSlot slot = RouteTestSlot({2}, 32, 32, 32, 16);
  XRoute route(mover, dest, &slot);
  route.BuildGoalList();
  EXPECT_EQ(0, route.CountGoals());
  EXPECT_EQ(XRoute::kWallsInWay, route.GetResult());
  // One tile in front there is the wall between the candidate and the object: verdict 3.
  FTilePt beside = Centre(9, 8);
  mover->SetData(29, static_cast<short>(RoomAt(9, 8)));
  EXPECT_EQ(kVerdictWall, route.EvalTileForGoal(beside, 6));
  EXPECT_EQ(kVerdictFree, route.EvalTileForGoal(beside, 2));
  FTilePt off{FInt(0), FInt(0)};
  EXPECT_EQ(kVerdictOutside, route.EvalTileForGoal(off, -1));
}

TEST_F(RouteGoalsTest, AnOnTopSlotHasOneGoalOrTheBlockersCode) {
  Build();
  RoutingSlot slot;  // no direction: on top of the object
  XRoute route(mover, dest, &slot);
  route.BuildGoalList();
  ASSERT_EQ(1, route.CountGoals());
  EXPECT_EQ(100, route.GetGoals()[0].score);
  EXPECT_EQ(dest->GetLocation(), route.GetGoals()[0].position);
  mover->refusals[{12, 12}] = {11, dest};
  XRoute blocked(mover, dest, &slot);
  blocked.BuildGoalList();
  EXPECT_EQ(0, blocked.CountGoals());
  EXPECT_EQ(XRoute::kObjectInWay, blocked.GetResult());
}

TEST_F(RouteGoalsTest, HundredGoalsThinToFortyEightKeepingPortalsAndTheLast) {
  Build();
  ThinnedRoute route(mover, dest, nullptr);
  for (int i = 0; i < 100; ++i) {
    RouteGoal g;
    g.position = FTilePt(i, 0);
    g.score = 1 + i;
    route.input.push_back(g);
  }
  route.BuildGoalList();
  ASSERT_EQ(48, route.CountGoals());
  EXPECT_EQ(0, route.GetGoals().front().position.x.Integer());
  EXPECT_EQ(99, route.GetGoals().back().position.x.Integer());
  // Evenly spread: no gap wider than the step (100 / 47, so at most 3 goals apart).
  for (int i = 1; i < route.CountGoals(); ++i) {
    const int gap = route.GetGoals()[i].position.x.Integer() -
                    route.GetGoals()[i - 1].position.x.Integer();
    EXPECT_GE(gap, 1);
    EXPECT_LE(gap, 3);
  }
  // Portal goals are always kept.
  ThinnedRoute portals(mover, dest, nullptr);
  portals.input = route.input;
  portals.input[1].portalID = 40;
  portals.input[2].portalID = 41;
  portals.BuildGoalList();
  std::set<int> kept;
  for (const RouteGoal& g : portals.GetGoals()) kept.insert(g.position.x.Integer());
  EXPECT_TRUE(kept.count(1) && kept.count(2) && kept.count(99));
  // 48 goals or fewer stay as they are.
  ThinnedRoute few(mover, dest, nullptr);
  few.input.assign(route.input.begin(), route.input.begin() + 48);
  few.BuildGoalList();
  EXPECT_EQ(48, few.CountGoals());
}

TEST_F(RouteGoalsTest, GoalBookkeeping) {
  Build();
  XRoute route(mover, dest, nullptr);
  RouteGoal a, b;
  a.score = 30;
  b.score = 50;
  route.AddGoal(a);
  route.AddGoal(b);
  EXPECT_EQ(50, route.GetBestGoalScore());
  EXPECT_FALSE(route.HasCurrentGoal());
  route.SetCurrentGoal(1);
  route.ClearCurrentGoal();
  EXPECT_EQ(0, route.GetNthGoal(1)->score);
  EXPECT_EQ(-1, route.GetBestGoalScore());
  EXPECT_FALSE(route.HasCurrentGoal());
  EXPECT_EQ(nullptr, route.GetNthGoal(2));
  // The mover's facing is back as it was after the goals were built.
  mover->SetData(1, 5);
  const RoutingSlot slot = RouteTestSlot({0}, 16, 16, 16, 16);
  XRoute built(mover, dest, &slot);
  built.BuildGoalList();
  EXPECT_EQ(5, mover->GetDirection());
}

TEST_F(RouteGoalsTest, AnOccupiedChairGivesResultNineWithTheSitterAsBlocker) {
  Build();
  // The chair one tile beyond the row in front of the object, facing it (direction 4).
  cXObject* chair = Chair(6, 8, 6, 4);
  ASSERT_TRUE(chair->IsChair());
  RoutingSlot slot = RouteTestSlot({0}, 16, 32, 32, 16);
  slot.SetMultiplier(RoutingSlot::kPosition0, 0);
  slot.SetMultiplier(RoutingSlot::kPosition1, 1);
  {
    XRoute route(mover, dest, &slot);
    route.BuildGoalList();
    // Every goal sits on that chair, reached from the tiles around it within the rings.
    ASSERT_GT(route.CountGoals(), 0);
    const RouteGoal* front = nullptr;
    for (const RouteGoal& g : route.GetGoals()) {
      EXPECT_EQ(6, g.chairID);
      if (g.position == Centre(8, 7)) front = &g;
    }
    ASSERT_NE(nullptr, front) << "the tile before the chair";
    EXPECT_EQ(1 << 0, front->directionBits) << "the direction from the goal to the chair";
    EXPECT_EQ(10 + 100 + 25, front->score);
  }
  cXObject* sitter = Make(kTukDef, 9);
  chair->GetObjectSlot(0)->SetObjectID(9);
  ASSERT_EQ(sitter, chair->GetContainedObject(0));
  XRoute route(mover, dest, &slot);
  route.BuildGoalList();
  EXPECT_EQ(0, route.CountGoals());
  EXPECT_EQ(XRoute::kChairOccupied, route.GetResult());
  EXPECT_EQ(9, route.GetBlockingObjectID());
  // A chair facing away is no seat: only the sit-only slot is left to blame.
  chair->GetObjectSlot(0)->SetObjectID(0);
  chair->SetData(1, 0);
  XRoute away(mover, dest, &slot);
  away.BuildGoalList();
  EXPECT_EQ(0, away.CountGoals());
  EXPECT_EQ(XRoute::kSitOnly, away.GetResult());
}

// A candidate tile before a free chair gets one goal: standing when standing scores at least as
// much as sitting (the standing placement is tried first), else sitting on the chair.
TEST_F(RouteGoalsTest, EqualStandAndSitScoresTryTheStandingSpotFirst) {
  Build();
  Chair(6, 8, 6, 4);
  const struct {
    int stand, sit;
    short chair;
  } cases[] = {{1, 1, 0}, {1, 2, 6}, {2, 1, 0}};
  for (const auto& c : cases) {
    RoutingSlot slot = RouteTestSlot({0}, 16, 32, 32, 16);
    slot.SetMultiplier(RoutingSlot::kPosition0, c.stand);
    slot.SetMultiplier(RoutingSlot::kPosition1, c.sit);
    XRoute route(mover, dest, &slot);
    route.BuildGoalList();
    const RouteGoal* front = nullptr;
    for (const RouteGoal& g : route.GetGoals())
      if (g.position == Centre(8, 7)) {
        EXPECT_EQ(nullptr, front) << "one goal per candidate";
        front = &g;
      }
    ASSERT_NE(nullptr, front) << c.stand << " " << c.sit;
    EXPECT_EQ(c.chair, front->chairID) << c.stand << " " << c.sit;
  }
}

TEST_F(RouteGoalsTest, ASeatedPersonStartsFromTheChairSideNearestTheDestination) {
  Build();
  cXObject* chair = Chair(6, 6, 6, 0);
  chair->GetObjectSlot(0)->SetObjectID(mover->GetObjectID());
  mover->SetData(26, 6);  // the parent, and its containment slot 0
  mover->SetData(14, 1);
  mover->SetLocation(Centre(6, 6), 1);
  ASSERT_EQ(chair, mover->GetContainer());
  const RoutingSlot slot = RouteTestSlot({0}, 16, 16, 16, 16);
  {
    XRoute route(mover, dest, &slot);
    route.ChooseStartingPoint();
    EXPECT_EQ(Centre(7, 7), route.GetStartPt()) << "the diagonal toward the destination";
    EXPECT_EQ(1 << 3, route.GetExitDirFlag());
  }
  // A person in the way still lets the side qualify; an object does not.
  cXObject* other = Make(kTukDef, 7);
  mover->refusals[{7 + kLotX, 7 + kLotY}] = {11, other};
  {
    XRoute route(mover, dest, &slot);
    route.ChooseStartingPoint();
    EXPECT_EQ(Centre(7, 7), route.GetStartPt());
  }
  cXObject* table = Make(kTableDef, 8);
  mover->refusals[{7 + kLotX, 7 + kLotY}] = {11, table};
  XRoute route(mover, dest, &slot);
  route.ChooseStartingPoint();
  // Two sides lie equally near: the first in direction order (+x) wins.
  EXPECT_EQ(Centre(7, 6), route.GetStartPt());
  EXPECT_EQ(1 << 2, route.GetExitDirFlag());
}

TEST_F(RouteGoalsTest, AChairIsSatOnOnlyFromTheSidesItsDefinitionAllows) {
  Build();
  // The chair beyond the row in front of the object, facing it; only side 2 is open.
  Chair(6, 8, 6, 4, kSideChairDef);
  RoutingSlot slot = RouteTestSlot({0}, 16, 32, 32, 16);
  slot.SetMultiplier(RoutingSlot::kPosition0, 0);
  slot.SetMultiplier(RoutingSlot::kPosition1, 1);
  XRoute route(mover, dest, &slot);
  route.BuildGoalList();
  // Of the tiles around the chair within the rings only the one from which the chair lies in
  // direction 2 (-x of it) sits down.
  ASSERT_EQ(1, route.CountGoals());
  EXPECT_EQ(Centre(7, 6), route.GetNthGoal(0)->position);
  EXPECT_EQ(1 << 2, route.GetNthGoal(0)->directionBits);
  EXPECT_EQ(6, route.GetNthGoal(0)->chairID);
}

TEST_F(RouteGoalsTest, ASeatedPersonLeavesItsChairOnlyByAnOpenSide) {
  Build();
  // Side 2 counts from the chair's facing: facing 2, the open side points to +y.
  cXObject* chair = Chair(6, 6, 6, 2, kSideChairDef);
  chair->GetObjectSlot(0)->SetObjectID(mover->GetObjectID());
  mover->SetData(26, 6);
  mover->SetData(14, 1);
  mover->SetLocation(Centre(6, 6), 1);
  ASSERT_EQ(chair, mover->GetContainer());
  const RoutingSlot slot = RouteTestSlot({0}, 16, 16, 16, 16);
  XRoute route(mover, dest, &slot);
  route.ChooseStartingPoint();
  EXPECT_EQ(Centre(6, 7), route.GetStartPt()) << "not the nearer diagonal (7, 7)";
  EXPECT_EQ(1 << 2, route.GetExitDirFlag());
}
