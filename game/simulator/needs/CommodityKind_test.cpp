/*
 * Checks the code ranges, the dense indices, the walking order and the translation of old motive
 * numbers, largely at the edges where an off-by-one would show. The first test feeds picked codes
 * to the range tests and GetIndex, then walks the whole space with ++ and tallies what it meets.
 * The second covers mapped, passed-through and refused numbers.
 */
#include "game/simulator/needs/CommodityKind.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace Simulation;

CommodityKind Code(uint32_t v) { return static_cast<CommodityKind>(v); }

TEST(CommodityKindTest, RangesIndicesAndWalkingOrder) {
  EXPECT_FALSE(IsMotive(Code(0)) || IsTrait(Code(0)) || IsSkill(Code(0)));
  EXPECT_FALSE(IsValidCommodity(Code(0)));
  EXPECT_EQ(GetIndex(Code(0)), 0u);
  EXPECT_FALSE(IsBabyMotive(Code(0x01000010)));
  EXPECT_TRUE(IsBabyMotive(Code(0x01000011)));
  EXPECT_TRUE(IsBabyMotive(Code(0x01000014)));
  EXPECT_FALSE(IsBabyMotive(Code(0x01000015)));
  EXPECT_TRUE(IsTraitUnavailable(Code(0x1100002A)));
  // The low bits match the refused trait 0x11000010, but the code is a motive, so the top byte has
  // to count too.
  EXPECT_FALSE(IsTraitUnavailable(Code(0x01000010)));
  EXPECT_FALSE(IsValidCommodity(Code(0x1000000D)));
  const std::pair<uint32_t, uint32_t> indices[] = {{0x01000017, 23}, {0x11000000, 24},
                                                   {0x11000034, 76}, {0x10000000, 77},
                                                   {0x1000000C, 89}, {0x12345678, 0x12345678}};
  for (const auto& [code, index] : indices) EXPECT_EQ(GetIndex(Code(code)), index) << code;

  // The walk from the first commodity meets 24 motives, 53 traits and 13 skills, each index once.
  std::set<uint32_t> seen;
  int motives = 0, traits = 0, skills = 0;
  CommodityKind k = GetFirstCommodity();
  // The end is 0x1000000D, which ++ reaches by adding a plain 1; if it wrapped to the first motive
  // instead, this loop would not end.
  for (; k != Code(GetLastCommodity() + 1); ++k) {
    ASSERT_TRUE(IsValidCommodity(k)) << k;
    EXPECT_TRUE(seen.insert(GetIndex(k)).second);
    EXPECT_EQ(GetIndex(k), seen.size() - 1);  // dense, in walking order
    motives += IsMotive(k);
    traits += IsTrait(k);
    skills += IsSkill(k);
  }
  EXPECT_EQ(motives, 24);
  EXPECT_EQ(traits, 53);
  EXPECT_EQ(skills, 13);
  EXPECT_EQ(int(seen.size()), kCommodityIndexCount);
  CommodityKind last = Code(0x1000000C);
  EXPECT_EQ(++last, Code(0x1000000D));  // no wrap-around past the last skill
}

TEST(CommodityKindTest, OldMotiveNumbersTranslate) {
  EXPECT_EQ(GetCommodityKindFromOldIndex(9), Code(0x01000000));
  EXPECT_EQ(GetCommodityKindFromOldIndex(15), Code(0x01000004));
  EXPECT_EQ(GetCommodityKindFromOldIndex(0x0100000B), Code(0x0100000B));  // passes through
  EXPECT_EQ(GetCommodityKindFromOldIndex(6), kCommodityNone);
  // The tables' end mark must not match as an entry.
  EXPECT_EQ(GetCommodityKindFromOldIndex(-1), kCommodityNone);
}

}  // namespace
