// The sample set's sounds, synthesized: the main menu's music and the lot's ambient score.
// - "mu_Theme": the front-end music, a streamed-audio resource (mono, 32 kHz) of a short tune
//   that loops: a plucked melody over a bass note a bar;
// - "score1": the in-game ambient score, with a day sound and a night sound, each of kind 1
//   (always heard) following the listener, so one of them plays at every time of day:
//   "amb_day_birds" (a breeze with bird calls) from 6:00 to 20:00 and "amb_night_crickets"
//   (crickets' chirps over a quiet breeze) from 20:00 to 6:00. Their samples loop, so the sound
//   lasts until the hour range ends.
#pragma once

#include <cstdint>
#include <vector>

struct SampleResource;

constexpr const char* kSampleThemeMusic = "mu_Theme";
constexpr const char* kSampleAmbientScore = "score1";
constexpr const char* kSampleDaySound = "amb_day_birds";
constexpr const char* kSampleNightSound = "amb_night_crickets";
constexpr uint32_t kSampleSoundRate = 32000;
// The hour ranges of the day and night sounds.
constexpr uint8_t kSampleDayFirstHour = 6;
constexpr uint8_t kSampleDayLastHour = 20;

// The samples as they are encoded (16-bit PCM at kSampleSoundRate).
std::vector<int16_t> SampleThemePcm();
std::vector<int16_t> SampleDayPcm();
std::vector<int16_t> SampleNightPcm();

// Adds the music stream, the two ambient samples and the ambient score to the set.
void SampleAddSounds(std::vector<SampleResource>* out);
