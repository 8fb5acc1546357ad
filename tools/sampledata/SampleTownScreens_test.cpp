// The sample town screens: each movie assembles; the town view's movie reports ready to the game's
// town view and B leaves it; the lifetime happiness window's A closes it.
#include "tools/sampledata/SampleTownScreens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/kelmovie/KelMovieAsm.h"
#include "tools/sampledata/SampleScreenTestBits.h"
#include "ui/core/UIObjectBase.h"
#include "ui/targets/town/LifetimeHappinessTarget.h"
#include "ui/targets/town/TownViewTarget.h"

namespace {

TEST(SampleTownScreensTest, EveryMovieAssembles) {
  for (const std::string& source :
       {SampleTownViewMovieSource(), SampleTownViewWindowMovieSource(),
        SampleTukSwitcherMovieSource(), SampleLifetimeHappinessMovieSource()})
    EXPECT_EQ(KelAssembleMovie(source).error, "");
}

class SampleTownScreenTest : public SampleScreenFixture {
 protected:
  void SetUp() override {
    SampleScreenFixture::SetUp();
    m_bundles.Add("TV1", SampleTownViewMovieSource());
    m_bundles.Add("TVW", SampleTownViewWindowMovieSource());
    m_bundles.Add("HPW", SampleLifetimeHappinessMovieSource());
  }
  void TearDown() override {
    UI::LifetimeHappinessTarget::DestroySingleton();
    SampleScreenFixture::TearDown();
  }
};

// The in-game map's movie shows the filter bar on venues (filter 2); B leaves the town view.
TEST_F(SampleTownScreenTest, TheTownViewComesUpAndBLeavesIt) {
  UI::TownViewTarget view(UI::TownViewTarget::kInGameMap, 4, 0);
  for (int i = 0; i < 30 && !view.IsFlashReady(); ++i) UIRootMovieFrames(1);
  ASSERT_TRUE(view.IsFlashReady()) << "the town view never showed";
  EXPECT_EQ(UIRootMovieVariable("TV1.filter"), "2");
  EXPECT_EQ(UIRootMovieVariable("TV1.count"), "0");
  // Two flags from the game, the first off the screen: the highlight stands on the second.
  for (const char* id : {"0", "1"}) {
    const char* create[] = {id};
    view.KelViewer_CallFunction("Engine_setFlag_Flash", nullptr, "_root.TV1", 1, create);
    const bool first = std::string(id) == "0";
    const char* place[] = {id, first ? "-1.0" : "0.5", first ? "-1.0" : "0.5"};
    view.KelViewer_CallFunction("Engine_setFlagPosition_Flash", nullptr, "_root.TV1", 3, place);
  }
  UIRootMovieFrames(1);
  EXPECT_EQ(UIRootMovieVariable("TV1.count"), "2");
  EXPECT_EQ(UIRootMovieVariable("TV1.f1._x"), "320");
  EXPECT_EQ(UIRootMovieVariable("TV1.sel"), "1");
  EXPECT_EQ(UIRootMovieVariable("TV1.hl._x"), "320");
  EXPECT_EQ(UIRootMovieVariable("TV1.hl._y"), "240");
  EXPECT_EQ(UIRootMovieVariable("TV1.hl._visible"), "true");
  Press(kKeyB);
  EXPECT_TRUE(view.ToExit());
}

TEST_F(SampleTownScreenTest, AClosesTheLifetimeHappinessWindow) {
  UI::LifetimeHappinessTarget* window = UI::LifetimeHappinessTarget::GetSingleton();
  window->ShowWindow(UI::kLifetimeHappinessMilestone, CBFunctor0());
  for (int i = 0; i < 30 && !window->IsFlashReady(); ++i) UIRootMovieFrames(1);
  ASSERT_TRUE(window->IsFlashReady()) << "the window never showed";
  Press(kKeyA);
  EXPECT_TRUE(window->IsUnloading());
}

}  // namespace
