// The live-mode clock. Once per frame the live mode calls Simulate, which turns the frame time into
// whole ticks of 42 ms of speed-scaled real time; a tick steps every simulated object (persons
// first), then, unless paused, moves the game clock by two game seconds and fires due alarms. The
// simulator also keeps the 48 simulator globals that behaviour trees read and write by index, the
// speed and its multiplier, a pause count, the seed of the shared random generator while objects
// run, the lot values, and the controller-input listeners that behaviour trees register.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/simulator/objects/Commander.h"
#include "game/simulator/objects/ObjectOperandHooks.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/ObjectLinks.h"

class PassiveInfluenceSystem;
class ReconBuffer;
class cXObject;
class EController;
namespace Weather {
struct DamageEvent;
}

class cSimulator : public Commander {
 public:
  enum TukSpeed {
    kSpeedNormal = 0,
    kSpeedSlow = -1,
    kSpeedFast = -2,
    kSpeedFastest = -3,
    kSpeedPause = -4
  };
  enum Mode { kModeNone = 0, kModeLive = 1, kModeAuthor = 4 };
  enum { kGlobalCount = ObjectOperandHooks::kNumGlobals };
  // Globals with a meaning in code.
  enum Global {
    kHour = 0,
    kDay = 1,
    kRaining = 2,
    kSelectedPerson = 3,
    kTimeOfDay = 4,
    kMinute = 5,
    kSecond = 6,
    kMonth = 7,
    kYear = 8,
    kHouseEntered = 9,
    kCurrentHouse = 10,
    kAlwaysFour = 12,
    kFundsLow = 13,
    kFundsHigh = 14,
    kLanguage = 15,
    kSpeed = 16,
    kPauseFlags = 17,
    kSpeedAfterLoad = 18,
    kMode = 19,
    kKeptAcrossLoad = 20,
    kLiveValue = 25,
    kDaysElapsed = 28,
    kDaysInMonth = 29,
    kFreeWill = 30,
    kCheatsHigh = ObjectOperandHooks::kGlobalCheatsHigh,
    kObjectsLow = 33,
    kObjectsHigh = 34,
    kArchLow = 35,
    kArchHigh = 36,
    kFreeWillOverride = 39,
    kNoDepreciation = 41,
    kCheatsLow = ObjectOperandHooks::kGlobalCheatsLow,
  };
  static constexpr float kTickMilliseconds = 42.0f;
  static constexpr float kMaxAccumulated = 2520.0f;  // 60 ticks
  static constexpr float kMaxFrameMilliseconds = 66.67f;
  static constexpr uint32_t kSimulatorResourceID = 1;

  struct ListenPacket {
    uint16_t objectId = 0;
    uint16_t personId = 0;
    uint32_t command = 0;
    uint16_t inputIndex = 0;
    bool active = false;
    bool removePending = false;
  };

  static const float SPEED_MULTIPLIER_REGULAR;
  static int TICKS_PER_MINUTE;
  static int TICKS_PER_HOUR;
  // Set: the next clock step adds no seconds.
  static bool bSkipATimeAdvance;
  // The controller of player one, whose commands listeners wait for; null: none, and every
  // listener filter step does nothing and reports failure.
  static EController* s_listenController;
  // Whether build/buy mode is active (the live mode's state); null: never.
  static bool (*s_buildBuyActive)();
  // The 32-bit mask of active player cheats: the game-wide state's EGlobal::GetPlayerCheats, which
  // lies above this library and is installed by the code that makes the game's simulator; null:
  // none active.
  static uint32_t (*s_playerCheats)();
  // The neighbourhood manager's HoodManager::GuidIsOk, which lies above this library and is
  // installed by the code that makes the game's simulator: false for an object definition GUID
  // left out of value counts. Null: every GUID counts.
  static bool (*s_guidIsOk)(uint32_t guid);

  cSimulator();
  ~cSimulator() override;

  bool DoCommand(short command, int argument) override;
  void Init();

  short GetGlobal(short i) const;
  void SetGlobal(short i, short v);
  // A pointer to global i for behaviour trees; false for 11, 32, 46 and 48 or more.
  bool GetGlobalRef(short i, short** out);
  // What a behaviour tree reads for a global GetGlobalRef refuses: the cheat halves (32 high, 46
  // low) fetched afresh, global 11 as GetGlobal gives it.
  short GetTreeReadOnlyGlobal(short i);
  // Reads the active player cheats, stores the low 16 bits in global 46 and the high 16 bits in
  // global 32, and returns the mask.
  uint32_t GetPlayerCheatsValue();
  short GetTimeOfDay() const { return m_globals[kTimeOfDay]; }
  short GetSpeed() const { return m_globals[kSpeed]; }
  short GetMode() const { return m_globals[kMode]; }
  void SetMode(Mode mode) { m_globals[kMode] = static_cast<short>(mode); }
  float GetSpeedMultiplier() const { return m_speedMultiplier; }
  int GetTicks() const { return m_ticks; }
  uint32_t GetPauseCount() const { return m_pauseCount; }
  GameTime& GetCurrentGameTime() { return m_currentTime; }
  // The game time the clock globals (year, month, day, hour, minute, second) give now.
  GameTime ClockTime() const {
    return GameTime(m_globals[kYear], m_globals[kMonth], m_globals[kDay], m_globals[kHour],
                    m_globals[kMinute], m_globals[kSecond]);
  }
  int GetLotValue() const { return m_lotValue; }
  int GetArchValue() const { return m_archValue; }
  int GetObjectsValue() const { return m_objectsValue; }
  void SetArchValue(int v) { m_archValue = v; }
  void SetObjectsValue(int v) { m_objectsValue = v; }
  bool IsFastForwardEnable() const { return m_fastForwardEnabled; }
  bool IsStalled() const { return m_stalled; }
  void SetSpeedForRuqandCAP() { m_speedMultiplier = 1.0f; }
  uint32_t GetSimulationSeed() const { return m_simulationSeed; }
  int GetCurrentObjectId() const { return m_currentObjectId; }
  int GetPreloadedLot() const { return m_preloadedLot; }
  float GetAccumulator() const { return m_accumulator; }

  bool IsPausedAtAll() const;
  bool IsPaused() const { return IsPausedAtAll(); }
  bool IsStopped() const;
  void UpdateSpeed();
  void SetSpeed(TukSpeed s);
  void SetFastForwardEnable(bool enable);
  void IncPause();
  void ReleasePause();
  // The player pressed back while the selected Tuk had nothing it could cancel: the Tuk's
  // trees read the mark (person-data field 35).
  void NotifyTukOfCancel();
  void Pause();
  void Resume();
  void SetGameTime(short year, short month, short day, short hour, short minute, short second);
  void SetGameTime(GameTime t);
  GameTime::TimeOfDay ComputeTimeOfDay() const;

  static bool IsValidSpeed(int s) { return s >= -3 && s <= 0; }
  static float TranslateSpeedToFloat(int s);
  static bool IsInFastFowardState(int s) { return s == -2 || s == -3; }

  // Once per live-mode frame.
  void Simulate();
  bool SimulateOneTick();
  bool TickAllObjects();
  bool SimulateObject(cXObject* object, bool pausedRun);
  void UpdateGameTime(short seconds, bool& hourChanged, bool& dayChanged);
  // Puts the unclamped frame time back into _dt.
  void RestoreTrueDt();
  // The end-of-game challenge is due: from month 2, day 23, 06:30 of any year.
  bool EndOfGameChallengeDue() const;

  // Every live object with a tree at entry point 34 runs it with parameter 0 = on.
  void NotifyBuildModeObjects(int on);
  // The weather's damage event handed to every live object's damage handler with level 1.
  void ApplyGlobalDamage(const Weather::DamageEvent& event);

  void PreLoadLotDataset(int lot);
  void PostDelRefLotDataset();

  bool AddListener(uint16_t objectId, uint16_t personId, uint32_t command, uint16_t inputIndex);
  void RemoveListener(uint16_t objectId, uint16_t personId, uint32_t command, uint16_t inputIndex);
  void RemoveAllForListener(uint16_t objectId);
  void RemoveAllListeners();
  void ListenForInputs();
  const std::vector<ListenPacket>& GetListeners() const { return m_listeners; }

  // The 'TUKI' record; a read fails (through the buffer) when the data run out.
  void DoStream(ReconBuffer* b, int version);

  // The passive influences of the lot, made by Init; null before.
  PassiveInfluenceSystem* GetPassiveInfluenceSystem() const { return m_passiveInfluence.get(); }

 private:
  bool TurnOnEvent(ListenPacket& p);
  bool TurnOffEvent(ListenPacket& p);
  void StartListenerFilter();
  void StopListenerFilter();
  void CheckForEvent(ListenPacket& p);
  void CheckForGameTimeChangeThresholds(bool hourChanged, bool dayChanged);
  void ApplyInitalObjectDepreciation();

  // What the world objects reach of the simulation, installed while the simulator exists.
  ObjectLinks m_objectLinks;
  std::vector<ListenPacket> m_listeners;
  bool m_listenerWalk = false;
  uint16_t m_listeningPerson = 0;
  bool m_listenerFilterOn = false;
  int32_t m_activeEvents = 0;
  uint32_t m_listenerFilterId = 0;
  bool m_listenersSuspended = false;
  short m_globals[kGlobalCount] = {};
  float m_speedMultiplier = 0.0f;
  int32_t m_ticks = 0;
  float m_accumulator = 0.0f;
  float m_savedDt = -1.0f;
  int32_t m_lotValue = 8500;
  int32_t m_archValue = 0;
  int32_t m_objectsValue = 0;
  uint32_t m_simulationSeed = 0;
  int32_t m_preloadedLot = 0;
  int32_t m_currentObjectId = 0;
  GameTime m_currentTime;
  uint32_t m_pauseCount = 0;
  bool m_streaming = false;
  bool m_stalled = false;
  bool m_inSimulate = false;
  bool m_buildBuy = false;
  bool m_fastForwardEnabled = true;
  std::unique_ptr<PassiveInfluenceSystem> m_passiveInfluence;
};
