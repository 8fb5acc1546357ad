// The sample in-game screen's movie under the real arbiter: the sample root movie loads "IGO" when
// the arbiter is made, the movie reports itself ready, and the remote's PLUS opens the pause menu,
// whose own movie comes up; a second PLUS while the menu is open opens nothing more.
#include "game/world/CameraManager.h"
#include "game/world/ETuksCam.h"
#include "tools/sampledata/SampleInGameScreen.h"

#include <gtest/gtest.h>

#include <string>

#include "base/memory/HeapLayout.h"
#include "game/app/GameData.h"
#include "game/audio/cSoundPlayer.h"
#include "game/simulator/needs/LifeSpan.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleLiveMode.h"
#include "tools/sampledata/SampleTownScreens.h"
#include "tools/sampledata/SamplePauseMenu.h"
#include "tools/sampledata/SamplePieMenu.h"
#include "ui/core/UI2D.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIRootMovieTestBits.h"
#include "ui/core/UIRouter.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelViewer.h"
#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCIHActions.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/PauseMenuTarget.h"
#include "ui/targets/town/TownViewTarget.h"
#include "ui/targets/town/TukSwitcherTarget.h"

namespace {

class SampleInGameScreenTest : public ::testing::Test {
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
    m_bundles.Add("IGO", SampleInGameScreenMovieSource());
    m_bundles.Add("PA1", SamplePauseMenuMovieSource());
    // The arbiter's standing screens load with the level.
    m_bundles.Add("PM1", SamplePieMenuMovieSource());
    m_bundles.Add("HLM", SampleLiveModePanelMovieSource());
    m_bundles.Add("LAR", SampleUpperLeftMovieSource());
    m_bundles.Add("TNS", SampleNotificationsMovieSource());
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("pvn7_root", false);
    Frames(3);
    SetSoundPlayer(&m_sound);
    // No save memory: the menu opens on its controls page without reading the console's memory.
    _gd.SetUnableToReservedSavedGameMemory(2);
  }
  void TearDown() override {
    _gd.SetInGameTarget(nullptr);
    delete m_arbiter;
    Frames(3);
    LifeSpan::DestroySingleton();
    _gd.SetUnableToReservedSavedGameMemory(0);
    SetSoundPlayer(nullptr);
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
  static void Frames(int count) { UIRootMovieFrames(count); }
  static std::string Movie(const std::string& name) { return UIRootMovieVariable(name); }
  // The player presses a key of the viewer's codes; the movie takes it in the next frame.
  static void Press(int type) {
    KelAddToInputQueue(type, 0, 2, 0);
    Frames(2);
  }
  static constexpr int kKeyPlus = 301, kKeyA = 120, kKeyTwo = 310;

  cSimulator m_simulator;
  cSimulator* m_savedSimulator = nullptr;
  KelUserFunctions m_savedTable;
  UIRootMovieBundles m_bundles;
  KelViewer* m_viewer = nullptr;
  KelViewer* m_savedViewer = nullptr;
  UIRouter* m_router = nullptr;
  UIScreenManager* m_screens = nullptr;
  cSoundPlayer m_sound;
  InGameTarget* m_arbiter = nullptr;
};

TEST_F(SampleInGameScreenTest, PlusOpensThePauseMenuOnce) {
  m_arbiter = new InGameTarget();
  _gd.SetInGameTarget(m_arbiter);
  for (int i = 0; i < 30 && Movie("IGO.opened") != "1"; ++i) Frames(1);
  ASSERT_EQ(Movie("IGO.opened"), "1") << "the screen's movie never came up";
  EXPECT_TRUE(m_arbiter->IsFlashReady());
  // Other keys ask for nothing.
  Press(kKeyA);
  EXPECT_EQ(m_arbiter->GetPauseMenu(), nullptr);
  Press(kKeyPlus);
  UI::PauseMenuTarget* menu = m_arbiter->GetPauseMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetFlags(), UI::kPauseMenuLiveMode);
  for (int i = 0; i < 30 && Movie("PA1.opened") != "1"; ++i) Frames(1);
  EXPECT_EQ(Movie("PA1.opened"), "1") << "the pause menu's movie never came up";
  Press(kKeyPlus);
  EXPECT_EQ(m_arbiter->GetPauseMenu(), menu);
}

// The remote's 2 asks for the town view (with a camera near the Tuk); the person switcher, asked
// for through the arbiter's variable, loads its screen once the live-mode panel has slid out.
TEST_F(SampleInGameScreenTest, TwoOpensTheTownViewAndTheSwitcherWaitsForThePanel) {
  m_bundles.Add("TV1", SampleTownViewMovieSource());
  m_bundles.Add("TVW", SampleTownViewWindowMovieSource());
  m_bundles.Add("SSW", SampleTukSwitcherMovieSource());
  ETuksCam camera;
  CameraManager::GetSingleton()->SetCamera(&camera);
  m_arbiter = new InGameTarget();
  _gd.SetInGameTarget(m_arbiter);
  for (int i = 0; i < 30 && Movie("IGO.opened") != "1"; ++i) Frames(1);
  ASSERT_EQ(Movie("IGO.opened"), "1") << "the screen's movie never came up";
  for (int frame = 0; frame < 5; ++frame) m_arbiter->Update();
  Press(kKeyTwo);
  UI::TownViewTarget* view = m_arbiter->GetTownView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsInGameMapMode());
  for (int i = 0; i < 30 && !view->IsFlashReady(); ++i) Frames(1);
  EXPECT_TRUE(view->IsFlashReady()) << "the town view's movie never came up";
  m_arbiter->DestoryTarget(InGameTarget::kTownView);
  Frames(3);

  for (int i = 0; i < 30 && Movie("HLM.opened") != "1"; ++i) Frames(1);
  m_arbiter->SetVariable("IGO_TukSwitcher", "1");
  Frames(2);
  UI::TukSwitcherTarget* switcher = m_arbiter->GetTukSwitcher();
  ASSERT_NE(switcher, nullptr);
  for (int i = 0; i < 30 && !switcher->IsFlashReady(); ++i) Frames(1);
  EXPECT_TRUE(switcher->IsFlashReady()) << "the switcher's movie never came up";
  m_arbiter->DestoryTarget(InGameTarget::kTukSwitcher);
  CameraManager::GetSingleton()->SetCamera(nullptr);
}

}  // namespace
