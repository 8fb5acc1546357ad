/*
 * Tests the vehicle on a small straight road, from single steps up to whole trips. The fixture
 * installs hooks that record sounds and model transforms and set the speed multiplier, then builds
 * the way points the planner searches. Tests either call one driving method directly or start a
 * trip with GoToPosition and let Drive call Update until arrival. The parked map, the hooks and
 * the planner are shared by the whole process, so the teardown restores or checks them.
 */
#include "game/simulator/objects/cXVehicle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/TransportHooks.h"
#include "game/simulator/routing/WayPointTestBits.h"
#include "game/simulator/routing/WorldPathPlanner.h"
#include "game/simulator/vm/TreeStack.h"

namespace {

namespace VF = ObjDefFields;

// The hook lambdas capture nothing, so what they read and record has to live in static members.
struct VehicleTestWorld {
  static inline float speed = 1.0f;
  static inline std::vector<std::string> sounds;
  static inline std::vector<EMat4> transforms;
};

bool Finite(const EMat4& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!std::isfinite(m[r][c])) return false;
  return true;
}

// Vehicles (definition 1) and a lamp (2) over a road along y = 10 with way points every 4 units
// from x = 0 to 120.
class cXVehicleTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    Things()
        .AddObject(1, 0x7001, LiveDefinition({{VF::kObjectType, 12}}))
        .AddObject(2, 0x7002, LiveDefinition({{VF::kObjectType, 1}}));
    StartThings();
    // The hooks are saved before they are replaced, so that TearDown can put them back for other
    // tests.
    m_savedHooks = GetTransportHooks();
    GetTransportHooks() = TransportHooks();
    VehicleTestWorld::speed = 1.0f;
    VehicleTestWorld::sounds.clear();
    VehicleTestWorld::transforms.clear();
    GetTransportHooks().speedMultiplier = [] { return VehicleTestWorld::speed; };
    GetTransportHooks().playSound = [](const char* name, short source) {
      VehicleTestWorld::sounds.push_back(std::string(name) + " " + std::to_string(source));
    };
    GetTransportHooks().quietSource = [](short source) {
      VehicleTestWorld::sounds.push_back("quiet " + std::to_string(source));
    };
    GetTransportHooks().setModelTransform = [](void*, const EMat4& m) {
      VehicleTestWorld::transforms.push_back(m);
    };
    WayPointTestTown town;
    WayPoint* previous = nullptr;
    // Makes 31 way points, each linked to the one before it, so the road is one unbroken chain.
    for (int x = 0; x <= 120; x += 4) {
      WayPoint* w = town.Add(EVec3(float(x), 10.0f, 0.0f), WayPoint::kTypeRoad);
      if (previous != nullptr) WayPointTestTown::Link(previous, w);
      previous = w;
    }
    town.Install();
  }
  void TearDown() override {
    LiveObjectTest::TearDown();
    WorldPathPlanner::DestroySingleton();
    GetTransportHooks() = m_savedHooks;
    // The map outlives the test, so an entry left behind would hand a stale pointer to the next
    // one. Tests that park a car therefore have to take it out again or destroy it.
    EXPECT_TRUE(cXVehicle::mParkedCarsMap.empty());
  }
  cXVehicle* Vehicle(short id, const EVec3& at) {
    cXVehicle* v = Make<cXVehicle>(1, id);
    // Sets only the float position; the car gets no tile here.
    v->SetPosition(at);
    return v;
  }
  // Drives frame by frame until the vehicle arrives or the frames run out; the frames used.
  static int Drive(cXVehicle* v, int frames) {
    for (int i = 0; i < frames; ++i) {
      // Checked before the update, so a car that has already arrived uses 0 frames. A result equal
      // to the limit does not prove arrival, which is why callers expect less than the limit.
      if (v->ReachedDestination()) return i;
      v->Update();
    }
    return frames;
  }

  TransportHooks m_savedHooks;
};

TEST_F(cXVehicleTest, AFrameCoversSpeedTimesFrameTimeTimesTheMultiplier) {
  struct Case {
    float multiplier;
    float covered;
  } cases[] = {{1.0f, 0.25f}, {5.0f, 1.25f}, {0.5f, 0.125f}};
  short id = 1;
  for (const Case& c : cases) {
    VehicleTestWorld::speed = c.multiplier;
    cXVehicle* v = Vehicle(id++, EVec3(10.0f, 20.0f, 0.0f));
    // The goal is 50 units away, far beyond one step, so the call must report that the car is
    // still under way.
    EXPECT_FALSE(v->MoveToPosition(EVec3(60.0f, 20.0f, 0.0f)));
    EXPECT_FLOAT_EQ(10.0f + c.covered, v->GetPosition().x) << c.multiplier;
    EXPECT_FLOAT_EQ(20.0f, v->GetPosition().y);
    EXPECT_FLOAT_EQ(10.0f + c.covered, v->GetMatrix()[3].x);  // row 3 follows the position
  }
}

TEST_F(cXVehicleTest, ArrivalNeedsClosenessInThePlaneAndInHeight) {
  // No ground under the goal: its height stays as given.
  cXObject::sWorldHooks.rayDown = [](const EVec3&, float, bool, float*, uint32_t*) {
    return false;
  };
  cXVehicle* v = Vehicle(1, EVec3(10.0f, 10.0f, 0.0f));
  const EVec3 low(12.0f, 10.0f, -4.0f);
  EXPECT_FALSE(v->MoveToPosition(low));  // within 2 units in the plane, but 4 units lower
  // The path is about 4.47 units long, so a step of 0.25 lowers the car by about 0.22. The height
  // gap is 3.11 after four steps and 2.88 after five, so the fifth call arrives.
  int frames = 1;
  while (!v->MoveToPosition(low) && frames < 100) ++frames;
  EXPECT_LT(frames, 100);
  EXPECT_LE(std::fabs(low.z - v->GetPosition().z), 3.0f);

  // Close enough: a step that overshoots the goal lands on it.
  cXVehicle* w = Vehicle(2, EVec3(10.0f, 10.0f, 0.0f));
  // The goal is 0.2 away and the step 0.25, so the car is set on the goal itself and does not pass
  // it.
  EXPECT_TRUE(w->MoveToPosition(EVec3(10.2f, 10.0f, 0.0f)));
  EXPECT_FLOAT_EQ(10.2f, w->GetPosition().x);
  // Exactly 2 units away on the level: arrival by closeness after the first step.
  cXVehicle* u = Vehicle(3, EVec3(10.0f, 10.0f, 0.0f));
  // The step leaves 2.25 - 0.25 = 2 units, and the bound includes 2. The car stays at 10.25 and is
  // not moved onto the goal.
  EXPECT_TRUE(u->MoveToPosition(EVec3(12.25f, 10.0f, 0.0f)));
  EXPECT_FLOAT_EQ(10.25f, u->GetPosition().x);
}

TEST_F(cXVehicleTest, RoutesKeepToTheRightOfTheRoad) {
  cXVehicle* v = Vehicle(1, EVec3(0.0f, 0.0f, 0.0f));
  // Listed goal first, as GenerateRoute expects: the car starts at s, turns at a and ends at g.
  WayPoint g(EVec3(10.0f, 0.0f, 0.0f), 2, 1), a(EVec3(10.0f, 10.0f, 0.0f), 2, 2),
      s(EVec3(0.0f, 10.0f, 0.0f), 2, 3);
  v->GenerateRoute({std::make_shared<PathNode>(&g), std::make_shared<PathNode>(&a),
                    std::make_shared<PathNode>(&s)});
  // S - G is (-10, 10), a diagonal, so the 3.5 units split evenly between x and y, about 2.47
  // each. A - G is (0, 10), which puts the whole offset on x.
  const float k = 3.5f / std::sqrt(2.0f);
  const EVec3 want[] = {EVec3(13.5f, 0.0f, 0.0f),    // G + offset(A - G)
                        EVec3(13.5f, 10.0f, 0.0f),   // A + offset(A - G)
                        EVec3(k, 10.0f + k, 0.0f)};  // S + offset(S - G)
  ASSERT_EQ(3u, v->GetRoute().size());
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(want[i].x, v->GetRoute()[i]->position.x, 1e-5f) << i;
    EXPECT_NEAR(want[i].y, v->GetRoute()[i]->position.y, 1e-5f) << i;
  }
  EXPECT_EQ(v->GetRoute().front(), v->GetDestination());
  EXPECT_EQ(v->GetRoute().back(), v->GetCurrentRoute());
  // The last leg runs from (13.5, 10) to (13.5, 0), so the heading is (0, -1).
  EXPECT_FLOAT_EQ(-1.0f, v->GetApproachDirection().y);  // into the destination

  // A lone node gets no offset, so y stays at 10.
  v->GenerateRoute({std::make_shared<PathNode>(&a)});
  ASSERT_EQ(1u, v->GetRoute().size());
  EXPECT_FLOAT_EQ(10.0f, v->GetRoute()[0]->position.y);
  v->GenerateRoute({});
  EXPECT_TRUE(v->GetRoute().empty());
  EXPECT_EQ(nullptr, v->GetDestination());
  EXPECT_EQ(nullptr, v->GetCurrentRoute());

  WayPoint aside(EVec3(0.0f, 3.0f, 0.0f), WayPoint::kTypeSidewalk, 4);
  // The kind of the point being left decides the factor. From the road point to the sidewalk the
  // plain squared length counts, 100 + 9 = 109; from the sidewalk to the road 100 is multiplied by
  // 100.
  EXPECT_FLOAT_EQ(10.0f * 10.0f + 3.0f * 3.0f, cXVehicle::PathSearchCostFunction(&g, &aside));
  WayPoint walk(EVec3(0.0f, 0.0f, 0.0f), WayPoint::kTypeSidewalk, 5);
  EXPECT_FLOAT_EQ(100.0f * 100.0f, cXVehicle::PathSearchCostFunction(&walk, &g));
}

TEST_F(cXVehicleTest, ZeroLengthDirectionsLeaveTheFacingAndGiveNoOffset) {
  cXVehicle* v = Vehicle(1, EVec3(5.0f, 5.0f, 0.0f));
  v->SetDirection(EVec3(0.0f, 1.0f, 0.0f));
  const EMat4 facing = v->GetMatrix();
  // Coinciding route points.
  WayPoint g(EVec3(20.0f, 20.0f, 0.0f), 2, 1), same(EVec3(20.0f, 20.0f, 0.0f), 2, 2);
  // Both offsets and the approach are zero here; normalising them would give values that are not
  // finite.
  v->GenerateRoute({std::make_shared<PathNode>(&g), std::make_shared<PathNode>(&same)});
  ASSERT_EQ(2u, v->GetRoute().size());
  EXPECT_FLOAT_EQ(20.0f, v->GetRoute()[0]->position.x);
  EXPECT_FLOAT_EQ(20.0f, v->GetRoute()[1]->position.y);
  EXPECT_TRUE(std::isfinite(v->GetApproachDirection().x));
  const EVec3 zero = cXVehicle::ComputeRoadOffset(EVec3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(0.0f, zero.x);
  EXPECT_EQ(0.0f, zero.y);
  // A goal at the position, and straight up.
  v->ComputeRotation(v->GetPosition());
  v->SetDirection(EVec3(0.0f, 0.0f, 2.0f));
  // With no distance left, any step passes the goal, so this counts as arrival and skips the turn.
  EXPECT_TRUE(v->MoveToPosition(v->GetPosition()));
  ASSERT_TRUE(Finite(v->GetMatrix()));
  // Compares just the three rotation rows; row 3 holds the position.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(facing[r][c], v->GetMatrix()[r][c], 1e-6f);
  EXPECT_FLOAT_EQ(5.0f, v->GetPosition().x);
}

TEST_F(cXVehicleTest, ATripDrivesTheRouteAndParksAtTheEnd) {
  // Starts on the driving line: the road is at y = 10 and the offset adds 3.5.
  cXVehicle* v = Vehicle(7, EVec3(0.0f, 13.5f, 0.0f));
  v->GoToPosition(EVec3(40.0f, 10.0f, 0.0f));
  // The search for this short path ends inside GoToPosition, so the car is driving before the
  // first Update.
  EXPECT_EQ(cXVehicle::kDriving, v->GetDriveState());
  EXPECT_EQ(1, v->GetData(0));
  EXPECT_EQ((std::vector<std::string>{"veh_start_loop_sedan 7"}), VehicleTestWorld::sounds);
  EXPECT_FALSE(v->HasInteractions());  // while driving
  EXPECT_FLOAT_EQ(40.0f, v->GetDestination()->position.x);
  EXPECT_FLOAT_EQ(13.5f, v->GetDestination()->position.y);
  // 40 units at 0.25 per frame take about 160 frames, so 400 leaves ample room.
  EXPECT_LT(Drive(v, 400), 400);
  EXPECT_EQ(cXVehicle::kArrived, v->GetDriveState());
  EXPECT_EQ(0, v->GetData(0));
  EXPECT_EQ((std::vector<std::string>{"veh_start_loop_sedan 7", "quiet 7", "veh_stop_sedan 7"}),
            VehicleTestWorld::sounds);
  ASSERT_EQ(1u, cXVehicle::mParkedCarsMap.count(7));
  EXPECT_TRUE(VehicleTestWorld::transforms.empty());  // no render instance: none handed over
  // Arrived within 2 units of the last point, then snapped onto the grid there.
  EXPECT_GE(v->GetAverageLocation().x.Integer(), 38);
  EXPECT_LE(v->GetAverageLocation().x.Integer(), 40);
  EXPECT_EQ(13, v->GetAverageLocation().y.Integer());
  // The arrival entered the car in the map, which TearDown expects to be empty.
  cXVehicle::RemoveParkedVehicle(v);
}

TEST_F(cXVehicleTest, ATrafficCarEndsItsRouteWithoutParking) {
  cXVehicle* v = Vehicle(3, EVec3(0.0f, 13.5f, 0.0f));
  v->SetParkAtDestination(false);
  v->GoToPosition(EVec3(20.0f, 10.0f, 0.0f));
  EXPECT_LT(Drive(v, 200), 200);
  EXPECT_TRUE(v->ReachedDestination());
  EXPECT_TRUE(cXVehicle::mParkedCarsMap.empty());
  // StopVehicle is not called, so data 0 keeps its driving value and the start sound stays the
  // only one.
  EXPECT_EQ(1, v->GetData(0));
  EXPECT_EQ(1u, VehicleTestWorld::sounds.size());
}

TEST_F(cXVehicleTest, ATakenDestinationSendsTheCarToAFreeSpaceBehindIt) {
  // Parked exactly at the destination (100, 13.5) and 4 units behind it.
  cXVehicle* atGoal = Vehicle(1, EVec3(100.0f, 13.5f, 0.0f));
  cXVehicle* behind = Vehicle(2, EVec3(96.0f, 13.5f, 0.0f));
  // Added in the reverse order of their IDs, so the expected list shows that the map sorts by ID
  // and not by time of entry.
  cXVehicle::AddParkedVehicle(behind);
  cXVehicle::AddParkedVehicle(atGoal);
  std::vector<cXVehicle*> near;
  cXVehicle::GetParkedVehiclesInRange(near, EVec3(100.0f, 13.5f, 0.0f), 16.0f);
  EXPECT_EQ((std::vector<cXVehicle*>{atGoal, behind}), near);  // map order; 16 is the bound
  cXVehicle::GetParkedVehiclesInRange(near, EVec3(100.0f, 13.5f, 0.0f), 15.99f);
  EXPECT_EQ((std::vector<cXVehicle*>{atGoal}), near);

  cXVehicle* v = Vehicle(3, EVec3(60.0f, 13.5f, 0.0f));
  v->GoToPosition(EVec3(100.0f, 10.0f, 0.0f));
  ASSERT_FLOAT_EQ(100.0f, v->GetDestination()->position.x);
  bool rerouted = false;
  for (int i = 0; i < 400 && !v->ReachedDestination(); ++i) {
    v->Update();
    // A changed destination is the sign of a reroute; the flag makes the checks run just once, on
    // the frame where it happens.
    if (!rerouted && v->GetDestination() != nullptr && v->GetDestination()->position.x != 100.0f) {
      rerouted = true;
      // Within 15 units of the destination when it turned back.
      EXPECT_GE(v->GetPosition().x, 85.0f);
      // The goal and the space at 96 are taken. 92 is 4 units from the car at 96, outside the
      // 3-unit radius, and has a way point of its own, so the new route ends exactly there.
      EXPECT_FLOAT_EQ(92.0f, v->GetDestination()->position.x);  // 8 units behind
      EXPECT_FLOAT_EQ(13.5f, v->GetDestination()->position.y);
    }
  }
  EXPECT_TRUE(rerouted);
  EXPECT_TRUE(v->ReachedDestination());
  // Every space behind taken: no free space.
  for (short id = 10; id < 14; ++id)
    cXVehicle::AddParkedVehicle(Vehicle(id, EVec3(100.0f - 4.0f * (id - 9), 13.5f, 0.0f)));
  cXVehicle* w = Vehicle(20, EVec3(60.0f, 13.5f, 0.0f));
  w->GoToPosition(EVec3(100.0f, 10.0f, 0.0f));
  EVec3 spot;
  EXPECT_FALSE(w->FindEmptyParkingSpace(spot));
  // Everything made in this test is a vehicle, so the cast holds. Removing a car that was not
  // parked does nothing.
  for (cXObject* o : m_made) cXVehicle::RemoveParkedVehicle(static_cast<cXVehicle*>(o));
}

TEST_F(cXVehicleTest, SearchesThatFailEndTheTrip) {
  // No road near the goal: at once.
  cXVehicle* v = Vehicle(1, EVec3(0.0f, 13.5f, 0.0f));
  v->GoToPosition(EVec3(500.0f, 500.0f, 0.0f));
  EXPECT_EQ(cXVehicle::kSearchFailed, v->GetPathSearchStatus());
  EXPECT_TRUE(v->ReachedDestination());

  // A goal on a road of its own: the search runs out after its first step (the road the car
  // starts on has more way points than one step closes).
  WorldSpacePartition* partition = WorldPathPlanner::GetInstance()->GetSpacePartition();
  WayPoint* end = partition->GetWayPoints().rbegin()->second;
  // Lengthens the road by as many way points as one advance handles, so the first step cannot
  // exhaust it and the search has to go on.
  for (int i = 1; i <= int(VehiclePathSearch::kStepsPerAdvance); ++i) {
    WayPoint* w = WayPointTestTown::AddTo(partition, EVec3(120.0f, 10.0f + 4.0f * i, 0.0f),
                                          WayPoint::kTypeRoad);
    WayPointTestTown::Link(end, w);
    end = w;
  }
  // Linked to nothing, so the goal has a way point near it but no path leads there.
  WayPointTestTown::AddTo(partition, EVec3(300.0f, 300.0f, 0.0f), WayPoint::kTypeRoad);
  cXVehicle* w = Vehicle(2, EVec3(0.0f, 13.5f, 0.0f));
  w->GoToPosition(EVec3(300.0f, 300.0f, 0.0f));
  EXPECT_EQ(cXVehicle::kSearchRunning, w->GetPathSearchStatus());
  // While the search runs the car stands still and has not arrived; the failure found by a later
  // Update is what ends the trip.
  EXPECT_EQ(cXVehicle::kStopped, w->GetDriveState());
  EXPECT_LT(Drive(w, 10), 10);
  EXPECT_EQ(cXVehicle::kSearchFailed, w->GetPathSearchStatus());
  EXPECT_TRUE(w->ReachedDestination());
  // Neither car found a path, so StartVehicle did not run and no start sound was played.
  EXPECT_TRUE(VehicleTestWorld::sounds.empty());
}

TEST_F(cXVehicleTest, TheBehaviourMachineDrivesToTheStackObject) {
  cXObject* lamp = Make(2, 5);
  lamp->SetLocation(FTilePt(20, 10), 1);
  cXVehicle* v = Vehicle(1, EVec3(0.0f, 13.5f, 0.0f));
  StackElem frame;
  frame.SetStackObject(5);
  EXPECT_EQ(kTreeTrue, v->TryElement(&frame, 45, nullptr));
  EXPECT_EQ(cXVehicle::kDriving, v->GetDriveState());
  EXPECT_FLOAT_EQ(20.0f, v->GetDestination()->position.x);
  // No object has ID 99, so the opcode answers false.
  frame.SetStackObject(99);
  EXPECT_EQ(kTreeFalse, v->TryElement(&frame, 45, nullptr));
  // Cleared first, so that a nonzero value below could come only from these opcodes.
  g_bTreeAssert = 0;
  for (int code : {3, 17, 27}) {
    EXPECT_EQ(kTreeError, v->TryElement(&frame, code, nullptr)) << code;
    EXPECT_EQ(0, g_bTreeAssert) << code;
    EXPECT_EQ(0, v->GetError()) << code;
  }
  EXPECT_TRUE(v->Simulate(0));
  EXPECT_EQ(cXVehicle::kStreamingRadius, v->GetStreamingRadius());
}

TEST_F(cXVehicleTest, TheModelTakesTheMatrixInWorldOrder) {
  cXVehicle* v = Vehicle(1, EVec3(3.0f, 7.0f, 1.0f));
  int model = 0;
  // Any address that is not null will do as the instance, since the recording hook ignores it.
  v->SetBaseITukInstance(&model);
  v->SetDirection(EVec3(1.0f, 0.0f, 0.0f));
  v->ApplyMatrixToModel();
  ASSERT_EQ(1u, VehicleTestWorld::transforms.size());
  const EMat4& m = VehicleTestWorld::transforms[0];
  // The position (3, 7, 1) arrives as (7, 3, 1): x and y change places and the height stays.
  EXPECT_FLOAT_EQ(7.0f, m[3].x);
  EXPECT_FLOAT_EQ(3.0f, m[3].y);
  EXPECT_FLOAT_EQ(1.0f, m[3].z);
  // The instance points at a local variable, so it is cleared before that goes out of scope.
  v->SetBaseITukInstance(nullptr);
}

TEST_F(cXVehicleTest, ADestroyedCarLeavesTheParkedMap) {
  // Parked under an ID it no longer has.
  cXVehicle* renamed = Vehicle(3, EVec3(1.0f, 1.0f, 0.0f));
  cXVehicle::AddParkedVehicle(renamed);
  // The map still lists the car under 3, so looking up 30 finds nothing and the removal has to
  // search by pointer.
  renamed->SetObjectID(30);
  cXVehicle::RemoveParkedVehicle(renamed);
  EXPECT_TRUE(cXVehicle::mParkedCarsMap.empty());
  renamed->SetObjectID(3);
  cXVehicle* v = Vehicle(4, EVec3(1.0f, 1.0f, 0.0f));
  cXVehicle::AddParkedVehicle(v);
  EXPECT_EQ(1u, cXVehicle::mParkedCarsMap.size());
  // Taken out of the object list and the fixture's own list before it is destroyed, so neither
  // keeps a dangling pointer. pop_back fits because v was made last.
  m_objects->RemoveObject(v);
  m_made.pop_back();
  v->DestroyObject();
  EXPECT_TRUE(cXVehicle::mParkedCarsMap.empty());
}

}  // namespace
