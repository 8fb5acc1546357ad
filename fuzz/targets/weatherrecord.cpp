// The weather's record in the neighbourhood save (selector byte 0) and its mid-lot weather lines
// (selector 1) and "WEATHER_BIN" effects (selector 2): a loaded log never holds more than 100
// events, its count never exceeds what the record held, and the state stays one of the four types.
#include <cstdint>
#include <map>
#include <vector>

#include "game/simulator/files/ReconBuffer.h"
#include "game/weather/WeatherManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t selector = data[0];
  ++data;
  --size;
  if (selector == 0) {
    std::vector<uint8_t> bytes(data, data + size);
    ReconBuffer in(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
    WeatherManager weather;
    weather.DoStream(&in, 130);
    if (weather.GetLogCount() < 0 || weather.GetLogCount() > WeatherManager::kLogSize)
      __builtin_trap();
    for (int i = 0; i < weather.GetLogCount(); ++i) (void)weather.GetLogEvent(i);
    if (weather.GetWeatherState() < 0 || weather.GetWeatherState() > 3) __builtin_trap();
  } else if (selector == 1) {
    std::map<uint32_t, Weather::MidLotAnim> anims;
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    WeatherManager::ReadMidLotAnims(text.data(), uint32_t(text.size()), anims);
    for (const auto& [key, anim] : anims)
      if (key == 0 || anim.key != key) __builtin_trap();
  } else {
    std::vector<TimeOfDaySequence> sequences;
    if (WeatherManager::ReadEffectSequences(data, uint32_t(size), sequences)) {
      if (sequences.size() != 4) __builtin_trap();
      for (const TimeOfDaySequence& q : sequences)
        for (uint32_t s : {0u, 43200u, 86399u}) (void)WeatherManager::BlendSequence(q, s);
    }
  }
  return 0;
}
