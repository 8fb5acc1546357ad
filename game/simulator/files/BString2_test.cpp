/*
 * Checks the 16-bit string's sharing, reserved room, editing, searching and comparing. Helpers
 * turn ASCII literals into 16-bit text and back, so that expectations can be written as ordinary
 * strings. Sharing is observed through the representation's address, count and reserve, and later
 * steps in a test build on the strings left by earlier ones.
 */
#include "game/simulator/files/BString2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A 16-bit text from an ASCII literal.
std::u16string Bs2Text(const char* text) { return std::u16string(text, text + std::strlen(text)); }
// The pointer is valid only while s lives. A temporary passed in lasts to the end of the full
// expression, which is long enough for the string to copy it.
const unsigned short* Bs2Units(const std::u16string& s) {
  return reinterpret_cast<const unsigned short*>(s.c_str());
}
// Takes a const reference so that the reading operator[] is chosen; the writable one would unshare
// the string under test.
std::string Bs2Narrow(const BString2& s) {
  std::string out;
  for (uint32_t i = 0; i < s.length(); ++i) out += char(s[i]);
  return out;
}

TEST(BString2, CopyOnWrite) {
  BString2 a, b;
  EXPECT_EQ(&BString2::defaultReference, a.Rep());
  EXPECT_EQ(a.Rep(), b.Rep());
  b.append(Bs2Units(Bs2Text("Tuk")));
  EXPECT_NE(a.Rep(), b.Rep());
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(4u, b.reserve());  // exactly the length and the terminator

  BString2 c;
  c = b;
  const basic_string_ref2* shared = b.Rep();
  EXPECT_EQ(shared, c.Rep());
  EXPECT_EQ(2u, shared->refCount);
  // c shares with b here, so the append must build a new representation and leave b as the sole
  // user of the old one.
  c += Bs2Units(Bs2Text("s"));
  EXPECT_EQ("Tuk", Bs2Narrow(b));
  EXPECT_EQ("Tuks", Bs2Narrow(c));
  EXPECT_EQ(1u, shared->refCount);

  // Writing through operator[] unshares first.
  BString2 d(b);
  d[0] = 'D';
  EXPECT_EQ("Tuk", Bs2Narrow(b));
  EXPECT_EQ("Duk", Bs2Narrow(d));

  // Erasing from a shared string keeps a representation of the old size; unshared, in place.
  BString2 e(c);
  // "Tuks" has 4 characters and is shared with c, so the copy gets 4 + 1 = 5 slots although 3
  // would do.
  e.erase(1, 2);
  EXPECT_EQ("Ts", Bs2Narrow(e));
  EXPECT_EQ(5u, e.reserve());
  const basic_string_ref2* own = e.Rep();
  e.erase(0, 1);
  EXPECT_EQ(own, e.Rep());
  EXPECT_EQ("s", Bs2Narrow(e));

  EXPECT_NE(nullptr, a.c_str());
  EXPECT_EQ(0, a.c_str()[0]);
  EXPECT_EQ(nullptr, a.data());
}

TEST(BString2, ReservedRoomAvoidsReallocation) {
  BString2 s(Bs2Units(Bs2Text("ab")), 2, 10);
  // 2 characters, 10 extra and the terminator make 13 slots. The two appends reach 9 characters,
  // needing 10, so the representation stays the same.
  EXPECT_EQ(13u, s.reserve());
  const basic_string_ref2* rep = s.Rep();
  s.append(Bs2Units(Bs2Text("cdef")));
  s.append('!', 3);
  EXPECT_EQ(rep, s.Rep());
  EXPECT_EQ("abcdef!!!", Bs2Narrow(s));
  // 18 characters need 19 slots, so the text moves to a new buffer while being read from the old
  // one.
  s += s;  // from itself
  EXPECT_EQ("abcdef!!!abcdef!!!", Bs2Narrow(s));
}

TEST(BString2, EditsAndSearches) {
  BString2 s(Bs2Units(Bs2Text("the red lamp")));
  s.replace(4, 3, Bs2Units(Bs2Text("blue")));
  EXPECT_EQ("the blue lamp", Bs2Narrow(s));
  s.replace(0, 3, BString2(Bs2Units(Bs2Text("a"))), 0, BString2::npos);
  EXPECT_EQ("a blue lamp", Bs2Narrow(s));
  EXPECT_EQ(2u, s.find(BString2(Bs2Units(Bs2Text("blue")))));
  // The match starts at 2, so a search from 3 misses it.
  EXPECT_EQ(BString2::npos, s.find(BString2(Bs2Units(Bs2Text("blue"))), 3));
  EXPECT_EQ(BString2::npos, s.find(BString2()));
  EXPECT_EQ(BString2::npos, BString2().find(s));
  EXPECT_EQ(3u, s.find('l', 3));
  EXPECT_EQ(7u, s.find('l', 4));
  EXPECT_EQ("blue", Bs2Narrow(s.substr(2, 4)));
  EXPECT_EQ("lamp", Bs2Narrow(s.substr(7, 100)));
  // Position 50 is cut to the length 11, which leaves nothing to copy.
  EXPECT_EQ("", Bs2Narrow(s.substr(50)));

  const BString2 blanks(Bs2Units(Bs2Text("ab  ")));
  EXPECT_EQ(1u, blanks.find_last_not_of(' ', 99));
  EXPECT_EQ(BString2::npos, BString2(Bs2Units(Bs2Text("   "))).find_last_not_of(' '));
  EXPECT_EQ(BString2::npos, BString2().find_last_not_of(' '));

  EXPECT_EQ(0, s.compare(Bs2Units(Bs2Text("a blue lamp"))));
  EXPECT_LT(s.compare(Bs2Units(Bs2Text("a blue lamps"))), 0);
  EXPECT_GT(s.compare(Bs2Units(Bs2Text("a blue"))), 0);
  // At most n characters compared; the tie is decided by the whole rest from pos.
  EXPECT_GT(s.compare(BString2(Bs2Units(Bs2Text("blue"))), 2, 4), 0);
  // The 4 compared characters match, and the rest from 2 is 9 long, as is the other text, so the
  // result is 9 - 9 = 0.
  EXPECT_EQ(0, s.compare(BString2(Bs2Units(Bs2Text("blue lamp"))), 2, 4));
  const unsigned short high[] = {0x8000, 0};
  EXPECT_GT(BString2(high).compare(Bs2Units(Bs2Text("z"))), 0);  // unsigned units

  EXPECT_EQ(0, s[100]);
  BString2 joined = s + Bs2Units(Bs2Text("!"));
  EXPECT_EQ("a blue lamp!", Bs2Narrow(joined));
  EXPECT_TRUE(joined != s);
  joined.assignDebug("Tuk\xE9");
  EXPECT_EQ(0xE9, joined[3]);
  joined.assignDebug(nullptr);
  EXPECT_TRUE(joined.empty());
  EXPECT_TRUE(BString2::s_empty.empty());
}

}  // namespace
