/*
 * Checks the screen manager from both sides: the exact commands the root movie receives, in order,
 * and the records, queue and counters left behind. Each test loads screens through a new manager,
 * and TakeCalls hands over the commands sent since it was last called. The movie's removal report
 * is played by Report, so a test decides when a record becomes free. Expected group numbers are
 * relative to the value read beforehand, because that counter is static and runs on from test to
 * test.
 */
#include "ui/core/UIScreenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resource/EResourceManager.h"
#include "ui/core/UI2D.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIRootMovieTestBits.h"

namespace {

using Calls = std::vector<std::string>;

// Records the screens whose messages the manager asked to drop.
struct ScreenManagerMessages : UIMessageQueueService {
  void ScreenToTopIfShowing(UIScreenID) override {}
  void CleanupCallerScreenWindows(UIScreenID screen) override { cleaned.push_back(screen); }
  std::vector<UIScreenID> cleaned;
};

// Gives each test a manager on top of the root movie set up by the base fixture, with m_messages
// standing as the message service. A test may delete or replace m_manager, but must leave it null
// or pointing to a live manager for TearDown.
class UIScreenManagerTest : public UIRootMovieTest {
 protected:
  void SetUp() override {
    UIRootMovieTest::SetUp();
    m_manager = new UIScreenManager();
    SetUIMessageQueueService(&m_messages);
  }
  void TearDown() override {
    // The service is a member of this fixture, so the global pointer to it is cleared before the
    // fixture goes away.
    SetUIMessageQueueService(nullptr);
    delete m_manager;
    UIRootMovieTest::TearDown();
  }
  // The movie reports that it removed the screen of this name, as the movie does: through the
  // name the manager registered.
  void Report(const char* movieName) {
    SetVariableCommandTable::Instance()->ExecuteCommand("USM_screen_unloaded",
                                                        "USM_screen_unloaded", movieName);
  }
  // Loads the screens and forgets what was sent.
  void LoadQuietly(std::initializer_list<UIScreenID> screens) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // with the screens loaded so far.
    for (UIScreenID screen : screens) ASSERT_TRUE(m_manager->LoadUIScreen(screen)) << screen;
    TakeCalls();
  }
  uint32_t StateOf(UIScreenID screen) {
    const int index = m_manager->FindRecordIndexByID(screen);
    // A screen without a record reads as kStateFree, so this cannot tell an unloaded screen from
    // one that was never loaded.
    return index < 0 ? UIScreenManager::kStateFree : m_manager->GetRecord(index).state;
  }
  const UIScreenManager::ScreenRecord& RecordOf(UIScreenID screen) {
    const int index = m_manager->FindRecordIndexByID(screen);
    EXPECT_GE(index, 0) << screen;
    // Falls back to record 0 so that the test can go on after the failed expectation without a
    // negative index.
    return m_manager->GetRecord(index < 0 ? 0 : index);
  }

  UIScreenManager* m_manager = nullptr;
  ScreenManagerMessages m_messages;
};

TEST_F(UIScreenManagerTest, AModeOneScreenSuspendsTheHudAndStatusUnderOneGroupAndRestoresThem) {
  EXPECT_TRUE(m_manager->LoadUIScreen(6));
  EXPECT_TRUE(m_manager->LoadUIScreen(9));
  // The blur that ends each load comes from ResetLiveModeHUD. It also follows the HUD's own load,
  // because the HUD already has its record by then.
  EXPECT_EQ(TakeCalls(), (Calls{"LoadCustomScreen|HLM|0", "SetHandlesInput|HLM|1", "BlurScreen|HLM",
                                "LoadCustomScreen|LAR|0", "SetHandlesInput|LAR|0",
                                "BlurScreen|HLM"}));
  const int32_t groupBefore = UIScreenManager::GetGroupNumber();
  EXPECT_TRUE(m_manager->LoadUIScreen(26));
  // The HUD is blurred twice: first by the suspension pass, then by ResetLiveModeHUD, which does
  // not leave out a suspended HUD.
  EXPECT_EQ(TakeCalls(),
            (Calls{"SuspendScreen|HLM", "BlurScreen|HLM", "SuspendScreen|LAR", "BlurScreen|LAR",
                   "LoadCustomScreen|PA1|0", "SetHandlesInput|PA1|1", "BlurScreen|HLM"}));
  const int32_t group = groupBefore + 1;
  EXPECT_EQ(UIScreenManager::GetGroupNumber(), group);
  EXPECT_EQ(RecordOf(26).ownGroup, group);
  EXPECT_EQ(RecordOf(6).suspendedInGroup, group);
  EXPECT_EQ(RecordOf(9).suspendedInGroup, group);
  EXPECT_EQ(StateOf(6), UIScreenManager::kStateSuspended);
  // Screens 6 and 9 are mode 2 and were loaded under number 0. Screen 26 is mode 1 and raised it
  // to 1, which takes focus from both.
  EXPECT_EQ(m_manager->GetCurrentLoadNumber(), 1);
  EXPECT_FALSE(m_manager->ScreenHasFocus(6));
  EXPECT_TRUE(m_manager->ScreenHasFocus(26));

  m_manager->UnloadUIScreen(26);
  // The removal goes out before the restores, and the restores follow record order.
  EXPECT_EQ(TakeCalls(), (Calls{"SetHandlesInput|PA1|0", "RemoveScreen|PA1", "RestoreScreen|HLM",
                                "FocusScreen|HLM", "RestoreScreen|LAR", "FocusScreen|LAR"}));
  EXPECT_EQ(m_messages.cleaned, (std::vector<UIScreenID>{26}));
  EXPECT_EQ(StateOf(6), UIScreenManager::kStateActive);
  EXPECT_EQ(StateOf(9), UIScreenManager::kStateActive);
  EXPECT_EQ(RecordOf(6).suspendedInGroup, 0);
  EXPECT_EQ(RecordOf(26).ownGroup, 0);
  EXPECT_EQ(StateOf(26), UIScreenManager::kStateMarkedForUnloading);
  EXPECT_EQ(m_manager->GetLastFocusScreenId(), 0) << "suspension and restore do not remember";

  // The movie's report frees the record and gives focus back to the load number below.
  Report("PA1");
  EXPECT_TRUE(m_manager->IsUIScreenUnloaded(26));
  // Only screen 26 carried number 1, so freeing its record lets the number fall to 0, which 6 and
  // 9 still carry.
  EXPECT_EQ(m_manager->GetCurrentLoadNumber(), 0);
  EXPECT_TRUE(m_manager->ScreenHasFocus(6));
  EXPECT_EQ(TakeCalls(), Calls{});
}

TEST_F(UIScreenManagerTest, AModeTwoScreenSuspendsNothingAndSharesTheLoadNumber) {
  LoadQuietly({6});
  const int32_t groupBefore = UIScreenManager::GetGroupNumber();
  EXPECT_TRUE(m_manager->LoadUIScreen(24));
  EXPECT_EQ(TakeCalls(),
            (Calls{"LoadCustomScreen|PM1|0", "SetHandlesInput|PM1|0", "BlurScreen|HLM"}));
  // An unchanged counter proves that no pass ran at all, since even a pass that suspends nothing
  // raises it.
  EXPECT_EQ(UIScreenManager::GetGroupNumber(), groupBefore) << "no suspension pass";
  EXPECT_EQ(RecordOf(24).ownGroup, 0);
  EXPECT_EQ(m_manager->GetCurrentLoadNumber(), 0);
  EXPECT_TRUE(m_manager->ScreenHasFocus(6));
  EXPECT_TRUE(m_manager->ScreenHasFocus(24));
  // Its unload restores nothing.
  m_manager->UnloadUIScreen(24);
  EXPECT_EQ(TakeCalls(), (Calls{"SetHandlesInput|PM1|0", "RemoveScreen|PM1"}));
  EXPECT_EQ(StateOf(6), UIScreenManager::kStateActive);
}

// Screens 6, 9, 19, 24 and 20 are active; a screen of each suspending mode comes on top.
TEST_F(UIScreenManagerTest, EachModeSuspendsItsListAndNeverTheMessageScreen) {
  struct Case {
    UIScreenID screen;
    Calls suspended;
  };
  // Screens 26, 30, 14 and 7 have modes 1, 3, 4 and 5. The names are expected in the order the
  // screens were loaded, not in the order of the suspension lists.
  const Case cases[] = {
      {26, {"SuspendScreen|HLM", "SuspendScreen|LAR", "SuspendScreen|TNS", "SuspendScreen|PM1"}},
      {30, {"SuspendScreen|HLM", "SuspendScreen|PM1"}},
      {14, {"SuspendScreen|HLM", "SuspendScreen|LAR"}},
      {7, {"SuspendScreen|HLM", "SuspendScreen|LAR", "SuspendScreen|TNS", "SuspendScreen|PM1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    delete m_manager;
    // A new manager for each case starts with free records and load number 0, while the static
    // group number carries on.
    m_manager = new UIScreenManager();
    // All five are mode 2, so loading them suspends nothing and leaves the load number at 0.
    LoadQuietly({6, 9, 19, 24, 20});
    const int32_t groupBefore = UIScreenManager::GetGroupNumber();
    EXPECT_TRUE(m_manager->LoadUIScreen(c.screen));
    Calls suspended;
    for (const std::string& call : TakeCalls()) {
      // Keeps only calls that start with the suspend verb, as the blur and load commands are not
      // under test here.
      if (call.rfind("SuspendScreen|", 0) == 0) suspended.push_back(call);
    }
    EXPECT_EQ(suspended, c.suspended);
    EXPECT_EQ(StateOf(20), UIScreenManager::kStateActive);
    EXPECT_EQ(RecordOf(c.screen).ownGroup, groupBefore + 1);
    EXPECT_EQ(m_manager->GetCurrentLoadNumber(), 1);
    EXPECT_TRUE(m_manager->ScreenHasFocus(c.screen));
    // Screen 20 stays active but loses focus all the same: it was loaded under number 0 and the
    // current number is now 1.
    EXPECT_FALSE(m_manager->ScreenHasFocus(20));
  }
}

TEST_F(UIScreenManagerTest, ALayoutScreenIsSentAsItsWidgetMarkup) {
  EXPECT_TRUE(m_manager->LoadUIScreen(33));
  // Screen 33 has a layout and no code, so the markup is sent in place of LoadCustomScreen. No
  // blur follows, because the HUD is not loaded.
  EXPECT_EQ(TakeCalls(),
            (Calls{"LoadWidget|<scr><scid>H2D</scid><b><bn>CANCEL</bn><sv>H2D_CANCEL</sv></b></scr>|0",
                   "SetHandlesInput|H2D|1"}));
  EXPECT_EQ(m_manager->GetCurrentLoadNumber(), 1);
}

TEST_F(UIScreenManagerTest, APassThatSuspendsNothingStillTakesAGroupNumberButGivesZero) {
  const int32_t groupBefore = UIScreenManager::GetGroupNumber();
  EXPECT_TRUE(m_manager->LoadUIScreen(26));
  EXPECT_EQ(UIScreenManager::GetGroupNumber(), groupBefore + 1);
  // No other screen was loaded, so the pass found nothing to suspend. With group 0 the later
  // unload of 26 restores nothing.
  EXPECT_EQ(RecordOf(26).ownGroup, 0);
  const UIScreenID onlyTheMessageScreen[] = {20, UIScreenManager::kEndOfScreens};
  // Only 26 is active and the list does not name it, so the result is 0 although the pass takes
  // another number.
  EXPECT_EQ(m_manager->SuspendScreenList(onlyTheMessageScreen), 0);
  EXPECT_EQ(UIScreenManager::GetGroupNumber(), groupBefore + 2);
}

TEST_F(UIScreenManagerTest, ALoadWhileMarkedForUnloadingWaitsForTheReportAndTheNextUpdate) {
  LoadQuietly({26});
  m_manager->UnloadUIScreen(26);
  TakeCalls();
  // The record of 26 is marked for unloading but still taken, so the load is refused and queued.
  EXPECT_FALSE(m_manager->LoadUIScreen(26));
  EXPECT_EQ(m_manager->GetQueued(0), 26);
  m_viewer->UpdateAll();
  EXPECT_EQ(TakeCalls(), Calls{}) << "still being removed";
  EXPECT_EQ(m_manager->GetQueued(0), 26);
  Report("PA1");
  // The report only frees the record. The queued load has to wait for the next update.
  EXPECT_EQ(TakeCalls(), Calls{});
  EXPECT_TRUE(m_manager->IsUIScreenUnloaded(26));
  m_viewer->UpdateAll();  // the manager's update runs before the movie
  EXPECT_EQ(TakeCalls(), (Calls{"LoadCustomScreen|PA1|0", "SetHandlesInput|PA1|1"}));
  EXPECT_EQ(StateOf(26), UIScreenManager::kStateActive);
  EXPECT_EQ(m_manager->GetQueued(0), 0);
}

TEST_F(UIScreenManagerTest, ASecondLoadWhileActiveIsQueuedOnceAndAFullQueueDropsTheRequest) {
  LoadQuietly({6});
  EXPECT_FALSE(m_manager->LoadUIScreen(6));
  EXPECT_FALSE(m_manager->LoadUIScreen(6));
  EXPECT_EQ(m_manager->GetQueued(0), 6);
  EXPECT_EQ(m_manager->GetQueued(1), 0);
  EXPECT_EQ(TakeCalls(), Calls{});
  // The update leaves a screen that is still managed in the queue.
  m_manager->Update();
  EXPECT_EQ(m_manager->GetQueued(0), 6);

  // With 6 this puts nine screens in records. Some suspend others on loading, but a suspended
  // screen is still managed, so loading it again queues it.
  LoadQuietly({1, 2, 3, 4, 5, 7, 8, 9});
  for (UIScreenID screen : {1, 2, 3, 4, 5, 7, 8}) m_manager->LoadUIScreen(screen);
  // Screen 6 was queued first and the seven others follow, which fills all eight slots.
  const UIScreenID queued[UIScreenManager::kQueueSize] = {6, 1, 2, 3, 4, 5, 7, 8};
  for (int i = 0; i < UIScreenManager::kQueueSize; ++i) EXPECT_EQ(m_manager->GetQueued(i), queued[i]);
  EXPECT_FALSE(m_manager->LoadUIScreen(9));
  EXPECT_EQ(m_manager->GetQueued(7), 8) << "the ninth request is dropped";
}

TEST_F(UIScreenManagerTest, UnloadingAQueuedScreenRemovesItFromTheQueue) {
  LoadQuietly({6, 9});
  m_manager->UnloadUIScreen(6);
  m_manager->UnloadUIScreen(9);
  // Both screens are still marked for unloading, so these loads are queued as 6, 9.
  EXPECT_FALSE(m_manager->LoadUIScreen(6));
  EXPECT_FALSE(m_manager->LoadUIScreen(9));
  Report("HLM");
  Report("LAR");
  TakeCalls();
  // 6 is only queued now: unloading it takes it out and moves 9 forward.
  m_manager->UnloadUIScreen(6);
  EXPECT_EQ(TakeCalls(), Calls{});
  EXPECT_EQ(m_manager->GetQueued(0), 9);
  EXPECT_EQ(m_manager->GetQueued(1), 0);
  m_manager->Update();
  // No HUD blur follows this load, because screen 6 has no record any more.
  EXPECT_EQ(TakeCalls(), (Calls{"LoadCustomScreen|LAR|0", "SetHandlesInput|LAR|0"}));
  EXPECT_TRUE(m_manager->IsUIScreenUnloaded(6));
}

TEST_F(UIScreenManagerTest, AScreenMarkedForUnloadingIgnoresFurtherUnloadsAndKeepsItsQueuedLoad) {
  LoadQuietly({6});
  m_manager->UnloadUIScreen(6);
  EXPECT_FALSE(m_manager->LoadUIScreen(6));
  TakeCalls();
  m_manager->UnloadUIScreen(6);
  EXPECT_EQ(TakeCalls(), Calls{});
  EXPECT_EQ(m_manager->GetQueued(0), 6);
  // The second unload returns before the message cleanup, so the service was called only once.
  EXPECT_EQ(m_messages.cleaned.size(), 1u);
}

TEST_F(UIScreenManagerTest, AScreenUnloadedWhileSuspendedIsNotRestored) {
  LoadQuietly({6, 9, 26});
  m_manager->UnloadUIScreen(6);
  // Screen 6 suspended nothing itself, so its unload restores nothing. Its record still carries
  // the group of 26.
  EXPECT_EQ(TakeCalls(), (Calls{"SetHandlesInput|HLM|0", "RemoveScreen|HLM"}));
  m_manager->UnloadUIScreen(26);
  EXPECT_EQ(TakeCalls(), (Calls{"SetHandlesInput|PA1|0", "RemoveScreen|PA1", "RestoreScreen|LAR",
                                "FocusScreen|LAR"}));
  EXPECT_EQ(StateOf(6), UIScreenManager::kStateMarkedForUnloading);
  // The group is cleared even on the record that was passed over, so no stale number stays behind.
  EXPECT_EQ(RecordOf(6).suspendedInGroup, 0);
}

TEST_F(UIScreenManagerTest, ScreenZeroDoesNothing) {
  LoadQuietly({6});
  // Makes 6 the last focus, so that a call for screen 0 that wrongly changed it would show up
  // below.
  m_manager->SetScreenFocus(6, true, true);
  TakeCalls();
  EXPECT_FALSE(m_manager->LoadUIScreen(0));
  m_manager->UnloadUIScreen(0);
  EXPECT_FALSE(m_manager->SetHandlesInput(0, true));
  m_manager->SetScreenFocus(0, true, true);
  m_manager->SetScreenFocus(0, false, true);
  EXPECT_EQ(TakeCalls(), Calls{});
  EXPECT_EQ(m_manager->GetLastFocusScreenId(), 6);
  EXPECT_FALSE(m_manager->IsScreenManaged(0));
  EXPECT_EQ(m_manager->GetQueued(0), 0);
  EXPECT_TRUE(m_messages.cleaned.empty());
}

TEST_F(UIScreenManagerTest, WithAllRecordsInUseTheNextScreenIsRefusedWithNothingSent) {
  // Screens 1 to 24 take the 24 records in order, so screen n sits at index n - 1.
  for (UIScreenID screen = 1; screen <= UIScreenManager::kRecordCount; ++screen) {
    ASSERT_TRUE(m_manager->LoadUIScreen(screen)) << screen;
  }
  TakeCalls();
  const int32_t group = UIScreenManager::GetGroupNumber();
  const int32_t loadNumber = m_manager->GetCurrentLoadNumber();
  // Screen 26 is mode 1 and would run a suspension pass. The unchanged group and load numbers show
  // that the refusal comes before that.
  EXPECT_FALSE(m_manager->LoadUIScreen(26));
  EXPECT_EQ(TakeCalls(), Calls{});
  EXPECT_EQ(UIScreenManager::GetGroupNumber(), group);
  EXPECT_EQ(m_manager->GetCurrentLoadNumber(), loadNumber);
  EXPECT_FALSE(m_manager->IsScreenManaged(26));
  EXPECT_EQ(StateOf(24), UIScreenManager::kStateActive) << "nothing was suspended";
  // Once a record is free again the screen loads and is tracked.
  m_manager->UnloadUIScreen(24);
  Report("PM1");
  TakeCalls();
  EXPECT_TRUE(m_manager->LoadUIScreen(26));
  EXPECT_TRUE(m_manager->IsScreenManaged(26));
  // Screen 24 held the last record, index 23, and that is the only one free for 26.
  EXPECT_EQ(m_manager->FindRecordIndexByID(26), 23);
}

TEST_F(UIScreenManagerTest, TheReportOfASharedNameFreesTheScreenBeingRemoved) {
  LoadQuietly({20, 32});
  m_manager->UnloadUIScreen(32);
  EXPECT_EQ(TakeCalls(), (Calls{"SetHandlesInput|TRC|0", "RemoveScreen|TRC"}));
  Report("TRC");
  // The record of 20 comes first and has the same movie name, but it is active, so the report
  // passes it by and frees 32.
  EXPECT_TRUE(m_manager->IsUIScreenUnloaded(32));
  EXPECT_EQ(StateOf(20), UIScreenManager::kStateActive);
  EXPECT_TRUE(m_manager->LoadUIScreen(32)) << "a later load does not wait";

  // The other way round.
  m_manager->UnloadUIScreen(20);
  Report("TRC");
  EXPECT_TRUE(m_manager->IsUIScreenUnloaded(20));
  EXPECT_EQ(StateOf(32), UIScreenManager::kStateActive);
}

TEST_F(UIScreenManagerTest, AReportForNoRemovedScreenChangesNothing) {
  LoadQuietly({6, 26});
  // The name matches screen 6, but a report frees only a record marked for unloading, and 26 has
  // merely suspended this one.
  Report("HLM");  // still active
  Report("XYZ");
  EXPECT_EQ(StateOf(6), UIScreenManager::kStateSuspended);
  EXPECT_EQ(StateOf(26), UIScreenManager::kStateActive);
  // Called directly, since these check the guards of SetVariable itself: a different variable
  // name, then a null value.
  m_manager->SetVariable("tuk_other", "PA1");
  m_manager->SetVariable("USM_screen_unloaded", nullptr);
  EXPECT_EQ(StateOf(26), UIScreenManager::kStateActive);
  EXPECT_EQ(m_manager->GetCurrentLoadNumber(), 1);
}

TEST_F(UIScreenManagerTest, TheLoadNumberFallsToTheHighestOneStillInUse) {
  LoadQuietly({26, 17});  // load numbers 1 and 2
  EXPECT_EQ(m_manager->GetCurrentLoadNumber(), 2);
  // Screen 26 is suspended by 17 at this point and carries number 1, so freeing it leaves the
  // current number 2 alone.
  m_manager->UnloadUIScreen(26);
  Report("PA1");
  EXPECT_EQ(m_manager->GetCurrentLoadNumber(), 2) << "not the current load number";
  m_manager->UnloadUIScreen(17);
  Report("SSW");
  EXPECT_EQ(m_manager->GetCurrentLoadNumber(), 0) << "no record carries 2 or 1";

  // These take the numbers 0, 1 and 2, so once 17 is gone the search stops at 1, which 26 still
  // carries.
  LoadQuietly({6, 26, 17});
  m_manager->UnloadUIScreen(17);
  Report("SSW");
  EXPECT_EQ(m_manager->GetCurrentLoadNumber(), 1);
  EXPECT_TRUE(m_manager->ScreenHasFocus(26));
}

TEST_F(UIScreenManagerTest, FocusInputAndNames) {
  LoadQuietly({6});
  m_manager->SetScreenFocus(6, true, true);
  EXPECT_EQ(m_manager->GetLastFocusScreenId(), 6);
  m_manager->SetScreenFocus(9, false, false);
  EXPECT_EQ(m_manager->GetLastFocusScreenId(), 6);
  // Screen 9 was not the last focus, yet a remembered blur resets it to 0.
  m_manager->SetScreenFocus(9, false, true);
  EXPECT_EQ(m_manager->GetLastFocusScreenId(), 0);
  EXPECT_TRUE(m_manager->SetHandlesInput(6, false));
  EXPECT_TRUE(m_manager->SetHandlesInput(9, true)) << "sent even without a record";
  EXPECT_EQ(TakeCalls(), (Calls{"FocusScreen|HLM", "BlurScreen|LAR", "BlurScreen|LAR",
                                "SetHandlesInput|HLM|0", "SetHandlesInput|LAR|1"}));
  EXPECT_FALSE(m_manager->GetHandleInputStatus(6));
  // The flag sent for 9 was not stored, because 9 has no record, and a screen without one reads as
  // false.
  EXPECT_FALSE(m_manager->GetHandleInputStatus(9));
  EXPECT_TRUE(m_manager->ScreenHasFocus(9)) << "a screen without record has focus";

  struct Case {
    UIScreenID screen;
    bool ok;
    const char* name;
  };
  // Screens 30 to 33 take their names from their layouts. Screen 34 fails like the unknown 35,
  // because the table search stops before giving out its end row.
  const Case cases[] = {{1, true, "CF1"},  {29, true, "K2Y"},  {30, true, "G2D"},
                        {31, true, "M2M"}, {32, true, "TRC"},  {33, true, "H2D"},
                        {34, false, ""},   {35, false, ""},    {0, false, ""}};
  for (const Case& c : cases) {
    // The buffer starts with other text to show that a failed lookup empties it.
    char name[UIScreenManager::kFlashNameSize] = "junk";
    EXPECT_EQ(UIScreenManager::GetScreenFlashName(name, c.screen), c.ok) << c.screen;
    EXPECT_STREQ(name, c.name) << c.screen;
  }
  EXPECT_FALSE(m_manager->LoadUIScreen(35));
  EXPECT_EQ(TakeCalls(), Calls{});
}

TEST_F(UIScreenManagerTest, TheManagerRegistersItsNamesAndImagesAndRemovesThemWhenDeleted) {
  EXPECT_NE(UI2D::Instance()->FindEntry("USM_maskAdd"), nullptr);
  EXPECT_NE(UI2D::Instance()->FindEntry("USM_maskSub"), nullptr);
  EXPECT_EQ(UI2D::Instance()->FindEntry("USM_maskAdd")->shaderId,
            EResourceManager::CalcId("UI_ALPHA_MASK"));
  EXPECT_EQ(UIScreenManager::Get(), m_manager);
  delete m_manager;
  // TearDown deletes m_manager as well, and deleting null does nothing.
  m_manager = nullptr;
  EXPECT_EQ(UIScreenManager::Get(), nullptr);
  EXPECT_EQ(UI2D::Instance()->FindEntry("USM_maskAdd"), nullptr);
  const char* names[8];
  const int count = SetVariableCommandTable::Instance()->UsedNames(names, 8);
  for (int i = 0; i < count; ++i) EXPECT_STRNE(names[i], "USM_screen_unloaded");
}

}  // namespace
