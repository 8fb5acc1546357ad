// The game flow's boot, start-screen and main-menu states: picture names and pages, the maker-logo
// skip, the start prompt's timing, the staged entry of the main menu and the menu's requests.
#include "game/statemachine/TheTuksStates.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/EControllerManager.h"
#include "engine/core/EEngine.h"
#include "engine/ngc/EAudio.h"
#include "engine/ngc/EController.h"
#include "game/app/EGlobal.h"
#include "game/app/ETuksApp.h"
#include "game/app/GameData.h"
#include "game/app/OptionsRecon.h"
#include "game/simulator/persons/Globs.h"
#include "game/statemachine/BootScreenPane.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/StateMachineScreens.h"
#include "platform/dvd/DVDHost.h"
#include "platform/os/OSHost.h"

namespace {

TEST(TheTuksBootNamesTest, HealthPagesFollowTheConsoleLanguageAndTheDisplayShape) {
  struct Case {
    char page;
    int language;
    bool wide;
    const char* name;
  };
  const Case cases[] = {
      {'A', 1, true, "STRAPA_16_9_832X456_ENGLISH"},
      {'B', 6, false, "STRAPB_608X456_DUTCH"},
      {'A', 3, false, "STRAPA_608X456_FRENCH"},
      {'B', 2, true, "STRAPB_16_9_832X456_GERMAN"},
      {'A', 5, false, "STRAPA_608X456_ITALIAN"},
      {'A', 4, true, "STRAPA_16_9_832X456_SPANISH_EU"},
      {'B', 0, false, "STRAPB_608X456_ENGLISH"},  // Japanese: English
      {'A', 7, false, "STRAPA_608X456_ENGLISH"},
  };
  for (const Case& c : cases) {
    char name[64];
    TheTuksNGCHealthWarningState::PageShaderName(c.page, c.language, c.wide, name, sizeof name);
    EXPECT_STREQ(name, c.name);
  }
}

TEST(TheTuksBootNamesTest, TheNunchukPictureFollowsTheGameLanguage) {
  struct Case {
    int language;
    bool wide;
    const char* name;
  };
  const Case cases[] = {
      {2, true, "WII_NUNCHUCK_REQUIRED_FRENCH_W"},
      {2, false, "WII_NUNCHUCK_REQUIRED_FRENCH"},
      {6, false, "WII_NUNCHUCK_REQUIRED_DUTCH"},
      {3, false, "WII_NUNCHUCK_REQUIRED_GERMAN"},
      {4, true, "WII_NUNCHUCK_REQUIRED_ITALIAN_W"},
      {5, false, "WII_NUNCHUCK_REQUIRED_SPANISH"},  // not "SPANISH_EU" here
      {13, false, "WII_NUNCHUCK_REQUIRED_PORTUGUESE"},
      {1, false, "WII_NUNCHUCK_REQUIRED_UK_ENGLISH"},
      {0, true, "WII_NUNCHUCK_REQUIRED_UK_ENGLISH_W"},
  };
  for (const Case& c : cases) {
    char name[64];
    TheTuksWiiNunchuckRequiredState::PictureName(c.language, c.wide, name, sizeof name);
    EXPECT_STREQ(name, c.name);
  }
}

TEST(TheTuksBootNamesTest, PagesAlternateEveryFiveSecondsAfterTheFadeIn) {
  struct Case {
    float e;
    bool pageA;
  };
  const Case cases[] = {
      {0.0f, true},  {0.5f, true},   {5.49f, true},  {5.5f, false}, {10.49f, false},
      {10.5f, true}, {15.49f, true}, {15.5f, false}, {20.4f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TheTuksNGCHealthWarningState::ShowsPageA(c.e), c.pageA) << c.e;
  }
}

TEST(TheTuksStartScreenVarsTest, ThePromptBlinksEvery043Seconds) {
  StartScreenVars vars;
  vars.Reset();
  EXPECT_EQ(vars.m_blinkOn, 1);
  EXPECT_EQ(vars.m_promptCentreY, 0.805f);
  std::vector<int> blink;
  for (int i = 0; i < 10; ++i) {
    vars.Update(0.1f);
    blink.push_back(vars.m_blinkOn);
  }
  // 0.1 .. 0.4 on; 0.5 off (the timer keeps 0.07); 0.9 on; ...
  EXPECT_EQ(blink, (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0, 1, 1}));
  vars.Reset();
  vars.Update(0.43f);
  EXPECT_EQ(vars.m_blinkOn, 0);  // at 0.43 exactly
  EXPECT_EQ(vars.m_blinkTimer, 0.0f);
  EXPECT_FLOAT_EQ(vars.m_runningTime, 0.43f);
}

// What the flow's screens were asked.
struct TuksScreensRecord {
  int menuCreated = 0;
  int menuDeleted = 0;
  int memoryDeleted = 0;
  std::vector<int> startGameOutcomes;
  int logoCreated = 0;
  int logoDeleted = 0;
  bool logoDone = false;
};
TuksScreensRecord* s_tuksScreens = nullptr;
int s_tuksMenuObject = 0;
int s_tuksMemoryObject = 0;
int s_tuksLogoObject = 0;

StateMachineScreens TuksRecordingScreens() {
  StateMachineScreens screens;
  screens.createMainMenuTarget = [] {
    ++s_tuksScreens->menuCreated;
    return reinterpret_cast<UI::MainMenuTarget*>(&s_tuksMenuObject);
  };
  screens.deleteMainMenuTarget = [](UI::MainMenuTarget*) { ++s_tuksScreens->menuDeleted; };
  screens.mainMenuStartGameComplete = [](UI::MainMenuTarget*, bool ok) {
    s_tuksScreens->startGameOutcomes.push_back(ok ? 1 : 0);
  };
  screens.deleteMemoryMenuTarget = [](M2MTarget*) { ++s_tuksScreens->memoryDeleted; };
  screens.createLogoTarget = [] {
    ++s_tuksScreens->logoCreated;
    return reinterpret_cast<QvLTarget*>(&s_tuksLogoObject);
  };
  screens.deleteLogoTarget = [](QvLTarget*) { ++s_tuksScreens->logoDeleted; };
  screens.isLogoDone = [](QvLTarget*) { return s_tuksScreens->logoDone; };
  return screens;
}

// A controller whose buttons the test sets for each frame.
class TuksStatesController : public EController {
 public:
  void Frame(uint32_t buttons) {
    ResetControllerData(true);
    UpdateButtonData(buttons);
    EController::Update();
  }
};

// The game flow and the loading screen as the application adds them, over recording screens and
// four scripted controllers with the game's command table.
class TheTuksStatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DVDHostReset();
    StateMachineFlow::m_stateRequest = 0;
    StateMachineFlow::m_stateCurrent = 0;
    m_savedScreens = GetStateMachineScreens();
    s_tuksScreens = &m_screens;
    SetStateMachineScreens(TuksRecordingScreens());
    m_savedManager = _pCtrlMan;
    for (int i = 0; i < 4; ++i) {
      m_savedPads[i] = EControllerManager::_ctrlPads[i];
      EControllerManager::_ctrlPads[i] = &m_pads[i];
    }
    m_manager = new EControllerManager();
    _pCtrlMan = m_manager;
    m_manager->MapControllerCommands(g_tuksCtrlCommands, g_tuksCtrlNumCommands);
    m_manager->Init();
    m_savedDt = _dt;
    _dt = kFrame;
    StateMachineManager::Startup();
    StateMachineManager::AddMachine(&m_flow);
    StateMachineManager::AddMachine(&m_loading);
  }
  void TearDown() override {
    m_flow.Shutdown();
    m_loading.DeleteLoadingScreen();
    StateMachineManager::Shutdown();
    Globs::ResetGameSingletons();
    _dt = m_savedDt;
    delete m_manager;
    _pCtrlMan = m_savedManager;
    for (int i = 0; i < 4; ++i) EControllerManager::_ctrlPads[i] = m_savedPads[i];
    SetStateMachineScreens(m_savedScreens);
    s_tuksScreens = nullptr;
    _globals.GetCheatRecord().skip_startup_movies = false;
    _globals.GetCheatRecord().skip_vorlo_logo = false;
    _gd.SetMemoryMenuTarget(nullptr);
    _gd.SetMainMenuTarget(nullptr);
    DVDHostReset();
  }
  // One frame: player 0's buttons, then the machines in the application's order.
  void Frame(uint32_t buttons = 0) {
    m_pads[0].Frame(buttons);
    m_flow.Update(kFrame);
    m_loading.Update(kFrame);
    if (m_trace.empty() || m_trace.back() != m_flow.GetCurStateId())
      m_trace.push_back(m_flow.GetCurStateId());
  }
  bool FramesUntil(int32_t id, int limit = 40) {
    for (int i = 0; i < limit && m_flow.GetCurStateId() != id; ++i) Frame();
    return m_flow.GetCurStateId() == id;
  }

  static constexpr float kFrame = 0.25f;
  static constexpr uint32_t kStartButton = 0x40;
  TheTuksStateMachine m_flow;
  LoadingScreenStateMachine m_loading;
  TuksScreensRecord m_screens;
  StateMachineScreens m_savedScreens;
  TuksStatesController m_pads[4];
  EController* m_savedPads[4] = {};
  EControllerManager* m_manager = nullptr;
  EControllerManager* m_savedManager = nullptr;
  float m_savedDt = 0.0f;
  std::vector<int32_t> m_trace;
};

// With skip_vorlo_logo on (and skip_startup_movies off) the maker-logo screen is never made;
// without it the flow waits in 4 until the logo reports done, then 5 and 6 pass on to 7.
TEST_F(TheTuksStatesTest, SkipVorloLogoSkipsTheMakerLogoScreen) {
  Frame();
  _globals.GetCheatRecord().skip_vorlo_logo = true;
  m_flow.SetNextState(TheTuksStateMachine::kMemCardCheck, 0.0f);
  Frame();
  EXPECT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kPreStartScreenLoading);
  EXPECT_EQ(m_screens.logoCreated, 0);
  EXPECT_TRUE(_globals.IsUIDrawEnabled());  // state 3 switched the UI on

  _globals.GetCheatRecord().skip_vorlo_logo = false;
  m_flow.SetNextState(TheTuksStateMachine::kMemCardCheck, 0.0f);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kQvMovie);
  EXPECT_EQ(m_screens.logoCreated, 1);
  EXPECT_NE(_gd.GetLogoTarget(), nullptr);
  m_screens.logoDone = true;
  Frame();
  Frame();
  EXPECT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kPreStartScreenLoading);
  EXPECT_EQ(m_screens.logoDeleted, 1);
  EXPECT_EQ(_gd.GetLogoTarget(), nullptr);
}

// The platform notice, entered by hand (no transition of the flow leads there): it holds the
// licensing notice, fades in over 0.5 s (frames of 0.25 s; its first update is the frame it is
// entered on) and stays, its alpha held at 1.
TEST_F(TheTuksStatesTest, TheLicenseScreenFadesInAndStays) {
  m_flow.SetNextState(TheTuksStateMachine::kLicense, 0.0f);
  auto* license = static_cast<TheTuksNGCLicenseState*>(
      m_flow.FindStateById(TheTuksStateMachine::kLicense));
  ASSERT_NE(license, nullptr);
  std::vector<float> alpha;
  for (int i = 0; i < 4; ++i) {
    Frame();
    alpha.push_back(license->GetAlpha());
  }
  EXPECT_EQ(alpha, (std::vector<float>{0.5f, 1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(m_trace, std::vector<int32_t>{TheTuksStateMachine::kLicense});
  std::string notice;
  for (const unsigned short* c = license->GetText(); *c != 0; ++c) notice += char(*c);
  EXPECT_EQ(notice, "Licensed product");
}

// A boot screen's pane that draws nothing: its fader works as the UI's does (the end of a fade is
// reported for one update, then the fader stands idle), and it keeps its picture and alpha.
class TuksFakeBootPane : public BootScreenPane {
 public:
  void Reset() override {}
  void SetPicture(ERShader* shader) override { m_picture = shader; }
  ERShader* GetPicture() const override { return m_picture; }
  void SetAlpha(float alpha) override { m_alpha = alpha; }
  float GetAlpha() const override { return m_alpha; }
  void Draw(ERC*) override {}
  void FadeActivate() override { m_flags = kActive; }
  void FadeDeactivate() override { m_flags = 0; }
  void FadeIn(float seconds) override { Start(seconds, kIn); }
  void FadeOut(float seconds) override { Start(seconds, kOut); }
  void FadeUpdate(float dt) override {
    if ((m_flags & kActive) == 0 || m_remaining == 0.0f) {
      m_flags &= ~(kOut | kFadedIn | kFadedOut);
      return;
    }
    m_remaining -= dt;
    if (m_remaining > 0.0f) return;
    m_remaining = 0.0f;
    if ((m_flags & kIn) != 0)
      m_flags = (m_flags & ~kIn) | kFadedIn;
    else if ((m_flags & kOut) != 0)
      m_flags = (m_flags & ~kOut) | kFadedOut;
  }
  bool IsFadeActive() const override { return (m_flags & kActive) != 0; }
  bool IsFadingIn() const override { return (m_flags & kIn) != 0; }
  bool IsFadedIn() const override { return (m_flags & kFadedIn) != 0; }
  bool IsFadingOut() const override { return (m_flags & kOut) != 0; }
  bool IsFadedOut() const override { return (m_flags & kFadedOut) != 0; }
  float GetFadeOpacity() const override {
    if ((m_flags & kIn) != 0) return (m_duration - m_remaining) / m_duration;
    if ((m_flags & kOut) != 0) return m_remaining / m_duration;
    return (m_flags & kFadedIn) != 0 ? 1.0f : 0.0f;
  }

 private:
  enum : uint32_t { kIn = 1, kOut = 2, kFadedIn = 4, kFadedOut = 8, kActive = 16 };
  void Start(float seconds, uint32_t running) {
    m_duration = m_remaining = seconds;
    m_flags = (m_flags & ~(kIn | kOut | kFadedIn | kFadedOut)) | running;
  }
  ERShader* m_picture = nullptr;
  float m_alpha = 0.0f;
  float m_duration = 0.0f;
  float m_remaining = 0.0f;
  uint32_t m_flags = 0;
};

// The health notice ignores a button of player 0 until 1.5 s after its fade-in started (frames
// of 0.25 s: a press at 1.25 s does nothing); a press at 1.5 s starts the 0.5 s fade-out, and the
// nunchuk notice follows.
TEST_F(TheTuksStatesTest, TheHealthNoticeTakesAButtonFromOneAndAHalfSeconds) {
  StateMachineScreens screens = TuksRecordingScreens();
  screens.createBootScreenPane = [](ERFont*) -> BootScreenPane* { return new TuksFakeBootPane; };
  SetStateMachineScreens(screens);
  m_flow.SetNextState(TheTuksStateMachine::kHealthWarning, 0.0f);
  auto* health = static_cast<TheTuksNGCHealthWarningState*>(
      m_flow.FindStateById(TheTuksStateMachine::kHealthWarning));
  ASSERT_NE(health, nullptr);
  const auto e = [&] {
    return health->GetStartTime() > 0.0f ? m_flow.GetTimeInState() - health->GetStartTime()
                                         : -1.0f;
  };
  float last = -1.0f;
  std::vector<float> fadeOutStarts;
  for (int i = 0; i < 20 && fadeOutStarts.empty(); ++i) {
    // The press is held in the frame whose e is 1.25 s and in the one whose e is 1.5 s.
    const float next = last >= 0.0f ? last + kFrame : -1.0f;
    Frame(next == 1.25f || next == 1.5f ? 0x0800u : 0u);
    ASSERT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kHealthWarning);
    last = e();
    ASSERT_NE(health->GetPane(), nullptr);
    if (health->GetPane()->IsFadingOut()) fadeOutStarts.push_back(last);
  }
  EXPECT_EQ(fadeOutStarts, std::vector<float>{1.5f});
  EXPECT_TRUE(FramesUntil(TheTuksStateMachine::kNunchuckRequired, 4));
}

// An audio device that keeps the music it was asked to play and its volume.
class StartScreenAudio : public EAudio {
 public:
  void InitAudio() override {}
  void Shutdown() override {}
  void Update() override {}
  void Flush(bool) override {}
  void AddEvent(QV_EVENT, EMsgQueue&, unsigned int) override {}
  void RemoveEvent(QV_EVENT, EMsgQueue&, unsigned int) override {}
  void PlayMusic(const EPMDesc& desc) override { played.push_back(desc.m_id); }
  void StopMusic() override {}
  void PauseMusic() override {}
  void ResumeMusic() override {}
  void SetMusicVolume(float v) override { volume = v; }
  float GetMusicVolume() override { return volume; }
  void SetMusicPan(float) override {}
  float GetMusicPan() override { return 0; }
  void SetMusicSpan(float) override {}
  float GetMusicSpan() override { return 0; }
  bool IsPlayingMusic() override { return !played.empty(); }
  EVoice* AudioAllocVoice() override { return nullptr; }
  void FreeVoice(EVoice*) override {}
  void AudioBindVoice(EVoice*, unsigned int) override {}
  void UnbindVoice(EVoice*) override {}
  void GetVoiceState(EVoice*, EVoiceDesc&) override {}
  void SetVoiceState(EVoice*, const EVoiceDesc&) override {}
  unsigned int GetIndexFromVoice(EVoice*) override { return 0; }
  EVoice* GetVoiceFromIndex(unsigned char) override { return nullptr; }

  std::vector<uint32_t> played;
  float volume = -1.0f;
};

// With sound on, the start screen plays the theme music at the options' music volume (a
// percentage); with sound off it plays nothing.
TEST_F(TheTuksStatesTest, TheStartScreenPlaysTheThemeAtTheOptionsMusicVolume) {
  const bool soundBefore = _globals.GetCheatRecord().enable_sound;
  const bool hadOptions = _globals.GetOptions() != nullptr;
  if (!hadOptions) _globals.ReplaceOptions(new OptionsRecon());
  const int8_t volumeBefore = _globals.GetOptions()->GetMusicVolume();
  _globals.GetOptions()->SetMusicVolume(40);
  for (const bool sound : {false, true}) {
    _globals.GetCheatRecord().enable_sound = sound;
    StartScreenAudio audio;
    m_flow.SetNextState(TheTuksStateMachine::kStartScreen, 0.0f);
    Frame();
    ASSERT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kStartScreen);
    if (sound) {
      EXPECT_EQ(audio.played, std::vector<uint32_t>{EPMDesc("mu_Theme", true).m_id});
      EXPECT_FLOAT_EQ(audio.volume, 0.4f);
    } else {
      EXPECT_TRUE(audio.played.empty());
      EXPECT_FLOAT_EQ(audio.volume, -1.0f);  // never set
    }
    m_flow.SetNextState(TheTuksStateMachine::kLicense, 0.0f);
    Frame();
  }
  _globals.GetOptions()->SetMusicVolume(volumeBefore);
  if (!hadOptions) _globals.ReplaceOptions(nullptr);
  _globals.GetCheatRecord().enable_sound = soundBefore;
}

// The start screen: the prompt shows after 5 s of prompt time; a start press before then does
// nothing; one at 5 s or later posts request 1, which starts the loading screen (mode 1), and once
// it is up the flow moves on to the main menu's data.
TEST_F(TheTuksStatesTest, TheStartPressCountsOnlyAfterFiveSecondsOfPrompt) {
  m_flow.SetNextState(TheTuksStateMachine::kStartScreen, 0.0f);
  Frame();
  ASSERT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kStartScreen);
  StartScreenVars* vars = TheTuksStartScreenStateMachine::GetVars();
  ASSERT_NE(vars, nullptr);
  EXPECT_EQ(_gd.GetLegalNoticeFlags(), GameData::kLegalFadingIn);  // prompt time 0 at the start
  // Frames of 0.25 s: the prompt time reaches 4.75 s after 19 more frames.
  while (vars->m_promptTime < 4.75f) Frame();
  EXPECT_EQ(vars->m_promptTime, 4.75f);
  // The frame's time is added before the press is read: a press on the frame that reaches 5.0 s
  // counts.
  Frame(kStartButton);
  EXPECT_EQ(vars->m_promptTime, 5.0f);
  EXPECT_EQ(StateMachineFlow::GetCurrentState(), StateMachineFlow::GAMESTATE_MAIN_MENU);
  EXPECT_TRUE(LoadingScreenStateMachine::LoadInProgress());
  EXPECT_EQ(m_loading.GetMode(), 1);
  ASSERT_TRUE(FramesUntil(TheTuksStateMachine::kEnterMainMenu));
  EXPECT_EQ(TheTuksStartScreenStateMachine::GetVars(), nullptr);  // gone with the start screen
}

TEST_F(TheTuksStatesTest, AStartPressBeforeFiveSecondsIsIgnored) {
  m_flow.SetNextState(TheTuksStateMachine::kStartScreen, 0.0f);
  Frame();
  StartScreenVars* vars = TheTuksStartScreenStateMachine::GetVars();
  ASSERT_NE(vars, nullptr);
  while (vars->m_promptTime < 4.5f) Frame();
  Frame(kStartButton);  // 4.75 s
  Frame();
  EXPECT_FALSE(LoadingScreenStateMachine::LoadInProgress());
  EXPECT_EQ(StateMachineFlow::GetCurrentState(), StateMachineFlow::GAMESTATE_NONE);
  EXPECT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kStartScreen);
  Frame();
  Frame();
  EXPECT_GE(vars->m_promptTime, 5.0f);
  Frame(kStartButton);
  EXPECT_TRUE(LoadingScreenStateMachine::LoadInProgress());
}

// An archive without "GLOBALS" (or without the menu's data set) does not hold the main menu's
// entry: such a set counts as done.
// Runs the body as the initial thread of a virtual-time run: the background jobs' completion polls
// sleep.
void TuksStatesInRun(const std::function<void()>& body) {
  OSHostConfig config;
  const int status = OSHostRun(
      config,
      [](void* arg) {
        (*static_cast<const std::function<void()>*>(arg))();
        return 0;
      },
      const_cast<std::function<void()>*>(&body));
  EXPECT_EQ(status, 0);
}

TEST_F(TheTuksStatesTest, EnteringTheMainMenuPassesDataSetsTheArchiveLacks) {
  TuksStatesInRun([this] {
    m_flow.SetNextState(TheTuksStateMachine::kEnterMainMenu, 0.0f);
    ASSERT_TRUE(FramesUntil(TheTuksStateMachine::kMainMenu, 20));
    auto* enter = static_cast<TheTuksEnterMainMenuState*>(
        m_flow.FindStateById(TheTuksStateMachine::kEnterMainMenu));
    EXPECT_STREQ(enter->GetMenuSetName(), "mainmenu");
    EXPECT_EQ(enter->GetMenuSetId(), 0u);
    EXPECT_STREQ(enter->GetLastTimingLabel(), "Startup");
    EXPECT_EQ(m_screens.menuCreated, 1);  // the menu screen made by the main menu's Reset
    EXPECT_EQ(_gd.GetMainMenuTarget(), reinterpret_cast<UI::MainMenuTarget*>(&s_tuksMenuObject));

    // The second entry (after a game) closes its timing as "Restart". The menu's screen went
    // with the menu and is made again.
    _globals.GetCheatRecord().enable_new_main_menu = true;
    m_flow.SetNextState(TheTuksStateMachine::kEnterMainMenu, 0.0f);
    ASSERT_TRUE(FramesUntil(TheTuksStateMachine::kEnterMainMenu, 2));
    ASSERT_TRUE(FramesUntil(TheTuksStateMachine::kMainMenu, 20));
    EXPECT_STREQ(enter->GetMenuSetName(), "mainmenualt");
    EXPECT_STREQ(enter->GetLastTimingLabel(), "Restart");
    EXPECT_EQ(m_screens.menuDeleted, 1);
    EXPECT_EQ(m_screens.menuCreated, 2);
    _globals.GetCheatRecord().enable_new_main_menu = false;
  });
}

// The main menu's answer to each flow request.
struct MenuRequestCase {
  int32_t request;
  int32_t mode;          // the loading screen's mode, -1 for none
  int32_t stateAfter;    // the flow's state after the request was taken
  int menuDeleted;       // main-menu screens deleted
  int memoryDeleted;     // memory-device menus deleted
  int outcome;           // the start-game completion told, -1 none
  bool stillPending;     // the request is left pending
};

class TheTuksMenuRequestTest : public TheTuksStatesTest,
                               public ::testing::WithParamInterface<MenuRequestCase> {};

TEST_P(TheTuksMenuRequestTest, TheMainMenuAnswersItsRequests) {
  const MenuRequestCase& c = GetParam();
  m_flow.SetNextState(TheTuksStateMachine::kMainMenu, 0.0f);
  ASSERT_TRUE(FramesUntil(TheTuksStateMachine::kMainMenu));
  _gd.SetMemoryMenuTarget(reinterpret_cast<M2MTarget*>(&s_tuksMemoryObject));
  StateMachineFlow::SetFlowRequest(StateMachineFlow::eGameState(c.request));
  m_flow.Update(kFrame);
  if (c.mode >= 0) {
    // The handshake: the load starts, the request waits for the loading screen.
    EXPECT_TRUE(LoadingScreenStateMachine::LoadInProgress());
    EXPECT_EQ(m_loading.GetMode(), c.mode);
    EXPECT_TRUE(StateMachineFlow::IsFlowRequestPending());
    EXPECT_EQ(m_screens.menuDeleted, 0);
    m_flow.Update(kFrame);  // accepted; the call takes effect at the next update
    EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());
    m_flow.Update(kFrame);
    EXPECT_EQ(m_flow.GetCallDepth(), 1u);
  } else {
    m_flow.Update(kFrame);
    EXPECT_FALSE(LoadingScreenStateMachine::LoadInProgress());
    EXPECT_EQ(m_flow.GetCallDepth(), 0u);
  }
  EXPECT_EQ(StateMachineFlow::IsFlowRequestPending(), c.stillPending);
  EXPECT_EQ(m_flow.GetCurStateId(), c.stateAfter);
  EXPECT_EQ(m_screens.menuDeleted, c.menuDeleted);
  EXPECT_EQ(m_screens.memoryDeleted, c.memoryDeleted);
  if (c.outcome < 0) {
    EXPECT_TRUE(m_screens.startGameOutcomes.empty());
  } else {
    EXPECT_EQ(m_screens.startGameOutcomes, std::vector<int>{c.outcome});
  }
  m_loading.LoadFinishedNow();
}

void PrintTo(const MenuRequestCase& c, std::ostream* os) { *os << "request " << c.request; }

INSTANTIATE_TEST_SUITE_P(
    Requests, TheTuksMenuRequestTest,
    ::testing::Values(
        // New game and saved game: clean-up, then the pre-game state's first stage.
        MenuRequestCase{30, 3, TheTuksStateMachine::kPreGame, 1, 1, -1, false},
        MenuRequestCase{27, 4, TheTuksStateMachine::kPreGame, 1, 1, -1, false},
        MenuRequestCase{31, 3, TheTuksStateMachine::kNeighborhood, 1, 1, -1, false},
        // The quick new game keeps the memory-device menu.
        MenuRequestCase{10, 4, TheTuksStateMachine::kZarqModeNewGame, 1, 0, -1, false},
        MenuRequestCase{25, -1, TheTuksStateMachine::kMainMenu, 0, 1, 1, false},
        MenuRequestCase{26, -1, TheTuksStateMachine::kMainMenu, 0, 1, 0, false},
        MenuRequestCase{1, -1, TheTuksStateMachine::kMainMenu, 0, 0, -1, false},
        MenuRequestCase{9, -1, TheTuksStateMachine::kMainMenu, 0, 0, -1, true}),
    [](const ::testing::TestParamInfo<MenuRequestCase>& info) {
      return "Request" + std::to_string(info.param.request);
    });

}  // namespace
