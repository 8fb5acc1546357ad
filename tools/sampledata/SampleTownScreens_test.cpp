// The sample town screens: each movie assembles; the town view's movie reports ready to the game's
// town view and B leaves it; the lifetime happiness window's A closes it.
#include "tools/sampledata/SampleTownScreens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "tools/kelmovie/KelMovieAsm.h"
#include "tools/sampledata/SampleData.h"
#include "ui/core/UI2D.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIRootMovieTestBits.h"
#include "ui/core/UIRouter.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelViewer.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/targets/town/LifetimeHappinessTarget.h"
#include "ui/targets/town/TownViewTarget.h"

namespace {

TEST(SampleTownScreensTest, EveryMovieAssembles) {
  for (const std::string& source :
       {SampleTownViewMovieSource(), SampleTownViewWindowMovieSource(),
        SampleTukSwitcherMovieSource(), SampleLifetimeHappinessMovieSource()})
    EXPECT_EQ(KelAssembleMovie(source).error, "");
}

class SampleTownScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    m_savedSimulator = Globs::pSimulator;
    Globs::pSimulator = &m_simulator;
    m_savedViewer = _gpKelViewer;
    m_savedTable = gKelFuncs;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_router = new UIRouter();
    m_viewer->Init(m_router);
    m_screens = new UIScreenManager();
    m_bundles.Add("pvn7_root", SampleMovieSource("pvn7_root"));
    m_bundles.Add("TV1", SampleTownViewMovieSource());
    m_bundles.Add("TVW", SampleTownViewWindowMovieSource());
    m_bundles.Add("HPW", SampleLifetimeHappinessMovieSource());
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("pvn7_root", false);
    UIRootMovieFrames(3);
  }
  void TearDown() override {
    UI::LifetimeHappinessTarget::DestroySingleton();
    delete m_screens;
    delete m_router;
    delete m_viewer;
    _gpKelViewer = m_savedViewer;
    KelAuxSetMovieBundles(nullptr);
    gKelFuncs = m_savedTable;
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UI2D::Shutdown();
    UIUpdateTable::Shutdown();
    Globs::pSimulator = m_savedSimulator;
  }
  // Player input types: 120 A, 116 B.
  static constexpr int kKeyA = 120, kKeyB = 116;
  static void Press(int type) {
    KelAddToInputQueue(type, 0, 2, 0);
    UIRootMovieFrames(2);
  }

  cSimulator m_simulator;
  cSimulator* m_savedSimulator = nullptr;
  KelUserFunctions m_savedTable;
  UIRootMovieBundles m_bundles;
  KelViewer* m_viewer = nullptr;
  KelViewer* m_savedViewer = nullptr;
  UIRouter* m_router = nullptr;
  UIScreenManager* m_screens = nullptr;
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
