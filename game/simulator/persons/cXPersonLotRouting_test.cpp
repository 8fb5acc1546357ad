// The go-to on a real lot: the person's routing states over real lot routes, in rooms with walls,
// reaching another room through its door.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/persons/cXPersonTreeTestBits.h"
#include "game/simulator/routing/RoomScoreConstants.h"
#include "game/simulator/routing/TileWorldTestBits.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/simulator/routing/cXPortal.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/quickdata/MoodletTableWriter.h"

// A person whose object-tree calls are recorded and succeed without running a tree; the result
// of the last tree is the test's to say.
class LotRoutingTuk : public cXPerson {
 public:
  using cXPerson::cXPerson;
  bool GosubObjectTree(cXObject* obj, short*, short treeId, bool, bool) override {
    gosubs.push_back({obj, treeId});
    return true;
  }
  bool GetLastResult() override { return lastResult; }
  bool RunCheckTree(Behavior*, short stackObject, short treeID, short*, int) override {
    checks.push_back({GetObjectFromID(stackObject), treeID});
    return checkResult;
  }
  struct Call {
    cXObject* object;
    short tree;
  };
  std::vector<Call> gosubs;
  std::vector<Call> checks;
  bool lastResult = true;
  bool checkResult = true;
};

namespace {

constexpr int32_t kLotDoorGuid = 0x2301;
constexpr uint16_t kLotDoorTree = 4300, kLotDoorCheckTree = 4301;

}  // namespace

// A lot of 24 x 24 tiles at world tile (4, 4) with two rooms side by side: A over local tiles
// 2..7 x 2..7, B over 8..13 x 2..7, a wall between them along x = 8 with a door on each side of it
// at y = 4 (door 10 in A, door 11 in B). The person starts in room A.
class PersonLotRoutingTest : public ObjectDataTest {
 protected:
  static constexpr int kLotX = 4, kLotY = 4;

  void SetUp() override {
    AddRequiredNamespaces(m_db);
    g_bTreeAssert = 0;
    // The object module sizes its tile map from the world size when it is made.
    m_savedHooks = cXObject::sWorldHooks;
    cXObject::sWorldHooks.worldSizeX = cXObject::sWorldHooks.worldSizeY = 64;
    m_world = std::make_unique<SimulatorTestWorld>();
    PersonTreeWorld::Write(m_db);
    ObjDbTree walk;
    walk.params = 4;
    walk.nodes = {
        PersonTreeWorld::Expression(254, cXObject::kOwnerTemp, 0, 5, cXObject::kOwnerLiteral, 0)};
    std::vector<int16_t> doorActions(kNumEntryPoints, 0);
    doorActions[15] = static_cast<int16_t>(kLotDoorTree);
    std::vector<int16_t> doorChecks(kNumEntryPoints, 0);
    doorChecks[15] = static_cast<int16_t>(kLotDoorCheckTree);
    // A door: a portal (type 8) of height 2 in multi-tile group 30 with wall style 3.
    m_db.Namespace("door")
        .AddObject(1, kLotDoorGuid,
                   ObjDbDefinitionRecord({{18, 8}, {20, 30}, {22, 0}, {56, 2}, {92, 3}}))
        .AddFunctions(1, doorActions, doorChecks)
        .AddTree(kLotDoorTree, "walk through", walk)
        .AddTree(kLotDoorCheckTree, "may pass", walk);
    ASSERT_TRUE(Start(m_db));

    WorldLayout::GetInstance()->SetWorldSize(64, 64);
    cFixedWorld::CreateTheWorld();
    m_lot = LotsLayout::GetInstance()->AddLogicalLot(nullptr, kLotX, kLotY, 24, 24);
    m_lot->InitTileDataSet(1);
    CWallArray& walls = m_lot->GetTileDataSet()->GetWallLayer();
    AddTestBox(walls, 2, 2, 7, 7, 1);
    AddTestBox(walls, 8, 2, 13, 7, 1);
    m_lot->GetRoomManager()->ComputeRooms();
    roomA = RoomAt(4, 4);
    roomB = RoomAt(10, 4);
    ASSERT_NE(roomA, roomB);

    m_things = std::make_unique<PersonTreeWorld>(m_folder.get(), m_world.get());
    doorA = Door(10, 7, 4, 2);
    doorB = Door(11, 8, 4, 6);
    m_lot->InitPortals();
    ASSERT_EQ(2u, m_lot->GetPortals().size());
    tuk = MakeTuk(1, 3, 4);
    lamp = m_things->MakeLamp(2);
    Stand(lamp, 11, 5);
    cXPerson::ResetNumRoutedThisFrame();
    m_world->simulator.ReleasePause();
    m_spawner.SpawnInPlaceForTest(tuk);
  }
  void TearDown() override {
    for (cXObject* o : m_made) {
      m_world->objects.RemoveObject(o);
      o->DestroyObject();
    }
    m_things.reset();
    cFixedWorld::DestroyTheWorld();
    LotsLayout::GetInstance()->ClearLogicalLots();
    m_world.reset();
    cXObject::sWorldHooks = m_savedHooks;
    cXPerson::s_RoutingQueue.Clear();
    cXPerson::ResetNumRoutedThisFrame();
    ObjectDataTest::TearDown();
    TreeTuk::sInMainTuk = true;
  }

  int RoomAt(int x, int y) { return m_lot->GetTileDataSet()->GetRoomLayer().GetLocal(x, y, 1); }
  static FTilePt Centre(int x, int y) {
    FTilePt p(x + kLotX, y + kLotY);
    p.CenterOnTile();
    return p;
  }
  // Stands the object at the centre of a local tile, in the room of that tile.
  void Stand(cXObject* o, int x, int y, int facing = 0) {
    o->SetData(1, static_cast<short>(facing));
    o->SetLocation(Centre(x, y), 1);
    o->SetData(29, static_cast<short>(RoomAt(x, y)));
  }
  // A door at a local tile facing along x: its required wall segment is the +x edge for facing 2
  // and the -x edge for facing 6.
  cXPortal* Door(short id, int x, int y, int facing) {
    auto* d = new cXPortal(m_folder->GetSelectorByGUID(kLotDoorGuid), nullptr);
    d->SetObjectID(id);
    d->Initialize();
    d->SetFlag(cXObject::kFlagSimulate, false);
    m_world->objects.AddObject(d);
    m_made.push_back(d);
    d->SetData(59, 11);  // a wall portal
    d->SetData(13, 1);   // needs a wall on its front
    d->SetData(8, 0);
    Stand(d, x, y, facing);
    m_world->objects.SetTileObjectID(d->GetCTilePt(), id);
    return d;
  }
  LotRoutingTuk* MakeTuk(short id, int x, int y) {
    auto* p = new LotRoutingTuk(m_folder->GetSelectorByGUID(PersonTreeWorld::kTukGuid));
    p->SetObjectID(id);
    p->Initialize();
    p->SetNeighbor(&m_record);
    m_world->objects.AddObject(p);
    m_made.push_back(p);
    p->Reset(false);
    Stand(p, x, y);
    p->SetData(8, static_cast<short>(p->GetData(8) | 0x8));  // may route
    return p;
  }
  void Tick() { m_world->TickAndAnimate(); }
  int Go(int& state) { return tuk->GotoRoutingSlot(lamp, nullptr, nullptr, true, state); }
  // Runs the go-to once a tick until it ends or hands over to a pushed tree.
  int RunUntilDone(int& state, int maxTicks = 200) {
    for (int t = 0; t < maxTicks; ++t) {
      const int r = Go(state);
      if (r != kTreeYield) return r;
      Tick();
    }
    return -99;
  }
  // What the door's walk-through tree would do: the person comes out on the far side.
  void PassThroughDoor() { Stand(tuk, 9, 4); }

  ObjectDatabaseWriter m_db;
  std::unique_ptr<SimulatorTestWorld> m_world;
  ObjectWorldHooks m_savedHooks;
  SpawnerManager m_spawner;
  std::unique_ptr<PersonTreeWorld> m_things;
  std::vector<cXObject*> m_made;
  Neighbor m_record;
  LogicalLot* m_lot = nullptr;
  int roomA = 0, roomB = 0;
  cXPortal* doorA = nullptr;
  cXPortal* doorB = nullptr;
  LotRoutingTuk* tuk = nullptr;
  cXObject* lamp = nullptr;
};

TEST_F(PersonLotRoutingTest, WalksToATargetInItsOwnRoomAlongASearchedPath) {
  Stand(lamp, 6, 6);
  int state = 0;
  EXPECT_EQ(RunUntilDone(state), kTreeTrue);
  EXPECT_EQ(state, cXPerson::kRouteSucceeded);
  EXPECT_EQ(tuk->GetPersonData(28), 0) << "route result success";
  // The walk ended at a goal of the any-direction slot (at most 5 tiles off), inside room A.
  EXPECT_EQ(roomA, tuk->GetRoom());
  EXPECT_LE(tuk->CalcShortDistance(lamp), 5.0f);
  EXPECT_TRUE(tuk->gosubs.empty()) << "no door was needed";
}

TEST_F(PersonLotRoutingTest, ReachesAnotherRoomThroughTheDoorOfItsRoom) {
  int state = 0;
  EXPECT_EQ(RunUntilDone(state), kTreeContinue);
  EXPECT_EQ(state, cXPerson::kRouteWaitingForPortal);
  // The door of the person's room toward the lamp, its check tree first.
  ASSERT_EQ(1u, tuk->checks.size());
  EXPECT_EQ(doorA, tuk->checks[0].object);
  EXPECT_EQ(kLotDoorCheckTree, static_cast<uint16_t>(tuk->checks[0].tree));
  ASSERT_EQ(1u, tuk->gosubs.size());
  EXPECT_EQ(doorA, tuk->gosubs[0].object);
  EXPECT_EQ(kLotDoorTree, static_cast<uint16_t>(tuk->gosubs[0].tree));
  EXPECT_EQ(doorA, tuk->GetCurrentRoute()->GetCurPortal());
  // The attempt is scored on both sides under the person's own routing key.
  const short key = tuk->GetData(6);
  EXPECT_EQ(tuk->GetObjectID(), key);
  EXPECT_EQ(1001.0f, doorA->GetRouteScore(key));
  EXPECT_EQ(1001.0f, doorB->GetRouteScore(key));
  // The tree brought the person through: in room B it plans and walks on to the lamp.
  PassThroughDoor();
  Tick();
  EXPECT_EQ(RunUntilDone(state), kTreeTrue);
  EXPECT_EQ(roomB, tuk->GetRoom());
  EXPECT_LE(tuk->CalcShortDistance(lamp), 5.0f);
  EXPECT_EQ(1u, tuk->gosubs.size());
  // The route's end forgets the person's attempts.
  EXPECT_EQ(cXPortal::kNoScore, doorA->GetRouteScore(key));
  EXPECT_EQ(cXPortal::kNoScore, doorB->GetRouteScore(key));
}

// A reset in the middle of a walk through a door forgets the person's attempts on every door; a
// person without a routing key leaves the scores alone.
TEST_F(PersonLotRoutingTest, AResetForgetsTheDoorAttemptsOfThePersonsRoutingKey) {
  int state = 0;
  ASSERT_EQ(RunUntilDone(state), kTreeContinue);
  const short key = tuk->GetData(6);
  ASSERT_NE(0, key);
  doorA->SetRouteScore(key + 1, 1001.0f);  // another person's attempt
  ASSERT_EQ(1001.0f, doorA->GetRouteScore(key));
  ASSERT_EQ(1001.0f, doorB->GetRouteScore(key));
  tuk->Cleanup(nullptr);
  EXPECT_EQ(cXPortal::kNoScore, doorA->GetRouteScore(key));
  EXPECT_EQ(cXPortal::kNoScore, doorB->GetRouteScore(key));
  EXPECT_EQ(1001.0f, doorA->GetRouteScore(key + 1)) << "only the person's own key";

  doorA->SetRouteScore(0, 1001.0f);
  tuk->SetData(6, 0);
  tuk->Cleanup(nullptr);
  EXPECT_EQ(1001.0f, doorA->GetRouteScore(0)) << "no key, nothing forgotten";
  EXPECT_EQ(1001.0f, doorA->GetRouteScore(key + 1));
}

TEST_F(PersonLotRoutingTest, ADoorThatKeepsFailingIsGivenUpAndTheRouteFails) {
  tuk->lastResult = false;  // the walk-through tree never gets the person across
  int state = 0;
  const short key = tuk->GetObjectID();
  EXPECT_EQ(RunUntilDone(state), kTreeContinue);
  EXPECT_EQ(1001.0f, doorA->GetRouteScore(key));
  // Back from the failed tree: the failure counts, and the next attempt gives the door up.
  Tick();
  EXPECT_EQ(RunUntilDone(state), kTreeContinue);
  EXPECT_EQ(cXPortal::kGivenUp, doorA->GetRouteScore(key));
  EXPECT_EQ(cXPortal::kGivenUp, doorB->GetRouteScore(key));
  EXPECT_EQ(2u, tuk->gosubs.size());
  // No door is left: the room step fails and the route ends false after its feedback.
  Tick();
  int r = Go(state);
  for (int t = 0; t < 20 && r != kTreeFalse; ++t) {
    Tick();
    r = Go(state);
  }
  EXPECT_EQ(kTreeFalse, r);
  EXPECT_EQ(tuk->GetPersonData(28), XRoute::kRoomFailed);
  EXPECT_EQ(roomA, tuk->GetRoom());
}

TEST_F(PersonLotRoutingTest, NoDoorIsTakenWhenItsCheckFailsOrItIsLocked) {
  struct Case {
    const char* name;
    bool checkPasses;
    bool locked;
    float scoreAfter;  // door A's score for the person
  };
  for (const Case& c : {Case{"check fails", false, false, cXPortal::kGivenUp},
                        Case{"locked", true, true, cXPortal::kNoScore}}) {
    cXPortal::DirtyAllRoutes(&m_world->objects);
    tuk->ClearRouteStack();
    tuk->gosubs.clear();
    tuk->checkResult = c.checkPasses;
    TileWalls walls = GetFixedWorld()->GetWall(doorA->GetCTilePt());
    walls.SetStyle(c.locked ? cXPortal::kLockedDoorStyle : 1, kWallXPlus);
    GetFixedWorld()->SetWall(doorA->GetCTilePt(), walls);
    walls = GetFixedWorld()->GetWall(doorB->GetCTilePt());
    walls.SetStyle(c.locked ? cXPortal::kLockedDoorStyle : 1, kWallXMinus);
    GetFixedWorld()->SetWall(doorB->GetCTilePt(), walls);
    int state = 0;
    int r = kTreeYield;
    // With person-data 19 set the route's end keeps the scores of the attempts.
    tuk->SetPersonData(19, 1);
    // The person's house (its record's) is not the doors' lock owner.
    m_record.SetNeighborPersonData(47, 3);
    doorA->SetData(72, 9);
    doorB->SetData(72, 9);
    for (int t = 0; t < 40 && r == kTreeYield; ++t) {
      r = Go(state);
      Tick();
    }
    EXPECT_EQ(kTreeFalse, r) << c.name;
    EXPECT_TRUE(tuk->gosubs.empty()) << c.name;
    EXPECT_EQ(tuk->GetPersonData(28), XRoute::kRoomFailed) << c.name;
    EXPECT_EQ(c.scoreAfter, doorA->GetRouteScore(tuk->GetData(6))) << c.name;
  }
}

TEST_F(PersonLotRoutingTest, APersonIsPlacedDirectlyOnlyOnAGoalWithinAPersonsWidthInItsRoom) {
  struct Case {
    const char* name;
    int fromX, fromY;  // tile (7, 5) plus these sixteenths
    int toX, toY;      // the goal, the same way
    bool placed;
  };
  for (const Case& c : {Case{"on the goal already", 8, 8, 8, 8, false},
                        Case{"five units off", 8, 8, 13, 8, true},
                        Case{"a person's width off", 8, 8, 14, 8, false},
                        Case{"within reach across the wall", 14, 8, 17, 8, false}}) {
    const auto At = [](int fx, int fy) {
      FTilePt p(7 + kLotX, 5 + kLotY);
      p.x = FInt(p.x.Raw() + fx);
      p.y = FInt(p.y.Raw() + fy);
      return p;
    };
    tuk->SetLocation(At(c.fromX, c.fromY), 1);
    tuk->SetData(29, static_cast<short>(roomA));
    auto leg = std::make_shared<XRoute>(tuk, nullptr, At(c.toX, c.toY),
                                        RoutingSlot::GetSlotAnyDirection());
    RouteGoal far;
    far.position = Centre(3, 3);
    far.score = 50;
    RouteGoal goal;
    goal.position = At(c.toX, c.toY);
    goal.score = 10;
    leg->AddGoal(far);
    leg->AddGoal(goal);
    EXPECT_EQ(c.placed, tuk->TryToPlaceOnDestination(leg)) << c.name;
    EXPECT_EQ(c.placed ? At(c.toX, c.toY) : At(c.fromX, c.fromY), tuk->GetLocation()) << c.name;
    EXPECT_EQ(c.placed ? 1 : -1, leg->GetCurrentGoalIndex()) << c.name << ": the last goal";
  }
  // A leg of another mover, or without goals, places nobody.
  auto other = std::make_shared<XRoute>(lamp, nullptr, tuk->GetLocation(),
                                        RoutingSlot::GetSlotAnyDirection());
  EXPECT_FALSE(tuk->TryToPlaceOnDestination(other));
}

TEST_F(PersonLotRoutingTest, APersonWhoseWayPointSearchIsGivenUpIsSentAway) {
  cXPerson::AStarRoutingHalted(nullptr);
  EXPECT_FALSE(tuk->ToDespawn());
  cXPerson::AStarRoutingHalted(tuk);
  EXPECT_TRUE(tuk->ToDespawn());
}

TEST_F(PersonLotRoutingTest, StepsBetweenRoomsSwapTheRoomScoreMoodlets) {
  // Room scores made of the objects' impacts alone: each door's impact is its room's score.
  RoomScoreConstants& c = RoomScoreConstants::sTheClient;
  const RoomScoreConstants saved = c;
  c.areaScoreForZeroTiles = c.areaScoreForClipTile = 0.0f;
  c.lightScoreFor0 = c.lightScoreFor1 = 0.0f;
  c.floorScoreFor0 = c.floorScoreFor100 = c.wallScoreFor0 = c.wallScoreFor100 = 0.0f;
  c.roomImpactMultiplier = c.roomImpactEffectiveAreaMin = c.roomImpactEffectiveAreaMax = 1.0f;
  const bool loaded = RoomManager::AreConstantsLoaded();
  RoomManager::SetConstantsLoaded(true);
  // The moodlets' tuning: the room and house moodlets.
  using Simulation::Moodlets::MoodletManager;
  DVDTestDisc disc;
  disc.Write("moodlets.bin", MoodletsImage({{14, 10, 240}, {131, 5, 240}, {40, 3, 240},
                                            {16, 5, 240}, {190, -5, 240}, {172, 5, 240}}));
  EFile* file =
      ENgcFile::Creator(nullptr, "moodlets.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
  ERQuickdata table;
  ASSERT_TRUE(file != nullptr && table.Load(file, 0));
  MoodletManager::DestroyMoodletTable();
  MoodletManager::CreateMoodletTable(&table);
  Simulation::Events::EventManager bus;
  Globs::pEventManager = &bus;
  m_record.InitializeManagers();
  RoomManager* rooms = m_lot->GetRoomManager();
  const auto Has = [&](int moodlet) { return m_record.HasMoodlet(moodlet); };
  struct Case {
    short scoreA, scoreB;
    int moodletB;  // -1: none of 14, 131, 40
  };
  for (const Case& k : {Case{150, 250, 14}, Case{250, 200, 14}, Case{10, 199, 131},
                        Case{10, 100, 131}, Case{10, 99, 40}, Case{10, 50, 40},
                        Case{150, 49, -1}}) {
    doorA->SetData(7, k.scoreA);
    doorB->SetData(7, k.scoreB);
    rooms->AllRoomsScoreChanged();
    rooms->UpdateRoomsData();
    EXPECT_EQ(float(k.scoreB), rooms->GetRoomEnvironmentScore(static_cast<uint8_t>(roomB)));
    tuk->Place(Centre(4, 4), 1, nullptr, 0);
    EXPECT_EQ(k.scoreA >= 200, Has(14)) << k.scoreA;
    tuk->Place(Centre(10, 4), 1, nullptr, 0);
    for (int m : {14, 131, 40}) EXPECT_EQ(m == k.moodletB, Has(m)) << k.scoreB << " moodlet " << m;
  }
  // Coming in from outside: the house's score (its rooms' together) gives moodlet 16 from 80 on.
  for (short b : {69, 70}) {
    doorA->SetData(7, 10);
    doorB->SetData(7, b);
    rooms->AllRoomsScoreChanged();
    rooms->UpdateRoomsData();
    tuk->Place(Centre(10, 12), 1, nullptr, 0);
    tuk->Place(Centre(4, 4), 1, nullptr, 0);
    EXPECT_EQ(b == 70, Has(16)) << "house score " << 10 + b;
  }
  // Stepping outside takes the room and house moodlets away.
  tuk->Place(Centre(10, 12), 1, nullptr, 0);
  for (int m : {190, 172, 16, 14, 131, 40}) EXPECT_FALSE(Has(m)) << m;
  c = saved;
  RoomManager::SetConstantsLoaded(loaded);
  for (int m : {14, 131, 40, 16, 190, 172})
    m_record.GetMoodletManager()->RemoveElement(static_cast<Simulation::Moodlets::MoodletNames>(m));
  Globs::pEventManager = nullptr;
  MoodletManager::DestroyMoodletTable();
  file->Destroy();
}

TEST_F(PersonLotRoutingTest, RoomsLightForThePersonsInThemAndFourMakeACrowd) {
  using Simulation::Moodlets::MoodletManager;
  DVDTestDisc disc;
  disc.Write("moodlets.bin", MoodletsImage({{190, -5, 240}}));
  EFile* file =
      ENgcFile::Creator(nullptr, "moodlets.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
  ERQuickdata table;
  ASSERT_TRUE(file != nullptr && table.Load(file, 0));
  MoodletManager::DestroyMoodletTable();
  MoodletManager::CreateMoodletTable(&table);
  Simulation::Events::EventManager bus;
  Globs::pEventManager = &bus;
  // Four more persons, each with a record of its own; the first of them minds crowds.
  constexpr uint32_t kCrowdShy = 285212701;
  Neighbor records[4];
  LotRoutingTuk* others[4];
  for (int i = 0; i < 4; ++i) {
    records[i].InitializeManagers();
    others[i] = MakeTuk(static_cast<short>(20 + i), 3, 3 + i);
    others[i]->SetNeighbor(&records[i]);
    m_spawner.SpawnInPlaceForTest(others[i]);
  }
  records[0].GetCommodityManager()->AddCommodity(Simulation::CommodityKind(kCrowdShy));
  Room* a = m_lot->GetRoomManager()->GetRoom(static_cast<unsigned char>(roomA));
  Room* b = m_lot->GetRoomManager()->GetRoom(static_cast<unsigned char>(roomB));
  ASSERT_TRUE(a != nullptr && b != nullptr);
  const auto Into = [&](cXPerson* p, int room, int n) {
    p->Place(room == roomA ? Centre(3 + n, 5) : Centre(9 + n, 5), 1, nullptr, 0);
    ASSERT_EQ(room, p->GetCurrentRoom());
  };

  // Lights follow the persons.
  Into(tuk, roomA, 0);
  EXPECT_TRUE(a->GetOverheadLights());
  EXPECT_EQ(1, a->GetPeopleCount());
  Into(tuk, roomB, 0);
  EXPECT_FALSE(a->GetOverheadLights()) << "nobody left in A";
  EXPECT_TRUE(b->GetOverheadLights());
  Into(others[1], roomA, 1);
  Into(others[1], roomB, 1);
  EXPECT_FALSE(a->GetOverheadLights());
  Into(tuk, roomA, 0);
  EXPECT_TRUE(b->GetOverheadLights()) << "one is still in B";
  // A person the spawner has not placed does not count.
  m_spawner.UnregisterTuk(others[1]);
  EXPECT_EQ(0, b->GetPeopleCount());
  m_spawner.SpawnInPlaceForTest(others[1]);
  EXPECT_EQ(1, b->GetPeopleCount());
  others[1]->SetData(72, 5);
  EXPECT_EQ(0, b->GetPeopleCount()) << "a person of another lot";
  others[1]->SetData(72, 0);

  // Crowding: the fourth person in a room makes it crowded, for the one who minds.
  Into(others[0], roomB, 2);
  Into(others[2], roomB, 3);
  EXPECT_FALSE(records[0].HasMoodlet(190)) << "three are no crowd";
  Into(others[3], roomB, 4);
  EXPECT_EQ(4, b->GetPeopleCount());
  EXPECT_TRUE(records[0].HasMoodlet(190)) << "the fourth one made a crowd";
  for (int i : {1, 2, 3}) EXPECT_FALSE(records[i].HasMoodlet(190)) << i << " does not mind";
  Into(others[3], roomA, 1);
  EXPECT_FALSE(records[0].HasMoodlet(190)) << "back to three";

  for (LotRoutingTuk* p : others) p->SetNeighbor(&m_record);
  Globs::pEventManager = nullptr;
  MoodletManager::DestroyMoodletTable();
  file->Destroy();
}

TEST_F(PersonLotRoutingTest, APathSearchIgnoresRoomsOnlyForAPersonWhoseRoomDoesNotExist) {
  struct Case {
    const char* name;
    int x, y;    // local tile
    int room;    // the person's room; -1: the room of its tile
    bool ignores;
  };
  const Case cases[] = {
      {"in room A", 4, 4, -1, false},
      {"outdoors on the lot", 10, 12, -1, false},
      {"in a room the lot does not have", 4, 4, 200, true},
  };
  for (const Case& c : cases) {
    tuk->Place(Centre(c.x, c.y), 1, nullptr, 0);
    if (c.room >= 0) tuk->SetData(29, static_cast<short>(c.room));
    ASSERT_NE(nullptr, tuk->GetAssociatedRoomManager()) << c.name;
    auto leg = std::make_shared<XRoute>(tuk, nullptr, Centre(c.x + 1, c.y),
                                        RoutingSlot::GetSlotAnyDirection());
    leg->BuildGoalList();
    tuk->InitRoute(leg);
    EXPECT_EQ(c.ignores, leg->IgnoreRooms()) << c.name;
  }
}

// The game flow's selected person is the test's to say.
class LotRoutingSelection : public GameFlowService {
 public:
  cXObject* GetSelectedPerson() override { return selected; }
  cXObject* selected = nullptr;
};

TEST_F(PersonLotRoutingTest, TheSelectedPersonNextToAGoalOnTopOfItsFirstLegIsPlacedThereAlone) {
  LotRoutingSelection flow;
  GameFlowService* saved = SetGameFlowService(&flow);
  // The first leg ends on top of a point five sixteenths of a tile from the person; a second leg
  // goes on to room A's far corner.
  FTilePt start = Centre(4, 4);
  FTilePt onTop = start;
  onTop.x = FInt(onTop.x.Raw() + 5);
  RoutingSlot top = RoutingSlot::GetSlotAnyDirection();
  top.SetIsOnTopOfObject();
  struct Case {
    const char* name;
    bool selected;
    bool firstOnTop;
    bool placed;
  };
  const Case cases[] = {{"the selected person", true, true, true},
                        {"another person", false, true, false},
                        {"a first leg beside its goal", true, false, false}};
  for (const Case& c : cases) {
    flow.selected = c.selected ? tuk : lamp;
    tuk->ClearRouteStack();
    tuk->Place(start, 1, nullptr, 0);
    std::vector<std::shared_ptr<XRoute>> legs = {
        std::make_shared<XRoute>(tuk, nullptr, onTop,
                                 c.firstOnTop ? top : RoutingSlot::GetSlotAnyDirection()),
        std::make_shared<XRoute>(tuk, nullptr, Centre(6, 6), RoutingSlot::GetSlotAnyDirection())};
    int state = cXPerson::kRouteComputed;
    EXPECT_EQ(kTreeYield, tuk->GenerateRoute(legs, state)) << c.name;
    EXPECT_EQ(cXPerson::kRouteInitial, state) << c.name;
    EXPECT_EQ(c.placed ? 1 : 2, tuk->GetRouteStackSize()) << c.name;
    EXPECT_EQ(c.placed ? onTop : start, tuk->GetLocation()) << c.name;
    EXPECT_EQ(legs[0], tuk->GetRouteStack().front()) << c.name;
  }
  SetGameFlowService(saved);
}

TEST_F(PersonLotRoutingTest, LegsAfterAFirstWithoutFailureTreesGoWithoutThemToo) {
  for (bool firstAllows : {false, true}) {
    tuk->ClearRouteStack();
    RoutingSlot first = RoutingSlot::GetSlotAnyDirection();
    first.SetAllowFailureTrees(firstAllows);
    RoutingSlot later = RoutingSlot::GetSlotAnyDirection();
    later.SetAllowFailureTrees(true);
    std::vector<std::shared_ptr<XRoute>> legs = {
        std::make_shared<XRoute>(tuk, nullptr, Centre(5, 5), first),
        std::make_shared<XRoute>(tuk, nullptr, Centre(6, 5), later),
        std::make_shared<XRoute>(tuk, nullptr, Centre(6, 6), later)};
    int state = cXPerson::kRouteComputed;
    tuk->GenerateRoute(legs, state);
    ASSERT_EQ(3, tuk->GetRouteStackSize());
    for (int i : {1, 2})
      EXPECT_EQ(firstAllows, legs[size_t(i)]->GetRoutingSlot().GetAllowFailureTrees())
          << "leg " << i << (firstAllows ? " after one with" : " after one without");
  }
}

TEST_F(PersonLotRoutingTest, ATeleportOntoAnOccupiedTileLandsOnTheNearestFreeOne) {
  // The lamp stands on local tile (11, 5) of room B; the target names it with x and y swapped.
  const FTilePt lampTile = Centre(11, 5);
  const EVec3 swapped{float(lampTile.y.Integer()), float(lampTile.x.Integer()), 0.0f};
  m_world->objects.SetTileObjectID(lamp->GetCTilePt(), lamp->GetObjectID());
  ASSERT_TRUE(tuk->Teleport(swapped, true, false, false, false, nullptr, false));
  EXPECT_FALSE(tuk->IsTeleportPending());
  const FTilePt at = tuk->GetLocation();
  EXPECT_FALSE(at.x.Integer() == lampTile.x.Integer() && at.y.Integer() == lampTile.y.Integer())
      << "not on the lamp";
  EXPECT_LE(std::abs(at.x.Integer() - lampTile.x.Integer()), 1);
  EXPECT_LE(std::abs(at.y.Integer() - lampTile.y.Integer()), 1);
  FTilePt centred = at;
  centred.CenterOnTile();
  EXPECT_EQ(centred, at) << "centred on its tile";
  EXPECT_EQ(roomB, tuk->GetRoom());
}

TEST_F(PersonLotRoutingTest, ALoadedPersonTakesTheRoomItStandsInAsItsCurrentRoom) {
  tuk->Place(Centre(4, 4), 1, nullptr, 0);
  Stand(tuk, 10, 4);  // moved without stepping, as a load leaves it
  EXPECT_EQ(roomA, tuk->GetCurrentRoom());
  tuk->PostLoad(226, 0);
  EXPECT_EQ(roomB, tuk->GetCurrentRoom());
}

// When the rooms are rebuilt, the live-object manager gives every object of the level its room
// again, and a person also takes that room as its current room (its lights and room moodlets
// follow); a rebuild of another level leaves the person as it was.
TEST_F(PersonLotRoutingTest, RebuiltRoomsOfItsLevelGiveAPersonTheRoomItStandsIn) {
  tuk->Place(Centre(4, 4), 1, nullptr, 0);
  ASSERT_EQ(roomA, tuk->GetCurrentRoom());
  tuk->SetLocation(Centre(10, 4), 1);  // moved without stepping: its current room is still A
  m_world->objects.UpdateRooms(2);
  EXPECT_EQ(roomA, tuk->GetCurrentRoom());
  m_world->objects.UpdateRooms(1);
  EXPECT_EQ(roomB, tuk->GetRoom());
  EXPECT_EQ(roomB, tuk->GetCurrentRoom());
  tuk->SetLocation(Centre(4, 4), 1);
  m_world->objects.UpdateRooms(0);  // every level
  EXPECT_EQ(roomA, tuk->GetCurrentRoom());
}
