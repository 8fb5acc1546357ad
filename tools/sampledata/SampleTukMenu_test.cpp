// The sample person menu "SM1" under the real menu: the sample root movie loads it when the menu
// asks, it reports ready, shows the categories and the needs, moves with the player's keys and
// closes on B.
#include "tools/sampledata/SampleTukMenu.h"

#include <gtest/gtest.h>

#include "tools/kelmovie/KelMovieAsm.h"

namespace {

TEST(SampleTukMenuTest, TheMovieAssembles) {
  const KelMovieOutput movie = KelAssembleMovie(SampleTukMenuMovieSource());
  EXPECT_EQ(movie.error, "");
  EXPECT_FALSE(movie.image.empty());
}

}  // namespace
