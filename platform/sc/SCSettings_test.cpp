// The settings the host chooses are what the game reads, and the launcher's option words map to the
// console's codes.
#include <gtest/gtest.h>

#include "platform/sc/SCHost.h"
#include "platform/sc/sc.h"

namespace {

// Cases start from the defaults and leave them behind, whatever they set.
class SCSettings : public ::testing::Test {
 protected:
  void SetUp() override { SCHostReset(); }
  void TearDown() override { SCHostReset(); }
};

TEST_F(SCSettings, DefaultsAreEnglishFourThreeSixtyHertzStereoAndResetRestoresThem) {
  EXPECT_EQ(SCGetLanguage(), SC_LANG_ENGLISH);
  EXPECT_EQ(SCGetAspectRatio(), SC_ASPECT_RATIO_4x3);
  EXPECT_EQ(SCGetEuRgb60Mode(), 1);
  EXPECT_EQ(SCGetSoundMode(), SC_SOUND_MODE_STEREO);

  // Each value here differs from its default, so a setter that did nothing would show at once, and
  // so would a reset that missed one of the four.
  SCHostSetLanguage(SC_LANG_DUTCH);
  SCHostSetAspectRatio(SC_ASPECT_RATIO_16x9);
  SCHostSetEuRgb60Mode(false);
  SCHostSetSoundMode(SC_SOUND_MODE_SURROUND);
  EXPECT_EQ(SCGetLanguage(), SC_LANG_DUTCH);
  EXPECT_EQ(SCGetAspectRatio(), SC_ASPECT_RATIO_16x9);
  EXPECT_EQ(SCGetEuRgb60Mode(), 0);
  EXPECT_EQ(SCGetSoundMode(), SC_SOUND_MODE_SURROUND);

  // Languages the game does not list still reach it unchanged (it maps them to English itself).
  SCHostSetLanguage(9);
  EXPECT_EQ(SCGetLanguage(), 9);

  // The language is 9 at this point and the other three still hold the values set above, so the
  // reset has four changes to undo.
  SCHostReset();
  EXPECT_EQ(SCGetLanguage(), SC_LANG_ENGLISH);
  EXPECT_EQ(SCGetAspectRatio(), SC_ASPECT_RATIO_4x3);
  EXPECT_EQ(SCGetEuRgb60Mode(), 1);
  EXPECT_EQ(SCGetSoundMode(), SC_SOUND_MODE_STEREO);
}

TEST_F(SCSettings, OptionWordsMapToConsoleCodes) {
  struct Case {
    // The three parsers share one signature, which lets a single table and loop cover them all.
    bool (*parse)(const char*, uint8_t*);
    const char* word;
    bool ok;
    // Read only when ok is true; the refused rows put 0 here as a filler.
    uint8_t value;
  };
  // The number rows sit on the edges of the parser: 255 is the largest accepted and 256 the first
  // refused, "-1" fails at its first character and "3x" at its last. "english" shows that a longer
  // word does not match by its beginning, and "Stereo" that case counts.
  const Case cases[] = {
      {SCHostParseLanguage, "ja", true, SC_LANG_JAPANESE},
      {SCHostParseLanguage, "de", true, SC_LANG_GERMAN},
      {SCHostParseLanguage, "fr", true, SC_LANG_FRENCH},
      {SCHostParseLanguage, "es", true, SC_LANG_SPANISH},
      {SCHostParseLanguage, "it", true, SC_LANG_ITALIAN},
      {SCHostParseLanguage, "nl", true, SC_LANG_DUTCH},
      {SCHostParseLanguage, "7", true, 7},
      {SCHostParseLanguage, "255", true, 255},
      {SCHostParseLanguage, "256", false, 0},
      {SCHostParseLanguage, "-1", false, 0},
      {SCHostParseLanguage, "3x", false, 0},
      {SCHostParseLanguage, "english", false, 0},
      {SCHostParseLanguage, "", false, 0},
      {SCHostParseAspectRatio, "16:9", true, SC_ASPECT_RATIO_16x9},
      {SCHostParseAspectRatio, "4:3", true, SC_ASPECT_RATIO_4x3},
      {SCHostParseAspectRatio, "16/9", false, 0},
      {SCHostParseSoundMode, "mono", true, SC_SOUND_MODE_MONO},
      {SCHostParseSoundMode, "surround", true, SC_SOUND_MODE_SURROUND},
      {SCHostParseSoundMode, "Stereo", false, 0},
  };
  for (const Case& c : cases) {
    // A marker that no row expects as a result. A parser that answers true without writing leaves
    // it in place and fails the second check, and one that writes before refusing a word destroys
    // it and fails there too.
    uint8_t value = 0xEE;
    EXPECT_EQ(c.parse(c.word, &value), c.ok) << c.word;
    EXPECT_EQ(value, c.ok ? c.value : 0xEE) << c.word;
  }
  uint8_t value = 0xEE;
  // Null must be refused twice inside the parser, by the word lookup and again before the first
  // digit is looked at.
  EXPECT_FALSE(SCHostParseLanguage(nullptr, &value));
}

}  // namespace
