/*
 * Defines the constant reward rows that reward code indexes by reward number. The header says icon
 * ids are worked out at start-up, so static initialisers in other source files must not read them:
 * the order between files is not fixed.
 */
#include "game/simulator/goals/LifetimeRewardLayout.h"

#include "engine/resource/EResourceManager.h"

namespace Simulation {

// The argument order is not the field order: the literal 0 fills available. name must be a string
// literal, since the keys are joined at compile time: "Haggler" gives
// "objectsdb/misc:LifeTimeReward.Haggler.Name".
#define LIFETIME_REWARD_ROW(name, icon, cost, age, value)                                       \
  {cost, age, 0, value, EResourceManager::CalcId(icon, true),                                  \
   "objectsdb/misc:LifeTimeReward." name ".Name", "objectsdb/misc:LifeTimeReward." name ".Description"}

// A row's position is its reward number and its bit in the saved owned mask, so reordering rows
// would change what existing saves own.
const LifetimeRewardLayout kLayoutLifetimeRewards[kLifetimeRewardCount] = {
    LIFETIME_REWARD_ROW("Steel_Bladder", "LR_STEEL_BLADDER", 5000, 0, 0.0f),
    LIFETIME_REWARD_ROW("Dirt_Defiant", "LR_DIRT_DEFIANT", 7500, 0, 0.0f),
    LIFETIME_REWARD_ROW("Hardly_Hungry", "LR_HARDLY_HUNGRY", 12500, 0, 0.25f),
    LIFETIME_REWARD_ROW("Hermit_Wisdom", "LR_HERMIT_WISDOM", 5000, 1, 0.25f),
    LIFETIME_REWARD_ROW("Fun_Times", "LR_FUN_TIMES", 5000, 1, 0.0f),
    LIFETIME_REWARD_ROW("Fast_Learner", "LR_FAST_LEARNER", 7500, 0, 0.25f),
    LIFETIME_REWARD_ROW("Never_Dull", "LR_NEVER_DULL", 7500, 0, 0.0f),
    LIFETIME_REWARD_ROW("Long_Distance_Friend", "LR_LONG_DISTANCE_FRIEND", 5000, 0, 0.0f),
    LIFETIME_REWARD_ROW("Attractive", "LR_ATTRACTIVE", 5000, 0, 25.0f),
    LIFETIME_REWARD_ROW("Observant", "LR_OBSERVANT", 2500, 0, 0.0f),
    LIFETIME_REWARD_ROW("Bookshop_Bargainer", "LR_BOOKSHOP_BARGAINER", 5000, 0, 0.75f),
    LIFETIME_REWARD_ROW("Haggler", "LR_HAGGLER", 7500, 0, 0.85f),
    LIFETIME_REWARD_ROW("Opportunistic", "LR_OPPORTUNISTIC", 5000, 0, 0.0f),
    LIFETIME_REWARD_ROW("Complimentary_Entertainment", "LR_COMPLIMENTARY_ENTERTAINMENT", 2500, 0, 0.0f),
    LIFETIME_REWARD_ROW("Professional_Slacker", "LR_PROFESSIONAL_SLACKER", 2500, 1, 0.0f),
    LIFETIME_REWARD_ROW("Office_Hero", "LR_OFFICE_HERO", 2500, 1, 1.5f),
};

#undef LIFETIME_REWARD_ROW

}  // namespace Simulation
