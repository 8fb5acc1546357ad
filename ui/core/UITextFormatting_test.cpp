// Token substitution, the time, month, money and grade texts over a small language table, and the
// converters between UCS-2 and UTF-8.
#include "ui/core/UITextFormatting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/resource/EQuickdataManager.h"
#include "engine/utility/Localization.h"
#include "platform/libc/libc.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "ui/core/UIObjectBase.h"

namespace {

// A null text gives an empty string, so results can be compared without a check first.
std::u16string FmtText(const unsigned short* text) {
  std::u16string out;
  for (int i = 0; text && text[i]; ++i) out += char16_t(text[i]);
  return out;
}

// The terminator is added because the units are handed on as a bare pointer, and the functions
// under test look for the zero.
std::vector<unsigned short> FmtUnits(const std::u16string& text) {
  std::vector<unsigned short> units(text.begin(), text.end());
  units.push_back(0);
  return units;
}

// A failed ASSERT leaves only this helper, not the test that called it; the test then goes on
// without the new table.
void FmtLoad(const LanguageFileWriter& w) {
  const auto texts = w.TextBody();
  const auto keys = w.KeyBody();
  ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                               uint32_t(keys.size()), nullptr, 0));
}

class UITextFormattingTest : public ::testing::Test {
 protected:
  // The language table is global, so it is unloaded to keep one test's texts out of the next.
  void TearDown() override { localization::UnloadLanguageStrings(); }
};

TEST_F(UITextFormattingTest, SubstitutionReplacesTheFirstTokenOfExactlyTheKey) {
  struct Case {
    std::u16string source, key, value, out;
    bool replaced;
  };
  const Case cases[] = {
      {u"a <min> b <min>", u"min", u"05", u"a 05 b <min>", true},
      {u"<minute> <min>", u"min", u"05", u"<minute> 05", true},  // longer token skipped
      {u"<mi> x", u"min", u"05", u"<mi> x", false},               // shorter token not replaced
      {u"> then <min>", u"min", u"05", u"> then <min>", false},    // ">" before "<"
      {u"<> <min>", u"min", u"7", u"<> 7", true},                 // the empty token is passed
      {u"no tokens", u"min", u"05", u"no tokens", false},
      {u"<:>", u":", u"h", u"h", true},
  };
  for (const Case& c : cases) {
    StackString2<256> out;
    // The vectors are named locals so that their units outlive the call that takes raw pointers to
    // them.
    const auto source = FmtUnits(c.source);
    const auto key = FmtUnits(c.key);
    const auto value = FmtUnits(c.value);
    EXPECT_EQ(SubstituteString(source.data(), key.data(), value.data(), out), c.replaced)
        << std::string(c.source.begin(), c.source.end());
    EXPECT_EQ(FmtText(out.c_str()), c.out) << std::string(c.source.begin(), c.source.end());
  }
  // Source and out the same text.
  StackString2<256> same;
  const auto start = FmtUnits(u"x<1000s>y");
  // The source pointer is out's own storage here, which works only because SubstituteString copies
  // the source before it erases out.
  same.copy(start.data());
  const auto key = FmtUnits(u"1000s");
  const auto value = FmtUnits(u"12");
  EXPECT_TRUE(SubstituteString(same.c_str(), key.data(), value.data(), same));
  EXPECT_EQ(FmtText(same.c_str()), u"x12y");
}

TEST_F(UITextFormattingTest, TimeOfDayOnTwelveAndTwentyFourHourClocks) {
  LanguageFileWriter twelve;
  // The "am-pm" token in the format is what selects the 12-hour clock.
  twelve.AddUIKey("time format", "<hour><:><min> <am-pm>").AddUIKey("time seperator", ":");
  FmtLoad(twelve);
  struct Case {
    int hour, minute;
    std::u16string text;
  };
  // The cases cover both twelves and the wrap: 0 and 24 show as 12 am, 12 stays 12 pm, and 25
  // becomes 1 am.
  const Case cases[] = {{13, 5, u"1:05 pm"}, {0, 0, u"12:00 am"}, {12, 30, u"12:30 pm"},
                        {25, 9, u"1:09 am"}, {11, 59, u"11:59 am"}, {24, 1, u"12:01 am"}};
  for (const Case& c : cases) {
    StackString2<256> out;
    GetTimeString(c.hour, c.minute, nullptr, out);
    EXPECT_EQ(FmtText(out.c_str()), c.text) << c.hour;
  }
  LanguageFileWriter day;
  // With "h" as the separator, the result shows that the text comes from the language table and
  // not from the ":" in the token.
  day.AddUIKey("time format", "<hours24><:><min>").AddUIKey("time seperator", "h");
  FmtLoad(day);
  StackString2<256> out;
  GetTimeString(13, 5, nullptr, out);
  EXPECT_EQ(FmtText(out.c_str()), u"13h05");
  // The hour is padded on this clock, 7 giving "07", while the 12-hour cases expect a bare "1".
  GetTimeString(7, 0, nullptr, out);
  EXPECT_EQ(FmtText(out.c_str()), u"07h00");
}

TEST_F(UITextFormattingTest, MonthsAndMoney) {
  LanguageFileWriter w;
  w.AddUIKey("month_January", "January").AddUIKey("month_December", "December");
  // The two escaped bytes are the UTF-8 form of U+00A7, which the expected wide texts spell as one
  // unit.
  w.AddUIKey("money_less_than_1000", "\xC2\xA7<100s>");
  w.AddUIKey("money_greater_than_999", "\xC2\xA7<1000s>,<100s>");
  w.AddUIKey("money_greater_than_999_no_symbol", "<1000s>,<100s>");
  FmtLoad(w);
  StackString2<256> out;
  GetMonthString(1, out);
  EXPECT_EQ(FmtText(out.c_str()), u"January");
  GetMonthString(12, out);
  EXPECT_EQ(FmtText(out.c_str()), u"December");
  // out still holds "December" on the first pass, so an empty result shows that it was erased.
  for (int month : {0, 13, -1}) {
    GetMonthString(month, out);
    EXPECT_EQ(FmtText(out.c_str()), u"") << month;
  }
  struct Case {
    int amount;
    MoneyStringType type;
    std::u16string text;
  };
  // 999 and 1000 sit on either side of the switch of format. 5000000 is limited to 999999 and
  // splits into 999 and 999; the lowest int has its magnitude set to 0 but keeps its minus sign.
  const Case cases[] = {{1005, kMoneyWithSymbol, u"\u00a71,005"},
                        {7, kMoneyWithSymbol, u"\u00a77"},
                        {999, kMoneyWithSymbol, u"\u00a7999"},
                        {1000, kMoneyWithSymbol, u"\u00a71,000"},
                        {5000000, kMoneyWithSymbol, u"\u00a7999,999"},
                        {-42, kMoneyWithSymbol, u"-\u00a742"},
                        {-1000000, kMoneyNoSymbol, u"-999,999"},
                        {int(0x80000000u), kMoneyWithSymbol, u"-\u00a70"}};
  for (const Case& c : cases) {
    StackString2<256> money;
    GetMoneyString(c.amount, money, c.type);
    EXPECT_EQ(FmtText(money.c_str()), c.text) << c.amount;
  }
  // The targets' form: the flag chooses the symbol.
  unsigned short buffer[64];
  EXPECT_TRUE(UIObjectBase::makeMoneyString(1005, buffer, true));
  EXPECT_EQ(FmtText(buffer), u"\u00a71,005");
  EXPECT_TRUE(UIObjectBase::makeMoneyString(-2500, buffer, false));
  EXPECT_EQ(FmtText(buffer), u"-2,500");
  EXPECT_FALSE(UIObjectBase::makeMoneyString(1, nullptr, true));
  // A missing format (pet points) leaves the buffer as it was.
  StackString2<256> kept;
  const auto before = FmtUnits(u"kept");
  kept.copy(before.data());
  // No pet point format was loaded above, so GetMoneyString returns before it touches the text.
  GetMoneyString(5, kept, kMoneyAsPetPoints);
  EXPECT_EQ(FmtText(kept.c_str()), u"kept");
}

TEST_F(UITextFormattingTest, GradesByLanguage) {
  LanguageFileWriter w;
  w.AddUIKey("DEF_Grade", "Grade");
  FmtLoad(w);
  // The current language is global state: it is saved here and put back at the end, and the EXPECT
  // checks in between do not leave the test early.
  const int saved = _quickdataman.GetCurrentLanguage();
  StackString2<256> out;
  const auto prefix = FmtUnits(u"Report: ");
  out.copy(prefix.data());
  // Type 0 appends, so the prefix stays in front of the letter.
  GetGradeString(out, 1, kGradeAlone);
  EXPECT_EQ(FmtText(out.c_str()), u"Report: B");
  // The label is copied over the earlier "Report: B", which is why that prefix is gone.
  GetGradeString(out, 4, kGradeWithLabel);
  EXPECT_EQ(FmtText(out.c_str()), u"Grade F");
  // Grade 5 lies past the last row, so the text of the previous call must still be there.
  GetGradeString(out, 5, kGradeWithLabel);
  EXPECT_EQ(FmtText(out.c_str()), u"Grade F") << "no such grade";
  _quickdataman.SetCurrentLanguage(3);
  GetGradeString(out, 0, kGradeWithLabel);
  EXPECT_EQ(FmtText(out.c_str()), u"Grade 1");
  _quickdataman.SetCurrentLanguage(6);
  clib::srand(3);
  for (int i = 0; i < 8; ++i) {
    // Type 0 appends, so without the erase the second pass would hold two marks in a row.
    out.erase();
    GetGradeString(out, 2, kGradeAlone);
    const std::u16string mark = FmtText(out.c_str());
    // Grade 2 gives 10 - 4 = 6, less a draw of 0 or 1; either mark is accepted, so the check does
    // not depend on the order of the draws.
    EXPECT_TRUE(mark == u"6" || mark == u"5") << std::string(mark.begin(), mark.end());
  }
  _quickdataman.SetCurrentLanguage(saved);
}

TEST_F(UITextFormattingTest, ConvertersStopAtTheLengthAndSkipStrayBytes) {
  const unsigned short wide[] = {'A', 0xE9, 0x20AC, 0};
  char utf8[16];
  // The filler is neither zero nor a byte of the expected text, so a missing terminator or a write
  // too far shows up.
  std::memset(utf8, 0x7F, sizeof utf8);
  UCS2ToUTF8(wide, -1, utf8);
  // The count of -1 includes the terminator, which is what ends the string for this comparison.
  EXPECT_STREQ(utf8, "A\xC3\xA9\xE2\x82\xAC");
  std::memset(utf8, 0x7F, sizeof utf8);
  UCS2ToUTF8(wide, 2, utf8);
  // Two units take 1 + 2 bytes, so the fourth byte must still be the filler.
  EXPECT_EQ(std::string(utf8, 4), "A\xC3\xA9\x7F") << "nothing else written";

  struct Case {
    std::string bytes;
    int length;
    std::u16string units;
  };
  // The second literal is split because a hex escape would otherwise take the following "b" as one
  // more digit. In the cut sequences the length ends inside the character, and the units before it
  // are kept.
  const Case cases[] = {
      {"A\xC3\xA9\xE2\x82\xAC", 6, u"A\u00e9\u20ac"},
      {"a\x80" "b", 3, u"ab"},                  // a stray continuation byte is skipped
      {"a\xF0\x9F\x98\x80z", 6, u"az"},         // a four-byte form's bytes are skipped
      {"x\xC3\xA9", 2, u"x"},                   // a sequence cut by the length ends it
      {"x\xE2\x82\xAC", 3, u"x"},
      {"xyz", 2, u"xy"},
  };
  for (const Case& c : cases) {
    unsigned short out[16];
    // The converter writes no terminator, so the zero fill supplies the one FmtText stops at.
    std::fill(std::begin(out), std::end(out), 0);
    UTF8ToUCS2(c.bytes.data(), c.length, out);
    EXPECT_EQ(FmtText(out), c.units) << c.bytes;
  }
}

}  // namespace
