/*
 * Tracks the latest weather service made and names the weather states by type, 2 being "rainy".
 */
#include "game/weather/service/WeatherService.h"

namespace {

WeatherService* s_pWeatherService = nullptr;

}  // namespace

const char* const WeatherService::ms_szWeatherStateNames[kNumWeatherStates] = {"clear", "hurricane",
                                                                             "rainy", "stormy"};

WeatherService* GetWeatherService() { return s_pWeatherService; }

WeatherService::WeatherService() { s_pWeatherService = this; }

WeatherService::~WeatherService() {
  // A service made later has replaced this pointer and must stay published.
  if (s_pWeatherService == this) s_pWeatherService = nullptr;
}
