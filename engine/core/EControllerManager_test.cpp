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
    ++updates;
    EController::Update();
  }
  void Flush() override {
    ++flushes;
    EController::Flush();
  }
  // One frame with one button sample.
  void Frame(uint32_t buttons) {
    ResetControllerData(true);
    UpdateButtonData(buttons);
    EController::Update();
  }
  int updates = 0;
  int flushes = 0;
};

class EControllerManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 4; ++i) {
      saved_[i] = EControllerManager::_ctrlPads[i];
      EControllerManager::_ctrlPads[i] = &controllers_[i];
    }
  }
  void TearDown() override {
    for (int i = 0; i < 4; ++i) EControllerManager::_ctrlPads[i] = saved_[i];
  }

  EControllerManager manager_;
  CountingController controllers_[4];
  EController* saved_[4] = {};
};

TEST_F(EControllerManagerTest, PlayersMapToControllersAndKeepTheirIndexWhenUnmapped) {
  EXPECT_FALSE(manager_.GetPlayerMapped(0));
  ASSERT_TRUE(manager_.Init());
  for (int p = 0; p < 4; ++p) {
    EXPECT_TRUE(manager_.GetPlayerMapped(p));
    EXPECT_EQ(manager_.GetPlayerController(p), &controllers_[p]);
  }
  manager_.MapPlayerToController(0, 2);
  EXPECT_EQ(manager_.GetPlayerControllerIndex(0), 2);
  manager_.UnmapPlayer(0);
  EXPECT_FALSE(manager_.GetPlayerMapped(0));
  EXPECT_EQ(manager_.GetPlayerController(0), &controllers_[2]);  // still its last controller
  manager_.MapPlayerToController(1, -1);
  EXPECT_EQ(manager_.GetPlayerController(1), nullptr);
  EXPECT_EQ(manager_.GetController(4), nullptr);
  EXPECT_EQ(manager_.GetController(3), &controllers_[3]);
  EXPECT_EQ(manager_.GetControllerCount(), 4u);
  EXPECT_EQ(manager_.GetPlayerControllerIndex(7), -1);  // outside the table
  EXPECT_FALSE(manager_.GetPlayerMapped(-1));
}

TEST_F(EControllerManagerTest, CommandTableGoesToEveryControllerAndUnmapsThePlayers) {
  manager_.Init();
  manager_.MapPlayerToController(2, 3);
  EBtnToCmdAssoc table[] = {{kMenu, 0x800}, {kJump, 0x40}};
  manager_.MapControllerCommands(table, 2);
  EXPECT_EQ(table[0].command, kJump);  // sorted in place
  for (int p = 0; p < 4; ++p) EXPECT_FALSE(manager_.GetPlayerMapped(p));
  EXPECT_EQ(manager_.GetPlayerControllerIndex(2), 3);
  for (CountingController& c : controllers_) EXPECT_EQ(c.GetCmdButtonMask(kMenu), 0x800u);
}

TEST_F(EControllerManagerTest, QueriesAcrossControllersNameTheFirstThatAnswers) {
  EBtnToCmdAssoc table[] = {{kJump, 0x40}, {kMenu, 0x800}};
  manager_.MapControllerCommands(table, 2);
  controllers_[0].Frame(0);
  controllers_[1].Frame(0x40);
  controllers_[2].Frame(0x40);
  controllers_[3].Frame(0x800);

  uint32_t found = 99;
  EXPECT_TRUE(manager_.GetCmdDownAllCtrl(kJump, &found, kAll));
  EXPECT_EQ(found, 1u);
  EXPECT_TRUE(manager_.GetCmdPressedAllCtrl(kMenu, &found, kAll));
  EXPECT_EQ(found, 3u);
  EXPECT_TRUE(manager_.GetCmdPressedAllCtrl(kMenu, nullptr, kAll));

  // The consuming form: once per controller and frame.
  EXPECT_TRUE(manager_.GetCmdPressedExclAllCtrl(kJump, &found, kAll));
  EXPECT_EQ(found, 1u);
  EXPECT_TRUE(manager_.GetCmdPressedExclAllCtrl(kJump, &found, kAll));
  EXPECT_EQ(found, 2u);
  EXPECT_FALSE(manager_.GetCmdPressedExclAllCtrl(kJump, &found, kAll));
  EXPECT_EQ(found, 2u);
  EXPECT_TRUE(manager_.GetCmdPressedAllCtrl(kJump, &found, kAll));  // not consuming: still seen

  // Filters hide a controller's buttons from the queries made below them.
  controllers_[1].Frame(0x40);
  controllers_[2].Frame(0x40);
  controllers_[1].AddFilter(0x40, "dialog", 1);
  controllers_[1].Frame(0x40);
  EXPECT_TRUE(manager_.GetCmdDownAllCtrl(kJump, &found, 0));
  EXPECT_EQ(found, 2u);
  manager_.ClearAllControllersFilters();
  EXPECT_TRUE(manager_.GetCmdDownAllCtrl(kJump, &found, 0));
  EXPECT_EQ(found, 1u);
}

TEST_F(EControllerManagerTest, UpdateFlushAndTheActiveController) {
  manager_.Update();
  manager_.Flush();
  for (CountingController& c : controllers_) {
    EXPECT_EQ(c.updates, 1);
    EXPECT_EQ(c.flushes, 1);
  }
  EXPECT_EQ(manager_.FindActiveController(), -1);
  controllers_[2].Frame(0x1);
  controllers_[3].Frame(0x2);
  EXPECT_EQ(manager_.FindActiveController(), 2);
  EControllerManager::_ctrlPads[1] = nullptr;  // a missing controller is skipped
  manager_.Update();
  EXPECT_EQ(controllers_[1].updates, 1);
}

}  // namespace
