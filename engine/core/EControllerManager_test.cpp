// The controller manager: players and controllers, the shared command table, and command queries
// across the four controllers.
#include "engine/core/EControllerManager.h"

#include <gtest/gtest.h>

#include "engine/ngc/EController.h"

namespace {

constexpr uint32_t kAll = EController::kNoFilter;
constexpr uint32_t kJump = 10;
constexpr uint32_t kMenu = 20;

// Counts the calls the manager makes.
class CountingController : public EController {
 public:
  void Update() override {
    ++m_updates;
    EController::Update();
  }
  void Flush() override {
    ++m_flushes;
    EController::Flush();
  }
  // One frame with one button sample.
  void Frame(uint32_t buttons) {
    ResetControllerData(true);
    UpdateButtonData(buttons);
    // The qualified call bypasses the counting override, so feeding a frame does not raise
    // m_updates.
    EController::Update();
  }
  int m_updates = 0;
  int m_flushes = 0;
};

class EControllerManagerTest : public ::testing::Test {
 protected:
  // The pad array is static and outlives the fixture, so its entries are saved and put back;
  // otherwise it would keep pointers to destroyed controllers.
  void SetUp() override {
    for (int i = 0; i < 4; ++i) {
      m_saved[i] = EControllerManager::_ctrlPads[i];
      EControllerManager::_ctrlPads[i] = &m_controllers[i];
    }
  }
  void TearDown() override {
    for (int i = 0; i < 4; ++i) EControllerManager::_ctrlPads[i] = m_saved[i];
  }

  EControllerManager m_manager;
  CountingController m_controllers[4];
  EController* m_saved[4] = {};
};

TEST_F(EControllerManagerTest, PlayersMapToControllersAndKeepTheirIndexWhenUnmapped) {
  EXPECT_FALSE(m_manager.GetPlayerMapped(0));
  ASSERT_TRUE(m_manager.Init());
  for (int p = 0; p < 4; ++p) {
    EXPECT_TRUE(m_manager.GetPlayerMapped(p));
    EXPECT_EQ(m_manager.GetPlayerController(p), &m_controllers[p]);
  }
  m_manager.MapPlayerToController(0, 2);
  EXPECT_EQ(m_manager.GetPlayerControllerIndex(0), 2);
  m_manager.UnmapPlayer(0);
  EXPECT_FALSE(m_manager.GetPlayerMapped(0));
  EXPECT_EQ(m_manager.GetPlayerController(0), &m_controllers[2]);  // still its last controller
  // An index of -1 is accepted and stored, and the lookup then yields null.
  m_manager.MapPlayerToController(1, -1);
  EXPECT_EQ(m_manager.GetPlayerController(1), nullptr);
  EXPECT_EQ(m_manager.GetController(4), nullptr);
  EXPECT_EQ(m_manager.GetController(3), &m_controllers[3]);
  EXPECT_EQ(m_manager.GetControllerCount(), 4u);
  EXPECT_EQ(m_manager.GetPlayerControllerIndex(7), -1);  // outside the table
  EXPECT_FALSE(m_manager.GetPlayerMapped(-1));
}

TEST_F(EControllerManagerTest, CommandTableGoesToEveryControllerAndUnmapsThePlayers) {
  m_manager.Init();
  // Player 2 gets a controller other than its default, so the later check proves that the index
  // survives the unmapping and was not merely reset to 2.
  m_manager.MapPlayerToController(2, 3);
  // The entries stand in descending command order, 20 before 10, so finding kJump first afterwards
  // shows that the table was sorted.
  EBtnToCmdAssoc table[] = {{kMenu, 0x800}, {kJump, 0x40}};
  m_manager.MapControllerCommands(table, 2);
  EXPECT_EQ(table[0].command, kJump);  // sorted in place
  for (int p = 0; p < 4; ++p) EXPECT_FALSE(m_manager.GetPlayerMapped(p));
  EXPECT_EQ(m_manager.GetPlayerControllerIndex(2), 3);
  for (CountingController& c : m_controllers) EXPECT_EQ(c.GetCmdButtonMask(kMenu), 0x800u);
}

TEST_F(EControllerManagerTest, QueriesAcrossControllersNameTheFirstThatAnswers) {
  EBtnToCmdAssoc table[] = {{kJump, 0x40}, {kMenu, 0x800}};
  m_manager.MapControllerCommands(table, 2);
  // Pad 0 is idle, pads 1 and 2 hold jump, and pad 3 holds menu. Jump must therefore be found at
  // 1, the lower of its two pads, and menu at 3.
  m_controllers[0].Frame(0);
  m_controllers[1].Frame(0x40);
  m_controllers[2].Frame(0x40);
  m_controllers[3].Frame(0x800);

  // 99 is no pad index, so a correct result must have been written by the query.
  uint32_t found = 99;
  EXPECT_TRUE(m_manager.GetCmdDownAllCtrl(kJump, &found, kAll));
  EXPECT_EQ(found, 1u);
  EXPECT_TRUE(m_manager.GetCmdPressedAllCtrl(kMenu, &found, kAll));
  EXPECT_EQ(found, 3u);
  EXPECT_TRUE(m_manager.GetCmdPressedAllCtrl(kMenu, nullptr, kAll));

  // The consuming form: once per controller and frame.
  EXPECT_TRUE(m_manager.GetCmdPressedExclAllCtrl(kJump, &found, kAll));
  EXPECT_EQ(found, 1u);
  // The first call consumed the press on pad 1 and stopped there, so pad 2 still has its own to
  // give. The third call finds neither.
  EXPECT_TRUE(m_manager.GetCmdPressedExclAllCtrl(kJump, &found, kAll));
  EXPECT_EQ(found, 2u);
  EXPECT_FALSE(m_manager.GetCmdPressedExclAllCtrl(kJump, &found, kAll));
  // A failed query leaves the index from the previous success.
  EXPECT_EQ(found, 2u);
  EXPECT_TRUE(m_manager.GetCmdPressedAllCtrl(kJump, &found, kAll));  // not consuming: still seen

  // Filters hide a controller's buttons from the queries made below them.
  m_controllers[1].Frame(0x40);
  m_controllers[2].Frame(0x40);
  m_controllers[1].AddFilter(0x40, "dialog", 1);
  m_controllers[1].Frame(0x40);
  // Pad 1 holds the button too, but its filter at level 1 hides it from a query at level 0, so pad
  // 2 answers. Clearing the filters makes pad 1 answer again without a new sample.
  EXPECT_TRUE(m_manager.GetCmdDownAllCtrl(kJump, &found, 0));
  EXPECT_EQ(found, 2u);
  m_manager.ClearAllControllersFilters();
  EXPECT_TRUE(m_manager.GetCmdDownAllCtrl(kJump, &found, 0));
  EXPECT_EQ(found, 1u);
}

TEST_F(EControllerManagerTest, UpdateFlushAndTheActiveController) {
  m_manager.Update();
  m_manager.Flush();
  for (CountingController& c : m_controllers) {
    EXPECT_EQ(c.m_updates, 1);
    EXPECT_EQ(c.m_flushes, 1);
  }
  // No pad has received a button sample yet, so none counts as in use even after an update.
  EXPECT_EQ(m_manager.FindActiveController(), -1);
  m_controllers[2].Frame(0x1);
  m_controllers[3].Frame(0x2);
  EXPECT_EQ(m_manager.FindActiveController(), 2);
  // The count staying at 1 shows that the sweep reads the array anew on each call. TearDown
  // restores the slot.
  EControllerManager::_ctrlPads[1] = nullptr;  // a missing controller is skipped
  m_manager.Update();
  EXPECT_EQ(m_controllers[1].m_updates, 1);
}

}  // namespace
