/*
 * Checks that copies of a BString share one counted representation until one of them is written,
 * and that compare orders by characters first and by the remaining length on a tie.
 */
#include "game/simulator/files/BString.h"

#include <gtest/gtest.h>

namespace {

TEST(BString, CopiesShareUntilWritten) {
  BString a;
  BString b;
  EXPECT_EQ(&BString::defaultReference, a.Rep());
  EXPECT_EQ(a.Rep(), b.Rep());
  EXPECT_STREQ("", a.c_str());
  EXPECT_EQ(nullptr, a.data());

  BString tuk("Tuk");
  const basic_string_ref* rep = tuk.Rep();
  b = tuk;
  EXPECT_EQ(rep, b.Rep());
  EXPECT_EQ(2u, rep->refCount);
  b = "Moira";  // shared: a representation of its own, exactly sized
  EXPECT_NE(rep, b.Rep());
  // The five characters of "Moira" and the terminating zero make 6.
  EXPECT_EQ(6u, b.reserve());
  EXPECT_EQ(1u, rep->refCount);
  EXPECT_STREQ("Tuk", tuk.c_str());
  b = "Moe";  // unshared and fits: in place
  EXPECT_EQ(6u, b.reserve());
  EXPECT_STREQ("Moe", b.c_str());
  b = nullptr;
  EXPECT_TRUE(b.empty());
}

TEST(BString, CompareTiesOnTheRemainingLength) {
  const BString tuk("Tuks"), prefix("Tuk");
  EXPECT_EQ(0, tuk.compare(BString("Tuks")));
  EXPECT_GT(tuk.compare(prefix), 0);
  EXPECT_LT(prefix.compare(tuk), 0);
  // From offset 1 "Tuks" reads "uks", so the two sides are equal.
  EXPECT_EQ(0, tuk.compare(BString("uks"), 1));
  EXPECT_GT(BString("\xE9").compare(BString("a")), 0);  // unsigned characters
  EXPECT_TRUE(prefix == BString("Tuk"));
  EXPECT_TRUE(prefix != tuk);
}

}  // namespace
