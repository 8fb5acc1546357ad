/*
 * Checks that the constructor's word order and the four limit constants agree.
 */
#include "base/Int128.h"

#include <gtest/gtest.h>

namespace {

TEST(Int128Test, WordsAndLimits) {
  const uint128_t value(1, 2, 3, 4);  // least significant word first
  EXPECT_EQ(value.words[0], 4u);
  EXPECT_EQ(value.words[3], 1u);

  const uint32_t ones = 0xFFFFFFFFu;
  // The last argument lands in words[0], so its top bit is the sign.
  EXPECT_TRUE(INT128_MIN == int128_t(0, 0, 0, 0x80000000u));
  EXPECT_EQ(INT128_MAX.words[0], 0x7FFFFFFFu);
  EXPECT_EQ(INT128_MAX.words[3], ones);
  EXPECT_TRUE(UINT128_MIN == uint128_t());
  EXPECT_TRUE(UINT128_MAX == uint128_t(ones, ones, ones, ones));
}

}  // namespace
