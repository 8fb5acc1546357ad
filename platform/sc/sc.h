// The console's system settings as the game reads them: language, display shape, the 60 Hz mode of
// the 50 Hz video standard, and the sound output. Our own declarations of the calls the game makes;
// the values come from the host (launcher options, tests) through platform/sc/SCHost.h.
#pragma once

#include <cstdint>

// Console languages.
enum {
  SC_LANG_JAPANESE = 0,
  SC_LANG_ENGLISH = 1,
  SC_LANG_GERMAN = 2,
  SC_LANG_FRENCH = 3,
  SC_LANG_SPANISH = 4,
  SC_LANG_ITALIAN = 5,
  SC_LANG_DUTCH = 6,
};

// Display shape.
enum {
  SC_ASPECT_RATIO_4x3 = 0,
  SC_ASPECT_RATIO_16x9 = 1,
};

// Sound output.
enum {
  SC_SOUND_MODE_MONO = 0,
  SC_SOUND_MODE_STEREO = 1,
  SC_SOUND_MODE_SURROUND = 2,
};

uint8_t SCGetLanguage();
uint8_t SCGetAspectRatio();
// 1 when a console of the 50 Hz standard is set to its 60 Hz mode, else 0.
uint8_t SCGetEuRgb60Mode();
uint8_t SCGetSoundMode();
