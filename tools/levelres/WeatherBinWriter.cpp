/*
 * Builds a sample day of sky lighting and turns it into the bytes of the weather block. Base skies
 * for night, dawn, noon and dusk go through EntryOf with one grey amount per weather state, which
 * gives five timed entries a block. WriteWeatherBin flattens the blocks in the order given and
 * checks nothing, so the fuzz seeds can pass it cut or miscounted copies of the same sample.
 */
#include "tools/levelres/WeatherBinWriter.h"

#include <cstring>

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Copies the float's bit pattern instead of converting its value: 1.0 is 0x3F800000 and is stored
// as the bytes 00 00 80 3F.
void PutF(std::vector<uint8_t>& out, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  Put32(out, bits);
}

// The brace lists in SampleWeatherBlocks fill these members by position, so a reordering here must
// be repeated there. Angles are in degrees.
struct Sky {
  float sunPitch, sunYaw, sun[3], sunIntensity;
  float moonPitch, moonYaw, moon[3], moonIntensity;
  float ambient[3], ambientIntensity;
  float skyDirect[3], skyAmbient[3], skyAmbientIntensity;
};

WeatherBinEntry EntryOf(uint32_t time, const Sky& s, float grey) {
  // A grey sky: colours halfway to their grey, intensities lowered.
  auto tint = [grey](const float* c, float* out) {
    // With grey 0.5 the night sun 0.3, 0.3, 0.45 has the mean 0.35 and becomes 0.325, 0.325, 0.4;
    // grey 0 keeps the colour as it is.
    const float g = (c[0] + c[1] + c[2]) / 3.0f;
    for (int i = 0; i < 3; ++i) out[i] = c[i] * (1.0f - grey) + g * grey;
  };
  // Grey 0.8 gives 0.68, so the noon sun's intensity drops from 1.0 to 0.68. The indoor values
  // below stay at 1 under every sky.
  const float dim = 1.0f - 0.4f * grey;
  WeatherBinEntry e;
  e.time = time;
  float* l = e.lighting;
  l[0] = s.sunPitch;
  l[1] = s.sunYaw;
  tint(s.sun, l + 2);
  l[5] = s.sunIntensity * dim;
  l[6] = s.moonPitch;
  l[7] = s.moonYaw;
  tint(s.moon, l + 8);
  l[11] = s.moonIntensity * dim;
  tint(s.ambient, l + 12);
  l[15] = s.ambientIntensity * dim;
  l[16] = l[17] = l[18] = 1.0f;  // indoor
  l[19] = 1.0f;
  l[20] = l[21] = l[22] = 1.0f;  // clouds
  l[23] = dim;
  tint(s.skyDirect, l + 24);
  l[27] = dim;
  tint(s.skyAmbient, l + 28);
  l[31] = s.skyAmbientIntensity * dim;
  // The shadows' light travels from the sun (at least 20 degrees up) down to the ground.
  l[32] = -(s.sunPitch > 20.0f ? s.sunPitch : 20.0f);
  // The sum is not wrapped to a full turn: dusk's yaw of 270 is stored as 450.
  l[33] = s.sunYaw + 180.0f;
  l[34] = 0.08f;
  e.effects[0] = grey;  // fog amount
  e.effects[1] = e.effects[2] = e.effects[3] = 0.6f;
  e.effects[4] = 40.0f;
  e.effects[5] = 200.0f;
  e.effects[6] = e.effects[7] = e.effects[8] = 1.0f;
  return e;
}

}  // namespace

std::vector<uint8_t> WriteWeatherBin(const std::vector<WeatherBinBlock>& blocks) {
  std::vector<uint8_t> out;
  for (const WeatherBinBlock& b : blocks) {
    Put32(out, uint32_t(b.type));
    // A set count replaces this number only; the loop below still writes the entries present, 180
    // bytes each (45 values of 4 bytes).
    Put32(out, b.count.value_or(uint32_t(b.entries.size())));
    for (const WeatherBinEntry& e : b.entries) {
      Put32(out, e.time);
      for (float f : e.lighting) PutF(out, f);
      for (float f : e.effects) PutF(out, f);
    }
  }
  return out;
}

std::vector<WeatherBinBlock> SampleWeatherBlocks() {
  const Sky night = {-30.0f, 0.0f,  {0.3f, 0.3f, 0.45f}, 0.05f, 50.0f, 200.0f, {0.7f, 0.8f, 1.0f},
                     0.4f,   {0.3f, 0.35f, 0.6f},        0.45f, {0.2f, 0.2f, 0.4f}, {0.08f, 0.1f, 0.3f},
                     0.6f};
  const Sky dawn = {5.0f,  90.0f, {1.0f, 0.6f, 0.35f}, 0.5f, 10.0f, 260.0f, {0.7f, 0.8f, 1.0f},
                    0.1f,  {0.85f, 0.65f, 0.55f},      0.6f, {1.0f, 0.7f, 0.5f}, {0.85f, 0.55f, 0.5f},
                    0.8f};
  const Sky noon = {70.0f, 180.0f, {1.0f, 1.0f, 0.9f}, 1.0f, -40.0f, 0.0f, {0.7f, 0.8f, 1.0f},
                    0.0f,  {1.0f, 1.0f, 0.95f},        0.8f, {1.0f, 1.0f, 0.9f}, {0.5f, 0.72f, 1.0f},
                    1.0f};
  const Sky dusk = {5.0f,  270.0f, {1.0f, 0.5f, 0.3f}, 0.6f, 10.0f, 80.0f, {0.7f, 0.8f, 1.0f},
                    0.15f, {0.8f, 0.5f, 0.5f},         0.6f, {1.0f, 0.6f, 0.4f}, {0.8f, 0.45f, 0.5f},
                    0.8f};
  std::vector<WeatherBinBlock> blocks;
  // Indexed by the state type, so the order here must match the type numbers.
  const float greys[4] = {0.0f, 0.8f, 0.5f, 0.7f};  // clear, hurricane, rainy, stormy
  for (int k = 0; k < 4; ++k) {
    WeatherBinBlock b;
    b.type = k;
    // Times ascend, and the entry at 21:00 (75600 seconds) repeats the midnight values.
    b.entries = {EntryOf(0, night, greys[k]), EntryOf(6 * 3600, dawn, greys[k]),
                 EntryOf(12 * 3600, noon, greys[k]), EntryOf(18 * 3600, dusk, greys[k]),
                 EntryOf(21 * 3600, night, greys[k])};
    blocks.push_back(b);
  }
  return blocks;
}

std::vector<uint8_t> SampleWeatherBin() { return WriteWeatherBin(SampleWeatherBlocks()); }

std::vector<std::vector<uint8_t>> WeatherBinFuzzSeeds() {
  std::vector<std::vector<uint8_t>> seeds;
  std::vector<WeatherBinBlock> blocks = SampleWeatherBlocks();
  seeds.push_back(WriteWeatherBin(blocks));
  std::vector<WeatherBinBlock> single = blocks;
  for (WeatherBinBlock& b : single) b.entries.resize(1);
  seeds.push_back(WriteWeatherBin(single));
  std::vector<WeatherBinBlock> empty = blocks;
  for (WeatherBinBlock& b : empty) b.entries.clear();
  seeds.push_back(WriteWeatherBin(empty));
  std::vector<WeatherBinBlock> overrun = single;
  // Block 2 now claims 180000 bytes of entries, but only 368 follow its count: its own entry of
  // 180 and block 3's 188.
  overrun[2].count = 1000;
  seeds.push_back(WriteWeatherBin(overrun));
  std::vector<WeatherBinBlock> three(blocks.begin(), blocks.begin() + 3);
  seeds.push_back(WriteWeatherBin(three));
  return seeds;
}
