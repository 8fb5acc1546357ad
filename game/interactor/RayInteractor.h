// The live-mode pointer (interactor type 1, always player 0): the remote's pointer moves a screen
// cursor, a ray from the camera through it finds the ground, the objects and Tuks under the
// pointer are highlighted, and select opens the pie menu for them. The camera pans when the cursor
// nears the screen edge; a rotation point for the camera is kept on the ground ahead of it.
#pragma once

#include <vector>

#include "base/EVec2.h"
#include "base/EVec3.h"
#include "game/interactor/CursorMovementTracker.h"
#include "game/interactor/Interactor.h"
#include "game/interactor/RayPicker.h"

class EInstance;
class ITukInstance;
class cXObject;

namespace InteractorModule {

class RayInteractor : public Interactor {
 public:
  // Action-menu states.
  enum ActionMenuState : int { kMenuIdle = 0, kMenuArmed = 1, kMenuOpen = 2 };
  // The interactor commands of the pointer.
  static constexpr int kSelectCommand = 0;
  static constexpr int kSelectHeldCommand = 2;
  static constexpr int kSwitchCommand = 20;

  static constexpr float m_ScreenWidth = 640.0f;
  static constexpr float m_ScreenHeight = 448.0f;
  static constexpr float m_CameraSpeedScaleFactor = 2.0f;
  static constexpr float m_sCameraPanningSpeed = 10.0f;
  static constexpr float m_LotScaleFactor = 0.1f;
  static constexpr float m_sMinimumCameraTurnRadius = 6.0f;
  static const EVec3 s_invalidPos;
  static RayInteractor* m_SingletonRayInteractor;

  RayInteractor();
  ~RayInteractor() override;

  void OnCreate() override;
  void OnDestroy() override;
  void OnStart(const InteractorParams* params) override;
  void OnStop() override;
  void Update(float dt) override;
  void GetInteractorInfo(InteractorInfo& info) override;
  void UpdateObjectHighlights(EIObjectMan* objectManager) override;
  void OnCommandPressed(InteractorCommand command, float value) override;
  void OnCommandReleased(InteractorCommand command) override;
  void OnCommandUpdate(InteractorCommand command, float value) override;
  void OnCommandRepeated(InteractorCommand command, float value) override;
  void ResetInputState() override;
  float GetSelectionRadius() override;
  bool ChooseAction(Interaction* interaction) override;
  void PreDraw(InteractorVisualizer& visualizer) override;
  void Draw(InteractorVisualizer& visualizer) override;
  virtual void ResetSnapTimer();

  void ResetCursor();
  void SetupCamera();
  // The camera looks at the point (clamped to the lot) and the cursor recentres.
  void MoveToNewTuk(const EVec3& point);
  static bool IsSimulatorPaused();
  bool CurrentHitPointisValid() const;
  const EVec3& GetCameraRotationPoint() const { return m_cameraRotationPoint; }

  // ---- steps ----
  void CastRay();
  void CalculateCameraRotationPoint();
  EVec3 GetPositionAlongCamZ(float d) const;
  // Clamps the first component to [1 + f Y, Y - f Y] and the second to [1 + f X, X - f X] of the
  // world's sizes less one (f: the margin, else 0.1); the height is left.
  static void ClampPosToLot(EVec3& point, const float* margin = nullptr);
  void UpdateCameraPosition();
  float GetCameraSpeedScaledByZoom() const;
  // The action menu for the highlighted objects; an error sound while the HUD allows no menu.
  void ExecuteActionMenu();
  // The scene pick, run on one call in five: the render instances of the house's object manager
  // (the current house's when none is given) whose boxes the pointer's ray meets are drawn into
  // the pick image, and what shows under the cursor is highlighted.
  void RaySceneObjectsIntersectTest(EIObjectMan* objectManager);

  // ---- state (tests and the camera) ----
  int GetActionMenuState() const { return m_actionMenuState; }
  bool IsSelectPending() const { return m_selectPending; }
  bool IsSelectHeld() const { return m_selectHeld; }
  bool IsPointingAtSelectable() const { return m_pointingAtSelectable; }
  bool RayReachedGround() const { return m_rayReachedGround; }
  const EVec3& GetHitPoint() const { return m_hitPoint; }
  const EVec2& GetCursorScreenPos() const { return m_cursorScreen; }
  // Places the screen cursor (pixels).
  void SetCursorScreenPos(const EVec2& p) {
    m_cursorScreen = p;
    m_tracker.SetCursor(int(p.x), int(p.y));
  }
  const EVec2& GetPanVector() const { return m_pan; }
  float GetSnapTimer() const { return m_snapTimer; }
  float GetTimeSinceStart() const { return m_timeSinceStart; }
  // The last scene pick's candidates (in the order of their objects' IDs) and what it picked.
  const std::vector<ITukInstance*>& GetPickCandidates() const { return m_candidates; }
  const std::vector<ITukInstance*>& GetPickedInstances() const { return m_picked; }
  const RayPicker& GetPicker() const { return m_picker; }
  // The scene pick's counter runs again from the start (tests).
  static void ResetPickCounter();

 private:
  // The player's highlight mask: 1 for player 0, 8 otherwise.
  uint16_t HighlightMask() const;

  float m_timeSinceStart = 0.0f;
  float m_snapTimer = 0.0f;
  bool m_positionTaken = false;
  bool m_hasPlumbBob = false;
  int m_actionMenuState = kMenuIdle;
  EVec3 m_hitPoint{0.0f, 0.0f, 0.0f};
  bool m_selectHeld = false;
  bool m_resetCursorRequest = false;
  bool m_pointingAtSelectable = false;
  std::vector<ITukInstance*> m_candidates;
  std::vector<ITukInstance*> m_picked;
  std::vector<EInstance*> m_architecture;
  EVec3 m_rayDirection{0.0f, 0.0f, 0.0f};
  RayPicker m_picker;
  bool m_rayReachedGround = false;
  bool m_cameraSetUp = false;
  EVec3 m_cameraRotationPoint{0.0f, 0.0f, 0.0f};
  CursorMovementTracker m_tracker{-50, 660, -35, 468};
  EVec2 m_cursorScreen{0.0f, 0.0f};
  EVec2 m_pan{0.0f, 0.0f};
  float m_frameTime = 0.0f;
};

}  // namespace InteractorModule
