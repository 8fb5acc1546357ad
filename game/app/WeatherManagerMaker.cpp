/*
 * Connects the weather code to the running game through small functions kept in the weather links
 * and the singleton makers. InstallWeatherManagerMaker fills the links first, then registers how
 * the manager is made and deleted. The links capture nothing and look up the globals or the
 * simulator at each call, so installing them needs neither a house nor a simulator. Those that use
 * the simulator answer false, or a speed of 1, while there is none.
 */
#include "game/app/WeatherManagerMaker.h"

#include "game/app/EGlobal.h"
#include "game/level/RainEffect.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/weather/WeatherManager.h"
#include "game/weather/service/Weather.h"

namespace {

constexpr short kWeatherGlobal = 44;
constexpr short kEarthquakeBit = 0x2;

}  // namespace

void InstallWeatherLinks() {
  WeatherLinks& links = GetWeatherLinks();
  links.worldData = [] { return _globals.GetWorldData(); };
  links.currentLotData = [] { return _globals.GetCurrentLevelData(); };
  links.dayNightSequence = [] {
    const Level::LightingSequence* sequence = _globals.GetCurrentHouseLightingSequence();
    return sequence != nullptr ? sequence : _globals.GetDefaultLightingSequence();
  };
  links.startEarthquake = [] {
    cSimulator* simulator = GetSimulator();
    if (simulator == nullptr) return false;
    // The bit is ORed in so that the global's other bits survive: 5 becomes 7, and 7 stays 7.
    simulator->SetGlobal(kWeatherGlobal, short(simulator->GetGlobal(kWeatherGlobal) | kEarthquakeBit));
    return true;
  };
  links.speedMultiplier = [] {
    const cSimulator* simulator = GetSimulator();
    return simulator != nullptr ? simulator->GetSpeedMultiplier() : 1.0f;
  };
  // The weather's damage reaches every live object and person of the lot.
  links.applyGlobalDamage = [](const Weather::DamageEvent& event) {
    cSimulator* simulator = GetSimulator();
    if (simulator == nullptr || _globals.GetCurHouse() == nullptr) return false;
    simulator->ApplyGlobalDamage(event);
    return true;
  };
  // The rain is not drawn while the selected Tuk stands in a room (room 0 is outdoors).
  SetRainIndoorsQuery([] {
    const cXPerson* tuk = _globals.GetSelectedPerson();
    return tuk != nullptr && tuk->GetRoom() != 0;
  });
}

void InstallWeatherManagerMaker() {
  InstallWeatherLinks();
  // This is a copy, so the two entries set below take effect only once SetGameSingletonMakers
  // stores it back.
  GameSingletonMakers makers = GetGameSingletonMakers();
  makers.makeWeatherManager = [] {
    // The manager publishes itself (GetWeatherManager) and reads its tables.
    auto* weather = new WeatherManager;
    weather->Init();
  };
  makers.deleteWeatherManager = [] { delete GetWeatherManager(); };
  SetGameSingletonMakers(makers);
}
