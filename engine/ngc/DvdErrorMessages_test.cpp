// The disc-error texts: which language and slot a drive status shows, and how the tables encode
// their characters.
#include "engine/ngc/DvdErrorMessages.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/sc/SCHost.h"
#include "platform/sc/sc.h"

namespace {

// The low bytes of a text up to its end, as the console font reads them.
std::string LowBytes(const uint16_t* text) {
  std::string out;
  for (; *text != 0; ++text) out += char(*text & 0xFF);
  return out;
}

class DvdErrorMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SCHostReset();
    NGCSetLanguage(-1);
  }
  void TearDown() override {
    SCHostReset();
    NGCSetLanguage(-1);
  }
};

TEST_F(DvdErrorMessagesTest, ConsoleLanguagesMapToGameLanguagesUnlessOverridden) {
  struct Case {
    uint8_t console;
    int game;
  };
  const Case cases[] = {
      {SC_LANG_ENGLISH, 1}, {SC_LANG_GERMAN, 3}, {SC_LANG_FRENCH, 2},   {SC_LANG_SPANISH, 5},
      {SC_LANG_ITALIAN, 4}, {SC_LANG_DUTCH, 6},  {SC_LANG_JAPANESE, 1}, {9, 1}};
  for (const Case& k : cases) {
    SCHostSetLanguage(k.console);
    EXPECT_EQ(NGCGetLanguage(), k.game) << int(k.console);
  }
  NGCSetLanguage(13);
  EXPECT_EQ(NGCGetLanguage(), 13);
}

TEST_F(DvdErrorMessagesTest, LanguageChoosesTheTableAndTheDriveStatusTheSlot) {
  struct Case {
    int language;
    int table;
  };
  const Case tables[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4},  {6, 5},  {13, 6}, {14, 7},
                         {0, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {99, 0}};
  struct Slot {
    int status;
    int slot;
  };
  const Slot slots[] = {{11, 0}, {5, 1}, {4, 2}, {6, 3}, {0, 0}, {1, 0}, {-1, 0}};
  for (const Case& t : tables) {
    NGCSetLanguage(t.language);
    for (const Slot& s : slots) {
      EXPECT_EQ(ENgcGetDVDErrorString(s.status), kNgcDvdErrorTables[t.table].slots[s.slot])
          << "language " << t.language << " status " << s.status;
    }
  }
  // A console set to Japanese without an override reads English.
  NGCSetLanguage(-1);
  SCHostSetLanguage(SC_LANG_JAPANESE);
  EXPECT_EQ(ENgcGetDVDErrorString(5), kNgcDvdErrorEnglish.slots[1]);
}

TEST_F(DvdErrorMessagesTest, TablesHoldTheTextsInTheFontsCodePage) {
  EXPECT_EQ(
      LowBytes(kNgcDvdErrorEnglish.slots[1]),
      "The Disc Cover is open.  If you want to continue the game, please close the Disc Cover.");
  EXPECT_EQ(LowBytes(kNgcDvdErrorEnglish.slots[0]),
            "The disc could not be read.  Refer to the Wii Operations Manual for details.");
  // Letters from 0x80 up are Windows-1252 in the low byte with 0xFF above; ASCII has 0.
  EXPECT_EQ(LowBytes(kNgcDvdErrorGerman.slots[1]),
            "Der Disc-Deckel ist ge\xF6"
            "ffnet. Bitte den Disc-Deckel schlie\xDF"
            "en, um mit dem Spiel fortzufahren.");
  EXPECT_EQ(kNgcDvdErrorGerman.slots[1][22], 0xFFF6);
  EXPECT_EQ(kNgcDvdErrorGerman.slots[1][0], 'D');
  EXPECT_EQ(LowBytes(kNgcDvdErrorPortuguese.slots[0]).substr(0, 20), "O Disco de Jogo n\xE3o ");
  // The French request to insert the disc breaks the line before the title.
  const std::string french = LowBytes(kNgcDvdErrorFrench.slots[2]);
  ASSERT_NE(french.find('\n'), std::string::npos);
  EXPECT_EQ(french.substr(french.find('\n') + 1), "Tuks.");
  // Slots 2 and 3 hold the same text; every text ends within its slot.
  for (const NgcDvdErrorTable& table : kNgcDvdErrorTables) {
    EXPECT_EQ(LowBytes(table.slots[2]), LowBytes(table.slots[3]));
    for (const auto& slot : table.slots) EXPECT_EQ(slot[kNgcDvdErrorUnits - 1], 0);
  }
  // Japanese: Shift-JIS double-byte codes, 0x0A00 breaks the line.
  EXPECT_EQ(kNgcDvdErrorJapanese.slots[1][0], 0x8366);
  int breaks = 0;
  for (const uint16_t* p = kNgcDvdErrorJapanese.slots[1]; *p != 0; ++p) breaks += *p == 0x0A00;
  EXPECT_EQ(breaks, 2);
  EXPECT_EQ(&kNgcDvdErrorJapanese, &kNgcDvdErrorTables[7]);
  EXPECT_EQ(sizeof(kNgcDvdErrorTables), 8u * 1120u);
}

}  // namespace
