// The town's weather: one instance for the whole game, made with the game singletons and reached
// through GetWeatherManager() (null when there is none). It walks through weather states ("clear",
// "hurricane", "rainy", "stormy") chosen by the month's weights, each a list of timed sequences
// that set the wind, rain, cloud, fog and gloom levels; it blends gloom, fog, rain and the level's
// cloud domes between sequences and fog and bloom by the time of day ("WEATHER_BIN"), changes the
// wind, throws lightning, shakes the town, accumulates damage, keeps a log of the last 100 weather
// changes for the save, follows the sun and the moon, drives the rain effect and switches the
// animations of the mid-lot scenery by state ("MIDLOTWEATHER_BIN").
//
// The house calls Update each frame with the game time and the level calls Draw. What the weather
// needs of the game-wide state (the lot's and the world's data), the simulator and the sound player
// comes through WeatherLinks, installed by the game application.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "base/BE.h"
#include "base/EVec2.h"
#include "base/EVec3.h"
#include "base/EVec4.h"
#include "base/VECTOR.h"
#include "game/weather/service/Weather.h"
#include "game/weather/service/WeatherService.h"

class ERC;
class ERQuickdata;
template <typename T>
struct ERQTable;
class RainEffect;

namespace Level {
struct LevelData;
struct WorldData;
struct MonthData;
struct DayData;
struct LightingSequence;
}  // namespace Level

namespace Weather {

enum WeatherStateType : int { kClear = 0, kHurricane = 1, kRainy = 2, kStormy = 3 };

// One timed step of a state (36 bytes).
struct WeatherSequence {
  BE<int32_t> duration;
  BE<int32_t> transitionTime;
  BE<int32_t> windLevel;
  BE<int32_t> rainLevel;
  BE<int32_t> lightningInterval;
  BE<float> lightningChance;
  BE<float> gloom;
  BE<int32_t> cloudLevel;
  BE<int32_t> fogLevel;
};
static_assert(sizeof(WeatherSequence) == 36);

// A row of "WeatherState": its sequences, one weight per calendar month, its type.
struct WeatherState {
  VECTOR<WeatherSequence> sequences;
  VECTOR<BE<int32_t>> monthWeights;
  BE<int32_t> type;
};
static_assert(sizeof(WeatherState) == 12);

struct WindLevelRef {
  BE<int32_t> changeInterval;
  BE<float> minSpeed;
  BE<float> maxSpeed;
  BE<float> speedJitter;
  BE<float> directionJitter;
  VECTOR<BE<float>> damage;
  BE<uint32_t> plantAnimation;
};
static_assert(sizeof(WindLevelRef) == 28);

struct RainLevelRef {
  VECTOR<BE<float>> damage;
  BE<uint32_t> animation;
};
static_assert(sizeof(RainLevelRef) == 8);

struct FogLevelRef {
  BE<float> intensity;
  VECTOR<BE<float>> colour;
};
static_assert(sizeof(FogLevelRef) == 8);

struct WeatherSounds {
  VECTOR<BE<uint32_t>> events;
};
static_assert(sizeof(WeatherSounds) == 4);

// The animations a mid-lot model plays in each state type (0: none).
struct MidLotAnim {
  uint32_t key = 0;
  uint32_t anims[4] = {};
};

}  // namespace Weather

// One entry of the weather's log.
struct WeatherEvent {
  enum Kind : int16_t { kChangeNewWind = 0, kChangeSameWind = 1, kEarthquake = 2 };
  int32_t time = 0;
  int16_t kind = 0;
  uint8_t windLevel = 0;
  uint8_t rainLevel = 0;
};

// The fog and bloom of a time of day.
struct TimeOfDayEffectEntry {
  uint32_t time = 0;
  float frameAmplification = 0.0f;
  float bloomThreshold = 0.0f;
  float bloomAmplification = 0.0f;
  float fogAmount = 0.0f;
  EVec4 fogColour{0.6f, 0.74f, 0.83f, 1.0f};
  float fogStart = 0.0f;
  float fogEnd = 1250.0f;
};

struct TimeOfDaySequence {
  int type = 0;
  std::vector<TimeOfDayEffectEntry> entries;
};

// The rain the weather draws; made by the level side (RainEffect).
class WeatherRainEffect {
 public:
  virtual ~WeatherRainEffect() = default;
  virtual void SetRainRate(unsigned int animId, float blendTime) = 0;
  virtual void SetWindAcceleration() = 0;
  virtual void Update() = 0;
  virtual void Draw(ERC* rc) = 0;
};

// What the weather reaches above the world library; each may be null (then: nothing, or none).
struct WeatherLinks {
  // The world data row and the current lot's level data of "WORLD", or null.
  const Level::WorldData* (*worldData)() = nullptr;
  const Level::LevelData* (*currentLotData)() = nullptr;
  // The current lot's day/night lighting sequence (the "Default" one when the lot has none).
  const Level::LightingSequence* (*dayNightSequence)() = nullptr;
  // The simulator's weather damage; false without a simulator or a current house.
  bool (*applyGlobalDamage)(const Weather::DamageEvent& event) = nullptr;
  // Sets the simulator's earthquake bit; false without a simulator.
  bool (*startEarthquake)() = nullptr;
  // The game's sound player plays a sound event from source 0 with the delay value.
  void (*playSound)(uint32_t soundEvent, int delay) = nullptr;
  // The bloom's target settings (frame amplification, threshold, amplification).
  void (*setBloom)(float frameAmplification, float threshold, float amplification) = nullptr;
  // The persons' animators hear whether it rains.
  void (*setRaining)(bool raining) = nullptr;
  // The simulator's speed multiplier (1 without one).
  float (*speedMultiplier)() = nullptr;
};
WeatherLinks& GetWeatherLinks();

class WeatherManager : public WeatherService {
 public:
  static constexpr float STATE_TRANSITION_SECONDS = 600.0f;
  static constexpr int32_t SECONDS_BETWEEN_MOON_PHASE_UPDATE = 86400;
  static constexpr int kLogSize = 100;
  static constexpr int32_t kDamageInterval = 3600;
  static constexpr int32_t kSunMoonInterval = 15;
  // Lot weather flags.
  static constexpr uint32_t kLotNoWind = 1u << 0;
  static constexpr uint32_t kLotNoWindyPlants = 1u << 1;
  static constexpr uint32_t kLotNoRain = 1u << 4;
  static constexpr uint32_t kLotNoLightning = 1u << 5;
  static constexpr uint32_t kLotNoGloom = 1u << 6;
  static constexpr uint32_t kLotOwnFog = 1u << 8;
  static constexpr uint32_t kLotNoDamage = 1u << 9;
  static constexpr uint32_t kLotNoEarthquakes = 1u << 10;
  static constexpr uint32_t kLotNoSunMoon = 1u << 11;
  // Weather flags.
  static constexpr uint32_t kTransitionDone = 1u << 0;
  static constexpr uint32_t kSunCalculated = 1u << 3;
  static constexpr uint32_t kMoonCalculated = 1u << 4;

  static const char* const ms_szWindLevelNames[5];
  static const char* const ms_szRainLevelNames[5];
  static const char* const ms_szFogLevelNames[4];

  WeatherManager();
  ~WeatherManager() override;
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  // Takes "WORLD" and its weather tables, the effect sequences of "WEATHER_BIN" and the mid-lot
  // animations of "MIDLOTWEATHER_BIN".
  void Init();
  // A new game: the clock at the game's start, the log and damage cleared, the default weather.
  void Reset();
  void Update(int32_t now);
  void Draw(ERC* rc);
  void Resume(int32_t now);
  // Resumes at the game's current time.
  void Resume();

  void SetCurrentTime(int32_t gameSeconds);
  int32_t GetCurrentTime() const { return m_clock; }
  int GetCurrentHour() const;
  int GetCurrentMinute() const;
  float GetShaderDT() const { return 1.0f / 60.0f; }
  void SetTimeOverride(bool on) { m_timeOverride = on; }
  void ChangeTimeOverride(int32_t t) { m_overrideTime = t; }
  bool IsOverrideTime() const { return m_timeOverride; }
  int32_t GetOverrideTime() const { return m_overrideTime; }

  // ---- states ----
  int GetNumWeatherSequences(const char* name) const override;
  void SetWeatherState(const char* name, int sequence, bool immediate) override;
  void SetToDefaultWeather() { SetWeatherState("clear", 0, false); }
  // The clock at the end of the current sequence: advances when due; 0 then, else the elapsed time.
  int32_t AdvanceTime(int32_t clock);
  void ChooseNewWeatherState();
  void SetTransitionVariables(float t);
  const Weather::WeatherState* GetCurrentWeatherState() const { return m_currentState; }
  int32_t GetStateStart() const { return m_stateStart; }
  int32_t GetSequenceStart() const { return m_sequenceStart; }

  // ---- levels ----
  void SetWindLevel(int level) override;
  void SetRainLevel(int level) override;
  void SetFogLevel(int level);
  int GetFogLevel() const { return m_fogLevel; }
  void SetGloomLevel(float level) override {
    m_gloom = level;
    m_targetGloom = level;
  }
  void SetTargetGloomLevel(float level) { m_targetGloom = level; }
  void SetSunMoonAdditionalOffset(const EVec3& offset) { m_sunMoonOffset = offset; }
  void ChangeWind();
  void TriggerLightningEffect() override;
  float GetLightningFlash() const { return m_lightningFlash; }
  void TriggerEarthquakeEffect();
  void ApplyGlobalDamage();
  void ResetDamageAccumulation();
  const float* GetDamageAccumulation() const { return m_damage; }
  WeatherRainEffect* GetRainEffect() const { return m_rainEffect.get(); }
  uint32_t GetLotWeatherFlags() const { return m_lotFlags; }
  void SetLotWeatherFlags(uint32_t flags) { m_lotFlags = flags; }

  // ---- effects by time of day ----
  static TimeOfDayEffectEntry BlendSequence(const TimeOfDaySequence& sequence, uint32_t x);
  void UpdateEffects();
  const TimeOfDayEffectEntry& GetCurrentEffects() const { return m_effects; }
  // Reads "WEATHER_BIN"; false (and nothing changed) when the data is short or damaged.
  static bool ReadEffectSequences(const uint8_t* data, uint32_t size,
                                  std::vector<TimeOfDaySequence>& out);
  // Reads "MIDLOTWEATHER_BIN" (its text, at most `size` bytes).
  static void ReadMidLotAnims(const char* text, uint32_t size,
                              std::map<uint32_t, Weather::MidLotAnim>& out);
  void SetEffectSequences(std::vector<TimeOfDaySequence> sequences);
  void ApplyMidLotWeatherAnimations(int type);

  // ---- log ----
  bool AddEvent(const WeatherEvent& event);
  bool OfferWeatherEvent();
  int GetLogCount() const { return m_logCount; }
  // Event i, 0 the oldest.
  const WeatherEvent& GetLogEvent(int i) const { return m_log[(m_logHead + i) % kLogSize]; }
  bool DoStream(ReconBuffer* stream, int version) override;

  // ---- sun and moon ----
  void UpdateSunMoon();
  const EVec3& GetSunPosition() const { return m_sunPosition; }
  const EVec3& GetSunDirection() const { return m_sunDirection; }
  const EVec3& GetMoonPosition() const { return m_moonPosition; }
  const EVec3& GetMoonDirection() const { return m_moonDirection; }
  int32_t GetSunrise() const { return m_sunrise; }
  int32_t GetSunset() const { return m_sunset; }
  int32_t GetMoonrise() const { return m_moonrise; }
  int32_t GetMoonset() const { return m_moonset; }
  int GetMoonPhase() const { return m_moonPhase; }

  // The time parts of a game time: month and day from 0, hour 6..29 and minute 30..89 (the game
  // day starts at 06:30).
  static void TimeParts(int32_t t, int& year, int& month, int& day, int& hour, int& minute,
                        int& second);

 protected:
  void SuspendWeather() override;
  bool LotForbidsWind() const override { return (m_lotFlags & kLotNoWind) != 0; }
  bool LotForbidsRain() const override { return (m_lotFlags & kLotNoRain) != 0; }

 private:
  const Weather::FogLevelRef* FogRow(int level) const;
  void ResetWaits();
  void FetchLotData();
  void TellRaining(bool raining);
  void DestroyRainEffect();
  void CalculateSun(int month, int day);
  void CalculateMoon(int day);
  void SunMoonPath(int32_t rise, int32_t set, float azimuth, float& zenith, float& heading,
                   EVec3& position, EVec3& direction) const;

  ERQuickdata* m_world = nullptr;
  const ERQTable<Weather::WeatherState>* m_stateTable = nullptr;
  const ERQTable<Weather::WindLevelRef>* m_windTable = nullptr;
  const ERQTable<Weather::RainLevelRef>* m_rainTable = nullptr;
  const ERQTable<Weather::FogLevelRef>* m_fogTable = nullptr;
  const ERQTable<Weather::WeatherSounds>* m_soundsTable = nullptr;
  const Level::WorldData* m_worldData = nullptr;
  int32_t m_monthlyTotals[12] = {};
  std::vector<TimeOfDaySequence> m_effectSequences;
  uint32_t m_flags = 0;
  int32_t m_clock = 0;
  const Weather::WeatherState* m_currentState = nullptr;
  const Weather::WeatherState* m_previousState = nullptr;
  const Weather::WeatherSequence* m_currentSequence = nullptr;
  const Weather::WeatherSequence* m_previousSequence = nullptr;
  int32_t m_sequenceStart = 0;
  int32_t m_stateStart = 0;
  TimeOfDayEffectEntry m_effects;
  const Weather::WindLevelRef* m_windRow = nullptr;
  int32_t m_nextWindChange = 0;
  const Weather::RainLevelRef* m_rainRow = nullptr;
  std::unique_ptr<WeatherRainEffect> m_rainEffect;
  int32_t m_nextLightningCheck = 0;
  float m_lightningFlash = 0.0f;
  EVec2 m_lightningAngles{0.0f, 0.0f};
  float m_targetGloom = 0.0f;
  const Weather::FogLevelRef* m_fogRow = nullptr;
  int m_fogLevel = 0;
  float m_targetFogIntensity = 0.0f;
  EVec4 m_fogColour{0.0f, 0.0f, 0.0f, 1.0f};
  int32_t m_nextDamageTime = 0;
  float m_damage[Weather::kNumDamageTypes] = {};
  const Level::LevelData* m_lotData = nullptr;
  uint32_t m_lotFlags = 0;
  int32_t m_nextEarthquakeCheck = 0;
  WeatherEvent m_log[kLogSize];
  int m_logHead = 0;
  int m_logCount = 0;
  int32_t m_nextSunMoonUpdate = 0;
  float m_sunriseOffset = 0.0f;
  float m_sunsetOffset = 0.0f;
  float m_sunAzimuth = 0.0f;
  int32_t m_sunrise = 0;
  int32_t m_sunset = 0;
  float m_sunZenith = 0.0f;
  float m_sunHeading = 0.0f;
  EVec3 m_sunPosition{0.0f, 0.0f, 0.0f};
  EVec3 m_sunDirection{0.0f, 0.0f, -1.0f};
  int m_moonPhase = 0;
  const Level::DayData* m_moonDayData = nullptr;
  int32_t m_moonrise = 0;
  int32_t m_moonset = 0;
  float m_moonZenith = 0.0f;
  float m_moonHeading = 0.0f;
  EVec3 m_moonPosition{0.0f, 0.0f, 0.0f};
  EVec3 m_moonDirection{0.0f, 0.0f, -1.0f};
  float m_moonAzimuth = 0.0f;
  EVec3 m_sunMoonOffset{0.0f, 0.0f, 0.0f};
  int32_t m_nextMoonPhaseUpdate = 0;
  uint32_t m_rainModel = 0;
  uint32_t m_rainCharacter = 0;
  std::map<uint32_t, Weather::MidLotAnim> m_midLotAnims;
  int m_midLotAnimState = 4;
  int m_effectsState = 0;
  bool m_effectsTransitioning = false;
  float m_effectsTransitionStart = 0.0f;
  TimeOfDayEffectEntry m_effectsFrom;
  TimeOfDayEffectEntry m_effectsTo;
  bool m_timeOverride = false;
  int32_t m_overrideTime = 0;
};

WeatherManager* GetWeatherManager();
