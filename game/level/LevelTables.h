// The rows of the world database ("WORLD") that describe the town's lots: the world data row with
// its per-lot level data, and the day/night lighting sequences. They overlay the loaded quick-data
// image (big-endian fields, relative pointers and counted vectors) and are read in place; the
// game-wide state finds them (EGlobal::GetWorldData, GetLevelData, GetHouseLightingSequence).
// The entries of a lighting sequence (116 bytes each) are read by the lot's world lighting, which
// interpolates them into a CreatedLightingEntry.
#pragma once

#include <cstdint>

#include "base/BE.h"
#include "base/RelPtr.h"
#include "base/VECTOR.h"

namespace Level {

// The sky part of a lighting entry (28 bytes): sky direct colour and intensity, sky ambient colour
// and intensity, the shadow's pitch and yaw (degrees) and its alpha.
struct LightingSkyLight {
  VECTOR<BE<float>> directColour;
  BE<float> directIntensity;
  VECTOR<BE<float>> ambientColour;
  BE<float> ambientIntensity;
  BE<float> shadowPitch;
  BE<float> shadowYaw;
  BE<float> shadowAlpha;
};
static_assert(sizeof(LightingSkyLight) == 28);

// One entry of a day/night lighting sequence: its time (hours of the day), then the lighting of
// that time. Colours and directions are counted arrays of three floats (a shorter array gives 0 for
// the missing components). Flag bits: 0 a daytime entry, 1 the time counts from sunrise, 2 from
// sunset.
struct LightingEntry {
  static constexpr uint32_t kSize = 116;
  static constexpr uint32_t kDaytime = 0x1;
  static constexpr uint32_t kFromSunrise = 0x2;
  static constexpr uint32_t kFromSunset = 0x4;
  BE<float> time;
  VECTOR<BE<float>> outdoorAmbientColour;
  BE<float> outdoorAmbientIntensity;
  BE<float> unused;
  VECTOR<BE<float>> roomAmbientColour;
  BE<float> roomAmbientIntensity;
  VECTOR<BE<float>> roomLightDir1;
  VECTOR<BE<float>> roomLightDir2;
  BE<float> roomLightIntensity1;
  BE<float> roomLightIntensity2;
  VECTOR<BE<float>> cloudColour;
  BE<float> cloudIntensity;
  BE<float> pointLightDimmer;
  BE<float> sunPitch;
  BE<float> sunYaw;
  VECTOR<BE<float>> sunColour;
  BE<float> sunIntensity;
  BE<float> moonPitch;
  BE<float> moonYaw;
  VECTOR<BE<float>> moonColour;
  BE<float> moonIntensity;
  LightingSkyLight sky;
  BE<uint32_t> flags;
};
static_assert(sizeof(LightingEntry) == 116);

// A row of "LevelLightingSequence": the entries in rising time and the indices of the sunrise and
// sunset entries.
struct LightingSequence {
  VECTOR<LightingEntry> entries;
  BE<int32_t> sunriseEntry;
  BE<int32_t> sunsetEntry;
};
static_assert(sizeof(LightingSequence) == 12);

// One lot's data (32 bytes): its lighting sequence (null: the default one), the lot's weather
// flags, the earthquake interval (seconds) and chance, the damage scale per damage kind, the
// sun/moon height offset, the fog offset and the fog colour offsets.
struct LevelData {
  RelPtr<const LightingSequence> lighting;
  BE<uint32_t> weatherFlags;
  BE<int32_t> earthquakeInterval;
  BE<float> earthquakeChance;
  VECTOR<BE<float>> damageScale;
  BE<float> sunMoonHeightOffset;
  BE<float> fogOffset;
  VECTOR<BE<float>> fogColourOffset;
};
static_assert(sizeof(LevelData) == 32);

// A month's sunrise and sunset offsets (hours) and sun azimuth (degrees).
struct MonthData {
  BE<float> sunriseOffset;
  BE<float> sunsetOffset;
  BE<float> sunAzimuth;
};
static_assert(sizeof(MonthData) == 12);

// A day's moonrise offset (hours), moon azimuth (degrees), two further words and moon phase.
struct DayData {
  BE<float> moonriseOffset;
  BE<float> moonAzimuth;
  BE<uint32_t> reserved[2];
  BE<int32_t> moonPhase;
};
static_assert(sizeof(DayData) == 20);

// The row of "WorldData": the level data of every lot (lot n is entry n - 1), the earthquake damage
// per damage kind and its delay (seconds), the rain's model and character (name hashes), and the
// months' and days' sun and moon data.
struct WorldData {
  VECTOR<LevelData> levels;
  VECTOR<BE<float>> earthquakeDamage;
  BE<int32_t> earthquakeDamageDelay;
  BE<uint32_t> rainModel;
  BE<uint32_t> rainCharacter;
  VECTOR<MonthData> months;
  VECTOR<DayData> days;
};
static_assert(sizeof(WorldData) == 28);

}  // namespace Level
