/*
 * Runs the reward rules on real persons: the strict price test, the age rules, the effect of a
 * need factor on rises and falls, and a save and load round trip. The last test covers the
 * separate money rewards of a household. Most expected numbers follow from the reward table, so a
 * changed cost or custom value there also means a change here.
 */
#include "game/simulator/goals/LifetimeRewardManager.h"

#include <gtest/gtest.h>

#include "game/simulator/goals/GoalsStreamTestBits.h"
#include "game/simulator/goals/RewardManager.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"

namespace {

using Simulation::LifetimeRewardManager;

// These are row numbers of the reward table and must follow its order.
constexpr int kSteelBladder = 0, kHardlyHungry = 2, kFunTimes = 4, kOfficeHero = 15;
// The kinds repeat the values paired with rewards 0, 2 and 4 in the manager's modifier table.
const auto kBladder = static_cast<Simulation::CommodityKind>(0x01000000);
const auto kHunger = static_cast<Simulation::CommodityKind>(0x01000001);
const auto kFun = static_cast<Simulation::CommodityKind>(0x01000004);

// A reward costs less than the score, strictly: 2500 points do not buy a 2500-point reward.
TEST(LifetimeRewardManagerTest, BuyingNeedsMoreThanTheCost) {
  Neighbor adult(Neighbor::kAdult);
  LifetimeRewardManager& rewards = *adult.GetLifetimeRewardManager();
  adult.SetLifetimeHappinessScore(2500.0f);
  EXPECT_FALSE(rewards.BuyLifetimeReward(kOfficeHero));
  // A refused purchase must leave the score untouched.
  EXPECT_FLOAT_EQ(adult.GetLifetimeHappinessScore(), 2500.0f);
  adult.SetLifetimeHappinessScore(2501.0f);
  EXPECT_TRUE(rewards.BuyLifetimeReward(kOfficeHero));
  EXPECT_FLOAT_EQ(adult.GetLifetimeHappinessScore(), 1.0f);
  EXPECT_TRUE(rewards.HasLifetimeReward(kOfficeHero));
  // The score is raised well above 2500 so that ownership is the only remaining ground for
  // refusal.
  adult.SetLifetimeHappinessScore(9000.0f);
  EXPECT_FALSE(rewards.IsRewardAvailable(kOfficeHero)) << "owned, not bought again";
  EXPECT_FLOAT_EQ(LifetimeRewardManager::GetLowestRewardCost(), 2500.0f);
}

// The youngest life stage of each reward; codes outside 0 to 15 are never suitable.
TEST(LifetimeRewardManagerTest, LifeStagesAndCodes) {
  struct Case {
    int tukType;
    int reward;
    bool suitable;
  };
  // Fun_Times has age rule 1, so a child (stage 0) fails and a teen (stage 1) passes. The codes -1
  // and 16 lie just outside the table on either side.
  const Case cases[] = {
      {Neighbor::kChild, kSteelBladder, true}, {Neighbor::kChild, kFunTimes, false},
      {Neighbor::kTeen, kFunTimes, true},      {Neighbor::kElder, kOfficeHero, true},
      {Neighbor::kAdult, -1, false},           {Neighbor::kAdult, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reward);
    Neighbor person(c.tukType);
    // This score exceeds the dearest reward, 12500, and a new person owns nothing, so availability
    // must agree with age suitability.
    person.SetLifetimeHappinessScore(100000.0f);
    EXPECT_EQ(person.GetLifetimeRewardManager()->IsRewardAgeSuitable(c.reward), c.suitable);
    EXPECT_EQ(person.GetLifetimeRewardManager()->IsRewardAvailable(c.reward), c.suitable);
  }
}

// Steel bladder: the bladder no longer falls, but still rises; buying it moves the deficit by the
// factor once.
TEST(LifetimeRewardManagerTest, TheBladderRewardStopsItsFall) {
  Neighbor adult(Neighbor::kAdult);
  Simulation::CommodityManager& needs = *adult.GetCommodityManager();
  // The deficit is 100 less 40, or 60; a factor of 0 removes it entirely, which gives the 100
  // expected below.
  needs.SetCommodity(kBladder, 40.0f);
  adult.GetLifetimeRewardManager()->AddLifetimeReward(kSteelBladder);
  EXPECT_FLOAT_EQ(needs.GetCommodity(kBladder), 100.0f) << "the deficit times 0";
  // The drop from 100 to 30 is a change of -70, and times 0 it leaves the need at 100.
  needs.UpdateCommodity(kBladder, 30.0f, false);
  EXPECT_FLOAT_EQ(needs.GetCommodity(kBladder), 100.0f);
  // SetCommodity places the value directly, without the factor, so the need can start low. The
  // rise from 20 to 50 then has factor 1 and arrives in full.
  needs.SetCommodity(kBladder, 20.0f);
  needs.UpdateCommodity(kBladder, 50.0f, false);
  EXPECT_FLOAT_EQ(needs.GetCommodity(kBladder), 50.0f);
}

// A load restores the factors of the owned rewards and keeps the saved needs as they were (they
// were saved with the factors applied).
TEST(LifetimeRewardManagerTest, ALoadRebuildsTheFactorsAndKeepsTheNeeds) {
  Neighbor saved(Neighbor::kAdult);
  saved.GetLifetimeRewardManager()->AddLifetimeReward(kHardlyHungry);
  saved.GetLifetimeRewardManager()->AddLifetimeReward(kFunTimes);
  Neighbor loaded(Neighbor::kAdult);
  // The needs are set before the read to stand for values already loaded. If the read applied the
  // factors, fun with factor 0 would jump from 10 to 100.
  loaded.GetCommodityManager()->SetCommodity(kHunger, -20.0f);
  loaded.GetCommodityManager()->SetCommodity(kFun, 10.0f);
  // ASSERT stops the test when the read fails, as the checks below would then mean nothing.
  // Version 226 is past 174, so the mask is in the stream.
  ASSERT_TRUE(GoalsStreamTest::Read(*loaded.GetLifetimeRewardManager(),
                                    GoalsStreamTest::Write(*saved.GetLifetimeRewardManager(), 226),
                                    226));
  const LifetimeRewardManager& rewards = *loaded.GetLifetimeRewardManager();
  EXPECT_TRUE(rewards.HasLifetimeReward(kHardlyHungry));
  EXPECT_FLOAT_EQ(rewards.GetCommodityModifier(0x01000001, -1.0f), 0.25f);
  EXPECT_FLOAT_EQ(rewards.GetCommodityModifier(0x01000004, -1.0f), 0.0f);
  EXPECT_FLOAT_EQ(rewards.GetCommodityModifier(0x01000004, 1.0f), 1.0f) << "a rise is not scaled";
  EXPECT_FLOAT_EQ(loaded.GetCommodityManager()->GetCommodity(kHunger), -20.0f);
  EXPECT_FLOAT_EQ(loaded.GetCommodityManager()->GetCommodity(kFun), 10.0f);
}

// Money rewards never leave the household below nothing; a type outside the table does nothing.
TEST(RewardManagerTest, MoneyStopsAtZeroAndUnknownTypesDoNothing) {
  Neighborhood town;
  // The person goes into the town's list, and DeleteAll at the end disposes of it, so nothing here
  // may use the pointer after that.
  Neighbor* person = new Neighbor(Neighbor::kAdult);
  person->SetGUID(7);
  town.GetNeighborList().Slots().push_back(person);
  Family* family = town.MakeNewFamily();
  family->AddMember(person->GetGUID());
  person->SetFamily(family);
  family->SetFunds(300, person);
  Simulation::RewardManager rewards;
  // Taking 500 from 300 would give -200; the funds must stop at 0 instead.
  rewards.AssignReward(Simulation::RewardType::kMoney, person, -500, 0);
  EXPECT_EQ(family->GetFunds(), 0);
  // The amount is positive so that a type wrongly handled as money would show as funds above 0.
  for (int type : {-1, 15, 99}) rewards.AssignReward(type, person, 100, 0);
  EXPECT_EQ(family->GetFunds(), 0);
  town.GetNeighborList().DeleteAll();
}

}  // namespace
