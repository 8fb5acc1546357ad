// A relationship's long-term part over the sample tuning of the long-term states: how a pair
// settles, how liking moves it, which romances ages allow, the friendship moodlets and flags,
// forcing a state and betrayal.
#include <gtest/gtest.h>

#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/social/SocialManager.h"
#include "game/simulator/social/SocialTestBits.h"

namespace {

using namespace Simulation::Socializing;
using Flags = LongTermRelationship;

class RelationshipTest : public SocialTestBase {
 protected:
  void SetUp() override {
    Set set;
    set.ltr = SocialTables::SampleLTRRows();
    set.commodityDefs = CommodityDefs();
    set.stc = STCRows();
    Load(set);
    a = Person(100);
    b = Person(200, Neighbor::kAdult, true);
  }
  LongTermRelationship& LTROf(Neighbor* x, Neighbor* y) {
    return *relationships.GetRelationship(x, y, true)->GetLTR();
  }
  // Turns a person into a teen (or another kind) by its age.
  static void MakeKind(Neighbor* person, int tukType) {
    person->SetNeighborPersonData(
        PersistentData::kAgeInDays,
        Neighbor::GetStartingAge(uint32_t(Neighbor::GetAgeTypeFromTukType(tukType))));
  }
  Neighbor* a = nullptr;
  Neighbor* b = nullptr;
};

// A fresh pair takes the highest state, from 17 down, whose row passes; "Stranger" when none does.
TEST_F(RelationshipTest, AFreshPairSettlesInTheHighestPassingState) {
  struct Case {
    std::vector<uint8_t> states;  // rows without conditions
    LTR::Names expected;
  };
  for (const Case& c : {Case{{}, LTR::kStranger}, Case{{1}, LTR::kStranger},
                        Case{{1, 4}, LTR::kDistantFriend}, Case{{2, 6, 3}, LTR::kGoodFriend}}) {
    Set set;
    for (uint8_t state : c.states) set.ltr.push_back(SocialTables::LTRRow{state});
    Load(set);
    Neighbor* x = Person(1000 + int(c.states.size()));
    Relationship* fresh = relationships.GetRelationship(a, x, true);
    EXPECT_EQ(fresh->GetLTR()->GetCurrentLTR(), c.expected) << c.states.size();
    EXPECT_EQ(fresh->GetLTR()->GetInteractionFlag(), 0u);
    EXPECT_EQ(fresh->GetLTR()->GetLiking(), 0.0f);
  }
}

// When either of a new pair owns the attractive reward, the liking starts at its value (25) for
// each of the two who prefers the other's gender; without the reward it starts at 0.
TEST_F(RelationshipTest, AnAttractivePersonIsLikedFromTheFirstMeeting) {
  struct Case {
    const char* what;
    bool firstFemale, secondFemale;
    int owner;             // 0 nobody, 1 the first, 2 the second
    int secondPrefersMen;  // -1 by default (the other gender), 0 women, 1 men
    float liking;
  };
  const Case cases[] = {
      {"man and woman, the man attractive", false, true, 1, -1, 50.0f},
      {"man and woman, the woman attractive", false, true, 2, -1, 50.0f},
      {"man and woman, neither attractive", false, true, 0, -1, 0.0f},
      {"two men preferring women", false, false, 1, -1, 0.0f},
      {"a man preferring men meets an attractive man", false, false, 1, 1, 25.0f},
      {"a woman preferring women meets an attractive woman", true, true, 1, 0, 25.0f},
  };
  int32_t guid = 500;
  for (const Case& c : cases) {
    Neighbor* first = Person(guid++, Neighbor::kAdult, c.firstFemale);
    Neighbor* second = Person(guid++, Neighbor::kAdult, c.secondFemale);
    for (int i = 0; c.secondPrefersMen >= 0 && i < 3; ++i)
      second->IncreaseGenderPreference(c.secondPrefersMen == 1);
    if (c.owner != 0)
      (c.owner == 1 ? first : second)->GetLifetimeRewardManager()->AddLifetimeReward(8);
    EXPECT_FLOAT_EQ(LTROf(first, second).GetLiking(), c.liking) << c.what;
  }
}

TEST_F(RelationshipTest, LikingMovesTheStateAndIsClamped) {
  LongTermRelationship& ltr = LTROf(a, b);
  EXPECT_EQ(ltr.GetCurrentLTR(), LTR::kStranger);
  ltr.UpdateLiking(45.0f);
  EXPECT_EQ(ltr.GetCurrentLTR(), LTR::kFriend);
  EXPECT_TRUE(ltr.AreFriends());
  ltr.UpdateLiking(250.0f);
  EXPECT_EQ(ltr.GetLiking(), 100.0f);
  EXPECT_EQ(ltr.GetCurrentLTR(), LTR::kBestFriend) << "the old friends need days together";
  EXPECT_TRUE(ltr.HasInteractionFlag(Flags::kFlagBestFriends));
  // The broken-up flag stays below 0, even at the clamp.
  ltr.AddInteractionFlag(Flags::kFlagBrokenUp);
  EXPECT_EQ(ltr.GetCurrentLTR(), LTR::kEx) << "the broken-up flag names the exes";
  ltr.UpdateLiking(-250.0f);
  EXPECT_EQ(ltr.GetLiking(), -100.0f);
  EXPECT_EQ(ltr.GetCurrentLTR(), LTR::kEnemy) << "the higher state";
  EXPECT_TRUE(ltr.HasInteractionFlag(Flags::kFlagBrokenUp));
  ltr.UpdateLiking(100.0f);
  EXPECT_FALSE(ltr.HasInteractionFlag(Flags::kFlagBrokenUp));
  EXPECT_EQ(ltr.GetCurrentLTR(), LTR::kAcquaintance);
}

// A teen and a young adult already in a romance stay in it while its row passes, and never enter
// another, by liking or by force; a child is never in one.
TEST_F(RelationshipTest, TeensKeepButNeverEnterARomanceWithYoungAdultsAndChildrenNever) {
  MakeKind(a, Neighbor::kYoungAdult);
  MakeKind(b, Neighbor::kYoungAdult);
  LongTermRelationship& ltr = LTROf(a, b);
  ltr.UpdateLiking(40.0f);
  ltr.AddInteractionFlag(0x2);  // flirted
  ASSERT_EQ(ltr.GetCurrentLTR(), LTR::kRomanticInterest);
  MakeKind(a, Neighbor::kTeen);
  ltr.UpdateLiking(5.0f);
  EXPECT_EQ(ltr.GetCurrentLTR(), LTR::kRomanticInterest) << "kept";
  ltr.AddInteractionFlag(Flags::kFlagCommitted);
  EXPECT_EQ(ltr.GetCurrentLTR(), LTR::kRomanticInterest) << "no partner state by flags";
  EXPECT_FALSE(ltr.TryForceChangeState(LTR::kPartner));
  EXPECT_FALSE(ltr.TryForceChangeState(LTR::kRomanticInterest)) << "not a romance they may have";
  EXPECT_EQ(ltr.GetCurrentLTR(), LTR::kRomanticInterest);
  // Once dropped, the romance is not entered again.
  ltr.RemoveInteractionFlag(0x2 | Flags::kFlagCommitted);
  EXPECT_EQ(ltr.GetCurrentLTR(), LTR::kFriend);
  ltr.AddInteractionFlag(0x2);
  EXPECT_EQ(ltr.GetCurrentLTR(), LTR::kFriend);
  EXPECT_EQ(ltr.GetDroppedLTR(), LTR::kNone);

  // A child with a grown-up: no romance at all.
  Neighbor* child = Person(300, Neighbor::kChild);
  LongTermRelationship& young = LTROf(b, child);
  young.UpdateLiking(60.0f);
  young.AddInteractionFlag(0x2 | Flags::kFlagCommitted);
  EXPECT_EQ(young.GetCurrentLTR(), LTR::kGoodFriend);
  for (LTR::Names state : {LTR::kRomanticInterest, LTR::kPartner, LTR::kSpouse})
    EXPECT_FALSE(young.TryForceChangeState(state)) << state;
}

// A romance kept by ages that no longer allow it is dropped once the liking moves, and remembered.
TEST_F(RelationshipTest, ARomanceTheAgesNoLongerAllowIsDropped) {
  LongTermRelationship& ltr = LTROf(a, b);
  ASSERT_TRUE(relationships.GetRelationship(a, b, false)->TryForceChangeState(LTR::kPartner));
  EXPECT_EQ(a->GetPartnerGUID(), 200) << "the partner state makes B the partner";
  EXPECT_EQ(b->GetPartnerGUID(), 100);
  MakeKind(b, Neighbor::kChild);
  ltr.UpdateLiking(1.0f);
  EXPECT_NE(ltr.GetCurrentLTR(), LTR::kPartner);
  EXPECT_EQ(ltr.GetDroppedLTR(), LTR::kPartner);
  EXPECT_EQ(a->GetPartnerGUID(), 0) << "leaving the partner state ends the partnership";
}

// The relationship a new partnership makes settles in its first state without ending the
// partnership; a later move to a state that makes no partners ends it.
TEST_F(RelationshipTest, TheFirstStateOfANewRelationshipKeepsThePartnership) {
  a->SetPartner(b);
  Relationship* r = relationships.GetRelationship(a, b, false);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetLTR()->GetCurrentLTR(), LTR::kStranger);
  EXPECT_EQ(a->GetPartnerGUID(), 200);
  EXPECT_EQ(b->GetPartnerGUID(), 100);
  EXPECT_TRUE(r->GetInformationAbout(b)->IsPartnerKnown());
  r->GetLTR()->UpdateLiking(5.0f);
  EXPECT_EQ(r->GetLTR()->GetCurrentLTR(), LTR::kAcquaintance);
  EXPECT_EQ(a->GetPartnerGUID(), 0);
  EXPECT_EQ(b->GetPartnerGUID(), 0);
}

// The first drop out of friendship into a state neither friendly nor romantic gives both the
// friendship-lost moodlet (113) and flag 0x4000, once; becoming friends again takes 113 away.
TEST_F(RelationshipTest, TheFirstDropFromFriendsGivesTheLostFriendshipMoodletOnce) {
  LongTermRelationship& ltr = LTROf(a, b);
  ltr.UpdateLiking(45.0f);
  ASSERT_TRUE(ltr.AreFriends());
  EXPECT_TRUE(ltr.HasInteractionFlag(Flags::kFlagWereFriends));
  EXPECT_TRUE(HasMoodlet(a, 127) && HasMoodlet(b, 127)) << "new friends";
  EXPECT_FALSE(HasMoodlet(a, 113));

  ltr.UpdateLiking(-30.0f);
  EXPECT_EQ(ltr.GetCurrentLTR(), LTR::kAcquaintance);
  EXPECT_TRUE(HasMoodlet(a, 113) && HasMoodlet(b, 113));
  EXPECT_FALSE(HasMoodlet(a, 127) || HasMoodlet(b, 127));
  EXPECT_TRUE(ltr.HasInteractionFlag(Flags::kFlagFriendshipLost));
  EXPECT_EQ(a->GetWishesManager()->GetLastNotification().type, 20670u) << "no longer friends";

  ltr.UpdateLiking(30.0f);
  EXPECT_TRUE(ltr.AreFriends());
  EXPECT_FALSE(HasMoodlet(a, 113) || HasMoodlet(b, 113)) << "friends again";
  EXPECT_FALSE(HasMoodlet(a, 127)) << "no new-friend moodlet the second time";

  ltr.UpdateLiking(-30.0f);
  EXPECT_EQ(ltr.GetCurrentLTR(), LTR::kAcquaintance);
  EXPECT_FALSE(HasMoodlet(a, 113) || HasMoodlet(b, 113)) << "only the first drop";
}

// Forcing "Stranger" clears every flag; forcing another state keeps only 0x1 and 0x2000 and adds
// the state's required flags; the liking is drawn from the state's forced range.
TEST_F(RelationshipTest, ForcingAStateKeepsOnlyTheAcquaintedAndCommittedFlags) {
  Relationship* r = relationships.GetRelationship(a, b, true);
  LongTermRelationship& ltr = *r->GetLTR();
  ltr.AddInteractionFlag(Flags::kFlagCommitted | 0x80 | Flags::kFlagBrokenUp | 0x4);
  ASSERT_TRUE(r->TryForceChangeState(LTR::kFiancee));
  EXPECT_EQ(ltr.GetCurrentLTR(), LTR::kFiancee);
  EXPECT_EQ(ltr.GetInteractionFlag(), Flags::kFlagAcquainted | Flags::kFlagCommitted | 0x10000u);
  EXPECT_GE(ltr.GetLiking(), 70.0f);
  EXPECT_LE(ltr.GetLiking(), 90.0f);
  EXPECT_EQ(a->GetSocialManager()->GetTopics().size(), 2u) << "the engagement topics";
  ASSERT_TRUE(r->TryForceChangeState(LTR::kDisliked));
  EXPECT_EQ(ltr.GetCurrentLTR(), LTR::kDisliked);
  EXPECT_EQ(ltr.GetInteractionFlag(), Flags::kFlagAcquainted | Flags::kFlagCommitted);
  EXPECT_EQ(a->GetSocialManager()->GetTopics().size(), 1u) << "leaving the engagement";
  ASSERT_TRUE(ltr.TryForceChangeState(LTR::kStranger));
  EXPECT_EQ(ltr.GetInteractionFlag(), 0u);
  EXPECT_EQ(ltr.GetCurrentLTR(), LTR::kStranger);
}

TEST_F(RelationshipTest, EnteringSpouseMarriesThePairAndTheyLearnEachOther) {
  Relationship* r = relationships.GetRelationship(a, b, true);
  ASSERT_TRUE(r->TryForceChangeState(LTR::kSpouse));
  for (Neighbor* person : {a, b}) {
    EXPECT_EQ(person->GetNbTimeMarried(), 1);
    EXPECT_TRUE(person->HadFirstRomance());
    EXPECT_EQ(person->GetWishesManager()->GetSpousesGained(), 1);
    EXPECT_TRUE(r->GetInformationAbout(person)->IsPartnerKnown());
    EXPECT_TRUE(r->GetInformationAbout(person)->IsHomeKnown());
  }
  EXPECT_TRUE(r->GetLTR()->AreRomantic());
  EXPECT_EQ(relationships.GetTukWithLTR(b, LTR::kSpouse), a);
}

// A betrayal counts for fewer than 48 whole game hours, and only while the person feels betrayed
// or heartbroken.
TEST_F(RelationshipTest, ABetrayalCountsForFortyEightGameHours) {
  const int start = 5 * GameTime::SecondsInADay;
  world.simulator.SetGameTime(GameTime(start));
  LongTermRelationship& ltr = LTROf(a, b);
  ltr.OnHaveBeenBetrayed(b);
  EXPECT_FALSE(ltr.WasTukBetrayed(b)) << "not feeling betrayed";
  ASSERT_TRUE(b->GetMoodletManager()->AddElement(Simulation::Moodlets::MoodletNames(17),
                                                 Simulation::Moodlets::Origin(0)));
  EXPECT_TRUE(ltr.WasTukBetrayed(b));
  EXPECT_FALSE(ltr.WasTukBetrayed(a)) << "the other side was not betrayed";
  world.simulator.SetGameTime(GameTime(start + 48 * GameTime::SecondsInAnHour - 1));
  EXPECT_TRUE(ltr.WasTukBetrayed(b));
  world.simulator.SetGameTime(GameTime(start + 48 * GameTime::SecondsInAnHour));
  EXPECT_FALSE(ltr.WasTukBetrayed(b));
}

// Undo restores the values before the interaction; the threshold to accept a request adds the
// short-term and long-term parts.
TEST_F(RelationshipTest, AnInteractionIsUndoneFromTheBackup) {
  Relationship* r = relationships.GetRelationship(a, b, true);
  r->GetLTR()->UpdateLiking(45.0f);
  r->BackUpRelationshipAttributes();
  r->GetSTC()->Update(a, b, Commodity::kFriendly, 60.0f);
  r->GetLTR()->UpdateLiking(-90.0f);
  r->GetPrevRelationRef().SetWasPositive(false);
  ASSERT_EQ(r->GetSTC()->GetCurrentSTC(), 14);
  r->UndoRelationship(a);
  EXPECT_EQ(r->GetLTR()->GetLiking(), 45.0f);
  EXPECT_EQ(r->GetLTR()->GetCurrentLTR(), LTR::kFriend);
  EXPECT_EQ(r->GetSTC()->GetCurrentSTC(), STC::kOK);
  EXPECT_TRUE(r->GetPrevRelationRef().GetWasPositive());
  EXPECT_FLOAT_EQ(r->GetMoodThresholdToAcceptRequest(a), 5.0f);
}

}  // namespace
