/*
 * Checks the assembler's exact words for the operand forms, and its error texts with their line
 * numbers, both directly and through the resource function.
 */
#include "tools/soundtrack/SoundTrackAsm.h"

#include <gtest/gtest.h>

TEST(SoundTrackAsm, EncodesEachFormAndForwardJumps) {
  const SoundTrackAsmOutput out = AssembleSoundTrack(
      "; a little track\n"
      "  set r1, 0x1234\n"
      "  move volume, r2   ; register names\n"
      "  rand r3, r4, ramptarget\n"
      "top:\n"
      "  jeq done\n"
      "  noteon\n"
      "  list r5, -1\n"
      "done:\n"
      "  end\n"
      "  op -1, 1, 2, 255\n");
  ASSERT_EQ(out.error, "");
  // The jeq is instruction 3 and "done" marks instruction 6, so its word holds 6 - 3 - 1 = 2. In
  // the rand word the last byte 0x0F is ramptarget, register 15, and the list word shows -1 as
  // 0xFFFF.
  const std::vector<uint32_t> want = {0x04011234u, 0x06090200u, 0x1803040Fu, 0x3E000002u,
                                      0x02000000u, 0x5505FFFFu, 0x0C000000u, 0xFF0102FFu};
  EXPECT_EQ(out.program, want);
  EXPECT_FALSE(AssembleSoundTrackResource("t", "end\n").empty());
}

TEST(SoundTrackAsm, RejectsBadListingsWithTheLine) {
  const struct {
    const char* listing;
    const char* error;
  } cases[] = {
      {"end\nfrob r1\n", "line 2: unknown instruction frob"},
      {"a:\n jump a\n", "line 2: a jump only goes forward"},
      {"jump nowhere\n", "line 1: unknown label nowhere"},
      {"set r1\n", "line 1: wrong operand count for set"},
      {"wait r200\n", "line 1: bad register r200"},
      {"set r1, 70000\n", "line 1: bad number 70000"},
      {"x:\nx:\n", "line 2: bad label x"},
  };
  // Each error must leave no words and no resource bytes, and give the same text through both
  // functions.
  for (const auto& c : cases) {
    const SoundTrackAsmOutput out = AssembleSoundTrack(c.listing);
    EXPECT_EQ(out.error, c.error) << c.listing;
    EXPECT_TRUE(out.program.empty());
    std::string error;
    EXPECT_TRUE(AssembleSoundTrackResource("bad", c.listing, &error).empty());
    EXPECT_EQ(error, c.error);
  }
}
