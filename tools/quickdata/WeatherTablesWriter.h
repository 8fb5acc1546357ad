// Writer of the weather's tables in the world database ("WORLD"): "WeatherState" (each state's
// sequences, month weights and type), "WindLevelRef", "RainLevelRef", "FogLevelRef" and
// "WeatherSounds", and the sample town's weather.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QuickdataImageBuilder;

namespace WeatherTables {

struct SequenceSpec {
  int32_t duration = 3600;
  int32_t transitionTime = 0;
  int32_t windLevel = 0;
  int32_t rainLevel = 0;
  int32_t lightningInterval = 0;
  float lightningChance = 0.0f;
  float gloom = 0.0f;
  int32_t cloudLevel = 0;
  int32_t fogLevel = 0;
};

struct StateSpec {
  std::string name;
  int32_t type = 0;
  std::vector<int32_t> monthWeights;  // 12 written (missing months 0)
  std::vector<SequenceSpec> sequences;
};

struct WindSpec {
  std::string name;  // "Calm" .. "VeryHeavy"
  int32_t changeInterval = 0;
  float minSpeed = 0.0f, maxSpeed = 0.0f, speedJitter = 0.0f, directionJitter = 0.0f;
  std::vector<float> damage;
  uint32_t plantAnimation = 0;
};

struct RainSpec {
  std::string name;  // "None" .. "VeryHeavy"
  std::vector<float> damage;
  uint32_t animation = 0;
};

struct FogSpec {
  std::string name;  // "None" .. "Heavy"
  float intensity = 0.0f;
  float colour[3] = {};
};

struct SoundsSpec {
  std::string name;  // "thunder-near", "thunder-far"
  std::vector<uint32_t> events;
};

struct Spec {
  std::vector<StateSpec> states;
  std::vector<WindSpec> winds;
  std::vector<RainSpec> rains;
  std::vector<FogSpec> fogs;
  std::vector<SoundsSpec> sounds;
};

void AddWeatherTables(QuickdataImageBuilder& b, const Spec& spec);

// The sample town's weather: clear most of the year, a rainy spell of two sequences (rain coming
// in over two minutes, then easing) and stormy evenings in the autumn; wind, rain and fog rows of
// every level.
Spec SampleWeather();

// The weather's record in the neighbourhood save (least significant byte first): 100 log records
// (int32 time, int16 kind, uint8 wind level, uint8 rain level; the events given, then zero
// records), then the state type, the sequence number and four floats of damage.
struct RecordEvent {
  int32_t time = 0;
  int16_t kind = 0;
  uint8_t wind = 0, rain = 0;
};
std::vector<uint8_t> WriteWeatherRecord(const std::vector<RecordEvent>& events, int32_t stateType,
                                        int32_t sequence, const float damage[4]);
// Seeds of the weather record's fuzz target: an empty log, a log of three, a full log, a record
// cut short, and mid-lot weather lines and "WEATHER_BIN" data behind their selector byte.
std::vector<std::vector<uint8_t>> WeatherRecordFuzzSeeds();

}  // namespace WeatherTables
