/*
 * Runs routes on a small lot with two rooms and checks the paths, result codes and obstacles they
 * produce, then tests rectangle merging and the nearest point on a path with tables of cases. The
 * fixture places one mover, and RouteTo gives it a route with its goals already built, ready for
 * FindPath. Time comes from m_clock, whose step sets how far it moves at each reading, so the
 * tests decide exactly where a sliced search pauses. FindPath appends to its list, so tests that
 * search again and look at the path clear it or use a new one.
 */
#include "game/simulator/routing/XRoute.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/simulator/routing/Path.h"
#include "game/simulator/routing/RouteTestBits.h"
#include "game/simulator/routing/TileWorldTestBits.h"

namespace {

// Gives plain vectors, so that two paths are compared point by point.
std::vector<FTilePt> Points(const TileList& l) { return std::vector<FTilePt>(l.begin(), l.end()); }

}  // namespace

// Two rooms side by side: A over local tiles 2..9 x 2..9 and B over 10..17 x 2..9; the mover in A
// at (3, 5).
class XRouteTest : public RouteLotTest {
 protected:
  void SetUp() override {
    RouteLotTest::SetUp();
    AddTestBox(Walls(), 2, 2, 9, 9, 1);
    AddTestBox(Walls(), 10, 2, 17, 9, 1);
    // Rooms are computed once both boxes have their walls. The check below guards the tests that
    // need the two sides to be different rooms.
    ComputeRooms();
    ASSERT_NE(RoomAt(5, 5), RoomAt(12, 5));
    mover = Mover(1, Centre(3, 5));
  }
  // A route to a point through a standing slot in every axis direction.
  std::unique_ptr<XRoute> RouteTo(cXObject* target) {
    const RoutingSlot slot = RouteTestSlot({0, 2, 4, 6}, 16, 16, 16, 16);
    auto route = std::make_unique<XRoute>(mover, target, &slot);
    // Without this call the goal list is empty and FindPath returns false at once.
    route->BuildGoalList();
    return route;
  }
  // An impassable table over local tiles x 5..6, y 3..7 (a wall of furniture between the mover
  // and the east of the room).
  void Tables() {
    for (int y = 3; y <= 7; ++y) {
      // The IDs run from 43 to 47, clear of the small ones the tests give to movers and things.
      cXObject* t = Make(kTableDef, static_cast<short>(40 + y));
      t->SetData(8, 0);
      Stand(t, Centre(5, y));
    }
  }
  RouteMover* mover = nullptr;
};

TEST_F(XRouteTest, ARouteToTheNextTileFindsAPathToTheBestGoal) {
  cXObject* lamp = Thing(2, Centre(7, 5));
  auto route = RouteTo(lamp);
  ASSERT_GT(route->CountGoals(), 0);
  TileList path;
  ASSERT_TRUE(route->FindPath(path, 5000, false));
  ASSERT_GE(path.size(), 2u);
  // The path has to begin at the mover and end exactly at the goal the route reports as current.
  EXPECT_EQ(mover->GetLocation(), path.front());
  ASSERT_TRUE(route->HasCurrentGoal());
  EXPECT_EQ(route->GetCurrentGoal()->position, path.back());
  // The nearest side (-x, tile (6, 5)) wins: every goal scores alike, so distance decides.
  EXPECT_EQ(Centre(6, 5), path.back());
  EXPECT_FALSE(route->ShallContinueFindingPath());
  EXPECT_EQ(nullptr, route->GetPathSearch()) << "a finished search frees its structures";
}

TEST_F(XRouteTest, NoGoalsGiveFalseAndAFailedRouteBecomesSeven) {
  cXObject* lamp = Thing(2, Centre(7, 5));
  const RoutingSlot slot = RouteTestSlot({0}, 0, 0, 0, 16);
  XRoute route(mover, lamp, &slot);
  route.BuildGoalList();
  EXPECT_EQ(0, route.CountGoals());
  EXPECT_EQ(0, route.GetResult());
  TileList path;
  // A result of 0 stays 0 when there are no goals; only a route already marked kFailure changes
  // its code, as the second call shows.
  EXPECT_FALSE(route.FindPath(path, 5000, false));
  EXPECT_EQ(0, route.GetResult());
  route.SetResult(XRoute::kFailure);
  EXPECT_FALSE(route.FindPath(path, 5000, false));
  EXPECT_EQ(XRoute::kNoGoalsAgain, route.GetResult());
}

TEST_F(XRouteTest, ADestinationInAnotherRoomReturnsFalseWithTheResultUnchanged) {
  cXObject* lamp = Thing(2, Centre(14, 5));
  const RoutingSlot slot = RouteTestSlot({0, 2, 4, 6}, 16, 16, 16, 16);
  XRoute route(mover, lamp, &slot);
  route.SetIgnoreRooms(false);
  // The goal is added by hand and made current, so that the test can see the room check clear it.
  RouteGoal g;
  g.position = Centre(14, 4);
  g.score = 10;
  route.AddGoal(g);
  route.SetCurrentGoal(0);
  route.SetResult(XRoute::kRoomFailed);
  TileList path;
  EXPECT_FALSE(route.FindPath(path, 5000, false));
  // The code would be kNoPath if the search had run and found nothing, so the unchanged value
  // shows that FindPath returned before it.
  EXPECT_EQ(XRoute::kRoomFailed, route.GetResult());
  // This tells the room check from the lot check, which also returns false but leaves the current
  // goal alone.
  EXPECT_FALSE(route.HasCurrentGoal());
  EXPECT_TRUE(path.empty());
}

TEST_F(XRouteTest, AZeroedGoalNeverBecomesAGoalAgain) {
  cXObject* lamp = Thing(2, Centre(7, 5));
  auto route = RouteTo(lamp);
  TileList path;
  ASSERT_TRUE(route->FindPath(path, 5000, false));
  // Remembered before clearing, since ClearCurrentGoal sets the index to -1.
  const int first = route->GetCurrentGoalIndex();
  route->ClearCurrentGoal();
  EXPECT_EQ(-1, route->GetBestGoalScore());
  path.clear();
  // (The best score is reset to -1: penalties counted from it would all be negative and the
  // search would fail.)
  ASSERT_TRUE(route->FindPath(path, 5000, false));
  EXPECT_NE(first, route->GetCurrentGoalIndex());
  EXPECT_NE(Centre(6, 5), path.back());
  // With every goal zeroed there is nothing to search for.
  for (int i = 0; i < route->CountGoals(); ++i) route->GetNthGoal(i)->score = 0;
  path.clear();
  EXPECT_FALSE(route->FindPath(path, 5000, false));
  // The goals are still in the list, so the check for an empty list does not apply. The search
  // runs with no goal rectangles and ends with kNoPath, not kNoGoalsAgain.
  EXPECT_EQ(XRoute::kNoPath, route->GetResult());
}

TEST_F(XRouteTest, TheIterationLimitIsAreaTimesGoalsPlusFiftyCappedByTheCaller) {
  cXObject* lamp = Thing(2, Centre(7, 5));
  auto route = RouteTo(lamp);
  const int goals = route->CountGoals();
  ASSERT_GT(goals, 0);
  TileList path;
  m_clock.step = 1.0f;  // every step is over the budget: the search stops before its first step
  // The first reading inside the loop is 1 s after the start, far over the 10 ms slice. The search
  // pauses with its structures kept, so the limit and the step count can be read.
  EXPECT_FALSE(route->FindPath(path, 5000, true));
  const int area = Rooms()->GetRoom(static_cast<unsigned char>(RoomAt(5, 5)))->GetArea();
  EXPECT_EQ(area * goals + 50, route->GetIterationLimit());
  EXPECT_EQ(0, route->GetPathSearch()->GetIterations());
  route->CleanupRoutingStructures();
  // The limit is the smaller of the two values, and 7 is below the 50 that is added for a search
  // of any size.
  EXPECT_FALSE(route->FindPath(path, 7, true));
  EXPECT_EQ(7, route->GetIterationLimit());
}

TEST_F(XRouteTest, ASearchCutByTheBudgetGoesOnToTheUncutPath) {
  Tables();
  cXObject* lamp = Thing(2, Centre(8, 5));
  auto uncut = RouteTo(lamp);
  TileList expected;
  ASSERT_TRUE(uncut->FindPath(expected, 5000, false));
  // A straight path would have two points; the search needs enough steps to be cut more than once.
  ASSERT_GE(expected.size(), 3u) << "the path bends round the tables";

  // The clock moves on 4 ms at every reading: two steps a slice.
  m_clock.step = 0.004f;
  auto sliced = RouteTo(lamp);
  TileList path;
  int calls = 1;
  bool found = sliced->FindPath(path, 5000, true);
  // False with ShallContinueFindingPath true means the search is paused and not failed.
  EXPECT_FALSE(found);
  EXPECT_TRUE(sliced->ShallContinueFindingPath());
  // The bound on calls keeps a search that never ends from hanging the test.
  while (!found && sliced->ShallContinueFindingPath() && calls < 1000) {
    found = sliced->ContinueFindingPath(path, true);
    ++calls;
  }
  ASSERT_TRUE(found);
  // More than two calls prove that the search was resumed at least twice.
  EXPECT_GT(calls, 2);
  EXPECT_EQ(Points(expected), Points(path));
  // The path and the goal index must both match, so pausing changes neither the route nor the
  // choice of goal.
  EXPECT_EQ(uncut->GetCurrentGoalIndex(), sliced->GetCurrentGoalIndex());
}

TEST_F(XRouteTest, AResumedSearchIgnoresWhatAnotherPersonsSearchLeftInTheGrid) {
  Tables();
  cXObject* lamp = Thing(2, Centre(8, 5));
  auto uncut = RouteTo(lamp);
  TileList expected;
  ASSERT_TRUE(uncut->FindPath(expected, 5000, false));

  // A person in the other room searches between the slices, filling the grid with that room.
  RouteMover* other = Mover(3, Centre(12, 5));
  cXObject* chair = Thing(4, Centre(15, 5));
  m_clock.step = 0.004f;
  auto sliced = RouteTo(lamp);
  TileList path;
  bool found = sliced->FindPath(path, 5000, true);
  ASSERT_TRUE(sliced->ShallContinueFindingPath());
  // The other person gets its own route in room B, so its obstacles and room partition differ from
  // those of the sliced search.
  const RoutingSlot slot = RouteTestSlot({0, 2, 4, 6}, 16, 16, 16, 16);
  XRoute theirs(other, chair, &slot);
  theirs.BuildGoalList();
  for (int calls = 0; !found && calls < 1000; ++calls) {
    TileList otherPath;
    m_clock.step = 0.0f;
    // Each round this search empties the shared grid and fills it with its own rectangles, just
    // before the first one resumes. If the resumed search did not put its own back, it would work
    // with room B's.
    theirs.FindPath(otherPath, 5000, false);
    m_clock.step = 0.004f;
    found = sliced->ContinueFindingPath(path, true);
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(Points(expected), Points(path));
}

TEST_F(XRouteTest, AMoverInsideAnotherPersonsRectangleIgnoresItAndMeetsItAtItsRealSize) {
  cXObject* lamp = Thing(2, Centre(7, 5));
  // Another person 6 units away: the start lies on the edge of its rectangle grown by 3, and its
  // real rectangle only touches the mover's.
  RouteMover* near = Mover(3, FTilePt{FInt(mover->GetLocation().x.Raw() + 6),
                                      mover->GetLocation().y});
  auto route = RouteTo(lamp);
  TileList path;
  // The return value is not checked, because only the obstacle list matters here, and that list
  // outlives the search.
  route->FindPath(path, 5000, false);
  const IRect foot = [&] {
    IRect r;
    near->GetRect().GetWholeRect(&r);
    return r;
  }();
  bool seen = false;
  for (const PenaltyRect& r : route->GetObjectPartition()) {
    // Looks for the footprint at its real size; a rectangle still grown by 3 on each side would
    // not match.
    if (r.left == foot.left && r.top == foot.top && r.right == foot.right && r.bottom == foot.bottom) {
      seen = true;
      EXPECT_EQ(PenaltyRect::kImpassable, r.penalty) << "clear of the mover's own footprint";
    }
  }
  EXPECT_TRUE(seen);
  ASSERT_FALSE(m_routeLink.ignoring.empty());
  // The mover ignores the person even though the two footprints only touch.
  EXPECT_EQ(near, m_routeLink.ignoring.back().second);

  // Overlapping the mover's footprint: penalty 1000.
  Stand(near, FTilePt{FInt(mover->GetLocation().x.Raw() + 2), mover->GetLocation().y});
  // A new route is needed to take the person's new place into account. Taken from the mover's x,
  // the person now covers -1 to 5 and the mover -3 to 3, so the two really overlap.
  auto again = RouteTo(lamp);
  again->FindPath(path, 5000, false);
  bool overlapping = false;
  for (const PenaltyRect& r : again->GetObjectPartition()) overlapping |= r.penalty == 1000;
  EXPECT_TRUE(overlapping);
}

TEST_F(XRouteTest, AGhostIgnoresRoomsAndObjects) {
  Tables();
  cXObject* lamp = Thing(2, Centre(14, 5));
  mover->ghost = true;
  // A single direction gives a single goal, the tile west of the lamp, so the end of the path is
  // known.
  RoutingSlot slot = RouteTestSlot({6}, 16, 16, 16, 16);
  slot.SetIgnoreRooms();  // as the person's routing sets it for a ghost
  XRoute route(mover, lamp, &slot);
  route.BuildGoalList();
  ASSERT_EQ(1, route.CountGoals());
  TileList path;
  // SetIgnoreRooms is not called on the route itself: FindPath ignores rooms for a ghost by its
  // own check.
  ASSERT_TRUE(route.FindPath(path, 5000, false)) << "another room is no bar to a ghost";
  EXPECT_TRUE(route.GetObjectPartition().empty());
  EXPECT_EQ(Centre(13, 5), path.back());
  // Nothing is in the way: the path runs on the start's row through the tables and the wall.
  for (const FTilePt& p : path) EXPECT_EQ(Centre(3, 5).y.Integer(), p.y.Integer());
}

TEST(CollapsePenaltyRectsTest, TouchingRowsAndColumnsMerge) {
  struct Case {
    const char* what;
    std::vector<PenaltyRect> in;
    std::vector<PenaltyRect> out;
  };
  // Rectangles list left, top, right, bottom and penalty. A merged rectangle keeps the penalty of
  // the one that came first in the list, whichever lies further left. In the last case the first
  // pass skips 30 to 40 and joins 10 to 30, and the second pass joins the rest.
  const Case cases[] = {
      {"touching spans of one row",
       {{0, 0, 10, 5, 7}, {10, 0, 20, 5, 9}},
       {{0, 0, 20, 5, 7}}},
      {"overlapping spans, the second first",
       {{10, 0, 20, 5, 9}, {5, 0, 12, 5, 7}},
       {{5, 0, 20, 5, 9}}},
      {"a gap",
       {{0, 0, 10, 5, 7}, {11, 0, 20, 5, 9}},
       {{0, 0, 10, 5, 7}, {11, 0, 20, 5, 9}}},
      {"inside the first's span is left",
       {{0, 0, 10, 5, 7}, {2, 0, 5, 5, 9}},
       {{0, 0, 10, 5, 7}, {2, 0, 5, 5, 9}}},
      {"other rows",
       {{0, 0, 10, 5, 7}, {10, 1, 20, 5, 9}},
       {{0, 0, 10, 5, 7}, {10, 1, 20, 5, 9}}},
      {"a portal strip never merges",
       {{0, 0, 10, 5, 10000}, {10, 0, 20, 5, 9}},
       {{0, 0, 10, 5, 10000}, {10, 0, 20, 5, 9}}},
      {"columns",
       {{0, 0, 5, 10, 7}, {0, 10, 5, 20, 9}},
       {{0, 0, 5, 20, 7}}},
      {"three in a row, the last moved into the gap",
       {{0, 0, 10, 5, 1}, {30, 0, 40, 5, 2}, {10, 0, 30, 5, 3}},
       {{0, 0, 40, 5, 1}}},
  };
  for (const Case& c : cases) {
    std::vector<PenaltyRect> rects = c.in;
    CollapsePenaltyRects(rects);
    // An assertion and not an expectation, because the loop below reads both lists by the same
    // index.
    ASSERT_EQ(c.out.size(), rects.size()) << c.what;
    for (size_t i = 0; i < rects.size(); ++i) {
      EXPECT_EQ(c.out[i].left, rects[i].left) << c.what;
      EXPECT_EQ(c.out[i].top, rects[i].top) << c.what;
      EXPECT_EQ(c.out[i].right, rects[i].right) << c.what;
      EXPECT_EQ(c.out[i].bottom, rects[i].bottom) << c.what;
      EXPECT_EQ(c.out[i].penalty, rects[i].penalty) << c.what;
    }
  }
}

TEST(TileListTest, FindNearestPointExaminesTheChosenSegments) {
  const FTilePt a{FInt(0), FInt(0)}, b{FInt(100), FInt(0)}, c{FInt(100), FInt(100)},
      d{FInt(200), FInt(100)};
  // The last segment of the four points would give (150, 100), which is nearer than the expected
  // (100, 90), so that case fails if the last segment is ever examined. On the first segment the
  // query lies past b and is held at b.
  const FTilePt query{FInt(150), FInt(90)};
  struct Case {
    const char* what;
    TileList list;
    int segment;
    FTilePt result;
  };
  const Case cases[] = {
      {"three points, -1: the first segment only", {a, b, c}, -1, b},
      {"three points, 0: the first segment", {a, b, c}, 0, b},
      {"three points, 1: the first segment", {a, b, c}, 1, b},
      {"three points, 2: past the examined ones", {a, b, c}, 2, query},
      {"four points, -1: the first two", {a, b, c, d}, -1, FTilePt{FInt(100), FInt(90)}},
      {"four points, 3: the last is never examined", {a, b, c, d}, 3, query},
      {"two points, -1: nothing", {a, b}, -1, query},
      {"two points, 0", {a, b}, 0, FTilePt{FInt(100), FInt(0)}},
      {"two points, 1", {a, b}, 1, FTilePt{FInt(100), FInt(0)}},
      {"two points, 2: left as it is", {a, b}, 2, query},
      {"one point", {a}, 0, query},
      {"no point", {}, -1, query},
  };
  for (const Case& c : cases) {
    // The function overwrites its argument, so each case starts from a fresh copy of the query.
    FTilePt p = query;
    c.list.FindNearestPoint(&p, c.segment);
    EXPECT_EQ(c.result.x.Raw(), p.x.Raw()) << c.what;
    EXPECT_EQ(c.result.y.Raw(), p.y.Raw()) << c.what;
  }
  // Inside a segment: the foot of the perpendicular.
  FTilePt p{FInt(40), FInt(30)};
  // Measured from b, the product is 60 * 100 = 6000 and the squared length 10000, so t is 0.6 and
  // the point lies 60 units back from b, at x 40.
  TileList{a, b}.FindNearestPoint(&p, 0);
  EXPECT_EQ(40, p.x.Raw());
  EXPECT_EQ(0, p.y.Raw());
}

TEST_F(XRouteTest, AWorldRouteGoesStraightToTheLastGoal) {
  CTilePt tile(20, 20, 1);
  WorldRoute route(mover, &tile, false);
  EXPECT_FALSE(route.IsLotRoute());
  EXPECT_TRUE(route.IgnoreRooms());
  TileList path;
  EXPECT_FALSE(route.FindPath(path, 5000, false));
  RouteGoal g;
  // The goals keep the default position (0, 0), yet the path ends at the tile, which shows that a
  // world route takes its end from the destination and not from the goal.
  g.score = 1;
  route.AddGoal(g);
  route.AddGoal(g);
  ASSERT_TRUE(route.FindPath(path, 5000, false));
  EXPECT_EQ(1, route.GetCurrentGoalIndex());
  ASSERT_EQ(2u, path.size());
  EXPECT_EQ(mover->GetLocation(), path[0]);
  EXPECT_EQ(tile.ToFTilePt(), path[1]);
}
