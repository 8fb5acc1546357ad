// The generic dialog: the game's one modal dialog box, with an optional title, a body text, an
// optional picture, an icon and up to three options, shown on screen 30 (the "G2D" widget layout).
// A caller describes a dialog in a UIDialog record and spawns it; the answer comes back through
// the record's callbacks: the accepted option 0 to 2, or 3 for cancel and time-out.
//
// While a dialog is up the simulation is paused (when there is one), the world interactors are
// blocked and the UI pointer is shown. A dialog spawned while another is shown replaces it in
// place; one spawned while the shown one closes follows it once it has gone.
//
// States: idle -> spawned (screen load asked) -> showing (fading in) -> shown -> hide requested ->
// hiding (fading out) -> unloading (screen unload asked) -> idle.
#pragma once

#include <cstdint>

#include "base/EVec2.h"
#include "game/interactor/CursorMovementTracker.h"
#include "game/interactor/WiiMoteToMenuInteractor.h"
#include "game/simulator/files/BString2.h"
#include "ui/core/UIDialog.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIReflow.h"
#include "ui/core/UIScreenID.h"

class ERShader;
class cSimulator;

// The dialog time-out, in milliseconds, of records whose timeoutMs is -1.
extern int32_t g_g2dDialogTimeout;

class G2DTarget : public UIObjectBase, public DialogService {
 public:
  enum State : int {
    G2D_IDLE = 0,
    G2D_SPAWNED = 1,
    G2D_SHOWING = 2,
    G2D_SHOWN = 3,
    G2D_HIDE_REQUESTED = 4,
    G2D_HIDING = 5,
    G2D_UNLOADING = 6,
  };
  static constexpr UIScreenID kScreen = 30;
  static constexpr int kAnswerSize = 128;
  // Updates shown before a dialog without options may hide (counted once in the target's life).
  static constexpr int kShownUpdatesBeforeHide = 45;

  // The program's one dialog installs itself as the dialog service.
  G2DTarget();
  ~G2DTarget() override;

  // The dialog that exists, or null.
  static G2DTarget* Get() { return s_pTarget; }
  // Whether the one dialog exists and has a transition pending (false without one).
  static bool HasPendingTransitionNow() { return s_pTarget && s_pTarget->HasPendingTransition(); }
  static bool IsG2DSpawnedNow() { return s_pTarget && s_pTarget->IsG2DSpawned(); }
  static bool IsG2DActiveNow() { return s_pTarget && s_pTarget->IsG2DActive(); }

  // DialogService.
  void SpawnDialog(UIDialog* dialog) override;
  // Closes the shown dialog without its selection callback.
  void HideDialog() override;
  void HideDialogCursor(bool hide) override;
  // Closes the shown dialog; its selection callback gets the current selection.
  void HideDialogRunCallbacks();
  // Drives the dialog towards closing; true while it is still busy.
  bool ServiceG2DShutdown();

  bool IsG2DSpawned() const { return m_spawned; }
  bool IsG2DActive() const override { return m_active; }
  bool HasPendingTransition() const { return m_state != G2D_IDLE && m_state != G2D_SHOWN; }
  void PushKelButtonFilters();
  void PopKelButtonFilters();

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override;

  // Test support.
  State GetState() const { return m_state; }
  int GetSelection() const { return m_selection; }
  int GetBoxHeight() const { return m_boxHeight; }
  const UIDialog* GetPending() const { return m_pending; }
  float GetRemainingTimeout() const { return m_timeoutRemaining; }

 private:
  void SetupDialogData(UIDialog* dialog);
  void SetShaders(UIDialog* dialog);
  void CalculateBackgroundSize();
  void CalculateBody1AndBody2();
  void SetupWidgets();
  void ReflowButtonSelection();
  void UnloadDialog();
  void Spawn(UIDialog* dialog);
  void FadeIn();
  void OnShown();
  void OnHidden();
  void OnAccept();
  void OnCancel();
  void OnDirection(bool up);
  void ReadPointer();
  void RunSelectionCallback(int result);
  void RunZeroInputCallback();
  void RunClosedCallback();
  bool DiffersFromShown(const UIDialog* dialog) const;
  static EVec2 Measure(const unsigned short* text, float fontSize, const EVec2& box);
  static int Lines(const unsigned short* text, float fontSize, const EVec2& box);

  State m_state = G2D_IDLE;
  bool m_spawned = false;
  bool m_active = false;
  bool m_movieLoaded = false;
  int m_shownUpdates = 0;
  bool m_shownLatch = false;
  UIDialog* m_pending = nullptr;

  int32_t m_numberOfSelections = 0;
  int32_t m_preselected = 0;
  bool m_timesOut = false;
  bool m_cancelAllowed = false;
  bool m_closedCallbackEnabled = false;
  bool m_selectAccepts = false;
  bool m_timedOut = false;
  int m_selection = 0;

  BString2 m_body;
  BString2 m_body2;
  BString2 m_title;
  BString2 m_options[3];

  ERShader* m_pictureShader = nullptr;
  ERShader* m_iconShader = nullptr;
  ERShader* m_iconBackgroundShader = nullptr;

  CBFunctor1<int>* m_selectionCallback = nullptr;
  CBFunctor0* m_zeroInputCallback = nullptr;
  CBFunctor0* m_dialogClosedCallback = nullptr;

  float m_timeout = 0.0f;
  float m_timeoutRemaining = 0.0f;

  // Layout, in units of a 640 by 448 screen.
  int m_boxHeight = 0;
  int m_bodyHeight = 0;  // 24 + the body's content height, whole
  float m_widestOption = 0.0f;
  EVec2 m_titleBox{0.0f, 0.0f};
  EVec2 m_centre{320.0f, 224.0f};
  EVec2 m_bodyBox{280.0f, 200.0f};
  float m_contentHeight = 0.0f;
  EVec2 m_pictureSize{0.0f, 0.0f};
  int16_t m_pictureWidth = 0;  // the record's, kept for the layout
  int16_t m_pictureHeight = 0;
  EVec2 m_bodyPosition{0.0f, 0.0f};
  float m_body2Offset = 0.0f;
  EVec2 m_body2Position{0.0f, 0.0f};
  int m_optionsRect[4] = {0, 0, 0, 0};  // left, top, right, bottom

  UIReflow m_reflow;
  int m_buttonState[3] = {2, 2, 2};  // 0 unselected, 1 selected, 2 not yet sent
  int m_savedDisableAnalogNavigation = 0;
  int32_t m_buttonFilterHandle = -1;
  // The simulator the spawn paused (null when there was none); the tear-down releases only that
  // pause.
  cSimulator* m_pausedSimulator = nullptr;
  InteractorModule::WiiMoteToMenuInteractor m_menuInteractor;
  InteractorModule::CursorMovementTracker m_tracker{-30, 640, -35, 448};

  static G2DTarget* s_pTarget;
};
