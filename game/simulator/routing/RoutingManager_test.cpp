/*
 * Checks which of the three ways InitRoute settles on and which routes ComputeRoute then builds,
 * on two lots joined by a chain of four way points. The fixture gives the manager a stub flow
 * service, which decides who is selected, and a stub memory, which records when the manager calls
 * it. Routes are judged by their number, kind and destination; none is walked.
 */
#include "game/simulator/routing/RoutingManager.h"

#include <gtest/gtest.h>

#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/routing/RouteTestBits.h"
#include "game/simulator/routing/WayPointTestBits.h"

// Nobody is selected by default, which rules out the straight walk until a test names the mover
// here.
class RoutingTestFlow : public GameFlowService {
 public:
  cXObject* GetSelectedPerson() override { return selected; }
  cXObject* selected = nullptr;
};

class RoutingTestMemory : public WaypointMemory {
 public:
  void UpdateWaypointExclusionList() override {
    ++updates;
    WayPoint::AddToWaypointExclusionList(excluded);
  }
  void AddKnownWaypoint(const WayPoint* wayPoint, unsigned int minutes) override {
    known = wayPoint;
    knownMinutes = minutes;
    excludedAtAdd = WayPoint::IsInWaypointExclusionList(excluded);
  }
  const WayPoint* excluded = nullptr;
  int updates = 0;
  const WayPoint* known = nullptr;
  unsigned int knownMinutes = 0;
  // Starts true, so the check for false passes only if AddKnownWaypoint has run and found the list
  // already emptied.
  bool excludedAtAdd = true;
};

// The route lot A (tiles 4..27) and lot B (36..59, both 4..27 in y); a pavement along y = 31
// joins their entrances at x = 16 and x = 48.
class RoutingManagerTest : public RouteLotTest {
 protected:
  void SetUp() override {
    RouteLotTest::SetUp();
    m_lotB = m_layout->AddLogicalLot(nullptr, 36, 4, 24, 24);
    m_lotB->InitTileDataSet(1);
    // Both entrances lie in the last row of their lots, y = 27, while p and q at y = 31 are
    // outside, so the chain leaves one lot and enters the other exactly once.
    entranceA = town.Add(EVec3(16.0f, 27.0f, 0.0f), 0x81);
    p = town.Add(EVec3(16.0f, 31.0f, 0.0f), 0x04);
    q = town.Add(EVec3(48.0f, 31.0f, 0.0f), 0x04);
    entranceB = town.Add(EVec3(48.0f, 27.0f, 0.0f), 0x81);
    WayPointTestTown::Link(entranceA, p);
    WayPointTestTown::Link(p, q);
    WayPointTestTown::Link(q, entranceB);
    town.Install();
    m_savedFlow = SetGameFlowService(&flow);
    mover = Mover(1, Centre(12, 12));
    manager.SetOwner(mover);
    manager.SetWaypointMemory(&memory);
  }
  void TearDown() override {
    SetGameFlowService(m_savedFlow);
    // The planner is a singleton: destroying it keeps the space partition installed by one test
    // from reaching the next.
    WorldPathPlanner::DestroySingleton();
    RouteLotTest::TearDown();
  }
  std::vector<bool> Kinds() const {
    std::vector<bool> lot;
    for (const auto& r : routes) lot.push_back(r->IsLotRoute());
    return lot;
  }

  WayPointTestTown town;
  LogicalLot* m_lotB = nullptr;
  WayPoint *entranceA = nullptr, *p = nullptr, *q = nullptr, *entranceB = nullptr;
  RoutingTestFlow flow;
  GameFlowService* m_savedFlow = nullptr;
  RoutingTestMemory memory;
  RouteMover* mover = nullptr;
  RoutingManager manager;
  std::vector<std::shared_ptr<XRoute>> routes;
};

TEST_F(RoutingManagerTest, OneLotGivesOneLotRouteAtOnce) {
  cXObject* lamp = Thing(2, Centre(20, 5));
  ASSERT_EQ(manager.InitRoute(mover, lamp, nullptr, false), RoutingManager::kRouteReady);
  EXPECT_EQ(manager.ComputeRoute(routes), RoutingManager::kRouteReady);
  ASSERT_EQ(routes.size(), 1u);
  EXPECT_TRUE(routes[0]->IsLotRoute());
  EXPECT_EQ(routes[0]->GetDest(), lamp);
  // A count of zero shows that InitRoute returned before it touched the exclusion list, not merely
  // that the search was short.
  EXPECT_EQ(memory.updates, 0) << "no way-point search";
  // Neither an object nor a position: nothing.
  EXPECT_EQ(manager.InitRoute(mover, static_cast<cXObject*>(nullptr), nullptr, false),
            RoutingManager::kRouteNone);
}

TEST_F(RoutingManagerTest, LegsChangeKindAtTheLotEntrances) {
  EVec3 goal(52.5f, 16.5f, 0.0f);
  // q is on the only chain between the lots. The list is empty again before the first poll, and
  // the expected legs still run through q.
  memory.excluded = q;
  ASSERT_EQ(manager.InitRoute(mover, &goal, nullptr, false), RoutingManager::kRouteSearching);
  EXPECT_EQ(memory.updates, 1);
  EXPECT_EQ(memory.known, entranceA);
  EXPECT_EQ(memory.knownMinutes, 5u);
  EXPECT_FALSE(memory.excludedAtAdd) << "the exclusion list is cleared once the search starts";
  EXPECT_EQ(manager.GetPathNodeList(), nullptr);
  // The chain is short enough for the search to finish within a single poll.
  ASSERT_EQ(manager.ComputeRoute(routes), RoutingManager::kRouteReady);
  ASSERT_NE(manager.GetPathNodeList(), nullptr);
  // Goal first: on lot B to the goal, off the lots to B's entrance and along the pavement, and on
  // lot A to its entrance, walked first.
  EXPECT_EQ(Kinds(), (std::vector<bool>{true, false, false, false, true}));
  // One route for the goal and one for each of the four way points.
  ASSERT_EQ(routes.size(), 5u);
  EXPECT_EQ(CTilePt(routes[1]->GetDestLocation(), 1).GetX(), 48);
  EXPECT_EQ(CTilePt(routes[4]->GetDestLocation(), 1).GetY(), 27);
  manager.Reset();
  EXPECT_EQ(manager.GetRouteState(), RoutingManager::kRouteNone);
  EXPECT_EQ(manager.GetPathNodeList(), nullptr);
}

TEST_F(RoutingManagerTest, ASelectedPersonWithinTwoUnitsGoesStraight) {
  // The mover at the lot's edge (y 27.5); goals off the lot.
  Stand(mover, Centre(12, 23));
  struct Case {
    float goalY;
    bool selected;
    int state;
  };
  // The mover stands at y 27.5 and the goals share its x, so the squared distances are 2.25, 4.0
  // and 5.0625 against a limit of 4.0 that still passes. The last case repeats the first goal
  // unselected, so selection alone makes the difference.
  const Case cases[] = {
      {29.0f, true, RoutingManager::kRouteReady},
      {29.5f, true, RoutingManager::kRouteReady},  // exactly 2 units
      {29.75f, true, RoutingManager::kRouteSearching},
      {29.0f, false, RoutingManager::kRouteSearching},
  };
  for (const Case& c : cases) {
    flow.selected = c.selected ? mover : nullptr;
    EVec3 goal(16.5f, c.goalY, 0.0f);
    EXPECT_EQ(manager.InitRoute(mover, &goal, nullptr, false), c.state) << c.goalY;
    if (c.state != RoutingManager::kRouteReady) continue;
    EXPECT_TRUE(manager.IsStraight());
    ASSERT_EQ(manager.ComputeRoute(routes), RoutingManager::kRouteReady);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_TRUE(routes[0]->IsLotRoute());
    EXPECT_TRUE(routes[0]->IgnoreRooms()) << "outside, rooms play no part";
  }
}

TEST_F(RoutingManagerTest, NoWayPointNearTheStartFailsOnTheFirstPoll) {
  // A partition without way points replaces the town, so the search has nowhere to start.
  WorldPathPlanner::GetInstance()->SetSpacePartition(
      std::make_unique<WorldSpacePartition>(nullptr, 0));
  EVec3 goal(52.5f, 16.5f, 0.0f);
  // InitRoute still reports a search under way; the failure comes out only when ComputeRoute
  // polls, and no route is built.
  ASSERT_EQ(manager.InitRoute(mover, &goal, nullptr, false), RoutingManager::kRouteSearching);
  EXPECT_EQ(manager.ComputeRoute(routes), RoutingManager::kRouteNone);
  EXPECT_TRUE(routes.empty());
}
