// The sample HUD's movie under the real HUD controller and screen: the root movie loads it for the
// HUD's widget layout, it comes up, shows the clock the HUD writes into the UI database, follows
// the HUD's show, hide, mode and alpha calls, and passes the remote's B on as the cancel request
// only while no other screen holds it suspended (the pause menu opened with PLUS).
#include "tools/sampledata/SampleHud.h"

#include <gtest/gtest.h>

#include <string>

#include "base/memory/HeapLayout.h"
#include "game/app/GameData.h"
#include "game/audio/cSoundPlayer.h"
#include "game/simulator/needs/LifeSpan.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleInGameScreen.h"
#include "tools/sampledata/SamplePauseMenu.h"
#include "tools/sampledata/SamplePieMenu.h"
#include "ui/core/UI2D.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIDB.h"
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
#include "ui/targets/H2DTarget.h"
#include "ui/targets/HUDTarget.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/PauseMenuTarget.h"

namespace {

class SampleHudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    UIDB::UIDBInit();
    m_savedSimulator = Globs::pSimulator;
    Globs::pSimulator = &m_simulator;
    m_savedViewer = _gpKelViewer;
    m_savedTable = gKelFuncs;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_router = new UIRouter();
    m_viewer->Init(m_router);
    m_screens = new UIScreenManager();
    m_uidb = new UIDBTarget();
    m_bundles.Add("pvn7_root", SampleMovieSource("pvn7_root"));
    m_bundles.Add("H2D", SampleHudMovieSource());
    m_bundles.Add("IGO", SampleInGameScreenMovieSource());
    m_bundles.Add("PA1", SamplePauseMenuMovieSource());
    // The arbiter's standing pie menu loads with the level.
    m_bundles.Add("PM1", SamplePieMenuMovieSource());
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("pvn7_root", false);
    Frames(3);
    SetSoundPlayer(&m_sound);
    // No save memory: the pause menu opens on its controls page without reading the memory.
    _gd.SetUnableToReservedSavedGameMemory(2);
  }
  void TearDown() override {
    delete m_hud;
    Frames(3);
    LifeSpan::DestroySingleton();
    _gd.SetUnableToReservedSavedGameMemory(0);
    SetSoundPlayer(nullptr);
    delete m_uidb;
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
    UIDB::UIDBShutdown();
    Globs::pSimulator = m_savedSimulator;
  }
  static void Frames(int count) { UIRootMovieFrames(count); }
  static std::string Movie(const std::string& name) { return UIRootMovieVariable(name); }
  // Presses B and watches the frames the movie takes it in: whether a cancel was asked for.
  bool BAsksToCancel() {
    KelAddToInputQueue(kKeyB, 0, 2, 0);
    for (int i = 0; i < 3; ++i) {
      Frames(1);
      if (m_hud->GetH2D()->IsCancelRequested()) return true;
    }
    return false;
  }
  void Clock(int hour, int minute) {
    m_simulator.SetGlobal(cSimulator::kHour, short(hour));
    m_simulator.SetGlobal(cSimulator::kMinute, short(minute));
  }
  static constexpr int kKeyPlus = 301, kKeyB = 116;

  cSimulator m_simulator;
  cSimulator* m_savedSimulator = nullptr;
  KelUserFunctions m_savedTable;
  UIRootMovieBundles m_bundles;
  KelViewer* m_viewer = nullptr;
  KelViewer* m_savedViewer = nullptr;
  UIRouter* m_router = nullptr;
  UIScreenManager* m_screens = nullptr;
  UIDBTarget* m_uidb = nullptr;
  cSoundPlayer m_sound;
  HUDTarget* m_hud = nullptr;
};

TEST_F(SampleHudTest, TheHudsMovieShowsTheClockAndFollowsTheHud) {
  Clock(13, 5);
  m_hud = new HUDTarget();
  for (int i = 0; i < 30 && Movie("H2D.opened") != "1"; ++i) Frames(1);
  ASSERT_EQ(Movie("H2D.opened"), "1") << "the HUD's movie never came up";
  Frames(1);
  EXPECT_EQ(Movie("H2D.clock"), "1:05 pm");
  EXPECT_EQ(Movie("H2D.day"), " ");
  // The HUD writes the clock every 30 frames.
  Clock(9, 30);
  Frames(31);
  EXPECT_EQ(Movie("H2D.clock"), "9:30 am");

  m_hud->ShowHUD();
  EXPECT_EQ(Movie("H2D.hud"), "1");
  m_hud->RequestHUD(2, 1, 6);
  EXPECT_EQ(Movie("H2D.mode"), "2");
  EXPECT_EQ(Movie("H2D.modeValue"), "6");
  m_hud->GetH2D()->SetSuperHUDAlpha(40.0f);
  EXPECT_EQ(Movie("H2D.alpha"), "40");
  EXPECT_EQ(Movie("H2D.rspAlpha"), "40");
}

TEST_F(SampleHudTest, BAsksToCancelOnlyWhileNoScreenHoldsTheHudSuspended) {
  m_hud = new HUDTarget();
  for (int i = 0; i < 30 && (Movie("H2D.opened") != "1" || Movie("IGO.opened") != "1"); ++i)
    Frames(1);
  ASSERT_EQ(Movie("H2D.opened"), "1");
  ASSERT_EQ(Movie("IGO.opened"), "1");
  EXPECT_TRUE(BAsksToCancel());
  KelAddToInputQueue(kKeyPlus, 0, 2, 0);
  Frames(2);
  ASSERT_NE(_gd.GetInGameTarget()->GetPauseMenu(), nullptr);
  EXPECT_EQ(Movie("H2D.suspended"), "true");
  EXPECT_FALSE(BAsksToCancel());
}

}  // namespace
