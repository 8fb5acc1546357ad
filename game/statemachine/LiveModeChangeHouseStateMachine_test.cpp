// The change of house: demolish, save, unload and the staged load of the next house, its return
// values, the simulator mode it leaves and when sound is off.
#include "game/statemachine/LiveModeChangeHouseStateMachine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/BackgroundImpl.h"
#include "engine/core/EngineTestSupport.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/GameSound.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/statemachine/EGameStateMan.h"
#include "game/statemachine/ELiveMode.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/MUStateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/TheTuksStates.h"
#include "game/world/PlumbBob.h"

namespace {

// (on, load stage) of every EnableSound call.
std::vector<std::pair<bool, int32_t>>* s_changeSound = nullptr;
std::vector<unsigned int>* s_changeFades = nullptr;
StateMachine* s_changeMachine = nullptr;

int32_t ChangeHouseTestStage() {
  StateMachineState* inner = s_changeMachine != nullptr ? s_changeMachine->GetCurState() : nullptr;
  return inner != nullptr && inner->GetStateId() == 3 ? inner->GetStage() : -1;
}

class ChangeHouseTest : public ::testing::Test {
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
    m_savedSound = GetGameSound();
    s_changeSound = &m_sound;
    GameSound sound;
    sound.enableSound = [](bool on) { s_changeSound->emplace_back(on, ChangeHouseTestStage()); };
    s_changeFades = &m_fades;
    sound.fadeOutMusicAndSFX = [](unsigned int time) { s_changeFades->push_back(time); };
    SetGameSound(sound);
    StateMachineManager::Startup();
    StateMachineManager::AddMachine(&m_flow);
    StateMachineManager::AddMachine(&m_mu);
    StateMachineManager::AddMachine(&m_loading);
    s_changeMachine =
        static_cast<StateMachine*>(m_flow.FindStateById(TheTuksStateMachine::kLiveModeChangeHouse));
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
    SetGameSound(m_savedSound);
    s_changeSound = nullptr;
    s_changeFades = nullptr;
    s_changeMachine = nullptr;
    _gd.SetAuthorMode(false);
    _gd.SetLeavingLevel(false);
    _gd.SetHUDTarget(nullptr);
    _gd.ClearCameraRecentre();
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
    // The new house's singletons: made by the current house's set-up once it builds the house.
    if (ChangeHouseTestStage() >= 0 && GetSimulator() == nullptr) Globs::InitGameSingletons();
    const int32_t inner = s_changeMachine->GetCurStateId();
    if (inner >= 0 && (m_inner.empty() || m_inner.back() != inner)) m_inner.push_back(inner);
  }
  // Live mode's call of the change, from the flow's first state (which leaves the returned value
  // alone).
  void StartChange() {
    m_flow.Update(kFrame);
    _globals.SetHouseNumberToEnter(2);
    m_live->ChangeHouse();
    Frame();
    ASSERT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kLiveModeChangeHouse);
  }
  bool FramesUntilReturned(int limit = 200) {
    for (int i = 0; i < limit && m_flow.GetCallDepth() != 0; ++i) Frame();
    return m_flow.GetCallDepth() == 0;
  }

  static constexpr float kFrame = 1.0f / 60.0f;
  TheTuksStateMachine m_flow;
  MUStateMachine m_mu;
  LoadingScreenStateMachine m_loading;
  NghResFile m_file;
  EGameStateMan* m_modes = nullptr;
  ELiveMode* m_live = nullptr;
  GameSound m_savedSound;
  std::vector<std::pair<bool, int32_t>> m_sound;
  std::vector<unsigned int> m_fades;
  std::vector<int32_t> m_inner;
};

// The change runs its four states in order and returns 2 after stage 26, with the simulator in
// mode 1 (4 in author mode) and the camera re-centre asked for; sound is off from stage 7 and on
// again at stage 22, before the sounds resume.
TEST_F(ChangeHouseTest, AChangeRunsItsStatesAndReturnsTwoAfterStage26) {
  const struct {
    bool author;
    short mode;
  } cases[] = {{false, cSimulator::kModeLive}, {true, cSimulator::kModeAuthor}};
  for (const auto& c : cases) {
    Run([this, &c] {
      m_inner.clear();
      m_sound.clear();
      m_fades.clear();
      _gd.SetAuthorMode(c.author);
      PlumbBob::StartupAll();
      StartChange();
      for (int i = 0; i < 20 && s_changeMachine->GetCurStateId() < 1; ++i) Frame();
      EXPECT_FALSE(PlumbBob::IsRunning());  // shut down with the demolished house
      // No house record is loaded: the failed load of its contents is reported and the change
      // goes on.
      ::testing::internal::CaptureStdout();
      const bool returned = FramesUntilReturned();
      const std::string report = ::testing::internal::GetCapturedStdout();
      ASSERT_TRUE(returned);
      EXPECT_NE(report.find("the contents of house 2 did not load"), std::string::npos);
      EXPECT_TRUE(PlumbBob::IsRunning());
      EXPECT_EQ(m_flow.GetReturnVal(), TheTuksStateMachine::kCallFinished);
      m_flow.ResetReturnVal();
      EXPECT_EQ(m_inner, (std::vector<int32_t>{0, 1, 2, 3}));
      EXPECT_STREQ(GameData::GetLastStageEndLabel(), "ChangeHouse");
      ASSERT_NE(GetSimulator(), nullptr);
      EXPECT_EQ(GetSimulator()->GetMode(), c.mode) << c.author;
      EXPECT_TRUE(_gd.IsCameraRecentreRequested());
      EXPECT_FALSE(_gd.IsHouseUnloaded());
      EXPECT_FALSE(m_live->IsDontDraw());
      EXPECT_FALSE(m_live->IsCameraHold());
      EXPECT_EQ(_globals.GetCurHouseNumber(), 2);
      EXPECT_TRUE(LoadingScreenStateMachine::LoadInProgress());  // left up for a later client
      ASSERT_FALSE(m_sound.empty());
      EXPECT_EQ(m_sound.front(), std::make_pair(false, int32_t(7)));
      for (size_t i = 1; i < m_sound.size(); ++i)
        EXPECT_EQ(m_sound[i], std::make_pair(true, int32_t(22))) << i;
      EXPECT_GE(m_sound.size(), 2u);
      // Music and effects fade out over 32 as the old house unloads and as the new one loads.
      EXPECT_EQ(m_fades, (std::vector<unsigned int>{32, 32}));
      m_loading.LoadFinishedNow();
    });
  }
}

// Leaving the level while the next house loads: the change returns 1 after the running
// background command.
TEST_F(ChangeHouseTest, LeavingTheLevelDuringTheLoadReturnsOne) {
  Run([this] {
    StartChange();
    for (int i = 0; i < 100 && ChangeHouseTestStage() < 5; ++i) Frame();
    ASSERT_GE(ChangeHouseTestStage(), 5);
    _gd.SetLeavingLevel(true);
    ASSERT_TRUE(FramesUntilReturned(5));
    EXPECT_EQ(m_flow.GetReturnVal(), TheTuksStateMachine::kCallBackedOut);
    EXPECT_EQ(s_changeMachine->FindStateById(0), nullptr);  // the states go with the change
    m_loading.LoadFinishedNow();
  });
}

}  // namespace
