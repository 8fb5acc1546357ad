/*
 * Checks the case maps, comparisons, copies and both converters of StdC. Tables pair inputs with
 * exact results, and the helpers Utf8 and Ucs2 run one conversion into a buffer with marked spare
 * elements, so that a write just past the capacity shows. The last test feeds the output of one
 * converter into the other for each nonzero 16-bit unit.
 */
#include "base/StdC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Qv::StdC;
using U16 = std::vector<unsigned short>;

TEST(StdC, CaseMapsAreSevenBit) {
  for (int c = 0; c < 256; ++c) {
    // The two cases of a letter lie 32 apart, which gives the expected entry for both maps.
    const bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
    EXPECT_EQ(upper ? c + 32 : c, QVSTDC_WLOWER_MAP[c]) << c;
    EXPECT_EQ(lower ? c - 32 : c, QVSTDC_WUPPER_MAP[c]) << c;
  }
  EXPECT_EQ('a', Tolower('A'));
  EXPECT_EQ('Z', Toupper('z'));
  EXPECT_EQ(char(0xC9), Tolower(char(0xC9)));  // no Latin-1 folding
  EXPECT_EQ(char(0xE9), Toupper(char(0xE9)));
  EXPECT_EQ((unsigned short)'q', Tolower((unsigned short)'Q'));
  EXPECT_EQ((unsigned short)0x141, Tolower((unsigned short)0x141));
  EXPECT_EQ((unsigned short)0x100 + 'A',
            Tolower((unsigned short)(0x100 + 'A')));  // only units below 256
  char text[] = "MiXeD 123 \xC9";
  // Compares addresses: Strlwr must return the very text it was given.
  EXPECT_EQ(text, Strlwr(text));
  EXPECT_STREQ("mixed 123 \xC9", text);
}

TEST(StdC, Comparisons) {
  struct Case {
    const char *a, *b;
    int cmp, icmp;
  };
  // The expected values are exact differences, not just signs: "ab" against "abc" compares the
  // terminator with 'c' and gives -99.
  const Case cases[] = {
      {"abc", "abc", 0, 0},
      {"abc", "abd", -1, -1},
      {"abd", "abc", 1, 1},
      {"ABC", "abc", 'A' - 'a', 0},
      {"ab", "abc", -'c', -'c'},
      {"", "", 0, 0},
      {"\x80", "a", 0x80 - 'a', 0x80 - 'a'},  // bytes compare as unsigned values
      {"\xC9", "\xE9", 0xC9 - 0xE9, 0xC9 - 0xE9},
      {"Zebra", "apple", 'Z' - 'a', 'z' - 'a'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.cmp, Strcmp(c.a, c.b)) << c.a << " " << c.b;
    EXPECT_EQ(c.icmp, Stricmp(c.a, c.b)) << c.a << " " << c.b;
  }
  EXPECT_EQ(0, Strncmp("abcx", "abcy", 3));
  // The texts differ only in their fourth character, so raising n from 3 to 4 turns equality into
  // a negative result.
  EXPECT_GT(0, Strncmp("abcx", "abcy", 4));
  // An n beyond both texts must stop at their common terminator.
  EXPECT_EQ(0, Strncmp("ab", "ab", 10));
  EXPECT_EQ(0, Strnicmp("ABcx", "abCy", 3));
  EXPECT_EQ('x' - 'y', Strnicmp("ABcx", "abCY", 4));
  EXPECT_EQ(0, Strnicmp("a", "b", 0));

  // Units from 0x100 up are outside the lower map and compare as they are, so w1 and w3 match
  // without case in the first unit and differ by one in the second.
  const unsigned short w1[] = {'A', 0x100, 0}, w2[] = {'a', 0x100, 0}, w3[] = {'a', 0x101, 0};
  EXPECT_EQ('A' - 'a', Strcmp(w1, w2));
  EXPECT_EQ(0, Stricmp(w1, w2));
  EXPECT_EQ(-1, Stricmp(w1, w3));
}

TEST(StdC, CopyLengthAndDuplicate) {
  char buf[8];
  EXPECT_EQ(buf, Strcpy(buf, "hello"));
  EXPECT_STREQ("hello", buf);
  EXPECT_EQ(5u, Strlen(buf));
  EXPECT_EQ(0u, Strlen(""));
  const unsigned short w[] = {1, 2, 3, 0};
  // Room for exactly three units and the terminator.
  unsigned short wb[4];
  Strcpy(wb, w);
  EXPECT_EQ(3u, Strlen(wb));
  EXPECT_EQ(0, Strcmp(w, wb));
  char* d = Strdup("copy");
  ASSERT_NE(nullptr, d);
  EXPECT_STREQ("copy", d);
  Strdel(d);
  EXPECT_EQ(nullptr, Strdup(nullptr));
}

std::string Utf8(const U16& units, int count, int capacity, int* result) {
  // The element at index capacity is the first one the converter may not touch. The capacity must
  // be at least 1 here, because the returned string is built up to the terminator.
  std::vector<char> out(size_t(capacity) + 4, '#');
  *result = CopyUCS2ToUTF8(units.data(), count, out.data(), capacity);
  EXPECT_EQ('#', out[size_t(capacity)]) << "wrote past the capacity";
  return std::string(out.data());
}

TEST(StdC, UCS2ToUTF8) {
  struct Case {
    U16 in;
    int count, capacity;
    std::string out;
    int result;
  };
  // The capacity includes the terminator, so 0xE9 with its two bytes needs 3 and 0x20AC with its
  // three needs 4. The row from 0x7F to 0xFFFF takes the edges of the one-, two- and three-byte
  // ranges: 1 + 2 + 2 + 3 + 3 = 11 bytes.
  const Case cases[] = {
      {{0xE9, 0}, -1, 3, "\xC3\xA9", 2},
      {{0xE9, 0}, -1, 2, "", 0},       // a full buffer never holds half a sequence
      {{'a', 'b', 0}, -1, 2, "a", 1},  // nor loses its last byte to the terminator
      {{'a', 'b', 0}, -1, 3, "ab", 2},
      {{0x20AC, 0}, -1, 4, "\xE2\x82\xAC", 3},
      {{0x20AC, 0}, -1, 3, "", 0},
      {{'x', 0x20AC, 'y', 0}, -1, 5, "x\xE2\x82\xAC", 4},
      {{'x', 0x20AC, 'y', 0}, -1, 4, "x", 1},
      {{0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0},
       -1,
       64,
       "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF",
       11},
      {{'a', 'b', 'c', 0}, 2, 10, "ab", 2},  // the count limits the source
      {{'a', 0, 'c', 0}, 3, 10, "a", 1},     // a 0 unit ends it
      {{'a', 0}, -1, 1, "", 0},
  };
  for (const Case& c : cases) {
    int result = -1;
    EXPECT_EQ(c.out, Utf8(c.in, c.count, c.capacity, &result)) << c.capacity;
    EXPECT_EQ(c.result, result) << c.capacity;
  }
  char dst[4] = "zz";
  const unsigned short src[] = {'a', 0};
  EXPECT_EQ(0, CopyUCS2ToUTF8(nullptr, -1, dst, 4));
  EXPECT_EQ(0, CopyUCS2ToUTF8(src, -1, nullptr, 4));
  EXPECT_EQ(0, CopyUCS2ToUTF8(src, -1, dst, 0));
  EXPECT_STREQ("zz", dst);  // nothing written
}

U16 Ucs2(const std::string& in, int length, int capacity, int* result) {
  // The filler is not zero, so a missing terminator would show as extra units in the result.
  std::vector<unsigned short> out(size_t(capacity) + 4, 0xBEEF);
  *result = CopyUTF8ToUCS2(in.c_str(), length, out.data(), capacity);
  EXPECT_EQ(0xBEEF, out[size_t(capacity)]) << "wrote past the capacity";
  U16 r;
  for (unsigned short u : out) {
    if (u == 0) break;
    r.push_back(u);
  }
  return r;
}

TEST(StdC, UTF8ToUCS2) {
  struct Case {
    std::string in;
    int length, capacity;
    U16 out;
  };
  // The length counts bytes and the capacity counts units with the terminator. Some literals are
  // split after a hex escape because a following letter such as 'b' would otherwise be read as
  // another hex digit.
  const Case cases[] = {
      {"\xC3\xA9", 2, 8, {0xE9}},
      {"\xC0\xA9", 2, 8, {}},  // overlong leads give nothing
      {"\xC1\xBF"
       "a",
       3,
       8,
       {'a'}},
      {"\xF0\x9F\x98\x80x", 5, 8, {'x'}},  // four-byte sequences are skipped
      {"\xF8\x88\x80\x80\x80y", 6, 8, {'y'}},
      {"\xFC\x84\x80\x80\x80\x80z", 7, 8, {'z'}},
      {"a\x80"
       "b",
       3,
       8,
       {'a'}},  // a stray continuation byte ends it
      {"a\xFE"
       "b",
       3,
       8,
       {'a'}},
      {"a\xFF"
       "b",
       3,
       8,
       {'a'}},
      {"\xE0\xA0\x80", 3, 8, {0x800}},
      {"\xE0\x9F\xBF"
       "a",
       4,
       8,
       {'a'}},  // overlong three-byte form: skipped
      {"\xED\x9F\xBF", 3, 8, {0xD7FF}},
      {"\xEF\xBF\xBF", 3, 8, {0xFFFF}},
      {"\xE2\x82"
       "A",
       4,
       8,
       {}},                            // invalid third byte swallows it
      {"a\xE2\x82\xAC", 3, 8, {'a'}},  // fewer than three bytes of the length remain
      {"\xC3"
       "AB",
       3,
       8,
       {'B'}},  // a bad second byte is skipped with its lead
      {"abcdef", 3, 8, {'a', 'b', 'c'}},
      {"abc", 3, 3, {'a', 'b'}},  // the full buffer keeps its terminator
      {"abc", 3, 1, {}},
      {"ab\0cd", 5, 8, {'a', 'b'}},
      {"h\xC3\xA9llo", -1, 16, {'h', 0xE9, 'l', 'l', 'o'}},  // a negative length reads to the end
  };
  for (const Case& c : cases) {
    int result = -1;
    EXPECT_EQ(c.out, Ucs2(c.in, c.length, c.capacity, &result)) << c.in;
    // The returned count must leave out the terminator.
    EXPECT_EQ(int(c.out.size()), result) << c.in;
  }
  // Reading to the terminator, a sequence cut by it ends the conversion without reading past it.
  for (const char* cut : {"a\xC3", "a\xE2\x82", "a\xF0\x9F", "a\xFC\x84\x80"}) {
    // Holds just the bytes and their terminator, so a read past the terminator would leave the
    // allocation.
    std::vector<char> exact(cut, cut + std::string(cut).size() + 1);
    unsigned short out[8];
    // Only the 'a' before the cut sequence is converted.
    EXPECT_EQ(1, CopyUTF8ToUCS2(exact.data(), -1, out, 8)) << cut;
    EXPECT_EQ('a', out[0]);
    EXPECT_EQ(0, out[1]);
  }
  // The nonzero start value shows that a rejected call does not even write a terminator.
  unsigned short dst[2] = {7, 7};
  EXPECT_EQ(0, CopyUTF8ToUCS2(nullptr, 3, dst, 2));
  EXPECT_EQ(0, CopyUTF8ToUCS2("a", 1, nullptr, 2));
  EXPECT_EQ(0, CopyUTF8ToUCS2("a", 1, dst, 0));
  EXPECT_EQ(7, dst[0]);
}

TEST(StdC, EveryUnitRoundTripsThroughUTF8) {
  // Starts at 1 because 0 is the terminator. The counter is wider than 16 bits, since an unsigned
  // short would wrap to 0 after 0xFFFF and the loop would not end.
  for (unsigned int u = 1; u <= 0xFFFF; ++u) {
    const unsigned short in[2] = {(unsigned short)u, 0};
    // The longest form here is three bytes, plus the terminator.
    char utf8[4];
    const int n = CopyUCS2ToUTF8(in, -1, utf8, 4);
    ASSERT_EQ(u < 0x80 ? 1 : u < 0x800 ? 2 : 3, n) << u;
    unsigned short back[2];
    // Passing n takes the path bounded by a length instead of the one that reads to the
    // terminator.
    ASSERT_EQ(1, CopyUTF8ToUCS2(utf8, n, back, 2)) << u;
    ASSERT_EQ(u, back[0]);
  }
}

}  // namespace
