// The base of every build/buy tool: the blueprint view (a top-down camera state shared by all the
// tools), the lot rectangle the tools are confined to, and the switch of the blueprint grid.
#pragma once

#include "base/EBound3.h"
#include "base/EVec3.h"
#include "game/interactor/Interactor.h"

namespace InteractorModule {

class BlueprintInteractor : public Interactor {
 public:
  // The player's logical lot's bound (tile order), shrunk by one tile on each side while the inset
  // flag is set, then with its first two components exchanged (cursor world order). An empty
  // bound at the origin without a lot.
  virtual EBound3 GetBound() const;

  // Applies the wanted blueprint view to the camera when it changed (or when forced): camera mode
  // 3 and the blueprint state, or camera mode 2 and the saved state back.
  void UpdateCameraMode(bool force);
  // Unless re-applying, the camera's maximum zoom, tilt and up vector are saved first.
  void EnterBlueprintMode(bool reapply);
  void ExitBlueprintMode();
  // A tool that stops in the blueprint view lets the next tool restore it.
  static void SetBlueprintModeInteractorChanging();
  // A tool that starts restores a blueprint view left by the previous tool.
  void CheckAndReapplyBlueprintMode();
  // The build/buy screen is going: the blueprint state is forgotten (the camera mode is the
  // screen's to restore).
  static void BlueprintNotifyQuittingBuildbuy();
  static bool GetIsBlueprintModeEnabled() { return m_blueprintMode; }
  // The tools' blueprint command toggles the wanted view (then UpdateCameraMode).
  static void SetBlueprintMode(bool on) { m_blueprintMode = on; }

  // True makes the grid anew over GetBound(); anything else deletes it.
  void EnableShowGrid(bool show);
  bool IsGridShowing() const { return m_gridShown; }
  void CreateBluePrintGrid();

  void SetInset(bool inset) { m_inset = inset; }
  bool GetInset() const { return m_inset; }

  // The blueprint state shared by every tool (tests put it back).
  static bool m_blueprintMode;
  static bool m_lastBlueprintMode;
  static bool m_blueprintModeChangeInteractor;
  static float m_lastTilt;
  static float m_lastMaxZoom;
  static EVec3 m_vUp;

 protected:
  bool m_inset = true;
  bool m_gridShown = false;
};

}  // namespace InteractorModule
