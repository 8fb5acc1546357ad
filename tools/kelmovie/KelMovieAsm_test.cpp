/*
 * These tests run movie sources through KelAssembleMovie and look at what comes back: the error
 * text for broken sources, and the constant file for a good one. Each mistake must be reported as
 * "line N: reason", with lines counted from 1. The second test reads the constant file as raw
 * words, so it pins the table layout as well as the numbering.
 */
#include "tools/kelmovie/KelMovieAsm.h"

#include <gtest/gtest.h>

#include "ui/player/KelActionOpcodes.h"

namespace {

TEST(KelMovieAsmTest, MistakesAreReportedWithTheirLine) {
  const struct {
    const char* source;
    const char* error;
  } cases[] = {
      {"timeline\nframe\nplace depth:1 char:x\nend\n", "line 3: bad number 'x'"},
      {"timeline\nplace depth:1\nend\n", "line 2: frame expected before 'place'"},
      {"sprite 2\nframe\n", "line 2: block without end"},
      {"timeline\nframe\naction\nPush int:1\n", "line 4: listing without end"},
      {"timeline\nframe\nonclip events:1\nend\nend\n", "line 3: onclip without place"},
      {"shape 0\n", "line 1: character ids start at 1"},
      {"wobble 3\n", "line 1: unknown statement 'wobble'"},
  };
  for (const auto& c : cases) EXPECT_EQ(KelAssembleMovie(c.source).error, c.error) << c.source;
  const KelMovieOutput bad = KelAssembleMovie("timeline\nframe\naction\nNoSuchOp\nend\nend\n");
  // Only part of the message is compared here, so the rest of its wording may change freely.
  EXPECT_NE(bad.error.find("unknown instruction 'NoSuchOp'"), std::string::npos) << bad.error;
}

// The sprite stands first in the source but its 30 must come out as item 3, which tells walk order
// from source order.
TEST(KelMovieAsmTest, ItemsAreNumberedAcrossStreamsInWalkOrder) {
  // The main timeline's streams come first, then each sprite's in id order.
  const KelMovieOutput out = KelAssembleMovie(R"(
sprite 3
  frame
    action
      Push int:30
    end
end
timeline
  frame
    action
      Push int:10 str:"tuk"
    end
  frame
    action
      Push int:20
    end
end
)");
  // The checks below index into the constant file, so the test stops here if assembling failed.
  ASSERT_EQ(out.error, "");
  ASSERT_EQ(out.itemCount, 4u);
  const uint32_t table = KelReadU32(&out.constants[kKelConstFileTableWord]);
  const uint32_t values[] = {10, 0, 20, 30};
  for (uint32_t i = 0; i < 4; ++i) {
    // Item 1 is the string: its second word is the offset of zero-terminated text in the same
    // buffer. The 0 in values[1] only keeps the indexes aligned.
    if (i == 1) {
      EXPECT_EQ(KelReadU32(&out.constants[table + 8 * i]), uint32_t(kKelConstString));
      const uint32_t text = KelReadU32(&out.constants[table + 8 * i + 4]);
      EXPECT_STREQ(reinterpret_cast<const char*>(&out.constants[text]), "tuk");
      continue;
    }
    EXPECT_EQ(KelReadU32(&out.constants[table + 8 * i]), uint32_t(kKelConstInteger));
    EXPECT_EQ(KelReadU32(&out.constants[table + 8 * i + 4]), values[i]);
  }
  EXPECT_EQ(KelReadU32(&out.constants[20]), out.mainCharacter);
}

}  // namespace
