/*
 * Implements the boot screens, the start screen and the main menu of the game flow. A state takes
 * its fonts, shaders and data sets by reference in Startup, waits or fades in Update, and asks its
 * owner for the next state; Shutdown gives back what is still held. Longer work is cut into
 * numbered stages that poll background jobs instead of blocking. The main menu turns flow requests
 * into called states, and accepts one that changes the scene only after the loading screen is up.
 * Screens, sounds and UI calls go through hooks that may be unset, so they are tested before use.
 */
#include "game/statemachine/TheTuksStates.h"

#include <cstdio>

#include "base/EVec2.h"
#include "base/ELocString.h"
#include "base/EVec4.h"
#include "engine/core/EControllerManager.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/EFontManager.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/EAudioSampleManager.h"
#include "engine/ngc/EAudio.h"
#include "engine/ngc/EController.h"
#include "engine/ngc/ENgcRenderStateCache.h"
#include "engine/ngc/EVibrate.h"
#include "engine/resource/EDatasetManager.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/HDDThread.h"
#include "game/app/BG.h"
#include "game/app/EGlobal.h"
#include "game/app/ETuksApp.h"
#include "game/app/GameData.h"
#include "game/app/GameSound.h"
#include "game/app/GameUi.h"
#include "game/app/OptionsRecon.h"
#include "game/app/ZEMCheats.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/statemachine/BootScreenPane.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/StateMachineScreens.h"
#include "game/statemachine/TRCStateMachine.h"
#include "platform/sc/sc.h"

namespace {

using Flow = StateMachineFlow;

// The loading-screen handshake of a scene change: starts a load in the mode when none runs and
// answers true once the loading screen is up, so that the caller may accept its request.
bool TuksStatesLoadingScreenUp(int32_t mode) {
  // A load that is already running is used as it is, whatever its mode. The caller must leave its
  // request pending while the answer is false, because that request is what brings it back here on
  // the next update.
  if (!LoadingScreenStateMachine::LoadInProgress()) {
    LoadingScreenStateMachine::StartingLoad(mode);
    return false;
  }
  return LoadingScreenStateMachine::IsFadedIn();
}

}  // namespace

// ---- boot screens ----

void TuksBootPicture::Build() {
  // Lets Build run again without leaking the earlier pane or font reference.
  Destroy();
  // The game font is borrowed when it exists. Only when it does not is a reference taken, and
  // m_fontRef remembers it so that Destroy releases exactly what Build took.
  ERFont* font = _globals.GetGameFont();
  if (font == nullptr) {
    const uint32_t id = _globals.GetGameFontID();
    if (_fontman.IsValid(id)) m_fontRef = static_cast<ERFont*>(_fontman.AddRef(id, nullptr, 0));
    font = m_fontRef;
  }
  const StateMachineScreens& screens = GetStateMachineScreens();
  if (screens.createBootScreenPane) m_pane = screens.createBootScreenPane(font);
}

// The pane goes before the font reference because it was created with that font. Both pointers end
// up null, so a second call does nothing.
void TuksBootPicture::Destroy() {
  delete m_pane;
  m_pane = nullptr;
  if (m_fontRef != nullptr) {
    _fontman.DelRefAsync(m_fontRef->GetResId(), EResourceManager::kDelRefNormal);
    m_fontRef = nullptr;
  }
}

namespace {

// The black background of the picture screens, then the wrapper with its picture.
void TuksStatesDrawPicture(ERC* rc, BootScreenPane* pane) {
  if (rc == nullptr) return;
  if (ERShader* white = _globals.GetWhiteLineShader()) white->Select(rc, 0);
  // Opaque black over the whole 0 to 1 screen, so a pane at alpha 0 shows as black and its fades
  // run from and to black.
  rc->Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f),
           EVec4(0.0f, 0.0f, 0.0f, 1.0f), 0.0f);
  if (pane != nullptr) pane->Draw(rc);
}

// A shader reference by name when the archive has it; null otherwise.
ERShader* TuksStatesShaderRef(const char* name) {
  if (!_shaderman.IsValid(EResourceManager::CalcId(name, true))) return nullptr;
  return static_cast<ERShader*>(_shaderman.AddRef(name, nullptr, 0));
}

// Takes the pointer by reference to null it, which makes a repeated release harmless and keeps the
// caller from drawing with a shader it no longer holds.
void TuksStatesShaderRelease(ERShader*& shader) {
  if (shader == nullptr) return;
  _shaderman.DelRefAsync(shader->GetResId(), EResourceManager::kDelRefNormal);
  shader = nullptr;
}

bool TuksStatesWideScreen() { return _pGfx != nullptr && _pGfx->GetWiiWideScreen(); }

// Any button (mask 0xFFFF) of player 0's controller down.
bool TuksStatesPlayer0AnyButtonDown() {
  if (_pCtrlMan == nullptr) return false;
  EController* pad = _pCtrlMan->GetPlayerController(0);
  return pad != nullptr && (pad->GetBtnDownMask(EController::kNoFilter) & 0xFFFFu) != 0;
}

TRCStateMachine* TuksStatesMonitor() {
  return static_cast<TRCStateMachine*>(
      StateMachineManager::FindMachineById(TRCStateMachine::kMachineId));
}

void TuksStatesAllowControllerReading(bool allow) {
  if (GetGameUi().allowControllerReading) GetGameUi().allowControllerReading(allow);
}

void TuksStatesSetUnmappedControllerRead(int setting) {
  if (GetGameUi().setUnmappedControllerRead) GetGameUi().setUnmappedControllerRead(setting);
}

void TuksStatesStopRumble() {
  if (EVibrate* rumble = _globals.GetVibrate()) rumble->StopAllVibration();
}

void TuksStatesSetSoundGameMode(int32_t mode) {
  if (GetGameSound().setGameMode) GetGameSound().setGameMode(mode);
}

// GameData's pointer is cleared even when no delete hook is set. The main menu's Reset relies on
// that null to know that it has to create a new target.
void TuksStatesDeleteMainMenuTarget() {
  if (UI::MainMenuTarget* target = _gd.GetMainMenuTarget()) {
    if (GetStateMachineScreens().deleteMainMenuTarget)
      GetStateMachineScreens().deleteMainMenuTarget(target);
    _gd.SetMainMenuTarget(nullptr);
  }
}

void TuksStatesDeleteMemoryMenuTarget() {
  if (M2MTarget* target = _gd.GetMemoryMenuTarget()) {
    if (GetStateMachineScreens().deleteMemoryMenuTarget)
      GetStateMachineScreens().deleteMemoryMenuTarget(target);
    _gd.SetMemoryMenuTarget(nullptr);
  }
}

// Takes the console's language number from SCGetLanguage, which is not the game's own numbering: 3
// is French here but German in the function below. Numbers without a case fall back to English.
const char* TuksStatesHealthLanguage(int consoleLanguage) {
  switch (consoleLanguage) {
    case 3: return "FRENCH";
    case 2: return "GERMAN";
    case 5: return "ITALIAN";
    case 4: return "SPANISH_EU";
    case 6: return "DUTCH";
    default: return "ENGLISH";
  }
}

// Takes the game's language number from the quickdata manager; passing the console's number would
// pick the wrong picture. Here 2 is French and 13 Portuguese, and numbers without a case give UK
// English.
const char* TuksStatesNunchukLanguage(int gameLanguage) {
  switch (gameLanguage) {
    case 6: return "DUTCH";
    case 2: return "FRENCH";
    case 3: return "GERMAN";
    case 4: return "ITALIAN";
    case 13: return "PORTUGUESE";
    case 5: return "SPANISH";
    default: return "UK_ENGLISH";
  }
}

}  // namespace

namespace {

// The licensing notice of the platform screen (at most 19 characters and the terminator).
constexpr const char* kTuksStatesLicenseNotice = "Licensed product";
// The start screen's music, which loops until the game leaves the front end.
constexpr const char* kTuksStatesThemeMusic = "mu_Theme";

}  // namespace

void TheTuksNGCLicenseState::Startup() {
  // Releases the font of an earlier Startup first, so entering the state again does not leave an
  // extra reference behind.
  Shutdown();
  const uint32_t id = _globals.GetGameFontID();
  if (_fontman.IsValid(id)) m_font = static_cast<ERFont*>(_fontman.AddRef(id, nullptr, 0));
  ERFont::ConvertUtf8(kTuksStatesLicenseNotice, m_text, kTextSize);
  m_alpha = 0.0f;
}

void TheTuksNGCLicenseState::Shutdown() {
  if (m_font == nullptr) return;
  _fontman.DelRefAsync(m_font->GetResId(), EResourceManager::kDelRefNormal);
  m_font = nullptr;
}

void TheTuksNGCLicenseState::Update(float dt) {
  // Linear fade: each update adds its share of kFadeSeconds, so the text is opaque after that time
  // at any frame rate. The clamp keeps the alpha from growing past 1 while the screen stays up.
  m_alpha += dt / kFadeSeconds;
  if (m_alpha > 1.0f) m_alpha = 1.0f;
}

void TheTuksNGCLicenseState::Draw(ERC* rc) {
  if (rc == nullptr) return;
  // With no pane this paints only the black background, which appears even when the font is
  // missing.
  TuksStatesDrawPicture(rc, nullptr);
  if (m_font == nullptr) return;
  m_font->SetSize(25.0f, 1.0f, true);
  m_font->Select(rc);
  m_font->SetColor(EVec4(1.0f, 1.0f, 1.0f, m_alpha));
  m_font->Draw(rc, m_text, EVec2(0.5f, 0.5f), kFontAlignCenterX, kFontAlignCenterY, nullptr,
               nullptr, kFontMatrixGlyph, nullptr, true);
}

void TheTuksNGCHealthWarningState::PageShaderName(char page, int consoleLanguage, bool wide,
                                                  char* out, int size) {
  // The result has to match an archive name exactly, since the shader is looked up by an id
  // computed from it. Page 'A', language 3 and wide give "STRAPA_16_9_832X456_FRENCH"; page 'B',
  // language 1 and not wide give "STRAPB_608X456_ENGLISH".
  std::snprintf(out, size_t(size), "STRAP%c_%s_%s", page, wide ? "16_9_832X456" : "608X456",
                TuksStatesHealthLanguage(consoleLanguage));
}

bool TheTuksNGCHealthWarningState::ShowsPageA(float e) {
  // Counts whole page periods, starting half a second in; earlier times are clamped into period 0.
  // Periods 0 and 2 show page A, period 1 and everything from 3 on show page B. One and a half
  // periods after the half second, for example, whole is 1 and page B is up.
  float period = (e - 0.5f) / kPageSeconds;
  if (period < 0.0f) period = 0.0f;
  const int whole = int(period);
  return whole == 0 || whole == 2;
}

void TheTuksNGCHealthWarningState::Startup() {
  m_picture.Build();
  const int language = SCGetLanguage();
  const bool wide = TuksStatesWideScreen();
  char name[64];
  // Both pages are referenced up front, so Update can swap them by pointer alone. A page the
  // archive does not have stays null.
  PageShaderName('A', language, wide, name, sizeof name);
  m_pageA = TuksStatesShaderRef(name);
  PageShaderName('B', language, wide, name, sizeof name);
  m_pageB = TuksStatesShaderRef(name);
  if (BootScreenPane* pane = m_picture.Pane()) pane->SetPicture(m_pageA);
}

void TheTuksNGCHealthWarningState::Reset() {
  // Zero means that the fade-in has not begun; Update tests for it. The fade is left inactive and
  // the alpha at 0, so the picture stays invisible until Update starts it.
  m_startTime = 0.0f;
  m_shownPage = 0;
  BootScreenPane* pane = m_picture.Pane();
  if (pane == nullptr) return;
  pane->Reset();
  pane->FadeDeactivate();
  pane->SetAlpha(0.0f);
}

void TheTuksNGCHealthWarningState::Update(float dt) {
  BootScreenPane* pane = m_picture.Pane();
  if (pane == nullptr) {
    // Nothing to show without the screens: the notice passes on.
    OwnerSetNextState(TheTuksStateMachine::kNunchuckRequired, 0.0f);
    return;
  }
  // The first update after Reset only activates the fade; the clock and the fade-in start on a
  // later one.
  if (!pane->IsFadeActive()) {
    pane->FadeActivate();
    return;
  }
  const float timeInState = GetStateMachine()->GetTimeInState();
  // Page and skip times count from the start of the fade-in, not from entering the state. The
  // start time sticks only once the time in state is above 0, because 0 stands for unset.
  if (m_startTime <= 0.0f) {
    m_startTime = timeInState;
    pane->FadeIn(kFadeSeconds);
  } else {
    pane->FadeUpdate(dt);
  }
  // While the pane reports one of these fade states only its opacity is copied over. Paging and
  // the button test wait until none of them holds, so a fade-out under way cannot be started
  // again.
  if (pane->IsFadingIn() || pane->IsFadedIn() || pane->IsFadingOut()) {
    pane->SetAlpha(pane->GetFadeOpacity());
    return;
  }
  if (pane->IsFadedOut()) {
    pane->SetAlpha(pane->GetFadeOpacity());
    OwnerSetNextState(TheTuksStateMachine::kNunchuckRequired, 0.0f);
    return;
  }
  const float e = timeInState - m_startTime;
  // A button counts only after kSkipAfterSeconds, while kEndSeconds ends the notice without one.
  // Either way the next state is not requested here but above, when the pane reports that it has
  // faded out.
  if ((e >= kSkipAfterSeconds && TuksStatesPlayer0AnyButtonDown()) || e >= kEndSeconds) {
    pane->FadeOut(kFadeSeconds);
  } else {
    m_shownPage = ShowsPageA(e) ? 'A' : 'B';
    pane->SetPicture(m_shownPage == 'A' ? m_pageA : m_pageB);
  }
}

void TheTuksNGCHealthWarningState::Draw(ERC* rc) { TuksStatesDrawPicture(rc, m_picture.Pane()); }

void TheTuksNGCHealthWarningState::Shutdown() {
  // The pane was given the page shaders as its picture, so it is destroyed before they are
  // released.
  m_picture.Destroy();
  TuksStatesShaderRelease(m_pageA);
  TuksStatesShaderRelease(m_pageB);
}

void TheTuksWiiNunchuckRequiredState::PictureName(int gameLanguage, bool wide, char* out,
                                                  int size) {
  // Language 2 and wide give "WII_NUNCHUCK_REQUIRED_FRENCH_W"; language 0 and not wide give
  // "WII_NUNCHUCK_REQUIRED_UK_ENGLISH".
  std::snprintf(out, size_t(size), "WII_NUNCHUCK_REQUIRED_%s%s",
                TuksStatesNunchukLanguage(gameLanguage), wide ? "_W" : "");
}

void TheTuksWiiNunchuckRequiredState::Startup() {
  TRCStateMachine::Monitor(true, 0);
  m_picture.Build();
  char name[64];
  PictureName(_quickdataman.GetCurrentLanguage(), TuksStatesWideScreen(), name, sizeof name);
  m_shader = TuksStatesShaderRef(name);
  if (BootScreenPane* pane = m_picture.Pane()) pane->SetPicture(m_shader);
}

void TheTuksWiiNunchuckRequiredState::Reset() {
  BootScreenPane* pane = m_picture.Pane();
  if (pane == nullptr) return;
  pane->Reset();
  // Unlike the health notice this screen starts at full alpha and has no fade-in; the fade is
  // activated for the way out.
  pane->FadeActivate();
  pane->SetAlpha(1.0f);
}

void TheTuksWiiNunchuckRequiredState::Update(float dt) {
  BootScreenPane* pane = m_picture.Pane();
  // The fade is dealt with before the controller test. During the fade-out the update returns
  // here, so the exit steps below run once and the next state follows only when the picture is
  // gone.
  if (pane != nullptr) {
    pane->FadeUpdate(dt);
    if (pane->IsFadingIn() || pane->IsFadingOut()) {
      pane->SetAlpha(pane->GetFadeOpacity());
      return;
    }
    if (pane->IsFadedOut()) {
      OwnerSetNextState(TheTuksStateMachine::kMemCardCheck, 0.0f);
      return;
    }
  }
  TRCStateMachine* monitor = TuksStatesMonitor();
  if (monitor == nullptr) return;
  // Both notifications are kept off on each update that waits here, and the exit below turns them
  // on again. A new way out of this state has to do the same, or they stay disabled for the rest
  // of the game flow.
  monitor->DisableNotification(kPadDataRemote, 0);
  monitor->DisableNotification(kPadDataNunchuk, 0);
  const float timeInState = GetStateMachine()->GetTimeInState();
  // The pad type must be 1 for either way out. With another type the screen stays up past
  // kEndSeconds, and buttons have no effect.
  if (monitor->GetPadType() == 1 &&
      (timeInState >= kEndSeconds ||
       (timeInState >= kSkipAfterSeconds && TuksStatesPlayer0AnyButtonDown()))) {
    monitor->Reset();
    monitor->EnableNotification(kPadDataRemote, 0);
    monitor->EnableNotification(kPadDataNunchuk, 0);
    TRCStateMachine::Monitor(false, 0);
    // With a pane the fade-out comes first and the check at the top moves on afterwards; without
    // one there is nothing to fade, so the next state is requested directly.
    if (pane != nullptr) {
      pane->FadeOut(kFadeSeconds);
    } else {
      OwnerSetNextState(TheTuksStateMachine::kMemCardCheck, 0.0f);
    }
  }
}

void TheTuksWiiNunchuckRequiredState::Draw(ERC* rc) {
  TuksStatesDrawPicture(rc, m_picture.Pane());
}

void TheTuksWiiNunchuckRequiredState::Shutdown() {
  m_picture.Destroy();
  TuksStatesShaderRelease(m_shader);
}

// Passes straight on: the next state is requested in Startup, so the state has no Update of its
// own to wait in. What it leaves behind is UI drawing, UI updates and controller reading switched
// on.
void TheTuksMemCardCheckState::Startup() {
  TRCStateMachine::Monitor(false, 0);
  _globals.SetUIDrawEnable(true);
  _globals.SetUIUpdateEnable(true);
  TuksStatesAllowControllerReading(true);
  OwnerSetNextState(TheTuksStateMachine::kQvMovie, 0.0f);
}

void TheTuksQvMovieState::Startup() {
  TRCStateMachine::Monitor(false, 0);
  if (_pActualAudio != nullptr) _pActualAudio->SetMusicVolume(1.0f);
  const ZEMCheats& cheats = _globals.GetCheatRecord();
  // Either option leaves the logo target uncreated and moves on at once. Otherwise a target that
  // already exists is kept, and one is created only when GameData has none.
  if (cheats.skip_startup_movies || cheats.skip_vorlo_logo) {
    OwnerSetNextState(TheTuksStateMachine::kVorloLogo, 0.0f);
  } else {
    _globals.SetUIUpdateEnable(true);
    _globals.SetUIDrawEnable(true);
    const StateMachineScreens& screens = GetStateMachineScreens();
    if (_gd.GetLogoTarget() == nullptr && screens.createLogoTarget)
      _gd.SetLogoTarget(screens.createLogoTarget());
  }
  _gd.SetBlackGraphicsBackgroundColor();
}

void TheTuksQvMovieState::Update(float) {
  // Without a logo screen there is no movie to wait for.
  QvLTarget* logo = _gd.GetLogoTarget();
  const StateMachineScreens& screens = GetStateMachineScreens();
  // A missing isLogoDone hook counts as finished, since nothing could ever report the end of the
  // movie and the boot would stop here.
  if (logo == nullptr || screens.isLogoDone == nullptr || screens.isLogoDone(logo)) {
    OwnerSetNextState(TheTuksStateMachine::kVorloLogo, 0.0f);
  }
}

void TheTuksQvMovieState::Shutdown() {
  if (QvLTarget* logo = _gd.GetLogoTarget()) {
    if (GetStateMachineScreens().deleteLogoTarget) GetStateMachineScreens().deleteLogoTarget(logo);
    _gd.SetLogoTarget(nullptr);
  }
  // Undoes the black background set in Startup, which is set whether or not the movie is skipped.
  _gd.SetUglyGraphicsBackgroundColor();
}

void TheTuksVorloLogoState::Startup() {
  OwnerSetNextState(TheTuksStateMachine::kTuksIntroMovie, 0.0f);
}

void TheTuksTuksIntroMovieState::Startup() {
  TRCStateMachine::Monitor(false, 0);
  OwnerSetNextState(TheTuksStateMachine::kPreStartScreenLoading, 0.0f);
  _gd.SetBlackGraphicsBackgroundColor();
}

void TheTuksTuksIntroMovieState::Shutdown() { _gd.SetUglyGraphicsBackgroundColor(); }

// ---- start screen and main menu ----

void UnrefAnimatedMainMenu() {
  // Only forgets the global pointer; nothing is released here. The main menu's cleanup and its
  // Shutdown can therefore both call it.
  if (g_pvn7_animated_main_menu != nullptr) g_pvn7_animated_main_menu = nullptr;
}

void TuksLegalNoticeCheck() {
  // Starts the fade-out only for a notice that is fully in, not already on its way out, and has
  // been up long enough. That makes it fit for polling, and several states do so, because a notice
  // begun on the start screen may still be up in the main menu.
  if (_gd.LegalNoticeIsFadedIn() && !_gd.LegalNoticeIsFadedOut() && !_gd.LegalNoticeIsFadeOut() &&
      _gd.LegalNoticeUpLongEnough()) {
    _gd.LegalNoticeFadeOut();
  }
}

void TheTuksPreStartScreenLoading::Startup() {
  if (!LoadingScreenStateMachine::LoadInProgress()) LoadingScreenStateMachine::StartingLoad(0);
  SetStage(0);
}

void TheTuksPreStartScreenLoading::Update(float) {
  // Stage 0 starts the system load in the background, stage 1 polls it, and stage 2 does nothing,
  // so the next state is requested once.
  if (GetStage() == 0) {
    BGCall_InitSystemLoad();
    SetStage(1);
    return;
  }
  if (GetStage() != 1 || !BGCall_IsComplete()) return;
  LoadingScreenStateMachine::LoadFinishNow();
  if (_app.SkipToMainMenu()) {
    // Skipping the start screen also skips its StartingLoad(1), so the same load is started here,
    // and the loading machine is sent to its update state at once. The menu's data then loads
    // behind a loading screen on both routes.
    LoadingScreenStateMachine::StartingLoad(1);
    if (LoadingScreenStateMachine* loading = LoadingScreenStateMachine::GetSingleton())
      loading->CallState(LoadingScreenStateMachine::kUpdate);
    OwnerSetNextState(TheTuksStateMachine::kEnterMainMenu, 0.0f);
  } else {
    OwnerSetNextState(TheTuksStateMachine::kStartScreen, 0.0f);
  }
  SetStage(2);
}

// Shared by the start screen machine and its state. The machine owns it from Startup to Shutdown
// and it is null outside that span, so users test it first.
StartScreenVars* TheTuksStartScreenStateMachine::s_vars = nullptr;

void StartScreenVars::Startup() {
  if (m_window == nullptr) m_window = new EWindow();
}

void StartScreenVars::Shutdown() {
  delete m_window;
  m_window = nullptr;
}

void StartScreenVars::Reset() {
  m_runningTime = 0.0f;
  m_value1 = 15.0f;
  m_blinkTimer = 0.0f;
  m_blinkOn = 1;
  m_promptCentreX = 0.5f;
  m_promptCentreY = 0.805f;
  m_promptWidth = 0.6f;
  m_value6 = 0.0f;
  for (uint8_t& byte : m_bytes) byte = 0;
  m_promptTime = 0.0f;
}

void StartScreenVars::Update(float dt) {
  m_runningTime += dt;
  m_blinkTimer += dt;
  // Subtracting the period instead of zeroing the timer carries the remainder over: a timer 0.01 s
  // past the period goes on from 0.01, and the blink keeps its rate at uneven frame times. One
  // update toggles at most once.
  if (m_blinkTimer >= kBlinkSeconds) {
    m_blinkOn = m_blinkOn != 0 ? 0 : 1;
    m_blinkTimer -= kBlinkSeconds;
  }
}

const EVec4 s_press_start_color(0.47f, 0.78431f, 0.35f, 1.0f);
const EVec2 s_press_start_position(0.5f, 0.76f);

void StartScreenVars::DrawPressStart(ERC* rc) const {
  if (m_blinkOn == 0) return;
  ERFont* font = _globals.GetGameFont();
  if (font == nullptr) return;
  font->SetSize(25.0f, 1.0f, true);
  font->Select(rc);
  font->SetColor(s_press_start_color);
  const ELocString text = EGlobal::GetNewUIString("press_start_ngc", true);
  // A key without text shows as the key itself.
  unsigned short key[32] = {};
  // The buffer starts out zeroed, so without a key an empty string is drawn. With one, the
  // conversion is limited to the buffer's 32 units.
  if (!text.IsValid() && text.GetKey() != nullptr) ERFont::ConvertUtf8(text.GetKey(), key, 32);
  font->DrawDs(rc, text.IsValid() ? text.c_str() : key, s_press_start_position, kFontAlignCenterX,
               kFontAlignTop, nullptr, 2.0f, 1.0f, true);
}

void TheTuksStartScreenStateMachine::Startup() {
  StateMachine::Startup();
  if (_globals.GetCheatRecord().enable_sound && _pActualAudio != nullptr) {
    _pActualAudio->PlayMusic(EPMDesc(kTuksStatesThemeMusic, true));
    // The option is a percentage: 70 becomes 0.7. Without an options object kMaxVolume is used.
    const OptionsRecon* options = _globals.GetOptions();
    const int music = options != nullptr ? options->GetMusicVolume() : OptionsRecon::kMaxVolume;
    _pActualAudio->SetMusicVolume(float(music) / 100.0f);
  }
  delete s_vars;
  s_vars = new StartScreenVars();
  AddState(new StartScreenStartState());
  _datasetman.PreloadResource("startscreen");
  LoadingScreenStateMachine::LoadFinishing();
  if (GetStateMachineScreens().enableHomeButton) GetStateMachineScreens().enableHomeButton();
}

void TheTuksStartScreenStateMachine::Reset() {
  // The shared values are reset before the start state is queued, because that state's Startup
  // reads m_promptTime to decide on the legal notice.
  if (s_vars != nullptr) s_vars->Reset();
  StateMachine::Reset();
  _globals.SetListenFlag(true);
  if (_pCtrlMan != nullptr) _pCtrlMan->MapPlayerToController(0, 0);
  SetNextState(kStartStateId, 0.0f);
}

void TheTuksStartScreenStateMachine::Update(float dt) {
  if (s_vars != nullptr) s_vars->Update(dt);
  StateMachine::Update(dt);
}

void TheTuksStartScreenStateMachine::Shutdown() {
  StateMachine::Shutdown();
  // Startup adds a new start state each time, so the old one has to go here. The shared values are
  // deleted last, as the state uses them.
  DeleteAllStates();
  delete s_vars;
  s_vars = nullptr;
}

void StartScreenStartState::Startup() {
  TRCStateMachine::Monitor(true, 0);
  g_hddThread.SetPriorityHigh();
  StartScreenVars* vars = TheTuksStartScreenStateMachine::GetVars();
  if (vars != nullptr) {
    vars->m_runningTime = 0.0f;
    vars->m_blinkOn = 1;
    vars->m_blinkTimer = 0.0f;
    vars->m_bytes[2] = 1;
    // The prompt time is 0 only until the state has run for a while after the machine's Reset.
    // Entering the state again later leaves the legal notice alone.
    if (vars->m_promptTime == 0.0f) _gd.LegalNoticeFadeIn();
  }
  const char* background = TuksStatesWideScreen() ? "wii_start_screen_BG_w" : "wii_start_screen_BG";
  m_backgroundId = EResourceManager::CalcId(background, true);
  m_logoId = EResourceManager::CalcId(
      GameData::GetLocalizedTuks3Logo(_quickdataman.GetCurrentLanguage()), true);
  // Both pictures load in the background. Update fetches each pointer once its shader is loaded,
  // and until then Draw leaves that picture out.
  if (_shaderman.IsValid(m_backgroundId)) _shaderman.AddRefAsync(m_backgroundId);
  if (_shaderman.IsValid(m_logoId)) _shaderman.AddRefAsync(m_logoId);
}

void StartScreenStartState::Update(float) {
  if (m_background == nullptr && _shaderman.IsValid(m_backgroundId) &&
      _shaderman.IsLoaded(m_backgroundId))
    m_background = static_cast<ERShader*>(_shaderman.GetRef(m_backgroundId));
  if (m_logo == nullptr && _shaderman.IsValid(m_logoId) && _shaderman.IsLoaded(m_logoId))
    m_logo = static_cast<ERShader*>(_shaderman.GetRef(m_logoId));

  // A running load ends input on this screen. The state waits for the loading screen to cover the
  // picture, then asks through its machine's owner, because the next state belongs to the game
  // flow and not to the start screen machine.
  if (LoadingScreenStateMachine::LoadInProgress()) {
    TuksLegalNoticeCheck();
    if (LoadingScreenStateMachine::IsFadedIn()) {
      GetStateMachine()->OwnerSetNextState(TheTuksStateMachine::kEnterMainMenu, 0.0f);
    }
    return;
  }
  StartScreenVars* vars = TheTuksStartScreenStateMachine::GetVars();
  if (vars != nullptr) vars->m_promptTime += _dt;
  const StateMachineScreens& screens = GetStateMachineScreens();
  const bool messageShowing =
      screens.isControllerMessageShowing != nullptr && screens.isControllerMessageShowing();
  // A press counts only when no controller message is up and the prompt delay has passed, which is
  // also when Draw begins to show the prompt.
  if (!messageShowing && _pCtrlMan != nullptr &&
      _pCtrlMan->GetCmdPressedExclAllCtrl(kStartCommand, nullptr, EController::kNoFilter) &&
      vars != nullptr && vars->m_promptTime >= StartScreenVars::kPromptDelaySeconds) {
    _gd.LegalNoticeKill();
    if (screens.playSimulatorSound)
      screens.playSimulatorSound(EResourceManager::CalcId("UI_DEFAULT_CLICK", true));
    SetFlowRequest(GAMESTATE_MAIN_MENU);
  }
  // A press posts the request just above and it is taken in the same update. The same request
  // posted from elsewhere leaves the start screen by this route too.
  if (IsFlowRequestPending() && GetFlowRequest() == GAMESTATE_MAIN_MENU) {
    AcceptFlowRequest();
    PlayUISound("UI_SELECT");
    LoadingScreenStateMachine::StartingLoad(1);
  }
}

void StartScreenStartState::Draw(ERC* rc) {
  if (rc == nullptr) return;
  SetOrthoProjectionMode(true);
  const EVec4 white(1.0f, 1.0f, 1.0f, 1.0f);
  if (m_background != nullptr) {
    const float x = _pGfx != nullptr ? _pGfx->GetWiiWideScreenXOffsetScaled() : 0.0f;
    m_background->Select(rc, 0);
    // On a wide screen the picture is stretched by x on both sides: an offset of 0.1 makes it run
    // from -0.1 to 1.1. With x at 0 it covers exactly 0 to 1.
    rc->Rect(EVec2(-x, 0.0f), EVec2(1.0f + x, 1.0f), EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f), white,
             0.0f);
  }
  if (m_logo != nullptr) {
    m_logo->Select(rc, 0);
    // The logo is 0.625 wide and centred across the screen, with its middle at height 0.45, a
    // little above the centre.
    rc->Rect(EVec2(0.1875f, 0.115179f), EVec2(0.8125f, 0.784821f), EVec2(0.0f, 1.0f),
             EVec2(1.0f, 0.0f), white, 0.0f);
  }
  StartScreenVars* vars = TheTuksStartScreenStateMachine::GetVars();
  if (vars != nullptr && vars->m_promptTime >= StartScreenVars::kPromptDelaySeconds) {
    // Held at the delay so that the time does not grow while the screen waits; the tests here and
    // in Update use >= and still pass.
    vars->m_promptTime = StartScreenVars::kPromptDelaySeconds;
    vars->DrawPressStart(rc);
  }
  SetOrthoProjectionMode(false);
}

void StartScreenStartState::Shutdown() {
  // Released by id and under the same validity test as in Startup, so a shader that was requested
  // but never finished loading is let go as well.
  if (m_backgroundId != 0 && _shaderman.IsValid(m_backgroundId))
    _shaderman.DelRefAsync(m_backgroundId, EResourceManager::kDelRefNormal);
  if (m_logoId != 0 && _shaderman.IsValid(m_logoId))
    _shaderman.DelRefAsync(m_logoId, EResourceManager::kDelRefNormal);
  m_background = nullptr;
  m_logo = nullptr;
}

void TheTuksEnterMainMenuState::Reset() {
  TuksStatesStopRumble();
  SetStage(0);
  GameData::StageInitTiming(nullptr, 8);
  _gd.SetAuthorMode(false);
  _gd.SetNewGamePending(false);
}

void TheTuksEnterMainMenuState::Startup() {
  // Runs before the menu set is requested, so that what earlier scenes no longer reference is gone
  // when the new data comes in.
  if (_pResLoader != nullptr) _pResLoader->FreeUnreferencedResources();
  const char* name = _globals.GetCheatRecord().enable_new_main_menu ? "mainmenualt" : "mainmenu";
  std::snprintf(m_menuSetName, sizeof m_menuSetName, "%s", name);
  const uint32_t id = EResourceManager::CalcId(m_menuSetName, true);
  if (_datasetman.IsValid(id)) {
    _datasetman.AddRefAsync(id);
    m_menuSetId = id;
  } else {
    // An id of 0 tells stage 5 that there is no set to wait for or release.
    m_menuSetId = 0;
  }
}

namespace {

const char* const kTuksStatesMenuSounds[] = {
    "UI_BROWSE", "UI_SELECT",     "UI_BACK",           "UI_BROWSE_KBD", "UI_SPEED_1_TO_0",
    "UI_CANCEL", "UI_PDA_ROTATE", "UI_WARNING_DIALOG", "UI_OPEN",       "UI_CLOSE",
};

// The data set "GLOBALS": loaded, or one the archive does not have (which nothing would ever load,
// so waiting for it would hold the boot for good).
bool TuksStatesGlobalsDone() {
  const uint32_t id = EResourceManager::CalcId("GLOBALS", true);
  return !_datasetman.IsValid(id) || _datasetman.IsLoaded(id);
}

}  // namespace

// Returns true when the next stage may run in the same update and false when the work has to wait
// for a later one. A stage that waits returns false without changing the stage number, so it is
// tried again.
bool TheTuksEnterMainMenuState::RunStage() {
  switch (GetStage()) {
    case 0:
      SetStage(1);
      return true;
    case 1: {
      if (_pAudiosampleman != nullptr) {
        // The menu sounds are only requested; no stage waits for them.
        for (const char* sound : kTuksStatesMenuSounds) {
          const uint32_t id = EResourceManager::CalcId(sound, true);
          if (_pAudiosampleman->IsValid(id)) _pAudiosampleman->AddRefAsync(id);
        }
      }
      const uint32_t globals = EResourceManager::CalcId("GLOBALS", true);
      // With GLOBALS loaded and a fixed world present the menu is being entered again, and stages
      // 2 and 3 with their defaults job are skipped. In the other cases stage 2 waits for the data
      // set.
      if (!_datasetman.IsLoaded(globals)) {
        if (_datasetman.IsValid(globals)) _datasetman.AddRefAsync(globals);
        SetStage(2);
      } else {
        SetStage(GetFixedWorld() == nullptr ? 2 : 4);
      }
      return false;
    }
    case 2:
      if (!TuksStatesGlobalsDone()) return false;
      _globals.SetMainMenuEnteredByte(false);
      SetStage(3);
      return true;
    case 3:
      // Stages 3 and 6 wait for any earlier background job before they start their own, and the
      // stage after each waits for that job to finish.
      if (!BGCall_IsComplete()) return false;
      BGCall_SetDefaults();
      SetStage(4);
      return false;
    case 4:
      if (!BGCall_IsComplete()) return false;
      if (_globals.GetCheatRecord().enable_sound && _globals.GetOptions() != nullptr)
        GameSoundSetOldFXVolume(_globals.GetOptions()->GetEffectsVolume());
      if (_pGfx != nullptr)
        _pGfx->DisplayTiming(_globals.GetCheatRecord().display_performance_metrics,
                             EVec2(0.05f, 0.05f));
      SetStage(5);
      return false;
    case 5:
      if (m_menuSetId != 0) {
        if (!_datasetman.IsLoaded(m_menuSetId)) return false;
        // Gives back the reference taken in Startup as soon as the set is loaded; the state's
        // later stages do not need it.
        _datasetman.DelRefAsync(m_menuSetId, EResourceManager::kDelRefNormal);
      }
      SetStage(6);
      return true;
    case 6:
      if (!BGCall_IsComplete()) return false;
      BGCall_LoadMenuAnimation();
      SetStage(7);
      return false;
    case 7:
      if (!BGCall_IsComplete()) return false;
      OwnerSetNextState(TheTuksStateMachine::kMainMenu, 0.0f);
      // m_restart is set just below and Reset does not clear it, so later passes through this
      // state are timed as "Restart".
      m_lastTimingLabel = m_restart != 0 ? "Restart" : "Startup";
      GameData::StageEnd(kTimingName, m_lastTimingLabel, false);
      m_restart = 1;
      TuksStatesSetSoundGameMode(2);
      // Stage 8 is past the limit tested in Update, which keeps the main menu from being requested
      // again.
      SetStage(8);
      return false;
    default:
      return false;
  }
}

void TheTuksEnterMainMenuState::Update(float) {
  if (GetStage() > 7) return;
  GameData::StageStartFrame();
  const int32_t from = GetStage();
  // Runs stages until one asks to wait. From stage 0 the first update goes on to stage 1, which
  // sets 2 or 4 and returns false, so the timing below records 0 to 2 or 0 to 4.
  while (RunStage()) {
  }
  TuksLegalNoticeCheck();
  GameData::StageEndFrame(kTimingName, from, GetStage());
}

// ---- main menu ----

void TheTuksMainMenuState::LeavingMainMenuCleanup() const {
  UnrefAnimatedMainMenu();
  TuksStatesDeleteMainMenuTarget();
  TuksStatesDeleteMemoryMenuTarget();
}

void TheTuksMainMenuState::Startup() {
  g_hddThread.SetPriorityHigh();
  _globals.ClearPlayerCheats();
  StateMachine::Startup();
}

void TheTuksMainMenuState::Reset() {
  // With the byte set a game is kept: its state is not reset here, and the early return further
  // down also leaves the neighborhood file, the menu target and the loading screen untouched. The
  // input, sound and rumble settings between are applied in both cases.
  const bool keepGame = _globals.IsMainMenuByteSet();
  if (!keepGame) _gd.GamePlayReset();
  TuksStatesSetSoundGameMode(2);
  _gd.SetCreationQuitRequested(false);
  if (_pCtrlMan != nullptr) _pCtrlMan->UnmapPlayer(0);
  if (GetGameUi().setUseButtonFilters) GetGameUi().setUseButtonFilters(false);
  TuksStatesAllowControllerReading(true);
  _globals.SetListenFlag(false);
  TuksStatesSetUnmappedControllerRead(0);
  TuksStatesStopRumble();
  _gd.SetGameState(GameData::GameState(1));
  if (keepGame) return;
  if (NghResFile* file = GetNghResFile()) file->reset();
  const StateMachineScreens& screens = GetStateMachineScreens();
  // Leaving for a called state deletes the target, so backing out of that state, which runs Reset
  // again, builds a new one here.
  if (_gd.GetMainMenuTarget() == nullptr && screens.createMainMenuTarget)
    _gd.SetMainMenuTarget(screens.createMainMenuTarget());
  _globals.SetUIDrawEnable(true);
  _globals.SetUIUpdateEnable(true);
  // The loading screen is dismissed last, once the menu it uncovers exists.
  LoadingScreenStateMachine::LoadFinishing();
}

// Maps a request to its loading-screen mode and the state to call. GAMESTATE_PRE_GAME and
// GAMESTATE_NEW_GAME both lead to kPreGame and differ only in mode, 4 against 3. For other
// requests the outputs stay untouched.
bool TheTuksMainMenuState::LeaveForRequest(int32_t request, int32_t* mode, int32_t* state) {
  switch (request) {
    case Flow::GAMESTATE_PRE_GAME:
      *mode = 4;
      *state = TheTuksStateMachine::kPreGame;
      return true;
    case Flow::GAMESTATE_LIVE:
      *mode = 4;
      *state = TheTuksStateMachine::kZarqModeNewGame;
      return true;
    case Flow::GAMESTATE_NEIGHBORHOOD:
      *mode = 3;
      *state = TheTuksStateMachine::kNeighborhood;
      return true;
    case Flow::GAMESTATE_NEW_GAME:
      *mode = 3;
      *state = TheTuksStateMachine::kPreGame;
      return true;
    default:
      return false;
  }
}

void TheTuksMainMenuState::Update(float dt) {
  TuksLegalNoticeCheck();
  if (_gd.IsCreationQuitRequested()) _gd.SetCreationQuitRequested(false);
  // A called state's result comes before any pending request and has to be cleared, or the next
  // update would act on it again. Backing out rebuilds the menu in place; any other result shuts
  // the game down, unless the byte is set, and reloads the menu's data.
  const int32_t returned = OwnerGetReturnVal();
  if (returned != TheTuksStateMachine::kCallNone) {
    OwnerResetReturnVal();
    if (returned == TheTuksStateMachine::kCallBackedOut) {
      Reset();
    } else {
      if (!_globals.IsMainMenuByteSet()) _gd.GamePlayShutdown();
      OwnerSetNextState(TheTuksStateMachine::kEnterMainMenu, 0.0f);
    }
    return;
  }
  if (Flow::IsFlowRequestPending()) {
    const int32_t request = Flow::GetFlowRequest();
    const StateMachineScreens& screens = GetStateMachineScreens();
    int32_t mode = 0;
    int32_t state = 0;
    if (request == Flow::GAMESTATE_MAIN_MENU) {
      // The main menu is already here, so the request is simply taken off.
      Flow::AcceptFlowRequest();
    } else if (request == Flow::GAMESTATE_START_LOADED_GAME ||
               request == Flow::GAMESTATE_START_GAME_FAILED) {
      // The outcome of starting a saved game: the memory-device menu closes either way, and the
      // main menu is told true for a loaded game and false for a failed one. The menu's own states
      // still update afterwards.
      Flow::AcceptFlowRequest();
      TuksStatesDeleteMemoryMenuTarget();
      if (UI::MainMenuTarget* menu = _gd.GetMainMenuTarget(); menu && screens.mainMenuStartGameComplete)
        screens.mainMenuStartGameComplete(menu, request == Flow::GAMESTATE_START_LOADED_GAME);
    } else if (LeaveForRequest(request, &mode, &state)) {
      // Until the loading screen is up the request stays pending and the menu's own states stand
      // still. For GAMESTATE_LIVE one update starts a load in mode 4, and a later one accepts the
      // request and calls kZarqModeNewGame.
      if (!TuksStatesLoadingScreenUp(mode)) return;
      Flow::AcceptFlowRequest();
      if (request == Flow::GAMESTATE_LIVE) {
        // The quick new game keeps the memory-device menu.
        UnrefAnimatedMainMenu();
        TuksStatesDeleteMainMenuTarget();
      } else {
        LeavingMainMenuCleanup();
      }
      // A call rather than a change of state, so that the result comes back to this state and is
      // handled at the top of Update.
      OwnerCallState(state);
      return;
    }
  }
  StateMachine::Update(dt);
}

void TheTuksMainMenuState::Shutdown() {
  StateMachine::Shutdown();
  TuksStatesSetUnmappedControllerRead(-1);
  // The memory-device menu is not deleted here, so the one that a quick new game keeps is left
  // alone by this Shutdown.
  UnrefAnimatedMainMenu();
  TuksStatesDeleteMainMenuTarget();
}
