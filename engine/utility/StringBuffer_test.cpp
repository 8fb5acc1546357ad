/*
 * Exercises the bounded string and its variant with built-in storage: cutting at the capacity,
 * copying from its own text, comparing with and without case, and reading single characters. Small
 * arrays are used on purpose, so that the limits are reached with short literals.
 */
#include "engine/utility/StringBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/utility/StackString.h"

namespace {

TEST(StringBuffer, AppendCutsAtTheCapacity) {
  struct Case {
    const char* start;
    const char* text;
    int count;
    const char* result;
  };
  const Case cases[] = {
      {"abcde", "fghij", -1, "abcdefg"},  // capacity 8 keeps seven characters
      {"", "xyz", 10, "xyz"},             // a count beyond the text takes the whole text
      {"", "xyz", 2, "xy"},
      {"", "xyz", 0, ""},
      {"abc", nullptr, -1, "abc"},
      {"abcdefg", "h", -1, "abcdefg"},  // already full
      {"", "0123456789", -1, "0123456"},
  };
  for (const Case& c : cases) {
    char storage[8 + 1];
    // A guard byte just past the eight that the buffer is told about; it must survive every
    // append, the cut ones included.
    storage[8] = '#';
    StringBuffer b(storage, 8);
    b.append(c.start);
    b.append(c.text, c.count);
    EXPECT_STREQ(c.result, b.c_str()) << c.start << " + " << (c.text ? c.text : "null");
    EXPECT_EQ(std::strlen(c.result), b.length());
    EXPECT_EQ('#', storage[8]);
  }
}

TEST(StringBuffer, CopyCharsNumbersAndSelfAppend) {
  char s[16], t[6];
  StringBuffer a(s, 16), b(t, 6);
  EXPECT_EQ(16u, a.capacity());
  EXPECT_EQ(0u, a.length());
  a.copy("hello");
  a.appendChar(' ');
  a.appendChar('\0');  // nothing for NUL
  a.appendNum(-42);
  EXPECT_STREQ("hello -42", a.c_str());
  b.copy(a);  // cut to the smaller capacity
  EXPECT_STREQ("hello", b.c_str());
  // Source and destination share one array here, so the append has to measure the text before it
  // overwrites the terminator.
  a.append(a, 3);  // its own text
  EXPECT_STREQ("hello -42hel", a.c_str());
  a.copy(a);
  EXPECT_STREQ("hello -42hel", a.c_str());
  // The source starts inside the destination: emptying the string clears only its first byte, and
  // the tail "-42hel" then moves to the front.
  a.copy(a.c_str() + 6);
  EXPECT_STREQ("-42hel", a.c_str());
  a.erase();
  EXPECT_STREQ("", a.c_str());
  a.appendNum(2147483647);
  EXPECT_STREQ("2147483647", a.c_str());
  StringBuffer none(nullptr, 0);  // a zero capacity never touches the array
  none.append("x");
  none.appendNum(5);
  EXPECT_EQ(0u, none.length());
  EXPECT_EQ(0, none.charAt(0));
}

TEST(StringBuffer, Comparisons) {
  char s[16], t[16];
  StringBuffer a(s, 16), b(t, 16);
  a.copy("ABC");
  struct Case {
    const char* text;
    int count;
    int result;
  };
  // A count shorter than the string leaves a positive rest: "abc" with count 2 matches twice and
  // gives 3 - 2 = 1.
  const Case cases[] = {
      {"abcd", 4, -1},  // equal over the shorter length: length - count
      {"abc", 2, 1},         {"abc", 3, 0},       {"abd", 3, 'c' - 'd'}, {"ABC", 3, 0},
      {"aBa", 3, 'c' - 'a'}, {"[", 1, 'a' - '['},  // only A-Z fold: '[' stays below 'a'
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, a.compareNoCase(c.text, c.count)) << c.text;
  b.copy("abc");
  EXPECT_EQ(0, a.compareNoCase(b));
  EXPECT_GT(0, a.compare(b));  // byte comparison: 'A' < 'a'
  EXPECT_EQ(0, b.compare(b));
  a.copy("\xE9");
  b.copy("\xC9");
  // As signed characters 0xE9 is -23 and 0xC9 is -55, so the result is 32 rather than 0.
  EXPECT_EQ(-23 - -55, a.compareNoCase(b));  // no folding above 0x7F; signed characters
}

TEST(StringBuffer, CharAt) {
  char s[8];
  StringBuffer a(s, 8);
  a.copy("xyz");
  EXPECT_EQ('x', a.charAt(0));
  EXPECT_EQ('z', a.charAt(2));
  EXPECT_EQ(0, a.charAt(3));
  EXPECT_EQ(0, a.charAt(-1));
  EXPECT_EQ(0, a.charAt(100));
}

TEST(StackString, HoldsItsOwnStorage) {
  StackString<8> a("a long text");
  EXPECT_STREQ("a long ", a.c_str());
  EXPECT_EQ(8u, a.capacity());
  // Copying must not share the pointer, or b would refer to storage that belongs to a.
  StackString<8> b(a);  // its own array, not a's
  EXPECT_NE(a.c_str(), b.c_str());
  EXPECT_STREQ("a long ", b.c_str());
  StackString<32> c;
  EXPECT_STREQ("", c.c_str());
  c = "short";
  c.append("er");
  EXPECT_STREQ("shorter", c.c_str());
  b = a;
  // Changing a after the assignment shows that b received the characters themselves.
  a.copy("x");
  EXPECT_STREQ("a long ", b.c_str());
  StackString<64> d(std::string(100, 'q').c_str());
  EXPECT_EQ(63u, d.length());
}

}  // namespace
