// The HUD screen of a level (widget layout screen 33, "H2D"): the row of HUD buttons at the screen
// edge that the player reaches with the remote's pointer. It shows and hides the buttons as the
// pointer enters and leaves the screen, fades them while the pointer rests, lets the movie report
// the tab under the pointer, turns the held fast command (controller command 50) into the
// simulator's speed with its sounds, carries the back button's cancel to the selected Tuk, steps
// the wall display mode and holds the fire code's start-fire flag. The HUD controller (HUDTarget)
// makes and deletes it; the game data points at it while it lives.
//
// Movie names: gets "H2D_exists", "H2D_MaxHoverItems", "H2D_IsWideScreen"; sets "H2D_CANCEL",
// "H2D_R2", "HUD_rgKey", "HUD_SetCurrTab", "HUD_SetNoTab". Movie functions it calls on the root:
// "hudShowButtons", "hudHideButtons", "hudSetAlpha" with "rspSetAlpha", and through its key grid
// "hudSel" and "hudDeSelectAll".
// The speed controls take over when the player first holds the fast command with a Tuk selected;
// until then the speed is the game's, shown on the live-mode panel.
// A cancel of the Tuk's last action also clears direct control's object action menu.
#pragma once

#include <cstdint>
#include <memory>

#include "base/EVec2.h"
#include "ui/core/UIObjectBase.h"

class ERFont;
class UIDialog;
namespace InteractorModule {
class CursorMovementTracker;
class WiiMoteToGridInteractor;
}  // namespace InteractorModule

class H2DTarget : public UIObjectBase {
 public:
  static constexpr UIScreenID kScreen = 33;
  // Controller commands of the screen's button filter: back, the HUD's second command and fast.
  static constexpr uint32_t kCommandBack = 6;
  static constexpr uint32_t kCommandHud = 49;
  static constexpr uint32_t kCommandFast = 50;
  // The speed-button bit of the fast command.
  static constexpr int32_t kFastBit = 2;
  static constexpr int32_t kNoTab = 4;
  static constexpr int32_t kStartUpDone = 100;
  static constexpr int32_t kRearmFrames = 6;
  // The Tuk's record field that is 1 while it works a career action (fast speed wanted).
  static constexpr int kFieldWorking = 101;
  // The displayed fast-forward states.
  enum : uint32_t { kDisplayNormal = 0, kDisplayFast = 1, kDisplayPaused = 2 };

  static float m_fSuperHudFade_MaxAlpha;
  static float m_fSuperHudFade_CursorMovtThreshold;
  static float m_fSuperHudFade_FrameThreshold;
  static float m_fSuperHudFade_FrameAlphaDecrement;

  H2DTarget();
  ~H2DTarget() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  void Update() override;
  // The HUD screen draws nothing of its own.
  void Draw(ERC*) override {}

  // Sets the alpha (truncated) and sends it to "hudSetAlpha" and "rspSetAlpha".
  void SetSuperHUDAlpha(float alpha);
  // Pointer processing is allowed: no HUD return pending, the level's dialog flag clear and no
  // generic dialog spawned.
  bool DoProcessDPDMovt() const;
  bool ShouldH2DBeVisible() const;
  void DisplayFastForwardState(uint32_t state);
  bool EnableSpeedControls(bool on) {
    m_speedControlsEnabled = on;
    return true;
  }
  void UpdateSpeedControls();

  ERFont* GetFont() const { return m_font; }
  bool GetStartFire() const { return m_startFire; }
  void SetStartFire(bool on) { m_startFire = on; }
  bool IsHudReturnPending() const { return m_hudReturnPending; }
  bool IsCursorOverSuperHud() const { return m_cursorOverHud; }

  // Fixed answers: the HUD has no side panels, modeless dialogs or Tuk switcher of its own.
  bool CloseSidePanels() const { return false; }
  int32_t CountModelessDialogs() const { return 0; }
  void* GetTukSwitcherPlayer() const { return nullptr; }
  void DeactivateTukSwitcher() {}
  void SpawnIntroThoughtBalloon(UIDialog*) {}
  void NotifyLotStartOccured() {}
  void NotifyLotEndOccured() {}

  // State the frame works with.
  int32_t GetCurrentTab() const { return m_currentTab; }
  int32_t GetHudAlpha() const { return m_hudAlpha; }
  bool AreButtonsShown() const { return m_buttonsShown; }
  uint32_t GetDisplayedFastForwardState() const { return m_displayedState; }
  int32_t GetDesiredSpeed() const { return m_desiredSpeed; }
  bool IsCancelRequested() const { return m_cancelRequest; }
  bool AreSpeedControlsEnabled() const { return m_speedControlsEnabled; }
  int32_t GetStartUpCounter() const { return m_startUp; }

 private:
  // The simulator's own speed on the panel while the controls are off.
  void DisplaySimulatorSpeed();
  void UpdatePointer();
  void UpdateCancel();
  void PlaySpeedSound(const char* name);
  bool IsFastCommandHeld() const;

  ERFont* m_font = nullptr;  // the game font, referenced while the screen lives
  bool m_startFire = false;
  uint32_t m_filter = 0;
  bool m_cancelRequest = false;
  int32_t m_startUp = 0;
  bool m_speedControlsEnabled = false;
  int32_t m_previousBits = 0;
  int32_t m_currentBits = 0;
  int32_t m_previousSpeed = 0;
  int32_t m_desiredSpeed = 0;
  int32_t m_rearm = 0;
  uint32_t m_displayedState = kDisplayNormal;
  int32_t m_currentTab = kNoTab;
  std::unique_ptr<InteractorModule::WiiMoteToGridInteractor> m_grid;
  std::unique_ptr<InteractorModule::CursorMovementTracker> m_tracker;
  EVec2 m_cursor{0.0f, 0.0f};
  EVec2 m_restingCursor{0.0f, 0.0f};
  bool m_buttonsShown = false;
  bool m_hudReturnPending = false;
  bool m_cursorOverHud = false;
  int32_t m_idleFrames = 0;
  int32_t m_hudAlpha = 100;
};
