// Story progression: the town changes its households, jobs and relationships by itself. The
// manager owns the demographic tuning and the town's demographics and the factories of the story
// actions by key. On a game-time alarm (about 1 o'clock each night) it runs one attempt: the
// demographics propose candidate actions, each is scored against the town, one is drawn by score
// and executed, and another attempt follows an hour later while the town still wants changing.
// Recently used action categories are damped for a while.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/simulator/persons/AlarmManager.h"

class ERQuickdata;

namespace Simulation::StoryProgression {

class ActionTuning;
class DemographicTuning;
class DemographicTuningTable;
class Demographics;
class StoryAction;
class StoryActionFactory;

enum Mode : int32_t { kModeOff = 0, kModeInfrequent = 1, kModeFrequent = 2 };

class StoryProgressionManager : public AlarmListener {
 public:
  // The game's manager, made on first use over the objects database.
  static StoryProgressionManager* Instance();
  // Destroys the game's manager (its alarm goes with it); the next Instance() makes a new one.
  static void DestroyInstance();
  // A manager over the given database (the object folder's when null), for tests and benchmarks.
  explicit StoryProgressionManager(const ERQuickdata* database = nullptr);
  ~StoryProgressionManager() override;
  StoryProgressionManager(const StoryProgressionManager&) = delete;
  StoryProgressionManager& operator=(const StoryProgressionManager&) = delete;

  void OnAlarmReceive(Alarm* alarm) override;

  // The action of the key when both a factory and a tuning row have it; owned by the caller.
  StoryAction* CreateAction(const char* key);
  StoryAction* CreateAction(const std::string& key) { return CreateAction(key.c_str()); }
  const DemographicTuning* GetTuning(const char* name) const;
  void SetMode(Mode mode);
  Mode GetMode() const { return m_mode; }
  bool AllowMoreStoryProgressionMoveIns() const;

  void RegisterFactories();
  void RegisterFactory(StoryActionFactory* factory);
  void Schedule();
  void ScheduleNextUpdate(unsigned hours);
  void ScheduleInfrequent();
  void ScheduleFrequent();
  // One attempt; true asks for another attempt soon.
  bool TryOneAction();
  void DecayAttenuation();
  void SetDelayMultiplier(float multiplier);

  // The hours from the hour of day (a float) to the next alarm of the night.
  static unsigned HoursToNightlyAttempt(float hourOfDay);

  DemographicTuningTable& GetTuningTable() { return *m_table; }
  Demographics& GetDemographics() { return *m_demographics; }
  const std::vector<float>& GetAttenuation() const { return m_attenuation; }
  float GetDelayMultiplier() const { return m_delayMultiplier; }
  unsigned GetAlarmId() const { return m_alarmId; }
  size_t GetFactoryCount() const { return m_factories.size(); }
  // How many attempts ran and how many executed an action, since the manager was made.
  int GetAttemptCount() const { return m_attempts; }
  int GetExecutedCount() const { return m_executed; }
  // The key of the last executed action ("" for none).
  const std::string& GetLastExecutedKey() const { return m_lastExecutedKey; }

  // The manager Instance() gives (null restores the game's own), for tests.
  static void SetInstanceForTest(StoryProgressionManager* manager);

 private:
  static float NowInHours();

  std::unique_ptr<DemographicTuningTable> m_table;
  std::unique_ptr<Demographics> m_demographics;
  std::map<std::string, StoryActionFactory*> m_factories;
  Mode m_mode = kModeOff;
  float m_delayMultiplier = 0.0f;
  std::vector<float> m_attenuation;
  float m_lastDecayTime = 0.0f;
  unsigned m_alarmId = AlarmManager::kNoAlarm;
  bool m_dailyPass = false;
  int m_attempts = 0;
  int m_executed = 0;
  std::string m_lastExecutedKey;
};

}  // namespace Simulation::StoryProgression
