// The sample live-mode screens under the real targets: the sample root movie loads "HLM", "LAR"
// and "TNS" as the targets ask for them, each reports ready, shows what the game sends and answers
// its animations on the next frame.
#include "tools/sampledata/SampleLiveMode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/memory/HeapLayout.h"
#include "engine/core/EEngine.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "tools/sampledata/SampleData.h"
#include "ui/core/UI2D.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIRootMovieTestBits.h"
#include "ui/core/UIRouter.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelViewer.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/targets/livemode/LiveModeTarget.h"
#include "ui/targets/livemode/TNSTarget.h"
#include "ui/targets/livemode/UpperLeftTarget.h"

namespace {

// Fixture that runs the three screens under their real targets. SetUp installs a viewer, router,
// screen manager and movie bundles, and TearDown puts back the globals it replaced, so one test
// does not leave its viewer or time step to the next.
class SampleLiveModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    m_savedViewer = _gpKelViewer;
    m_savedTable = gKelFuncs;
    m_savedDt = _dt;
    // A fixed step of a thirtieth of a second, so the frames do not depend on real time.
    _dt = 1.0f / 30.0f;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_router = new UIRouter();
    m_viewer->Init(m_router);
    m_screens = new UIScreenManager();
    // The bundles are registered before the root movie loads, as that movie and the screens it
    // loads later are looked up here by name.
    m_bundles.Add("pvn7_root", SampleMovieSource("pvn7_root"));
    m_bundles.Add("HLM", SampleLiveModePanelMovieSource());
    m_bundles.Add("LAR", SampleUpperLeftMovieSource());
    m_bundles.Add("TNS", SampleNotificationsMovieSource());
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("pvn7_root", false);
    Frames(3);
    m_world.simulator.Resume();
    m_panel = std::make_unique<UI::LiveModeTarget>();
    m_action = std::make_unique<UI::UpperLeftTarget>();
    m_tns = std::make_unique<UI::TNSTarget>();
    // Loading takes several frames, so this runs one at a time until all three targets are ready.
    // After 30 frames it gives up without failing; the first test asserts readiness itself.
    for (int i = 0; i < 30 && !(m_panel->IsFlashReady() && m_action->IsFlashReady() &&
                                m_tns->IsFlashReady());
         ++i)
      Frames(1);
  }
  void TearDown() override {
    // The targets go first, and the three frames after them still need the viewer and router,
    // which are deleted only afterwards.
    m_tns.reset();
    m_action.reset();
    m_panel.reset();
    Frames(3);
    delete m_screens;
    delete m_router;
    delete m_viewer;
    _gpKelViewer = m_savedViewer;
    // The bundles are a member of the fixture, so the global pointer to them has to be cleared
    // before they are destroyed.
    KelAuxSetMovieBundles(nullptr);
    gKelFuncs = m_savedTable;
    _dt = m_savedDt;
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UI2D::Shutdown();
    UIUpdateTable::Shutdown();
  }
  static void Frames(int count) { UIRootMovieFrames(count); }
  // Reads a movie variable by its dotted path, such as "HLM.time.text". The answer is a string, so
  // numbers are compared as "1" or "0".
  static std::string Movie(const std::string& name) { return UIRootMovieVariable(name); }

  SimulatorTestWorld m_world;
  KelViewer* m_viewer = nullptr;
  KelViewer* m_savedViewer = nullptr;
  // A copy of the whole table rather than a pointer, so changes made during the test cannot reach
  // it.
  KelUserFunctions m_savedTable;
  UIRouter* m_router = nullptr;
  UIScreenManager* m_screens = nullptr;
  UIRootMovieBundles m_bundles;
  float m_savedDt = 0.0f;
  std::unique_ptr<UI::LiveModeTarget> m_panel;
  std::unique_ptr<UI::UpperLeftTarget> m_action;
  std::unique_ptr<UI::TNSTarget> m_tns;
};

TEST_F(SampleLiveModeTest, TheScreensComeUpAndShowWhatTheGameSends) {
  ASSERT_TRUE(m_panel->IsFlashReady());
  ASSERT_TRUE(m_action->IsFlashReady());
  ASSERT_TRUE(m_tns->IsFlashReady());
  m_panel->RefreshTime("8:05 am");
  m_panel->NotifySimulatorSpeedChanged(2);
  // 16-bit text that needs its closing zero.
  const unsigned short name[] = {'C', 'o', 'z', 'y', 0};
  m_panel->AddMoodlet(7, 0, -10, 0, name, false);
  m_panel->Refresh(false);
  Frames(1);
  EXPECT_EQ(Movie("HLM.time.text"), "8:05 am");
  EXPECT_EQ(Movie("HLM.speed.text"), "HLM_speed_paused");
  EXPECT_EQ(Movie("HLM.mv0"), "1");
  EXPECT_EQ(Movie("HLM.ms0"), "1");
  // The field holds the lookup key the movie put there, not the word "Cozy".
  EXPECT_EQ(Movie("HLM.name0.text"), "getloc:HLM_moodName_0");
  // One moodlet fills slot 0, so slot 1 must stay hidden.
  EXPECT_EQ(Movie("HLM.mv1"), "0");
}

// The wish on offer is named in the panel while one is offered.
TEST_F(SampleLiveModeTest, ThePanelNamesTheWishOnOffer) {
  Wishes::NodeIdentifier wish;
  wish.treeId = 3;
  BString2 name;
  name.assignDebug("Go to Sleep");
  ASSERT_TRUE(m_panel->AddPendingWish(wish, 1, 150, name));
  m_panel->Refresh(false);
  Frames(1);
  EXPECT_EQ(Movie("HLM.wishName.text"), "getloc:HLM_pendingWishName");
  // The wish is removed by the same identifier it was added with, and the field must then be empty
  // rather than keep the old key.
  m_panel->DeletePendingWish(wish);
  m_panel->Refresh(false);
  Frames(1);
  EXPECT_EQ(Movie("HLM.wishName.text"), "");
}

// A notification is shown and the movie answers its animation on the next frame, so the next
// one can follow.
TEST_F(SampleLiveModeTest, TheNotificationsAnswerTheirAnimations) {
  const unsigned short text[] = {'H', 'i', 0};
  UI::stTNSParams params;
  params.kind = 12;
  params.rawText = text;
  m_tns->AddToQueue(params);
  m_tns->Refresh();
  // Checked before any frame has run: the movie answers on a later frame, so the animation must
  // still count as playing here.
  EXPECT_TRUE(m_tns->IsAnimationPlaying());
  Frames(2);
  EXPECT_FALSE(m_tns->IsAnimationPlaying());
  EXPECT_EQ(Movie("TNS.count"), "1");
  EXPECT_EQ(Movie("TNS.text0.text"), "getloc:TNS_contentText_0");
}

// The upper-left panel: a long action shows its box and meter.
TEST_F(SampleLiveModeTest, TheUpperLeftPanelShowsTheActionsMeter) {
  // The panel is put in its action state before the progress bar is shown.
  m_action->SetState(UI::UpperLeftTarget::kAction);
  m_action->ShowActionProgressBar(true);
  Frames(1);
  EXPECT_EQ(Movie("LAR.long"), "1");
  EXPECT_EQ(Movie("LAR.actionText.text"), "LAR_action");
}

}  // namespace
