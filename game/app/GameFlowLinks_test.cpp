#include "game/app/GameFlowLinks.h"

#include <gtest/gtest.h>

#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/statemachine/StateMachineFlow.h"

namespace {

TEST(GameFlowLinksTest, FlagsOfTheGameDataAndTheGlobals) {
  GameFlowLinks links;
  const bool fireBefore = _globals.IsFireCodeOverridden();
  links.ToggleFireCodeOverride();
  EXPECT_NE(_globals.IsFireCodeOverridden(), fireBefore);
  links.ToggleFireCodeOverride();
  EXPECT_EQ(_globals.IsFireCodeOverridden(), fireBefore);
  _gd.SetQuitToMainMenu(0);
  links.SetQuitToMainMenu();
  EXPECT_TRUE(_gd.IsQuitToMainMenu());
  _gd.SetQuitToMainMenu(0);
  links.SetPauseMenuLockout(true);
  EXPECT_TRUE(_globals.IsPauseMenuLockedOut());
  links.SetPauseMenuLockout(false);
  EXPECT_FALSE(_globals.IsPauseMenuLockedOut());
}

TEST(GameFlowLinksTest, FlowRequestsGoToTheFlowMailbox) {
  GameFlowLinks links;
  const auto before = StateMachineFlow::GetFlowRequest();
  links.SetFlowRequest(23);
  EXPECT_EQ(static_cast<int>(StateMachineFlow::GetFlowRequest()), 23);
  StateMachineFlow::SetFlowRequest(before);
  // Without a loading-screen machine nothing loads.
  EXPECT_FALSE(links.LoadInProgress());
  EXPECT_FALSE(links.IsIrisTransitionInComplete());
}

TEST(GameFlowLinksTest, InstallingMakesItTheObjectsService) {
  GameFlowService* before = GetGameFlowService();
  InstallGameFlowLinks();
  EXPECT_NE(dynamic_cast<GameFlowLinks*>(GetGameFlowService()), nullptr);
  SetGameFlowService(before);
}

}  // namespace
