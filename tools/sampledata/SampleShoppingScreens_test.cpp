// The sample movies of the person picker, the kick-out screen and the shopping screen: the root
// movie loads each when its screen opens, the movie reports ready, and the player's keys reach the
// screen's choices.
#include "tools/sampledata/SampleShoppingScreens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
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
#include "game/simulator/objects/cXObject.h"
#include "ui/targets/buildbuy/ShoppingTarget.h"
#include "ui/targets/livemode/KickOutTarget.h"
#include "ui/targets/livemode/PhoneTarget.h"

namespace {

class SampleShoppingScreensTest : public ::testing::Test {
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
    m_bundles.Add("PHO", SamplePhoneMovieSource());
    m_bundles.Add("KO1", SampleKickOutMovieSource());
    m_bundles.Add("SHP", SampleShoppingMovieSource());
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("pvn7_root", false);
    Frames(3);
  }
  void TearDown() override {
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
  // Frames until the screen's movie reported ready (at most 30).
  static bool WaitReady(const UIObjectBase& screen) {
    for (int i = 0; i < 30 && !screen.IsFlashReady(); ++i) Frames(1);
    return screen.IsFlashReady();
  }
  // Player input types: 1 left, 2 right, 14 up, 15 down, 120 A, 116 B.
  static constexpr int kKeyLeft = 1, kKeyRight = 2, kKeyUp = 14, kKeyDown = 15, kKeyA = 120,
                       kKeyB = 116;
  static void Press(int type) {
    KelAddToInputQueue(type, 0, 2, 0);
    Frames(2);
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


// B leaves the picker and the kick-out screen at once: both answer the waiting behaviour with
// false.
TEST_F(SampleShoppingScreensTest, BLeavesThePickerAndTheKickOutScreen) {
  cXObject::sbModalDialogDisplayed = true;
  {
    UI::PhoneTarget picker(0, 0, 0, true);
    ASSERT_TRUE(WaitReady(picker)) << "the picker never showed";
    Press(kKeyDown);
    Press(kKeyB);
    EXPECT_TRUE(picker.ToExit());
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeFalse);
  }
  Frames(5);
  cXObject::sbModalDialogDisplayed = true;
  {
    UI::KickOutTarget screen;
    ASSERT_TRUE(WaitReady(screen)) << "the kick-out screen never showed";
    Press(kKeyB);
    EXPECT_TRUE(screen.ToExit());
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeFalse);
  }
  Frames(5);
  cXObject::sbModalDialogDisplayed = false;
  cXObject::overrideDialogReturnCode = kTreeHalt;
}

// In a shop, right twice reaches the done action and A validates: the screen ends with 1.
TEST_F(SampleShoppingScreensTest, TheDoneActionValidatesTheVisit) {
  cXObject::sbModalDialogDisplayed = true;
  {
    UI::ShoppingTarget shop(0, 0);
    ASSERT_TRUE(WaitReady(shop)) << "the shop never showed";
    Press(kKeyRight);
    Press(kKeyRight);
    EXPECT_TRUE(shop.GetLayout().GetGrid().IsDone());
    Press(kKeyA);
    shop.Update();
    EXPECT_TRUE(shop.ToExit());
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeTrue);
  }
  Frames(5);
  cXObject::sbModalDialogDisplayed = false;
  cXObject::overrideDialogReturnCode = kTreeHalt;
}

}  // namespace
