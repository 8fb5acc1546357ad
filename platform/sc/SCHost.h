// The host side of the system settings: the launcher and tests choose the values the game reads.
// Nothing of the game calls this.
//
// Defaults (also after SCHostReset): English, 4:3, the 60 Hz mode on, stereo.
#pragma once

#include <cstdint>

void SCHostSetLanguage(uint8_t language);  // any value; the SC_LANG_ codes are the known ones
void SCHostSetAspectRatio(uint8_t aspectRatio);
void SCHostSetEuRgb60Mode(bool on);
void SCHostSetSoundMode(uint8_t soundMode);
void SCHostReset();

// Option words for the launcher. Each gives false, leaving *value alone, for a word it does not
// know. Language: "ja", "en", "de", "fr", "es", "it", "nl" or a number 0 to 255.
bool SCHostParseLanguage(const char* word, uint8_t* value);
// Aspect ratio: "4:3" or "16:9".
bool SCHostParseAspectRatio(const char* word, uint8_t* value);
// Sound mode: "mono", "stereo" or "surround".
bool SCHostParseSoundMode(const char* word, uint8_t* value);
