// The town's weather: one instance for the whole game, reached through GetWeatherManager() (null
// when there is none).
//
// PENDING(WeatherManager): so far only the wind and rain levels the ambient score reads; the
// weather states and their sequences, the sky, fog and gloom, lightning, earthquakes, damage, the
// event log and its saving come with the weather.
#pragma once

class WeatherManager {
 public:
  // Publishes itself as the one instance; the destructor takes it away.
  WeatherManager();
  virtual ~WeatherManager();
  WeatherManager(const WeatherManager&) = delete;
  WeatherManager& operator=(const WeatherManager&) = delete;

  // Levels are small integers: 0 none, 1 to 4.
  void SetWindLevel(int level) { m_windLevel = level; }
  int GetWindLevel() const { return m_windLevel; }
  void SetRainLevel(int level) { m_rainLevel = level; }
  int GetRainLevel() const { return m_rainLevel; }

  void Suspend() { m_suspended = true; }
  void Resume() { m_suspended = false; }
  bool IsSuspended() const { return m_suspended; }

  // The levels the ambient score hears: 0 while suspended.
  // PENDING(LotsLayout): also 0 when the lot's flag 0 (wind) or flag 4 (rain) says so.
  int GetWindLevelForAmbientSound() const { return m_suspended ? 0 : m_windLevel; }
  int GetRainLevelForAmbientSound() const { return m_suspended ? 0 : m_rainLevel; }

 private:
  int m_windLevel = 0;
  int m_rainLevel = 0;
  bool m_suspended = false;
};

WeatherManager* GetWeatherManager();
