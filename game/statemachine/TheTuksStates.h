// The states of the game flow (TheTuksStateMachine). States that are machines themselves carry a
// four-character identifier. Each state moves the machine with the owner operations and delay 0, so
// a change it asks for takes effect at the machine's next update.
#pragma once

#include <cstdint>

class EWindow;

#include "game/statemachine/CreateATukBaseState.h"
#include "game/statemachine/InLevelBaseState.h"
#include "game/statemachine/LiveModeChangeHouseStateMachine.h"
#include "game/statemachine/LiveModeInitState.h"
#include "game/statemachine/PreGameState.h"
#include "game/statemachine/StateMachine.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/statemachine/TheTuksStateMachine.h"

// A machine state of the game flow with its four-character identifier.
#define TUKS_FOURCC(a, b, c, d) ((int32_t(a) << 24) | (int32_t(b) << 16) | (int32_t(c) << 8) | (d))

// ---- boot screens ----

class BootScreenPane;
class ERC;
class ERFont;
class ERShader;

// The platform notice screen: the console maker's licensing notice in the game font, white and
// centred on black, faded in over 0.5 s. No transition of the game flow enters it.
class TheTuksNGCLicenseState : public StateMachineState {
 public:
  static constexpr int kTextSize = 20;
  static constexpr float kFadeSeconds = 0.5f;

  TheTuksNGCLicenseState() : StateMachineState(TheTuksStateMachine::kLicense) {}
  // Takes a reference to the game font, sets the notice and starts it transparent.
  void Startup() override;
  // Lets go of the font.
  void Shutdown() override;
  // The alpha rises to 1 over the fade.
  void Update(float dt) override;
  // Black over the screen, then the notice at the screen's centre.
  void Draw(ERC* rc) override;

  const unsigned short* GetText() const { return m_text; }
  float GetAlpha() const { return m_alpha; }
  ERFont* GetFont() const { return m_font; }

 private:
  ERFont* m_font = nullptr;
  unsigned short m_text[kTextSize] = {};
  float m_alpha = 0.0f;
};

// The pane of a picture screen with the font its wrapper uses: EGlobal's game font, or a reference
// of its own to the game font when the game-wide state has none loaded.
class TuksBootPicture {
 public:
  TuksBootPicture() = default;
  ~TuksBootPicture() { Destroy(); }
  TuksBootPicture(const TuksBootPicture&) = delete;
  TuksBootPicture& operator=(const TuksBootPicture&) = delete;

  // Builds the pane through the screens' hook (null without one).
  void Build();
  void Destroy();
  BootScreenPane* Pane() const { return m_pane; }

 private:
  BootScreenPane* m_pane = nullptr;
  ERFont* m_fontRef = nullptr;
};

// The health-and-safety screen: pages A and B of the console's notice in the console's language,
// faded in over 0.5 s, A, B, A, B for 5 s each, then faded out over 0.5 s (at 20.5 s, or from
// 1.5 s on at any button of player 0), then the nunchuk screen. Its first update only activates
// the fader; the fade-in starts on the next, measured from the time in the state then.
class TheTuksNGCHealthWarningState : public StateMachineState {
 public:
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr float kPageSeconds = 5.0f;
  static constexpr float kSkipAfterSeconds = 1.5f;
  static constexpr float kEndSeconds = 20.5f;

  TheTuksNGCHealthWarningState() : StateMachineState(TheTuksStateMachine::kHealthWarning) {}
  void Startup() override;
  void Shutdown() override;
  void Reset() override;
  void Update(float dt) override;
  void Draw(ERC* rc) override;

  // "STRAPA_" or "STRAPB_", the picture size ("16_9_832X456" wide, "608X456" otherwise), "_" and
  // the language word of the console language (SC numbering; English for any other).
  static void PageShaderName(char page, int consoleLanguage, bool wide, char* out, int size);
  // Whether page A shows at `e` seconds after the fade-in started: the whole part of
  // (e - 0.5) / 5 is 0 or 2 (negative counting as 0).
  static bool ShowsPageA(float e);

  // The page the screen showed last ('A', 'B'; 0 before the first).
  char GetShownPage() const { return m_shownPage; }
  ERShader* GetPageA() const { return m_pageA; }
  ERShader* GetPageB() const { return m_pageB; }
  BootScreenPane* GetPane() const { return m_picture.Pane(); }
  float GetStartTime() const { return m_startTime; }

 private:
  TuksBootPicture m_picture;
  float m_startTime = 0.0f;
  char m_shownPage = 0;
  ERShader* m_pageA = nullptr;
  ERShader* m_pageB = nullptr;
};

// The screen that asks for the nunchuk, shown at once at full opacity. With a nunchuk on the
// first remote it leaves after 20 s, or from 1.5 s on at any button of player 0, with a 0.5 s
// fade-out; without one it stays. While it shows, the controller monitor's own nunchuk and remote
// messages for controller 0 are off.
class TheTuksWiiNunchuckRequiredState : public StateMachineState {
 public:
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr float kSkipAfterSeconds = 1.5f;
  static constexpr float kEndSeconds = 20.0f;

  TheTuksWiiNunchuckRequiredState() : StateMachineState(TheTuksStateMachine::kNunchuckRequired) {}
  void Startup() override;
  void Shutdown() override;
  void Reset() override;
  void Update(float dt) override;
  void Draw(ERC* rc) override;

  // "WII_NUNCHUCK_REQUIRED_" and the word of the game's language (quick-data numbering; UK English
  // for any other), with "_W" in widescreen.
  static void PictureName(int gameLanguage, bool wide, char* out, int size);
  BootScreenPane* GetPane() const { return m_picture.Pane(); }

 private:
  TuksBootPicture m_picture;
  ERShader* m_shader = nullptr;
};

// Switches the controller monitor off, the UI's drawing and updating on, lets the viewer read the
// controllers and passes on to the maker-logo movie as it starts; never draws.
class TheTuksMemCardCheckState : public StateMachineState {
 public:
  TheTuksMemCardCheckState() : StateMachineState(TheTuksStateMachine::kMemCardCheck) {}
  void Startup() override;
};

// The maker-logo movie: passes on as it starts while the debug option skip_startup_movies or
// skip_vorlo_logo is on; otherwise shows the logo screen (kept by GameData) until it reports done.
class TheTuksQvMovieState : public StateMachineState {
 public:
  TheTuksQvMovieState() : StateMachineState(TheTuksStateMachine::kQvMovie) {}
  void Startup() override;
  void Shutdown() override;
  void Update(float dt) override;
};

// Passes on to state 6 as it starts; never draws.
class TheTuksVorloLogoState : public StateMachineState {
 public:
  TheTuksVorloLogoState() : StateMachineState(TheTuksStateMachine::kVorloLogo) {}
  void Startup() override;
};

// Passes on to state 7 as it starts, on a black background; never draws.
class TheTuksTuksIntroMovieState : public StateMachineState {
 public:
  TheTuksTuksIntroMovieState() : StateMachineState(TheTuksStateMachine::kTuksIntroMovie) {}
  void Startup() override;
  void Shutdown() override;
};

// ---- start screen and main menu ----

// Releases the animated main-menu movie: g_pvn7_animated_main_menu is cleared; the movie's
// reference count is not changed.
void UnrefAnimatedMainMenu();

// The legal-notice check of the start screen and the menu states: a notice faded in (and neither
// faded nor fading out) that has been up for more than 5 s starts fading out.
void TuksLegalNoticeCheck();

// The system load on the background thread behind the loading screen (mode 0), then the start
// screen (8); after the game's own reset, the loading screen in mode 1 and the main menu's data
// (9) instead.
class TheTuksPreStartScreenLoading : public StateMachineState {
 public:
  TheTuksPreStartScreenLoading() : StateMachineState(TheTuksStateMachine::kPreStartScreenLoading) {}
  void Startup() override;
  void Update(float dt) override;
};

// The start prompt's colour and position (normalized, the text's top centre).
class EVec2;
class EVec4;
extern const EVec4 s_press_start_color;
extern const EVec2 s_press_start_position;

// The start screen's record: the running time, the prompt's blink (0.43 s on, 0.43 s off) and the
// prompt time, which starts the prompt after 5 s.
class StartScreenVars {
 public:
  static constexpr float kBlinkSeconds = 0.43f;
  static constexpr float kPromptDelaySeconds = 5.0f;

  StartScreenVars() { Startup(); }
  ~StartScreenVars() { Shutdown(); }
  StartScreenVars(const StartScreenVars&) = delete;
  StartScreenVars& operator=(const StartScreenVars&) = delete;

  void Startup();
  void Shutdown();
  void Reset();
  // The running time and the blink timer advance; at 0.43 s or more the blink flips and the timer
  // loses 0.43 s.
  void Update(float dt);
  // While the blink is on: the UI text of "press_start_ngc" in the game font at height 25, in
  // s_press_start_color, centred on s_press_start_position, with a drop shadow.
  void DrawPressStart(ERC* rc) const;

  float m_runningTime = 0.0f;
  float m_value1 = 15.0f;
  float m_blinkTimer = 0.0f;
  uint8_t m_blinkOn = 1;
  float m_promptCentreX = 0.5f;
  float m_promptCentreY = 0.805f;
  float m_promptWidth = 0.6f;
  float m_value6 = 0.0f;
  EWindow* m_window = nullptr;
  uint8_t m_bytes[4] = {};
  float m_promptTime = 0.0f;
};

// The start screen ('STRT'): one inner state, the start state, over the StartScreenVars record it
// owns while it is current.
class TheTuksStartScreenStateMachine : public StateMachine {
 public:
  static constexpr int32_t kStartStateId = 0;

  TheTuksStartScreenStateMachine()
      : StateMachine(TheTuksStateMachine::kStartScreen, TUKS_FOURCC('S', 'T', 'R', 'T')) {}
  void Startup() override;
  void Reset() override;
  void Update(float dt) override;
  void Shutdown() override;

  static StartScreenVars* GetVars() { return s_vars; }

 private:
  static StartScreenVars* s_vars;
};

// The start state ('FSTA'): the background and logo pictures and, after 5 s of prompt time, the
// blinking prompt; the start press (command 53) posts request 1, which starts the loading screen
// (mode 1); once it is up the game flow moves to the main menu's data (9).
class StartScreenStartState : public StateMachineFlow {
 public:
  static constexpr uint32_t kStartCommand = 53;

  StartScreenStartState()
      : StateMachineFlow(TheTuksStartScreenStateMachine::kStartStateId,
                         TUKS_FOURCC('F', 'S', 'T', 'A')) {}
  void Startup() override;
  void Shutdown() override;
  void Update(float dt) override;
  void Draw(ERC* rc) override;

  ERShader* GetBackground() const { return m_background; }
  ERShader* GetLogo() const { return m_logo; }

 private:
  ERShader* m_background = nullptr;
  ERShader* m_logo = nullptr;
  uint32_t m_backgroundId = 0;
  uint32_t m_logoId = 0;
};

// Loads the main menu's data in stages (sounds, "GLOBALS", the defaults job, the menu's data set,
// the animated menu movie), then the main menu (10). The stage timing closes as "Startup" the
// first time and "Restart" every later time.
class TheTuksEnterMainMenuState : public StateMachineState {
 public:
  static constexpr const char* kTimingName = "TheTuksEnterMainMenuState::Update()";

  TheTuksEnterMainMenuState() : StateMachineState(TheTuksStateMachine::kEnterMainMenu) {}
  void Startup() override;
  void Reset() override;
  void Update(float dt) override;
  void Draw(ERC*) override {}
  void DrawTopmost(ERC*) override {}

  uint32_t GetMenuSetId() const { return m_menuSetId; }
  const char* GetMenuSetName() const { return m_menuSetName; }
  bool HasCompletedOnce() const { return m_restart != 0; }
  // The label the stage timing was last closed with ("Startup", "Restart"); null before.
  const char* GetLastTimingLabel() const { return m_lastTimingLabel; }

 private:
  // One stage's work; true when the next stage runs in the same update.
  bool RunStage();

  uint32_t m_menuSetId = 0;
  char m_menuSetName[64] = {};
  uint8_t m_restart = 0;
  const char* m_lastTimingLabel = nullptr;
};

// The main menu, the hub that calls the pre-game states once the loading screen has faded in over
// it: request 30 (mode 3) and 27 (mode 4) call 11, 31 (mode 3) calls 17, 10 (mode 4) calls 18;
// 25 and 26 close the memory-device menu and tell the menu screen the start-game outcome; 1 is
// accepted and does nothing. A value returned to it is cleared: 1 rebuilds the menu in place (its
// Reset); any other value ends the game (unless the game-wide main-menu byte is set) and reloads
// the menu's data through 9.
class TheTuksMainMenuState : public StateMachine {
 public:
  TheTuksMainMenuState()
      : StateMachine(TheTuksStateMachine::kMainMenu, TUKS_FOURCC('F', 'M', 'A', 'I')) {}
  void Startup() override;
  void Reset() override;
  void Update(float dt) override;
  void Draw(ERC*) override {}
  void Shutdown() override;

  // The animated menu movie, the main-menu screen and the memory-device menu let go.
  void LeavingMainMenuCleanup() const;
  // The loading-screen mode and the state called for a flow request; false for requests the menu
  // does not leave on.
  static bool LeaveForRequest(int32_t request, int32_t* mode, int32_t* state);
};
