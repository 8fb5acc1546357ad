#include "game/simulator/routing/WorldPathPlanner.h"

#include <gtest/gtest.h>

#include "game/simulator/routing/RoutingManager.h"
#include "game/simulator/routing/TileWorldTestBits.h"
#include "game/simulator/routing/WayPointTestBits.h"

namespace {

float PlannerTestDistanceCost(const WayPoint* from, const WayPoint* to) {
  const EVec3 d = from->GetPosition() - to->GetPosition();
  return d * d;
}

std::vector<EVec3> PlannerTestPositions(const PathNodeList& nodes) {
  std::vector<EVec3> out;
  for (const auto& n : nodes) out.push_back(n->GetPosition());
  return out;
}

}  // namespace

// Lot A over tiles 0..7 and lot B over 20..27 (x), both 0..7 (y); a pavement along y = 10
// between their entrances.
class WorldPathPlannerTest : public TileWorldTest {
 protected:
  void SetUp() override {
    TileWorldTest::SetUp();
    a = AddLot(0, 0, 8, 8);
    b = AddLot(20, 0, 8, 8);
    entranceA = town.Add(EVec3(4.0f, 7.0f, 0.0f), 0x81);
    p1 = town.Add(EVec3(4.0f, 10.0f, 0.0f), 0x04);
    p2 = town.Add(EVec3(14.0f, 10.0f, 0.0f), 0x04);
    p3 = town.Add(EVec3(24.0f, 10.0f, 0.0f), 0x04);
    entranceB = town.Add(EVec3(24.0f, 7.0f, 0.0f), 0x01);
    WayPointTestTown::Link(entranceA, p1);
    WayPointTestTown::Link(p1, p2);
    WayPointTestTown::Link(p2, p3);
    WayPointTestTown::Link(p3, entranceB);
    // The streets along y = 14.
    for (int i = 0; i < 4; ++i) streets[i] = town.Add(EVec3(10.0f * float(i), 14.0f, 0.0f), 0x02);
    for (int i = 0; i + 1 < 4; ++i) WayPointTestTown::Link(streets[i], streets[i + 1]);
    town.Install();
    person.SetWaypointType(RoutingManager::kWalkerWayPointMask);
    person.SetUserCostFunction(&RoutingManager::PathSearchCostFunction);
    vehicle.SetObjectType(PathSearchContext::kVehicle);
    vehicle.SetWaypointType(WayPoint::kTypeRoad);
    vehicle.SetUserCostFunction(&PlannerTestDistanceCost);
  }
  void TearDown() override {
    WorldPathPlanner::DestroySingleton();
    TileWorldTest::TearDown();
  }
  int Run(PathSearchContext& context, const EVec3& from, const EVec3& to) {
    nodes.clear();
    WorldPathPlanner* planner = WorldPathPlanner::GetInstance();
    int state = planner->InitFindPath(context, from, to);
    for (int i = 0; i < 10 && state == PathSearchContext::kSearchInProgress; ++i)
      state = planner->AdvanceFindPath(context, nodes);
    return state;
  }

  WayPointTestTown town;
  LogicalLot* a = nullptr;
  LogicalLot* b = nullptr;
  WayPoint *entranceA = nullptr, *p1 = nullptr, *p2 = nullptr, *p3 = nullptr, *entranceB = nullptr;
  WayPoint* streets[4] = {};
  PathSearchContext person;
  PathSearchContext vehicle;
  PathNodeList nodes;
};

TEST_F(WorldPathPlannerTest, APersonsPathRunsFromTheGoalBackThroughTheLotsEntrances) {
  ASSERT_EQ(Run(person, EVec3(2.0f, 2.0f, 0.0f), EVec3(22.0f, 2.0f, 0.0f)),
            PathSearchContext::kSearchComplete);
  EXPECT_EQ(person.GetStartWayPoint(), entranceA);
  EXPECT_EQ(person.GetGoalWayPoint(), entranceB);
  EXPECT_EQ(person.GetStartLot(), a);
  EXPECT_EQ(person.GetGoalLot(), b);
  const std::vector<EVec3> want = {EVec3(22.0f, 2.0f, 0.0f), entranceB->GetPosition(),
                                   p3->GetPosition(),        p2->GetPosition(),
                                   p1->GetPosition(),        entranceA->GetPosition()};
  EXPECT_EQ(PlannerTestPositions(nodes), want);
  const std::vector<bool> entrances = {false, true, false, false, false, true};
  for (size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_EQ(nodes[i]->IsLotEntrance(), entrances[i]) << i;
    EXPECT_EQ(nodes[i]->IsGoalNode(), i == 0) << i;
  }
  // Off the lots the entrances are not start or goal: the pavement nearest each end.
  ASSERT_EQ(Run(person, EVec3(13.0f, 11.0f, 0.0f), EVec3(23.0f, 11.0f, 0.0f)),
            PathSearchContext::kSearchComplete);
  EXPECT_EQ(PlannerTestPositions(nodes),
            (std::vector<EVec3>{EVec3(23.0f, 11.0f, 0.0f), p3->GetPosition(), p2->GetPosition()}));
}

TEST_F(WorldPathPlannerTest, OneWayPointAtBothEndsCompletesAtOnce) {
  // Different lots (a lot without entrances beside A, and A): the goal node and that way point.
  AddLot(0, 8, 8, 1);
  ASSERT_EQ(Run(person, EVec3(4.0f, 8.25f, 0.0f), EVec3(3.0f, 3.0f, 0.0f)),
            PathSearchContext::kSearchComplete);
  ASSERT_EQ(person.GetStartWayPoint(), entranceA);
  ASSERT_EQ(person.GetGoalWayPoint(), entranceA);
  EXPECT_EQ(PlannerTestPositions(nodes),
            (std::vector<EVec3>{EVec3(3.0f, 3.0f, 0.0f), entranceA->GetPosition()}));
  // The same lot (both off the lots): the goal node alone.
  ASSERT_EQ(Run(person, EVec3(14.0f, 9.0f, 0.0f), EVec3(15.0f, 9.0f, 0.0f)),
            PathSearchContext::kSearchComplete);
  EXPECT_EQ(PlannerTestPositions(nodes), (std::vector<EVec3>{EVec3(15.0f, 9.0f, 0.0f)}));
  // Nothing near the start: failed at once.
  EXPECT_EQ(Run(person, EVec3(300.0f, 300.0f, 0.0f), EVec3(15.0f, 9.0f, 0.0f)),
            PathSearchContext::kSearchFailed);
}

TEST_F(WorldPathPlannerTest, VehiclesJoinAndLeaveTheStreetAtTheNearestPointsOfItsEndSegments) {
  struct Case {
    EVec3 from, to;
    std::vector<EVec3> want;
    std::vector<bool> goals;
  };
  const Case cases[] = {
      // Both ends project onto their segments.
      {EVec3(1.0f, 16.0f, 0.0f),
       EVec3(17.0f, 16.0f, 0.0f),
       {EVec3(17.0f, 14.0f, 0.0f), EVec3(10.0f, 14.0f, 0.0f), EVec3(1.0f, 14.0f, 0.0f)},
       {true, false, true}},
      // The target beyond the end of the first segment keeps the first way point.
      {EVec3(1.0f, 16.0f, 0.0f),
       EVec3(21.0f, 16.0f, 0.0f),
       {EVec3(20.0f, 14.0f, 0.0f), EVec3(10.0f, 14.0f, 0.0f), EVec3(1.0f, 14.0f, 0.0f)},
       {false, false, true}},
      // The start beyond the last segment: the last way point.
      {EVec3(-1.0f, 16.0f, 0.0f),
       EVec3(8.0f, 16.0f, 0.0f),
       {EVec3(8.0f, 14.0f, 0.0f), EVec3(0.0f, 14.0f, 0.0f)},
       {true, false}},
      // One street way point at both ends: complete, no nodes.
      {EVec3(9.0f, 16.0f, 0.0f), EVec3(11.0f, 16.0f, 0.0f), {}, {}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Run(vehicle, c.from, c.to), PathSearchContext::kSearchComplete) << c.to.x;
    EXPECT_EQ(PlannerTestPositions(nodes), c.want) << c.to.x;
    for (size_t i = 0; i < nodes.size() && i < c.goals.size(); ++i)
      EXPECT_EQ(nodes[i]->IsGoalNode(), c.goals[i]) << c.to.x << " " << i;
  }
  // A goal on a lot with entrances heads for its main entrance.
  ASSERT_EQ(Run(vehicle, EVec3(1.0f, 16.0f, 0.0f), EVec3(23.0f, 3.0f, 0.0f)),
            PathSearchContext::kSearchComplete);
  EXPECT_EQ(vehicle.GetGoalPos(), entranceB->GetPosition());
  EXPECT_EQ(vehicle.GetGoalWayPoint(), streets[2]);
}

TEST_F(WorldPathPlannerTest, TheCostOfAStepOntoALotEntranceIsSixteenfold) {
  WayPoint street(EVec3(0.0f, 0.0f, 0.0f), 0x04, 90), door(EVec3(3.0f, 4.0f, 0.0f), 0x01, 91),
      front(EVec3(3.0f, 4.0f, 0.0f), 0x81, 92);
  EXPECT_EQ(RoutingManager::PathSearchCostFunction(&door, &street), 400.0f);
  EXPECT_EQ(RoutingManager::PathSearchCostFunction(&front, &street), 400.0f);
  EXPECT_EQ(RoutingManager::PathSearchCostFunction(&street, &door), 25.0f);
}
