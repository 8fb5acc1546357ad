// Live mode: the lot's staged initialisation into a running frame, the story prompt's blink, the
// intro camera, and the quit to the main menu in slices of objects.
#include "game/statemachine/ELiveMode.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/BackgroundImpl.h"
#include "engine/core/EEngine.h"
#include "engine/core/EngineTestSupport.h"
#include "engine/effects/FrameEffect.h"
#include "game/app/EGlobal.h"
#include "game/app/EMemoryMeterWin.h"
#include "game/app/GameData.h"
#include "game/app/GameSound.h"
#include "game/app/GameUi.h"
#include "game/app/OptionsRecon.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ResFile.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/InteractionTestBits.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/objects/CCollisionGrid.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/statemachine/EGameStateMan.h"
#include "game/statemachine/LiveModeInitState.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/MUStateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/StateMachineScreens.h"
#include "game/statemachine/TheTuksStates.h"
#include "game/world/CameraManager.h"
#include "game/world/ETuksCam.h"
#include "game/world/PlumbBob.h"
#include "game/simulator/objects/CameraDirector.h"
#include "ui/player/KelPlayer.h"

namespace {

// The application's three machines of the game flow, its game modes and the game singletons over
// an empty save file.
class LiveModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StateMachineFlow::m_stateRequest = 0;
    StateMachineFlow::m_stateCurrent = 0;
    SetNghResFile(&m_file);
    m_file.SetSourceToCache();
    Globs::InitGameSingletons();
    m_modes = new EGameStateMan();
    m_modes->AddState(new DummyMode());
    m_live = new ELiveMode();
    m_modes->AddState(m_live);
    _gd.SetModeManager(m_modes);
    _gd.SetLiveMode(m_live);
    m_savedDt = _dt;
    StateMachineManager::Startup();
    StateMachineManager::AddMachine(&m_flow);
    StateMachineManager::AddMachine(&m_mu);
    StateMachineManager::AddMachine(&m_loading);
  }
  void TearDown() override {
    m_flow.Shutdown();
    m_mu.Shutdown();
    m_loading.DeleteLoadingScreen();
    StateMachineManager::Shutdown();
    _gd.SetModeManager(nullptr);
    _gd.SetLiveMode(nullptr);
    delete m_modes;
    Globs::ResetGameSingletons();
    SetNghResFile(nullptr);
    _dt = m_savedDt;
    _gd.SetLeavingLevel(false);
    _gd.SetBackToMenu(false);
    _gd.SetInLiveMode(false);
    _gd.SetHUDTarget(nullptr);
    _globals.SetTransitionType(0);
    _globals.GetCheatRecord().skip_lot_intro = false;
    _globals.SetCameraDirector(nullptr);
    _globals.ForgetCurHouse();
  }
  void Run(const std::function<void()>& body) {
    const int status = enginetest::RunVirtual([&] {
      ASSERT_TRUE(_background.Init());
      body();
      _background.Shutdown();
    });
    EXPECT_EQ(status, 0);
  }
  void Frame() {
    m_flow.Update(kFrame);
    m_mu.Update(kFrame);
    m_loading.Update(kFrame);
  }
  // The level (14), called from the flow's first state, in live mode behind a running load.
  void EnterLevel() {
    m_flow.Update(kFrame);
    m_flow.CallState(TheTuksStateMachine::kInLevelStory);
    Frame();
    ASSERT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kInLevelStory);
    LoadingScreenStateMachine::StartingLoad(7);
    _gd.GotoLiveMode();
    ASSERT_EQ(m_modes->GetCurrentState(), m_live);
  }
  bool FramesUntilInitialised(int limit = 200) {
    for (int i = 0; i < limit && !m_live->IsInitialized(); ++i) Frame();
    return m_live->IsInitialized();
  }
  // The primary Tuk's pending wish slot 0 after the lot's initialisation entered with a transition
  // of the type; the slot held the number 7 before. A household of one is made the selected one.
  uint16_t PrimaryWishAfterEntering(int32_t transition) {
    uint16_t number = 0xFFFF;
    const int32_t savedFamily = _gd.GetSelectedFamily();
    Run([&] {
      Neighborhood* town = GetNeighborhood();
      ASSERT_NE(town, nullptr);
      Neighbor* record = town->AddNewNeighbor(&m_wishSelector);
      ASSERT_NE(record, nullptr);
      record->SetGUID(601);
      record->InitializeManagers();
      Family* family = town->MakeNewFamily();
      ASSERT_EQ(town->AddToFamily(record, family), 0);
      _gd.SetSelectedFamily(family->GetNumber());
      ASSERT_EQ(_gd.GetPlayer().GetPrimaryNeighbor(), record);
      record->GetWishesManager()->GetPendingWishFromId(0)->number = 7;
      _globals.SetTransitionType(transition);
      _gd.SetGameState(GameData::GameState(2));
      _gd.GetPlayer().Reset(0);
      _globals.SetHouseNumberToEnter(1);
      EnterLevel();
      ::testing::internal::CaptureStdout();
      const bool initialised = FramesUntilInitialised();
      ::testing::internal::GetCapturedStdout();
      ASSERT_TRUE(initialised);
      number = record->GetWishesManager()->GetPendingWishFromId(0)->number;
      m_loading.LoadFinishedNow();
    });
    _gd.SetSelectedFamily(savedFamily);
    return number;
  }

  static constexpr float kFrame = 1.0f / 60.0f;
  TheTuksStateMachine m_flow;
  MUStateMachine m_mu;
  LoadingScreenStateMachine m_loading;
  NghResFile m_file;
  EGameStateMan* m_modes = nullptr;
  ELiveMode* m_live = nullptr;
  float m_savedDt = 0.0f;
  ObjSelector m_wishSelector;  // outlives the town's records
};

// The lot's initialisation runs through its 35 stages inside live mode's call of 19, closes its
// timing with the game state's label and hands back to the level, where live mode then runs its
// frames.
TEST_F(LiveModeTest, TheLotInitialisesThroughStage34AndLiveModeThenRunsItsFrames) {
  const struct {
    int32_t gameState;
    const char* label;
  } cases[] = {{3, "StoryMode"}, {2, "Continue"}, {4, "FreePlay"}, {1, "Unknown"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(LiveModeInitState::LabelForGameState(c.gameState), c.label);
  }
  // Not a new game: the fire meter keeps the zero the save brought.
  _gd.GetMemoryMeterWin().SetUsage(0.6f);
  Run([this] {
    _gd.SetGameState(GameData::GameState(2));
    _gd.GetPlayer().Reset(0);  // the player's game camera
    ASSERT_NE(_gd.GetPlayerCamera(), nullptr);
    _globals.SetHouseNumberToEnter(1);
    EnterLevel();
    Frame();  // live mode asks for the lot's initialisation
    Frame();
    EXPECT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kLiveModeInit);
    EXPECT_TRUE(m_live->IsCameraHold());
    // No house record is loaded: its contents fail to load, which is reported, and the
    // initialisation goes on.
    // Every sound is silenced when the level's global data is asked for (stage 4) and again, with
    // sound switched off, once it is in (stage 5).
    static LiveModeInitState* s_init = nullptr;
    static std::string s_sounds;
    s_init = static_cast<LiveModeInitState*>(
        m_flow.FindStateById(TheTuksStateMachine::kLiveModeInit));
    ASSERT_NE(s_init, nullptr);
    s_sounds.clear();
    const GameSound savedSound = GetGameSound();
    GameSound sound = savedSound;
    sound.quietAll = [] { s_sounds += "quiet " + std::to_string(s_init->GetStage()) + ", "; };
    sound.enableSound = [](bool on) {
      s_sounds += std::string(on ? "on " : "off ") + std::to_string(s_init->GetStage()) + ", ";
    };
    SetGameSound(sound);
    ::testing::internal::CaptureStdout();
    const bool initialised = FramesUntilInitialised();
    const std::string report = ::testing::internal::GetCapturedStdout();
    SetGameSound(savedSound);
    ASSERT_TRUE(initialised);
    EXPECT_NE(report.find("the contents of house 1 did not load"), std::string::npos) << report;
    EXPECT_NE(s_sounds.find("quiet 4, quiet 5, off 5, "), std::string::npos) << s_sounds;
    auto* init = s_init;
    EXPECT_EQ(init->GetStage(), LiveModeInitState::kLastStage + 1);
    EXPECT_STREQ(GameData::GetLastStageEndLabel(), "Continue");
    EXPECT_FALSE(m_live->IsCameraHold());
    EXPECT_TRUE(PlumbBob::IsRunning());
    EXPECT_EQ(GetSimulator()->GetMode(), cSimulator::kModeLive);
    EXPECT_EQ(_globals.GetCurHouseNumber(), _globals.GetHouseNumberToEnter());
    Frame();
    EXPECT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kInLevelStory);
    EXPECT_EQ(m_flow.GetCallDepth(), 1u);

    const uint32_t before = m_live->GetReadyFrames();
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(m_live->GetReadyFrames() - before, 100u);
    // A frame computes again the rooms an object or a light changed.
    RoomManager* rooms = RoomManager::GetRoomManager();
    ASSERT_NE(rooms, nullptr);
    rooms->AllRoomsScoreChanged();
    ASSERT_TRUE(rooms->IsDirty());
    Frame();
    EXPECT_FALSE(rooms->IsDirty());
    EXPECT_TRUE(_gd.IsInLiveMode());
    EXPECT_EQ(CameraManager::GetSingleton()->GetCamera(), _gd.GetPlayerCamera());
    EXPECT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kInLevelStory);
    m_loading.LoadFinishedNow();
  });
  EXPECT_EQ(_gd.GetMemoryMeterWin().GetInitialUsage(), 0.0f);
  _gd.GetMemoryMeterWin().SetUsage(0.0f);
}

// A lot entered by a load transition (the default transition becomes 3) starts the primary Tuk's
// wishes anew when the persons are selected; a saved game continued (transition 2) keeps them.
TEST_F(LiveModeTest, ALoadTransitionStartsThePrimaryTuksWishesAnew) {
  EXPECT_EQ(PrimaryWishAfterEntering(0), 0);
}

TEST_F(LiveModeTest, AContinuedGameKeepsThePrimaryTuksWishes) {
  EXPECT_EQ(PrimaryWishAfterEntering(2), 7);
}

// Each frame sets free will (and classic free will) from simulator global 39: -1 takes both from
// the options, 1 switches both on, 0 off, and any other value counts as the nearer of the two. A
// save-and-leave or save-and-stop request saves the house and the neighbourhood; the stop also
// stops the simulator, and both requests are cleared.
TEST_F(LiveModeTest, FreeWillFollowsGlobal39AndASaveRequestSavesTheHouse) {
  const bool freeWill = cXObject::GetFreeWill(), classic = cXObject::sFreeWillClassic;
  Run([this] {
    _gd.SetGameState(GameData::GameState(2));
    _gd.GetPlayer().Reset(0);
    _globals.SetHouseNumberToEnter(1);
    EnterLevel();
    ::testing::internal::CaptureStdout();
    const bool initialised = FramesUntilInitialised();
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(initialised);
    // The frame back in the level, then one of live mode's own.
    Frame();
    Frame();
    cSimulator* simulator = GetSimulator();
    ASSERT_NE(simulator, nullptr);
    const struct {
      short global;
      bool on;
    } cases[] = {{1, true}, {0, false}, {7, true}, {-5, false}, {2, true}, {-2, false}};
    for (const auto& c : cases) {
      cXObject::SetFreeWill(!c.on);
      cXObject::SetFreeWillClassic(!c.on);
      simulator->SetGlobal(39, c.global);
      Frame();
      EXPECT_EQ(cXObject::GetFreeWill(), c.on) << c.global;
      EXPECT_EQ(cXObject::sFreeWillClassic, c.on) << c.global;
    }
    const bool ownOptions = _globals.GetOptions() == nullptr;
    if (ownOptions) _globals.ReplaceOptions(new OptionsRecon());
    OptionsRecon* options = _globals.GetOptions();
    for (bool on : {true, false}) {
      options->SetFreeWill(on);
      cXObject::SetFreeWill(!on);
      cXObject::SetFreeWillClassic(!options->GetClassicFreeWill());
      simulator->SetGlobal(39, -1);
      Frame();
      EXPECT_EQ(cXObject::GetFreeWill(), on);
      EXPECT_EQ(cXObject::sFreeWillClassic, options->GetClassicFreeWill());
    }
    if (ownOptions) _globals.ReplaceOptions(nullptr);

    // Save and stop, then (last, as live mode then leaves the lot) save and leave.
    ASSERT_NE(GetNeighborhood(), nullptr);
    ASSERT_NE(GetHouse(), nullptr);
    EXPECT_EQ(m_file.Count(House::kHouseResourceType), 0);
    _globals.SetSaveAndStop(true);
    Frame();
    EXPECT_EQ(m_file.Count(House::kHouseResourceType), 1) << "the house was saved";
    EXPECT_FALSE(_globals.IsSaveAndStopSet());
    EXPECT_TRUE(simulator->IsPausedAtAll());
    EXPECT_EQ(simulator->GetMode(), cSimulator::kModeNone);
    m_file.FlushHouseData(m_file.GetCurrentHouse());
    ASSERT_EQ(m_file.Count(House::kHouseResourceType), 0);
    _globals.SetSaveAndLeave(true);
    Frame();
    EXPECT_EQ(m_file.Count(House::kHouseResourceType), 1) << "the house was saved";
    EXPECT_FALSE(_globals.IsSaveAndLeaveSet());
    EXPECT_TRUE(m_live->IsGoingToNeighborhoodMode());
    m_loading.LoadFinishedNow();
  });
  cXObject::SetFreeWill(freeWill);
  cXObject::SetFreeWillClassic(classic);
}

// The lot's start measures the lot and sets the fire meter's zero to that usage for a new game
// (transition type 1); any other start keeps the zero the save brought (the initialisation test
// above).
TEST_F(LiveModeTest, ANewGameTakesTheLotsUsageAsTheFireMetersZero) {
  EMemoryMeterWin& meter = _gd.GetMemoryMeterWin();
  meter.SetUsage(0.6f);
  Run([this] {
    _gd.SetGameState(GameData::GameState(2));
    _gd.GetPlayer().Reset(0);
    _globals.SetHouseNumberToEnter(1);
    _globals.SetTransitionType(1);
    EnterLevel();
    ::testing::internal::CaptureStdout();
    const bool initialised = FramesUntilInitialised();
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(initialised);
    m_loading.LoadFinishedNow();
  });
  // Measured, not the value the meter held before: a nearly empty lot reads just above 0.425.
  EXPECT_FLOAT_EQ(meter.GetInitialUsage(), meter.GetUsage());
  EXPECT_GE(meter.GetInitialUsage(), 0.425f);
  EXPECT_LT(meter.GetInitialUsage(), 0.5f);
  meter.SetUsage(0.0f);
  meter.SetInitialFireMeterValue();
}

// The story prompt toggles once its accumulated frame time exceeds 1 s: exactly 1 s does not.
TEST_F(LiveModeTest, TheStoryPromptBlinksOneSecondOnAndOneOff) {
  static int s_drawsWhite = 0;
  StateMachineScreens saved = GetStateMachineScreens();
  StateMachineScreens screens;
  screens.drawStoryPrompt = [](ERC*, float, float, bool white) { s_drawsWhite += white ? 1 : 0; };
  SetStateMachineScreens(screens);
  s_drawsWhite = 0;
  m_live->SetInitialized(true);
  m_live->SetDontDraw(false);
  m_live->SetStoryPause(true);
  _dt = 0.125f;
  std::vector<int> phases;
  for (int i = 0; i < 27; ++i) {
    m_live->Draw(nullptr);
    phases.push_back(m_live->IsStoryBlinkOn() ? 1 : 0);
  }
  // Frames 1 to 8 reach 1.0 s and stay off; the 9th exceeds it and turns the prompt on.
  const std::vector<int> expected = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0,
                                     0, 0, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(phases, expected);
  EXPECT_EQ(s_drawsWhite, 10);
  SetStateMachineScreens(saved);
}

// Tutorial 1 is marked played once more than two game hours have passed since the first check;
// tutorial 4 once tutorial 5 was shown at least ten game minutes ago.
TEST_F(LiveModeTest, TutorialsFollowGameTimeAtTheirBoundaries) {
  const bool hadOptions = _globals.GetOptions() != nullptr;
  auto* options = new OptionsRecon();
  _globals.ReplaceOptions(options);
  cSimulator* simulator = GetSimulator();
  const int start = GameTime::Now().GetSecondsSinceEpoch() + 3600;
  simulator->SetGameTime(GameTime(start));
  m_live->UpdateTutorials();
  EXPECT_EQ(m_live->GetTutorialStartTime(), start);
  options->SetTutorialPlayed(5, true);  // shown now
  // The town-view tutorial (4) opens the message queue's tutorial window once, when it is marked.
  static int s_tutorialWindows = 0;
  s_tutorialWindows = 0;
  const GameUi savedUi = GetGameUi();
  GameUi ui = savedUi;
  ui.showDefaultTutorialWindow = [](const unsigned short*) { ++s_tutorialWindows; };
  SetGameUi(ui);
  const struct {
    int after;
    bool first;
    bool fourth;
    int windows;
  } steps[] = {
      {599, false, false, 0}, {600, false, true, 1}, {7200, false, true, 1}, {7201, true, true, 1}};
  for (const auto& step : steps) {
    simulator->SetGameTime(GameTime(start + step.after));
    m_live->UpdateTutorials();
    EXPECT_EQ(options->GetTutorialPlayed(1), step.first) << step.after;
    EXPECT_EQ(options->GetTutorialPlayed(4), step.fourth) << step.after;
    EXPECT_EQ(s_tutorialWindows, step.windows) << step.after;
  }
  SetGameUi(savedUi);
  _globals.ReplaceOptions(hadOptions ? new OptionsRecon() : nullptr);
}

// A person of its own kind for the intro camera, at a tile.
struct LiveModeTuk {
  explicit LiveModeTuk(const FTilePt& tile) {
    definition.guid = 0x7777;
    selector.GetDefinitionHolder().SetObjDefinition(&definition, false);
    table.AddRef();
    selector.SetTreeTable(&table);
    person = std::make_unique<cXPerson>(&selector);
    person->SetObjectID(5);
    person->SetLocation(tile, 1);
  }
  ~LiveModeTuk() {
    person.reset();
    selector.DropTreeTable();
  }
  ObjDefinition definition{};
  TestTreeTable table;
  ObjSelector selector;
  std::unique_ptr<cXPerson> person;
};

// The intro camera after a load transition: skipped at once with skip_lot_intro, which ends the
// load and lets the loading screen's pictures go with it; otherwise it waits in state 1 while the
// selected person stands at the origin, and ends once it stands elsewhere.
TEST_F(LiveModeTest, TheIntroCameraSkipsOrWaitsForThePersonToLeaveTheOrigin) {
  static int s_unloads = 0;
  s_unloads = 0;
  const StateMachineScreens saved = GetStateMachineScreens();
  StateMachineScreens screens = saved;
  screens.unloadLoadingScreenResources = [] { ++s_unloads; };
  SetStateMachineScreens(screens);
  LoadingScreenStateMachine::StartingLoad(7);
  for (int i = 0; i < 3; ++i) m_loading.Update(kFrame);
  ASSERT_TRUE(LoadingScreenStateMachine::IsFadedIn());
  CameraDirector director;
  _globals.SetCameraDirector(&director);
  _gd.GetPlayer().Reset(0);
  _globals.SetTransitionType(3);
  _dt = kFrame;
  _dtlim15 = kFrame;

  _globals.GetCheatRecord().skip_lot_intro = true;
  _globals.SetUIUpdateEnable(false);
  _globals.SetUIDrawEnable(false);
  m_live->TriggerIntroCamera(&director);
  EXPECT_TRUE(m_live->IsDontDraw());
  EXPECT_TRUE(director.IsLockedState());
  m_live->UpdateIntroCamera();
  EXPECT_EQ(m_live->GetIntroCameraState(), ELiveMode::kIntroNone);
  for (int i = 0; i < 3; ++i) m_loading.Update(kFrame);
  EXPECT_FALSE(LoadingScreenStateMachine::LoadInProgress());
  EXPECT_EQ(s_unloads, 1);
  SetStateMachineScreens(saved);
  EXPECT_TRUE(_globals.IsUIUpdateEnabled());
  EXPECT_TRUE(_globals.IsUIDrawEnabled());
  EXPECT_FALSE(m_live->IsDontDraw());
  _globals.GetCheatRecord().skip_lot_intro = false;

  LiveModeTuk atOrigin(FTilePt(0, 0));
  ASSERT_EQ(atOrigin.person->GetObjectPosition().x, 0.0f);
  _globals.SetSelectedPerson(atOrigin.person.get());
  m_live->TriggerIntroCamera(&director);
  for (int i = 0; i < 120; ++i) m_live->UpdateIntroCamera();
  EXPECT_EQ(m_live->GetIntroCameraState(), ELiveMode::kIntroWaitForPerson);
  EXPECT_LT(m_live->GetIntroTimer(), 0.0f);

  LiveModeTuk elsewhere(FTilePt(2, 3));
  _globals.SetSelectedPerson(elsewhere.person.get());
  m_live->UpdateIntroCamera();
  EXPECT_EQ(m_live->GetIntroCameraState(), ELiveMode::kIntroEnd);
  m_live->UpdateIntroCamera();
  EXPECT_EQ(m_live->GetIntroCameraState(), ELiveMode::kIntroNone);
  EXPECT_TRUE(director.IsEnabled());
  _globals.SetSelectedPerson(nullptr);
}

// A game just loaded opens live mode's view with the camera's start-up flight; the flag is used
// once, and a lot entered without it starts with the camera on the lot.
TEST_F(LiveModeTest, AGameJustLoadedOpensTheLotWithTheCamerasStartupFlight) {
  _gd.GetPlayer().Reset(0);
  ETuksCam* camera = _gd.GetPlayerCamera();
  ASSERT_NE(camera, nullptr);
  _globals.SetTransitionType(0);  // not a load transition: the intro ends at once
  for (const bool loaded : {true, false}) {
    SCOPED_TRACE(loaded);
    _globals.SetGameJustLoaded(loaded);
    m_live->TriggerIntroCamera(nullptr);
    m_live->UpdateIntroCamera();
    EXPECT_EQ(m_live->GetIntroCameraState(), ELiveMode::kIntroNone);
    EXPECT_EQ(camera->IsInInitStartupCam(), loaded);
    if (loaded) EXPECT_EQ(camera->GetMode(), ETuksCam::kCamModeSwitch);
    EXPECT_FALSE(_globals.IsGameJustLoaded());
  }
  camera->Reset();
}

// Bare objects in the live-object manager.
struct LiveModeObjects {
  explicit LiveModeObjects(int count) {
    for (int i = 0; i < count; ++i) {
      made.push_back(std::make_unique<cXObject>());
      GetObjectModule()->AddObject(made.back().get(), 0, true);
    }
  }
  ~LiveModeObjects() {
    ObjectModule* objects = GetObjectModule();
    for (auto& o : made)
      if (objects != nullptr && objects->IsValidObject(o.get())) objects->RemoveObject(o.get());
  }
  // Live mode's reset on leaving takes the live-object manager with the game singletons: none.
  static int Listed() {
    int n = 0;
    if (GetObjectModule() == nullptr) return 0;
    for (cXObject* o = GetObjectModule()->GetFirst(); o != nullptr; o = o->GetNext()) ++n;
    return n;
  }
  std::vector<std::unique_ptr<cXObject>> made;
};

// 60 objects take two calls (51, then 9); the second finishes the quit, which silences every
// sound and then puts the sound player in its quitting mode (3).
TEST_F(LiveModeTest, QuittingWithSixtyObjectsTakesTwoCalls) {
  static std::string s_sounds;
  s_sounds.clear();
  const GameSound savedSound = GetGameSound();
  GameSound sound = savedSound;
  sound.quietAll = [] { s_sounds += "quiet "; };
  sound.setGameMode = [](int32_t mode) { s_sounds += "mode " + std::to_string(mode) + " "; };
  SetGameSound(sound);
  LiveModeObjects objects(60);
  ASSERT_EQ(LiveModeObjects::Listed(), 60);
  _gd.SetLeavingLevel(true);
  EXPECT_FALSE(m_live->QuitToMainMenu());
  EXPECT_EQ(LiveModeObjects::Listed(), 9);
  EXPECT_FALSE(_gd.IsBackToMenu());
  EXPECT_EQ(s_sounds, "");
  EXPECT_TRUE(m_live->QuitToMainMenu());
  EXPECT_EQ(LiveModeObjects::Listed(), 0);
  EXPECT_TRUE(_gd.IsBackToMenu());
  EXPECT_FALSE(_gd.IsLeavingLevel());
  EXPECT_EQ(s_sounds, "quiet mode 3 ");
  SetGameSound(savedSound);
}

// Live mode's post-process step runs the camera director's bloom and motion blur on by the frame
// time: a motion blur fading in over 0.5 s is on after a frame of 0.5 s and not after one of 0.25 s;
// without a director nothing happens.
TEST_F(LiveModeTest, ThePostProcessStepRunsTheDirectorsBloomAndMotionBlurByTheFrameTime) {
  CameraDirector director;
  FrameEffectsManager* effects = director.GetFrameEffectsManager();
  ASSERT_NE(effects, nullptr);
  MotionBlur* blur = effects->MotionBlurObject();
  Bloom* bloom = effects->BloomObject();
  ASSERT_NE(blur, nullptr);
  ASSERT_NE(bloom, nullptr);
  struct Case {
    float dt;
    bool withDirector;
    FrameEffect::EffectState blurAfter;
  };
  const Case cases[] = {{0.25f, true, FrameEffect::kStateFadingIn},
                        {0.5f, true, FrameEffect::kStateOn},
                        {0.5f, false, FrameEffect::kStateFadingIn}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dt << (c.withDirector ? " with" : " without"));
    blur->SetEffectState(FrameEffect::kStateOff);
    blur->SetFadeInTime(0.5f);
    blur->Enable(true);
    bloom->SetEffectState(FrameEffect::kStateOff);
    bloom->SetFadeInTime(1.0f);
    bloom->Enable(true);
    const float bloomBefore = bloom->GetElapsed();
    _globals.SetCameraDirector(c.withDirector ? &director : nullptr);
    _dt = c.dt;
    m_live->RenderPostProcessEffects(nullptr);
    EXPECT_EQ(blur->GetEffectState(), c.blurAfter);
    EXPECT_EQ(bloom->GetElapsed() - bloomBefore, c.withDirector ? c.dt : 0.0f);
  }
  _globals.SetCameraDirector(nullptr);
}

// The level's global data asks the UI player for a partial garbage collection when it comes and
// when it goes; going, it also lets the persons' shared collision grid go, so the next lot's
// first person starts a new one.
TEST_F(LiveModeTest, TheLevelsGlobalDataCollectsTheUiPlayersValuesAndUnloadingDropsTheGrid) {
  struct Case {
    const char* name;
    void (*step)();
    bool gridKept;
  };
  const Case cases[] = {{"load", &ELiveMode::LoadLevelGlobalData, true},
                        {"unload", &ELiveMode::UnloadLevelGlobalData, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gbGarbageCollectThisFrame = false;
    CCollisionGrid* grid = cXPerson::GetStaticCollisionGrid();
    if (!grid->IsInitialized()) grid->Initialize(100, 1000);
    c.step();
    EXPECT_TRUE(gbGarbageCollectThisFrame);
    EXPECT_EQ(cXPerson::GetStaticCollisionGrid()->IsInitialized(), c.gridKept);
  }
  gbGarbageCollectThisFrame = false;
}

// Music and effects fade out over 32 when the lot's initialisation starts and when live mode
// hands over to another mode (not when it is reset into itself); the level's global data frees
// the sounds nothing uses when it comes and when it goes.
TEST_F(LiveModeTest, MusicAndEffectsFadeAsTheLotStartsAndEndsAndUnusedSoundsAreFreed) {
  static std::string s_sounds;
  s_sounds.clear();
  const GameSound savedSound = GetGameSound();
  GameSound sound = savedSound;
  sound.fadeOutMusicAndSFX = [](unsigned int time) {
    s_sounds += "fade " + std::to_string(time) + ", ";
  };
  sound.freeUnusedSounds = [] { s_sounds += "free, "; };
  SetGameSound(sound);
  ELiveMode::LoadLevelGlobalData();
  EXPECT_EQ(s_sounds, "free, ");
  s_sounds.clear();
  ELiveMode::UnloadLevelGlobalData();
  EXPECT_EQ(s_sounds, "free, ");
  s_sounds.clear();
  m_live->Reset(int(EGameState::kLiveMode));
  EXPECT_EQ(s_sounds, "");
  m_live->Reset(0);
  EXPECT_EQ(s_sounds, "fade 32, free, ");
  Run([this] {
    _gd.SetGameState(GameData::GameState(2));
    _gd.GetPlayer().Reset(0);
    _globals.SetHouseNumberToEnter(1);
    EnterLevel();
    s_sounds.clear();
    Frame();
    Frame();
    ASSERT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kLiveModeInit);
    EXPECT_EQ(s_sounds.rfind("fade 32, ", 0), 0u) << s_sounds;
    ::testing::internal::CaptureStdout();
    FramesUntilInitialised();
    ::testing::internal::GetCapturedStdout();
    m_loading.LoadFinishedNow();
  });
  SetGameSound(savedSound);
}

// An object that a kill leaves at the head of the list does not hold the quit for ever.
TEST_F(LiveModeTest, AnObjectTheKillLeavesListedDoesNotStallTheQuit) {
  LiveModeObjects objects(3);
  objects.made[0]->SetMiscFlag(cXObject::kMiscRemovedOutOfWorld, true);
  EXPECT_TRUE(m_live->QuitToMainMenu());
  EXPECT_EQ(LiveModeObjects::Listed(), 3);
  EXPECT_TRUE(_gd.IsBackToMenu());
}

// Leaving from inside the level: live mode goes to the start mode (a load in mode 1), quits once
// the loading screen runs, and the level returns 2 to the main menu, which reloads its data (9).
TEST_F(LiveModeTest, LeavingTheLevelReturnsTwoToTheMainMenuWhichGoesThroughNine) {
  Run([this] {
    m_flow.SetNextState(TheTuksStateMachine::kMainMenu, 0.0f);
    for (int i = 0; i < 20 && m_flow.GetCurStateId() != TheTuksStateMachine::kMainMenu; ++i)
      Frame();
    ASSERT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kMainMenu);
    Globs::InitGameSingletons();  // the menu's game reset took them
    m_flow.CallState(TheTuksStateMachine::kInLevelStory);
    Frame();
    ASSERT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kInLevelStory);
    _gd.GotoLiveMode();
    m_live->SetInitialized(true);
    LiveModeObjects objects(60);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_MAIN_MENU);
    std::vector<int> listed;
    for (int i = 0; i < 40 && m_flow.GetCurStateId() != TheTuksStateMachine::kEnterMainMenu; ++i) {
      Frame();
      if (listed.empty() || listed.back() != LiveModeObjects::Listed())
        listed.push_back(LiveModeObjects::Listed());
    }
    EXPECT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kEnterMainMenu);
    EXPECT_EQ(listed, (std::vector<int>{60, 9, 0}));
    EXPECT_EQ(m_flow.GetCallDepth(), 0u);
    m_loading.LoadFinishedNow();
  });
}

}  // namespace
