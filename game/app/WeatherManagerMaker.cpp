#include "game/app/WeatherManagerMaker.h"

#include "game/simulator/persons/Globs.h"
#include "game/weather/WeatherManager.h"

void InstallWeatherManagerMaker() {
  GameSingletonMakers makers = GetGameSingletonMakers();
  makers.makeWeatherManager = [] {
    // The manager publishes itself (GetWeatherManager).
    new WeatherManager;
    // PENDING(WeatherManager): its own heap placement and Init.
  };
  makers.deleteWeatherManager = [] { delete GetWeatherManager(); };
  SetGameSingletonMakers(makers);
}
