#include "game/weather/WeatherManager.h"

namespace {

WeatherManager* s_pWeatherManager = nullptr;

}  // namespace

const char* const WeatherManager::ms_szWeatherStateNames[kNumWeatherStates] = {"clear", "hurricane",
                                                                             "rainy", "stormy"};

WeatherManager* GetWeatherManager() { return s_pWeatherManager; }

WeatherManager::WeatherManager() { s_pWeatherManager = this; }

WeatherManager::~WeatherManager() {
  if (s_pWeatherManager == this) s_pWeatherManager = nullptr;
}
