// The game flow's interactor service answered by the interactor manager.
#include "game/interactor/InteractorServiceLinks.h"

#include <gtest/gtest.h>

#include <string>

#include "game/interactor/InteractorTestBits.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/objects/TransportHooks.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/statemachine/InteractorService.h"
#include "game/world/CameraWallFade.h"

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

// An interactor that also notes when its input state is reset.
class ResetNotingInteractor : public RecordingInteractor {
 public:
  using RecordingInteractor::RecordingInteractor;
  void ResetInputState() override {
    RecordingInteractor::ResetInputState();
    *RecordingInteractorSets::s_log += "input reset; ";
  }
  static Interactor* Make(InteractorType type, int player) {
    return new ResetNotingInteractor(RecordingInteractorSets::s_log, int(type), player);
  }
};

// The selected Tuk boarding a vehicle turns the interactors' input off and resets player 0's
// interactor; without an interactor only the input goes off, and without the module nothing
// happens.
TEST(InteractorServiceLinksTest, BoardingAVehicleTakesTheControlsFromThePlayer) {
  const TransportHooks saved = GetTransportHooks();
  std::string log;
  RecordingInteractorGuard guard{&log};
  InteractorManager::SetInteractorFactory(&ResetNotingInteractor::Make);
  InstallInteractorServiceLinks();
  const auto disable = GetTransportHooks().disablePlayerInput;
  ASSERT_NE(disable, nullptr);
  disable();  // no module yet
  InteractorManager::InteractorParams params;
  params.numPlayers = 1;
  params.maxPlayers = 1;
  InteractorManager::GetSingleton().Initialize(params);
  InteractorInputManager* input = InteractorManager::GetInputManager();
  ASSERT_NE(input, nullptr);
  ASSERT_TRUE(input->IsEnabled());
  disable();
  EXPECT_FALSE(input->IsEnabled());
  EXPECT_EQ(log.find("input reset"), std::string::npos) << log;

  input->SetEnable(true);
  const InteractorService& service = GetInteractorService();
  service.changeActiveInteractor(0, kRayInteractor);
  service.update(1.0f / 30.0f);
  ASSERT_TRUE(service.hasPlayerInteractor(0));
  log.clear();
  disable();
  EXPECT_FALSE(input->IsEnabled());
  EXPECT_EQ(log, "input reset; ");  // once, for the active interactor
  SetInteractorService(InteractorService());
  GetTransportHooks() = saved;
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

// The wall fade sees player 0's stories at the cursor's height: the story, and the inside story,
// which is the ground floor where the cursor's own tile lies outside every room. A lot of 8 x 8
// tiles at world tile (4, 4), its second story 3 above the ground, with a room upstairs on tile
// (6, 7) and none on its mirror tile (7, 6).
TEST(InteractorServiceLinksTest, TheWallFadeSeesTheStoriesAtTheCursorsHeight) {
  const int savedX = WorldLayout::GetInstance()->GetWorldSizeX();
  const int savedY = WorldLayout::GetInstance()->GetWorldSizeY();
  WorldLayout::GetInstance()->SetWorldSize(32, 32);
  cFixedWorld::CreateTheWorld();
  LogicalLot* lot = LotsLayout::GetInstance()->AddLogicalLot(nullptr, 4, 4, 8, 8);
  lot->InitTileDataSet(2);
  std::vector<float> heights = {0.0f, 3.0f};
  lot->GetTileDataSet()->SetLevelHeights(heights);
  lot->GetTileDataSet()->GetRoomLayer().SetLocal(2, 3, 2, 7);
  const InteractorManager::InteractorFactory savedFactory =
      InteractorManager::GetInteractorFactory();
  InstallInteractorServiceLinks();
  InteractorManager::SetInteractorFactory(
      [](InteractorType, int) -> Interactor* { return new PlacedCursor(); });
  InteractorManager& manager = InteractorManager::GetSingleton();
  InteractorManager::InteractorParams params;
  params.numPlayers = 1;
  params.maxPlayers = 1;
  manager.Initialize(params);
  Interactor::InteractorParams change;
  change.type = kDirectInteractor;
  change.playerId = 0;
  manager.ChangeActiveInteractor(change);
  manager.Update(1.0f / 30.0f);
  auto* cursor = dynamic_cast<PlacedCursor*>(manager.GetPlayerInteractor(0, kInteractorNone));
  ASSERT_NE(cursor, nullptr);
  const struct {
    const char* what;
    EVec3 position;  // world order
    int actual, story, inside;
  } cases[] = {
      {"in the room upstairs", {7.5f, 6.5f, 3.0f}, 2, 2, 2},
      {"upstairs outside every room", {6.5f, 7.5f, 3.0f}, 2, 2, 1},
      {"on the ground floor", {7.5f, 6.5f, 0.0f}, 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cursor->Place(c.position, c.actual);
    WallFadeServices::Interactor seen;
    ASSERT_TRUE(GetWallFadeServices().activeInteractor(&seen));
    EXPECT_EQ(seen.actualStory, c.actual);
    EXPECT_EQ(seen.story, c.story);
    EXPECT_EQ(seen.insideStory, c.inside);
  }
  manager.Shutdown();
  InteractorManager::SetInteractorFactory(savedFactory);
  SetInteractorService(InteractorService());
  LotsLayout::GetInstance()->ClearLogicalLots();
  cFixedWorld::DestroyTheWorld();
  WorldLayout::GetInstance()->SetWorldSize(savedX, savedY);
}

}  // namespace
}  // namespace InteractorModule
