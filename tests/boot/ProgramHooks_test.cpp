// The hooks the program installs before the game runs answer from the game's own state: what the
// households and the neighbourhood ask of the game data and the game-wide globals.
#include <gtest/gtest.h>

#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/simulator/files/UnlockManager.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/LifeEventScreens.h"
#include "game/simulator/persons/Neighbor.h"
#include "program/ProgramHooks.h"

namespace {

TEST(ProgramHooksTest, TheHouseholdsAskTheGameDataAndTheGlobals) {
  InstallProgramHooks();
  const HouseholdServices& services = GetHouseholdServices();
  ASSERT_NE(services.selectedFamilyNumber, nullptr);
  ASSERT_NE(services.isAuthorMode, nullptr);
  ASSERT_NE(services.housePresentationExists, nullptr);
  ASSERT_NE(services.selectedNeighbor, nullptr);
  ASSERT_NE(services.primaryNeighbor, nullptr);
  ASSERT_NE(services.unloadPlayerFamilyThumbnails, nullptr);
  ASSERT_NE(services.memoryMeterDoStream, nullptr);
  ASSERT_NE(services.changeStory, nullptr);

  const int family = _gd.GetSelectedFamily();
  const bool author = _gd.IsAuthorMode();
  for (int number : {3, 0, -1}) {
    _gd.SetSelectedFamily(number);
    EXPECT_EQ(services.selectedFamilyNumber(), number);
  }
  for (bool on : {true, false}) {
    _gd.SetAuthorMode(on);
    EXPECT_EQ(services.isAuthorMode(), on);
  }
  _gd.SetSelectedFamily(family);
  _gd.SetAuthorMode(author);

  // The house presentation exists while the globals hold a current house.
  EHouse* house = _globals.GetCurHouse();
  _globals.SetCurHouseRoot(nullptr);
  EXPECT_FALSE(services.housePresentationExists());
  alignas(16) static unsigned char s_houseStandIn[16];
  _globals.SetCurHouseRoot(reinterpret_cast<EHouse*>(s_houseStandIn));
  EXPECT_TRUE(services.housePresentationExists());
  _globals.SetCurHouseRoot(house);

  // Without a town and a selection there is no person to name; without an interactor a change of
  // story reaches nobody.
  EXPECT_EQ(services.selectedNeighbor(), nullptr);
  EXPECT_EQ(services.primaryNeighbor(), nullptr);
  services.changeStory(2);
  SetHouseholdServices(nullptr);
}

// A ghost of the town unlocks the ghost feature through the hook the program installs.
TEST(ProgramHooksTest, AGhostUnlocksItsFeatureInTheUnlockManager) {
  InstallProgramHooks();
  UnlockManager* unlocks = GetUnlockManager();
  unlocks->RegisterFeature(UnlockManager::gUnlockMPGhost);
  ASSERT_NE(GetLifeEventScreens().unlockFeature, nullptr);
  Neighbor tuk;
  tuk.SetIsGhost(true);
  EXPECT_TRUE(unlocks->IsFeatureUnlocked(UnlockManager::gUnlockMPGhost));
  unlocks->RegisterFeature(UnlockManager::gUnlockMPGhost);
  SetLifeEventScreens(nullptr);
}

}  // namespace
