// Applies one typed reward to a person: money, career performance, the boss and coworker meters,
// skill points, a moodlet, a relationship, the mood. The opportunity manager hands out an
// opportunity's rewards through it (kind, value and modifier from the opportunity's data).
#pragma once

#include <cstdint>

#include "game/simulator/persons/Globs.h"

class Neighbor;

namespace Simulation {

namespace RewardType {
enum Names : int32_t {
  kUndefined = 0,
  kMoney = 1,
  kCareerPerformance = 2,
  kRelationshipWithBoss = 3,
  kRelationshipWithCoworkers = 4,
  kSkillPercentage = 5,
  kCareerRaise = 6,
  kBuff = 7,
  kRelationshipWithTarget = 8,
  kRandomFish = 9,
  kRelationshipWithRabbitHoleWorkers = 10,
  kPaintingValueBoost = 11,
  kUnlearnedComposition = 12,
  kSkill = 13,
  kMood = 14,
  kCount = 15
};
}  // namespace RewardType

class RewardManager {
 public:
  RewardManager() { InitRewardFunctions(); }
  virtual ~RewardManager() = default;
  RewardManager(const RewardManager&) = delete;
  RewardManager& operator=(const RewardManager&) = delete;

  // Calls the kind's function for a person; nothing for a null person or a kind outside 0 to 14.
  void AssignReward(int type, Neighbor* person, int16_t value, int32_t extra);

  void ClearRewardFunctions();
  void InitRewardFunctions();

  void UndefinedRewardFunction(Neighbor*, int16_t, int32_t) {}
  // Household funds += value, never below 0.
  void GiveMoneyReward(Neighbor* person, int16_t value, int32_t extra);
  // Promotion meter (field 57) += value within -300 to 1000; the daily goal (field 60) too.
  void GiveCareerPerformanceReward(Neighbor* person, int16_t value, int32_t extra);
  // Full-time boss (58) and coworker (59) meters += value within -100 to 100.
  void GiveRelationshipWithBossReward(Neighbor* person, int16_t value, int32_t extra);
  void GiveRelationshipWithCoworkersReward(Neighbor* person, int16_t value, int32_t extra);
  // Skill `extra` gains value percent of its current points.
  void GiveSkillPercentageReward(Neighbor* person, int16_t value, int32_t extra);
  // Moodlet `extra` with origin `value`.
  void GiveBuffReward(Neighbor* person, int16_t value, int32_t extra);
  // The liking of the relationship with the person of GUID `extra` (made when missing) += value.
  void GiveRelationshipWithTargetReward(Neighbor* person, int16_t value, int32_t extra);
  // Skill `extra` gains value points.
  void GiveSkillReward(Neighbor* person, int16_t value, int32_t extra);
  // The mood value becomes value.
  void GiveMoodReward(Neighbor* person, int16_t value, int32_t extra);
  // Outside work, with a full-time job: the job controller's raise tree with value percent of the
  // hourly salary.
  void GiveCareerRaiseReward(Neighbor* person, int16_t value, int32_t extra);
  void GiveRandomFishReward(Neighbor*, int16_t, int32_t) {}
  // The liking with every worker of career `extra` that exists changes by value.
  void GiveRelationshipWithRabbitHoleWorkersReward(Neighbor* person, int16_t value, int32_t extra);
  // A painter's boost (field 68) and quality (field 69, when not negative) rise to extra and value.
  void GivePaintingValueBoostReward(Neighbor* person, int16_t value, int32_t extra);
  // A composition the person can learn and does not know is learned.
  void GiveUnlearnedCompositionReward(Neighbor* person, int16_t value, int32_t extra);

 private:
  using Function = void (RewardManager::*)(Neighbor*, int16_t, int32_t);
  Function m_functions[RewardType::kCount];
};

}  // namespace Simulation
