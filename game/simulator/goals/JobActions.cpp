/*
 * Moves persons into, out of, up and down in jobs. Each action's constructor searches for a random
 * person who fits its search context and records the planned outcome in m_spec; careers change
 * only in Execute. UpdateDemographics passes that plan to the demographics, and GetMultiplier
 * scales the action by the person's traits. A search that finds nobody leaves m_person null:
 * IsValid is then false, the multiplier stays at 1 and the other steps do nothing. The factories
 * turn key strings into finished actions, so the random choice is already made when CreateAction
 * returns.
 */
#include "game/simulator/goals/JobActions.h"

#include <cstring>

#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/Demographic.h"
#include "game/simulator/goals/StoryProgressionManager.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/RandomUtil.h"

namespace Simulation::StoryProgression {

namespace {

using Careers::CareerDataManager;
using Careers::CareerManager;

// Index of the person-data field that ChooseRandomCareer compares with career ids to skip the
// retired career. A value other than 0 also bars the person from retiring again.
constexpr int kRetiredCareerField = 71;
// Traits that make a person keener on work, and lazier.
constexpr uint32_t kWorkTraits[2] = {0x11000034, 0x11000023};
constexpr uint32_t kIdleTraits[2] = {0x11000008, 0x1100002D};

// Young adults and adults count as one age.
bool SameJobAge(uint32_t a, uint32_t b) {
  // Folding both sides makes the test symmetric; ages other than young adult must match exactly.
  auto fold = [](uint32_t age) { return age == Neighbor::kAgeYoungAdult ? Neighbor::kAgeAdult : age; };
  return fold(a) == fold(b);
}

float TraitFactor(const Neighbor* person, const uint32_t (&traits)[2], float factor) {
  float m = 1.0f;
  for (uint32_t t : traits)
    if (person->HasTrait(t)) m *= factor;
  return m;
}

void ModifyAll(std::vector<Demographic*>& list, Neighbor* person, TukCreationSpec& spec) {
  for (Demographic* d : list) d->Modify(person, spec);
}

}  // namespace

// ---- GetJob

bool GetJob::TukSearchContext::IsValid(Neighbor* person) const {
  // The person must not be null. One without a career manager is no candidate, because Execute
  // would have nothing to join the career with.
  const CareerManager* careers = person->GetCareerManager();
  return careers != nullptr && careers->IsUnemployed() && SameJobAge(person->GetAgeType(), age);
}

void GetJob::Factory::GetActionKeys(std::vector<const char*>& keys) {
  // These strings must stay identical to the ones CreateAction compares, or a listed key yields no
  // action.
  keys.insert(keys.end(), {"Get Job (Teen)", "Get Job (Adult)", "Get Job (Elder)"});
}

StoryAction* GetJob::Factory::CreateAction(const char* key, ActionTuning* tuning) {
  // strcmp must not be given a null pointer, so a null key is answered like an unknown one.
  if (key == nullptr) return nullptr;
  if (std::strcmp(key, "Get Job (Teen)") == 0) return new GetJob(tuning, Neighbor::kAgeTeen);
  if (std::strcmp(key, "Get Job (Adult)") == 0) return new GetJob(tuning, Neighbor::kAgeAdult);
  if (std::strcmp(key, "Get Job (Elder)") == 0) return new GetJob(tuning, Neighbor::kAgeElder);
  return nullptr;
}

GetJob::GetJob(ActionTuning* tuning, uint32_t age) : StoryAction(tuning) {
  m_person = SelectRandomTukDescription(TukSearchContext{age});
  if (m_person == nullptr) return;
  const CandidateJob candidate = ChooseRandomCareer();
  // The spec first copies the person as they are and only then receives the new job; in the other
  // order the copy would overwrite it.
  m_spec.MakeFromTukDescription(m_person);
  // Only the pair of fields for the chosen kind of job changes, and Execute reads the same fields
  // to decide which kind to join.
  if (candidate.partTime) {
    m_spec.partTimeCareer = candidate.careerId;
    m_spec.partTimeLevel = candidate.jobLevel;
  } else {
    m_spec.fullTimeCareer = candidate.careerId;
    m_spec.fullTimeLevel = candidate.jobLevel;
  }
  m_weight = candidate.weight;
}

// Builds one weighted candidate for each career the person could enter and draws one. Without
// career data or a career manager the result is a default candidate with weight 0.
GetJob::CandidateJob GetJob::ChooseRandomCareer() const {
  const CareerDataManager* data = GetCareerDataManager();
  const CareerManager* careers = m_person != nullptr ? m_person->GetCareerManager() : nullptr;
  if (data == nullptr || careers == nullptr) return CandidateJob();
  const short retired = m_person->GetNeighborPersonData(kRetiredCareerField);
  std::vector<CandidateJob> candidates;
  for (int i = 0; i < data->GetNumCareers(); ++i) {
    const Careers::Career* career = data->GetCareerByIndex(i);
    if (career == nullptr) continue;
    const short c = career->careerId;
    if (c == retired || c == CareerDataManager::cSchoolCareerID ||
        c == CareerDataManager::cUnemployedCareerID)
      continue;
    std::vector<int32_t> workers;
    data->GetCareerWorkerList(c, workers);
    // A career without workers weighs 1 and one with four weighs 0.25; the empty case is separate
    // to avoid dividing by zero.
    float weight = workers.empty() ? 1.0f : 1.0f / float(workers.size());
    const bool partTime = m_person->IsTeen();
    short level = 0;
    // Someone with a history in this career may come back above level 0, and the weight shrinks
    // with that level: 0.25 at re-entry level 3 becomes 0.25 / 5 = 0.05. Newcomers start at level
    // 0 with the weight unchanged.
    if (careers->GetJobHistoryForCareer(c, partTime) != nullptr) {
      level = careers->GetJobLevelIfJoiningCareer(c, partTime);
      weight /= float(level + 2);
    }
    if (CheckJobValidity(career, level)) candidates.emplace_back(c, level, partTime, weight);
  }
  return RandomUtil::GetWeightedRandomObjectFromList(candidates);
}

bool GetJob::CheckJobValidity(const Careers::Career* career, int level) const {
  // The level must be at most 9 and also index an existing job, so a career with five jobs accepts
  // levels 0 to 4. This has to come before the indexed access below.
  if (m_person == nullptr || career == nullptr || level < 0 || level > 9 ||
      level >= int(career->jobs.size()))
    return false;
  // For these persons the job at this level must have part-time hours.
  if (m_person->IsTeenOrBelow() || m_person->IsSingleParent())
    return career->jobs.begin()[level].partTimeWorkHours != 0;
  return true;
}

float GetJob::GetMultiplier() {
  if (m_person == nullptr) return 1.0f;
  // The two factors multiply, so one work trait and one idle trait give 1.3 * 0.7 = 0.91.
  return TraitFactor(m_person, kWorkTraits, 1.3f) * TraitFactor(m_person, kIdleTraits, 0.7f);
}

void GetJob::UpdateDemographics(std::vector<Demographic*>& demographics) {
  if (m_person != nullptr) ModifyAll(demographics, m_person, m_spec);
}

void GetJob::Execute() {
  CareerManager* careers = m_person != nullptr ? m_person->GetCareerManager() : nullptr;
  if (careers == nullptr) return;
  // The full-time field is tested first, and the else keeps a single action from joining two
  // careers.
  if (m_spec.fullTimeCareer != CareerDataManager::cUnemployedCareerID)
    careers->JoinCareer(m_spec.fullTimeCareer, m_spec.fullTimeLevel, false);
  else if (m_spec.partTimeCareer != CareerDataManager::cUnemployedCareerID)
    careers->JoinCareer(m_spec.partTimeCareer, m_spec.partTimeLevel, true);
}

// ---- LeaveJob

bool LeaveJob::TukSearchContext::IsValid(Neighbor* person) const {
  const CareerManager* careers = person->GetCareerManager();
  if (careers == nullptr || careers->IsUnemployed() || careers->IsAtWork() ||
      !SameJobAge(person->GetAgeType(), age))
    return false;
  // Retirement is decided before the boss test, so a boss can retire but can neither quit nor be
  // fired.
  if (leave == kRetire) return person->GetNeighborPersonData(kRetiredCareerField) == 0;
  if (careers->IsBoss()) return false;
  // One job at the minimum level is enough. Each level is read only after checking that a job of
  // that kind is held, so an empty slot does not count.
  if (leave == kFired)
    return (!careers->IsUnemployed(false) &&
            careers->GetJobLevel(false) == CareerDataManager::cMinimumJobLevel) ||
           (!careers->IsUnemployed(true) &&
            careers->GetJobLevel(true) == CareerDataManager::cMinimumJobLevel);
  return true;
}

namespace {

struct LeaveKey {
  const char* key;
  uint32_t age;
  LeaveJob::LeaveType leave;
};
// Both factory methods read this table, so a new row is listed and can be created without further
// changes.
const LeaveKey kLeaveKeys[] = {
    {"Quit Job (Teen)", Neighbor::kAgeTeen, LeaveJob::kQuit},
    {"Quit Job (Adult)", Neighbor::kAgeAdult, LeaveJob::kQuit},
    {"Quit Job (Elder)", Neighbor::kAgeElder, LeaveJob::kQuit},
    {"Get Fired (Teen)", Neighbor::kAgeTeen, LeaveJob::kFired},
    {"Get Fired (Elder)", Neighbor::kAgeElder, LeaveJob::kFired},
    {"Get Fired (Adult)", Neighbor::kAgeAdult, LeaveJob::kFired},
    {"Retire (Elder)", Neighbor::kAgeElder, LeaveJob::kRetire},
};

}  // namespace

void LeaveJob::Factory::GetActionKeys(std::vector<const char*>& keys) {
  for (const LeaveKey& k : kLeaveKeys) keys.push_back(k.key);
}

StoryAction* LeaveJob::Factory::CreateAction(const char* key, ActionTuning* tuning) {
  if (key == nullptr) return nullptr;
  for (const LeaveKey& k : kLeaveKeys)
    if (std::strcmp(key, k.key) == 0) return new LeaveJob(tuning, k.age, k.leave);
  return nullptr;
}

LeaveJob::LeaveJob(ActionTuning* tuning, uint32_t age, LeaveType leave)
    : StoryAction(tuning), m_leave(leave), m_age(age) {
  m_person = SelectRandomTukDescription(TukSearchContext{age, leave});
  if (m_person == nullptr) return;
  m_spec.MakeFromTukDescription(m_person);
  // Both kinds of job are cleared, matching Execute, which leaves whichever the person holds. This
  // must follow MakeFromTukDescription, which fills the spec from the person.
  m_spec.fullTimeCareer = CareerDataManager::cUnemployedCareerID;
  m_spec.partTimeCareer = CareerDataManager::cUnemployedCareerID;
}

float LeaveJob::GetMultiplier() {
  if (m_person == nullptr) return 1.0f;
  // The factors are those of GetJob swapped: work traits make leaving less likely, idle traits
  // more.
  return TraitFactor(m_person, kWorkTraits, 0.7f) * TraitFactor(m_person, kIdleTraits, 1.3f);
}

void LeaveJob::UpdateDemographics(std::vector<Demographic*>& demographics) {
  if (m_person != nullptr) ModifyAll(demographics, m_person, m_spec);
}

void LeaveJob::Execute() {
  CareerManager* careers = m_person != nullptr ? m_person->GetCareerManager() : nullptr;
  if (careers == nullptr) return;
  // The full-time job must go first: the part-time step can turn m_leave from kRetire into kQuit,
  // and in the other order the full-time job would be quit instead of retired from.
  if (!careers->IsUnemployed(false)) careers->LeaveCareer(m_leave, false);
  if (!careers->IsUnemployed(true)) {
    // A part-time job is quit, not retired from.
    if (m_leave == kRetire) m_leave = kQuit;
    careers->LeaveCareer(m_leave, true);
  }
}

// ---- PromoteDemote

bool PromoteDemote::TukSearchContext::IsValid(Neighbor* person) const {
  const CareerManager* careers = person->GetCareerManager();
  if (careers == nullptr || careers->IsUnemployed(partTime) || careers->IsAtWork() ||
      !person->IsYoungAdultOrAbove())
    return false;
  const short level = careers->GetJobLevel(partTime);
  // Level 9 is the top and level 0 the bottom, so the one-level step in the constructor and in
  // Execute does not start from the end it would run past.
  if (change == kPromote) return level != 9;
  return !careers->IsBoss(partTime) && level != 0;
}

void PromoteDemote::Factory::GetActionKeys(std::vector<const char*>& keys) {
  keys.insert(keys.end(), {"Promote", "Demote"});
}

StoryAction* PromoteDemote::Factory::CreateAction(const char* key, ActionTuning* tuning) {
  if (key == nullptr) return nullptr;
  if (std::strcmp(key, "Promote") == 0) return new PromoteDemote(tuning, kPromote);
  if (std::strcmp(key, "Demote") == 0) return new PromoteDemote(tuning, kDemote);
  return nullptr;
}

PromoteDemote::PromoteDemote(ActionTuning* tuning, LevelChangeType change)
    : StoryAction(tuning), m_change(change) {
  // Full-time jobs are searched first; a part-time job is considered only when no full-time worker
  // fits.
  m_person = SelectRandomTukDescription(TukSearchContext{change, false});
  if (m_person == nullptr) {
    m_partTime = true;
    m_person = SelectRandomTukDescription(TukSearchContext{change, true});
  }
  if (m_person == nullptr) return;
  m_spec.MakeFromTukDescription(m_person);
  // The reference selects the level of the job that was searched, so a full-time level 3 becomes 4
  // or 2 and the part-time level stays as copied.
  short& level = m_partTime ? m_spec.partTimeLevel : m_spec.fullTimeLevel;
  level = short(level + (change == kPromote ? 1 : -1));
}

float PromoteDemote::GetMultiplier() {
  if (m_person == nullptr) return 1.0f;
  // Only the trait pair that suits the direction counts, and it only raises the value, up to 1.69.
  return m_change == kPromote ? TraitFactor(m_person, kWorkTraits, 1.3f)
                              : TraitFactor(m_person, kIdleTraits, 1.3f);
}

void PromoteDemote::UpdateDemographics(std::vector<Demographic*>& demographics) {
  if (m_person != nullptr) ModifyAll(demographics, m_person, m_spec);
}

void PromoteDemote::Execute() {
  CareerManager* careers = m_person != nullptr ? m_person->GetCareerManager() : nullptr;
  if (careers == nullptr) return;
  // The level is read afresh, so the step is relative to the level held now and not to the one
  // planned in m_spec.
  const short level = careers->GetJobLevel(m_partTime);
  careers->UpdateJobLevel(short(level + (m_change == kPromote ? 1 : -1)), m_partTime);
}

}  // namespace Simulation::StoryProgression
