/*
 * Runs the town's attempts at changing itself from a single pending game alarm. OnAlarmReceive
 * makes one attempt through TryOneAction, and its result picks the next alarm: an hour later while
 * the town wants more, otherwise whatever the mode's schedule gives. The tuning table feeds the
 * demographics, which propose and score the candidates. Attempts share m_attenuation, one damping
 * value per category, which an executed action sets and DecayAttenuation lowers with game time.
 */
#include "game/simulator/goals/StoryProgressionManager.h"

#include "game/simulator/goals/Demographic.h"
#include "game/simulator/goals/DemographicTuningTable.h"
#include "game/simulator/goals/HouseholdActions.h"
#include "game/simulator/goals/JobActions.h"
#include "game/simulator/goals/LifeActions.h"
#include "game/simulator/goals/StoryAction.h"
#include "game/simulator/goals/TraitManager.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/InteractionReport.h"
#include "game/simulator/persons/RandomUtil.h"

namespace Simulation::StoryProgression {

namespace {

StoryProgressionManager* s_testInstance = nullptr;

bool InAuthorMode() {
  const HouseholdServices& services = GetHouseholdServices();
  return services.isAuthorMode != nullptr && services.isAuthorMode();
}

}  // namespace

namespace {
// The game's manager, made on first use and destroyed with the game's singletons, so that each
// game measures its own town from its own objects database with no damping or alarm left over
// from the one before.
StoryProgressionManager* s_gameManager = nullptr;
}  // namespace

StoryProgressionManager* StoryProgressionManager::Instance() {
  if (s_testInstance != nullptr) return s_testInstance;
  if (s_gameManager == nullptr) s_gameManager = new StoryProgressionManager();
  return s_gameManager;
}

void StoryProgressionManager::DestroyInstance() {
  delete s_gameManager;
  s_gameManager = nullptr;
}

void StoryProgressionManager::SetInstanceForTest(StoryProgressionManager* manager) {
  s_testInstance = manager;
}

StoryProgressionManager::StoryProgressionManager(const ERQuickdata* database)
    : m_table(std::make_unique<DemographicTuningTable>(database)),
      m_demographics(std::make_unique<Demographics>(m_table.get())) {
  RegisterFactories();
  // Categories index the attenuation directly, so the vector has to reach the largest one:
  // categories up to 3 give 4 entries, and a table without categories gives none.
  int32_t largest = -1;
  for (const auto& entry : m_table->GetCategoryTuningMap())
    if (entry.first > largest) largest = entry.first;
  m_attenuation.assign(size_t(largest + 1), 0.0f);
  m_lastDecayTime = NowInHours();
  // This comes last because it sets the first alarm, which needs the demographics; m_mode starts
  // as kModeOff, so the call counts as a change.
  SetMode(kModeInfrequent);
}

StoryProgressionManager::~StoryProgressionManager() {
  // The alarm was set with this object as its listener, so it must not outlive the object.
  if (m_alarmId != AlarmManager::kNoAlarm)
    if (AlarmManager* alarms = GetAlarmManager()) alarms->RemoveAlarm(m_alarmId);
  // A factory sits in the map once for each of its keys, so the pointers are gathered without
  // repeats; deleting per entry would free the same factory several times.
  std::vector<StoryActionFactory*> destroyed;
  for (auto& entry : m_factories) {
    bool seen = false;
    for (StoryActionFactory* f : destroyed) seen = seen || f == entry.second;
    if (!seen) destroyed.push_back(entry.second);
  }
  for (StoryActionFactory* f : destroyed) delete f;
  // Instance() would otherwise keep handing out the destroyed manager.
  if (s_testInstance == this) s_testInstance = nullptr;
}

float StoryProgressionManager::NowInHours() {
  return float(GameTime::Now().GetSecondsSinceEpoch()) / 3600.0f;
}

void StoryProgressionManager::OnAlarmReceive(Alarm* alarm) {
  (void)alarm;
  m_alarmId = AlarmManager::kNoAlarm;  // a one-shot alarm is gone once delivered
  if (InAuthorMode()) return;
  // Set by ScheduleInfrequent and cleared here, so the traits are shuffled on the nightly alarm
  // and not again on the hourly attempts that follow it.
  if (m_dailyPass) {
    m_dailyPass = false;
    ShuffleTraitsForFlipFlopper();
  }
  if (TryOneAction())
    ScheduleFrequent();
  else
    Schedule();
}

StoryAction* StoryProgressionManager::CreateAction(const char* key) {
  if (key == nullptr) return nullptr;
  ActionTuning* tuning = m_table->FindActionTuning(key);
  auto it = m_factories.find(key);
  if (tuning == nullptr || it == m_factories.end()) return nullptr;
  return it->second->CreateAction(key, tuning);
}

const DemographicTuning* StoryProgressionManager::GetTuning(const char* name) const {
  return name != nullptr ? m_table->FindDemographicTuning(name) : nullptr;
}

bool StoryProgressionManager::AllowMoreStoryProgressionMoveIns() const {
  return m_demographics->AllowMoreStoryProgressionMoveIns();
}

// The multiplier scales how fast damping decays: 0 holds it, 1 counts plain game days, and 60 lets
// a game day's worth pass in 24 game minutes.
void StoryProgressionManager::SetMode(Mode mode) {
  if (mode == m_mode) return;
  switch (mode) {
    case kModeOff: SetDelayMultiplier(0.0f); break;
    case kModeInfrequent: SetDelayMultiplier(1.0f); break;
    case kModeFrequent: SetDelayMultiplier(60.0f); break;
    default: break;
  }
  m_mode = mode;
  Schedule();
}

void StoryProgressionManager::SetDelayMultiplier(float multiplier) {
  if (multiplier == m_delayMultiplier) return;
  // Restarting the clock keeps the hours before the change from being counted at the new rate.
  m_lastDecayTime = NowInHours();
  m_delayMultiplier = multiplier;
}

void StoryProgressionManager::RegisterFactories() {
  // Filling the map again would replace the factories in it and leave the earlier ones without an
  // owner.
  if (!m_factories.empty()) return;
  RegisterFactory(new CreateHousehold::Factory);
  RegisterFactory(new CreateAndMoveIn::Factory);
  RegisterFactory(new EmigrateHousehold::Factory);
  RegisterFactory(new AddTuk::Factory);
  RegisterFactory(new KillTuk::Factory);
  RegisterFactory(new MergeHouseholds::Factory);
  RegisterFactory(new SplitHousehold::Factory);
  RegisterFactory(new MoveInHousehold::Factory);
  RegisterFactory(new MoveOutHousehold::Factory);
  RegisterFactory(new GetJob::Factory);
  RegisterFactory(new LeaveJob::Factory);
  RegisterFactory(new PromoteDemote::Factory);
  RegisterFactory(new ChangeRelationship::Factory);
}

void StoryProgressionManager::RegisterFactory(StoryActionFactory* factory) {
  if (factory == nullptr) return;
  std::vector<const char*> keys;
  factory->GetActionKeys(keys);
  for (const char* key : keys) m_factories[key] = factory;
}

void StoryProgressionManager::Schedule() {
  if (m_mode == kModeInfrequent)
    ScheduleInfrequent();
  else if (m_mode == kModeFrequent)
    ScheduleFrequent();
}

void StoryProgressionManager::ScheduleFrequent() { ScheduleNextUpdate(1); }

// Rounds to the nearest hour, then counts to 1 o'clock: 13:10 rounds to 13 and gives 24 - 13 + 1 =
// 12, so 01:10. Hour 0 gives 1, and so does a clock reading of 24.3. From 0:30 the hour rounds to
// 1 and the wait is a full 24 hours.
unsigned StoryProgressionManager::HoursToNightlyAttempt(float hourOfDay) {
  const int h = int(hourOfDay + 0.5f);
  return h < 1 ? unsigned(1 - h) : unsigned(24 - h + 1);
}

void StoryProgressionManager::ScheduleInfrequent() {
  // The hour of day with its minutes and seconds (the clock reads 00:00 to 00:29 as 24 and more).
  const int seconds = GameTime::Now().GetCurrentTimeInSeconds();
  const float hour = float(seconds) / 3600.0f;
  m_dailyPass = true;
  ScheduleNextUpdate(HoursToNightlyAttempt(hour));
}

void StoryProgressionManager::ScheduleNextUpdate(unsigned hours) {
  // A game whose objects database holds no story tuning has nothing to measure: no alarm.
  if (InAuthorMode() || m_demographics->GetAll().empty()) return;
  AlarmManager* alarms = GetAlarmManager();
  if (alarms == nullptr) return;
  // The new alarm replaces the pending one, so the manager waits for one alarm at a time.
  if (m_alarmId != AlarmManager::kNoAlarm) alarms->RemoveAlarm(m_alarmId);
  m_alarmId = alarms->AddCodeAlarm(false, GameTime::Now() + int(hours) * 3600,
                                   AlarmManager::NullRepeatLength, this, 0);
}

void StoryProgressionManager::DecayAttenuation() {
  const float now = NowInHours();
  const float days = m_delayMultiplier * (now - m_lastDecayTime) / 24.0f;
  // The clock moves on even when nothing decays, so hours spent at multiplier 0 are not made up
  // later.
  m_lastDecayTime = now;
  if (!(days > 0.0f)) return;
  for (size_t i = 0; i < m_attenuation.size(); ++i) {
    if (m_attenuation[i] <= 0.0f) continue;
    const DemographicTuningTable::DelayTuning* delay = m_table->FindDelayTuning(int32_t(i));
    if (delay == nullptr) continue;
    // With a maximum delay of 4 days, 12 hours at multiplier 1 take 0.5 / 4 = 0.125 off. A maximum
    // of 0 takes off a full 1 instead of dividing by zero.
    m_attenuation[i] -= delay->GetMax() != 0.0f ? days / delay->GetMax() : 1.0f;
    if (m_attenuation[i] < 0.0f) m_attenuation[i] = 0.0f;
  }
}

bool StoryProgressionManager::TryOneAction() {
  ++m_attempts;
  bool result = false;
  DecayAttenuation();
  m_demographics->Collect();
  std::vector<StoryAction*> candidates;
  m_demographics->GenerateActions(candidates);
  if (candidates.empty()) return false;
  // Invalid candidates and those scoring 0 or less keep weight 0, so that weights and candidates
  // share their indices.
  std::vector<float> weights(candidates.size(), 0.0f);
  float best = 0.0f;
  auto categoryOf = [this](StoryAction* action) -> int32_t {
    const ActionTuning* tuning = action->GetTuning();
    return tuning != nullptr ? tuning->GetCategory() : -1;
  };
  for (size_t i = 0; i < candidates.size(); ++i) {
    StoryAction* candidate = candidates[i];
    if (!candidate->IsValid()) continue;
    float damping = 1.0f;
    const int32_t c = categoryOf(candidate);
    if (c >= 0 && size_t(c) < m_attenuation.size()) damping = 1.0f - m_attenuation[size_t(c)];
    const float score = m_demographics->ScoreAction(candidate, damping);
    if (score > 0.0f) {
      weights[i] = score;
      if (score > best) best = score;
    }
  }
  const size_t drawn = size_t(RandomUtil::GetWeightedIndex(weights));
  StoryAction* chosen = candidates[drawn];
  // The draw gives an index even when no candidate scored, so a weight of 0 is refused here.
  if (weights[drawn] > 0.0f && chosen->IsValid()) {
    chosen->Execute();
    ++m_executed;
    const ActionTuning* tuning = chosen->GetTuning();
    m_lastExecutedKey = tuning != nullptr ? tuning->GetKey() : std::string();
    ReportStoryAction(m_lastExecutedKey.c_str());
    const int32_t c = categoryOf(chosen);
    const DemographicTuningTable::DelayTuning* delay = m_table->FindDelayTuning(c);
    // The damping is set, not added up: a maximum of 4 days gives 1 / 4 = 0.25, and the category's
    // next candidate is scored with 0.75 until it decays.
    if (c >= 0 && size_t(c) < m_attenuation.size() && delay != nullptr && delay->GetMax() > 0.0f)
      m_attenuation[size_t(c)] = 1.0f / delay->GetMax();
  }
  // The best score sets the chance of another attempt: 0.5 gives 0.8 * 0.5 = 0.4, and scores of 1
  // or more stop at 0.8, so even an eager town may pause.
  if (best > 0.0f) result = RandomUtil::RandomChance01(0.8f * (best < 1.0f ? best : 1.0f));
  // The attempt owns its candidates, the executed one included, which is why its key was copied
  // out before this.
  for (StoryAction* candidate : candidates) delete candidate;
  return result;
}

}  // namespace Simulation::StoryProgression
