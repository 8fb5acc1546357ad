// The game flow's interactor service answered by the interactor manager.
#include "game/interactor/InteractorServiceLinks.h"

#include <gtest/gtest.h>

#include <string>

#include "game/interactor/InteractorTestBits.h"
#include "game/simulator/objects/cXObject.h"
#include "game/statemachine/InteractorService.h"

namespace InteractorModule {
namespace {

// Player 0 without an interactor, then with the type the level asks for once the manager has
// applied the change.
TEST(InteractorServiceLinksTest, TheLevelSeesAndChangesPlayerZerosInteractor) {
  std::string log;
  RecordingInteractorGuard guard{&log};
  InstallInteractorServiceLinks();
  const InteractorService& service = GetInteractorService();
  InteractorManager::InteractorParams params;
  params.numPlayers = 1;
  params.maxPlayers = 1;
  InteractorManager::GetSingleton().Initialize(params);
  EXPECT_FALSE(service.hasPlayerInteractor(0));
  EXPECT_EQ(service.getPlayerInteractorType(0), kInteractorNone);
  service.changeActiveInteractor(0, kRayInteractor);
  service.update(1.0f / 30.0f);
  EXPECT_TRUE(service.hasPlayerInteractor(0));
  EXPECT_EQ(service.getPlayerInteractorType(0), kRayInteractor);
  service.resetPlayerInputState(0);
  // The object action menu goes to the active interactor.
  log.clear();
  cXObject object;
  service.executeObjectActionMenu(0, &object, true);
  service.stopObjectActionMenu(0);
  EXPECT_NE(log.find("object menu on object kept; "), std::string::npos) << log;
  EXPECT_NE(log.find("object menu stop; "), std::string::npos) << log;
  SetInteractorService(InteractorService());
}

// The game's own sets hold the pointer: asked for, it starts, and it stops as the last one.
TEST(InteractorServiceLinksTest, TheGamesOwnSetsHoldThePointer) {
  const InteractorManager::InteractorFactory saved = InteractorManager::GetInteractorFactory();
  InteractorManager::SetInteractorFactory(nullptr);
  InstallInteractorServiceLinks();
  const InteractorService& service = GetInteractorService();
  InteractorManager::InteractorParams params;
  params.numPlayers = 1;
  params.maxPlayers = 1;
  InteractorManager::GetSingleton().Initialize(params);
  service.changeActiveInteractor(0, kRayInteractor);
  service.update(1.0f / 30.0f);
  EXPECT_EQ(service.getPlayerInteractorType(0), kRayInteractor);
  InteractorManager::GetSingleton().Shutdown();
  EXPECT_EQ(InteractorManager::GetPointerWasLast(0), 1);  // the pointer stopped last
  InteractorManager::SetPointerWasLast(0, 0);
  InteractorManager::SetInteractorFactory(saved);
  SetInteractorService(InteractorService());
}

}  // namespace
}  // namespace InteractorModule
