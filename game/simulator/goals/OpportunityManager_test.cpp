#include "game/simulator/goals/OpportunityManager.h"

#include <gtest/gtest.h>

#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/goals/WishesDatabase.h"

namespace {

using Simulation::Opportunities::OpportunityManager;

TEST(OpportunityManagerTest, TargetInteractionsBelongToActiveOpportunities) {
  OpportunityManager manager;
  manager.AddActiveOpportunity(40, 12, true);
  EXPECT_EQ(manager.GetTargetInteractionTime(40), 12);
  manager.SetTargetInteractionTime(40, 200);
  EXPECT_EQ(manager.GetTargetInteractionTime(40), 200) << "read back unsigned";
  EXPECT_FALSE(manager.IsTargetInteractionDone(40));
  manager.SetTargetInteractionDone(40, true);
  EXPECT_TRUE(manager.IsTargetInteractionDone(40));
  // An opportunity that is not active: 0, false, nothing changes.
  manager.SetTargetInteractionTime(41, 9);
  manager.SetTargetInteractionDone(41, true);
  EXPECT_EQ(manager.GetTargetInteractionTime(41), 0);
  EXPECT_FALSE(manager.IsTargetInteractionDone(41));
  EXPECT_EQ(manager.GetActiveStatus(41), nullptr);
}

TEST(OpportunityManagerTest, TheFirstOpenRequestIsOffered) {
  OpportunityManager manager;
  EXPECT_EQ(manager.HasOpportunityRequest(nullptr), 0);
  manager.AddOpportunityRequest(90);
  manager.AddOpportunityRequest(17);
  EXPECT_EQ(manager.HasOpportunityRequest(nullptr), 17);
}

// Rewards are the bits of a 32-bit mask: a number past it is owned by nobody.
TEST(LifetimeRewardManagerTest, RewardsAreBitsOfTheMask) {
  Simulation::LifetimeRewardManager rewards;
  for (int r : {0, 31}) {
    EXPECT_FALSE(rewards.HasLifetimeReward(r));
    rewards.AddLifetimeReward(r);
    EXPECT_TRUE(rewards.HasLifetimeReward(r));
  }
  rewards.AddLifetimeReward(32);
  EXPECT_FALSE(rewards.HasLifetimeReward(32));
  EXPECT_FALSE(rewards.HasLifetimeReward(0x0100));
  EXPECT_FALSE(rewards.HasLifetimeReward(-1));
  EXPECT_FALSE(rewards.HasLifetimeReward(1));
}

Wishes::Event WishEvent(uint16_t id, int8_t targetType = 0, int8_t numberType = 0) {
  Wishes::Event e{};
  e.eventId = id;
  e.targetType = targetType;
  e.numberType = numberType;
  return e;
}

TEST(WishesDatabaseTest, EventsAreFoundByIdOnly) {
  WishesDatabase database;
  EXPECT_EQ(GetWishesDatabase(), &database);
  EXPECT_EQ(database.GetEvent(5), nullptr) << "empty";
  const Wishes::Event events[] = {WishEvent(10, 4), WishEvent(20), WishEvent(30, 0, 2),
                                  WishEvent(40), WishEvent(50)};
  database.SetEvents(events, 5);
  for (uint16_t id : {10, 20, 30, 40, 50}) {
    ASSERT_NE(database.GetEvent(id), nullptr) << id;
    EXPECT_EQ(database.GetEvent(id)->GetEventId(), id);
  }
  EXPECT_EQ(database.GetEvent(10)->GetTargetType(), 4);
  EXPECT_EQ(database.GetEvent(30)->GetNumberType(), 2);
  for (uint16_t id : {0, 9, 11, 35, 49, 51, 65535}) EXPECT_EQ(database.GetEvent(id), nullptr) << id;
  database.SetEvents(events, 1);
  EXPECT_NE(database.GetEvent(10), nullptr);
  EXPECT_EQ(database.GetEvent(20), nullptr);
}

}  // namespace
