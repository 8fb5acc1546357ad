#include "engine/utility/Fader.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

TEST(Fader, FadeOutInHalfSecondStepsEndsWithFadedOutForOneUpdate) {
  Fader f;
  f.FadeActivate();
  f.FadeOut(2.0f);
  EXPECT_TRUE(f.IsFadingOut());
  EXPECT_FLOAT_EQ(f.GetFadeOpacity(), 1.0f);
  const float expected[] = {0.75f, 0.5f, 0.25f};
  for (float e : expected) {
    f.FadeUpdate(0.5f);
    EXPECT_TRUE(f.IsFadingOut());
    EXPECT_FLOAT_EQ(f.GetFadeOpacity(), e);
  }
  f.FadeUpdate(0.5f);  // reaches exactly zero: the fade ends here
  EXPECT_FALSE(f.IsFadingOut());
  EXPECT_TRUE(f.IsFadedOut());
  EXPECT_EQ(f.GetFadeOpacity(), 0.0f);
  f.FadeUpdate(0.5f);  // the end is seen for one update only
  EXPECT_FALSE(f.IsFadedOut());
  EXPECT_TRUE(f.IsActive());
  EXPECT_EQ(f.GetFadeOpacity(), 0.0f);
}

TEST(Fader, FadeInRisesAndHoldsFullOpacityForOneUpdateThenKeepsNone) {
  Fader f;
  f.FadeActivate();
  f.FadeIn(1.0f);
  EXPECT_FLOAT_EQ(f.GetFadeOpacity(), 0.0f);
  f.FadeUpdate(0.25f);
  EXPECT_FLOAT_EQ(f.GetFadeOpacity(), 0.25f);
  f.FadeUpdate(0.75f);
  EXPECT_FALSE(f.IsFadingIn());
  EXPECT_TRUE(f.IsFadedIn());
  EXPECT_EQ(f.GetFadeOpacity(), 1.0f);
  f.FadeUpdate(0.1f);
  EXPECT_FALSE(f.IsFadedIn());
  EXPECT_EQ(f.GetFadeOpacity(), 0.0f);
}

TEST(Fader, WithoutActivateNothingMovesAndAFadeOutIsDropped) {
  Fader in;
  in.FadeIn(1.0f);
  for (int i = 0; i < 3; ++i) in.FadeUpdate(0.5f);
  EXPECT_TRUE(in.IsFadingIn());
  EXPECT_EQ(in.GetFadeOpacity(), 0.0f);
  EXPECT_FALSE(in.IsActive());

  Fader out;
  out.FadeOut(1.0f);
  EXPECT_EQ(out.GetFadeOpacity(), 1.0f);
  out.FadeUpdate(0.1f);
  EXPECT_FALSE(out.IsFadingOut());
  EXPECT_FALSE(out.IsFadedOut());
  EXPECT_EQ(out.GetFadeOpacity(), 0.0f);
}

TEST(Fader, StepLargerThanRemainingEndsTheFadeWithoutGoingNegative) {
  Fader f;
  f.FadeActivate();
  f.FadeIn(0.3f);
  f.FadeUpdate(5.0f);
  EXPECT_TRUE(f.IsFadedIn());
  EXPECT_EQ(f.GetFadeOpacity(), 1.0f);
  // A new fade-out replaces it and starts from full opacity (remaining was clamped to zero).
  f.FadeOut(1.0f);
  EXPECT_FALSE(f.IsFadedIn());
  EXPECT_FLOAT_EQ(f.GetFadeOpacity(), 1.0f);
}

TEST(Fader, ActivateAndDeactivateClearTheOtherBits) {
  Fader f;
  f.FadeIn(1.0f);
  f.FadeActivate();
  EXPECT_FALSE(f.IsFadingIn());
  EXPECT_TRUE(f.IsActive());
  f.FadeOut(1.0f);
  f.FadeDeactivate();
  EXPECT_FALSE(f.IsActive());
  EXPECT_FALSE(f.IsFadingOut());
  EXPECT_EQ(f.GetFadeOpacity(), 0.0f);
}

// A fade of no length, or a negative one, ends at the next update with its end opacity and never
// gives an opacity that is not a number.
TEST(Fader, ZeroAndNegativeLengthsEndAtTheNextUpdate) {
  for (float t : {0.0f, -0.0f, -1.0f}) {
    SCOPED_TRACE(t);
    Fader in;
    in.FadeActivate();
    in.FadeIn(t);
    EXPECT_TRUE(in.IsFadingIn());
    EXPECT_FALSE(std::isnan(in.GetFadeOpacity()));
    EXPECT_EQ(in.GetFadeOpacity(), 0.0f);
    in.FadeUpdate(1.0f / 60.0f);
    EXPECT_TRUE(in.IsFadedIn());
    EXPECT_EQ(in.GetFadeOpacity(), 1.0f);

    Fader out;
    out.FadeActivate();
    out.FadeOut(t);
    EXPECT_EQ(out.GetFadeOpacity(), 1.0f);
    out.FadeUpdate(1.0f / 60.0f);
    EXPECT_TRUE(out.IsFadedOut());
    EXPECT_EQ(out.GetFadeOpacity(), 0.0f);
  }
}

}  // namespace
