#include "base/Sscanf.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(SscanfTest, ConversionsAndTheirCount) {
  int number = 0;
  char word[16] = "";
  EXPECT_EQ(Sscanf("12 abc", "%d %s", &number, word), 2);
  EXPECT_EQ(number, 12);
  EXPECT_STREQ(word, "abc");

  // A field width ends scanning.
  number = 99;
  EXPECT_EQ(Sscanf("7", "%2d", &number), 0);
  EXPECT_EQ(number, 99);

  float f = 0;
  unsigned int hex = 0;
  char c = 0;
  EXPECT_EQ(Sscanf("  -2.5,FfA0 q", "%f,%x %c", &f, &hex, &c), 3);
  EXPECT_EQ(f, -2.5f);
  EXPECT_EQ(hex, 0xFFA0u);
  EXPECT_EQ(c, 'q');

  // Literal characters must match; white space in the format reads nothing.
  int a = 0, b = 0;
  EXPECT_EQ(Sscanf("3x4", "%d y %d", &a, &b), 1);
  EXPECT_EQ(Sscanf("3x4", "%dx%d", &a, &b), 2);
  EXPECT_EQ(b, 4);

  // A null character target consumes nothing but counts; a null string target is skipped.
  char second = 0;
  EXPECT_EQ(Sscanf("ab", "%c%c", nullptr, &second), 2);
  EXPECT_EQ(second, 'a');
  EXPECT_EQ(Sscanf("word 5", "%s %d", static_cast<char*>(nullptr), &a), 0);

  // Unknown conversions and the end of the input end scanning.
  EXPECT_EQ(Sscanf("1 2", "%d %q", &a, &b), 1);
  EXPECT_EQ(Sscanf("1", "%d %d", &a, &b), 1);
}

TEST(SscanfTest, FailuresAreNotCounted) {
  int number = 5;
  float f = 5;
  unsigned int hex = 5;
  EXPECT_EQ(Sscanf("abc", "%d", &number), 0);
  EXPECT_EQ(Sscanf("-", "%f", &f), 0);
  EXPECT_EQ(Sscanf("xyz", "%x", &hex), 0);
  EXPECT_EQ(number, 5);
  EXPECT_EQ(f, 5.0f);
  EXPECT_EQ(hex, 5u);
}

TEST(SscanfTest, StringsAreBoundedByTheirArray) {
  struct Guarded {
    char word[4];
    char guard[4];
  };
  Guarded g;
  std::memset(&g, 'z', sizeof(g));
  int after = 0;
  EXPECT_EQ(Sscanf("abcdefgh 9", "%s %d", g.word, &after), 2);
  EXPECT_STREQ(g.word, "abc");
  EXPECT_EQ(std::memcmp(g.guard, "zzzz", 4), 0);
  // The whole field is read even when it was cut.
  EXPECT_EQ(after, 9);

  // A pointer of unknown size is not written through.
  char storage[32] = "untouched";
  char* pointer = storage;
  EXPECT_EQ(Sscanf("word", "%s", pointer), 0);
  EXPECT_STREQ(storage, "untouched");
}

TEST(TextToNumberTest, Readers) {
  struct IntCase {
    const char* text;
    int value;
    int consumed;
  };
  const IntCase ints[] = {
      {"42", 42, 2}, {"  -17x", -17, 5}, {"+5", 0, 0},          {"\t\n\f\r 8", 8, 6},
      {"\v8", 0, 0}, {"-", 0, 1},        {"4294967297", 1, 10}, {"2147483648", INT32_MIN, 10},
  };
  for (const IntCase& c : ints) {
    const char* end = nullptr;
    EXPECT_EQ(local_atoi(c.text, &end), c.value) << c.text;
    EXPECT_EQ(end - c.text, c.consumed) << c.text;
    EXPECT_EQ(AtoI(c.text), c.value) << c.text;
  }

  struct FloatCase {
    const char* text;
    float value;
    int consumed;
  };
  const FloatCase floats[] = {
      {"-1.25", -1.25f, 5}, {"1e3", 1.0f, 1}, {" 0.5", 0.5f, 4}, {".75", 0.75f, 3},
      {"12.", 12.0f, 3},    {"+2", 0.0f, 0},  {"3.0x", 3.0f, 3},
  };
  for (const FloatCase& c : floats) {
    const char* end = nullptr;
    EXPECT_EQ(local_atof(c.text, &end), c.value) << c.text;
    EXPECT_EQ(end - c.text, c.consumed) << c.text;
    EXPECT_EQ(AtoF(c.text), c.value) << c.text;
  }

  EXPECT_TRUE(IsSpace(' ') && IsSpace('\t') && IsSpace('\n') && IsSpace('\f') && IsSpace('\r'));
  EXPECT_FALSE(IsSpace('\v') || IsSpace('a') || IsSpace('\0'));
}

}  // namespace
