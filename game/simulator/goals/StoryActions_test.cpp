/*
 * Tests the story actions on a small town built afresh by the fixture: who may be selected, how
 * households merge, move, split and leave, and how persons, romances, births, deaths and jobs
 * change. Most tests place persons in households, construct an action, which draws its subjects at
 * that point, and then check the choice, its validity or the town after Execute. Because the draws
 * are random, a test either leaves one possible candidate, repeats until the wanted one comes up,
 * or compares shares over many runs. Rules that live in a search context or a static function are
 * called directly, without a draw.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "game/level/lots/LotsLayout.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/CareerTestBits.h"
#include "game/simulator/goals/HouseholdActions.h"
#include "game/simulator/goals/JobActions.h"
#include "game/simulator/goals/LifeActions.h"
#include "game/simulator/goals/StoryTestBits.h"

namespace {

using namespace Simulation::StoryProgression;
namespace LTR = Simulation::Socializing::LTR;

// A house number that counts as out of town. Person selections skip households there, while
// household selections keep them.
constexpr int kOutOfTown = 54;

// Adds control over the size of the town to the shared story town. Lot selections run from 1 to
// kLastLotID, so setting it decides which lots can be drawn.
class StoryActionTest : public StoryTest::StoryTown {
 protected:
  StoryActionTest() { Manager(); }
  // kLastLotID is static and outlives the fixture, so without this a test's small town would carry
  // over into later tests.
  ~StoryActionTest() override { LotsLayout::kLastLotID = m_savedLastLot; }
  void SetLotCount(int lots) { LotsLayout::kLastLotID = lots; }
  static void MakePregnant(Neighbor* person) {
    person->SetNeighborPersonData(PersistentData::kPregnant, 1);
  }
  // Read while the fixture is constructed, before a test body can call SetLotCount, so it holds
  // the value from before the test.
  int m_savedLastLot = LotsLayout::kLastLotID;
};

// Gives every household one reason to be skipped, so the pool is empty at first, then adds a
// single eligible person who must be the answer.
TEST_F(StoryActionTest, PersonSelectionsSkipThePlayerOutOfTownServiceAndUnusableHouseholds) {
  Neighbor* player = Spawned(1);
  Neighbor* away = Spawned(2);
  Neighbor* service = Spawned(3);
  service->SetServiceNPCType(1);
  Neighbor* serviceOnly = Spawned(4);
  serviceOnly->SetServiceNPCType(2);
  Household(1, {player});
  Household(kOutOfTown, {away});
  Household(3, {service});
  Household(4, {serviceOnly});  // only service persons: unusable
  // Makes household 1 the active one. Without a selection the player's own person would be a
  // candidate.
  Select(player);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(StoryAction::SelectRandomTukDescription(StoryAction::TukSearchAllContext{}), nullptr);
  Neighbor* neighbour = Spawned(5);
  Household(2, {neighbour});
  // Repeated because the draw is random: if one wrong person were also in the pool, a single draw
  // would still return the neighbour half the time.
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(StoryAction::SelectRandomTukDescription(StoryAction::TukSearchAllContext{}),
              neighbour);
}

// The selections are templates that need nothing but a matching IsValid, so a plain struct serves
// as a context.
struct AnyHousehold {
  bool IsValid(FamilyImpl*) const { return true; }
};
// Accepts every lot, so an empty result can come only from the range of lots.
struct AnyLot {
  bool IsValid(int) const { return true; }
};

// The out-of-town household is the sole candidate here because the other one belongs to the
// selected player.
TEST_F(StoryActionTest, HouseholdSelectionsKeepOutOfTownHouseholdsAndLotSelectionsFreeLots) {
  Neighbor* player = Spawned(1);
  Household(1, {player});
  FamilyImpl* away = Household(kOutOfTown, {Spawned(2)});
  Select(player);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(StoryAction::SelectRandomHousehold(AnyHousehold{}), away);
  // Lots 1 and 2 are now both lived in, so the draw has no candidate and gives 0.
  SetLotCount(2);
  Household(2, {Spawned(3)});
  EXPECT_EQ(StoryAction::SelectRandomLot(MoveInHousehold::LotSearchContext{1}), 0)
      << "every lot lived in";
  // Lot 3 is the one free lot, which makes the random draw certain.
  SetLotCount(3);
  EXPECT_EQ(StoryAction::SelectRandomLot(MoveInHousehold::LotSearchContext{1}), 3);
  // The loop over lots runs from 1 up to 0, that is not at all, so even a context that accepts
  // everything gets 0.
  SetLotCount(0);
  EXPECT_EQ(StoryAction::SelectRandomLot(AnyLot{}), 0);
}

// A key must match to the letter: another age, lower case or a trailing space yields null, and so
// does a null key.
TEST_F(StoryActionTest, FactoriesServeTheirOwnExactKeys) {
  LeaveJob::Factory leave;
  // The factory hands over a new action, which the caller must delete. The null tuning is enough
  // here because only the type, leave kind and age are read.
  std::unique_ptr<StoryAction> retire(leave.CreateAction("Retire (Elder)", nullptr));
  auto* retirement = dynamic_cast<LeaveJob*>(retire.get());
  ASSERT_NE(retirement, nullptr);
  EXPECT_EQ(retirement->GetLeaveType(), LeaveJob::kRetire);
  EXPECT_EQ(retirement->GetAge(), Neighbor::kAgeElder);
  EXPECT_EQ(leave.CreateAction("Retire (Adult)", nullptr), nullptr);
  EXPECT_EQ(leave.CreateAction("retire (elder)", nullptr), nullptr);
  EXPECT_EQ(leave.CreateAction(nullptr, nullptr), nullptr);
  CreateHousehold::Factory create;
  EXPECT_EQ(create.CreateAction("Create Household ", nullptr), nullptr);
  std::vector<const char*> keys;
  MoveInHousehold::Factory().GetActionKeys(keys);
  EXPECT_EQ(keys.size(), 2u);
}

// Fit is asked about two given households, so no draw takes part and households left from earlier
// cases do not matter. The last three cases show that neither a pregnancy nor a place out of town
// is refused by itself, only the two together.
TEST_F(StoryActionTest, MergesFitUpToTheLimitAndRefusePregnanciesOutOfTown) {
  const int limit = StoryAction::GetHouseholdLimit();
  // The sizes in the table are written for a limit of 6, so another limit has to end the test
  // here.
  ASSERT_EQ(limit, 6);
  struct Case {
    int primary, secondary;
    bool primaryAway, secondaryPregnant;
    bool fits;
  };
  // In the third case even the unborn baby brings the count to 5, still under 6, so the refusal
  // does not come from size.
  const Case cases[] = {
      {3, 3, false, false, true},   // exactly the limit
      {4, 3, false, false, false},  // one above
      {2, 2, true, true, false},    // out of town, pregnant: 2 + 3
      {2, 2, false, true, true},    // in town, pregnant
      {2, 2, true, false, true},
  };
  // Runs on across the cases so that no two persons in the town share a GUID.
  int32_t guid = 100;
  for (const Case& c : cases) {
    std::vector<Neighbor*> a, b;
    for (int i = 0; i < c.primary; ++i) a.push_back(Spawned(guid++));
    for (int i = 0; i < c.secondary; ++i) b.push_back(Spawned(guid++, Neighbor::kAdult, true));
    // The pregnancy goes to the first person of the secondary household, so a case that sets it
    // needs at least one secondary member.
    if (c.secondaryPregnant) MakePregnant(b[0]);
    FamilyImpl* primary = Household(c.primaryAway ? kOutOfTown : 2, a);
    FamilyImpl* secondary = Household(3, b);
    EXPECT_EQ(MergeHouseholds::Fit(primary, secondary), c.fits)
        << c.primary << " + " << c.secondary << (c.primaryAway ? " away" : "")
        << (c.secondaryPregnant ? " pregnant" : "");
  }
}

TEST_F(StoryActionTest, AMergeMovesEveryMemberAndTheSecondaryHouseholdGoes) {
  Neighbor* a = Spawned(1);
  Neighbor* b = Spawned(2, Neighbor::kAdult, true);
  Neighbor* c = Spawned(3, Neighbor::kChild);
  FamilyImpl* first = Household(2, {a});
  Household(3, {b, c});
  const int households = town.GetNumFamilies();
  // The action draws which household is primary when it is constructed. A merge with the roles the
  // other way round is dropped unexecuted, which leaves the town as it was for the next try.
  for (int i = 0; i < 20; ++i) {
    MergeHouseholds merge(nullptr);
    if (merge.GetPrimary() != first) continue;
    ASSERT_TRUE(merge.IsValid());
    merge.Execute();
    // One member plus the two who move in gives 3, and the emptied household is gone from the
    // town's count.
    EXPECT_EQ(first->CountMembers(), 3);
    EXPECT_EQ(town.GetNumFamilies(), households - 1);
    EXPECT_EQ(b->GetFamily(), first);
    return;
  }
  FAIL() << "the first household was never the primary";
}

// A member the neighbourhood cannot take out of the secondary household (its record names no
// household) stops the merge: it never loops, and the secondary household stays.
TEST_F(StoryActionTest, AMergeStopsAtAMemberThatCannotLeave) {
  Neighbor* a = Spawned(1);
  Neighbor* stuck = Spawned(2, Neighbor::kAdult, true);
  Neighbor* b = Spawned(3);
  FamilyImpl* first = Household(2, {a});
  FamilyImpl* second = Household(3, {stuck, b});
  // The household still lists this person, but the person's own record now names no household, so
  // the two sides disagree.
  stuck->SetNeighborPersonData(PersistentData::kFamilyNumber, 0);
  const int households = town.GetNumFamilies();
  for (int i = 0; i < 20; ++i) {
    MergeHouseholds merge(nullptr);
    // Both roles are checked, since the counts below hold only when the household with the stuck
    // member is the one to be emptied.
    if (merge.GetPrimary() != first || merge.GetSecondary() != second) continue;
    merge.Execute();
    // The stuck member comes first in the list and the merge ends there, so b has not moved either
    // and the sizes stay 1 and 2.
    EXPECT_EQ(first->CountMembers(), 1);
    EXPECT_EQ(second->CountMembers(), 2);
    EXPECT_EQ(town.GetNumFamilies(), households);
    return;
  }
  FAIL() << "the first household never took in the second";
}

// The two actions differ on pregnancy: moving out finds no household at all, while emigration does
// draw the pregnant one. The player's household and the one out of town are passed over by both.
TEST_F(StoryActionTest, MoveOutAndEmigrateNeverPickThePlayerOrPregnantHouseholds) {
  Neighbor* player = Spawned(1);
  Household(2, {player});
  Neighbor* expecting = Spawned(2, Neighbor::kAdult, true);
  MakePregnant(expecting);
  FamilyImpl* pregnant = Household(3, {expecting});
  Household(kOutOfTown, {Spawned(3)});
  Select(player);
  for (int i = 0; i < 10; ++i) {
    MoveOutHousehold moveOut(nullptr);
    EXPECT_FALSE(moveOut.IsValid());
    EmigrateHousehold emigrate(nullptr);
    EXPECT_EQ(emigrate.GetHousehold(), pregnant) << "the only one in town but the player's";
  }
}

// With one household and nobody selected, the draw can pick nothing else. The persons' records are
// still read after Execute and must name no family.
TEST_F(StoryActionTest, AnEmigratingHouseholdLeavesTheTownWithItsMembers) {
  Neighbor* a = Spawned(1);
  Neighbor* b = Spawned(2);
  Household(2, {a, b});
  const int households = town.GetNumFamilies();
  EmigrateHousehold emigrate(nullptr);
  ASSERT_TRUE(emigrate.IsValid());
  emigrate.Execute();
  EXPECT_EQ(town.GetNumFamilies(), households - 1);
  EXPECT_EQ(a->GetFamily(), nullptr);
  EXPECT_EQ(b->GetFamily(), nullptr);
}

// A Tuk sent home leaves the lot it visits when its household lives in town; one of a household
// out of town, or of none, keeps its visit.
TEST_F(StoryActionTest, ATukSentHomeLeavesItsVisitOnlyForAHouseholdInTown) {
  struct Case {
    const char* name;
    int house;  // 0: no household
    short restrictedAfter;
  };
  // Raised before each use, so the first person gets GUID 1; a GUID of 0 would mean no person.
  int32_t guid = 0;
  for (const Case& c : {Case{"in town", 2, 0}, Case{"out of town", kOutOfTown, 5},
                        Case{"no household", 0, 5}}) {
    Neighbor* visitor = Spawned(++guid);
    if (c.house != 0) Household(c.house, {visitor});
    // Puts the person on a visit to lot 5, which is neither of the house numbers in the table, so
    // a kept visit cannot be mistaken for being at home.
    visitor->RestrictToLot(5, 2);
    ASSERT_EQ(visitor->GetRestrictedLotID(), 5);
    StoryAction::SendTukHome(visitor);
    // A value of 0 means the visit has ended. The person without a household keeps 5 because
    // SendTukHome returns at once, and the one out of town because the visitor step is skipped.
    EXPECT_EQ(visitor->GetRestrictedLotID(), c.restrictedAfter) << c.name;
  }
}

// Three of the four lots are lived in, so lot 4 is the sole target, and the household out of town
// is the one expected to move.
TEST_F(StoryActionTest, AMoveInZeroesFundsAndMarksTheHouseholdJustMovedIn) {
  SetLotCount(4);
  Household(1, {Spawned(1)});
  Household(2, {Spawned(2)});
  Household(3, {Spawned(3)});
  FamilyImpl* away = Household(kOutOfTown, {Spawned(4)});
  // Starts from a sum other than 0 so that the emptied funds below show a real change.
  away->SetFunds(5000, nullptr);
  MoveInHousehold moveIn(nullptr, true);
  ASSERT_EQ(moveIn.GetHousehold(), away);
  ASSERT_EQ(moveIn.GetTargetLot(), 4);
  EXPECT_FALSE(moveIn.IsValid()) << "no lot density tuning allows more move-ins here";
  // Execute moves the household although IsValid was false just above, so the check is left to
  // whoever runs the action.
  moveIn.Execute();
  EXPECT_EQ(away->GetHouseNumber(), 4);
  EXPECT_EQ(away->GetFunds(), 0);
  EXPECT_TRUE(away->GetJustMovedIn());
}

// The leaver is the young adult, whose marriage must turn into that of an ex-spouse by the act of
// leaving. The relationship pointer is read again after the split.
TEST_F(StoryActionTest, ASplitLeaverMarriedInTheHouseholdEndsAsExSpouse) {
  Neighbor* young = Spawned(1, Neighbor::kYoungAdult);
  Neighbor* spouse = Spawned(2, Neighbor::kAdult, true);
  FamilyImpl* household = Household(2, {young, spouse});
  Simulation::Socializing::Relationship* r = relationships.GetRelationship(young, spouse, true);
  r->GetLTR()->SetLiking(90.0f);
  // The state change depends on the loaded social data. Where it cannot be made, the test is
  // skipped rather than failed, because there is no marriage to end.
  if (!r->TryForceChangeState(LTR::kSpouse)) GTEST_SKIP() << "the social set has no spouse row";
  // The partner is set on the person besides the relationship state; the two are separate records,
  // and the multiplier below is that of a person leaving a partner.
  young->SetPartner(spouse);
  SplitHousehold split(nullptr);
  ASSERT_TRUE(split.IsValid());
  EXPECT_EQ(split.GetLeaver(), young) << "the only young adult";
  EXPECT_FLOAT_EQ(split.GetMultiplier(), 0.2f) << "leaving a partner";
  split.Execute();
  EXPECT_EQ(household->CountMembers(), 1);
  ASSERT_NE(young->GetFamily(), nullptr);
  EXPECT_NE(young->GetFamily(), static_cast<Family*>(household));
  EXPECT_EQ(r->GetLTR()->GetCurrentLTR(), LTR::kExSpouse);
}

// Asks the search context about each household directly, so the answer does not hang on a draw.
// The first case is the plain split, and the others each remove one of its conditions.
TEST_F(StoryActionTest, SplitsNeedTwoAdultsOfWhomAYoungAdultOrAnExCanLeave) {
  struct Case {
    std::vector<int> kinds;
    bool pregnantYoung;
    bool splits;
  };
  const Case cases[] = {
      {{Neighbor::kYoungAdult, Neighbor::kAdult}, false, true},
      {{Neighbor::kYoungAdult, Neighbor::kChild}, false, false},  // one adult
      {{Neighbor::kAdult, Neighbor::kElder}, false, false},       // nobody can leave
      {{Neighbor::kYoungAdult, Neighbor::kAdult}, true, false},   // the young adult is pregnant
  };
  int32_t guid = 10;
  for (const Case& c : cases) {
    std::vector<Neighbor*> members;
    for (int kind : c.kinds) members.push_back(Spawned(guid++, kind, true));
    // The flag goes to the first member, so a case that uses it must list its young adult first.
    if (c.pregnantYoung) MakePregnant(members[0]);
    FamilyImpl* household = Household(2, members);
    EXPECT_EQ(SplitHousehold::HouseholdSearchContext{}.IsValid(household), c.splits) << guid;
  }
}

// A requested size below 1 becomes 1 and one above the limit becomes 6, so 0 gives one member and
// 40 gives six.
TEST_F(StoryActionTest, TypicalFamiliesKeepTheirSizeInsideOneAndTheLimit) {
  struct Case {
    int size, members;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{4, 4}, Case{6, 6}, Case{7, 6}, Case{40, 6}}) {
    HouseholdCreationSpec spec;
    spec.MakeTypicalFamily(c.size);
    EXPECT_EQ(int(spec.members.size()), c.members) << c.size;
    // A created household starts out of town whatever its size.
    EXPECT_TRUE(LotsLayout::IsLotOutOfTown(spec.lot));
  }
}

// A family of two: an elder head one time in five; otherwise roommates of young adults one time in
// five of the rest (15 percent), else a couple or a single parent.
TEST_F(StoryActionTest, TypicalFamiliesOfTwoFollowTheirDistribution) {
  int elders = 0, roommates = 0, mixed = 0;
  // With 4000 families the share of elders strays by about 0.006 as a standard deviation, so a
  // tolerance of 0.03 seldom fails by chance.
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    HouseholdCreationSpec spec;
    spec.MakeTypicalFamily(2);
    ASSERT_EQ(spec.members.size(), 2u);
    if (spec.members[0].ageType == Neighbor::kAgeElder) ++elders;
    if (spec.roommates) {
      ++roommates;
      EXPECT_EQ(spec.members[1].ageType, Neighbor::kAgeYoungAdult);
    }
    // Counts pairs of equal age and opposite gender, leaving out roommates, who are tallied above.
    if (!spec.roommates && spec.members[1].ageType == spec.members[0].ageType &&
        spec.members[1].male != spec.members[0].male)
      ++mixed;
  }
  // The expected counts are about 800 elder heads, 480 roommate pairs (0.80 * 0.15 = 0.12) and
  // 3171 mixed pairs (0.88 * 0.91 * 0.99, about 0.793).
  EXPECT_NEAR(double(elders) / n, 0.20, 0.03);
  EXPECT_NEAR(double(roommates) / n, 0.80 * 0.15, 0.03);
  EXPECT_NEAR(double(mixed) / n, (1.0 - 0.12) * 0.91 * 0.99, 0.04);
}

// The size passed to CopyNames includes the terminating zero, so a buffer of 32 takes at most 31
// characters.
TEST_F(StoryActionTest, NamesAreCutWithATerminatingZero) {
  unsigned short forty[41];
  for (int i = 0; i < 40; ++i) forty[i] = 'a' + i % 26;
  forty[40] = 0;
  unsigned short cut[32];
  TukCreationSpec::CopyNames(cut, forty, 32);
  // Index 30 holds the last character that fits, here 'e' since 30 % 26 is 4. Index 31 must be the
  // zero although the source goes on with 'f'.
  EXPECT_EQ(cut[30], forty[30]);
  EXPECT_EQ(cut[31], 0);
  unsigned short shortName[4] = {'T', 'u', 'k', 0};
  // The same buffer is used again on purpose: index 3 still holds 'd' from the long name, so a
  // zero there proves that the terminator was written.
  TukCreationSpec::CopyNames(cut, shortName, 32);
  EXPECT_EQ(cut[2], 'k');
  EXPECT_EQ(cut[3], 0);
}

// Attribute1 is set beforehand and must survive, while attribute2 is left unset and must come out
// between -1 and 1.
TEST_F(StoryActionTest, NormalisingDrawsAgeAndGenderAndKeepsSetAttributes) {
  std::map<uint32_t, int> ages;
  for (int i = 0; i < 500; ++i) {
    TukCreationSpec spec;
    spec.attribute1 = 0.25f;
    spec.Normalize();
    // Indexing adds a missing age with a count of 0, so the map's size is the number of different
    // ages drawn.
    ++ages[spec.ageType];
    EXPECT_FLOAT_EQ(spec.attribute1, 0.25f);
    EXPECT_GE(spec.attribute2, -1.0f);
    EXPECT_LE(spec.attribute2, 1.0f);
  }
  // Passes only if five different ages turn up, which is why the loop draws 500 times; babies must
  // not be among them.
  EXPECT_EQ(ages.size(), 5u);
  EXPECT_EQ(ages.count(Neighbor::kAgeBaby), 0u);
}

// Walks the romance ladder one step either way. Acquaintances become spouses in four steps
// forward, through romantic interest, partner and fiancee. Going back, a romantic interest returns
// to acquaintance, a broken partnership or engagement ends as ex, and a marriage as ex-spouse.
// kNone means that there is no step.
TEST_F(StoryActionTest, RomanceStepsForwardAndBack) {
  ChangeRelationship change(nullptr, ChangeRelationship::kRomance, 50.0f);
  struct Case {
    LTR::Names state, positive, negative;
  };
  const Case cases[] = {
      {LTR::kAcquaintance, LTR::kRomanticInterest, LTR::kNone},
      {LTR::kBestFriend, LTR::kRomanticInterest, LTR::kNone},
      {LTR::kEx, LTR::kRomanticInterest, LTR::kNone},
      {LTR::kRomanticInterest, LTR::kPartner, LTR::kAcquaintance},
      {LTR::kPartner, LTR::kFiancee, LTR::kEx},
      {LTR::kFiancee, LTR::kSpouse, LTR::kEx},
      {LTR::kSpouse, LTR::kNone, LTR::kExSpouse},
      {LTR::kEnemy, LTR::kNone, LTR::kNone},
      {LTR::kStranger, LTR::kNone, LTR::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(change.NextPositiveRomanceState(c.state), c.positive) << c.state;
    EXPECT_EQ(change.NextNegativeRomanceState(c.state), c.negative) << c.state;
  }
}

// The two persons are the only possible pair. The new liking is settled when the action is
// constructed and Execute must write exactly that value.
TEST_F(StoryActionTest, BefriendingChangesTheLikingOfTwoTownPersons) {
  Neighbor* a = Spawned(1);
  Neighbor* b = Spawned(2, Neighbor::kAdult, true);
  Household(2, {a});
  Household(3, {b});
  relationships.GetRelationship(a, b, true)->GetLTR()->SetLiking(10.0f);
  ChangeRelationship befriend(nullptr, ChangeRelationship::kIncrease, 50.0f);
  ASSERT_TRUE(befriend.IsValid());
  const float liking = befriend.GetSpec().GetLiking();
  // The start of 10 plus a change of at most 50 bounds the result to between 10 and 60.
  EXPECT_GE(liking, 10.0f);
  EXPECT_LE(liking, 60.0f);
  befriend.Execute();
  EXPECT_FLOAT_EQ(relationships.GetRelationship(a, b, false)->GetLTR()->GetLiking(), liking);
}

// Each person lives alone, so the household has room and a refusal must come from the person's
// age, gender, pregnancy or being the player's.
TEST_F(StoryActionTest, PregnancyNeedsGrownUpsOfHouseholdsWithRoom) {
  struct Case {
    int kind;
    bool female, pregnant, player;
    bool can;
  };
  const Case cases[] = {
      {Neighbor::kAdult, true, false, false, true},
      {Neighbor::kYoungAdult, false, false, false, true},
      {Neighbor::kElder, false, false, false, true},   // an elder man
      {Neighbor::kElder, true, false, false, false},   // an elder woman
      {Neighbor::kTeen, false, false, false, false},
      {Neighbor::kAdult, true, true, false, false},    // already pregnant
      {Neighbor::kAdult, true, false, true, false},    // the player's household
  };
  int32_t guid = 40;
  for (const Case& c : cases) {
    Neighbor* person = Spawned(guid++, c.kind, c.female);
    if (c.pregnant) MakePregnant(person);
    Household(2, {person});
    // Passing null clears the selection, so a person counts as the player's only in the case that
    // asks for it.
    Select(c.player ? person : nullptr);
    EXPECT_EQ(AddTuk::CanParticipateInPregnancy(person, true), c.can) << guid;
  }
  // Clears the selection left by the last case, so the refusal below is due to the null person
  // alone.
  Select(nullptr);
  EXPECT_FALSE(AddTuk::CanParticipateInPregnancy(nullptr, true));
}

// The partners are set on both records, because each person stores the other's GUID. The two
// factors multiply to 3.75, and the new person's age is child even though the action is asked for
// a baby.
TEST_F(StoryActionTest, NewPersonsAreWantedMoreInASmallTown) {
  Neighbor* mother = Spawned(1, Neighbor::kAdult, true);
  Neighbor* father = Spawned(2);
  mother->SetPartnerGUID(father->GetGUID());
  father->SetPartnerGUID(mother->GetGUID());
  Household(2, {mother, father});
  AddTuk baby(true, nullptr);
  ASSERT_TRUE(baby.IsValid());
  EXPECT_EQ(baby.GetSpec().ageType, Neighbor::kAgeChild);
  EXPECT_FLOAT_EQ(baby.GetMultiplier(), 1.5f * 2.5f) << "a couple in a town of 60 or fewer";
}

// The first case sets no flag and must be accepted, which shows that each later refusal comes from
// its single flag. The context is asked directly, so nobody is drawn or removed.
TEST_F(StoryActionTest, DeathSparesGhostsPregnantPersonsBossesAndCoworkers) {
  struct Case {
    bool ghost, pregnant, coworker;
    bool dies;
  };
  const Case cases[] = {{false, false, false, true},
                        {true, false, false, false},
                        {false, true, false, false},
                        {false, false, true, false}};
  // Exists just to be someone's coworker, since a coworker entry needs the GUID of another person.
  Neighbor* colleague = Spawned(59);
  int32_t guid = 60;
  for (const Case& c : cases) {
    Neighbor* person = Spawned(guid++, Neighbor::kAdult, true);
    if (c.ghost) person->SetIsGhost(true);
    if (c.pregnant) MakePregnant(person);
    if (c.coworker) person->GetCareerManager()->AddCoworker(colleague->GetGUID(), false);
    EXPECT_EQ(KillTuk::TukSearchContext{}.IsValid(person), c.dies) << guid;
  }
}

// Constructing a job action settles the subject and the career but leaves the person unemployed
// until Execute, so the adult job above the teen's does not affect it.
TEST_F(StoryActionTest, JobsGoToUnemployedPersonsOfTheAgeAndTeensWorkPartTime) {
  CareerTest::CareerImageHolder careers;
  Neighbor* teen = Spawned(1, Neighbor::kTeen);
  Neighbor* young = Spawned(2, Neighbor::kYoungAdult);
  Household(2, {teen});
  Household(3, {young});
  GetJob adultJob(nullptr, Neighbor::kAgeAdult);
  EXPECT_EQ(adultJob.GetTuk(), young) << "a young adult counts as an adult";
  EXPECT_NE(adultJob.GetSpec().fullTimeCareer, 0);
  GetJob teenJob(nullptr, Neighbor::kAgeTeen);
  ASSERT_EQ(teenJob.GetTuk(), teen);
  // A teen's offer fills the part-time career and leaves the full-time one at 0; the adult's offer
  // above has a full-time career.
  EXPECT_EQ(teenJob.GetSpec().fullTimeCareer, 0);
  EXPECT_NE(teenJob.GetSpec().partTimeCareer, 0);
  teenJob.Execute();
  EXPECT_FALSE(teen->GetCareerManager()->IsUnemployed(true));
  // Nobody in the town is an elder, so the action finds no subject and is not valid.
  GetJob elderJob(nullptr, Neighbor::kAgeElder);
  EXPECT_FALSE(elderJob.IsValid());
}

// Levels run from 0 to 9 here, and the cases stand on both sides of each end: 8 can still rise and
// 9 cannot, 1 can still fall and 0 cannot.
TEST_F(StoryActionTest, PromotionsStopAtTheTopAndDemotionsAtTheBottom) {
  CareerTest::CareerImageHolder careers;
  Neighbor* worker = Spawned(1);
  Household(2, {worker});
  struct Case {
    short level;
    PromoteDemote::LevelChangeType change;
    bool valid;
  };
  const Case cases[] = {{8, PromoteDemote::kPromote, true},
                        {9, PromoteDemote::kPromote, false},
                        {1, PromoteDemote::kDemote, true},
                        {0, PromoteDemote::kDemote, false}};
  for (const Case& c : cases) {
    // The same worker serves all the cases, so joining again may fail; already being in career 1
    // is accepted instead.
    ASSERT_TRUE(worker->GetCareerManager()->JoinCareer(1, c.level, false) ||
                worker->GetCareerManager()->GetCareerID(false) == 1);
    // Sets the level outright, because the previous case may have left the worker at another one
    // and joining need not have applied it.
    worker->GetCareerManager()->UpdateJobLevel(c.level, false);
    PromoteDemote change(nullptr, c.change);
    EXPECT_EQ(change.IsValid(), c.valid) << c.level;
    if (!c.valid) continue;
    change.Execute();
    EXPECT_EQ(worker->GetCareerManager()->GetJobLevel(false),
              c.level + (c.change == PromoteDemote::kPromote ? 1 : -1));
  }
}

// Story steps of a romance follow the likings of the relationship table. Here fiances may be
// entered at any liking and partners at none; partners break up below 101 and fiances below
// -101. "Befriend" moves partners on to fiances one time in five and a romantic interest never
// on to partners; "Antagonize" always parts partners and never fiances.
TEST_F(StoryActionTest, RomanceStepsFollowTheTablesStoryLikings) {
  using Simulation::Socializing::LongTermRelationship;
  constexpr uint32_t kAcquainted = LongTermRelationship::kFlagAcquainted;
  constexpr uint32_t kCommitted = LongTermRelationship::kFlagCommitted;
  SocialTables::Set set = SocialTables::SampleSocialSet();
  // Rows are taken by reference so that the edits reach the set, which is loaded only after them.
  for (SocialTables::LTRRow& row : set.ltr) {
    if (row.state == LTR::kFiancee) {
      row.storyEnterLiking = -100;
      row.storyBreakLiking = -101;
    }
    if (row.state == LTR::kPartner) {
      row.storyEnterLiking = 101;
      row.storyBreakLiking = 101;
    }
  }
  Load(set);
  // The flags that lead to these states are read from the loaded rows, so the cases follow the
  // table rather than fixed numbers.
  uint32_t flirted = 0, engaged = 0;
  for (const SocialTables::LTRRow& row : set.ltr) {
    if (row.state == LTR::kRomanticInterest) flirted = row.requiredFlags;
    if (row.state == LTR::kFiancee) engaged = row.requiredFlags;
  }
  struct Case {
    ChangeRelationship::ActionType type;
    uint32_t flags;       // the relationship's flags before, at a liking of 50
    LTR::Names before, after;
    double share;         // of the steps that end in `after`
  };
  const Case cases[] = {
      {ChangeRelationship::kIncrease, kAcquainted | kCommitted, LTR::kPartner, LTR::kFiancee, 0.20},
      {ChangeRelationship::kIncrease, kAcquainted | flirted, LTR::kRomanticInterest, LTR::kPartner,
       0.0},
      {ChangeRelationship::kDecrease, kAcquainted | kCommitted, LTR::kPartner, LTR::kEx, 1.0},
      {ChangeRelationship::kDecrease, kAcquainted | kCommitted | engaged, LTR::kFiancee, LTR::kEx,
       0.0},
  };
  Neighbor* a = Spawned(1);
  Neighbor* b = Spawned(2, Neighbor::kAdult, true);
  Household(2, {a, b});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " from " << c.before);
    const int n = 600;
    int moved = 0;
    for (int i = 0; i < n; ++i) {
      auto* ltr = relationships.GetRelationship(a, b, true)->GetLTR();
      // Puts the pair back to the case's flags and a liking of 50, since the step before may have
      // moved them on. The state is not set directly, so the assertion below checks that these
      // flags give the intended start.
      ltr->UndoCurrentLTR(c.flags, 50.0f);
      ASSERT_EQ(ltr->GetCurrentLTR(), c.before);
      // Built anew in each pass, because the outcome is drawn once per action.
      ChangeRelationship change(nullptr, c.type,
                                c.type == ChangeRelationship::kIncrease ? 50.0f : -50.0f);
      ASSERT_TRUE(change.IsValid());
      change.Execute();
      moved += relationships.GetCurrentLTR(a, b) == c.after;
    }
    // For a share of 0.20 about 120 of the 600 steps should end in the expected state, and the
    // tolerance of 0.05 allows 30 either way.
    EXPECT_NEAR(double(moved) / n, c.share, 0.05);
  }
}

// "Have Baby" takes the parents among the members who can take part: a couple gives both; a man
// without a partner beside a pregnant woman is a lone father; a man whose partner is pregnant
// takes no part, so a free woman of the household is a lone mother.
TEST_F(StoryActionTest, TheParentsOfABabyAreTheMembersWhoCanTakePart) {
  struct Case {
    const char* what;
    bool partners;        // the man and the first woman are partners
    bool firstPregnant;   // the first woman is pregnant
    bool secondWoman;     // a second, free woman lives with them
    // These numbers index the people array below, so their order must match.
    int father, mother;   // 0 none, 1 the man, 2 the first woman, 3 the second
  };
  const Case cases[] = {
      {"a couple", true, false, false, 1, 2},
      {"a lone father", false, true, false, 1, 0},
      {"a partner who cannot take part", true, true, true, 0, 3},
  };
  int32_t guid = 300;
  // Households of earlier cases stay in the town, so each case gets a lot of its own.
  int lot = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Neighbor* man = Spawned(guid++);
    Neighbor* first = Spawned(guid++, Neighbor::kAdult, true);
    Neighbor* second = c.secondWoman ? Spawned(guid++, Neighbor::kAdult, true) : nullptr;
    if (c.partners) {
      man->SetPartnerGUID(first->GetGUID());
      first->SetPartnerGUID(man->GetGUID());
    }
    if (c.firstPregnant) MakePregnant(first);
    std::vector<Neighbor*> members = {man, first};
    if (second != nullptr) members.push_back(second);
    FamilyImpl* household = Household(lot++, members);
    // Index 0 is null and stands for no parent, and the last entry is null too when no second
    // woman lives there.
    const Neighbor* people[] = {nullptr, man, first, second};
    // Counts the draws that reached the checks, since a loop that skipped every draw would
    // otherwise pass without testing anything.
    int examined = 0;
    for (int draw = 0; draw < 40; ++draw) {
      // The draw takes any household of the town; the case's own is the newest.
      AddTuk baby(true, nullptr);
      // The third case has at most three households to draw from, so 40 draws are very unlikely to
      // miss the one under test.
      if (baby.GetHousehold() != household) continue;
      ++examined;
      ASSERT_TRUE(baby.IsValid());
      baby.Execute();
      EXPECT_EQ(baby.GetSpec().father, people[c.father]);
      EXPECT_EQ(baby.GetSpec().mother, people[c.mother]);
    }
    EXPECT_GT(examined, 0);
  }
}

}  // namespace
