#include "game/simulator/routing/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/simulator/objects/CCollisionGrid.h"

namespace {

constexpr int32_t kWall = PenaltyRect::kImpassable;

}  // namespace

// A search over object and room rectangles held by a collision grid, as the route makes it.
class PathSearchTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_grid.Initialize(32, 1024)); }

  // An impassable frame round the open square [0, side) x [0, side).
  void Frame(int32_t side) {
    m_room.push_back(PenaltyRect(-16, -16, side + 16, 0, kWall));
    m_room.push_back(PenaltyRect(-16, side, side + 16, side + 16, kWall));
    m_room.push_back(PenaltyRect(-16, 0, 0, side, kWall));
    m_room.push_back(PenaltyRect(side, 0, side + 16, side, kWall));
  }
  void Goal(int32_t x, int32_t y, int32_t cost = 0) {
    m_goals.push_back(PenaltyRect(x, y, x + 1, y + 1, cost));
  }
  // Runs the search to its end (at most the given number of steps).
  void Run(int32_t sx, int32_t sy, int maxSteps = 100000) {
    m_grid.ClearAllBuckets();
    m_grid.AddRectsToBuckets(m_objects);
    m_grid.AddRectsToBuckets(m_room);
    m_params.goalRects = &m_goals;
    m_params.objectRects = &m_objects;
    m_params.roomRects = &m_room;
    m_params.start = IPoint{sx, sy};
    m_params.collisionGrid = &m_grid;
    m_path.InitPath(&m_params);
    for (int i = 0; i < maxSteps && !m_path.PathComplete(); ++i) m_path.AdvancePath();
    ASSERT_TRUE(m_path.PathComplete());
  }
  // Whether a point lies inside an impassable obstacle.
  bool Blocked(IPoint p) const {
    for (const auto* list : {&m_objects, &m_room})
      for (const PenaltyRect& r : *list)
        if (r.IsImpassable() && r.PointIn(p)) return true;
    return false;
  }

  CCollisionGrid m_grid;
  std::vector<PenaltyRect> m_goals;
  std::vector<PenaltyRect> m_objects;
  std::vector<PenaltyRect> m_room;
  RoutingParams m_params;
  Path m_path;
};

namespace {

bool SameRect(const IRect& a, const IRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST_F(PathSearchTest, GoalInTheStartRectangleIsReachedThroughItsEntryNodeAlone) {
  Frame(160);
  Goal(100, 100);
  Run(20, 20);
  // The start rectangle fills the room; nothing else was ever cut.
  ASSERT_EQ(1u, m_path.GetFreeRects().size());
  EXPECT_TRUE(SameRect(m_path.GetFreeRects()[0], PenaltyRect(0, 0, 160, 160, 0)));
  const int goalNode = m_path.GetGoalNodes()[0];
  const int entryNode = m_path.GetEntryNodes()[0];
  EXPECT_EQ(0, m_path.GetNodes()[size_t(goalNode)].rect);
  ASSERT_EQ(1, m_path.CountSuccessors(entryNode));
  EXPECT_EQ(goalNode, m_path.GetNthSuccessor(entryNode, 0));
  EXPECT_EQ(-1, m_path.GetNthSuccessor(entryNode, 1));
  const std::vector<int32_t> nodes = {1, goalNode, entryNode, 0};
  EXPECT_EQ(nodes, static_cast<const std::vector<int32_t>&>(m_path.GetNodePath()));
  EXPECT_EQ(0, m_path.GetChosenGoal());
  const std::vector<IPoint>& points = m_path.GetFinalPath();
  ASSERT_EQ(2u, points.size());
  EXPECT_EQ(20, points[0].x);
  EXPECT_EQ(20, points[0].y);
  EXPECT_EQ(100, points[1].x);
  EXPECT_EQ(100, points[1].y);
}

TEST_F(PathSearchTest, RectanglesTouchingOnlyAtACornerAreNoSuccessors) {
  // Two cost areas meet at the corner (32, 32); the other two quarters are walls.
  Frame(64);
  m_objects.push_back(PenaltyRect(0, 0, 32, 32, 10));
  m_objects.push_back(PenaltyRect(32, 32, 64, 64, 10));
  m_objects.push_back(PenaltyRect(32, 0, 64, 32, kWall));
  m_objects.push_back(PenaltyRect(0, 32, 32, 64, kWall));
  Goal(48, 48);
  Run(8, 8);
  EXPECT_EQ(-1, m_path.GetChosenGoal());
  EXPECT_TRUE(m_path.GetFinalPath().empty());
  // The goal's rectangle exists, but no walk round the start rectangle found it.
  const std::vector<PenaltyRect>& free = m_path.GetFreeRects();
  ASSERT_EQ(2u, free.size());
  EXPECT_TRUE(SameRect(free[0], PenaltyRect(0, 0, 32, 32, 0)));
  EXPECT_TRUE(SameRect(free[1], PenaltyRect(32, 32, 64, 64, 0)));
  for (size_t i = 0; i < m_path.GetNodes().size(); ++i) {
    if (m_path.GetNodes()[i].rect != 0) continue;
    for (int k = 0; k < m_path.GetNodes()[i].successorCount; ++k) {
      const int s = m_path.GetNthSuccessor(int(i), k);
      EXPECT_NE(1, m_path.GetNodes()[size_t(s)].rect);
    }
  }

  // Opened by one unit along the shared edge, the same corner joins them.
  m_objects[2] = PenaltyRect(33, 0, 64, 32, kWall);
  m_objects.push_back(PenaltyRect(32, 0, 33, 32, 10));
  Run(8, 8);
  EXPECT_EQ(0, m_path.GetChosenGoal());
}

TEST_F(PathSearchTest, SearchGoesRoundAWallAndAvoidsItsObstacles) {
  Frame(320);
  // A wall across most of the room, open at the bottom; a costly rug on the short way.
  m_room.push_back(PenaltyRect(150, 0, 170, 260, kWall));
  m_objects.push_back(PenaltyRect(40, 100, 140, 140, 10));
  Goal(280, 40);
  Run(20, 40);
  ASSERT_EQ(0, m_path.GetChosenGoal());
  const std::vector<IPoint>& points = m_path.GetFinalPath();
  ASSERT_GE(points.size(), 3u);
  EXPECT_EQ(20, points.front().x);
  EXPECT_EQ(280, points.back().x);
  bool below = false;
  for (const IPoint& p : points) {
    EXPECT_FALSE(Blocked(p)) << p.x << "," << p.y;
    below |= p.y >= 255;
  }
  EXPECT_TRUE(below);
  // No two free rectangles overlap, and none lies in two obstacle areas or in a wall.
  const std::vector<PenaltyRect>& free = m_path.GetFreeRects();
  for (size_t i = 0; i < free.size(); ++i) {
    for (size_t j = i + 1; j < free.size(); ++j) {
      IRect overlap;
      EXPECT_FALSE(overlap.Intersect(&free[i], &free[j])) << i << " and " << j;
    }
    for (const auto* list : {&m_objects, &m_room})
      for (const PenaltyRect& r : *list) {
        IRect overlap;
        if (overlap.Intersect(&free[i], &r)) {
          EXPECT_FALSE(r.IsImpassable());
          EXPECT_TRUE(IsRectInside(&free[i], &r));
        }
      }
  }
}

TEST_F(PathSearchTest, NoRectangleGrowsPastTheSizeLimit) {
  Frame(600);
  Goal(560, 560);
  m_params.limitRectSize = true;
  m_params.maxRectSide = 128;
  Run(30, 30);
  EXPECT_EQ(0, m_path.GetChosenGoal());
  int32_t largest = 0;
  for (const PenaltyRect& r : m_path.GetFreeRects()) {
    EXPECT_LE(r.right - r.left, 128);
    EXPECT_LE(r.bottom - r.top, 128);
    largest = std::max({largest, r.right - r.left, r.bottom - r.top});
  }
  EXPECT_EQ(128, largest);  // the limit itself is allowed

  // Away from the rectangles of a fresh search, a rectangle at the limit still grows (only in
  // height); one past it is refused.
  Path fresh;
  fresh.InitPath(&m_params);
  PenaltyRect atLimit(200, 200, 328, 210, 0);
  EXPECT_TRUE(fresh.ExpandRect(&atLimit));
  EXPECT_EQ(128, atLimit.right - atLimit.left);
  EXPECT_EQ(128, atLimit.bottom - atLimit.top);
  PenaltyRect pastLimit(200, 300, 329, 310, 0);
  EXPECT_FALSE(fresh.ExpandRect(&pastLimit));
}

TEST_F(PathSearchTest, EqualCostSecondGoalDoesNotReplaceTheFirstParent) {
  // Two goals at the start point: both reach the goal terminal at the same cost.
  Frame(160);
  Goal(80, 80);
  Goal(80, 80);
  Run(80, 80);
  EXPECT_EQ(0, m_path.GetChosenGoal());
  EXPECT_EQ(m_path.GetGoalNodes()[0], m_path.GetNodes()[1].parent);
  // A cheaper second goal wins.
  m_goals[0].penalty = 5;
  Run(80, 80);
  EXPECT_EQ(1, m_path.GetChosenGoal());
}

TEST_F(PathSearchTest, GoalsInWallsAreUnreachableAndAFullSearchFails) {
  Frame(160);
  m_room.push_back(PenaltyRect(60, 0, 80, 160, kWall));
  Goal(70, 70);    // inside the wall: no nodes
  Goal(120, 120);  // behind it: searched for, never reached
  Run(20, 20);
  EXPECT_EQ(-1, m_path.GetGoalNodes()[0]);
  EXPECT_EQ(-1, m_path.GetEntryNodes()[0]);
  EXPECT_NE(-1, m_path.GetGoalNodes()[1]);
  EXPECT_EQ(-1, m_path.GetChosenGoal());
  EXPECT_TRUE(m_path.GetFinalPath().empty());
}

TEST_F(PathSearchTest, StartInsideAWallKeepsItsUnitRectangle) {
  Frame(160);
  m_objects.push_back(PenaltyRect(10, 10, 30, 30, kWall));
  Goal(100, 100);
  Run(20, 20);
  EXPECT_TRUE(SameRect(m_path.GetFreeRects()[0], PenaltyRect(20, 20, 21, 21, 0)));
}

namespace {

// Sets a rectangle path up by hand to smooth it.
class SmoothingPath : public Path {
 public:
  SmoothingPath(const std::vector<PenaltyRect>& rects, const std::vector<IPoint>& points) {
    m_freeRects = rects;
    for (size_t i = 0; i < rects.size(); ++i) {
      ASTNode n;
      n.rect = int32_t(i);
      m_nodes.push_back(n);
      m_rectPath.push_back(int32_t(i));
    }
    m_finalPath = points;
  }
  // Smooths to the end; the number of calls.
  int SmoothAll() {
    int calls = 1;
    while (!DoOneSmooth()) ++calls;
    return calls;
  }
};

}  // namespace

TEST(PathSmoothingTest, PointsSlideOnlyAlongInterfacesWiderThanTwoUnits) {
  // Side by side: the interface is 2 units wide in x and 12 tall, so only y may move.
  SmoothingPath sideBySide({PenaltyRect(0, 0, 10, 10, 0), PenaltyRect(10, 0, 20, 10, 0)},
                           {IPoint{2, 5}, IPoint{10, 8}, IPoint{18, 5}});
  sideBySide.SmoothAll();
  EXPECT_EQ(10, sideBySide.GetFinalPath()[1].x);
  EXPECT_EQ(5, sideBySide.GetFinalPath()[1].y);

  // Meeting only at a corner, the interface is 2 x 2: the point stays.
  SmoothingPath corner({PenaltyRect(0, 0, 10, 10, 0), PenaltyRect(10, 10, 20, 20, 0)},
                       {IPoint{0, 0}, IPoint{10, 10}, IPoint{20, 0}});
  corner.SmoothAll();
  EXPECT_EQ(10, corner.GetFinalPath()[1].x);
  EXPECT_EQ(10, corner.GetFinalPath()[1].y);

  // A point stays strictly inside the interface, one step from its edges.
  SmoothingPath pulled({PenaltyRect(0, 0, 10, 40, 0), PenaltyRect(10, 0, 20, 40, 0)},
                       {IPoint{0, 0}, IPoint{10, 20}, IPoint{20, 0}});
  pulled.SmoothAll();
  EXPECT_EQ(0, pulled.GetFinalPath()[1].y);
}

TEST(PathSmoothingTest, FewerThanTwoRectanglesNeedNoSmoothing) {
  SmoothingPath one({PenaltyRect(0, 0, 10, 10, 0)}, {IPoint{1, 1}, IPoint{5, 5}});
  EXPECT_EQ(1, one.SmoothAll());
  EXPECT_EQ(1, one.GetFinalPath()[0].x);
}
