/*
 * Exercises the 8-bit string from construction through comparison, searching, formatting and
 * tokenizing to its life on the heap. Several tests feed a string its own text as the source,
 * which works only if the old buffer outlives the copy. Others compare addresses to show when a
 * buffer is kept, replaced or given up for the shared null text. Tables of cases hold the boundary
 * values for comparisons, substrings and tokens.
 */
#include "base/EString.h"

#include <gtest/gtest.h>

#include <string>

#include "base/TArray.h"

namespace {

TEST(EString, EmptyStringsShareTheNullText) {
  const EString a, b(static_cast<const char*>(nullptr)), c(""), d(nullptr, nullptr),
      e(static_cast<const unsigned short*>(nullptr));
  for (const EString* s : {&a, &b, &c, &d, &e}) {
    // The address is compared, so a private buffer holding an empty text would fail here.
    EXPECT_EQ(EString::m_null, s->c_str());
    EXPECT_TRUE(s->IsEmpty());
    EXPECT_EQ(0, s->GetLength());
    EXPECT_EQ(0, s->Compare(nullptr));
    EXPECT_EQ(0, s->Compare(""));
    EXPECT_EQ(-1, s->Compare("a"));
    EXPECT_EQ(0, s->CompareNoCase(nullptr));
    EXPECT_EQ(-1, s->CompareNoCase("A"));
  }
  EString f("x");
  f.Empty();
  EXPECT_EQ(EString::m_null, f.c_str());
}

TEST(EString, ConstructionForms) {
  EXPECT_STREQ("abcdef", EString("abc", "def").c_str());
  EXPECT_STREQ("abc", EString("abc", nullptr).c_str());
  EXPECT_STREQ("def", EString(nullptr, "def").c_str());
  const unsigned short wide[] = {'w', 0x1E9, 'd', 0};
  // 0x1E9 loses its high byte and becomes 0xE9. The literal is split because a following d would
  // be read as another hex digit of the escape.
  EXPECT_STREQ(
      "w\xE9"
      "d",
      EString(wide).c_str());  // each unit narrowed to its low byte
  EXPECT_STREQ("-1234", EString(-1234).c_str());
  EXPECT_STREQ("0", EString(0).c_str());
  const EString a("copy me");
  const EString b(a);
  EXPECT_STREQ("copy me", b.c_str());
  EXPECT_NE(a.c_str(), b.c_str());  // a copy never shares a buffer
}

TEST(EString, AssignmentCopiesBeforeReleasing) {
  EString s("hello world");
  s = s.c_str() + 6;  // its own text
  EXPECT_STREQ("world", s.c_str());
  s = s;
  EXPECT_STREQ("world", s.c_str());
  EString t;
  t = s;
  EXPECT_STREQ("world", t.c_str());
  t = nullptr;
  EXPECT_TRUE(t.IsEmpty());
  s += "!";
  s += nullptr;
  s += "";
  EXPECT_STREQ("world!", s.c_str());
  // The appended text is the string's own buffer, so the source must stay readable until all 12
  // characters are in place.
  s += s.c_str();
  EXPECT_STREQ("world!world!", s.c_str());
  EXPECT_STREQ("ab", (EString("a") + "b").c_str());
  EXPECT_STREQ("ab", (EString("a") + EString("b")).c_str());
  const unsigned short w[] = {'c', 0};
  EXPECT_STREQ("ac", (EString("a") + w).c_str());
}

TEST(EString, AllocateGrowsButNeverShrinks) {
  EString s("abc");
  const char* before = s.c_str();
  // Two is below the present length of 3, so the same buffer must stay. Ten needs a new one with
  // the text carried over, and 0 is the special case that gives up the text altogether.
  EXPECT_TRUE(s.Allocate(2));
  EXPECT_EQ(before, s.c_str());
  EXPECT_TRUE(s.Allocate(10));
  EXPECT_STREQ("abc", s.c_str());
  EXPECT_NE(before, s.c_str());
  EXPECT_TRUE(s.Allocate(0));
  EXPECT_EQ(EString::m_null, s.c_str());
}

TEST(EString, Comparisons) {
  const EString s("Beta");
  struct Case {
    const char* other;
    int sign, signNoCase;
  };
  // "\xC2" sorts after "Beta" because bytes compare as unsigned: 194 against 66 for 'B'. As a
  // signed value it would be -62 and the sign would flip.
  const Case cases[] = {{nullptr, 1, 1}, {"", 1, 1},          {"Beta", 0, 0},  {"beta", -1, 0},
                        {"Alpha", 1, 1}, {"Betamax", -1, -1}, {"\xC2", -1, -1}};
  for (const Case& c : cases) {
    // Only the sign of the result is checked, reduced to -1, 0 or 1, so the size of a nonzero
    // result is left open.
    const int r = s.Compare(c.other), rn = s.CompareNoCase(c.other);
    EXPECT_EQ(c.sign, (r > 0) - (r < 0)) << (c.other ? c.other : "null");
    EXPECT_EQ(c.signNoCase, (rn > 0) - (rn < 0)) << (c.other ? c.other : "null");
  }
  EXPECT_TRUE(EString("a") < "b");
  EXPECT_FALSE(EString("b") < EString("a"));
  EXPECT_TRUE(EString() < "a");
}

TEST(EString, Substrings) {
  const EString s("abcdef");
  struct Case {
    EString got;
    const char* expected;
  };
  // A negative count means nothing for Left but the whole rest for Mid. Starting Mid exactly at
  // the length, 6, is allowed and gives the empty text.
  const Case cases[] = {
      {s.Left(-5), ""},       {s.Left(0), ""},    {s.Left(3), "abc"},     {s.Left(99), "abcdef"},
      {s.Right(2), "ef"},     {s.Right(0), ""},   {s.Right(6), "abcdef"}, {s.Mid(2, 3), "cde"},
      {s.Mid(2, -1), "cdef"}, {s.Mid(6, -1), ""}, {s.Mid(0, 0), ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.expected, c.got.c_str());
  // Only the first three characters count, so the X is not compared. A string shorter than the
  // count fails even when it equals the whole prefix, as "ab" does below.
  EXPECT_TRUE(s.BeginsWith("abcX", 3));
  EXPECT_FALSE(s.BeginsWith("abX", 3));
  EXPECT_FALSE(s.BeginsWith("Abc", 3));  // case counts
  EXPECT_FALSE(EString("ab").BeginsWith("ab", 3));
}

TEST(EString, CaseBlindSearchAndFolding) {
  const EString s("Data/Chair_01.MDL");
  EXPECT_EQ(5, s.FindNoCase("chair"));
  EXPECT_EQ(13, s.FindNoCase(".mdl"));
  EXPECT_EQ(-1, s.FindNoCase("table"));
  EXPECT_EQ(-1, EString("ab").FindNoCase("abc"));
  EXPECT_EQ(-1, EString("\xE9").FindNoCase("\xC9"));  // 7-bit rule
  EXPECT_TRUE(EString::CharsEqualNoCase('q', 'Q'));
  // These two differ by 0x20 just as 'q' and 'Q' do, but they are not letters, so folding must
  // test the letter range and not merely mask that bit.
  EXPECT_FALSE(EString::CharsEqualNoCase('@', '`'));

  EString u("mixed Case \xE9");
  u.MakeUpper();
  EXPECT_STREQ("MIXED CASE \xE9", u.c_str());
  // Letters are raised and digits kept; the hyphen, space, dot and non-ASCII byte each become an
  // underscore.
  EString sym("chair-wood 01.mdl\xE9");
  sym.MakeLegalSymbolName();
  EXPECT_STREQ("CHAIR_WOOD_01_MDL_", sym.c_str());
  EString empty;
  empty.MakeUpper();
  empty.MakeLegalSymbolName();
  EXPECT_TRUE(empty.IsEmpty());

  EString t("  \t-x y");
  t.TrimLeft(" \t-");
  EXPECT_STREQ("x y", t.c_str());
  t.TrimLeft("q");
  EXPECT_STREQ("x y", t.c_str());
  EString all("   ");
  all.TrimLeft(" ");
  EXPECT_TRUE(all.IsEmpty());
}

TEST(EString, FormatAndConvert) {
  EString s;
  s.Format("%s-%03d", "id", 7);
  EXPECT_STREQ("id-007", s.c_str());
  // Both arguments point into the buffer being replaced, so the result must be complete before
  // that buffer is released.
  s.Format("%s and %s", s.c_str(), s.c_str());  // arguments inside the string's own text
  EXPECT_STREQ("id-007 and id-007", s.c_str());
  s.Format("%s", "");
  EXPECT_TRUE(s.IsEmpty());
  const std::string longText(3000, 'z');
  s.Format("<%s>", longText.c_str());
  EXPECT_EQ(3002, s.GetLength());
  // The lowest int is written as a subtraction because 2147483648 does not fit an int literal. Its
  // magnitude has no positive int either, so a plain negation would overflow.
  s.Convert(-2147483647 - 1);
  EXPECT_STREQ("-2147483648", s.c_str());
}

TEST(EString, Tokenize) {
  struct Case {
    const char* text;
    const char* delimiters;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {",a,,b,", ",", {"a", "b"}},      {"one two  three", " ", {"one", "two", "three"}},
      {"a;b c", "; ", {"a", "b", "c"}}, {",,,", ",", {}},
      {"solo", ",", {"solo"}},
  };
  for (const Case& c : cases) {
    TArray<EString> out;
    out.Add(EString("kept"));  // the array is not cleared
    const int n = EString(c.text).Tokenize(c.delimiters, out);
    // The return value is the size of the whole array, including the element that was there
    // before, not the number of tokens added.
    ASSERT_EQ(int(c.tokens.size()) + 1, n) << c.text;
    ASSERT_EQ(n, out.GetSize());
    EXPECT_STREQ("kept", out[0].c_str());
    for (size_t i = 0; i < c.tokens.size(); ++i) EXPECT_EQ(c.tokens[i], out[int(i) + 1].c_str());
  }
  TArray<EString> out;
  out.Add(EString("x"));
  // An empty string returns 0 even though the array still holds one element.
  EXPECT_EQ(0, EString().Tokenize(",", out));
  EXPECT_EQ(1, out.GetSize());

  const EString s("  ab cd");
  int start = 0, end = 0;
  ASSERT_TRUE(s.GetNextTokenInString(" ", start, end));
  EXPECT_EQ(2, start);
  EXPECT_EQ(4, end);
  // The end index is one past the token, so it serves as the next start: from 4 the search skips
  // the space and finds 5 to 7.
  start = end;
  ASSERT_TRUE(s.GetNextTokenInString(" ", start, end));
  EXPECT_EQ(5, start);
  EXPECT_EQ(7, end);
  start = end;
  EXPECT_FALSE(s.GetNextTokenInString(" ", start, end));
  EXPECT_TRUE(EString::IsCharacterADelimiter(',', ";,"));
  // The terminator of the delimiter list must not count as a delimiter, which a bare strchr would
  // report as a match.
  EXPECT_FALSE(EString::IsCharacterADelimiter('\0', ";,"));
}

TEST(EString, ObjectsOfTheirOwnLiveOnTheHeap) {
  EString* s = new EString("on the heap");
  EXPECT_STREQ("on the heap", s->c_str());
  delete s;
  alignas(EString) unsigned char place[sizeof(EString)];
  EString* p = new (place) EString("placed");
  // The object sits in stack storage, so its destructor is called by hand and delete must not be
  // used.
  EXPECT_STREQ("placed", p->c_str());
  p->~EString();
}

}  // namespace
