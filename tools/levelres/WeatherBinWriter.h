// Writer of the weather's sun, moon and effect sequences ("WEATHER_BIN", the block of a binary
// resource; little-endian, 32-bit values): four blocks, the k-th for weather state type k, each the
// state type, the entry count and the entries (time in clock seconds, 35 lighting floats, 9 effect
// floats). The writer writes what it is given, counts included when a block says so, so that
// damaged data can be made on purpose.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

struct WeatherBinEntry {
  uint32_t time = 0;
  // Sun pitch, yaw, colour, intensity; moon pitch, yaw, colour, intensity; ambient colour,
  // intensity; indoor colour, intensity; cloud colour, intensity; sky direct colour, intensity;
  // sky ambient colour, intensity; shadow pitch, yaw, alpha.
  float lighting[35] = {};
  // Fog amount, fog colour, fog start, fog end, bloom amplification, bloom threshold, frame
  // amplification.
  float effects[9] = {};
};

struct WeatherBinBlock {
  int32_t type = 0;
  std::vector<WeatherBinEntry> entries;
  std::optional<uint32_t> count;  // written instead of entries.size() when set
};

std::vector<uint8_t> WriteWeatherBin(const std::vector<WeatherBinBlock>& blocks);

// The sample data's skies: a clear day (type 0) with night at midnight, dawn at 06:00, noon, dusk
// at 18:00 and night again at 21:00; the other state types the same day greyer and dimmer.
std::vector<WeatherBinBlock> SampleWeatherBlocks();
std::vector<uint8_t> SampleWeatherBin();
// Seeds of the "WEATHER_BIN" fuzz target: the sample, one entry a block, empty blocks, a count that
// overruns the data, fewer than four blocks.
std::vector<std::vector<uint8_t>> WeatherBinFuzzSeeds();
