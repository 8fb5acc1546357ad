#include "tools/sampledata/SampleSounds.h"

#include <cmath>
#include <cstdint>

#include "engine/resource/EResourceManager.h"
#include "tools/adpcm/DspAdpcmWriter.h"
#include "tools/sampledata/SampleData.h"
#include "tools/soundfx/SoundResourceWriter.h"

namespace {

constexpr double kSoundPi = 3.14159265358979323846;
constexpr double kSoundRate = kSampleSoundRate;

// A small generator of its own, so the noise is the same on every machine.
class SoundNoise {
 public:
  // A value of [-1, 1).
  double Next() {
    m_state = m_state * 1664525u + 1013904223u;
    return double(m_state >> 8) / double(1u << 23) - 1.0;
  }

 private:
  uint32_t m_state = 12345u;
};

int16_t ToSample(double v) {
  const double clamped = v > 32767.0 ? 32767.0 : (v < -32768.0 ? -32768.0 : v);
  return int16_t(std::lround(clamped));
}

// A breeze: noise through two one-pole low passes, at about `level`, swelling slowly.
void AddBreeze(std::vector<double>& out, double level, uint32_t seedSkip) {
  SoundNoise noise;
  for (uint32_t i = 0; i < seedSkip; ++i) noise.Next();
  double a = 0.0, b = 0.0;
  const double length = double(out.size());
  for (size_t i = 0; i < out.size(); ++i) {
    a += 0.05 * (noise.Next() - a);
    b += 0.05 * (a - b);
    // One whole swell over the sample, so the loop joins smoothly.
    const double swell = 0.75 + 0.25 * std::sin(2.0 * kSoundPi * double(i) / length);
    out[i] += b * level * 6.0 * swell;
  }
}

// A tone from `start` seconds, `seconds` long, gliding from f0 to f1 Hz, under a sine-shaped
// envelope of the peak.
void AddGlide(std::vector<double>& out, double start, double seconds, double f0, double f1,
              double peak) {
  const size_t first = size_t(start * kSoundRate);
  const size_t count = size_t(seconds * kSoundRate);
  double phase = 0.0;
  for (size_t i = 0; i < count && first + i < out.size(); ++i) {
    const double t = double(i) / double(count);
    phase += 2.0 * kSoundPi * (f0 + (f1 - f0) * t) / kSoundRate;
    out[first + i] += peak * std::sin(kSoundPi * t) * std::sin(phase);
  }
}

// A plucked note: a tone and its octave, struck and dying away.
void AddPluck(std::vector<double>& out, double start, double seconds, double hz, double peak) {
  const size_t first = size_t(start * kSoundRate);
  const size_t count = size_t(seconds * kSoundRate);
  for (size_t i = 0; i < count && first + i < out.size(); ++i) {
    const double t = double(i) / kSoundRate;
    const double attack = t < 0.01 ? t / 0.01 : 1.0;
    const double decay = std::exp(-3.0 * t / seconds);
    const double release = i + 400 > count ? double(count - i) / 400.0 : 1.0;
    const double wave = std::sin(2.0 * kSoundPi * hz * t) + 0.3 * std::sin(4.0 * kSoundPi * hz * t);
    out[first + i] += peak * attack * decay * release * wave;
  }
}

std::vector<int16_t> ToPcm(const std::vector<double>& v) {
  std::vector<int16_t> pcm(v.size());
  for (size_t i = 0; i < v.size(); ++i) pcm[i] = ToSample(v[i]);
  return pcm;
}

uint32_t SoundId(const char* name) { return EResourceManager::CalcId(name); }

// An ambient sound of kind 1 that follows the listener over the hour range, without fades at its
// ends, with the one sample.
AmbientScoreFile::Sound AmbientBed(const char* sample, uint8_t firstHour, uint8_t lastHour) {
  AmbientScoreFile::Sound sound;
  sound.bytes[0] = 100;          // volume, percent
  sound.bytes[1] = 0x01 | 0x08;  // follows the listener; no fade at the ends of the hours
  sound.bytes[2] = 1;            // heard always, near the listener
  sound.bytes[3] = 100;          // weight
  sound.bytes[4] = 8;            // radius
  sound.bytes[5] = firstHour;
  sound.bytes[6] = lastHour;
  sound.ids = {SoundId(sample)};
  return sound;
}

}  // namespace

std::vector<int16_t> SampleThemePcm() {
  // Two bars of four beats at 120 beats a minute, a note each half beat.
  constexpr double kNote = 0.25;
  // C major pentatonic, in Hz: C5 D5 E5 G5 A5 C6.
  const double scale[] = {523.25, 587.33, 659.25, 783.99, 880.00, 1046.50};
  const int melody[] = {0, 2, 3, 4, 3, 2, 1, 2, 0, 2, 3, 5, 4, 3, 2, 0,
                        1, 2, 4, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1, 2, 0};
  const double bass[] = {130.81, 174.61, 196.00, 130.81};  // C3 F3 G3 C3, a bar each
  const int notes = int(sizeof melody / sizeof melody[0]);
  std::vector<double> v(size_t(notes * kNote * kSoundRate), 0.0);
  for (int i = 0; i < notes; ++i) AddPluck(v, i * kNote, kNote, scale[melody[i]], 5000.0);
  for (int bar = 0; bar < 4; ++bar) AddPluck(v, bar * 2.0, 2.0, bass[bar], 4000.0);
  return ToPcm(v);
}

std::vector<int16_t> SampleDayPcm() {
  std::vector<double> v(size_t(4.0 * kSoundRate), 0.0);
  AddBreeze(v, 1500.0, 0);
  // Bird calls: short rising and falling whistles.
  const struct {
    double at, seconds, from, to;
  } calls[] = {{0.30, 0.12, 2600, 3900}, {0.46, 0.10, 3900, 3000}, {1.10, 0.15, 2400, 3600},
               {1.70, 0.08, 3300, 4200}, {1.80, 0.08, 3300, 4200}, {2.60, 0.20, 4100, 2800},
               {3.30, 0.12, 2900, 3800}, {3.46, 0.12, 2900, 3800}};
  for (const auto& c : calls) AddGlide(v, c.at, c.seconds, c.from, c.to, 5000.0);
  return ToPcm(v);
}

std::vector<int16_t> SampleNightPcm() {
  std::vector<double> v(size_t(4.0 * kSoundRate), 0.0);
  AddBreeze(v, 900.0, 777);
  // Crickets: groups of three 20 ms chirps, twice a second.
  for (int group = 0; group < 8; ++group) {
    for (int chirp = 0; chirp < 3; ++chirp) {
      AddGlide(v, 0.1 + group * 0.5 + chirp * 0.045, 0.02, 4400, 4400, 3500.0);
    }
  }
  return ToPcm(v);
}

void SampleAddSounds(std::vector<SampleResource>* out) {
  const std::vector<int16_t> theme = SampleThemePcm();
  out->push_back({"audiostreams", kSampleThemeMusic,
                  WriteAudioStreamResource(theme, nullptr, kSampleSoundRate)});
  const std::vector<int16_t> day = SampleDayPcm();
  out->push_back(
      {"samples", kSampleDaySound, WriteSampleResource(day, nullptr, kSampleSoundRate, true)});
  const std::vector<int16_t> night = SampleNightPcm();
  out->push_back(
      {"samples", kSampleNightSound, WriteSampleResource(night, nullptr, kSampleSoundRate, true)});

  AmbientScoreFile score;
  score.s5 = 1;    // at least one sound plays
  score.s6 = 2;    // at most two
  score.s7 = 100;  // the score's volume, percent
  score.sounds = {AmbientBed(kSampleDaySound, kSampleDayFirstHour, kSampleDayLastHour),
                  AmbientBed(kSampleNightSound, kSampleDayLastHour, kSampleDayFirstHour)};
  out->push_back({"ambientscores", kSampleAmbientScore, WriteAmbientScoreFile(score)});
}
