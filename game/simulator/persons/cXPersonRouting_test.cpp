#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/animation/SAnimator2.h"
#include "game/simulator/persons/cXPersonTreeTestBits.h"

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

// A leg whose path search finds nothing.
class NoPathRoute : public XRoute {
 public:
  using XRoute::XRoute;
  bool FindPath(TileList&, int, bool) override { return false; }
};

constexpr uint16_t kWaitTree = 4200, kAskTree = 4201;

class PersonRoutingTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    AddRequiredNamespaces(m_db);
    g_bTreeAssert = 0;
    m_world = std::make_unique<SimulatorTestWorld>();
    m_savedHooks = cXObject::sWorldHooks;
    cXObject::sWorldHooks.worldSizeX = cXObject::sWorldHooks.worldSizeY = 64;
    PersonTreeWorld::Write(m_db);
    ObjDbTree anim;
    anim.params = 4;
    anim.nodes = {PersonTreeWorld::Expression(254, cXObject::kOwnerLiteral, 0, 5,
                                              cXObject::kOwnerLiteral, 0)};
    m_db.Namespace("tuk")
        .AddTree(kWaitTree, "sg_route waiting animation", anim)
        .AddTree(kAskTree, "sg_route ask to move animation", anim);
    ASSERT_TRUE(Start(m_db));
    m_lot = std::make_unique<PersonTreeWorld>(m_folder.get(), m_world.get());
    tuk = MakeTuk(1, &record);
    other = MakeTuk(3, &otherRecord);
    lamp = m_lot->MakeLamp(2);
    lamp->SetLocation(FTilePt(8, 4), 1);
    cXPerson::ResetNumRoutedThisFrame();
    m_world->simulator.ReleasePause();
    ASSERT_FALSE(m_world->simulator.IsPaused());
  }
  void TearDown() override {
    for (cXPerson* p : m_tuks) {
      m_world->objects.RemoveObject(p);
      p->DestroyObject();
    }
    m_lot.reset();
    m_world.reset();
    cXObject::sWorldHooks = m_savedHooks;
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
  // One simulator tick: the clock moves on and the routing budget is given back.
  void Tick() { m_world->simulator.SimulateOneTick(); }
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
  // Planned (23), then goals found (18) and the walk one tick a tile until it arrives (8).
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
      std::make_shared<XRoute>(tuk, lamp, lamp->GetLocation(), RoutingSlot()));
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
  auto second = std::make_shared<XRoute>(tuk, lamp, lamp->GetLocation(), RoutingSlot());
  second->SetLotRoute(false);
  auto first = std::make_shared<XRoute>(tuk, nullptr, tuk->GetLocation(), RoutingSlot());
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
      std::make_shared<XRoute>(tuk, lamp, tuk->GetLocation(), RoutingSlot()));
  tuk->GetRouteStack().push_back(
      std::make_shared<XRoute>(tuk, nullptr, tuk->GetLocation(), RoutingSlot()));
  state = cXPerson::kRouteSucceeded;
  EXPECT_EQ(Go(tuk, state), kTreeTrue);
  EXPECT_EQ(tuk->GetRouteStackSize(), 1);
}

TEST_F(PersonRoutingTest, WaitingLastsAtMostThirtyTicks) {
  tuk->GetRouteStack().push_back(
      std::make_shared<XRoute>(tuk, lamp, lamp->GetLocation(), RoutingSlot()));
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
  auto leg = std::make_shared<XRoute>(tuk, lamp, lamp->GetLocation(), RoutingSlot());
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
  auto leg2 = std::make_shared<XRoute>(tuk, lamp, lamp->GetLocation(), RoutingSlot());
  tuk->ClearRouteStack();
  tuk->GetRouteStack().push_back(leg2);
  leg2->SetTrapCount(2);
  leg2->SetMoveSuccess(true);
  state = cXPerson::kRouteWaitingForPersonToMove;
  Go(tuk, state);
  EXPECT_EQ(leg2->GetTrapCount(), 0) << "a successful move starts the trap ladder afresh";
  EXPECT_EQ(state, cXPerson::kRouteFoundGoals);
}

}  // namespace
