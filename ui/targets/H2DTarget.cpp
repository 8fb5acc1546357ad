/*
 * Runs the HUD screen of a level: its movie, the fading of its opacity, the speed controls and the
 * cancel command. The constructor loads the screen and registers the object with the game data;
 * the destructor undoes this. The movie talks to the object through GetVariable and SetVariable,
 * which mostly store state such as the current tab or a cancel request. Update, called once a
 * frame, acts on that state: pointer first, then a short start-up pause, then speed and cancel.
 * The simulator's speed is set here, while the live mode panel is told what to display.
 */
#include "ui/targets/H2DTarget.h"

#include <cstdio>
#include <cstring>

#include "base/Sscanf.h"
#include "engine/core/EControllerManager.h"
#include "engine/graphics/EFontManager.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERFont.h"
#include "engine/ngc/EController.h"
#include "engine/ngc/EVibrate.h"
#include "engine/resource/EResourceManager.h"
#include "game/animation/SAnimator2.h"
#include "game/app/EGlobal.h"
#include "game/world/EHouse.h"
#include "game/app/GameData.h"
#include "game/app/OptionsRecon.h"
#include "game/interactor/CursorMovementTracker.h"
#include "game/interactor/DirectInteractor.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/WiiMoteToGridInteractor.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "ui/core/CURTarget.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIScreenManager.h"
#include "ui/targets/G2DTarget.h"
#include "ui/targets/HUDTarget.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/livemode/LiveModeTarget.h"
#include "ui/targets/livemode/PieMenu.h"

// Opacity is in percent, and the cursor threshold is a distance in the units of m_cursor. With
// these values a resting pointer leaves the HUD at 100 for 150 frames, then takes 1 off per frame,
// so it reaches 0 on the 250th idle frame.
float H2DTarget::m_fSuperHudFade_MaxAlpha = 100.0f;
float H2DTarget::m_fSuperHudFade_CursorMovtThreshold = 140.0f;
float H2DTarget::m_fSuperHudFade_FrameThreshold = 150.0f;
float H2DTarget::m_fSuperHudFade_FrameAlphaDecrement = 1.0f;

namespace {

// Bytes in each answer of GetVariable, terminator included; a new answer copied there with strcpy
// must fit.
constexpr int kH2DAnswerSize = 32;
// Used both for the size of the grid interactor and for the H2D_MaxHoverItems answer, so that the
// movie and the grid agree.
constexpr int kH2DGridKeys = 4;
// The pointer counts as on the screen strictly inside these bounds (-1 to 1 is the screen).
constexpr float kH2DInsideX = 1.1f;
constexpr float kH2DInsideXWide = 1.42f;
constexpr float kH2DInsideY = 1.1f;
// The rumble of a tab under the pointer.
constexpr float kH2DTabRumble = 1.0f;
constexpr float kH2DTabRumbleTime = 0.05f;
char s_h2dSelect[] = "hudSel";
char s_h2dDeselect[] = "hudDeSelectAll";

bool H2DWideScreen() { return _pGfx != nullptr && _pGfx->GetWiiWideScreen(); }
bool H2DStopReadingPointer() { return _globals.GetCheatRecord().stop_reading_DPD; }

// Null without a controller manager or when player 0 has no controller index, so callers must
// check the result.
EController* H2DPlayerController() {
  if (_pCtrlMan == nullptr) return nullptr;
  const int index = _pCtrlMan->GetPlayerControllerIndex(0);
  return index >= 0 ? _pCtrlMan->GetController(uint32_t(index)) : nullptr;
}

}  // namespace

H2DTarget::H2DTarget() {
  const bool wide = H2DWideScreen();
  m_grid = std::make_unique<InteractorModule::WiiMoteToGridInteractor>(kH2DGridKeys, s_h2dSelect,
                                                                       nullptr, s_h2dDeselect);
  // A wide screen gets a wider horizontal range, 870 units against 670; the vertical range is the
  // same.
  m_tracker = wide ? std::make_unique<InteractorModule::CursorMovementTracker>(-110, 760, -35, 448)
                   : std::make_unique<InteractorModule::CursorMovementTracker>(-30, 640, -35, 448);
  m_tracker->SetEdgeFuzziness(8);
  m_hudAlpha = int32_t(m_fSuperHudFade_MaxAlpha);
  // The game data keeps no value that the HUD screen's start clears.
  BindDefaultFunctors();
  // The name must be set before the button filter is pushed, since the filter is pushed under it.
  m_name = "H2DTarget";
  UIObjectBaseInit();
  InstallUpdate(75);
  InstallDraw(25);
  // These names must match the strings compared in GetVariable, and those of the next loop the
  // ones in SetVariable; an installed name without a branch there gets an empty answer or is
  // ignored.
  for (const char* name : {"H2D_exists", "H2D_MaxHoverItems", "H2D_IsWideScreen"})
    InstallGetVariableCommand(name);
  for (const char* name : {"H2D_CANCEL", "H2D_R2", "HUD_rgKey", "HUD_SetCurrTab", "HUD_SetNoTab"})
    InstallSetVariableCommand(name);
  // The commands are installed before the screen is loaded, so they are already in place should
  // the movie use them while loading.
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
  // The game font, when its resource is there.
  if (_fontman.IsValid(_globals.GetGameFontID()))
    m_font = static_cast<ERFont*>(_fontman.AddRef(_globals.GetGameFontID(), nullptr, 0));
  // The filter stays pushed for the life of the screen, and IsFastCommandHeld reads the controller
  // through it.
  m_filter = pushKelButtonFilter(m_name);
  for (uint32_t command : {kCommandBack, kCommandHud, kCommandFast})
    addCmdToKelButtonFilter(m_filter, command);
  _gd.SetH2DTarget(this);
  if (cXPerson* person = _globals.GetSelectedPerson()) person->AttachToHUD(true);
  UIDB::UIDBSetInt("DisableAnalogNavigation", 1);
  CURTarget* cursor = CURTarget::Instance();
  // The destructor does the reverse of each branch and reads the cheat flag again, so the cursor's
  // references balance as long as the flag keeps its value while the screen exists.
  if (!H2DStopReadingPointer()) {
    cursor->AddVisibilityRef(m_cursorHandle, "H2DTarget::ShowCursor");
    cursor->SetCursorState(0);
  } else {
    cursor->DelVisibilityRef(m_cursorHandle, "H2DTarget::H2DTarget");
  }
}

H2DTarget::~H2DTarget() {
  if (cSimulator* simulator = GetSimulator()) simulator->ReleasePause();
  popKelButtonFilter(m_filter);
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  UIObjectBaseClean();
  CURTarget* cursor = CURTarget::Instance();
  if (!H2DStopReadingPointer())
    cursor->DelVisibilityRef(m_cursorHandle, "H2DTarget::~H2DTarget");
  else
    cursor->AddVisibilityRef(m_cursorHandle, "H2DTarget::~H2DTarget");
  // A screen deleted by anyone but its controller leaves no stale pointer behind.
  if (_gd.GetH2DTarget() == this) _gd.SetH2DTarget(nullptr);
  // The font's reference goes with the screen, so that HUDs made and deleted level after level
  // hold no more than one.
  if (m_font != nullptr) _fontman.DelRef(m_font, EResourceManager::kDelRefNormal);
}

// ---- The movie ----

char* H2DTarget::GetVariable(const char* name) {
  // Each answer is a new buffer that this class does not keep or free; it passes to the caller.
  char* answer = static_cast<char*>(TuksKelMalloc(kH2DAnswerSize));
  if (answer == nullptr) return nullptr;
  // Zeroing makes the answer to an unknown or null name an empty string.
  std::memset(answer, 0, kH2DAnswerSize);
  if (name == nullptr) return answer;
  if (std::strcmp(name, "H2D_exists") == 0) {
    std::strcpy(answer, "loaded");
  } else if (std::strcmp(name, "H2D_MaxHoverItems") == 0) {
    std::snprintf(answer, kH2DAnswerSize, "%d", kH2DGridKeys);
  } else if (std::strcmp(name, "H2D_IsWideScreen") == 0) {
    std::strcpy(answer, H2DWideScreen() ? "1" : "0");
  }
  return answer;
}

void H2DTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  if (std::strcmp(name, "H2D_CANCEL") == 0) {
    // The request is just noted here; UpdateCancel acts on it during a later Update and clears it.
    m_cancelRequest = true;
  } else if (std::strcmp(name, "H2D_R2") == 0) {
    if (EHouse* house = _globals.GetCurHouse()) {
      UIAUDIO::Instance()->PlaySound(EResourceManager::CalcId("UI_BROWSE", true));
      house->SetNextWallMode();
    }
  } else if (std::strcmp(name, "HUD_rgKey") == 0) {
    // The movie names its own keys; UpdatePointer then looks for the one under the cursor.
    if (value != nullptr) m_grid->AddKey(value);
  } else if (std::strcmp(name, "HUD_SetCurrTab") == 0) {
    if (!DoProcessDPDMovt() || value == nullptr) return;
    m_currentTab = AtoI(value);
    // Tab 3 is recorded, but it gives no rumble, does not restore the opacity and leaves
    // m_cursorOverHud as it was: coming from tab 1 it stays true, coming from no tab it stays
    // false.
    if (m_currentTab == 3) return;
    // Values outside 0 to 2 skip the rumble but still restore the opacity below.
    if (m_currentTab >= 0 && m_currentTab <= 2) {
      const OptionsRecon* options = _globals.GetOptions();
      if (EVibrate* rumble = _globals.GetVibrate();
          rumble != nullptr && options != nullptr && options->GetRumble())
        rumble->VibrateMotorOne(0, kH2DTabRumble, kH2DTabRumbleTime);
    }
    SetSuperHUDAlpha(m_fSuperHudFade_MaxAlpha);
    // While this is set, UpdatePointer keeps resetting the idle count, so the HUD does not fade
    // under the pointer.
    m_cursorOverHud = true;
  } else if (std::strcmp(name, "HUD_SetNoTab") == 0) {
    if (!DoProcessDPDMovt()) return;
    m_currentTab = kNoTab;
    m_cursorOverHud = false;
  }
}

// The opacity is kept as a whole number and the fraction is cut off, so a fade step of 0.5 would
// take 100 to 99, just as a step of 1 does.
void H2DTarget::SetSuperHUDAlpha(float alpha) {
  m_hudAlpha = int32_t(alpha);
  char text[16];
  std::snprintf(text, sizeof text, "%d", m_hudAlpha);
  const char* args[] = {text};
  KelViewer_CallFunction("hudSetAlpha", nullptr, nullptr, 1, args);
  KelViewer_CallFunction("rspSetAlpha", nullptr, nullptr, 1, args);
}

// ---- Questions ----

bool H2DTarget::DoProcessDPDMovt() const {
  // Shared gate of the tab messages and UpdatePointer: while it is false, hovering changes neither
  // the current tab nor the fade.
  return !m_hudReturnPending && !_gd.IsInGameDialog() && !G2DTarget::IsG2DSpawnedNow();
}

// The HUD and the simulator are checked first because the later tests need a HUD; any one failing
// condition hides the screen.
bool H2DTarget::ShouldH2DBeVisible() const {
  const HUDTarget* hud = _gd.GetHUDTarget();
  if (hud == nullptr || GetSimulator() == nullptr) return false;
  if (!_gd.IsInLevel() || !_gd.IsInLiveMode()) return false;
  if (HUDTarget::IsCameraHidingHud() || _globals.InNPCEditorBasedToolMode()) return false;
  if (hud->GetHudTransitionTarget() != 0) return false;
  return !LoadingScreenStateMachine::LoadInProgress();
}

// ---- Speed ----

void H2DTarget::DisplayFastForwardState(uint32_t state) {
  // Repeating the displayed state does not notify the panel again; it restarts the countdown in
  // Update, which falls back to the normal display once the repeats stop.
  if (state == m_displayedState) {
    m_rearm = kRearmFrames;
    return;
  }
  // The state is stored even when there is no panel to tell; DisplaySimulatorSpeed later brings a
  // new panel up to date.
  m_displayedState = state;
  const InGameTarget* arbiter = _gd.GetInGameTarget();
  if (std::shared_ptr<UI::LiveModeTarget> panel = arbiter != nullptr ? arbiter->GetLiveMode() : nullptr)
    panel->NotifySimulatorSpeedChanged(state);
}

// Shows the speed the simulator really has, without changing it; Update uses this until the speed
// controls are enabled.
void H2DTarget::DisplaySimulatorSpeed() {
  const cSimulator* simulator = GetSimulator();
  if (simulator == nullptr) return;
  const int speed = simulator->GetSpeed();
  uint32_t state = kDisplayNormal;
  // Pause is tested first, so a paused simulator whose speed is still fast shows as paused.
  if (simulator->IsPaused() || speed == cSimulator::kSpeedPause)
    state = kDisplayPaused;
  else if (cSimulator::IsInFastFowardState(speed))
    state = kDisplayFast;
  DisplayFastForwardState(state);
  // The simulator's own pause and resume tell the panel too; what it shows follows the speed.
  const InGameTarget* arbiter = _gd.GetInGameTarget();
  std::shared_ptr<UI::LiveModeTarget> panel = arbiter != nullptr ? arbiter->GetLiveMode() : nullptr;
  // Compares with the panel's own state, because DisplayFastForwardState stays silent when
  // m_displayedState already matches, even if the panel shows something else.
  if (panel != nullptr && panel->GetSpeedState() != int32_t(state))
    panel->NotifySimulatorSpeedChanged(state);
}

bool H2DTarget::IsFastCommandHeld() const {
  EController* controller = H2DPlayerController();
  return controller != nullptr && controller->GetCmdDown(kCommandFast, m_filter);
}

void H2DTarget::PlaySpeedSound(const char* name) {
  if (UIAUDIO* audio = UIAUDIO::Existing()) audio->PlaySound(EResourceManager::CalcId(name, true));
}

// Works out the wanted speed afresh each frame: a reason for fast speed is looked for first, then
// the conditions that forbid it, and the result is displayed and passed to the simulator.
void H2DTarget::UpdateSpeedControls() {
  cSimulator* simulator = GetSimulator();
  if (simulator == nullptr || !m_speedControlsEnabled || _gd.IsAuthorMode()) return;
  m_previousBits = m_currentBits;
  m_currentBits = IsFastCommandHeld() ? kFastBit : 0;
  // This is the speed wanted in the last frame, not the simulator's actual speed, so sounds follow
  // changes of the wish.
  m_previousSpeed = m_desiredSpeed;
  cXPerson* person = _globals.GetSelectedPerson();
  // A sleeping Tuk, or one working a career action, asks for fast speed (its record answers).
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  m_desiredSpeed = (record != nullptr &&
                    (record->IsSleeping() || record->GetNeighborPersonData(kFieldWorking) == 1))
                       ? cSimulator::kSpeedFast
                       : cSimulator::kSpeedNormal;
  if ((m_currentBits & kFastBit) != 0) m_desiredSpeed = cSimulator::kSpeedFast;
  if (m_desiredSpeed == cSimulator::kSpeedFast) {
    // These tests come after the button so that they overrule it: holding fast has no effect
    // without a selected Tuk, with fast forward disabled or while kite surfing.
    const SAnimator2* animator = person != nullptr ? person->GetSAnimator() : nullptr;
    if (!_globals.IsFastForwardEnabled() || person == nullptr ||
        (animator != nullptr && animator->IsKiteSurfing()))
      m_desiredSpeed = cSimulator::kSpeedNormal;
  }
  // Fast is not wanted during a pause. If the button is still held when the pause ends, the next
  // frame sees a change from normal to fast and plays the matching sound.
  if (simulator->IsPaused() && m_desiredSpeed != cSimulator::kSpeedPause)
    m_desiredSpeed = cSimulator::kSpeedNormal;

  if (m_desiredSpeed == cSimulator::kSpeedFastest || m_desiredSpeed == cSimulator::kSpeedFast)
    DisplayFastForwardState(kDisplayFast);
  else if (m_desiredSpeed == cSimulator::kSpeedPause)
    DisplayFastForwardState(kDisplayPaused);
  else
    DisplayFastForwardState(kDisplayNormal);

  // Acts once per change: pressing fast plays UI_SPEED_1_TO_2 and sets the fast speed, further
  // frames with the button held skip this block, and releasing it plays UI_SPEED_2_TO_1.
  if (m_desiredSpeed != m_previousSpeed) {
    if (m_desiredSpeed == cSimulator::kSpeedPause) {
      PlaySpeedSound("UI_SPEED_1_TO_0");
      simulator->IncPause();
    } else {
      if (m_previousSpeed == cSimulator::kSpeedPause) simulator->ReleasePause();
      if (m_desiredSpeed == cSimulator::kSpeedFastest || m_desiredSpeed == cSimulator::kSpeedFast)
        PlaySpeedSound("UI_SPEED_1_TO_2");
      else if (m_previousSpeed == cSimulator::kSpeedFast)
        PlaySpeedSound("UI_SPEED_2_TO_1");
      else
        PlaySpeedSound("UI_SPEED_0_TO_1");
      simulator->SetSpeed(cSimulator::TukSpeed(m_desiredSpeed));
    }
  }
  // Puts the wanted speed back if something else changed it since, but leaves a simulator standing
  // at the pause speed alone.
  if (simulator->GetSpeed() != cSimulator::kSpeedPause && simulator->GetSpeed() != m_desiredSpeed)
    simulator->SetSpeed(cSimulator::TukSpeed(m_desiredSpeed));
}

// ---- The frame ----

void H2DTarget::UpdatePointer() {
  // The controller is read last, once the other conditions allow it; on an early return the
  // buttons, the idle count and the opacity stay as they are.
  if (H2DStopReadingPointer() || !ShouldH2DBeVisible() || !DoProcessDPDMovt() ||
      !ReadControllerCursorPosition(_pCtrlMan))
    return;
  EVec2 pan(0.0f, 0.0f);
  m_tracker->Update(EVec2(0.0f, 0.0f), m_cursor, pan, false, m_cursorPosition);
  m_grid->FindKeyByCursorIntersection(m_cursor);
  // A pointer at x = 1.2 is inside on a wide screen and outside on a normal one.
  const float insideX = H2DWideScreen() ? kH2DInsideXWide : kH2DInsideX;
  const bool inside = m_cursorPosition.x > -insideX && m_cursorPosition.x < insideX &&
                      m_cursorPosition.y > -kH2DInsideY && m_cursorPosition.y < kH2DInsideY;
  if (!inside) {
    // The flag limits the movie call to the frame in which the pointer leaves; the idle count does
    // not advance while it is outside.
    if (m_buttonsShown) {
      m_buttonsShown = false;
      KelViewer_CallFunction("hudHideButtons", nullptr, nullptr, 0, nullptr);
    }
    return;
  }
  // Measured from the last resting point, not from the last frame, so a slow drift adds up and
  // finally counts as movement. With the threshold at 140, an offset of (100, 90) gives 18100,
  // below 19600, and is idle; (100, 100) gives 20000 and is movement.
  const float dx = m_cursor.x - m_restingCursor.x;
  const float dy = m_cursor.y - m_restingCursor.y;
  const float threshold = m_fSuperHudFade_CursorMovtThreshold;
  if (!m_cursorOverHud && dx * dx + dy * dy < threshold * threshold) {
    ++m_idleFrames;
    if (float(m_idleFrames) > m_fSuperHudFade_FrameThreshold && m_hudAlpha > 0) {
      float alpha = float(m_hudAlpha) - m_fSuperHudFade_FrameAlphaDecrement;
      if (alpha < 0.0f) alpha = 0.0f;
      SetSuperHUDAlpha(alpha);
    }
  } else {
    m_restingCursor = m_cursor;
    m_idleFrames = 0;
    // The test avoids two movie calls per frame while the HUD is already at full opacity.
    if (float(m_hudAlpha) < m_fSuperHudFade_MaxAlpha) SetSuperHUDAlpha(m_fSuperHudFade_MaxAlpha);
  }
  if (!m_buttonsShown) {
    m_buttonsShown = true;
    KelViewer_CallFunction("hudShowButtons", nullptr, nullptr, 0, nullptr);
    // A pointer coming back close to its old resting point does not count as movement above, so
    // the opacity is restored here as well.
    if (float(m_hudAlpha) < m_fSuperHudFade_MaxAlpha) SetSuperHUDAlpha(m_fSuperHudFade_MaxAlpha);
  }
}

void H2DTarget::UpdateCancel() {
  cXPerson* person = _globals.GetSelectedPerson();
  if (person != nullptr && m_cancelRequest) {
    // With the arbiter allowing the cancel and its pie menu hidden long enough, a waiting
    // behaviour dialog is released with the failure code.
    InGameTarget* arbiter = _gd.GetInGameTarget();
    std::shared_ptr<UI::PieMenu> menu = arbiter != nullptr ? arbiter->GetPieMenu() : nullptr;
    if (arbiter != nullptr && arbiter->CanDoAction(InGameTarget::kCancelAction) &&
        menu != nullptr && menu->IsMenuInvisibleLongEnough())
      cXObject::SetOverrideDialogReturnCode(kTreeFalse);
    // A successful cancel gives the sound and clears the menu; when there was nothing to cancel,
    // the simulator is told instead.
    if (person->CancelLastAction()) {
      if (UIAUDIO* audio = UIAUDIO::Existing())
        audio->PlaySound(EResourceManager::CalcId("UI_BACK", true));
      // Direct control forgets the Tuk's object action menu.
      if (auto* direct = dynamic_cast<InteractorModule::DirectInteractor*>(
              InteractorModule::InteractorManager::GetSingleton().GetPlayerInteractor(
                  0, InteractorModule::kDirectInteractor)))
        direct->ClearObjectActionMenu();
    } else if (cSimulator* simulator = GetSimulator()) {
      simulator->NotifyTukOfCancel();
    }
  }
  // Cleared even when no Tuk is selected, so an old request cannot cancel an action of a Tuk
  // selected later.
  m_cancelRequest = false;
}

void H2DTarget::Update() {
  UpdatePointer();
  // With m_startUp at 0 the first update pauses the simulator, and the next one releases it and
  // ends the start-up. Both return early, so a cancel request arriving in these frames waits,
  // while the pointer is already handled.
  if (m_startUp < kStartUpDone) {
    if (m_startUp == 0) {
      if (cSimulator* simulator = GetSimulator()) simulator->IncPause();
    } else {
      m_startUp = kStartUpDone;
      if (cSimulator* simulator = GetSimulator()) simulator->ReleasePause();
    }
    ++m_startUp;
    return;
  }
  // The speed controls take over once the player first holds the fast command with a Tuk
  // selected, or steers the Tuk with the stick (direct control then holds the normal speed: no
  // fast forward while the stick moves). Until then the household keeps the speed it was saved
  // with (the controls would hold the normal speed every frame), and the panel shows that speed.
  if (!m_speedControlsEnabled) {
    const auto* direct = dynamic_cast<const InteractorModule::DirectInteractor*>(
        InteractorModule::InteractorManager::GetSingleton().GetPlayerInteractor(
            0, InteractorModule::kDirectInteractor));
    if (_globals.GetSelectedPerson() != nullptr &&
        (IsFastCommandHeld() || (direct != nullptr && direct->HasSteered())))
      EnableSpeedControls(true);
    else if (_globals.GetSelectedPerson() != nullptr)
      DisplaySimulatorSpeed();
  }
  // Does nothing until the controls are enabled, but runs in the same frame in which the block
  // above enables them.
  UpdateSpeedControls();
  UpdateCancel();
  // A paused display is left alone when the countdown ends.
  if (m_rearm > 0 && --m_rearm == 0 && m_displayedState != kDisplayPaused)
    DisplayFastForwardState(kDisplayNormal);
  // The cursor is made transparent in each frame the HUD should be hidden; this class does not
  // raise its opacity again.
  if (!ShouldH2DBeVisible()) CURTarget::Instance()->SetCursorAlpha(0);
  // Comes last so that an active G2D screen leaves the normal display showing, whatever the steps
  // above chose.
  if (G2DTarget::IsG2DActiveNow()) DisplayFastForwardState(kDisplayNormal);
}
