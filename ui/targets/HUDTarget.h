// The live-mode HUD controller: made by the level when live mode (or person creation inside a
// level) starts and deleted when the level is left. It makes the HUD screen (H2DTarget) and, when
// the current game's state holds none, the in-game screen arbiter, and deletes both with itself.
// Beside that it keeps the UI database's clock values current (the first frame, then every 30
// frames), tracks the HUD's show and hide states and the HUD mode the behaviour trees ask for,
// holds the motive curves those trees load, asks the HUD movie to show, hide or change mode, and
// answers the HUD's variables when asked on the object (it registers no movie names).
// The first HUD takes a reference on the game font (the class's m_pFont), kept for the run.
#pragma once

#include <cstdint>
#include <memory>

#include "game/simulator/needs/MotiveCurveSet.h"
#include "ui/core/UIObjectBase.h"

class ERFont;
class H2DTarget;
class InGameTarget;

// The HUD's motive curves: `count` curves of `points` points each, curve i driving motive i.
class MotiveCurveTable {
 public:
  MotiveCurveTable(int count, int points);
  MotiveCurveSet& Set() { return m_set; }
  int Count() const { return m_count; }
  const MotiveCurve& Curve(int i) const { return m_curves[i]; }
  int32_t Motive(int i) const { return m_motives[i]; }

 private:
  int m_count;
  std::unique_ptr<MotiveCurve[]> m_curves;
  std::unique_ptr<int32_t[]> m_motives;
  MotiveCurveSet m_set;
};

class HUDTarget : public UIObjectBase {
 public:
  // HUD states as the movie reports them.
  enum : int32_t { kHudHidden = 0, kHudHiding = 1, kHudShown = 2 };
  // The transition target while the game goes back to the main menu.
  static constexpr int32_t kTransitionMainMenu = 1;
  static constexpr int32_t kClockPeriod = 30;
  static constexpr int kCurvePoints = 8;
  // The tutorial stage of the whole game: past every stage that locks the HUD.
  static constexpr int32_t kTutorialStage = 10;
  // Lock bits: the movie's show and hide calls held back; the interaction menu unavailable.
  static constexpr int32_t kLockShowHide = 1;
  static constexpr int32_t kLockMenu = 2;
  static const char* const s_strMeterIcons[5];
  // The game font (null until a HUD found it).
  static inline ERFont* m_pFont = nullptr;

  HUDTarget();
  ~HUDTarget() override;

  void SetVariable(const char* name, const char* value) override { SetPlayerVariable(name, value); }
  char* GetVariable(const char* name) override { return GetPlayerVariable(name); }
  unsigned short* GetLocalizable(const char* name) override { return GetPlayerLocalizable(name); }
  void Update() override;

  void SetPlayerVariable(const char* name, const char* value);
  char* GetPlayerVariable(const char* name);
  unsigned short* GetPlayerLocalizable(const char* name);

  // Writes "mins", "secs", "hours24", "meridian" and "hours" from the simulator's clock.
  void UpdateClock() const;
  void UpdateTutorialLocks();
  // The locks of a tutorial stage (-1 to 6 lock; 7 and above do not).
  static int32_t GetTutorialLocks(int32_t stage);
  void ShowHUD();
  void HideHUD() const;
  bool RequestHUD(short mode, short subMode, short value);
  bool ManageHUD(short value, short kind, short player);
  bool AddHUDControl(short control, short hud, short* added);
  bool RemoveHUDControl(short hud, short control);
  bool ApplyMotiveCurveArray(unsigned resource, short count);
  bool IsMenuAvailable() const;
  bool ShouldHUDBeVisible() const;
  // The camera director is in control with a letterbox: the HUD stays hidden.
  static bool IsCameraHidingHud();
  void UpdateActivePlayer(bool attach);
  void OnPlayerHUDShow();
  void OnPlayerHUDHideStart();
  void OnPlayerHUDHide();
  void OnHUDShow() {}
  void OnHUDHideStart() {}
  void OnHUDHide() {}
  void InstallHUDIcons();
  void AttachControllers();
  void ReleaseControllers();
  // The lot notices go on to the HUD screen; their counts are kept for the level's bookkeeping.
  void NotifyLotStartOccured();
  void NotifyLotEndOccured();
  int32_t GetLotStarts() const { return m_lotStarts; }
  int32_t GetLotEnds() const { return m_lotEnds; }
  // An object's behaviour ends the game: back to the main menu.
  void GotoMainMenu();
  int32_t GetHudTransitionTarget() const { return m_transitionTarget; }

  bool GetHUDMode() const { return m_mode != 0; }
  uint16_t GetMode() const { return m_mode; }
  uint16_t GetSubMode() const { return m_subMode; }
  int32_t GetTransitionValue() const { return m_transitionValue; }
  int32_t GetHudState() const { return m_hudState; }
  int32_t GetPlayerHudState() const { return m_playerHudState; }
  int32_t GetTutorialStage() const { return m_tutorialStage; }
  bool IsReady() const { return m_ready; }
  H2DTarget* GetH2D() const { return m_h2d; }
  const MotiveCurveTable* GetMotiveCurves() const { return m_curves.get(); }

 private:
  int32_t Locks() const { return GetTutorialLocks(m_tutorialStage); }

  int32_t m_clockCounter = 1;
  std::unique_ptr<MotiveCurveTable> m_curves;
  uint16_t m_mode = 0;
  uint16_t m_subMode = 0;
  int32_t m_hudState = kHudHidden;
  int32_t m_playerHudState = kHudHidden;
  int32_t m_tutorialStage = 0;
  uint32_t m_controllerFilter = 0;
  int32_t m_transitionTarget = 0;
  int32_t m_transitionValue = 0;
  H2DTarget* m_h2d = nullptr;
  bool m_ready = false;
  int32_t m_lotStarts = 0;
  int32_t m_lotEnds = 0;
};

// Starts a fire on the active lot: when the catalogue holds the fire (GUID 0xB6FB9EBC), the
// objects of the town layout's active logical lot are walked in order, and at the first object
// other than a person that draws below 15 of 100 (the C library's generator) and can burn, a fire
// starts at its location; true then. False when the walk ends without a fire. The in-level state
// calls it when the HUD screen's start-fire flag is set.
bool StartFire();
