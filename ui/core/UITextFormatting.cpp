/*
 * Builds screen texts by copying a localized format into the caller's buffer and replacing its
 * bracketed tokens one call at a time. The time and money formatters send their numbers through
 * SubstituteNumber, which writes the digits to one shared scratch buffer and hands them to
 * SubstituteString; two threads must therefore not format at once. Month names are copied whole,
 * and grades come from a table row or a computed mark. The two converters at the end are plain
 * loops that share nothing with the formatters.
 */
#include "ui/core/UITextFormatting.h"

#include "base/StringFunctions.h"
#include "engine/resource/EQuickdataManager.h"
#include "game/simulator/persons/RandomUtil.h"
#include "ui/core/UIStaticTables.h"
#include "ui/core/UIStrings.h"

const unsigned short _sLbrack[] = {'<', 0};
const unsigned short _sRbrack[] = {'>', 0};
const unsigned short _sMinLookup[] = {'m', 'i', 'n', 0};
const unsigned short _sHoursLookup[] = {'h', 'o', 'u', 'r', 0};
const unsigned short _sHours24Lookup[] = {'h', 'o', 'u', 'r', 's', '2', '4', 0};
const unsigned short _sAM_PMLookup[] = {'a', 'm', '-', 'p', 'm', 0};
const unsigned short _sColon[] = {':', 0};
const unsigned short _s1000s[] = {'1', '0', '0', '0', 's', 0};
const unsigned short _s100s[] = {'1', '0', '0', 's', 0};

namespace {

constexpr int kFormatBufferSize = 256;
constexpr int kFloatStrSize = 32;
constexpr uint32_t kFormatAbsent = 0xFFFF;
const unsigned short kFormatPm[] = {'p', 'm', 0};
const unsigned short kFormatAm[] = {'a', 'm', 0};
const unsigned short kFormatMinus[] = {'-', 0};
const unsigned short kFormatSpace[] = {' ', 0};

// The shared scratch buffer of number texts, cleared after each use.
unsigned short __floatstrbuff[kFloatStrSize];

// A 16-bit position: 0xFFFF when absent.
uint32_t FormatFind(const StringBuffer2& text, const unsigned short* what, uint32_t from) {
  // Positions in a 256-unit buffer stay far below 0xFFFF, so a real hit cannot be mistaken for
  // kFormatAbsent.
  return text.find(what, from) & 0xFFFF;
}

// The width is the least number of digits, filled with zeros: 5 at width 2 gives "05", and width 0
// adds none. The token is replaced in place, with out as both source and destination.
bool SubstituteNumber(StackString2<256>& out, const unsigned short* key, int value, int width) {
  IntToWString(value, __floatstrbuff, kFloatStrSize, width);
  const bool replaced = SubstituteString(out.c_str(), key, __floatstrbuff, out);
  __floatstrbuff[0] = 0;
  return replaced;
}

}  // namespace

bool SubstituteString(const unsigned short* source, const unsigned short* key,
                      const unsigned short* value, StackString2<256>& out) {
  StackString2<kFormatBufferSize> s;
  // The source is copied before out is erased, because callers pass out's own text as the source.
  s.append(source);
  out.erase();
  const uint32_t keyLength = key ? uint32_t(ewcslen(key)) : 0;
  uint32_t left = FormatFind(s, _sLbrack, 0);
  uint32_t right = FormatFind(s, _sRbrack, 0);
  // The walk stops as soon as a ">" comes before the next "<": in "> then <min>" right is 0 and
  // left is 7, so nothing is replaced.
  while (left != kFormatAbsent && right != kFormatAbsent && right > left) {
    const uint32_t length = right - left - 1;
    // The length test for zero keeps "<>" from matching an empty or null key.
    if (length != 0 && length == keyLength &&
        ewcsncmp(s.c_str() + left + 1, key, keyLength) == 0) {
      out.append(s.c_str(), int(left));
      out.append(value);
      out.append(s.c_str() + right + 1);
      return true;
    }
    // Both searches resume behind the closing bracket. In "<minute> <min>" the first pair is 0 and
    // 7, length 6 against 3 for "min"; the search goes on from 8 and finds 9 and 13.
    left = FormatFind(s, _sLbrack, right + 1);
    right = FormatFind(s, _sRbrack, right + 1);
  }
  out.copy(s);
  return false;
}

void GetTimeString(int hour, int minute, const unsigned short*, StackString2<256>& out) {
  // Hours past the end of the day wrap, so 24 becomes 0 and 25 becomes 1.
  hour %= 24;
  const ELocString format = UIGetNewUIString("time format");
  out.copy(format.c_str());
  // The format decides the clock, so it must be searched before a substitution changes the text.
  const bool twelveHours = out.find(_sAM_PMLookup) != StringBuffer2::npos;
  // Taken from the 24-hour value; after the reduction below, 13 and 1 would look alike.
  const bool afternoon = hour >= 12;
  if (twelveHours) {
    // 13 becomes 1, while 0 and 12 both become 0 and are shown as 12.
    hour %= 12;
    if (hour == 0) hour = 12;
  }
  SubstituteNumber(out, _sMinLookup, minute, 2);
  if (twelveHours) {
    SubstituteNumber(out, _sHoursLookup, hour, 0);
  } else {
    SubstituteNumber(out, _sHours24Lookup, hour, 2);
  }
  // The separator is a token too: "<:>" gives way to the language's own text, such as "h" in
  // "13h05".
  SubstituteString(out.c_str(), _sColon, UIGetNewUIString("time seperator").c_str(), out);
  if (twelveHours) {
    SubstituteString(out.c_str(), _sAM_PMLookup, afternoon ? kFormatPm : kFormatAm, out);
  }
}

void GetMonthString(int month, StackString2<256>& out) {
  static const char* const kMonths[12] = {
      "month_January", "month_February", "month_March",     "month_April",
      "month_May",     "month_June",     "month_July",      "month_August",
      "month_September", "month_October", "month_November", "month_December"};
  out.erase();
  // out is already empty here, and the check also keeps the index month - 1 inside the table.
  if (month < 1 || month > 12) return;
  out.copy(UIGetNewUIString(kMonths[month - 1]).c_str());
}

void GetMoneyString(int amount, StackString2<256>& out, MoneyStringType type) {
  const bool negative = amount < 0;
  // Negating as unsigned avoids the signed overflow that the lowest int would cause.
  int magnitude = negative ? int(0u - unsigned(amount)) : amount;
  if (magnitude < 0) magnitude = 0;  // the one amount whose negation stays negative
  if (magnitude > 999999) magnitude = 999999;
  const bool small = magnitude < 1000;
  const char* key;
  if (type == kMoneyNoSymbol) {
    key = small ? "money_less_than_1000_no_symbol" : "money_greater_than_999_no_symbol";
  } else if (type == kMoneyAsPetPoints) {
    key = small ? "money_less_than_1000_as_petpoints" : "money_greater_than_999_as_petpoints";
  } else {
    key = small ? "money_less_than_1000" : "money_greater_than_999";
  }
  const ELocString format = UIGetNewUIString(key);
  // Must come before the erase, so that a missing format leaves the caller's text alone.
  if (!format.IsValid()) return;
  const int thousands = magnitude / 1000;
  const int rest = magnitude % 1000;
  out.erase();
  if (negative) out.append(kFormatMinus);
  out.append(format.c_str());
  SubstituteNumber(out, _s1000s, thousands, 0);
  // The rest is padded to three digits only behind a thousands part: 1005 gives "1" and "005", but
  // 7 gives just "7".
  SubstituteNumber(out, _s100s, rest, thousands != 0 ? 3 : 0);
}

void GetGradeString(StackString2<256>& out, int grade, eGradeStringType type) {
  if (grade < 0 || grade >= kSchoolGradeCount) return;
  if (type == kGradeWithLabel) {
    // copy replaces what out held, whereas type 0 skips this and the grade is appended to the
    // existing text.
    out.copy(UIGetNewUIString("DEF_Grade").c_str());
    out.append(kFormatSpace);
  } else if (type != kGradeAlone) {
    return;
  }
  const SchoolGradeNameToID& row = SchoolGradeNameToIdTable[grade];
  switch (_quickdataman.GetCurrentLanguage()) {
    case 3:
      out.append(row.number);
      break;
    case 6: {
      // The draw picks one of two marks per grade: grade 0 gives 10 or 9, grade 2 gives 6 or 5,
      // grade 4 gives 2 or 1. Repeated calls for one grade may therefore differ.
      const int mark = 10 - 2 * grade - Simulation::RandomUtil::GetInt(0, 1);
      IntToWString(mark, __floatstrbuff, kFloatStrSize, 0);
      out.append(__floatstrbuff);
      __floatstrbuff[0] = 0;
      break;
    }
    default:
      out.append(row.letter);
      break;
  }
}

void UCS2ToUTF8(const unsigned short* source, int count, char* destination) {
  if (!source || !destination) return;
  // The added 1 carries the terminator across; with an explicit count the output is terminated
  // only if a zero unit lies within it.
  if (count == -1) count = int(ewcslen(source)) + 1;
  unsigned char* d = reinterpret_cast<unsigned char*>(destination);
  for (int i = 0; i < count; ++i) {
    const unsigned int u = source[i];
    // The unit's size picks the form: 0x41 stays one byte, 0xE9 becomes C3 A9 and 0x20AC becomes
    // E2 82 AC.
    if (u < 0x80) {
      *d++ = static_cast<unsigned char>(u);
    } else if (u < 0x800) {
      *d++ = static_cast<unsigned char>(0xC0 | (u >> 6));
      *d++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
    } else {
      *d++ = static_cast<unsigned char>(0xE0 | (u >> 12));
      *d++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
      *d++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
    }
  }
}

void UTF8ToUCS2(const char* source, int length, unsigned short* destination) {
  if (!source || !destination) return;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(source);
  int i = 0;
  while (i < length) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      *destination++ = c;
      i += 1;
    } else if ((c & 0xE0) == 0xC0) {
      // Checked before s[i + 1] is read, so the loop does not read past length.
      if (i + 2 > length) break;
      *destination++ = static_cast<unsigned short>(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
      i += 2;
    } else if ((c & 0xF0) == 0xE0) {
      if (i + 3 > length) break;
      *destination++ = static_cast<unsigned short>(((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) |
                                                   (s[i + 2] & 0x3F));
      i += 3;
    } else {
      // A continuation byte out of place or a lead of a longer form: skipped.
      i += 1;
    }
  }
}
