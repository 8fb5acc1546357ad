// The fader of the native screens: one-update end flags and the opacity through a fade.
#include "ui/core/Fader.h"

#include <gtest/gtest.h>

namespace {

TEST(FaderTest, AFadeInEndsWithFadedInForOneUpdate) {
  Fader fader;
  EXPECT_FALSE(fader.IsActive());
  fader.FadeActivate();
  EXPECT_EQ(fader.GetFlags(), Fader::kActive);
  EXPECT_EQ(fader.GetFadeOpacity(), 0.0f);
  fader.FadeIn(0.5f);
  EXPECT_TRUE(fader.IsActive());
  EXPECT_TRUE(fader.IsFadingIn());
  EXPECT_EQ(fader.GetFadeOpacity(), 0.0f);
  fader.FadeUpdate(0.25f);
  EXPECT_EQ(fader.GetFadeOpacity(), 0.5f);
  fader.FadeUpdate(0.25f);
  EXPECT_FALSE(fader.IsFadingIn());
  EXPECT_TRUE(fader.IsFadedIn());
  EXPECT_EQ(fader.GetFadeOpacity(), 1.0f);
  fader.FadeUpdate(0.25f);  // the end was seen: only the active flag is left
  EXPECT_EQ(fader.GetFlags(), Fader::kActive);
  EXPECT_EQ(fader.GetFadeOpacity(), 0.0f);
}

TEST(FaderTest, AFadeOutFallsToZeroAndAnOvershootEndsIt) {
  Fader fader;
  fader.FadeActivate();
  fader.FadeOut(0.5f);
  EXPECT_EQ(fader.GetFadeOpacity(), 1.0f);
  fader.FadeUpdate(0.125f);
  EXPECT_EQ(fader.GetFadeOpacity(), 0.75f);
  fader.FadeUpdate(1.0f);  // past the end
  EXPECT_TRUE(fader.IsFadedOut());
  EXPECT_EQ(fader.GetRemaining(), 0.0f);
  EXPECT_EQ(fader.GetFadeOpacity(), 0.0f);
  fader.FadeUpdate(0.1f);
  EXPECT_FALSE(fader.IsFadedOut());
  // A fade started without activation leaves the active flag off.
  Fader idle;
  idle.FadeIn(0.0f);
  EXPECT_FALSE(idle.IsActive());
  idle.FadeUpdate(0.0f);
  EXPECT_TRUE(idle.IsFadedIn());
  idle.FadeDeactivate();
  EXPECT_EQ(idle.GetFlags(), 0u);
}

}  // namespace
