#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "game/animation/SAnimator2.h"
#include "game/level/lots/LotsTestTown.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/persons/cXPersonTreeTestBits.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"

namespace {

// A person whose object-tree calls are counted and succeed without running a tree.
class RoutingTuk : public cXPerson {
 public:
  using cXPerson::cXPerson;
  bool GosubObjectTree(cXObject* obj, short* params, short treeId, bool, bool) override {
    (void)params;
    gosubs.push_back({obj, treeId});
    return gosubResult;
  }
  struct Call {
    cXObject* object;
    short tree;
  };
  std::vector<Call> gosubs;
  bool gosubResult = true;
  // False: the person can stand nowhere.
  bool CanPlace(const FTilePt& p, int level, cXObject* container, int slot) override {
    return placeable && cXPerson::CanPlace(p, level, container, slot);
  }
  bool placeable = true;
};

// An animator whose end of a walk is refused a number of times before it ends.
class SlowEndAnimator : public SAnimator2 {
 public:
  bool EndFollow() override {
    ++endCalls;
    if (refusals > 0) return --refusals, false;
    return SAnimator2::EndFollow();
  }
  int refusals = 0;
  int endCalls = 0;
};

// A leg that arrives at once: its one goal is the destination location and its path the start
// and that goal, so that these tests follow the routing states alone.
class InstantRoute : public XRoute {
 public:
  using XRoute::XRoute;
  void ConstructGoals() override {
    ResetGoals();
    RouteGoal g;
    g.position = GetDestLocation();
    g.score = 1;
    AddGoal(g);
    SetCurrentGoal(0);
  }
  bool FindPath(TileList& path, int, bool) override {
    if (CountGoals() == 0 || GetStart() == nullptr) return false;
    SetCurrentGoal(0);
    path = {GetStart()->GetLocation(), GetNthGoal(0)->position};
    return true;
  }
  static std::shared_ptr<XRoute> Make(cXObject* owner, cXObject* target, const FTilePt& point,
                                      const RoutingSlot& slot) {
    return std::make_shared<InstantRoute>(owner, target, point, slot);
  }
};

// A leg whose path search finds nothing.
class NoPathRoute : public InstantRoute {
 public:
  using InstantRoute::InstantRoute;
  bool FindPath(TileList&, int, bool) override { return false; }
};

constexpr uint16_t kWaitTree = 4200, kAskTree = 4201, kStepAsideTree = 4202, kStepInitTree = 4203;
constexpr int32_t kStepAsideGuid = 1988, kStairGuid = 0x2101;

class PersonRoutingTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    AddRequiredNamespaces(m_db);
    g_bTreeAssert = 0;
    m_world = std::make_unique<SimulatorTestWorld>();
    m_savedHooks = cXObject::sWorldHooks;
    cXObject::sWorldHooks.worldSizeX = cXObject::sWorldHooks.worldSizeY = 64;
    // The world has no town layout (one made by an earlier case stays out of it).
    m_savedServices = cFixedWorld::GetServices();
    cFixedWorld::SetServices(nullptr);
    PersonTreeWorld::Write(m_db);
    ObjDbTree anim;
    anim.params = 4;
    anim.nodes = {
        PersonTreeWorld::Expression(254, cXObject::kOwnerTemp, 0, 5, cXObject::kOwnerLiteral, 0)};
    m_db.Namespace("tuk")
        .AddTree(kWaitTree, "sg_route waiting animation", anim)
        .AddTree(kAskTree, "sg_route ask to move animation", anim);
    // The step-aside object: its tree-table entry 3 walks the person aside.
    ObjDbTreeTableEntry step;
    step.index = 3;
    step.actionTree = static_cast<int16_t>(kStepAsideTree);
    // Its init tree lets it stand on any ground, at any height and among persons (data 42 = 3,
    // data 4 = every height, data 8 = 0x10).
    ObjDbTree init;
    init.params = 4;
    init.nodes = {
        PersonTreeWorld::Expression(1, cXObject::kOwnerMyData, 42, 5, cXObject::kOwnerLiteral, 3),
        PersonTreeWorld::Expression(2, cXObject::kOwnerMyData, 4, 5, cXObject::kOwnerLiteral, -1),
        PersonTreeWorld::Expression(254, cXObject::kOwnerMyData, 8, 5, cXObject::kOwnerLiteral,
                                    0x10)};
    std::vector<int16_t> stepActions(kNumEntryPoints, 0);
    stepActions[kEntryInit] = static_cast<int16_t>(kStepInitTree);
    m_db.Namespace("stepaside")
        .AddObject(1, kStepAsideGuid, ObjDbDefinitionRecord({{18, 1}, {14, 1}}))
        .AddFunctions(1, stepActions)
        .AddTree(kStepInitTree, "init", init)
        .AddTreeTable(1, 0, {step})
        .AddTree(kStepAsideTree, "move out of the way", anim);
    m_db.Namespace("stairs").AddObject(1, kStairGuid, ObjDbDefinitionRecord({{18, 13}, {14, 1}}));
    ASSERT_TRUE(Start(m_db));
    m_lot = std::make_unique<PersonTreeWorld>(m_folder.get(), m_world.get());
    tuk = MakeTuk(1, &record);
    other = MakeTuk(3, &otherRecord);
    lamp = m_lot->MakeLamp(2);
    lamp->SetLocation(FTilePt(8, 4), 1);
    cXPerson::ResetNumRoutedThisFrame();
    RoutingManager::s_makeLeg = &InstantRoute::Make;
    m_world->simulator.ReleasePause();
    m_spawner.SpawnInPlaceForTest(tuk);
    m_spawner.SpawnInPlaceForTest(other);
    ASSERT_FALSE(m_world->simulator.IsPaused());
  }
  void TearDown() override {
    RoutingManager::s_makeLeg = nullptr;
    for (cXPerson* p : m_tuks) {
      m_world->objects.RemoveObject(p);
      p->DestroyObject();
    }
    m_lot.reset();
    m_world.reset();
    cXObject::sWorldHooks = m_savedHooks;
    cFixedWorld::SetServices(m_savedServices);
    cXPerson::s_RoutingQueue.Clear();
    cXPerson::ResetNumRoutedThisFrame();
    ObjectDataTest::TearDown();
    TreeTuk::sInMainTuk = true;
  }
  RoutingTuk* MakeTuk(short id, Neighbor* r) {
    auto* p = new RoutingTuk(m_folder->GetSelectorByGUID(PersonTreeWorld::kTukGuid));
    p->SetObjectID(id);
    p->Initialize();
    p->SetNeighbor(r);
    p->SetLocation(FTilePt(2 + id, 4), 1);
    m_world->objects.AddObject(p);
    p->Reset(false);
    p->SetData(8, static_cast<short>(p->GetData(8) | 0x8));  // may route
    m_tuks.push_back(p);
    return p;
  }
  // A leg to the lamp whose goals are found (as in state 18).
  std::shared_ptr<XRoute> GoalsFound(cXPerson* p) {
    auto leg = std::make_shared<InstantRoute>(p, lamp, lamp->GetLocation(), RoutingSlot());
    leg->BuildGoalList();
    return leg;
  }
  // One simulator tick: the clock moves on and the routing budget is given back.
  void Tick() { m_world->TickAndAnimate(); }
  int Go(cXPerson* p, int& state) {
    return p->GotoRoutingSlot(lamp, nullptr, nullptr, true, state);
  }
  // Runs the go-to once a tick until it ends; the states seen after each call.
  int RunToEnd(cXPerson* p, int& state, std::vector<int>* seen, int maxTicks = 100) {
    for (int t = 0; t < maxTicks; ++t) {
      const int r = Go(p, state);
      if (seen != nullptr) seen->push_back(state);
      if (r != kTreeYield) return r;
      Tick();
    }
    return -99;
  }
  // Drives the person until it walks (state 3).
  void StartWalking(cXPerson* p, int& state) {
    for (int t = 0; t < 10 && state != cXPerson::kRouteWalking; ++t) {
      ASSERT_EQ(Go(p, state), kTreeYield);
      Tick();
    }
    ASSERT_EQ(state, cXPerson::kRouteWalking);
  }

  ObjectDatabaseWriter m_db;
  std::unique_ptr<SimulatorTestWorld> m_world;
  ObjectWorldHooks m_savedHooks;
  TileWorldServices* m_savedServices = nullptr;
  SpawnerManager m_spawner;
  std::unique_ptr<PersonTreeWorld> m_lot;
  std::vector<cXPerson*> m_tuks;
  Neighbor record, otherRecord;
  RoutingTuk* tuk = nullptr;
  RoutingTuk* other = nullptr;
  cXObject* lamp = nullptr;
};

TEST_F(PersonRoutingTest, PlansWalksAndArrivesAtTheTarget) {
  int state = 0;
  std::vector<int> seen;
  EXPECT_EQ(RunToEnd(tuk, state, &seen), kTreeTrue);
  // Planned (23), then goals found (18) and the walk, frame by frame, until it arrives (8).
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen[0], cXPerson::kRouteComputing);
  EXPECT_EQ(seen[1], cXPerson::kRouteFoundGoals);
  EXPECT_EQ(seen[2], cXPerson::kRouteWalking);
  EXPECT_EQ(seen.back(), cXPerson::kRouteSucceeded);
  EXPECT_EQ(tuk->GetLocation(), lamp->GetLocation());
  EXPECT_EQ(tuk->GetRouteStackSize(), 0);
  EXPECT_EQ(tuk->GetPersonData(28), 0) << "route result success";
  EXPECT_FALSE(tuk->IsInRoutingQueue());
}

TEST_F(PersonRoutingTest, ATargetOutOfTheWorldIsNoRoute) {
  lamp->SetLocation(FTilePt(0, 0), 1);
  int state = 0;
  EXPECT_EQ(Go(tuk, state), kTreeFalse);
  EXPECT_EQ(state, 0);
}

TEST_F(PersonRoutingTest, StatesOutsideTheTableFailInsteadOfLooping) {
  // The loop's handler for "not started" and for values without a handler gives Failed.
  for (int s : {0, 22, 25, -1}) {
    bool stop = false;
    int result = kTreeYield;
    EXPECT_EQ(tuk->RunRoutingState(s, stop, result), cXPerson::kRouteFailed) << s;
  }
  // A frame whose state word reads 22 ends the go-to as false within the call.
  tuk->GetRouteStack().push_back(
      std::make_shared<InstantRoute>(tuk, lamp, lamp->GetLocation(), RoutingSlot()));
  int state = 22;
  EXPECT_EQ(Go(tuk, state), kTreeFalse);
  EXPECT_EQ(state, cXPerson::kRouteFailed);
  EXPECT_EQ(tuk->GetRouteStackSize(), 0);
}

TEST_F(PersonRoutingTest, ATargetDeletedWhileWalkingEndsTheWalkFirstThenFails) {
  auto* animator = new SlowEndAnimator;
  tuk->SetSAnimator(animator);
  int state = 0;
  StartWalking(tuk, state);
  lamp->SetLocation(FTilePt(0, 0), 1);
  animator->refusals = 1;
  EXPECT_EQ(Go(tuk, state), kTreeYield);
  EXPECT_EQ(state, cXPerson::kRouteObjectDeletedWhileWalking) << "waits for the walk to end";
  Tick();
  EXPECT_EQ(Go(tuk, state), kTreeFalse);
  EXPECT_EQ(state, cXPerson::kRouteFailed);
  EXPECT_GE(animator->endCalls, 2);
  EXPECT_EQ(tuk->GetPersonData(28), 1) << "route result failure";
}

TEST_F(PersonRoutingTest, ALegInvalidatedWhileWalkingPlansAgainAfterTheStep) {
  auto* animator = new SlowEndAnimator;
  tuk->SetSAnimator(animator);
  int state = 0;
  StartWalking(tuk, state);
  tuk->InvalidateRoutes();
  animator->refusals = 1;
  EXPECT_EQ(Go(tuk, state), kTreeYield);
  EXPECT_EQ(state, cXPerson::kRouteInvalidatedWhileWalking);
  EXPECT_TRUE(tuk->GetCurrentRoute()->IsValid());
  Tick();
  EXPECT_EQ(Go(tuk, state), kTreeYield);
  // Planned again from Initial: the goals are found and the search waits for its turn.
  EXPECT_EQ(state, cXPerson::kRouteFoundGoals);
  EXPECT_EQ(RunToEnd(tuk, state, nullptr), kTreeTrue);
}

TEST_F(PersonRoutingTest, ATrappedPersonPlansAgainOnlyWhenItMovedOverHalfATile) {
  struct Case {
    int moved;  // sixteenths of a tile since the last trap
    int stateAfter;
    int trapCount;
  };
  for (const Case& c : {Case{9, cXPerson::kRouteFoundGoals, 0},  // 81 > 64: plans again
                        Case{8, cXPerson::kRouteTrapped, 1}}) {  // 64: counts the trap
    tuk->ClearRouteStack();
    cXPerson::ResetNumRoutedThisFrame();
    auto leg = std::make_shared<NoPathRoute>(tuk, lamp, lamp->GetLocation(), RoutingSlot());
    FTilePt last = tuk->GetLocation();
    last.x = FInt(last.x.Raw() - c.moved);
    leg->SetLastLocation(last);
    tuk->GetRouteStack().push_back(leg);
    int state = cXPerson::kRouteTrapped;
    EXPECT_EQ(Go(tuk, state), kTreeYield) << c.moved;
    EXPECT_EQ(state, c.stateAfter) << c.moved;
    EXPECT_EQ(leg->GetTrapCount(), c.trapCount) << c.moved;
    EXPECT_EQ(leg->GetLastLocation(), tuk->GetLocation());
    EXPECT_EQ(leg->GetMovingPerson(), nullptr) << "asked nobody";
    cXPerson::s_RoutingQueue.Clear();
  }
}

TEST_F(PersonRoutingTest, TheTrapLadderEndsInFailureFeedbackAndFalse) {
  auto leg = std::make_shared<NoPathRoute>(tuk, lamp, lamp->GetLocation(), RoutingSlot());
  leg->SetLastLocation(tuk->GetLocation());
  tuk->GetRouteStack().push_back(leg);
  int state = cXPerson::kRouteFoundGoals;
  tuk->gosubResult = false;  // no feedback tree runs
  EXPECT_EQ(RunToEnd(tuk, state, nullptr), kTreeFalse);
  EXPECT_EQ(state, cXPerson::kRouteFailed);
  EXPECT_EQ(tuk->GetPersonData(28), 1);
  EXPECT_FALSE(tuk->IsInRoutingQueue());
}

TEST_F(PersonRoutingTest, ASecondLegOfAnotherKindStartsInTheSameTick) {
  auto second = std::make_shared<InstantRoute>(tuk, lamp, lamp->GetLocation(), RoutingSlot());
  second->SetLotRoute(false);
  auto first = std::make_shared<InstantRoute>(tuk, nullptr, tuk->GetLocation(), RoutingSlot());
  tuk->GetRouteStack().push_back(second);
  tuk->GetRouteStack().push_back(first);
  int state = cXPerson::kRouteSucceeded;
  EXPECT_EQ(Go(tuk, state), kTreeYield);
  EXPECT_EQ(tuk->GetRouteStackSize(), 1);
  EXPECT_EQ(tuk->GetCurrentRoute(), second);
  EXPECT_EQ(state, cXPerson::kRouteFoundGoals) << "the second leg found its goals this tick";
  // Legs of one kind: the arrival ends the route.
  tuk->ClearRouteStack();
  tuk->GetRouteStack().push_back(
      std::make_shared<InstantRoute>(tuk, lamp, tuk->GetLocation(), RoutingSlot()));
  tuk->GetRouteStack().push_back(
      std::make_shared<InstantRoute>(tuk, nullptr, tuk->GetLocation(), RoutingSlot()));
  state = cXPerson::kRouteSucceeded;
  EXPECT_EQ(Go(tuk, state), kTreeTrue);
  EXPECT_EQ(tuk->GetRouteStackSize(), 1);
}

TEST_F(PersonRoutingTest, WaitingLastsAtMostThirtyTicks) {
  tuk->GetRouteStack().push_back(
      std::make_shared<InstantRoute>(tuk, lamp, lamp->GetLocation(), RoutingSlot()));
  Tick();
  int state = cXPerson::kRouteWaiting;
  int waits = 0;
  while (state == cXPerson::kRouteWaiting && waits < 100) {
    Go(tuk, state);
    if (state == cXPerson::kRouteWaiting) ++waits;
    Tick();
  }
  EXPECT_EQ(waits, cXPerson::kRouteWaitTicks);
  ASSERT_FALSE(tuk->gosubs.empty());
  EXPECT_EQ(tuk->gosubs[0].tree, kWaitTree);
  EXPECT_EQ(tuk->gosubs[0].object, tuk);
}

TEST_F(PersonRoutingTest, WaitingForAnotherPersonToMoveLastsAtMostThreeHundredTicks) {
  auto leg = std::make_shared<InstantRoute>(tuk, lamp, lamp->GetLocation(), RoutingSlot());
  leg->SetMovingPerson(other, 77);
  tuk->GetRouteStack().push_back(leg);
  Tick();
  int state = cXPerson::kRouteWaitingForPersonToMove;
  int waits = 0;
  while (state == cXPerson::kRouteWaitingForPersonToMove && waits < 1000) {
    Go(tuk, state);
    if (state == cXPerson::kRouteWaitingForPersonToMove) ++waits;
    Tick();
  }
  // The first visit asks (its own tree), then 299 more ticks of waiting animation: 300 in all.
  EXPECT_EQ(waits, cXPerson::kRouteMoveWaitTicks);
  ASSERT_FALSE(tuk->gosubs.empty());
  EXPECT_EQ(tuk->gosubs[0].tree, kAskTree);
  EXPECT_EQ(tuk->gosubs[1].tree, kWaitTree);
  // When the mover finishes (it forgets the asker's leg), the asker plans again.
  auto leg2 = std::make_shared<InstantRoute>(tuk, lamp, lamp->GetLocation(), RoutingSlot());
  tuk->ClearRouteStack();
  tuk->GetRouteStack().push_back(leg2);
  leg2->SetTrapCount(2);
  leg2->SetMoveSuccess(true);
  state = cXPerson::kRouteWaitingForPersonToMove;
  Go(tuk, state);
  EXPECT_EQ(leg2->GetTrapCount(), 0) << "a successful move starts the trap ladder afresh";
  EXPECT_EQ(state, cXPerson::kRouteFoundGoals);
}

// --- Taking turns and making way.

TEST_F(PersonRoutingTest, TwoPersonsNeedingASearchInOneTickTakeTurns) {
  int a = cXPerson::kRouteFoundGoals, b = cXPerson::kRouteFoundGoals;
  for (cXPerson* p : {static_cast<cXPerson*>(tuk), static_cast<cXPerson*>(other)})
    p->GetRouteStack().push_back(GoalsFound(p));
  Go(tuk, a);
  Go(other, b);
  EXPECT_NE(a, cXPerson::kRouteFoundGoals) << "the first takes the tick's search";
  EXPECT_EQ(b, cXPerson::kRouteFoundGoals) << "the second waits";
  EXPECT_TRUE(other->IsInRoutingQueue());
  EXPECT_FALSE(other->CanRouteThisFrame());
  Tick();
  EXPECT_TRUE(other->CanRouteThisFrame()) << "at the head of the queue in a fresh tick";
  EXPECT_FALSE(tuk->CanRouteThisFrame()) << "others wait behind the queue's head";
  Go(other, b);
  EXPECT_NE(b, cXPerson::kRouteFoundGoals);
  EXPECT_FALSE(other->IsInRoutingQueue());
  EXPECT_TRUE(cXPerson::IsRoutingQueueEmpty());
}

TEST_F(PersonRoutingTest, AQueuedPersonWhoseGoToEndsOtherwiseNoLongerBlocks) {
  // Ended three ways while waiting at the queue's head: a reset of the person, its go-to frame
  // left by the tree, and a go-to that ends in an error.
  for (int way = 0; way < 3; ++way) {
    cXPerson::s_RoutingQueue.Clear();
    tuk->ClearRouteStack();
    other->ClearRouteStack();
    int a = cXPerson::kRouteFoundGoals, b = cXPerson::kRouteFoundGoals;
    for (cXPerson* p : {static_cast<cXPerson*>(tuk), static_cast<cXPerson*>(other)})
      p->GetRouteStack().push_back(GoalsFound(p));
    cXPerson::s_nNumRoutedThisFrame = 1;  // someone else searched this tick
    Go(tuk, a);
    Go(other, b);
    ASSERT_EQ(cXPerson::s_RoutingQueue.Count(), 2u) << way;
    if (way == 0) {
      tuk->Cleanup(nullptr);
    } else if (way == 1) {
      StackElem frame;
      frame.SetPrimState(a);
      tuk->PrePop(&frame);
    } else {
      tuk->ClearRouteStack();  // no leg: the go-to ends as false
      EXPECT_EQ(Go(tuk, a), kTreeFalse);
    }
    EXPECT_FALSE(tuk->IsInRoutingQueue()) << way;
    Tick();
    Go(other, b);
    EXPECT_NE(b, cXPerson::kRouteFoundGoals) << "the other person routes, way " << way;
  }
}

TEST_F(PersonRoutingTest, ABlockedPersonAsksThePersonOnItsWayToStepAside) {
  // The probe path runs from (3, 4) to the lamp at (8, 4), tested at sixths of its length: the
  // third test point, x = 75 sixteenths, lies in the other person's footprint.
  other->SetLocation(FTilePt(FInt(75), FInt(64)), 1);
  auto leg = std::make_shared<InstantRoute>(tuk, lamp, lamp->GetLocation(), RoutingSlot());
  tuk->GetRouteStack().push_back(leg);
  tuk->SetPersonData(cXPerson::kPriority, 40);
  ASSERT_TRUE(tuk->AskOthersToMove(leg));
  EXPECT_EQ(leg->GetMovingPerson(), other);
  EXPECT_FALSE(leg->GetMoveSuccess());
  EXPECT_EQ(other->GetPersonData(23) & 1, 1);
  ASSERT_TRUE(cXPerson::IsAskedToMove(other));
  const Interaction* move = other->GetIndAction(other->CountActions(true) - 1, true);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->GetPriority(), 40);
  EXPECT_EQ(move->GetStackObject()->GetLocation(), other->GetLocation());
  // Across the way (+x): the step-aside slot allows -y and +y only.
  const RoutingSlot* slot = move->GetStackObject()->GetRoutingSlot(0);
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(slot->IsDirectionAllowed(0));
  EXPECT_TRUE(slot->IsDirectionAllowed(4));
  EXPECT_FALSE(slot->IsDirectionAllowed(2));
  // Asked again, the person already carrying a move refuses.
  auto again = std::make_shared<InstantRoute>(tuk, lamp, lamp->GetLocation(), RoutingSlot());
  EXPECT_FALSE(tuk->AskOthersToMove(again));
  EXPECT_EQ(again->GetMovingPerson(), nullptr);
  // When the asker's route finishes first, the mover's action goes.
  int state = cXPerson::kRouteFailed;
  Go(tuk, state);
  EXPECT_FALSE(cXPerson::IsAskedToMove(other));
}

// A game flow whose player 0 has an interactor.
class PlayerInteractorFlow : public GameFlowService {
 public:
  bool HasPlayerInteractor() override { return true; }
};

TEST_F(PersonRoutingTest, TheGatheringStopsAtTheSelectedTukThePlayerSteers) {
  other->SetLocation(FTilePt(FInt(75), FInt(64)), 1);  // on the asker's way, as above
  auto* animator = new SAnimator2;
  other->SetSAnimator(animator);
  animator->Initialize(other);
  other->SetHilite(2);  // selected
  animator->SetPlayerControl(true);
  PlayerInteractorFlow flow;
  GameFlowService* saved = SetGameFlowService(&flow);
  // Steered by the player: the selected Tuk and everyone after it in the list are not asked.
  auto leg = std::make_shared<InstantRoute>(tuk, lamp, lamp->GetLocation(), RoutingSlot());
  EXPECT_FALSE(tuk->AskOthersToMove(leg));
  EXPECT_FALSE(cXPerson::IsAskedToMove(other));
  // Back under the simulation's control, it is asked.
  animator->SetPlayerControl(false);
  EXPECT_TRUE(tuk->AskOthersToMove(leg));
  EXPECT_TRUE(cXPerson::IsAskedToMove(other));
  SetGameFlowService(saved);
  other->SetHilite(0);
}

TEST_F(PersonRoutingTest, ABlockerWaitingForSomeoneToMoveRefuses) {
  other->SetLocation(FTilePt(FInt(75), FInt(64)), 1);  // on the asker's way, as above
  auto own = std::make_shared<InstantRoute>(other, lamp, lamp->GetLocation(), RoutingSlot());
  own->SetMovingPerson(tuk, 5);
  other->GetRouteStack().push_back(own);
  auto leg = std::make_shared<InstantRoute>(tuk, lamp, lamp->GetLocation(), RoutingSlot());
  EXPECT_FALSE(tuk->AskOthersToMove(leg));
  EXPECT_FALSE(cXPerson::IsAskedToMove(other));
  own->SetMovingPerson(nullptr, 0);  // no longer waiting: it agrees
  EXPECT_TRUE(tuk->AskOthersToMove(leg));
}

TEST_F(PersonRoutingTest, APathMissingTheBlockerStillMovesItAcrossTheLine) {
  // The blocker stands at (5, 8), off the path along y = 4: the move crosses the line from the
  // path's start to the blocker (direction +y), so the slot allows +x and -x.
  other->SetLocation(FTilePt(3, 8), 1);
  auto leg = std::make_shared<InstantRoute>(tuk, lamp, lamp->GetLocation(), RoutingSlot());
  const TileList path = {FTilePt(3, 4), FTilePt(8, 4)};
  ASSERT_TRUE(other->MoveOutOfWay(leg, path));
  const Interaction* move = other->GetIndAction(other->CountActions(true) - 1, true);
  const RoutingSlot* slot = move->GetStackObject()->GetRoutingSlot(0);
  EXPECT_TRUE(slot->IsDirectionAllowed(2));
  EXPECT_TRUE(slot->IsDirectionAllowed(6));
  EXPECT_FALSE(slot->IsDirectionAllowed(4));
}

TEST_F(PersonRoutingTest, APlainStepAsideIsGivenOnce) {
  EXPECT_TRUE(other->MoveOutOfWay(30));
  EXPECT_TRUE(cXPerson::IsAskedToMove(other));
  EXPECT_FALSE(other->MoveOutOfWay(30));
}

// --- Route planning.

// A leg whose path search gives the points set on it.
class FixedPathRoute : public InstantRoute {
 public:
  using InstantRoute::InstantRoute;
  bool FindPath(TileList& path, int, bool) override {
    path = points;
    return true;
  }
  TileList points;
};

TEST_F(PersonRoutingTest, APathOfOnePointIsNoPath) {
  auto leg = std::make_shared<FixedPathRoute>(tuk, lamp, lamp->GetLocation(), RoutingSlot());
  leg->BuildGoalList();
  leg->points = {tuk->GetLocation()};
  EXPECT_EQ(tuk->InitRoute(leg), 0);
  EXPECT_TRUE(leg->GetGoals().empty()) << "the goals are reset";
  leg->BuildGoalList();
  leg->points = {tuk->GetLocation(), lamp->GetLocation()};
  EXPECT_EQ(tuk->InitRoute(leg), 2);
  EXPECT_EQ(tuk->GetPath().size(), 3u) << "the facing point follows the last point";
}

TEST_F(PersonRoutingTest, AFacingPointOnTheLastPointIsNoPath) {
  // Facing the object, any rotation, beside it: the facing point is the target itself, which is
  // where the path ends.
  RoutingSlot slot;
  slot.AllowDirection(2);
  slot.AllowAnyRotation();
  slot.FaceTowardsObject();
  auto leg = std::make_shared<InstantRoute>(tuk, lamp, lamp->GetLocation(), slot);
  leg->BuildGoalList();
  EXPECT_EQ(tuk->InitRoute(leg), 0);
  // A fixed facing steps one unit on from the last point.
  auto fixed = std::make_shared<InstantRoute>(tuk, lamp, lamp->GetLocation(), RoutingSlot());
  fixed->BuildGoalList();
  EXPECT_EQ(tuk->InitRoute(fixed), 2);
  FTilePt expected = lamp->GetLocation();
  expected += FTilePt(0 & 7);
  EXPECT_EQ(tuk->GetPath().back(), expected);
}

TEST_F(PersonRoutingTest, AChairGoalWithoutASitTreeFailsWithResultFive) {
  auto leg = std::make_shared<InstantRoute>(tuk, lamp, lamp->GetLocation(), RoutingSlot());
  RouteGoal goal;
  goal.position = lamp->GetLocation();
  goal.chairID = lamp->GetObjectID();
  goal.directionBits = 6;
  leg->AddGoal(goal);
  EXPECT_EQ(tuk->InitRoute(leg), 0);
  EXPECT_EQ(leg->GetResult(), XRoute::kSitFailed);
  EXPECT_EQ(tuk->GetPersonData(18), 6) << "the goal's exit direction";
}

// The person's lot, laid out for the case: a staircase counts when it stands on it (in its
// chunks' object lists).
class StaircaseLot {
 public:
  StaircaseLot() { EXPECT_NE(LayOutTestHouseLot(1), nullptr); }
  ~StaircaseLot() {
    for (cXObject* o : m_stairs) WorldLayout::RemoveObject(o);
    LotsLayout::GetInstance()->ClearLots();
  }
  void Stand(cXObject* stair, short level) {
    stair->SetLocation(FTilePt(2, 2), level);
    WorldLayout::AddObject(stair);
    m_stairs.push_back(stair);
  }

 private:
  std::vector<cXObject*> m_stairs;
};

TEST_F(PersonRoutingTest, StaircasesAreQueuedOnlyWhenEveryFloorCrossedHasOne) {
  ObjectModule& objects = m_world->objects;
  StaircaseLot lot;
  std::vector<cXObject*> stairs;
  for (short level : {1, 0}) {
    const short id =
        objects.MakeNewOutOfWorldObject(m_folder->GetSelectorByGUID(kStairGuid), nullptr);
    ASSERT_NE(id, 0);
    cXObject* s = objects.Lookup(id);
    lot.Stand(s, level);
    stairs.push_back(s);
  }
  // Down from floor 2 to 0: floors 1 and 0 are looked at, floor 1's staircase first.
  std::vector<cXObject*> list;
  EXPECT_EQ(tuk->GetStaircaseList(2, 0, list), 2);
  EXPECT_EQ(tuk->QueueStaircaseInteractions(2, 0), stairs[0]);
  ASSERT_EQ(tuk->GetActionQueue().Count(), 2u);
  EXPECT_EQ(tuk->GetActionQueue().Peek(0).GetStackObject(), stairs[0]);
  EXPECT_EQ(tuk->GetActionQueue().Peek(1).GetStackObject(), stairs[1]);
  EXPECT_EQ(tuk->GetActionQueue().Peek(0).GetPriority(), 50);
  // Up from 0 to 3 crosses floors 0, 1 and 2: no staircase on 2, nothing is queued.
  EXPECT_EQ(tuk->GetStaircaseList(0, 3, list), 2);
  EXPECT_EQ(tuk->QueueStaircaseInteractions(0, 3), nullptr);
  EXPECT_EQ(tuk->GetActionQueue().Count(), 2u);
}

TEST_F(PersonRoutingTest, AnActionOnAnotherFloorQueuesTheStaircasesBeforeIt) {
  ObjectModule& objects = m_world->objects;
  const short id = objects.MakeNewOutOfWorldObject(m_folder->GetSelectorByGUID(kStairGuid), nullptr);
  ASSERT_NE(id, 0);
  cXObject* stair = objects.Lookup(id);
  StaircaseLot lot;
  lot.Stand(stair, 1);
  tuk->SetLevel(1);
  // The lamp one floor up: the staircase of floor 1 goes first.
  lamp->SetLevel(2);
  Interaction up(tuk, lamp, 0, 20);
  up.SetIconObject(lamp);
  ASSERT_TRUE(tuk->AddAction(&up, false));
  ASSERT_EQ(tuk->GetActionQueue().Count(), 2u);
  EXPECT_EQ(tuk->GetActionQueue().Peek(0).GetStackObject(), stair);
  EXPECT_EQ(tuk->GetActionQueue().Peek(1).GetStackObject(), lamp);
  // On the person's own floor nothing more is queued.
  while (tuk->CountActions(true) > 0) tuk->DeleteTopAction();
  lamp->SetLevel(1);
  Interaction here(tuk, lamp, 0, 20);
  here.SetIconObject(lamp);
  ASSERT_TRUE(tuk->AddAction(&here, false));
  EXPECT_EQ(tuk->GetActionQueue().Count(), 1u);
}

// --- Go-to primitives.

class PersonGotoTest : public PersonRoutingTest {
 protected:
  using Operands = std::array<uint8_t, 16>;
  void SetUp() override {
    PersonRoutingTest::SetUp();
    frame.AllocArrays(0, 4);
    frame.SetBehavior(tuk->GetBehavior());
  }
  void TearDown() override {
    frame.ReleaseArrays();
    PersonRoutingTest::TearDown();
  }
  static Operands Slot(short operand, short kind, short checkTree = 0) {
    Operands ops{};
    ops[0] = static_cast<uint8_t>(operand >> 8), ops[1] = static_cast<uint8_t>(operand);
    ops[2] = static_cast<uint8_t>(kind >> 8), ops[3] = static_cast<uint8_t>(kind);
    ops[6] = static_cast<uint8_t>(checkTree >> 8), ops[7] = static_cast<uint8_t>(checkTree);
    return ops;
  }
  int Run(int code, const Operands& ops) { return tuk->TryElement(&frame, code, ops.data()); }
  // Runs a look once a tick until it ends: the Tuk turns over the animator's frames.
  int RunLook(const Operands& ops) {
    int r = kTreeYield;
    for (int t = 0; t < 30 && r == kTreeYield; ++t) {
      r = Run(22, ops);
      if (r == kTreeYield) Tick();
    }
    return r;
  }
  StackElem frame;
};

TEST_F(PersonGotoTest, TheSlotOperandsRaiseTheirErrors) {
  struct Case {
    short stackObject, operand, kind;
    short error;
  };
  for (const Case& c : {Case{0, 0, 1, 53},     // no target object
                        Case{2, 4, 0, 8},      // parameter 4 of four
                        Case{2, -1, 0, 8},     // a negative parameter index
                        Case{2, 0, 1, 37},     // the lamp has no routing slot 0
                        Case{2, 0, 2, 37},     // no global routing slot 0
                        Case{2, 0, 3, 37}}) {  // no such slot kind
    tuk->Reset(false);
    frame.SetPrimState(0);
    frame.SetStackObject(c.stackObject);
    EXPECT_EQ(Run(45, Slot(c.operand, c.kind)), kTreeError) << c.error;
    EXPECT_EQ(tuk->GetTreeError(), c.error);
  }
}

TEST_F(PersonGotoTest, ARelativeGoToWithFacingEightIsFalseWithoutRouting) {
  frame.SetStackObject(lamp->GetObjectID());
  Operands ops{};
  ops[2] = 0;  // the -y side
  ops[3] = 8;
  EXPECT_EQ(Run(27, ops), kTreeFalse);
  EXPECT_EQ(frame.GetPrimState(), 0);
  // Facing the object from any side, the go-to plans and walks.
  ops[2] = static_cast<uint8_t>(-1);
  ops[3] = static_cast<uint8_t>(-2);
  EXPECT_EQ(Run(27, ops), kTreeYield);
  EXPECT_EQ(frame.GetPrimState(), cXPerson::kRouteComputing);
}

TEST_F(PersonGotoTest, AGoToPositionWalksToTheOperands) {
  Operands ops{};
  ops[0] = ops[1] = ops[2] = cXObject::kOwnerLiteral;
  ops[3] = 0x2 | 0x4 | 0x8;
  // World x is tile y and world y tile x: tile (6, 4) is world (4, 6).
  ops[5] = 4, ops[7] = 6, ops[9] = 0;
  int r = kTreeYield;
  // Three tiles at the walk's 1.8 tiles a second: some forty ticks of 42 ms, and the turns.
  for (int t = 0; t < 120 && r == kTreeYield; ++t) {
    r = Run(80, ops);
    Tick();
  }
  EXPECT_EQ(r, kTreeTrue);
  EXPECT_EQ(tuk->GetLocation(), FTilePt(6, 4));
}

TEST_F(PersonGotoTest, AFollowWaitsCloseToItsTargetBeforePlanning) {
  struct Case {
    int x;  // sixteenths from the follower at x = 48
    int calls;
  };
  for (const Case& c : {Case{48 + 20, 8}, Case{48 + 12, 16}}) {  // 20 < 32 (2 tiles), 12 < 16
    other->SetLocation(FTilePt(FInt(c.x), FInt(64)), 1);
    tuk->ClearRouteStack();
    frame.SetPrimState(0);
    frame.SetStackObject(other->GetObjectID());
    int calls = 0, r = kTreeYield;
    while ((calls < 40 && r == kTreeYield && frame.GetPrimState() == cXPerson::kRouteRestart) ||
           calls == 0) {
      ++calls;
      r = Run(71, Slot(0, 2 /*global*/, kWaitTree));
      cXPerson::ResetNumRoutedThisFrame();
    }
    // The follow planned on the last call: no global slot exists, so it ends in error 37 there.
    EXPECT_EQ(r, kTreeError) << c.x;
    EXPECT_EQ(tuk->GetTreeError(), 37) << c.x;
    tuk->Reset(false);
    EXPECT_EQ(calls, c.calls) << c.x;
  }
}

TEST_F(PersonGotoTest, LookModes) {
  Operands ops{};
  EXPECT_EQ(Run(22, ops), kTreeTrue) << "mode 0 at once";
  ops[1] = 4;
  EXPECT_EQ(Run(22, ops), kTreeError);
  EXPECT_EQ(tuk->GetTreeError(), 39);
  tuk->Reset(false);
  ops[1] = 2;
  frame.SetStackObject(0);
  EXPECT_EQ(Run(22, ops), kTreeError);
  EXPECT_EQ(tuk->GetTreeError(), 21);
  tuk->Reset(false);
  frame.SetStackObject(lamp->GetObjectID());
  EXPECT_EQ(RunLook(ops), kTreeTrue);
  ASSERT_EQ(tuk->GetPath().size(), 3u);
  EXPECT_EQ(tuk->GetPath()[2], lamp->GetLocation());
  // Facing the lamp, due east: an eighth-turn code of 2.
  EXPECT_EQ(tuk->GetData(1), 2);
  // Mode 3 looks away: the target mirrored through the person.
  frame.SetPrimState(0);
  ops[1] = 3;
  EXPECT_EQ(RunLook(ops), kTreeTrue);
  EXPECT_EQ(tuk->GetData(1), 6);
  EXPECT_EQ(tuk->GetPath()[2], FTilePt(-2, 4));
}

TEST_F(PersonGotoTest, AFailedCheckTreeStopsTheFollow) {
  // The check tree runs from the eighth tick on; a false answer stops the follow, which, not yet
  // walking, then ends as true.
  other->SetLocation(FTilePt(FInt(48 + 20), FInt(64)), 1);
  frame.SetStackObject(other->GetObjectID());
  const Operands ops = Slot(0, 2, 0);  // no check tree: it fails
  for (int call = 1; call < 8; ++call) EXPECT_EQ(Run(71, ops), kTreeYield) << call;
  EXPECT_EQ(Run(71, ops), kTreeTrue);
}

// --- Whereabouts.

TEST_F(PersonRoutingTest, APersonWithoutARecordIsAnAdultAndAnswersFalse) {
  tuk->SetNeighbor(nullptr);
  EXPECT_EQ(tuk->GetTukType(), 4);
  EXPECT_FALSE(tuk->IsFemale());
  EXPECT_FALSE(tuk->IsGhost());
  EXPECT_FALSE(tuk->IsTargetedByOpportunity());
}

TEST_F(PersonRoutingTest, ATeleportWaitsForTheQueueAndASecondIsRefused) {
  auto* animator = new SAnimator2;
  tuk->SetSAnimator(animator);
  Interaction a(tuk, lamp, 0, 20);
  a.SetIconObject(lamp);
  ASSERT_TRUE(tuk->AddAction(&a, false));
  tuk->SetCurrentAction(tuk->GetActionQueue().Peek(0));  // running: cancelling cannot drop it
  const EVec3 target{10.0f, 6.0f, 0.0f};
  EXPECT_TRUE(tuk->Teleport(target, false, false, false, false, nullptr, false));
  ASSERT_GT(tuk->CountActions(true), 0);
  EXPECT_TRUE(tuk->IsTeleportPending()) << "waits for the queue to drain";
  EXPECT_FALSE(tuk->DoTeleport());
  EXPECT_FALSE(tuk->Teleport(target, false, false, false, false, nullptr, false));
  tuk->CompleteCurrentAction();
  while (tuk->CountActions(true) > 0) tuk->DeleteTopAction();
  EXPECT_TRUE(tuk->DoTeleport());
  EXPECT_FALSE(tuk->IsTeleportPending());
  FTilePt expected(10, 6);
  expected.CenterOnTile();
  EXPECT_EQ(tuk->GetLocation(), expected);
  EXPECT_TRUE(tuk->GetTeleportOnNextInteraction());
  // The animator (what is drawn, and what the camera follows) arrives with the Tuk.
  const EVec3 drawn = animator->GetEngineFormatPos();
  EXPECT_FLOAT_EQ(drawn.x, expected.y.ToFloat());
  EXPECT_FLOAT_EQ(drawn.y, expected.x.ToFloat());
}

TEST_F(PersonRoutingTest, ATeleportToATileWhereNothingCanStandIsDropped) {
  const FTilePt before = tuk->GetLocation();
  tuk->placeable = false;  // neither the target nor any tile near it takes the person
  EXPECT_TRUE(tuk->Teleport(EVec3{100.0f, 6.0f, 0.0f}, false, false, false, false, nullptr, false));
  EXPECT_FALSE(tuk->IsTeleportPending());
  EXPECT_EQ(tuk->GetLocation(), before);
  EXPECT_FALSE(tuk->GetTeleportOnNextInteraction());
  // Where the person can stand, a target beyond the world's edge lands on the nearest tile inside
  // (the search starts at most at the second-to-last column of the 64-tile world).
  tuk->placeable = true;
  EXPECT_TRUE(tuk->Teleport(EVec3{100.0f, 6.0f, 0.0f}, false, false, false, false, nullptr, false));
  FTilePt edge(62, 6);
  edge.CenterOnTile();
  EXPECT_EQ(tuk->GetLocation(), edge);
}

TEST_F(PersonRoutingTest, SeenRecentlyMeansWithinFifteenGameSeconds) {
  tuk->SetLastGameTimeRendered(1000);
  EXPECT_TRUE(tuk->WasSeenRecently(1000));
  EXPECT_TRUE(tuk->WasSeenRecently(1014));
  EXPECT_FALSE(tuk->WasSeenRecently(1015));
  EXPECT_FALSE(tuk->WasSeenRecently(999)) << "rendered after now";
}

TEST_F(PersonRoutingTest, TheLastRelatedOpportunityClearsTheRecordsMark) {
  tuk->AddRelatedActiveOpportunity(7);
  tuk->AddRelatedActiveOpportunity(9);
  EXPECT_EQ(record.GetNeighborPersonData(96), 1);
  tuk->RemoveRelatedActiveOpportunity(7);
  EXPECT_TRUE(tuk->IsTargetedByOpportunity());
  tuk->RemoveRelatedActiveOpportunity(9);
  EXPECT_EQ(record.GetNeighborPersonData(96), 0);
  EXPECT_FALSE(tuk->IsTargetedByOpportunity());
}

}  // namespace
