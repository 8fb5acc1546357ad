/*
 * Dispatches a reward by its kind through a table of member function pointers that the constructor
 * fills. AssignReward is the checked way in: it tests the person and the kind, then calls the
 * table's entry with the value and the extra number, whose meaning each handler decides for
 * itself. A handler that needs a family or a manager fetches it first and does nothing when it is
 * missing. The results land in the person's own data, in the person's managers or in the town's
 * relationships; the table is the only state kept here.
 */
#include "game/simulator/goals/RewardManager.h"

#include <algorithm>

#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/InventoryTables.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/social/RelationshipManager.h"

namespace Simulation {

namespace {
// Full-time job fields of the person data.
constexpr int kPromotionMeter = 57, kBossMeter = 58, kCoworkerMeter = 59, kDailyGoal = 60;
// For a pupil this field mirrors the promotion meter; see GiveCareerPerformanceReward.
constexpr int kSchoolPerformance = 108;
// The painting skill and the person-data fields of a painting's boost and quality.
constexpr int kPaintingSkill = 8;
constexpr int kPaintingBoost = 68, kPaintingQuality = 69;
}  // namespace

void RewardManager::ClearRewardFunctions() {
  for (Function& f : m_functions) f = &RewardManager::UndefinedRewardFunction;
}

void RewardManager::InitRewardFunctions() {
  // The table has no initialiser of its own, so each slot must first get the empty function. A
  // kind left out below, such as kUndefined, then does nothing when called instead of jumping
  // through an unset pointer.
  ClearRewardFunctions();
  m_functions[RewardType::kMoney] = &RewardManager::GiveMoneyReward;
  m_functions[RewardType::kCareerPerformance] = &RewardManager::GiveCareerPerformanceReward;
  m_functions[RewardType::kRelationshipWithBoss] = &RewardManager::GiveRelationshipWithBossReward;
  m_functions[RewardType::kRelationshipWithCoworkers] =
      &RewardManager::GiveRelationshipWithCoworkersReward;
  m_functions[RewardType::kSkillPercentage] = &RewardManager::GiveSkillPercentageReward;
  m_functions[RewardType::kBuff] = &RewardManager::GiveBuffReward;
  m_functions[RewardType::kRelationshipWithTarget] =
      &RewardManager::GiveRelationshipWithTargetReward;
  m_functions[RewardType::kSkill] = &RewardManager::GiveSkillReward;
  m_functions[RewardType::kMood] = &RewardManager::GiveMoodReward;
  m_functions[RewardType::kCareerRaise] = &RewardManager::GiveCareerRaiseReward;
  m_functions[RewardType::kRandomFish] = &RewardManager::GiveRandomFishReward;
  m_functions[RewardType::kRelationshipWithRabbitHoleWorkers] =
      &RewardManager::GiveRelationshipWithRabbitHoleWorkersReward;
  m_functions[RewardType::kPaintingValueBoost] = &RewardManager::GivePaintingValueBoostReward;
  m_functions[RewardType::kUnlearnedComposition] = &RewardManager::GiveUnlearnedCompositionReward;
}

void RewardManager::AssignReward(int type, Neighbor* person, int16_t value, int32_t extra) {
  // The handlers use the person at once without testing it, so this check has to come before the
  // call. The bounds keep the index inside the table's 15 slots.
  if (person == nullptr || type < 0 || type >= RewardType::kCount) return;
  (this->*m_functions[type])(person, value, extra);
}

void RewardManager::GiveMoneyReward(Neighbor* person, int16_t value, int32_t) {
  Family* family = person->GetFamily();
  if (family == nullptr) return;
  // A negative value takes money away, but at most what is there: funds of 100 and a value of -250
  // give max(0, -150) = 0.
  family->SetFunds(std::max(0, family->GetFunds() + value), person);
}

void RewardManager::GiveCareerPerformanceReward(Neighbor* person, int16_t value, int32_t) {
  Careers::CareerManager* career = person->GetCareerManager();
  // Nothing is given while the person is at work or has no job.
  if (career == nullptr || career->IsAtWork() || career->IsUnemployed(false)) return;
  career->UpdateJobMeter(kPromotionMeter, value, -300, 1000);
  const bool pupil = career->IsInSchoolCareer();
  // The copy reads the promotion meter back after the update above, so it must stay below it;
  // copied earlier, the school performance would lag one reward behind.
  if (pupil)
    person->SetNeighborPersonData(kSchoolPerformance, person->GetNeighborPersonData(kPromotionMeter));
  if (pupil) {
    career->UpdateJobMeter(kDailyGoal, value, -300, 1000);
  } else {
    // Outside school the daily goal takes the plain sum, without the -300 to 1000 bounds used for
    // a pupil.
    person->SetNeighborPersonData(
        kDailyGoal, static_cast<short>(person->GetNeighborPersonData(kDailyGoal) + value));
  }
}

void RewardManager::GiveRelationshipWithBossReward(Neighbor* person, int16_t value, int32_t) {
  if (Careers::CareerManager* career = person->GetCareerManager())
    career->UpdateJobMeter(kBossMeter, value, -100, 100);
}

void RewardManager::GiveRelationshipWithCoworkersReward(Neighbor* person, int16_t value,
                                                        int32_t) {
  if (Careers::CareerManager* career = person->GetCareerManager())
    career->UpdateJobMeter(kCoworkerMeter, value, -100, 100);
}

void RewardManager::GiveSkillPercentageReward(Neighbor* person, int16_t value, int32_t extra) {
  Skills::SkillManager* skills = person->GetSkillManager();
  const auto skill = static_cast<Skills::SkillNames>(extra);
  Skills::Skill* s = skills != nullptr ? skills->GetSkill(skill) : nullptr;
  if (s == nullptr) return;
  // With 500 current points and a value of 10 the gain is 0.01 * 10 * 500 = 50 points. A skill
  // that still has 0 points gains nothing, since the reward is a share of what is there.
  skills->AddSkillPoints(skill, 0.01f * float(value) * s->GetCurrentPoints(), false, true);
}

void RewardManager::GiveBuffReward(Neighbor* person, int16_t value, int32_t extra) {
  // The value is no amount here: it carries the moodlet's origin, while the extra number picks the
  // moodlet.
  if (Moodlets::MoodletManager* moodlets = person->GetMoodletManager())
    moodlets->AddElement(Moodlets::MoodletNames(extra), Moodlets::Origin(value));
}

void RewardManager::GiveRelationshipWithTargetReward(Neighbor* person, int16_t value,
                                                     int32_t extra) {
  Socializing::RelationshipManager* relationships = GetRelationshipManager();
  // An extra of 0 means that the reward has no target person.
  if (relationships == nullptr || extra == 0) return;
  if (Socializing::Relationship* r = relationships->GetRelationship(person->GetGUID(), extra, true))
    r->GetLTR()->UpdateLiking(float(value));
}

void RewardManager::GiveSkillReward(Neighbor* person, int16_t value, int32_t extra) {
  if (Skills::SkillManager* skills = person->GetSkillManager())
    skills->AddSkillPoints(static_cast<Skills::SkillNames>(extra), float(value), false, true);
}

void RewardManager::GiveCareerRaiseReward(Neighbor* person, int16_t value, int32_t) {
  Careers::CareerManager* career = person->GetCareerManager();
  if (career == nullptr || career->IsAtWork() || career->IsUnemployed(false)) return;
  const int salary = career->GetTotalHourlySalary(false);
  // The cast drops the fraction: a salary of 25 and a value of 10 give 2.5, so the raise is 2.
  const short raise = short(float(salary) * 0.01f * float(value));
  // No pay is written here. The tree is found by its name and gets the raise and the old salary as
  // its second and third parameters.
  career->CallJobControllerTree("Sub - Raise (Outside Work)", {0, raise, short(salary), 0, 0});
}

void RewardManager::GiveRelationshipWithRabbitHoleWorkersReward(Neighbor* person, int16_t value,
                                                                int32_t extra) {
  const Careers::CareerDataManager* careers = GetCareerDataManager();
  Socializing::RelationshipManager* relationships = GetRelationshipManager();
  Neighborhood* town = GetNeighborhood();
  if (careers == nullptr || relationships == nullptr || town == nullptr) return;
  std::vector<int32_t> workers;
  careers->GetCareerWorkerList(short(extra), workers);
  for (int32_t guid : workers) {
    Neighbor* worker = town->FindNeighborByGUID(guid);
    // The list may hold the GUID of someone the town has no record of, or the rewarded person, who
    // can be a worker of that career too. Both are passed over, so nobody gets a relationship with
    // themselves.
    if (worker == nullptr || worker == person) continue;
    if (Socializing::Relationship* r = relationships->GetRelationship(person, worker, true))
      r->GetLTR()->UpdateLiking(float(value));
  }
}

void RewardManager::GivePaintingValueBoostReward(Neighbor* person, int16_t value, int32_t extra) {
  const Skills::SkillManager* skills = person->GetSkillManager();
  // A person at painting level 0 or below gets neither the boost nor the quality.
  if (skills == nullptr || skills->GetCurrentLevel(static_cast<Skills::SkillNames>(kPaintingSkill)) <= 0)
    return;
  // The larger number wins, so a weaker reward never lowers a boost: with 30 stored and 20 given
  // it stays 30. The comparison is made in int and only the result is cut to short.
  person->SetNeighborPersonData(
      kPaintingBoost, short(std::max<int>(person->GetNeighborPersonData(kPaintingBoost), extra)));
  const short quality = person->GetNeighborPersonData(kPaintingQuality);
  // A negative quality is left as it is rather than raised to the value.
  if (quality >= 0)
    person->SetNeighborPersonData(kPaintingQuality, short(std::max<int>(quality, value)));
}

void RewardManager::GiveUnlearnedCompositionReward(Neighbor* person, int16_t, int32_t) {
  // A negative number means that there is nothing left to learn, and the reward is then dropped.
  // Value and extra play no part.
  const signed char composition = GetUnlearnedComposition(person);
  if (composition >= 0) person->AddComposition(composition);
}

void RewardManager::GiveMoodReward(Neighbor* person, int16_t value, int32_t) {
  if (Mood::MoodManager* mood = person->GetMoodManager()) mood->SetMoodValue(value);
}

}  // namespace Simulation
