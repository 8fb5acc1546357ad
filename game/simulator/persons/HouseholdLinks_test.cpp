/*
 * Checks the household service against real persons, records, a spawner manager and way points.
 * The fixture's base supplies the person, its record and a plain object that is no person, and
 * each test drives them through the service and then reads the result back from the objects
 * themselves. Much of the weight lies on boundaries: neighbouring flag bits, the last motive,
 * kinds just out of range and objects of the wrong type.
 */
#include "game/simulator/persons/HouseholdLinks.h"

#include <gtest/gtest.h>

#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/persons/cXPersonTestBits.h"
#include "game/simulator/routing/WayPointTestBits.h"
#include "platform/libc/libc.h"

namespace {

class HouseholdLinksTest : public PersonTestBase {
 protected:
  HouseholdLinks links;
};

TEST_F(HouseholdLinksTest, CancelledMarkIsBit0x100OfTheRunningActionAlone) {
  Interaction a = Action(3, 50);
  a.SetChecked(true);
  a.SetHidden(true);
  RunHead(a);
  // An idle person would have no running action to carry the mark.
  ASSERT_FALSE(tuk->IsIdle());
  // Keeping the whole flag word lets the later comparisons fail if any bit other than 0x100
  // changes.
  const uint32_t before = tuk->GetCurrentAction().GetFlags();
  EXPECT_FALSE(links.IsCurrentActionCancelled(tuk.get()));
  links.SetCurrentActionCancelled(tuk.get(), true);
  EXPECT_EQ(tuk->GetCurrentAction().GetFlags(), before | 0x100u);
  EXPECT_TRUE(links.IsCurrentActionCancelled(tuk.get()));
  links.SetCurrentActionCancelled(tuk.get(), false);
  EXPECT_EQ(tuk->GetCurrentAction().GetFlags(), before & ~0x100u);
  EXPECT_FALSE(links.IsCurrentActionCancelled(tuk.get()));
  EXPECT_TRUE(tuk->GetCurrentAction().GetChecked());
  EXPECT_TRUE(tuk->GetCurrentAction().GetHidden());
}

TEST_F(HouseholdLinksTest, BooksAndCompositionsAreKeptOnTheRecord) {
  Neighbor* r = &record;
  EXPECT_EQ(links.GetBookProgress(r, 4), 0);
  EXPECT_FALSE(links.HasReadOnce(r, 4));
  links.SetBookProgress(r, 4, 70);
  EXPECT_EQ(links.GetBookProgress(r, 4), 70);
  EXPECT_FALSE(links.HasReadOnce(r, 4));  // progress alone is no reading
  links.SetReadOnce(r, 4);
  EXPECT_TRUE(links.HasReadOnce(r, 4));
  EXPECT_EQ(links.GetBookProgress(r, 4), 70);
  // Marking book 4 must not spill over to its neighbour.
  EXPECT_FALSE(links.HasReadOnce(r, 5));
  EXPECT_FALSE(links.KnowsComposition(r, 9));
  links.AddComposition(r, 9);
  // Added twice on purpose; the size check below expects a single entry.
  links.AddComposition(r, 9);
  EXPECT_TRUE(links.KnowsComposition(r, 9));
  EXPECT_EQ(record.KnownCompositions().size(), 1u);
}

TEST_F(HouseholdLinksTest, FillingMotivesTouchesOnlyTheMotivesThePersonHas) {
  SetMotive(0x1000000, 10.0f);
  // The last motive: 0x1000000 to 0x1000017 makes 24 of them.
  SetMotive(0x1000017, -40.0f);
  SetMotive(0x1000018, -40.0f);  // past the motives
  links.MaxOutMotives(tuk.get());
  EXPECT_FLOAT_EQ(Motive(0x1000000), 100.0f);
  EXPECT_FLOAT_EQ(Motive(0x1000017), 100.0f);
  EXPECT_FLOAT_EQ(Motive(0x1000018), -40.0f);
}

TEST_F(HouseholdLinksTest, PersonQueriesOfAnObjectThatIsNoPerson) {
  EXPECT_EQ(links.GetTukType(&sink.object), -1);
  EXPECT_FALSE(links.ShouldBeInBed(&sink.object));
  links.SetCurrentActionCancelled(&sink.object, true);  // nothing to mark
  EXPECT_FALSE(links.IsCurrentActionCancelled(&sink.object));
  EXPECT_EQ(links.GetTransportationMgr(&sink.object), nullptr);
  EXPECT_EQ(links.GetTransportationMgr(tuk.get()), &tuk->GetTransportationMgr());
}

TEST_F(HouseholdLinksTest, AnInvitedGuestArrivesAtAPavementWayPointAroundTheHost) {
  SpawnerManager spawner;
  const unsigned id = static_cast<unsigned>(tuk->GetObjectID());
  spawner.RegisterTuk(tuk.get(), false);
  // Gives the guest a known expected position, which the first invitation must leave in place.
  spawner.AssignTuk(id, EVec3(1.0f, 2.0f, 0.0f), false, 0, 0, 0, 0);
  sink.object.SetLocation(FTilePt(10, 20), 1);  // tile order (10, 20)
  // Without way points: where the guest was expected.
  links.InviteTukOver(tuk.get(), &sink.object, false);
  EXPECT_EQ(spawner.GetTukExpectedPos(id), EVec3(1.0f, 2.0f, 0.0f));
  // One pavement way point in the ring, others too near, too far or of another kind.
  WayPointTestTown town;
  // The only one that qualifies: 90 - 10 = 80 along the first axis. The result below reads (20,
  // 90) because the expected position has the two axes swapped against tile order.
  town.Add(EVec3(90.0f, 20.0f, 0.0f), WayPoint::kTypeSidewalk);   // 80 away
  town.Add(EVec3(10.0f, 60.0f, 0.0f), WayPoint::kTypeSidewalk);   // 40 away
  town.Add(EVec3(10.0f, 130.0f, 0.0f), WayPoint::kTypeSidewalk);  // its box out of the square
  // At 85 - 10 = 75 it is closer than the accepted point, but it is a road.
  town.Add(EVec3(85.0f, 20.0f, 0.0f), WayPoint::kTypeRoad);
  town.Install();
  // A fixed seed makes draws from the generator repeat from run to run.
  clib::srand(3);
  links.InviteTukOver(tuk.get(), &sink.object, false);
  EXPECT_EQ(spawner.GetTukExpectedPos(id), EVec3(20.0f, 90.0f, 0.0f));
  // The planner is a singleton, so without this the way points could reach later tests.
  WorldPathPlanner::DestroySingleton();
}

TEST_F(HouseholdLinksTest, ServicePersonsOnlyOfTheEightKinds) {
  // 0 and 9 sit just outside the range 1 to 8, and -1 covers negative numbers.
  for (int kind : {0, 9, -1}) EXPECT_EQ(links.CreateServicePerson(kind, &record, 3), nullptr);
}

}  // namespace
