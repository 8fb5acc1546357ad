/*
 * Runs the transportation and traffic managers through whole rides in a small made-up town and
 * checks the outcome. The transport hooks are replaced by functions that answer from RideWorld's
 * static state and note effects as text lines in its log. A test sets who is selected, at work or
 * aboard, starts a ride, steps it with Frames or Update, then checks states and log lines. The
 * clock moves only when the test code moves it. RideWorld, the hooks and the singletons outlive a
 * test, so set-up and tear-down have to reset them.
 */
#include "game/simulator/objects/TransportationMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/level/lots/LotsLayout.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/TrafficManager.h"
#include "game/simulator/objects/TransportHooks.h"
#include "game/simulator/routing/WayPointTestBits.h"
#include "game/simulator/routing/WorldPathPlanner.h"

namespace {

namespace TF = ObjDefFields;

// Serves as action tree of all three vehicle entries and as check tree of entry 8, so one tree
// decides whether the vehicle's interactions run.
constexpr int16_t kTransportTrueTree = 4200;
// The model table holds unsigned GUIDs while the object definitions take signed ones; the cast
// keeps the same 32 bits.
int32_t Guid(int model) {
  return static_cast<int32_t>(TransportationMgr::kCarModelGUIDs[model]);
}

// What the persons, the screens and the camera around the rides record and answer.
struct RideWorld {
  // Game time in seconds, the unit of the manager's timer: a wait of 90 minutes is 5400 here.
  static inline int clock = 0;
  static inline cXObject* selected = nullptr;
  static inline std::map<const Neighbor*, cXObject*> persons;
  // The tests fill these sets to decide what the hooks answer. Only inVehicle is also changed by a
  // hook. No test puts anyone into spawned, so isTukSpawned answers false throughout.
  static inline std::set<cXObject*> autonomous, spawned, inVehicle, atWork;
  static inline std::map<cXObject*, cXObject*> stackObject;
  static inline std::vector<std::string> log;
  // Read by the placement hook at the moment of each query, so a test can change it between two
  // searches without installing anything again.
  static inline std::set<std::pair<int, int>> blocked;  // tiles where nothing may be placed
  static inline LogicalLot* home = nullptr;

  // The members are static and keep their values from one test to the next, so each one has to be
  // cleared here; a new member needs a line here too.
  static void Reset() {
    clock = 1000;
    selected = nullptr;
    persons.clear();
    autonomous.clear(), spawned.clear(), inVehicle.clear(), atWork.clear();
    stackObject.clear();
    log.clear();
    blocked.clear();
    home = nullptr;
  }
  static void Install() {
    TransportHooks& h = GetTransportHooks();
    // Starts from a default table, so no hook set earlier stays in force beside the ones below.
    h = TransportHooks();
    h.gameTime = [] { return clock; };
    h.speedMultiplier = [] { return 5.0f; };
    h.setFastForwardEnable = [](bool on) { log.push_back(on ? "ff on" : "ff off"); };
    h.selectedPerson = [] { return selected; };
    // Looks up with find, so a record without a person answers null and adds no entry to the map.
    h.recordPerson = [](const Neighbor* r) -> cXObject* {
      auto it = persons.find(r);
      return it != persons.end() ? it->second : nullptr;
    };
    // Together with a selected person this meets the condition for Update to step the state
    // machine. A test that leaves selected null would see the state stand still.
    h.livesInSameHome = [](const Neighbor*, const Neighbor*) { return true; };
    h.homeLot = [](const Neighbor*) { return home; };
    h.isInVehicle = [](cXObject* p) { return inVehicle.count(p) != 0; };
    h.setIsInVehicle = [](cXObject* p, bool on) {
      // Only switching off changes the set; switching on is merely logged. Boarding therefore has
      // to be done by the test, and an empty set after a ride shows that the riders were let out
      // through this hook.
      if (!on) inVehicle.erase(p);
      log.push_back("in vehicle " + std::to_string(p->GetObjectID()) + (on ? " on" : " off"));
    };
    h.currentInteractionStackObject = [](cXObject* p) -> cXObject* {
      auto it = stackObject.find(p);
      return it != stackObject.end() ? it->second : nullptr;
    };
    h.isAutonomous = [](cXObject* p) { return autonomous.count(p) != 0; };
    h.teleport = [](cXObject* p, const EVec3& at) {
      log.push_back("teleport " + std::to_string(p->GetObjectID()) + " " +
                    std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
    };
    // Nothing is really queued: the line holds the person's object ID and the tree-table entry, so
    // "queue 101 7" means person 101 was told to run entry 7, get in.
    h.queueVehicleInteraction = [](cXObject* p, cXObject*, int entry) {
      log.push_back("queue " + std::to_string(p->GetObjectID()) + " " + std::to_string(entry));
    };
    h.restartAnimation = [](cXObject* p) {
      log.push_back("restart " + std::to_string(p->GetObjectID()));
    };
    h.isAtWork = [](const Neighbor* r) { return atWork.count(persons[r]) != 0; };
    h.signalCarpoolEntered = [](const Neighbor* r) {
      log.push_back("carpool entered " + std::to_string(persons[r]->GetObjectID()));
    };
    h.isTukSpawned = [](cXObject* p) { return spawned.count(p) != 0; };
    // Coordinates are cut to whole numbers and arrive in world order, with the axes swapped: a
    // drop at goal (80, 10) is logged as "10,80".
    h.assignTuk = [](short id, const EVec3& world) {
      log.push_back("assign " + std::to_string(id) + " " + std::to_string(int(world.x)) + "," +
                    std::to_string(int(world.y)));
    };
    h.forceObjectLoading = [](cXObject*, bool on) { log.push_back(on ? "force" : "unforce"); };
    h.cameraTarget = [](const EVec3&) {
      // The camera may be aimed on frame after frame of a ride, so repeats in a row are kept as
      // one line.
      if (log.empty() || log.back() != "camera") log.push_back("camera");
    };
    h.cameraInitTransportation = [] { log.push_back("camera ride"); };
    h.cameraSwitchingCue = [] { log.push_back("camera cue"); };
    h.showTutorial = [](int t, const char* key) {
      log.push_back("tutorial " + std::to_string(t) + " " + key);
    };
    h.notify = [](int type, const Neighbor*, const char* key) {
      log.push_back("notify " + std::to_string(type) + " " + key);
    };
    h.disablePlayerInput = [] { log.push_back("input off"); };
  }
  // Matches a whole line anywhere since the last Reset and says nothing about order or count. A
  // false answer means that it has not happened so far in this test.
  static bool Logged(const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
  }
};

// Person records: addresses that stand for them (never read).
alignas(8) char gRideRecords[4][8];
// The hooks use these addresses only as map keys. Whatever the manager asks about a Neighbor must
// come from a hook, since a member read through this pointer would find no Neighbor there. Records
// 0 to 2 get a person in SetUp.
const Neighbor* Record(int i) { return reinterpret_cast<const Neighbor*>(gRideRecords[i]); }

// Car models 0 and 2 to 4 (definitions 1 to 4) are vehicles with tree table 5 (entries 4, 7 and
// 8); model 1's definition (5) makes a lamp; model 5 has none. Persons are plain objects of
// definition 6. A road runs along y = 10 from x = 0 to 120 (way points every 4 units), and on to
// the out-of-view point; the home lot spans x 0-32 (entrance (16, 10)), the work lot x 64-96
// (entrance (80, 10)).
class TransportTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    ObjDbTree yes;
    std::array<uint8_t, 16> test{};
    test[5] = 2;  // temp 0 == literal 0
    test[6] = cXObject::kOwnerTemp;
    test[7] = cXObject::kOwnerLiteral;
    // The tree is this single node, so its result is that of the comparison: temp 0 equal to
    // literal 0 leaves by 254, otherwise by 255.
    yes.nodes = {ObjDbNode{.code = 2, .trueTarget = 254, .falseTarget = 255, .operands = test}};
    std::vector<ObjDbTreeTableEntry> entries;
    for (int16_t index : {4, 7, 8}) {
      ObjDbTreeTableEntry e;
      e.index = index;
      e.actionTree = kTransportTrueTree;
      // Entries 4 and 7 have no check tree, which counts as passing: the riders' test sees entry 7
      // queued. Entry 8 has to pass the tree first.
      e.checkTree = index == 8 ? kTransportTrueTree : 0;
      entries.push_back(e);
    }
    const std::vector<uint8_t> car = LiveDefinition({{TF::kObjectType, 12}, {14, 5}});
    Things()
        .AddObject(1, Guid(0), car)
        .AddObject(2, Guid(2), car)
        .AddObject(3, Guid(3), car)
        .AddObject(4, Guid(4), car)
        .AddObject(5, Guid(1), LiveDefinition({{TF::kObjectType, 1}}))
        .AddObject(6, 0x7106, LiveDefinition({{TF::kObjectType, 1}}))
        .AddFunctions(1, {kTransportTrueTree, 0})
        .AddFunctions(2, {kTransportTrueTree, 0})
        .AddFunctions(3, {kTransportTrueTree, 0})
        .AddFunctions(4, {kTransportTrueTree, 0})
        .AddTreeTable(5, 0, entries)
        .AddTree(kTransportTrueTree, "yes", yes);
    StartThings();
    RideWorld::Reset();
    // Must come before Install, which overwrites the global table; TearDown puts this copy back.
    m_savedHooks = GetTransportHooks();
    RideWorld::Install();
    WayPointTestTown town;
    WayPoint* previous = nullptr;
    // Both ends are included, which gives 31 points, each linked to the one before. The loop
    // leaves the point at x = 120 in previous for the link to the out-of-view point, without which
    // cars could not drive in from there or leave.
    for (int x = 0; x <= 120; x += 4) {
      WayPoint* w = town.Add(EVec3(float(x), 10.0f, 0.0f), WayPoint::kTypeRoad);
      if (previous != nullptr) WayPointTestTown::Link(previous, w);
      previous = w;
    }
    WayPointTestTown::Link(previous,
                           town.Add(TransportationMgr::kOutOfViewPosition, WayPoint::kTypeRoad));
    town.Add(EVec3(45.0f, 30.0f, 0.0f), WayPoint::kTypeSidewalk);
    // The main entrances of the home and the work lot.
    town.Add(EVec3(16.0f, 10.0f, 0.0f), WayPoint::kTypeMainEntrance | WayPoint::kTypeLotEntrance);
    // Both entrances lie exactly on road points (16 and 80 are multiples of 4), so a car can drive
    // right up to them.
    town.Add(EVec3(80.0f, 10.0f, 0.0f), WayPoint::kTypeMainEntrance | WayPoint::kTypeLotEntrance);
    // The order of these three calls sets the lot indexes: home 0, work 1 and the lot without an
    // entrance 2, which a later test fetches by its index.
    m_home = LotsLayout::GetInstance()->AddLogicalLot(nullptr, 0, 0, 32, 64);
    m_work = LotsLayout::GetInstance()->AddLogicalLot(nullptr, 64, 0, 32, 64);
    LotsLayout::GetInstance()->AddLogicalLot(nullptr, 32, 0, 32, 64);  // no entrance
    town.Install();
    RideWorld::home = m_home;
    // Limits placing to tiles 0 to 63 on both axes and turns down the tiles in blocked, which is
    // how a test takes away a parking spot.
    cXObject::sWorldHooks.outOfBounds = [](const CTilePt& t) {
      return t.GetX() < 0 || t.GetY() < 0 || t.GetX() >= 64 || t.GetY() >= 64 ||
             RideWorld::blocked.count({t.GetX(), t.GetY()}) != 0;
    };
    for (int i = 0; i < 3; ++i) {
      // The object IDs 100 to 102 are the numbers in the log lines; person 0, with ID 100, is the
      // manager's owner.
      m_persons[i] = Make(6, static_cast<short>(100 + i));
      m_persons[i]->SetLocation(FTilePt(20, 14), 1);
      RideWorld::persons[Record(i)] = m_persons[i];
    }
  }
  // The manager and the traffic go first, because destroying them kills cars and that needs the
  // object manager of the base fixture. The hooks are put back last, after everything that may
  // still call them.
  void TearDown() override {
    m_manager.reset();
    TrafficManager::GetInstance()->DestroyTraffic();
    LiveObjectTest::TearDown();
    WorldPathPlanner::DestroySingleton();
    LotsLayout::GetInstance()->ClearLogicalLots();
    GetTransportHooks() = m_savedHooks;
  }
  // Made on first use with record 0 as owner, so the traffic test, which never asks for it, runs
  // without one.
  TransportationMgr& Manager() {
    if (!m_manager) {
      m_manager = std::make_unique<TransportationMgr>();
      m_manager->Init(Record(0));
    }
    return *m_manager;
  }
  // Frames of the house update: the vehicle, then the manager, two game seconds each. Records
  // each new state; stops when `until` is reached.
  void Frames(int count, int until = -1) {
    for (int i = 0; i < count; ++i) {
      // Asked for anew on each frame, because the manager may have dropped the car during the
      // frame before.
      if (cXVehicle* v = Manager().GetVehicle()) v->Update();
      Manager().Update();
      // The clock moves after the update, so when Frames returns it is 2 seconds past the time the
      // last update saw. Tests that compute exact waits have to take these off.
      RideWorld::clock += 2;
      if (m_states.empty() || m_states.back() != Manager().GetState())
        m_states.push_back(Manager().GetState());
      // States are 0 and up, so the default of -1 never matches and all frames run. The count
      // keeps a ride that gets stuck from looping forever; the caller has to check the state
      // reached.
      if (Manager().GetState() == until) return;
    }
  }

  TransportHooks m_savedHooks;
  std::unique_ptr<TransportationMgr> m_manager;
  LogicalLot* m_home = nullptr;
  LogicalLot* m_work = nullptr;
  cXObject* m_persons[3] = {};
  // Neighbouring repeats are dropped, and the list grows over all Frames calls of a test, so a
  // second ride needs it cleared. A state entered and left within one frame does not show up.
  std::vector<int> m_states;
};

using TM = TransportationMgr;

TEST_F(TransportTest, ACarPoolFetchesTheWorkerAndLeavesOutOfView) {
  RideWorld::selected = m_persons[0];
  RideWorld::autonomous.insert(m_persons[0]);
  TM& m = Manager();
  m.SetAsCarPool(true);
  m.SetOnTheWayToWork(true);
  m.SpawnVehicle(TM::kSpawnOutOfView, cXVehicle::kTemporaryCar, TM::kCarModel0);
  cXVehicle* car = m.GetVehicle();
  ASSERT_NE(nullptr, car);
  // Kept while the car is alive: the ride ends with the car destroyed, after which the pointer
  // must not be used and only the ID can be looked up.
  const short carID = car->GetObjectID();
  EXPECT_EQ(1, car->GetAttr(2));
  EXPECT_EQ(1, car->GetAttr(3));
  EXPECT_EQ(100, car->GetAttr(4));  // the owner's person
  EXPECT_EQ(cXVehicle::kTemporaryCar, car->GetCarType());
  // 312 is the x of the out-of-view position; the same number tells further down that a car has
  // been sent away.
  EXPECT_FLOAT_EQ(312.0f, car->GetPosition().x);

  m.PickUpAndGoto(m_home, m_work, *Record(0));
  EXPECT_TRUE(m.IsVehicleOnTheWay());
  EXPECT_FLOAT_EQ(16.0f, m.GetPickUpPoint().x);
  EXPECT_FLOAT_EQ(80.0f, m.GetGoal().x);
  Frames(3000, TM::kWaitToGetIn);
  EXPECT_TRUE(RideWorld::Logged("tutorial 35 tutorial_firstcarpool"));
  EXPECT_TRUE(RideWorld::Logged("notify 13 ui:TNS_CarpoolArrived"));
  EXPECT_TRUE(RideWorld::Logged("force"));
  EXPECT_TRUE(m.AreAllPassengersOnBoard());  // walked in: marked on board at once
  EXPECT_TRUE(m.IsPassengerOnBoard(m_persons[0]));
  Frames(3000, TM::kIdle);
  // The first entry is kPickup, not kIdle, because PickUpAndGoto has already changed the state
  // before the first frame is recorded.
  EXPECT_EQ((std::vector<int>{TM::kPickup, TM::kWaitToGetIn, TM::kGoto, TM::kWaitToGetOut,
                              TM::kGetOutOfFrustum, TM::kIdle}),
            m_states);
  // Dropped at the work lot's entrance (world order), out of the vehicle, the car gone.
  EXPECT_TRUE(RideWorld::Logged("assign 100 10,80"));
  EXPECT_TRUE(RideWorld::Logged("in vehicle 100 off"));
  EXPECT_TRUE(RideWorld::Logged("ff on"));
  EXPECT_TRUE(RideWorld::Logged("camera cue"));
  EXPECT_TRUE(RideWorld::Logged("unforce"));
  EXPECT_EQ(nullptr, m.GetVehicle());
  EXPECT_EQ(nullptr, m_objects->GetObjectFromID(carID));
}

TEST_F(TransportTest, APassengerAtWorkIsLeftBehindAfterNinetyMinutes) {
  RideWorld::selected = m_persons[1];
  RideWorld::atWork.insert(m_persons[0]);
  TM& m = Manager();
  m.SetAsCarPool(true);
  m.SpawnVehicle(TM::kSpawnOutOfView, cXVehicle::kTemporaryCar, TM::kCarModel2);
  m.PickUpAndGoto(m_home, m_work, *Record(0));
  Frames(3000, TM::kWaitToGetIn);
  ASSERT_EQ(TM::kWaitToGetIn, m.GetState());
  EXPECT_TRUE(m.IsVehicleWaiting());
  EXPECT_FALSE(RideWorld::Logged("tutorial 35 tutorial_firstcarpool"));  // not the selected one
  // The time of the update that entered the wait, and so the start of its timer. The limit is
  // start + 5400 and the comparison is strict: at exactly that time the car still waits, one
  // second later it leaves.
  const int start = RideWorld::clock - 2;
  RideWorld::clock = start + TM::kMaximumWaitTimeOnPickUp * 60;  // not yet later
  m.Update();
  EXPECT_EQ(TM::kWaitToGetIn, m.GetState());
  EXPECT_FALSE(m.AreAllPassengersOnBoard());
  RideWorld::clock += 1;
  m.Update();
  EXPECT_EQ(TM::kGetOutOfFrustum, m.GetState());
  EXPECT_FALSE(m.GetPassengers()[0].IsOnBoard());
  // Entry 8 is the one that walks a person to the car and in; someone still at work is not asked
  // to take it.
  EXPECT_FALSE(RideWorld::Logged("queue 100 8"));
  EXPECT_FLOAT_EQ(312.0f, m.GetGoal().x);
}

TEST_F(TransportTest, RidersWithoutTheSelectedPersonAreDeliveredAtOnce) {
  RideWorld::selected = m_persons[0];
  TM& m = Manager();
  m.SpawnVehicle(TM::kSpawnOutOfView, cXVehicle::kTemporaryCar, TM::kCarModel3);
  cXVehicle* car = m.GetVehicle();
  ASSERT_NE(nullptr, car);
  EXPECT_TRUE(m.RunTreeOnVehicle(TM::kEntryRequestGoto, car));
  // The tree table holds entries 4, 7 and 8 only, so 5 finds nothing and the answer is false
  // instead of a tree being run.
  EXPECT_FALSE(m.RunTreeOnVehicle(5, car));  // no such entry
  std::vector<VehiclePassenger> riders = {VehiclePassenger(const_cast<Neighbor*>(Record(1))),
                                          VehiclePassenger(const_cast<Neighbor*>(Record(2)))};
  m.PickUpAndGoto(EVec3(80.0f, 10.0f, 0.0f), riders);
  EXPECT_EQ(TM::kWaitToGetIn, m.GetState());
  EXPECT_TRUE(RideWorld::Logged("queue 101 7"));  // get in, on each person
  EXPECT_TRUE(RideWorld::Logged("queue 102 7"));
  EXPECT_FALSE(m.IsCarEmpty());
  m.Update();
  EXPECT_EQ(TM::kWaitToGetIn, m.GetState());  // nobody in yet
  // Stands in for the get-in interaction, which the hook only logged. Each rider is put in a
  // vehicle and given this very car as stack object, which ties the rider to this car and not just
  // to some vehicle.
  for (cXObject* p : {m_persons[1], m_persons[2]}) {
    RideWorld::inVehicle.insert(p);
    RideWorld::stackObject[p] = car;
  }
  // A single update does it all: it sees both riders aboard, finds the selected person is not
  // among them, assigns them to the goal at once and sends the car on empty.
  m.Update();
  EXPECT_EQ(TM::kGoto, m.GetState());
  EXPECT_TRUE(m.IsCarEmpty());
  EXPECT_TRUE(RideWorld::Logged("assign 101 10,80"));
  EXPECT_TRUE(RideWorld::Logged("assign 102 10,80"));
  EXPECT_FALSE(RideWorld::Logged("camera ride"));
  EXPECT_FALSE(RideWorld::Logged("carpool entered 101"));
  EXPECT_EQ(0u, RideWorld::inVehicle.size());
}

TEST_F(TransportTest, TheSelectedPersonRidesWithTheCamera) {
  RideWorld::selected = m_persons[1];
  TM& m = Manager();
  m.SpawnVehicle(TM::kSpawnOutOfView, cXVehicle::kTemporaryCar, TM::kCarModel4);
  cXVehicle* car = m.GetVehicle();
  ASSERT_NE(nullptr, car);
  std::vector<VehiclePassenger> riders = {VehiclePassenger(const_cast<Neighbor*>(Record(1)))};
  m.PickUpAndGoto(EVec3(80.0f, 10.0f, 0.0f), riders);
  RideWorld::inVehicle.insert(m_persons[1]);
  RideWorld::stackObject[m_persons[1]] = car;
  Frames(1);
  EXPECT_EQ(TM::kGoto, m.GetState());
  EXPECT_TRUE(RideWorld::Logged("ff off"));
  EXPECT_TRUE(RideWorld::Logged("camera ride"));
  EXPECT_TRUE(RideWorld::Logged("input off"));
  Frames(3000, TM::kWaitToGetOut);
  // Frames has stopped on the update that entered kWaitToGetOut; the step of that state itself,
  // which lets the rider out, runs one frame later.
  Frames(1);
  EXPECT_TRUE(RideWorld::Logged("camera"));  // followed the car
  EXPECT_TRUE(RideWorld::Logged("restart 101"));
  EXPECT_TRUE(RideWorld::Logged("assign 101 10,80"));
}

TEST_F(TransportTest, TheHouseholdCarVanishesAtOnceOnItsHomeLot) {
  RideWorld::selected = m_persons[0];
  TM& m = Manager();
  m.SpawnVehicle(TM::kSpawnOutOfView, cXVehicle::kHouseholdCar, TM::kCarModel0);
  cXVehicle* car = m.GetVehicle();
  ASSERT_NE(nullptr, car);
  // An empty list means nobody to wait for, so the first state seen after a frame is already
  // kGoto. It is a named variable because PickUpAndGoto takes a non-const reference.
  std::vector<VehiclePassenger> none;
  m.PickUpAndGoto(EVec3(16.0f, 10.0f, 0.0f), none);
  Frames(3000, TM::kIdle);
  EXPECT_EQ((std::vector<int>{TM::kGoto, TM::kIdle}), m_states);
  EXPECT_EQ(nullptr, m.GetVehicle());
  EXPECT_TRUE(m_objects->IsValidObject(car));  // the household's car is kept, not killed

  // Elsewhere it waits parked until the owner is 20 away and 30 minutes have passed.
  m_states.clear();
  // Handing over an existing vehicle makes the manager a user and not the owner of it, so
  // destroying the manager leaves the car alive.
  m.SpawnVehicle(TM::kSpawnOutOfView, car);
  EXPECT_FALSE(m.OwnsVehicle());
  m.PickUpAndGoto(EVec3(80.0f, 10.0f, 0.0f), none);
  Frames(3000, TM::kParked);
  ASSERT_EQ(TM::kParked, m.GetState());
  // 30 minutes are 1800 seconds; adding 1802 puts the wait safely past its strict limit, so that
  // only the owner's distance can still hold the car.
  RideWorld::clock += TM::kMinimumWaitTimeToVanish * 60 + 2;
  m_persons[0]->SetLocation(FTilePt(car->GetAverageLocation().x.Integer(), 12), 1);
  Frames(1);
  EXPECT_EQ(TM::kParked, m.GetState());  // the owner is near
  // One frame later the car goes, so the near owner only delayed it and did not start the 30
  // minutes again.
  m_persons[0]->SetLocation(FTilePt(20, 40), 1);
  Frames(1);
  EXPECT_EQ(TM::kIdle, m.GetState());
  EXPECT_EQ(nullptr, m.GetVehicle());
  // The parked cars are kept in a static map that outlasts the test, so the car is taken out
  // before its object is gone.
  cXVehicle::RemoveParkedVehicle(car);
}

TEST_F(TransportTest, AStreetSpotFallsBackAlongTheRoad) {
  TM& m = Manager();
  m.SpawnVehicle(TM::kSpawnOutOfView, cXVehicle::kHouseholdCar, TM::kCarModel0);
  ASSERT_NE(nullptr, m.GetVehicle());
  // The road point nearest (21, 12) is (20, 10); (21, 12) falls on its segment to (24, 10), so
  // the street spot lies 3.5 from the road's line on that side, (21, 13.5), facing +x.
  struct Case {
    // Each row blocks the spots found by the rows above it, which brings out the order of the
    // search: near lane, far lane, then on the near side 3 ahead, 3 behind, 6 ahead, 6 behind, and
    // then none. A spot is blocked by its whole tile: (21, 13.5) by {21, 13}.
    std::set<std::pair<int, int>> blocked;
    bool found;
    float x, y, dx;
  } cases[] = {
      {{}, true, 21, 13.5f, 1},
      {{{21, 13}}, true, 21, 6.5f, -1},  // the far lane faces the other way
      {{{21, 13}, {21, 6}}, true, 24, 13.5f, 1},
      {{{21, 13}, {21, 6}, {24, 13}}, true, 18, 13.5f, 1},  // 3 units behind
      {{{21, 13}, {21, 6}, {24, 13}, {18, 13}}, true, 27, 13.5f, 1},
      {{{21, 13}, {21, 6}, {24, 13}, {18, 13}, {27, 13}}, true, 15, 13.5f, 1},
      {{{21, 13}, {21, 6}, {24, 13}, {18, 13}, {27, 13}, {15, 13}}, false, 0, 0, 0},
  };
  m.GetVehicle()->SetData(42, 0x2003);  // may stand on and off grass
  for (const Case& c : cases) {
    RideWorld::blocked = c.blocked;
    EVec3 at(0.0f, 0.0f, 0.0f), dir(0.0f, 0.0f, 0.0f);
    // The rows block 0 to 6 tiles, each a different number, so the count printed on a failure
    // tells which row it was.
    ASSERT_EQ(c.found, m.GetPositionOnStreet(EVec3(21.0f, 12.0f, 0.0f), at, dir))
        << c.blocked.size();
    if (!c.found) continue;
    EXPECT_FLOAT_EQ(c.x, at.x) << c.blocked.size();
    EXPECT_FLOAT_EQ(c.y, at.y) << c.blocked.size();
    EXPECT_FLOAT_EQ(c.dx, dir.x) << c.blocked.size();
  }
  // Spawned on the street near the owner, then parked.
  RideWorld::blocked.clear();
  m.SpawnVehicle(TM::kSpawnOnStreet);
  EXPECT_EQ(1, m.GetVehicle()->GetData(4));
  EXPECT_EQ(1u, cXVehicle::mParkedCarsMap.count(m.GetVehicle()->GetObjectID()));
  cXVehicle::RemoveParkedVehicle(m.GetVehicle());
  // No street near: nothing.
  EVec3 at, dir;
  // The road runs at y = 10, so a point at y = 200 has no street within reach and the search has
  // to fail instead of taking the nearest one at any distance.
  EXPECT_FALSE(m.GetPositionOnStreet(EVec3(20.0f, 200.0f, 0.0f), at, dir));
  // The sidewalk nearest the goal, else the point itself.
  EXPECT_FLOAT_EQ(80.0f, m.GetLocationOnSidewalk(EVec3(80.0f, 0.0f, 0.0f)).x);
}

TEST_F(TransportTest, MissingOrWrongDefinitionsMakeNoVehicle) {
  TM& m = Manager();
  EXPECT_EQ(nullptr, m.CreateVehicle(TM::kCarModel5, cXVehicle::kTemporaryCar));  // no definition
  EXPECT_EQ(nullptr, m.CreateVehicle(TM::kCarModel1, cXVehicle::kTemporaryCar));  // a lamp
  // When no vehicle can be made, the spawn has to end quietly with the manager still empty, not go
  // on to place a null one.
  m.SpawnVehicle(TM::kSpawnOutOfView, cXVehicle::kTemporaryCar, TM::kCarModel5);
  EXPECT_EQ(nullptr, m.GetVehicle());
  // A car pool without entrances at both lots does nothing.
  LogicalLot* bare = LotsLayout::GetInstance()->GetLogicalLotFromIndex(2);
  m.PickUpAndGoto(m_home, bare, *Record(0));
  EXPECT_EQ(TM::kIdle, m.GetState());
  alignas(16) static char unused[256];
  // The manager has no vehicle here, so the call must answer false before it touches the output;
  // the raw bytes only give the reference an address.
  EXPECT_FALSE(m.GetRouteAndGetInInteraction(m_persons[0], *reinterpret_cast<Interaction*>(unused)));
}

TEST_F(TransportTest, AVehicleKilledElsewhereIsForgotten) {
  RideWorld::selected = m_persons[0];
  TM& m = Manager();
  m.SpawnVehicle(TM::kSpawnOutOfView, cXVehicle::kTemporaryCar, TM::kCarModel0);
  // An autonomous person is marked on board at once, so this ride gets under way without the test
  // putting anyone into the car.
  RideWorld::autonomous.insert(m_persons[0]);
  m.PickUpAndGoto(m_home, m_work, *Record(0));
  Frames(3000, TM::kWaitToGetIn);
  Frames(1);
  ASSERT_EQ(TM::kGoto, m.GetState());
  // Something else kills the car and the manager deletes it after the tick.
  m_objects->KillObject(m.GetVehicle()->GetObjectID());
  // From here on the car's memory is gone and the manager's pointer is stale. The next update can
  // notice that only by looking up the object ID, which is what this test is about.
  m_objects->PostTuk(false);
  m.Update();
  EXPECT_EQ(nullptr, m.GetVehicle());
  EXPECT_EQ(TM::kIdle, m.GetState());
  EXPECT_TRUE(RideWorld::Logged("assign 100 10,80"));  // let out, not left in a vehicle
  m.DestroyVehicle();                                   // nothing left to kill
}

TEST_F(TransportTest, TrafficStartsAtTheFirstFiveDestinations) {
  TrafficManager* traffic = TrafficManager::GetInstance();
  // Model 1's definition is a lamp: four cars, at the destinations of their places in the list
  // (models 3, 0, 1, 2, 4: places 0, 1, 3 and 4).
  traffic->CreateTraffic();
  ASSERT_EQ(9u, traffic->GetDestinations().size());  // the first house of the run
  ASSERT_EQ(4u, traffic->GetVehicles().size());
  // Place 2 belongs to model 1, the lamp, and stays without a car, but the later cars keep their
  // own places: the third car, model 2, stands at destination 3, not 2.
  const size_t places[] = {0, 1, 3, 4};
  for (size_t i = 0; i < 4; ++i) {
    cXVehicle* car = TrafficManager::Resolve(traffic->GetVehicles()[i]);
    ASSERT_NE(nullptr, car);
    EXPECT_FALSE(car->GetParkAtDestination());
    // No road near any of them: each search fails at once and the car stays where it started.
    EXPECT_TRUE(car->ReachedDestination());
    EXPECT_FLOAT_EQ(traffic->GetDestinations()[places[i]].x, car->GetPosition().x) << i;
    EXPECT_FLOAT_EQ(traffic->GetDestinations()[places[i]].y, car->GetPosition().y) << i;
  }
  EXPECT_FLOAT_EQ(16.0f, traffic->GetDestinations()[0].x);
  EXPECT_FLOAT_EQ(423.0f, traffic->GetDestinations()[8].x);
  // One car killed by something else and deleted: the update leaves it alone.
  const short first = traffic->GetVehicles()[0].id;
  m_objects->KillObject(first);
  m_objects->PostTuk(false);
  // The entry is still in the list after the car's death; it is Resolve that turns it into null,
  // so users of the list have to check each result.
  EXPECT_EQ(nullptr, TrafficManager::Resolve(traffic->GetVehicles()[0]));
  traffic->Update();
  traffic->DestroyTraffic();
  EXPECT_TRUE(traffic->GetVehicles().empty());
  // This test spawns no car besides the traffic, so a vehicle found under any of these IDs would
  // be one that DestroyTraffic left behind.
  for (short id = 1; id < 200; ++id) {
    cXObject* o = m_objects->GetObjectFromID(id);
    EXPECT_TRUE(o == nullptr || !o->IsVehicle()) << id;
  }
  // The next house's traffic has the same nine destinations, not nine more.
  traffic->CreateTraffic();
  EXPECT_EQ(9u, traffic->GetDestinations().size());
  EXPECT_FLOAT_EQ(16.0f, traffic->GetDestinations()[0].x);
  traffic->DestroyTraffic();
}

}  // namespace
