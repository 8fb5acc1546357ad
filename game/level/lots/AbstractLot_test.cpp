// The lot tree: nesting, the lot at a position, distances, attenuation and the choice of a lot
// for a need by its children's scores.
#include "game/level/lots/AbstractLot.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsServices.h"
#include "game/level/lots/LotsTestData.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/routing/WayPointTestBits.h"
#include "game/simulator/persons/InteractionTestBits.h"
#include "platform/libc/libc.h"

namespace {

using GameTables::VenueSpec;

constexpr uint32_t kTreeScored = 0x01000002;  // commodity index 2

class AbstractLotTest : public ::testing::Test {
 protected:
  void SetUp() override { AbstractLot::ResetAbstractLotIndex(); }
  void TearDown() override { AbstractLot::ResetAbstractLotIndex(); }
  LotsTestImages m_images;
};

TEST_F(AbstractLotTest, LotsNestUnderTheLotsThatContainThem) {
  AbstractLot root(nullptr, 0, 0, 512, 512, 0);
  auto* a = new AbstractLot("a", 0, 0, 16, 16, 0);
  auto* c = new AbstractLot("c", 32, 0, 48, 16, 0);
  auto* d = new AbstractLot("d", 100, 100, 120, 120, 0);
  root.AddChild(a);
  root.AddChild(d);
  root.AddChild(c);
  auto* b = new AbstractLot("b", 4, 4, 8, 8, 0);
  root.AddChild(b);
  EXPECT_EQ(b->GetParent(), a);
  // A lot holding a and c takes both, in their order; d stays.
  auto* big = new AbstractLot("big", 0, 0, 64, 32, 0);
  root.AddChild(big);
  ASSERT_EQ(root.GetChildren().size(), 2u);
  EXPECT_EQ(root.GetChildren()[0], d);
  EXPECT_EQ(root.GetChildren()[1], big);
  ASSERT_EQ(big->GetChildren().size(), 2u);
  EXPECT_EQ(big->GetChildren()[0], a);
  EXPECT_EQ(big->GetChildren()[1], c);
  EXPECT_EQ(a->GetParent(), big);
  // Equal bounds: the later goes inside the earlier.
  auto* twin = new AbstractLot("twin", 100, 100, 120, 120, 0);
  root.AddChild(twin);
  EXPECT_EQ(twin->GetParent(), d);
  EXPECT_EQ(root.GetAbstractLotFromID(int(b->GetAbstractLotID())), b);
  EXPECT_EQ(root.GetAbstractLotFromID(99), nullptr);
  EXPECT_EQ(root.GetAbstractLotFromID(0), &root);
}

TEST_F(AbstractLotTest, TheLotAtAWorldPositionAndItsDistance) {
  AbstractLot root(nullptr, 0, 0, 512, 512, 0);
  auto* lot = new AbstractLot("lot", 10, 20, 30, 40, 0);
  root.AddChild(lot);
  // World order: (y, x).
  EXPECT_EQ(root.GetLotAt(EVec2(20.0f, 10.0f)), lot);
  EXPECT_EQ(root.GetLotAt(EVec2(39.9f, 29.9f)), lot);
  EXPECT_EQ(root.GetLotAt(EVec2(40.0f, 15.0f)), &root) << "max edge";
  EXPECT_EQ(root.GetLotAt(EVec2(25.0f, 30.0f)), &root) << "max edge";
  EXPECT_EQ(root.GetLotAt(EVec2(5.0f, 5.0f)), &root);
  // A point below the minimum y with x inside: the square of the y gap.
  EXPECT_EQ(lot->GetPosToBoundarySquaredDistance(EVec2(12.0f, 15.0f)), 64.0f);
  EXPECT_EQ(lot->GetPosToBoundarySquaredDistance(EVec2(25.0f, 15.0f)), 0.0f);
  EXPECT_EQ(lot->GetPosToBoundarySquaredDistance(EVec2(43.0f, 34.0f)), 9.0f + 16.0f);
}

TEST_F(AbstractLotTest, AttenuationFallsWithDistance) {
  const EVec3 o(0.0f, 0.0f, 0.0f);
  const struct {
    float dx, dy;
    bool nearby;
    float factor;
  } cases[] = {{79.9f, 0.0f, false, 1.0f}, {80.0f, 0.0f, false, 0.75f}, {100.0f, 0.0f, false, 0.75f},
               {160.0f, 0.0f, false, 0.5f}, {400.0f, 0.0f, false, 0.25f}, {60.0f, 40.0f, false, 0.75f},
               {15.0f, 0.0f, true, 1.0f},   {16.0f, 0.0f, true, 0.75f},  {64.0f, 0.0f, true, 0.25f}};
  for (const auto& c : cases)
    EXPECT_EQ(AbstractLot::ApplyAttenuation(EVec3(c.dx, c.dy, 0.0f), o, c.nearby), c.factor)
        << c.dx << "," << c.dy << " " << c.nearby;
}

// Eight public children scored -1 to 6 for the commodity (maximum population 5) and a private one
// scored 50: the ones of score 0 or less and the private one are never chosen, and of the six
// others the sorter of five drops the lowest.
TEST_F(AbstractLotTest, TheBestChildIsDrawnAmongTheFiveBestScored) {
  AbstractLot root(nullptr, 0, 0, 512, 512, 0);
  std::vector<AbstractLot*> children;
  for (unsigned i = 0; i < 9; ++i) {
    children.push_back(new AbstractLot("c", 40 * i, 0, 40 * i + 8, 8, 0));
    if (i < 8) children.back()->SetFlags(AbstractLot::kPublic);
    root.AddChild(children.back());
  }
  std::vector<VenueSpec> venues;
  for (int s : {-1, 0, 1, 2, 3, 4, 5, 6, 50}) venues.push_back({0, 5, 0, {{2, int16_t(s)}}});
  root.BuildTreeModifiers(0, 1, m_images.Objects(nullptr, &venues));
  ASSERT_EQ(children[7]->GetScoreModifier(Simulation::CommodityKind(kTreeScored)), 6);
  std::set<AbstractLot*> drawn;
  clib::srand(7);
  for (int n = 0; n < 2000; ++n) drawn.insert(root.GetBestChildren(kTreeScored, nullptr));
  EXPECT_EQ(drawn.count(children[0]), 0u);
  EXPECT_EQ(drawn.count(children[1]), 0u);
  EXPECT_EQ(drawn.count(children[8]), 0u) << "not public";
  EXPECT_EQ(drawn.count(children[2]), 0u) << "the sixth best";
  for (size_t i = 3; i < 8; ++i) EXPECT_EQ(drawn.count(children[i]), 1u) << i;
  EXPECT_EQ(drawn.size(), 5u);
  // The walk descends to a lot without a suitable child.
  EXPECT_NE(root.FindBestLot(kTreeScored, nullptr), &root);
  EXPECT_EQ(root.FindBestLot(0x01000003, nullptr), &root) << "no scores: the root itself";
}

// A table that gives its entries in order as its ordered entries.
class OrderedTable : public TestTreeTable {
 public:
  ITreeTableEntry* GetNthOrderedEntry(int n) override { return GetNthEntry(n); }
};

struct AdvertisingObject {
  explicit AdvertisingObject(short id) : object(&selector) {
    table.AddRef();
    selector.SetTreeTable(&table);
    object.SetObjectID(id);
  }
  ~AdvertisingObject() { selector.DropTreeTable(); }
  OrderedTable table;
  ObjSelector selector;
  cXObject object;
};

// An object founds a group for every commodity it advertises, with its best advertisement (0 when
// all are negative); removing the last object of a group removes the group.
TEST_F(AbstractLotTest, ObjectsFoundGroupsOfTheCommoditiesTheyAdvertise) {
  AbstractLot lot("lot", 0, 0, 16, 16, 0);
  AdvertisingObject bed(5);
  bed.table.Add(0, "sleep")->Advertise(int(kTreeScored), 40);
  NamedTestEntry* nap = bed.table.Add(1, "nap");
  nap->Advertise(int(kTreeScored), 60);
  nap->Advertise(0x01000004, -20);
  lot.AddObjectToLOM(&bed.object);
  EXPECT_TRUE(lot.CanSolveCommodity(kTreeScored));
  ASSERT_NE(lot.GetLOMEntry(kTreeScored), nullptr);
  ASSERT_EQ(lot.GetLOMEntry(kTreeScored)->groups.size(), 1u);
  EXPECT_EQ(lot.GetLOMEntry(kTreeScored)->groups[0].score, 60);
  EXPECT_EQ(lot.GetLOMEntry(kTreeScored)->groups[0].ids, std::vector<short>{5});
  ASSERT_TRUE(lot.CanSolveCommodity(0x01000004));
  EXPECT_EQ(lot.GetLOMEntry(0x01000004)->groups[0].score, 0) << "only negative: score 0";
  EXPECT_FALSE(lot.CanSolveCommodity(0x01000003));
  EXPECT_EQ(bed.object.GetData(72), -1) << "a lot without a logical lot";

  lot.RemoveObjectFromLOM(&bed.object);
  EXPECT_FALSE(lot.CanSolveCommodity(kTreeScored));
  EXPECT_FALSE(lot.CanSolveCommodity(0x01000004));
  lot.RemoveObjectFromLOM(&bed.object);
  EXPECT_FALSE(lot.CanSolveCommodity(kTreeScored));
}

// A person whose commodity manager holds traits (and the needs every manager starts with).
class TraitedPerson : public cXObject {
 public:
  bool IsPerson() const override { return true; }
  Simulation::CommodityManager* GetCommodityManager() override { return &commodities; }
  Simulation::CommodityManager commodities{nullptr};
};

// A person's traits add each lot's modifiers for them to the commodity's score. Three public lots
// serve the commodity and the trait: the first has commodity modifier 0 and trait modifier 90 and
// is never chosen; the second (commodity 1, trait 9) outweighs the third (commodity 5) two to one
// for a person with the trait (10 to 5) and falls to one in six for a person without (1 to 5).
TEST_F(AbstractLotTest, APersonsTraitsAddTheLotsModifiersForThem) {
  constexpr uint32_t kTrait = 0x11000001;  // commodity index 25
  AbstractLot root(nullptr, 0, 0, 512, 512, 0);
  std::vector<AbstractLot*> lots;
  std::vector<std::unique_ptr<AdvertisingObject>> objects;
  for (unsigned i = 0; i < 3; ++i) {
    lots.push_back(new AbstractLot("c", 16 * i, 0, 16 * i + 8, 8, 0));
    lots.back()->SetFlags(AbstractLot::kPublic);
    root.AddChild(lots.back());
    objects.push_back(std::make_unique<AdvertisingObject>(short(10 + i)));
    objects.back()->table.Add(0, "use")->Advertise(int(kTreeScored), 10);
    objects.back()->table.Add(1, "enjoy")->Advertise(int(kTrait), 10);
    lots.back()->AddObjectToLOM(&objects.back()->object);
  }
  const std::vector<VenueSpec> venues = {{0, 5, 0, {{2, 0}, {25, 90}}},
                                         {0, 5, 0, {{2, 1}, {25, 9}}},
                                         {0, 5, 0, {{2, 5}}}};
  root.BuildTreeModifiers(0, 1, m_images.Objects(nullptr, &venues));
  ASSERT_EQ(lots[1]->GetScoreModifier(Simulation::CommodityKind(kTrait)), 9);
  TraitedPerson liking, plain;
  ASSERT_TRUE(liking.commodities.AddCommodity(Simulation::CommodityKind(kTrait)));
  const int draws = 3000;
  for (TraitedPerson* person : {&liking, &plain}) {
    clib::srand(11);
    int second = 0;
    for (int n = 0; n < draws; ++n) {
      AbstractLot* drawn = root.GetBestChildren(kTreeScored, person);
      ASSERT_NE(drawn, lots[0]) << "commodity modifier 0";
      ASSERT_NE(drawn, nullptr);
      if (drawn == lots[1]) ++second;
    }
    const double share = double(second) / draws;
    if (person == &liking) {
      EXPECT_NEAR(share, 10.0 / 15.0, 0.04);
    } else {
      EXPECT_NEAR(share, 1.0 / 6.0, 0.04);
    }
  }
}

// Spots out of sight for the spawner: none without a selected person; for each logical lot within
// 75 of the person the way point closest to a random point of the lot, in world order, unless it
// shows on the screen; a lot without a way point near it gives its main entrance, a lot without
// either nothing; plain lots and far lots are not looked at.
TEST_F(AbstractLotTest, SpotsOutOfSightNearTheSelectedPerson) {
  const LotsServices saved = GetLotsServices();
  AbstractLot root(nullptr, 0, 0, 512, 512, 0);
  auto* near = new AbstractLot("near", 10, 10, 20, 20, 0);
  auto* bare = new AbstractLot("bare", 120, 10, 130, 20, 0);
  auto* plain = new AbstractLot("plain", 40, 10, 50, 20, 0);
  auto* far = new AbstractLot("far", 400, 400, 410, 410, 0);
  for (AbstractLot* lot : {near, bare, plain, far}) root.AddChild(lot);
  near->SetLogicalLot(new LogicalLot("near", 10, 10, 20, 20, near, 0, 0, 0), false);
  bare->SetLogicalLot(new LogicalLot("bare", 120, 10, 130, 20, bare, 0, 0, 0), false);
  far->SetLogicalLot(new LogicalLot("far", 400, 400, 410, 410, far, 0, 0, 0), false);
  WayPointTestTown town;
  town.Add(EVec3(15.0f, 12.0f, 0.0f), 4);   // by the near lot, tile order
  town.Add(EVec3(45.0f, 15.0f, 0.0f), 4);   // by the plain lot: nobody spawns on plain lots
  town.Add(EVec3(405.0f, 405.0f, 0.0f), 4);  // by the far lot
  town.Install();

  std::vector<EVec3> spots;
  root.FindWaypointsOutsideScreen(spots);
  EXPECT_TRUE(spots.empty()) << "no selected person";

  static EVec2 s_selected;
  s_selected = EVec2(60.0f, 15.0f);  // tile order: the near and bare lots lie within 75
  GetLotsServices().selectedPersonTile = [](EVec2* tile) {
    *tile = s_selected;
    return true;
  };
  GetLotsServices().projectsOnScreen = nullptr;
  clib::srand(4);
  root.FindWaypointsOutsideScreen(spots);
  ASSERT_EQ(spots.size(), 1u) << "the bare lot has neither way point nor entrance";
  EXPECT_EQ(spots[0].x, 12.0f);
  EXPECT_EQ(spots[0].y, 15.0f);

  // A spot the camera sees is left out.
  spots.clear();
  GetLotsServices().projectsOnScreen = [](const EVec3& p) { return p.x == 12.0f; };
  root.FindWaypointsOutsideScreen(spots);
  EXPECT_TRUE(spots.empty());

  GetLotsServices() = saved;
  WorldPathPlanner::DestroySingleton();
}

// The invitation object: none without a logical lot; a lot that already serves invitations needs
// none.
TEST_F(AbstractLotTest, AnInvitationNeedsALogicalLot) {
  AbstractLot root(nullptr, 0, 0, 512, 512, 0);
  auto* park = new AbstractLot("park", 10, 10, 20, 20, 0);
  root.AddChild(park);
  EXPECT_FALSE(park->AddInvitationObject());
  auto* house = new AbstractLot("house", 30, 10, 40, 20, 0);
  root.AddChild(house);
  house->SetLogicalLot(new LogicalLot("house", 30, 10, 40, 20, house, 0, 0, 0), false);
  EXPECT_TRUE(house->AddInvitationObject());
}

}  // namespace
