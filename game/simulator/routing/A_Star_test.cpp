/*
 * Runs the search on small hand-built graphs whose links all cost 1, so that paths and costs can
 * be counted by hand. The fixture owns the way points, prepares the environment and start state,
 * and hands that state to the solver; a test then calls solve with a chosen step limit, often 1,
 * to look at the search between expansions. The environment keeps its visited points apart from
 * the solver, so a test that searches twice clears them in between. The halted counter is global
 * and outlives a test, so tests that read it set it to 0 first.
 */
#include "game/simulator/routing/A_Star.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/simulator/routing/WayPoint.h"

namespace {

// With a cost of 1 a link, g is simply the number of links walked from the start.
float AStarTestUnitCost(const WayPoint*, const WayPoint*) { return 1.0f; }

int g_haltedCalls = 0;
void AStarTestHalted(void* user) {
  ++g_haltedCalls;
  // The solver skips the callback when its user pointer is null, so the tests have to register a
  // real address to be told at all.
  EXPECT_NE(user, nullptr);
}

}  // namespace

// Way points owned by the test, named from 1.
class AStarTest : public ::testing::Test {
 protected:
  WayPoint* Add(float x, float y, unsigned char kind = 0x04) {
    // The name is taken from the size before the push, so the first point is 1. Holding the points
    // by unique_ptr keeps their addresses fixed while the vector grows, which the raw pointers in
    // links and states rely on.
    m_points.push_back(std::make_unique<WayPoint>(EVec3(x, y, 0.0f), kind,
                                                  static_cast<unsigned int>(m_points.size() + 1)));
    return m_points.back().get();
  }
  static void Link(WayPoint* a, WayPoint* b) {
    a->ConnectWayPoint(b);
    b->ConnectWayPoint(a);
  }
  void Start(const WayPoint* from, const WayPoint* to, unsigned char mask = 0xFF) {
    AStarState_InitData data{from, to, &AStarTestUnitCost, &m_env, mask};
    // The state must be initialised before the solver, because the root element is made as a copy
    // of it.
    m_start.Init(data);
    m_solver.Init(&m_start);
  }
  std::vector<const WayPoint*> PathOf() const {
    std::vector<const WayPoint*> out;
    for (const AStar_State& s : m_path) out.push_back(s.GetWayPoint());
    return out;
  }

  // Members are destroyed in reverse order, so the solver and its states go before the environment
  // and the way points they refer to.
  std::vector<std::unique_ptr<WayPoint>> m_points;
  Environment m_env;
  AStar_State m_start;
  A_Star m_solver;
  std::vector<AStar_State> m_path;
};

TEST_F(AStarTest, TheStartIsNeverTheGoalEvenWhereItStands) {
  WayPoint* s = Add(0.0f, 0.0f);
  WayPoint* g = Add(0.0f, 0.0f);  // the same spot
  Link(s, g);
  Start(s, g);
  // Without a parent h is 1 whatever the distance, so f is 0 + 1 although both points share a
  // position.
  EXPECT_EQ(m_start.get_h(), 1.0f);
  EXPECT_EQ(m_start.get_g(), 0.0f);
  EXPECT_EQ(m_start.get_f(), 1.0f);
  EXPECT_EQ(m_solver.solve(m_path, 1), A_Star::kSearching) << "the start is expanded, not taken";
  EXPECT_EQ(m_solver.solve(m_path, 1), A_Star::kSolved);
  EXPECT_EQ(PathOf(), (std::vector<const WayPoint*>{g, s}));
  EXPECT_EQ(m_path[0].get_g(), 1.0f);
  EXPECT_EQ(m_env.GetVisitedCount(), 0u) << "a solved search forgets what it visited";
  EXPECT_EQ(m_solver.GetLiveElementCount(), 0u);
  EXPECT_EQ(A_Star::GetPoolElementsInUse(), 0);
}

TEST_F(AStarTest, EqualCostsTakeTheFirstPoppedRoute) {
  WayPoint* s = Add(0.0f, 0.0f);
  WayPoint* a = Add(0.0f, 5.0f);
  WayPoint* b = Add(5.0f, 0.0f);
  WayPoint* g = Add(5.0f, 5.0f);
  Link(s, a), Link(s, b), Link(a, g), Link(b, g);
  Start(s, g);
  ASSERT_EQ(m_solver.solve(m_path, 1), A_Star::kSearching);  // s
  // Each has g = 1 and h = 5. Expanding either one queues the goal with g = 2 and h = 0, and its f
  // of 2 comes off the queue before the other point's 6.
  ASSERT_EQ(m_solver.solve(m_path, 1), A_Star::kSearching);  // a or b, both f = 6
  ASSERT_EQ(m_env.GetVisitedCount(), 2u);
  const WayPoint* first = m_env.wasVisited(a) ? a : b;
  EXPECT_EQ(m_solver.solve(m_path, 100), A_Star::kSolved);
  EXPECT_EQ(PathOf(), (std::vector<const WayPoint*>{g, first, s}));
}

TEST_F(AStarTest, OneStepACallTakesACallPerExpansion) {
  // A chain of 5: four expansions and the goal's pop.
  std::vector<WayPoint*> chain;
  for (int i = 0; i < 5; ++i) chain.push_back(Add(float(i) * 3.0f, 0.0f));
  for (int i = 0; i + 1 < 5; ++i) Link(chain[size_t(i)], chain[size_t(i + 1)]);
  Start(chain.front(), chain.back());
  for (int call = 1; call < 5; ++call)
    EXPECT_EQ(m_solver.solve(m_path, 1), A_Star::kSearching) << call;
  EXPECT_EQ(m_solver.solve(m_path, 1), A_Star::kSolved);
  EXPECT_EQ(m_path.size(), 5u);
  EXPECT_EQ(m_path.front().GetWayPoint(), chain.back());
  EXPECT_EQ(m_path.back().GetWayPoint(), chain.front());
  // A finished search answers the same.
  EXPECT_EQ(m_solver.solve(m_path, 1), A_Star::kSolved);
}

TEST_F(AStarTest, TwelveLinksGiveAtMostTenSuccessorsAllowedAndUnvisitedInLinkOrder) {
  WayPoint* hub = Add(0.0f, 0.0f);
  std::vector<WayPoint*> spokes;
  for (int i = 0; i < 12; ++i) {
    // Spoke 1 is of kind 0x02 and fails the 0x04 mask. With spoke 3 marked as visited below, 12 -
    // 2 leaves exactly the 10 that fit.
    spokes.push_back(Add(float(i), 1.0f, i == 1 ? 0x02 : 0x04));
    hub->ConnectWayPoint(spokes.back());
  }
  Start(hub, spokes.back(), 0x04);
  m_env.visit(spokes[3]);
  AStar_State out[A_Star::kMaxSuccessors];
  ASSERT_EQ(m_start.Branch(out, A_Star::kMaxSuccessors), 10u);
  const std::vector<int> want = {0, 2, 4, 5, 6, 7, 8, 9, 10, 11};
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(out[i].GetWayPoint(), spokes[size_t(want[i])]) << i;
  EXPECT_EQ(m_start.Branch(out, 3), 3u);
  // g is the parent's plus the link; h the distance in x and y to the target.
  EXPECT_EQ(out[2].get_g(), 1.0f);
  // The third state written is spoke 4 at (4, 1) and the target is spoke 11 at (11, 1): |4 - 11| +
  // |1 - 1| = 7.
  EXPECT_EQ(out[2].get_h(), 7.0f);
}

TEST_F(AStarTest, AnExhaustedQueueIsNoPath) {
  WayPoint* s = Add(0.0f, 0.0f);
  WayPoint* a = Add(1.0f, 0.0f);
  WayPoint* g = Add(9.0f, 0.0f);
  Link(s, a);
  Start(s, g);
  EXPECT_EQ(m_solver.solve(m_path, 60), A_Star::kNoPath);
  EXPECT_TRUE(m_path.empty());
  EXPECT_EQ(m_solver.solve(m_path, 60), A_Star::kNoPath);
  // The mask keeps the search off the way points of other kinds.
  Link(a, g);
  // Dropping the old visits makes the mask alone decide the next result; a point still marked from
  // the first search would be left out by Branch too.
  m_env.Clear();
  Start(s, g, 0x02);
  EXPECT_EQ(m_solver.solve(m_path, 60), A_Star::kNoPath);
}

TEST_F(AStarTest, TheElementLimitHaltsTheSearchAndTheNextCallReportsNoPath) {
  WayPoint* s = Add(0.0f, 0.0f);
  WayPoint* a = Add(1.0f, 0.0f);
  WayPoint* b = Add(0.0f, 1.0f);
  WayPoint* g = Add(9.0f, 9.0f);
  Link(s, a), Link(s, b), Link(a, g);
  g_haltedCalls = 0;
  int user = 0;
  m_solver.SetRoutingHaltedCallback(&AStarTestHalted, &user);
  Start(s, g);
  // Counts the root queued by Start. The elements added below are live but never queued, so the
  // root is still the only one solve can take.
  const int before = A_Star::GetPoolElementsInUse();
  // Fill the solver up to one below its limit: the first successor fits, the second does not.
  while (m_solver.GetLiveElementCount() < A_Star::kMaxLiveElements - 1)
    ASSERT_NE(m_solver.CreateTreeElement(&m_start, nullptr), nullptr);
  // Expanding the root brings the solver to 24000 with one successor and the other cannot be made.
  // The halt destroys everything, yet this call still answers kSearching; only the next one finds
  // the queue empty.
  EXPECT_EQ(m_solver.solve(m_path, 60), A_Star::kSearching);
  EXPECT_EQ(g_haltedCalls, 1);
  EXPECT_EQ(m_solver.GetLiveElementCount(), 0u);
  EXPECT_EQ(A_Star::GetPoolElementsInUse(), before - 1);
  EXPECT_EQ(m_solver.solve(m_path, 60), A_Star::kNoPath);
}

TEST_F(AStarTest, LaterCopiesOfAnExpandedWayPointAreDroppedSoAGridTownIsSolved) {
  // A 16 x 16 grid, one unit apart, corner to corner: every way point is reached along many
  // equal ways. Expanding every copy again multiplies them past the solver's 24000 elements.
  constexpr int kSide = 16;
  std::vector<WayPoint*> grid;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) grid.push_back(Add(float(x), float(y)));
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      if (x + 1 < kSide) Link(grid[size_t(y * kSide + x)], grid[size_t(y * kSide + x + 1)]);
      if (y + 1 < kSide) Link(grid[size_t(y * kSide + x)], grid[size_t((y + 1) * kSide + x)]);
    }
  g_haltedCalls = 0;
  int user = 0;
  m_solver.SetRoutingHaltedCallback(&AStarTestHalted, &user);
  // On this grid a point at (x, y) reached by a shortest way has g = x + y and h = 30 - x - y, so
  // f is 30 everywhere and gives no preference between the ways.
  Start(grid.front(), grid.back());
  int calls = 0;
  int state = A_Star::kSearching;
  while (state == A_Star::kSearching && calls < 1000) state = m_solver.solve(m_path, 60), ++calls;
  EXPECT_EQ(state, A_Star::kSolved);
  EXPECT_EQ(g_haltedCalls, 0);
  // Corner to corner takes 15 links along x and 15 along y: 30 links, hence 31 points and a final
  // g of 30.
  EXPECT_EQ(m_path.size(), size_t(2 * kSide - 1));
  EXPECT_EQ(m_path.front().get_g(), float(2 * kSide - 2));
  EXPECT_EQ(A_Star::GetPoolElementsInUse(), 0);
}
