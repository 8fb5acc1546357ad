#include "ui/player/KelSavedInputs.h"

#include <gtest/gtest.h>

#include "ui/player/KelPlayerTestBits.h"

namespace {

TEST(KelRandTest, UnseededSequenceIsTheOneOfSeed4357AndTheLowBitIsForced) {
  // Values of the generator seeded with 4357 (x(i) = x(i-1) * 69069 from 4357 | 1), taken at the
  // first draws, across the first reload and in the third block.
  const struct {
    int draw;
    uint32_t value;
  } expected[] = {{0, 0xD13C8AF5u},   {1, 0xFFC27482u},   {2, 0x82A6958Bu},
                  {623, 0x2B9061BDu}, {624, 0x8472D5CFu}, {1299, 0x592A288Eu}};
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
  EXPECT_EQ(checkpoints.GetAt(2).state, KelFileSavedInputState::kLoadedUnexpected);
  EXPECT_FALSE(checkpoints.CanLinkPendingFiles());
  checkpoints.FileLoaded(QvStringC("tuk_hud"));
  EXPECT_TRUE(checkpoints.CanLinkPendingFiles());
  EXPECT_EQ(checkpoints.GetCount(), 3);  // the growable array went past its two inner places
  checkpoints.AllLinked();
  EXPECT_EQ(checkpoints.GetCount(), 0);
}

}  // namespace
