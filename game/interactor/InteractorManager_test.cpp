// The interactor manager: the sets it builds and destroys, the rules by which change requests are
// queued and applied, the queries of the active interactor, and the start of the module.
#include "game/interactor/InteractorManager.h"

#include <gtest/gtest.h>

#include <string>

#include "base/core/EClock.h"
#include "engine/core/EngineTestSupport.h"
#include "game/app/EGlobal.h"
#include "game/interactor/CursorUi.h"
#include "game/interactor/InteractorTestBits.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "platform/os/os.h"
#include "game/simulator/persons/FBA.h"
#include "game/world/CameraManager.h"
#include "game/world/ETuksCam.h"

namespace InteractorModule {
namespace {

constexpr float kManagerTestDt = 1.0f / 30.0f;

// A parameter record that counts the live copies, to show which copies are released.
class CountedManagerParams : public Interactor::InteractorParams {
 public:
  static inline int s_live = 0;
  CountedManagerParams() { ++s_live; }
  CountedManagerParams(const CountedManagerParams& other) : InteractorParams(other) { ++s_live; }
  CountedManagerParams& operator=(const CountedManagerParams&) = default;
  ~CountedManagerParams() override { --s_live; }
};

Interactor::InteractorParams ManagerRequest(InteractorType type, int player) {
  Interactor::InteractorParams params;
  params.type = type;
  params.playerId = player;
  return params;
}

class InteractorManagerTest : public ::testing::Test {
 protected:
  void Init(int players, int maxPlayers) {
    InteractorManager::InteractorParams params;
    params.numPlayers = players;
    params.maxPlayers = maxPlayers;
    Manager().Initialize(params);
  }
  InteractorManager& Manager() { return InteractorManager::GetSingleton(); }
  // One frame; gives what the interactors logged in it.
  std::string Frame() {
    m_log.clear();
    Manager().Update(kManagerTestDt);
    return m_log;
  }

  std::string m_log;
  RecordingInteractorGuard m_guard{&m_log};
};

TEST_F(InteractorManagerTest, SetsAreBuiltInTheirOrderAndTheFirstRequestOfAFrameWins) {
  Init(1, 2);
  EXPECT_EQ(m_log,
            "0:0 create; 0:2 create; 0:1 create; 0:3 create; 0:7 create; 0:4 create; "
            "0:5 create; 0:6 create; 0:9 create; 0:11 create; 0:12 create; 0:13 create; ");
  EXPECT_TRUE(Manager().IsInitialized());
  EXPECT_EQ(Frame(), "");  // nothing active yet
  EXPECT_EQ(Manager().GetPlayerInteractorType(0), kInteractorNone);

  // Player 1 does not exist with one player.
  EXPECT_FALSE(Manager().ChangeActiveInteractor(ManagerRequest(kRayInteractor, 1)));
  EXPECT_FALSE(Manager().ChangeActiveInteractorToNull(1));
  EXPECT_EQ(&Manager().GetPlayerInteractorInfo(1), &Manager().GetPlayerInteractorInfo(0));
  EXPECT_EQ(Manager().GetPlayerInteractor(1, kInteractorNone), nullptr);
  EXPECT_EQ(Manager().GetPlayerInteractorType(1), kInteractorNone);

  // A request for no interactor is replaced by a real one; the real one is not replaced.
  EXPECT_TRUE(Manager().ChangeActiveInteractorToNull(0));
  EXPECT_TRUE(Manager().ChangeActiveInteractor(ManagerRequest(kRayInteractor, 0)));
  EXPECT_FALSE(Manager().ChangeActiveInteractor(ManagerRequest(kTukInteractor, 0)));
  EXPECT_FALSE(Manager().ChangeActiveInteractorToNull(0));
  EXPECT_EQ(Frame(), "0:1 start; 0:1 update; ");  // started and updated in the same frame
  EXPECT_EQ(Manager().GetPlayerInteractorType(0), kRayInteractor);
  EXPECT_EQ(Manager().GetPlayerInteractor(0, kRayInteractor),
            RecordingInteractorSets::s_made[0][1]);
  EXPECT_EQ(Manager().GetPlayerInteractor(0, kTukInteractor), nullptr);

  // The next frame takes requests again; the stopped interactor gets no update.
  EXPECT_TRUE(Manager().ChangeActiveInteractor(ManagerRequest(kTukInteractor, 0)));
  EXPECT_EQ(Frame(), "0:1 stop; 0:2 start; 0:2 update; ");
  EXPECT_TRUE(Manager().ChangeActiveInteractorToNull(0));
  EXPECT_EQ(Frame(), "0:2 stop; ");
  EXPECT_EQ(Manager().GetPlayerInteractorType(0), kInteractorNone);
  EXPECT_EQ(Manager().GetPlayerInteractor(0, kInteractorNone), nullptr);
}

TEST_F(InteractorManagerTest, SameTypeKeepsTheInteractorUnlessSameNotifyRefuses) {
  Init(1, 2);
  ASSERT_TRUE(Manager().ChangeActiveInteractor(ManagerRequest(kGrabManipulator, 0)));
  EXPECT_EQ(Frame(), "0:3 start; 0:3 update; ");
  // The base SameNotify: neither stopped nor restarted.
  ASSERT_TRUE(Manager().ChangeActiveInteractor(ManagerRequest(kGrabManipulator, 0)));
  EXPECT_EQ(Frame(), "0:3 update; ");
  // A tool that answers only for its own parameters' callback field is started again.
  RecordingInteractorSets::s_made[0][kGrabManipulator]->AnswerSameNotifyOnlyForOwnField();
  ASSERT_TRUE(Manager().ChangeActiveInteractor(ManagerRequest(kGrabManipulator, 0)));
  EXPECT_EQ(Frame(), "0:3 stop; 0:3 start; 0:3 update; ");
}

TEST_F(InteractorManagerTest, EmptySlotStopsTheInteractorAndKeepsTheOldType) {
  Init(1, 2);
  ASSERT_TRUE(Manager().ChangeActiveInteractor(ManagerRequest(kPlaceManipulator, 0)));
  Frame();
  for (InteractorType empty : {kEmptySlot8, kEmptySlot10}) {
    ASSERT_TRUE(Manager().ChangeActiveInteractor(ManagerRequest(kPlaceManipulator, 0)));
    Frame();
    ASSERT_TRUE(Manager().ChangeActiveInteractor(ManagerRequest(empty, 0)));
    EXPECT_EQ(Frame(), "0:7 stop; ");
    EXPECT_EQ(Frame(), "");
    EXPECT_EQ(Manager().GetPlayerInteractor(0, kInteractorNone), nullptr);
    EXPECT_EQ(Manager().GetPlayerInteractorType(0), kPlaceManipulator);
    EXPECT_TRUE(Manager().PlayerInteractorIsBuildAndBuy(0));
  }
  ASSERT_TRUE(Manager().ChangeActiveInteractor(ManagerRequest(kPlaceManipulator, 0)));
  EXPECT_EQ(Frame(), "0:7 start; 0:7 update; ");
}

TEST_F(InteractorManagerTest, ParameterCopiesAreReleasedWhenAppliedReplacedOrShutDown) {
  Init(1, 2);
  CountedManagerParams request;
  request.type = kRayInteractor;
  request.playerId = 0;
  ASSERT_TRUE(Manager().ChangeActiveInteractor(request));
  EXPECT_EQ(CountedManagerParams::s_live, 2);  // the request and the manager's copy
  Frame();
  EXPECT_EQ(CountedManagerParams::s_live, 1);  // released once started
  ASSERT_TRUE(Manager().ChangeActiveInteractor(request));
  Frame();
  EXPECT_EQ(CountedManagerParams::s_live, 1);  // same interactor goes on: released too

  // A change to an empty slot keeps its copy until the next request, which releases it.
  request.type = kEmptySlot8;
  ASSERT_TRUE(Manager().ChangeActiveInteractor(request));
  Frame();
  EXPECT_EQ(CountedManagerParams::s_live, 2);
  request.type = kEmptySlot10;
  ASSERT_TRUE(Manager().ChangeActiveInteractor(request));
  EXPECT_EQ(CountedManagerParams::s_live, 2);
  Frame();
  ASSERT_TRUE(Manager().ChangeActiveInteractorToNull(0));
  EXPECT_EQ(CountedManagerParams::s_live, 1);
  // Copies still waiting are released by Initialize and Shutdown.
  Frame();
  request.type = kTukInteractor;
  ASSERT_TRUE(Manager().ChangeActiveInteractor(request));
  Init(1, 2);
  EXPECT_EQ(CountedManagerParams::s_live, 1);
  ASSERT_TRUE(Manager().ChangeActiveInteractor(request));
  Manager().Shutdown();
  EXPECT_EQ(CountedManagerParams::s_live, 1);
}

TEST_F(InteractorManagerTest, InitializeTwiceRebuildsAndBadNumbersAreRefused) {
  Init(1, 2);
  ASSERT_TRUE(Manager().ChangeActiveInteractor(ManagerRequest(kDirectInteractor, 0)));
  Frame();
  m_log.clear();
  Init(2, 2);
  EXPECT_EQ(m_log.substr(0, 53), "0:0 stop; 0:0 destroy; 0:2 destroy; 0:1 destroy; 0:3 ");
  EXPECT_NE(m_log.find("0:13 destroy; 0:0 create; "), std::string::npos);
  EXPECT_NE(m_log.find("1:13 create; "), std::string::npos);
  EXPECT_EQ(Manager().GetPlayerInteractorType(0), kInteractorNone);
  EXPECT_TRUE(Manager().IsValidPlayerId(1));
  ASSERT_TRUE(Manager().ChangeActiveInteractor(ManagerRequest(kTukInteractor, 1)));
  EXPECT_EQ(Frame(), "1:2 start; 1:2 update; ");

  // Refused numbers leave the manager as it was: no id beyond the tables becomes valid.
  struct BadNumbers {
    int players, maxPlayers;
  };
  for (BadNumbers bad : {BadNumbers{3, 2}, BadNumbers{-1, 2}, BadNumbers{1, -1}}) {
    m_log.clear();
    Init(bad.players, bad.maxPlayers);
    EXPECT_EQ(m_log, "");
    EXPECT_FALSE(Manager().IsValidPlayerId(2));
    EXPECT_EQ(Manager().GetPlayerInteractorType(2), kInteractorNone);
    EXPECT_FALSE(Manager().ChangeActiveInteractor(ManagerRequest(kTukInteractor, 2)));
    EXPECT_EQ(Manager().GetPlayerInteractorType(1), kTukInteractor);
  }
  // Ids from 8 on are never valid, whatever the number of players.
  Init(9, 9);
  EXPECT_TRUE(Manager().IsValidPlayerId(7));
  EXPECT_FALSE(Manager().IsValidPlayerId(8));
}

TEST_F(InteractorManagerTest, BuildAndBuyTypesAndTheCameraDuringCalls) {
  Init(1, 2);
  ETuksCam camera;
  camera.SetZoom(11.25f);  // halfway between the closest (2.5) and farthest (20) zoom
  CameraManager::GetSingleton()->SetCamera(&camera);
  for (int type = 0; type < kInteractorTypeCount; ++type) {
    if (type == kEmptySlot8 || type == kEmptySlot10) continue;
    ASSERT_TRUE(Manager().ChangeActiveInteractor(ManagerRequest(InteractorType(type), 0)));
    Frame();
    const bool buildBuy = (type >= 3 && type <= 7) || type == 9 || type == 12 || type == 13;
    EXPECT_EQ(Manager().PlayerInteractorIsBuildAndBuy(0), buildBuy) << type;
    EXPECT_FALSE(Manager().IsPlayerUsingObject(0));
  }
  Interactor* active = Manager().GetPlayerInteractor(0, kInteractorNone);
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->GetAttachedCamera(), nullptr);  // only during the manager's calls
  EXPECT_FLOAT_EQ(active->GetSelectionRadius(), 0.0f);
  active->AttachCamera(&camera);
  EXPECT_FLOAT_EQ(active->GetSelectionRadius(), 0.35f + 0.65f * 0.5f);
  active->AttachCamera(nullptr);
  active->GetPos() = EVec3(4.0f, 6.0f, 1.0f);
  active->SetExtents(EVec2(2.0f, 3.0f));
  Frame();
  EXPECT_EQ(Manager().GetPlayerInteractorInfo(0).position, EVec2(4.0f, 6.0f));
  EXPECT_EQ(Manager().GetPlayerInteractorInfo(0).extents, EVec2(2.0f, 3.0f));
  EXPECT_EQ(active->GetPrevPos(), EVec3(4.0f, 6.0f, 1.0f));
  ShutdownInteractorModule();
  EXPECT_EQ(CameraManager::GetSingleton()->GetCamera(), nullptr);
  EXPECT_FALSE(Manager().IsInitialized());
  EXPECT_EQ(InteractorManager::GetInputManager(), nullptr);
}

TEST_F(InteractorManagerTest, ModuleStartAsksForTheDirectInteractorOfPlayerZero) {
  InitializeInteractorModule();
  EXPECT_TRUE(Manager().IsInitialized());
  // Autonomy learns that the interactors are up, and down again after a shutdown.
  ASSERT_NE(FBA::s_interactorsReady, nullptr);
  EXPECT_TRUE(FBA::s_interactorsReady());
  EXPECT_TRUE(Manager().IsValidPlayerId(0));
  EXPECT_FALSE(Manager().IsValidPlayerId(1));  // no second player without the debug option
  EXPECT_NE(InteractorManager::GetInputManager(), nullptr);
  EXPECT_EQ(Frame(), "0:0 start; 0:0 update; ");
  ShutdownInteractorModule();
  EXPECT_FALSE(FBA::s_interactorsReady());
  FBA::s_interactorsReady = nullptr;
}

TEST_F(InteractorManagerTest, ModuleStartAsksForThePointerWhenItWasPlayerZerosLast) {
  InteractorManager::SetPointerWasLast(0, 1);
  InitializeInteractorModule();
  EXPECT_EQ(Frame(), "0:1 start; 0:1 update; ");
  ShutdownInteractorModule();
  InteractorManager::SetPointerWasLast(0, 0);
  FBA::s_interactorsReady = nullptr;
}

// The pointer-was-last flags are the game-wide state's two pre-game bytes, one per player: what
// an interactor writes as it stops is what the next module start reads, and the pre-game state's
// clear when a game starts sends player 0 back to direct control. Players beyond the two write
// nothing and read 0.
TEST_F(InteractorManagerTest, ThePointerWasLastFlagsAreTheGlobalsPreGameBytes) {
  _globals.ClearPregameBytes();
  InteractorManager::SetPointerWasLast(1, 1);
  EXPECT_EQ(_globals.GetPregameByte(1), 1);
  EXPECT_EQ(_globals.GetPregameByte(0), 0);
  InteractorManager::SetPointerWasLast(0, 1);
  EXPECT_EQ(_globals.GetPregameByte(0), 1);
  for (int outside : {-1, 2}) {
    InteractorManager::SetPointerWasLast(outside, 1);
    EXPECT_EQ(InteractorManager::GetPointerWasLast(outside), 0) << outside;
  }
  EXPECT_EQ(_globals.GetPregameByte(0), 1);
  EXPECT_EQ(_globals.GetPregameByte(1), 1);

  // A game starts: the flags are cleared and the module starts with direct control.
  _globals.ClearPregameBytes();
  EXPECT_EQ(InteractorManager::GetPointerWasLast(0), 0);
  EXPECT_EQ(InteractorManager::GetPointerWasLast(1), 0);
  InitializeInteractorModule();
  EXPECT_EQ(Frame(), "0:0 start; 0:0 update; ");
  ShutdownInteractorModule();
  FBA::s_interactorsReady = nullptr;
}

std::string* s_clockLog = nullptr;

TEST_F(InteractorManagerTest, CrossingOntoAnotherHousesLotShowsTheClockSwitchesAndRestsTwoSeconds) {
  enginetest::ScopedPatch<EClock> systemClock(_sysclock);
  _sysclock.Start();
  // Three lots of a small town: home (active), a neighbour's with a house on it, and an empty one.
  WorldLayout::GetInstance()->SetWorldSize(32, 32);
  LotsLayout* layout = LotsLayout::GetInstance();
  cFixedWorld::CreateTheWorld();
  LogicalLot* home = layout->AddLogicalLot(nullptr, 0, 0, 8, 8);
  LogicalLot* neighbour = layout->AddLogicalLot(nullptr, 16, 0, 8, 8);
  LogicalLot* empty = layout->AddLogicalLot(nullptr, 0, 16, 8, 8);
  for (LogicalLot* lot : {home, neighbour, empty}) lot->InitTileDataSet(1);
  cXObject shell;
  neighbour->SetShell(&shell);
  layout->ActivateLogicalLotFromIndex(0);
  const CursorUi savedUi = GetCursorUi();
  CursorUi ui;
  std::string clock;
  s_clockLog = &clock;
  ui.showLoadingClock = [](bool show) { *s_clockLog += show ? "show " : "hide "; };
  SetCursorUi(ui);

  Init(1, 1);
  ASSERT_TRUE(Manager().ChangeActiveInteractor(ManagerRequest(kRayInteractor, 0)));
  Frame();
  EVec3& cursor = Manager().GetSlotInteractor(0, kRayInteractor)->GetPos();
  // The cursor is kept in (y, x): tile (2, 18) of the empty lot is cursor (18, 2). A lot without a
  // house becomes active at once.
  cursor = EVec3(18.0f, 2.0f, 0.0f);
  Frame();
  EXPECT_EQ(layout->GetActiveLogicalLot(), empty);
  EXPECT_EQ(clock, "");
  // Onto the neighbour's house: one frame shows the clock, the next switches the lot.
  cursor = EVec3(3.0f, 20.0f, 0.0f);
  EXPECT_EQ(Frame(), "0:1 update; ");
  EXPECT_EQ(clock, "show ");
  EXPECT_EQ(layout->GetActiveLogicalLot(), empty);
  EXPECT_TRUE(InteractorManager::IsLoadingIconActivated());
  EXPECT_EQ(Frame(), "0:1 update; ");
  EXPECT_EQ(layout->GetActiveLogicalLot(), neighbour);
  EXPECT_TRUE(InteractorManager::IsNewLogicalLotActivated());
  // The interactors rest until 2 seconds have passed, then the clock goes.
  OSSleepTicks(OSMillisecondsToTicks(1990));
  EXPECT_EQ(Frame(), "");
  OSSleepTicks(OSMillisecondsToTicks(20));
  EXPECT_EQ(Frame(), "0:1 update; ");
  EXPECT_EQ(clock, "show hide ");
  EXPECT_FALSE(InteractorManager::IsLoadingIconActivated());
  EXPECT_FALSE(InteractorManager::IsNewLogicalLotActivated());
  // Back home (no house there): switched at once, no clock.
  cursor = EVec3(2.0f, 2.0f, 0.0f);
  Frame();
  EXPECT_EQ(layout->GetActiveLogicalLot(), home);
  EXPECT_EQ(clock, "show hide ");

  SetCursorUi(savedUi);
  s_clockLog = nullptr;
  neighbour->SetShell(nullptr);
  cFixedWorld::DestroyTheWorld();
  layout->ClearLogicalLots();
}

void RecordManagerNotification(Interactor::CallbackData* data) {
  data->clientData = static_cast<char*>(data->clientData) + int(data->state);
}

TEST(InteractorBase, NotifyClientCopiesStateAndClientDataAndCallsBack) {
  char client[8] = {};
  Interactor::InteractorParams params;
  params.clientData = client;
  params.notifyCallback = &RecordManagerNotification;
  Interactor::CallbackData data;
  Interactor::NotifyClient(Interactor::ClientNotificationState(4), data, params);
  EXPECT_EQ(int(data.state), 4);
  EXPECT_EQ(data.clientData, client + 4);  // the callback saw the copied client data
}

}  // namespace
}  // namespace InteractorModule
