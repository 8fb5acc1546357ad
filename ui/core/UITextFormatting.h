// The wide texts the screens show for times, months, amounts of money and school grades, built from
// localized formats in which named tokens (a key between "<" and ">") are replaced; and the two
// converters between UCS-2 and UTF-8 that the UI uses.
#pragma once

#include "game/simulator/files/StackString2.h"

// The token texts of the formatters.
extern const unsigned short _sLbrack[];         // "<"
extern const unsigned short _sRbrack[];         // ">"
extern const unsigned short _sMinLookup[];      // "min"
extern const unsigned short _sHoursLookup[];    // "hour"
extern const unsigned short _sHours24Lookup[];  // "hours24"
extern const unsigned short _sAM_PMLookup[];    // "am-pm"
extern const unsigned short _sColon[];          // ":"
extern const unsigned short _s1000s[];          // "1000s"
extern const unsigned short _s100s[];           // "100s"

enum MoneyStringType { kMoneyNoSymbol = 0, kMoneyWithSymbol = 1, kMoneyAsPetPoints = 2 };
enum eGradeStringType { kGradeAlone = 0, kGradeWithLabel = 1 };

// Replaces the first token whose text equals the key (same length, unit for unit) by the value:
// true when one was. Without a match, `out` is the source (cut to 255 units) and the answer false.
// Source and out may be the same text.
bool SubstituteString(const unsigned short* source, const unsigned short* key,
                      const unsigned short* value, StackString2<256>& out);
// The time of day by the UI text "time format" (a 12-hour clock when it holds "am-pm"); the third
// argument is not read.
void GetTimeString(int hour, int minute, const unsigned short* text, StackString2<256>& out);
// The UI text of the month 1 to 12; any other value gives an empty text.
void GetMonthString(int month, StackString2<256>& out);
// The amount (limited to 999999 either way) by the money formats of the type; a missing format
// leaves `out` unchanged.
void GetMoneyString(int amount, StackString2<256>& out, MoneyStringType type);
// Grades 0 to 4 (A, B, C, D, F) as the current language writes them, after the label "DEF_Grade"
// for type 1 or after what `out` holds for type 0; other grades and types leave `out` unchanged.
void GetGradeString(StackString2<256>& out, int grade, eGradeStringType type);

// count units (-1: up to and with the terminator) into 1, 2 or 3 bytes each; nothing else is
// written. The destination holds three bytes per unit.
void UCS2ToUTF8(const unsigned short* source, int count, char* destination);
// length bytes into units: one-byte characters, two- and three-byte sequences; a byte that starts
// no sequence is skipped and a sequence cut by the length ends the conversion. No terminator.
void UTF8ToUCS2(const char* source, int length, unsigned short* destination);
