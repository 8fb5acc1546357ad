// The town's weather: one instance for the whole game, reached through GetWeatherManager() (null
// when there is none).
//
// PENDING(WeatherManager): so far only the wind and rain levels the ambient score reads; the
// weather states and their sequences, the sky, fog and gloom, lightning, earthquakes, damage, the
// event log and its saving come with the weather.
#pragma once

#include <cstdint>

#include "base/EVec3.h"

class ReconBuffer;

class WeatherManager {
 public:
  // Publishes itself as the one instance; the destructor takes it away.
  WeatherManager();
  virtual ~WeatherManager();
  WeatherManager(const WeatherManager&) = delete;
  WeatherManager& operator=(const WeatherManager&) = delete;
  // Its record inside the neighbourhood record.
  // PENDING(WeatherManager): the record's own payload; until it exists nothing is streamed.
  void DoStream(ReconBuffer* stream, int version) { (void)stream, (void)version; }

  // Levels are small integers: 0 none, 1 to 4.
  void SetWindLevel(int level) { m_windLevel = level; }
  int GetWindLevel() const { return m_windLevel; }
  void SetRainLevel(int level) { m_rainLevel = level; }
  int GetRainLevel() const { return m_rainLevel; }
  // Rain forced on (the karma storm) whatever the weather's own course.
  void SetForceRain(bool on) { m_forceRain = on; }
  bool GetForceRain() const { return m_forceRain; }

  void Suspend() { m_suspended = true; }
  void Resume() { m_suspended = false; }
  bool IsSuspended() const { return m_suspended; }

  // The names of the weather states by type.
  static constexpr int kNumWeatherStates = 4;
  static const char* const ms_szWeatherStateNames[kNumWeatherStates];
  static constexpr int MAX_WIND_SPEED = 100;

  // The weather clock: game seconds since the game time's epoch (a GameTime's count), set by the
  // house each frame; the world lighting reads the minute of the day from it.
  void SetCurrentTime(int32_t gameSeconds) { m_clock = gameSeconds; }
  int32_t GetCurrentTime() const { return m_clock; }
  // Sets the current state's type (0 to 3).
  // PENDING(WeatherManager): set by the weather's own state changes; until then by whoever drives
  // the weather.
  void SetWeatherStateType(int type) { m_state = type; }

  // The current state's type (0 without one) and its sequence number.
  int GetWeatherState() const { return m_state; }
  int GetWeatherStateSequenceNumber() const { return m_sequence; }
  // The number of sequences of the named state; 0 when unknown.
  // PENDING(WeatherManager): the "WORLD" database's state table; without it every state is unknown
  // and setting a state does nothing.
  virtual int GetNumWeatherSequences(const char* name) const {
    (void)name;
    return 0;
  }
  virtual void SetWeatherState(const char* name, int sequence, bool immediate) {
    (void)name, (void)sequence, (void)immediate;
  }
  bool GetWeatherCanChange() const { return m_canChange; }
  void SetWeatherCanChange(bool on) { m_canChange = on; }
  // PENDING(WeatherManager): the lot's flags 0 (no wind) and 4 (no rain) also count here.
  bool IsRaining() const { return !m_suspended && m_rainLevel != 0; }
  // How far the rain has come in (0 to 1); 0 without rain. The floors that show only in the rain
  // take it as their alpha.
  float GetRainBlend() const { return m_rainBlend; }
  void SetRainBlend(float blend) { m_rainBlend = blend; }
  bool IsWindDisabled() const { return m_suspended; }
  float GetWindSpeed() const { return m_windSpeed; }
  void SetWindSpeed(float speed) { m_windSpeed = speed; }
  const EVec3& GetWindDirection() const { return m_windDirection; }
  void SetWindDirection(const EVec3& direction) { m_windDirection = direction; }
  float GetGloomLevel() const { return m_gloom; }
  void SetGloomLevel(float level) { m_gloom = level; }
  float GetFogIntensity() const { return m_fogIntensity; }
  void SetFogIntensity(float intensity) { m_fogIntensity = intensity; }
  int GetCloudLevel() const { return m_cloudLevel; }
  void SetCloudLevel(int level) { m_cloudLevel = level; }
  // PENDING(WeatherManager): the flash, the thunder and the lightning angles; until then the
  // manager counts the strikes.
  void TriggerLightningEffect() { ++m_lightningStrikes; }
  int GetLightningStrikes() const { return m_lightningStrikes; }

  // The levels the ambient score hears: 0 while suspended.
  // PENDING(LotsLayout): also 0 when the lot's flag 0 (wind) or flag 4 (rain) says so.
  int GetWindLevelForAmbientSound() const { return m_suspended ? 0 : m_windLevel; }
  int GetRainLevelForAmbientSound() const { return m_suspended ? 0 : m_rainLevel; }

 private:
  int m_windLevel = 0;
  int m_rainLevel = 0;
  bool m_forceRain = false;
  bool m_suspended = false;
  float m_rainBlend = 0.0f;

 protected:
  int m_state = 0;
  int m_sequence = 0;

 private:
  bool m_canChange = true;
  float m_windSpeed = 0.0f;
  EVec3 m_windDirection{1.0f, 0.0f, 0.0f};
  float m_gloom = 0.0f;
  float m_fogIntensity = 0.0f;
  int m_cloudLevel = 0;
  int m_lightningStrikes = 0;
  int32_t m_clock = 0;
};

WeatherManager* GetWeatherManager();
