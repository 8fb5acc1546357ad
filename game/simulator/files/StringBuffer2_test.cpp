/*
 * Checks that the string cuts at its capacity, and that numbers, searching and widening work on
 * one composed text.
 */
#include "game/simulator/files/StringBuffer2.h"

#include <gtest/gtest.h>

namespace {

const unsigned short kSb2Family[] = {'F', 'a', 'm', 'i', 'l', 'y', 0};

TEST(StringBuffer2, NeverPassesItsCapacity) {
  // The array has one element more than the capacity given to the string; 0x7777 there reveals a
  // write past the end.
  unsigned short chars[5] = {1, 1, 1, 1, 0x7777};
  StringBuffer2 s(chars, 4);
  s.append(kSb2Family);
  EXPECT_EQ(3u, s.length());
  EXPECT_EQ('m', s.charAt(2));
  s.append(kSb2Family);
  s.appendChar('x');
  EXPECT_EQ(3u, s.length());
  EXPECT_EQ(0x7777, chars[4]);

  s.erase();
  s.append(kSb2Family, 2);
  // "Fa" plus "-7" would need five elements, so only the minus sign fits.
  s.appendNum(-7);
  EXPECT_EQ(3u, s.length());
  EXPECT_EQ('-', s.charAt(2));
  EXPECT_EQ(0, s.charAt(3));
  EXPECT_EQ(-2, s.charAt(-2));
  EXPECT_EQ(nullptr, s.AddrAt(3));
  EXPECT_EQ(chars + 1, s.AddrAt(1));
  s.append(s);  // from itself, still bounded
  EXPECT_EQ(3u, s.length());
}

TEST(StringBuffer2, NumbersSearchAndWidening) {
  unsigned short chars[32];
  StringBuffer2 s(chars, 32);
  s.assignDebug("lot ");
  s.appendNum(42);
  s.appendChar('/');
  s.append(kSb2Family);
  // The text is "lot 42/Family": "42" starts at 4 and "mi" at 9.
  EXPECT_EQ(13u, s.length());
  const unsigned short four2[] = {'4', '2', 0}, mi[] = {'m', 'i', 0}, none[] = {'z', 0};
  EXPECT_EQ(4u, s.find(four2));
  EXPECT_EQ(9u, s.find(mi, 5));
  EXPECT_EQ(StringBuffer2::npos, s.find(mi, 10));
  EXPECT_EQ(StringBuffer2::npos, s.find(none));
  unsigned short other[8];
  StringBuffer2 copy(other, 8);
  copy.copy(s);
  // Eight elements hold seven characters and the terminator.
  EXPECT_EQ(7u, copy.length());
  EXPECT_EQ('4', copy.charAt(4));
}

}  // namespace
