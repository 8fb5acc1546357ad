// The table of lifetime rewards: what each of the 16 rewards bought with lifetime happiness costs,
// who may buy it, its effect parameter, its icon and its texts. The reward manager and the UI read
// the same table.
#pragma once

#include <cstdint>

namespace Simulation {

struct LifetimeRewardLayout {
  uint32_t cost;         // lifetime-happiness points
  uint16_t ageRule;
  uint16_t available;    // 0 in every row
  float customValue;     // the reward's effect parameter
  uint32_t icon;         // resource id of the icon shader
  const char* nameKey;   // "objectsdb/misc:LifeTimeReward.<name>.Name"
  const char* descriptionKey;
};

constexpr int kLifetimeRewardCount = 16;
// Indexed by the reward number (LifetimeReward, 0 to 15); the icon ids are worked out at start-up.
extern const LifetimeRewardLayout kLayoutLifetimeRewards[kLifetimeRewardCount];

}  // namespace Simulation
