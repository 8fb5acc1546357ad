// The short-term context over a small tuning: Friendly 13 [2, 50) and 14 [50, 200), Awkward
// (shared by the pair) 21 [2, 100), and "OK" for everything else.
#include "game/simulator/social/ShortTermContext.h"

#include <gtest/gtest.h>

#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/social/SocialTestBits.h"

namespace {

using namespace Simulation::Socializing;

class ShortTermContextTest : public SocialTestBase {
 protected:
  void SetUp() override {
    Set set;
    set.commodityDefs = CommodityDefs();
    set.stc = STCRows();
    // The upper bound is exclusive, so 10001 lets this row hold a value clamped to 10000. Together
    // with the row below 100 it gives Awkward two neighbouring contexts, 21 and 22.
    set.stc.push_back({"Very Awkward", "Awkward", 100, 10001});
    Load(set);
    a = Person(100);
    b = Person(200);
    // The context is borrowed from the relationship, so the fixture does not delete it.
    stc = relationships.GetRelationship(a, b, true)->GetSTC();
  }
  float Value(Commodity::Names c, Neighbor* person) { return stc->GetSTC(c, person); }
  Neighbor* a = nullptr;
  Neighbor* b = nullptr;
  ShortTermContext* stc = nullptr;
};

TEST_F(ShortTermContextTest, AnInteractionFeedsTheActorsValueAndResetsTheOthers) {
  EXPECT_EQ(stc->GetCurrentSTC(), STC::kOK);
  EXPECT_EQ(stc->GetCurrentCommodity(), Commodity::kFriendly);
  EXPECT_EQ(stc->GetCurrentCommodityValue(), 1.0f);
  EXPECT_EQ(stc->GetPerceivedTuk(), a);

  // The steps of this test build on each other: each one starts from the values the previous
  // interaction left behind.
  stc->Update(a, b, Commodity::kFriendly, 50.0f);
  EXPECT_EQ(Value(Commodity::kFriendly, a), 51.0f);
  EXPECT_EQ(Value(Commodity::kFriendly, b), 1.0f);
  EXPECT_EQ(stc->GetCurrentSTC(), 14) << "51 lies in [50, 200)";
  EXPECT_EQ(stc->GetCurrentCommodityValue(), 51.0f);
  EXPECT_TRUE(stc->IsPositive());

  // The other person answers in kind: its value grows, the actor's of that commodity resets.
  stc->Update(b, a, Commodity::kFriendly, 10.0f);
  EXPECT_EQ(Value(Commodity::kFriendly, b), 11.0f);
  EXPECT_EQ(Value(Commodity::kFriendly, a), 1.0f);
  // B's 11 is now the strongest value and lies in [2, 50), so the context drops from 14 to 13
  // although both interactions were Friendly.
  EXPECT_EQ(stc->GetCurrentSTC(), 13);
  EXPECT_EQ(stc->GetPerceivedTuk(), b);

  // Another commodity resets both persons' Friendly values.
  stc->Update(a, b, Commodity::kFunny, 10.0f);
  EXPECT_EQ(Value(Commodity::kFriendly, a), 1.0f);
  EXPECT_EQ(Value(Commodity::kFriendly, b), 1.0f);
  EXPECT_EQ(stc->GetCurrentCommodity(), Commodity::kFunny);
  // Funny leads with 11, so it becomes the current commodity even though the name falls back to
  // "OK".
  EXPECT_EQ(stc->GetCurrentSTC(), STC::kOK) << "no row of Funny";

  // A shared commodity holds one value for the pair, whoever acts.
  stc->Update(b, a, Commodity::kAwkward, 20.0f);
  // This 21 is the value, 1 plus 20, read through A although B acted. The 21 expected as the
  // context below is the code of the row [2, 100) that holds it.
  EXPECT_EQ(Value(Commodity::kAwkward, a), 21.0f);
  EXPECT_EQ(Value(Commodity::kFunny, a), 1.0f);
  EXPECT_EQ(stc->GetCurrentSTC(), 21);
  EXPECT_EQ(stc->GetPerceivedTuk(), a) << "A without a selected person";
}

TEST_F(ShortTermContextTest, NeutralHalvesAPositiveContextAndChangesNothingElse) {
  stc->Update(a, b, Commodity::kFriendly, 50.0f);
  // The strength of 80 must have no effect: 51 is halved to 25.5, which moves the context from
  // [50, 200) down to [2, 50).
  stc->Update(a, b, Commodity::kNeutral, 80.0f);
  EXPECT_EQ(Value(Commodity::kFriendly, a), 25.5f);
  EXPECT_EQ(stc->GetCurrentSTC(), 13);
  EXPECT_EQ(Value(Commodity::kNeutral, a), 1.0f);
  // After a negative context Neutral adds nothing.
  stc->Update(a, b, Commodity::kAwkward, 20.0f);
  stc->Update(a, b, Commodity::kNeutral, 80.0f);
  // Awkward is not positive, so it is not halved, and as the current commodity it is also spared
  // from the reset.
  EXPECT_EQ(Value(Commodity::kAwkward, a), 21.0f);
}

TEST_F(ShortTermContextTest, ARowsUpperBoundBelongsToTheNextRow) {
  const ShortTermContextQuickData& tuning = *relationships.GetShortTermContextQuickData();
  struct Case {
    Commodity::Names commodity;
    float value;
    int expected;
  };
  // The values sit on and just beside the row bounds. 200 and 10000 lie above the last Friendly
  // row and give "OK", while 1.0e9 is clamped to 10000 and still finds the top Awkward row.
  for (const Case& c :
       {Case{Commodity::kFriendly, 1.0f, STC::kOK}, Case{Commodity::kFriendly, 2.0f, 13},
        Case{Commodity::kFriendly, 49.9f, 13}, Case{Commodity::kFriendly, 50.0f, 14},
        Case{Commodity::kFriendly, 199.9f, 14}, Case{Commodity::kFriendly, 200.0f, STC::kOK},
        Case{Commodity::kFriendly, 10000.0f, STC::kOK}, Case{Commodity::kAwkward, 99.0f, 21},
        Case{Commodity::kAwkward, 10000.0f, 22}, Case{Commodity::kAwkward, 1.0e9f, 22},
        Case{Commodity::kNeutral, 60.0f, STC::kOK}, Case{Commodity::kNone, 60.0f, STC::kOK}})
    EXPECT_EQ(tuning.GetSTCForCommodity(c.commodity, c.value), c.expected)
        << c.commodity << " " << c.value;
  EXPECT_EQ(tuning.GetNextSTC(STC::Names(13)), 14);
  EXPECT_EQ(tuning.GetPreviousSTC(STC::Names(14)), 13);
  // The lookup runs with 2 minus 1, which is not below the minimum, so the answer is "OK" and not
  // none.
  EXPECT_EQ(tuning.GetPreviousSTC(STC::Names(13)), STC::kOK) << "1 is no row's";
  EXPECT_EQ(tuning.GetNextSTC(STC::Names(22)), STC::kNone) << "past 10000";
  EXPECT_EQ(tuning.GetNextSTC(STC::Names(19)), STC::kNone) << "no row";
  // The three likings fall into the low, middle and high band; 0 landing in the middle one shows
  // that a liking equal to the low threshold already belongs there.
  EXPECT_FLOAT_EQ(tuning.GetLikingChange(STC::Names(13), -1.0f), 3.0f);
  EXPECT_FLOAT_EQ(tuning.GetLikingChange(STC::Names(13), 0.0f), 2.0f);
  EXPECT_FLOAT_EQ(tuning.GetLikingChange(STC::Names(13), 50.0f), 1.0f);
  // The upper bound is included by this check, while the lookup above gives the same 50 to context
  // 14.
  EXPECT_TRUE(stc->IsMaximumSTCForCommodity(STC::Names(13), 50.0f));
  EXPECT_FALSE(stc->IsMaximumSTCForCommodity(STC::Names(13), 50.5f));
  Commodity::Names commodity = Commodity::kNone;
  // A's Friendly is still at 1, because the checks so far only read, so the distance to the bound
  // 50 is 49.
  EXPECT_FLOAT_EQ(stc->GetDeltaForDesiredSTC(a, STC::Names(13), commodity), 49.0f);
  EXPECT_EQ(commodity, Commodity::kFriendly);
  // Values are clamped to [1, 10000].
  stc->SetSTC(Commodity::kFriendly, a, 20000.0f);
  EXPECT_EQ(Value(Commodity::kFriendly, a), 10000.0f);
  stc->SetSTC(Commodity::kFriendly, a, -5.0f);
  EXPECT_EQ(Value(Commodity::kFriendly, a), 1.0f);
}

TEST_F(ShortTermContextTest, ANeverDullPersonIsNeverBoring) {
  // Gives A a Friendly value of 31 first, so that a reset by the blocked Boring interaction would
  // show.
  stc->Update(a, b, Commodity::kFriendly, 30.0f);
  // Must equal kStcNeverDullReward, which is local to the source file and cannot be named here.
  a->GetLifetimeRewardManager()->AddLifetimeReward(6);
  stc->Update(a, b, Commodity::kBoring, 40.0f);
  EXPECT_EQ(Value(Commodity::kBoring, a), 1.0f);
  EXPECT_EQ(Value(Commodity::kFriendly, a), 31.0f) << "not even the decay";
  EXPECT_EQ(stc->GetCurrentCommodity(), Commodity::kFriendly);
  // B has not been given the reward, so its Boring rises from 1 to 41.
  stc->Update(b, a, Commodity::kBoring, 40.0f);
  EXPECT_EQ(Value(Commodity::kBoring, b), 41.0f) << "the other person may bore";
}

// An apology halves the current commodity from 100 on; below, the actor's Friendly becomes 10.
TEST_F(ShortTermContextTest, AnApologyDependsOnTheCurrentValue) {
  struct Case {
    float strength;
    float friendly;  // the actor's Friendly value afterwards
    int context;
  };
  // The starting value of 1 puts the two cases on either side of the threshold: 98.9 gives 99.9
  // and ends at 10, while 99 gives exactly 100 and is halved to 50, the first value of context 14.
  for (const Case& c : {Case{98.9f, 10.0f, 13}, Case{99.0f, 50.0f, 14}}) {
    // Both cases share one context. Without this reset the second would start from the 10 left by
    // the first, reach 109 and end at 54.5.
    stc->SetSTC(Commodity::kFriendly, a, 1.0f);
    stc->Update(a, b, Commodity::kFriendly, c.strength);
    stc->UpdateOnApologize(a, b);
    EXPECT_FLOAT_EQ(Value(Commodity::kFriendly, a), c.friendly) << c.strength;
    EXPECT_EQ(stc->GetCurrentSTC(), c.context) << c.strength;
  }
}

}  // namespace
