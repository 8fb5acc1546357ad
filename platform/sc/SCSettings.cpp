// The settings themselves: four values that the host sets before or during a run and the game reads
// from any thread.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/sc/SCHost.h"
#include "platform/sc/sc.h"

namespace {

constexpr uint8_t kDefaultLanguage = SC_LANG_ENGLISH;
constexpr uint8_t kDefaultAspectRatio = SC_ASPECT_RATIO_4x3;
constexpr uint8_t kDefaultEuRgb60 = 1;
constexpr uint8_t kDefaultSoundMode = SC_SOUND_MODE_STEREO;

// Each setting is its own atomic, so a reader gets one whole value without a lock. The four are
// not tied together: a reader that runs between two stores sees one new value and one old.
std::atomic<uint8_t> s_language{kDefaultLanguage};
std::atomic<uint8_t> s_aspectRatio{kDefaultAspectRatio};
std::atomic<uint8_t> s_euRgb60{kDefaultEuRgb60};
std::atomic<uint8_t> s_soundMode{kDefaultSoundMode};

struct Word {
  const char* text;
  uint8_t value;
};

// Matches the whole word, case included, and writes *value only on a match. The null test must
// come first because strcmp needs a real string.
bool Lookup(const Word* words, int count, const char* word, uint8_t* value) {
  if (word == nullptr) return false;
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(words[i].text, word) == 0) {
      *value = words[i].value;
      return true;
    }
  }
  return false;
}

}  // namespace

uint8_t SCGetLanguage() { return s_language.load(); }
uint8_t SCGetAspectRatio() { return s_aspectRatio.load(); }
uint8_t SCGetEuRgb60Mode() { return s_euRgb60.load(); }
uint8_t SCGetSoundMode() { return s_soundMode.load(); }

void SCHostSetLanguage(uint8_t language) { s_language = language; }
void SCHostSetAspectRatio(uint8_t aspectRatio) { s_aspectRatio = aspectRatio; }
void SCHostSetEuRgb60Mode(bool on) { s_euRgb60 = on ? 1 : 0; }
void SCHostSetSoundMode(uint8_t soundMode) { s_soundMode = soundMode; }

// Four separate stores, not one step: a thread reading meanwhile can see the default language with
// the old sound mode.
void SCHostReset() {
  s_language = kDefaultLanguage;
  s_aspectRatio = kDefaultAspectRatio;
  s_euRgb60 = kDefaultEuRgb60;
  s_soundMode = kDefaultSoundMode;
}

bool SCHostParseLanguage(const char* word, uint8_t* value) {
  static const Word kWords[] = {
      {"ja", SC_LANG_JAPANESE}, {"en", SC_LANG_ENGLISH}, {"de", SC_LANG_GERMAN},
      {"fr", SC_LANG_FRENCH},   {"es", SC_LANG_SPANISH}, {"it", SC_LANG_ITALIAN},
      {"nl", SC_LANG_DUTCH},
  };
  if (Lookup(kWords, sizeof(kWords) / sizeof(kWords[0]), word, value)) return true;
  // strtoul itself would skip leading spaces and take a sign, turning "-1" into a huge number, so
  // the first character must be a digit. An empty word stops here too, since its terminator is
  // below '0'.
  if (word == nullptr || *word < '0' || *word > '9') return false;
  char* end = nullptr;
  unsigned long number = std::strtoul(word, &end, 10);
  // The number must reach the end of the word: "3x" stops at the x and is refused. A number too
  // long for unsigned long comes back as ULONG_MAX, which the 255 limit also refuses; "007" gives
  // 7.
  if (*end != '\0' || number > 255) return false;
  *value = static_cast<uint8_t>(number);
  return true;
}

bool SCHostParseAspectRatio(const char* word, uint8_t* value) {
  static const Word kWords[] = {{"4:3", SC_ASPECT_RATIO_4x3}, {"16:9", SC_ASPECT_RATIO_16x9}};
  // The count is written by hand and must follow the table: too small hides the last word, too
  // large reads past it.
  return Lookup(kWords, 2, word, value);
}

bool SCHostParseSoundMode(const char* word, uint8_t* value) {
  static const Word kWords[] = {{"mono", SC_SOUND_MODE_MONO},
                                {"stereo", SC_SOUND_MODE_STEREO},
                                {"surround", SC_SOUND_MODE_SURROUND}};
  return Lookup(kWords, 3, word, value);
}
