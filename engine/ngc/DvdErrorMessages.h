// The localised texts of the disc-error screen and the language they are shown in.
//
// Eight tables, one per language, stored one after the other (English, French, German, Italian,
// Spanish, Dutch, Portuguese, Japanese); each has four slots of 140 16-bit units: 0 the disc cannot
// be read, 1 the cover is open, 2 and 3 the game disc is missing or another disc is in. A text ends
// at its first zero unit. In the Latin tables a unit's low byte is the character in the console
// font's Windows-1252 code page (the high byte is 0 for ASCII and 0xFF for letters from 0x80 up);
// 0x000A breaks the line. The Japanese table holds Shift-JIS double-byte codes, one per unit, with
// 0x0A00 as its line break.
#pragma once

#include <cstdint>

constexpr int kNgcDvdErrorSlots = 4;
constexpr int kNgcDvdErrorUnits = 140;
struct NgcDvdErrorTable {
  uint16_t slots[kNgcDvdErrorSlots][kNgcDvdErrorUnits];
};
static_assert(sizeof(NgcDvdErrorTable) == 1120, "four slots of 280 bytes");

// The tables, in their stored order.
extern const NgcDvdErrorTable kNgcDvdErrorTables[8];
extern const NgcDvdErrorTable& kNgcDvdErrorEnglish;
extern const NgcDvdErrorTable& kNgcDvdErrorFrench;
extern const NgcDvdErrorTable& kNgcDvdErrorGerman;
extern const NgcDvdErrorTable& kNgcDvdErrorItalian;
extern const NgcDvdErrorTable& kNgcDvdErrorSpanish;
extern const NgcDvdErrorTable& kNgcDvdErrorDutch;
extern const NgcDvdErrorTable& kNgcDvdErrorPortuguese;
extern const NgcDvdErrorTable& kNgcDvdErrorJapanese;

// Game language codes.
enum {
  kGameLanguageEnglish = 1,
  kGameLanguageFrench = 2,
  kGameLanguageGerman = 3,
  kGameLanguageItalian = 4,
  kGameLanguageSpanish = 5,
  kGameLanguageDutch = 6,
  kGameLanguagePortuguese = 13,
  kGameLanguageJapanese = 14,
};

// The game's language override, -1 for none.
extern int SelectedLanguage;
// Sets the override (the game calls it when its language is set).
void NGCSetLanguage(int language);
// The override when set, else the console's language as a game language code (English for the
// console languages the game has no code for).
int NGCGetLanguage();
// The text for a drive status (11 retry: slot 0, 5 cover open: 1, 4 no disc: 2, 6 wrong disc: 3,
// anything else: 0) in the language of NGCGetLanguage.
const uint16_t* ENgcGetDVDErrorString(int status);
