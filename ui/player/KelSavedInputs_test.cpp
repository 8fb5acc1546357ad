/*
 * Checks three separate things: that the random sequence has fixed values, that linking waits for
 * expected movies, and what a TextFormat takes from its arguments and from another format. The
 * generator test relies on process-wide state, since its first pass must run before anything has
 * drawn or seeded; the other two build their own objects under a KelTestHost.
 */
#include "ui/player/KelSavedInputs.h"

#include <gtest/gtest.h>

#include "ui/player/KelPlayerTestBits.h"
#include "ui/player/KelString.h"
#include "ui/player/TextFormat.h"

namespace {

TEST(KelRandTest, UnseededSequenceIsTheOneOfSeed4357AndTheLowBitIsForced) {
  // Values of the generator seeded with 4357 (x(i) = x(i-1) * 69069 from 4357 | 1), taken at the
  // first draws, across the first reload and in the third block.
  const struct {
    int draw;
    uint32_t value;
  } expected[] = {{0, 0xD13C8AF5u},   {1, 0xFFC27482u},   {2, 0x82A6958Bu},
                  {623, 0x2B9061BDu}, {624, 0x8472D5CFu}, {1299, 0x592A288Eu}};
  // Seed 0 stands for not seeding at all, so it has to come first, while the generator is still in
  // its start state. 4356 gives the same values as 4357 because the low bit is set: 4356 | 1 is
  // 4357.
  for (unsigned seed : {0u, 4357u, 4356u}) {
    if (seed) KelSeedRand(seed);
    int next = 0;
    for (int draw = 0; draw <= 1299; ++draw) {
      const uint32_t value = KelRand();
      if (next < 6 && expected[next].draw == draw) {
        EXPECT_EQ(value, expected[next].value) << "seed " << seed << " draw " << draw;
        ++next;
      }
    }
  }
  KelSeedRand(1);
  EXPECT_NE(KelRand(), 0xD13C8AF5u);
}

TEST(KelSavedInputCheckpointsTest, ExpectedMoviesHoldBackLinkingUntilLoaded) {
  KelTestHost host(KelTestHost::kPlayer);
  KelSavedInputCheckpoints checkpoints;
  EXPECT_TRUE(checkpoints.CanLinkPendingFiles());  // nothing expected
  checkpoints.FileExpected(QvStringC("tuk_menu"));
  checkpoints.FileExpected(QvStringC("tuk_hud"));
  EXPECT_FALSE(checkpoints.CanLinkPendingFiles());
  checkpoints.FileLoaded(QvStringC("tuk_menu"));
  checkpoints.FileLoaded(QvStringC("tuk_extra"));  // nobody expected it: state 2, no hold
  // Entries keep the order of their first report, so index 2 is tuk_extra, after tuk_menu and
  // tuk_hud.
  EXPECT_EQ(checkpoints.GetAt(2).state, KelFileSavedInputState::kLoadedUnexpected);
  EXPECT_FALSE(checkpoints.CanLinkPendingFiles());
  checkpoints.FileLoaded(QvStringC("tuk_hud"));
  EXPECT_TRUE(checkpoints.CanLinkPendingFiles());
  EXPECT_EQ(checkpoints.GetCount(), 3);  // the growable array went past its two inner places
  checkpoints.AllLinked();
  EXPECT_EQ(checkpoints.GetCount(), 0);
}

}  // namespace

namespace {

TEST(TextFormatTest, ArgumentsSpecifyWhatTheyGiveAndCopiesTakeOnlyThat) {
  KelTestHost host(KelTestHost::kPlayer);
  const struct {
    const char* align;  // null: undefined
    int alignment;
  } aligns[] = {{"right", 1}, {"center", 2},  {"left", 0}, {"true", 0},
                {"Right", 3}, {"justify", 3}, {nullptr, 3}};
  for (const auto& a : aligns) {
    KelValue* align =
        a.align ? static_cast<KelValue*>(KelString::Create(a.align)) : gpUndefinedValue;
    const TextFormat format(gpUndefinedValue, 12.0f, 0xFF0000u, 1, 0, 7, 0, 0, align, 1, 2, 3, 0);
    EXPECT_EQ(format.m_alignment, a.alignment) << (a.align ? a.align : "undefined");
    // Bold 1 sets both its bits, italic 0 only the specified bit, and underline 7, being neither 0
    // nor 1, leaves that style ungiven.
    EXPECT_EQ(format.m_style, TextFormat::kNoStyle + TextFormat::kBoldSpecified +
                                  TextFormat::kBold + TextFormat::kItalicSpecified);
    EXPECT_TRUE(format.m_font.IsEmpty());
  }

  // A copy of a format that specifies only italic replaces the whole style word.
  TextFormat target(KelString::Create("TuksSans"), 10.0f, 0x112233u, 1, 1, 1, 0, 0,
                    KelString::Create("center"), 4, 5, 6, 0);
  const TextFormat italicOnly(gpUndefinedValue, -1.0f, 0xFFFFFFFFu, 9, 1, 9, 0, 0, gpUndefinedValue,
                              -1, -1, -1, 0);
  // The -1, 0xFFFFFFFF and undefined arguments, and the 9s for bold and underline, count as not
  // given: font, size and margins stay, but the target's bold and underline go with its old style
  // word.
  target.copyTextFormatObj(&italicOnly);
  EXPECT_EQ(target.m_style,
            TextFormat::kNoStyle + TextFormat::kItalicSpecified + TextFormat::kItalic);
  EXPECT_EQ(target.m_font, QvStringC("TuksSans"));
  EXPECT_EQ(target.m_size, 10.0f);
  EXPECT_EQ(target.m_alignment, TextFormat::kCenter);
  EXPECT_EQ(target.m_leftMargin, 4);

  const TextFormat copy(&target);
  EXPECT_EQ(copy.m_colour, 0x112233u);
  EXPECT_EQ(copy.m_indent, 6);
}

}  // namespace
