// A leg whose goal is a chair: a person already sitting in it needs no sit tree.
#include <gtest/gtest.h>

#include <memory>

#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/XRoute.h"

namespace {

namespace PlanF = ObjDefFields;

// A leg whose path search finds a straight two-point path from the person to the goal.
class StraightRoute : public XRoute {
 public:
  using XRoute::XRoute;
  // Stands in for the real search, so the outcome depends only on how InitRoute treats the goal.
  // Two points are the fewest it accepts.
  bool FindPath(TileList& path, int, bool) override {
    path = {GetStart() != nullptr ? GetStart()->GetLocation() : FTilePt(0, 0), goal};
    return true;
  }
  FTilePt goal{0, 0};
};

// A person whose pushed trees are counted, not run.
class PlanningTuk : public cXPerson {
 public:
  using cXPerson::cXPerson;
  // Reporting success makes InitRoute answer 3, and the count shows whether a tree was asked for
  // at all.
  bool GosubObjectTree(cXObject*, short*, short, bool, bool) override {
    ++pushes;
    return true;
  }
  int pushes = 0;
};

// Chairs (definition 1, one seat, a sit tree at entry point 26) and the person (2).
class PersonChairGoalTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    ObjDbSlot seat;
    seat.kind = 0;
    std::vector<int16_t> actions(kNumEntryPoints, 0);
    // Only entry point 26, the one InitRoute asks a chair for, gets a tree.
    actions[26] = 4200;
    ObjDbTree sit;
    sit.params = 4;
    sit.nodes = {{.code = 2, .trueTarget = 254, .falseTarget = 254}};
    Things()
        .AddObject(1, 0x7201, LiveDefinition({{PlanF::kObjectType, 1}, {PlanF::kSlotListID, 7}}))
        .AddFunctions(1, actions)
        .AddTree(4200, "sit", sit)
        .AddObject(2, 0x7202, LiveDefinition({{PlanF::kObjectType, 2}}))
        .AddSlotList(7, {seat.Bytes()});
    StartThings();
    // The goal carries just the chair's ID, which InitRoute resolves through the object module, so
    // the fixture's module is put in place here. TearDown restores the saved one before the base
    // class tears down.
    m_savedModule = Globs::pObjectModule;
    Globs::pObjectModule = m_objects.get();
    chair = Make(1, 5);
    PlacementSpec at(FTilePt(6, 6), 1, nullptr, -1);
    chair->Place(&at);
    chair->SetLocation(FTilePt(6, 6), 1);
    tuk = Make<PlanningTuk>(2, 1);
    tuk->SetLocation(FTilePt(3, 6), 1);
  }
  void TearDown() override {
    Globs::pObjectModule = m_savedModule;
    LiveObjectTest::TearDown();
  }
  // Builds a new leg on each call, since InitRoute resets the goals of a leg that ends in a chair.
  // The goal lies at (5,6), beside the chair at (6,6).
  std::shared_ptr<StraightRoute> ChairLeg() {
    auto leg = std::make_shared<StraightRoute>(tuk, chair, chair->GetLocation(),
                                               RoutingSlot::GetSlotAnyDirection());
    leg->goal = FTilePt(5, 6);
    RouteGoal goal;
    goal.position = leg->goal;
    goal.chairID = chair->GetObjectID();
    goal.directionBits = 2;
    leg->AddGoal(goal);
    leg->SetCurrentGoal(0);
    return leg;
  }

  ObjectModule* m_savedModule = nullptr;
  cXObject* chair = nullptr;
  PlanningTuk* tuk = nullptr;
};

// Runs the same goal twice, first from (3,6) outside the chair and then from its seat, so only the
// person's container differs in what InitRoute decides.
TEST_F(PersonChairGoalTest, APersonSittingInTheGoalsChairIsInPlaceAndOneBesideItSitsDown) {
  EXPECT_EQ(3, tuk->InitRoute(ChairLeg())) << "the sit tree was pushed";
  EXPECT_EQ(1, tuk->pushes);
  EXPECT_EQ(2, tuk->GetPersonData(18)) << "the goal's exit direction";
  // Slot 0 of the chair becomes the person's container, which is what InitRoute compares with the
  // goal's chair.
  PlacementSpec seat(FTilePt(0, 0), 1, chair, 0);
  tuk->Place(&seat);
  ASSERT_EQ(chair, tuk->GetContainer());
  auto leg = ChairLeg();
  EXPECT_EQ(1, tuk->InitRoute(leg)) << "already sitting there";
  EXPECT_EQ(1, tuk->pushes) << "no second sit tree";
  EXPECT_EQ(-1, leg->GetCurrentGoalIndex()) << "any code but 2 resets the goals";
}

}  // namespace
