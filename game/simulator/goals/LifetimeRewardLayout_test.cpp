/*
 * Checks the reward table against literal values: one row from the middle and the last row in
 * detail, then two rules over the whole table.
 */
#include "game/simulator/goals/LifetimeRewardLayout.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/resource/EResourceManager.h"

namespace {

TEST(LifetimeRewardLayout, RowsCarryCostsRulesValuesIconsAndKeys) {
  using Simulation::kLayoutLifetimeRewards;
  // Index 2 pins the row order as well as the contents, since a moved row would change the cost.
  const auto& hungry = kLayoutLifetimeRewards[2];
  EXPECT_EQ(hungry.cost, 12500u);
  EXPECT_EQ(hungry.ageRule, 0);
  EXPECT_FLOAT_EQ(hungry.customValue, 0.25f);
  EXPECT_EQ(hungry.icon, EResourceManager::CalcId("LR_HARDLY_HUNGRY", true));
  EXPECT_STREQ(hungry.nameKey, "objectsdb/misc:LifeTimeReward.Hardly_Hungry.Name");
  EXPECT_STREQ(hungry.descriptionKey, "objectsdb/misc:LifeTimeReward.Hardly_Hungry.Description");
  const auto& hero = kLayoutLifetimeRewards[15];
  EXPECT_EQ(hero.cost, 2500u);
  EXPECT_EQ(hero.ageRule, 1);
  EXPECT_FLOAT_EQ(hero.customValue, 1.5f);
  EXPECT_EQ(hero.icon, EResourceManager::CalcId("LR_OFFICE_HERO", true));
  // An available value other than 0 would let an owned reward be bought again.
  for (const auto& row : kLayoutLifetimeRewards) {
    EXPECT_EQ(row.available, 0);
    EXPECT_NE(row.icon, 0u);
  }
}

}  // namespace
