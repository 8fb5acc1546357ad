// The maker-logo target through the movie's tables: done only on "QVL_end", the buttons swallowed,
// the logo sound on "QVL_start", and the controller filter given back however it ends.
#include "ui/targets/QvLTarget.h"

#include <gtest/gtest.h>

#include <string>

#include "base/memory/FPHeap.h"
#include "base/memory/HeapLayout.h"
#include "engine/core/EControllerManager.h"
#include "engine/ngc/EController.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "ui/core/UI2D.h"
#include "ui/core/UI3D.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UIAudioTestBits.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIDrawTable.h"
#include "ui/core/UIRootMovieTestBits.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/core/UIUserDrawCBTable.h"
#include "ui/host/KelViewer.h"
#include "ui/targets/EndGameCreditsManager.h"

namespace {

// Adds nothing to EController, so the filter counts the tests read come from the controller's own
// code.
class QvLTestController : public EController {};

// Swaps the global viewer, controller manager and four pads for its own members, so the filter a
// target pushes lands on controllers the tests can count. TearDown puts the saved pointers back
// before those members are destroyed.
class QvLTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    UIAUDIO::Shutdown();
    m_savedViewer = _gpKelViewer;
    _gpKelViewer = &m_viewer;
    _globals.GetCheatRecord().enable_sound = true;
    for (int i = 0; i < 4; ++i) {
      m_savedPads[i] = EControllerManager::_ctrlPads[i];
      EControllerManager::_ctrlPads[i] = &m_controllers[i];
    }
    m_savedManager = _pCtrlMan;
    _pCtrlMan = &m_manager;
    m_manager.Init();
  }
  void TearDown() override {
    _pCtrlMan = m_savedManager;
    for (int i = 0; i < 4; ++i) EControllerManager::_ctrlPads[i] = m_savedPads[i];
    _gpKelViewer = m_savedViewer;
    UIAUDIO::Shutdown();
    // The command tables are shared instances, so they are dropped after each test to keep
    // installed names from reaching the next one.
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UI3D::Shutdown();
    UI2D::Shutdown();
    UIUpdateTable::Shutdown();
    UIDrawTable::Shutdown();
    UIUserDrawCBTable::Shutdown();
  }
  // Goes through the command table rather than calling the target, so a passing test also shows
  // that the constructor installed the name.
  static void Set(const char* name, const char* value = "1") {
    SetVariableCommandTable::Instance()->ExecuteCommand(name, name, value);
  }
  // Copies the text before freeing the buffer, which belongs to the caller. A null answer becomes
  // "(null)", which keeps a name nobody answers apart from an empty answer.
  static std::string Ask(const char* name) {
    char* answer = GetVariableCommandTable::Instance()->ExecuteCommand(name, name);
    if (!answer) return "(null)";
    std::string text = answer;
    TuksKelFreeFunc(answer);
    return text;
  }

  EControllerManager m_manager;
  QvLTestController m_controllers[4];
  EController* m_savedPads[4] = {};
  EControllerManager* m_savedManager = nullptr;
  KelViewer m_viewer;
  KelViewer* m_savedViewer = nullptr;
  UIRecordingAudio m_audio;
  UITestSamples m_samples;
};

TEST_F(QvLTargetTest, OnlyTheEndSignalEndsTheLogo) {
  QvLTarget logo;
  EXPECT_STREQ(logo.GetName(), "QvLTarget");
  for (const char* button : {"QVL_select", "QVL_cancel", "QVL_square", "QVL_circle"}) {
    Set(button);
    EXPECT_FALSE(logo.IsDone()) << button;
  }
  // A hundred rounds of updates show that the logo has no time limit: done changes only in
  // SetVariable.
  for (int frame = 0; frame < 100; ++frame) UIUpdateTable::Instance()->ExecuteUpdatesPreFlash();
  EXPECT_FALSE(logo.IsDone());
  Set("QVL_end", "");  // any value
  EXPECT_TRUE(logo.IsDone());
}

TEST_F(QvLTargetTest, ExistsAnswersLoadedAndOtherNamesAreEmpty) {
  QvLTarget logo;
  EXPECT_FALSE(logo.HasBeenAsked());
  EXPECT_EQ(Ask("QVL_exists"), "loaded");
  EXPECT_TRUE(logo.HasBeenAsked());
  // Asks the target directly, because "QVL_start" is installed as a set command and not as a get
  // command.
  char* answer = logo.GetVariable("QVL_start");
  ASSERT_NE(answer, nullptr);
  for (int i = 0; i < QvLTarget::kAnswerSize; ++i) EXPECT_EQ(answer[i], 0) << i;
  TuksKelFreeFunc(answer);
  EXPECT_EQ(logo.GetLocalizable("QVL_exists"), nullptr);
}

TEST_F(QvLTargetTest, StartPlaysTheLogoSound) {
  const uint32_t sound = EResourceManager::CalcId("TUKS_QV_LOGO", true);
  m_samples.Add(sound);
  QvLTarget logo;
  Set("QVL_select");
  // The button name reaches SetVariable but matches neither branch, so a target that played its
  // sound on every command would fail here.
  EXPECT_TRUE(m_audio.Events("bind").empty());
  Set("QVL_start");
  // Exactly one entry is expected, "0:" followed by the id in decimal, so a second play would fail
  // as well.
  EXPECT_EQ(m_audio.Events("bind"), (std::vector<std::string>{"0:" + std::to_string(sound)}));
}

TEST_F(QvLTargetTest, TakesEveryCommandAndGivesThemBackWhenDestroyed) {
  ASSERT_EQ(m_controllers[0].GetFilterCount(), 0);
  {
    QvLTarget logo;  // destroyed while its screen is still loading
    const uint32_t handle = logo.GetFilterHandle();
    ASSERT_NE(handle, 0u);
    // A single push must reach all four pads: each count goes from 0 to 1 here and back to 0 after
    // the scope ends.
    for (const QvLTestController& controller : m_controllers) {
      EXPECT_EQ(controller.GetFilterCount(), 1);
    }
    EXPECT_GE(m_controllers[0].GetFilterIndex(handle), 0);
  }
  for (const QvLTestController& controller : m_controllers) {
    EXPECT_EQ(controller.GetFilterCount(), 0);
  }
  // Its names are gone with it.
  EXPECT_EQ(Ask("QVL_exists"), "(null)");
}

// The credits manager stays silent whether it is reached through the table or called directly, and
// unlike the logo it pushes no controller filter.
TEST_F(QvLTargetTest, CreditsAnswerNothingAndChangeNothing) {
  EndGameCreditsManager credits;
  EXPECT_STREQ(credits.GetName(), "EndGameCreditsManager");
  EXPECT_TRUE(credits.IsBound());
  credits.StartCredits();
  Set("CRD_Completed");
  credits.SetVariable("CRD_Completed", "1");
  EXPECT_EQ(credits.GetVariable("CRD_Completed"), nullptr);
  EXPECT_EQ(Ask("CRD_Completed"), "(null)");
  EXPECT_EQ(m_controllers[0].GetFilterCount(), 0);
}

// With the screen manager up, the logo loads its screen (28, movie "QVL") and unloads it when it
// goes, also while the screen is still loading; the movie's report then frees it.
class QvLScreenTest : public UIRootMovieTest {
 protected:
  void SetUp() override {
    UIRootMovieTest::SetUp();
    for (int i = 0; i < 4; ++i) {
      m_savedPads[i] = EControllerManager::_ctrlPads[i];
      EControllerManager::_ctrlPads[i] = &m_controllers[i];
    }
    m_savedManager = _pCtrlMan;
    _pCtrlMan = &m_manager;
    m_manager.Init();
    // Must exist before a target is built, because the QvLTarget constructor loads its screen only
    // when UIScreenManager::Get() returns a manager.
    m_screens = new UIScreenManager();
  }
  void TearDown() override {
    delete m_screens;
    _pCtrlMan = m_savedManager;
    for (int i = 0; i < 4; ++i) EControllerManager::_ctrlPads[i] = m_savedPads[i];
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UIRootMovieTest::TearDown();
  }
  EControllerManager m_manager;
  QvLTestController m_controllers[4];
  EController* m_savedPads[4] = {};
  EControllerManager* m_savedManager = nullptr;
  UIScreenManager* m_screens = nullptr;
};

TEST_F(QvLScreenTest, DestroyedWhileLoadingItUnloadsScreen28AndGivesTheButtonsBack) {
  {
    QvLTarget logo;
    EXPECT_TRUE(m_screens->IsScreenManaged(QvLTarget::kScreen));
    EXPECT_FALSE(m_screens->IsUIScreenMarkedForUnloading(QvLTarget::kScreen));
  }
  // Destruction during loading only marks the screen; it does not count as unloaded until the
  // report below.
  EXPECT_TRUE(m_screens->IsUIScreenMarkedForUnloading(QvLTarget::kScreen));
  EXPECT_EQ(m_controllers[0].GetFilterCount(), 0);
  // Plays the part of the movie's own report, with the movie name "QVL" passed as the value.
  SetVariableCommandTable::Instance()->ExecuteCommand("USM_screen_unloaded", "USM_screen_unloaded",
                                                      "QVL");
  EXPECT_TRUE(m_screens->IsUIScreenUnloaded(QvLTarget::kScreen));
}

}  // namespace
