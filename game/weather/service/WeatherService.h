// What the simulation, the scripts and the sound read and set of the town's weather: the levels and
// values a script may set and read back, the state type and sequence, and the weather's record in
// the neighbourhood save. The town's weather (WeatherManager, game/weather) derives from it and
// does more in the operations it overrides; GetWeatherService() gives the one instance (null when
// there is none).
#pragma once

#include <cstdint>

#include "base/EVec3.h"

class ReconBuffer;

class WeatherService {
 public:
  // Publishes itself as the one instance; the destructor takes it away.
  WeatherService();
  virtual ~WeatherService();
  WeatherService(const WeatherService&) = delete;
  WeatherService& operator=(const WeatherService&) = delete;
  // Its record inside the neighbourhood record: false when nothing was streamed (here; the
  // neighbourhood then streams an empty record of the same layout).
  virtual bool DoStream(ReconBuffer* stream, int version) {
    (void)stream, (void)version;
    return false;
  }

  // Levels are small integers: 0 none, 1 to 4.
  virtual void SetWindLevel(int level) { m_windLevel = level; }
  int GetWindLevel() const { return m_windLevel; }
  virtual void SetRainLevel(int level) { m_rainLevel = level; }
  int GetRainLevel() const { return m_rainLevel; }
  // Rain forced on (the karma storm) whatever the weather's own course.
  void SetForceRain(bool on) { m_forceRain = on; }
  bool GetForceRain() const { return m_forceRain; }
  bool IsForceRain() const { return m_forceRain; }

  void Suspend() { SuspendWeather(); }
  bool IsSuspended() const { return m_suspended; }

  // The names of the weather states by type.
  static constexpr int kNumWeatherStates = 4;
  static const char* const ms_szWeatherStateNames[kNumWeatherStates];
  static constexpr int MAX_WIND_SPEED = 100;

  // The current state's type (0 without one) and its sequence number.
  int GetWeatherState() const { return m_state; }
  int GetWeatherStateSequenceNumber() const { return m_sequence; }
  // The number of sequences of the named state; 0 when unknown (none here).
  virtual int GetNumWeatherSequences(const char* name) const {
    (void)name;
    return 0;
  }
  virtual void SetWeatherState(const char* name, int sequence, bool immediate) {
    (void)name, (void)sequence, (void)immediate;
  }
  // Sets the current state's type (0 to 3) alone, as a rig does that shows one state's sky.
  void SetWeatherStateType(int type) { m_state = type; }
  bool GetWeatherCanChange() const { return m_canChange; }
  void SetWeatherCanChange(bool on) { m_canChange = on; }
  // Not suspended, the lot lets it rain and the rain level is not 0.
  bool IsRaining() const { return !m_suspended && !LotForbidsRain() && m_rainLevel != 0; }
  // How far the rain has come in (0 to 1); 0 without rain. The floors that show only in the rain
  // take it as their alpha.
  float GetRainBlend() const { return m_rainBlend; }
  void SetRainBlend(float blend) { m_rainBlend = blend; }
  // Suspended, or the lot has no wind.
  bool IsWindDisabled() const { return m_suspended || LotForbidsWind(); }
  float GetWindSpeed() const { return m_windSpeed; }
  void SetWindSpeed(float speed) { m_windSpeed = speed; }
  const EVec3& GetWindDirection() const { return m_windDirection; }
  void SetWindDirection(const EVec3& direction) { m_windDirection = direction; }
  float GetGloomLevel() const { return m_gloom; }
  virtual void SetGloomLevel(float level) { m_gloom = level; }
  float GetFogIntensity() const { return m_fogIntensity; }
  void SetFogIntensity(float intensity) { m_fogIntensity = intensity; }
  int GetCloudLevel() const { return m_cloudLevel; }
  // The cloud level's low 8 bits.
  int GetWeather() const { return m_cloudLevel & 0xFF; }
  void SetCloudLevel(int level) { m_cloudLevel = level; }
  // A lightning strike; the weather adds the flash and the thunder. Counted.
  virtual void TriggerLightningEffect() { ++m_lightningStrikes; }
  int GetLightningStrikes() const { return m_lightningStrikes; }

  // The levels the ambient score hears: 0 while suspended or while the lot has no wind (rain).
  int GetWindLevelForAmbientSound() const {
    return m_suspended || LotForbidsWind() ? 0 : m_windLevel;
  }
  int GetRainLevelForAmbientSound() const {
    return m_suspended || LotForbidsRain() ? 0 : m_rainLevel;
  }

 protected:
  virtual void SuspendWeather() { m_suspended = true; }
  // The current lot's weather flags 0 (no wind) and 4 (no rain); none here.
  virtual bool LotForbidsWind() const { return false; }
  virtual bool LotForbidsRain() const { return false; }

  int m_windLevel = 0;
  int m_rainLevel = 0;
  bool m_forceRain = false;
  bool m_suspended = false;
  float m_rainBlend = 0.0f;
  int m_state = 0;
  int m_sequence = 0;
  bool m_canChange = true;
  float m_windSpeed = 0.0f;
  EVec3 m_windDirection{1.0f, 0.0f, 0.0f};
  float m_gloom = 0.0f;
  float m_fogIntensity = 0.0f;
  int m_cloudLevel = 0;
  int m_lightningStrikes = 0;
};

WeatherService* GetWeatherService();
