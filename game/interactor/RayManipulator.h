// The per-frame cursor of every build/buy tool: the screen cursor follows the remote's pointer, a
// ray from the camera through it meets the current story's floor inside the lot, the stick moves
// the cursor along the camera, the camera pans at the screen edge and follows a carried object,
// and the household is charged for building work.
#pragma once

#include <vector>

#include "base/EVec2.h"
#include "base/EVec3.h"
#include "game/interactor/BlueprintInteractor.h"
#include "game/interactor/CursorMovementTracker.h"
#include "game/interactor/RayPicker.h"

class EIObjectMan;
class EInstance;
class ITukInstance;

namespace InteractorModule {

class RayManipulator : public BlueprintInteractor {
 public:
  static constexpr float kNoPointer = -1000.0f;
  // The stick value the object tools store for a one-tile step of the direction pad.
  static constexpr float kOneTileStepAxis = 20.0f;

  RayManipulator();

  void Update(float dt) override;
  void GetInteractorInfo(InteractorInfo& info) override;

  // ---- added virtual operations, in order ----
  virtual void CastRay();
  virtual EVec3 GetObjectPos() = 0;
  virtual bool HasObjectInHand() const { return false; }
  virtual void UpdateObjectGrabOffset(const EVec3& offset) { (void)offset; }
  virtual EVec3 GetObjectGrabOffset() const { return EVec3(0.0f, 0.0f, 0.0f); }

  const EVec3& GetCameraRotationPoint() const { return m_cameraRotationPoint; }
  bool CurrentHitPointisValid() const { return m_hitPoint.z >= 0.0f; }
  const EVec3& GetRayIntersectPos() const { return m_hitPoint; }
  const EVec3& GetRayDirection() const { return m_rayDirection; }
  void ResetCursor();
  void SetNewArrowPosition(const EVec2& p);
  // The cursor screen position as fractions of the screen.
  EVec2 GetArrowPos() const;
  const EVec2& GetCursorScreenPos() const { return m_cursorScreen; }
  const EVec2& GetPanVector() const { return m_pan; }
  // The screen position (pixels) of a world point.
  EVec2 CalculateArrowPos(const EVec3& world) const;
  // The controller command is held on the player's controller through the player's input filter.
  bool IsCmdDown(unsigned int command) const;
  bool AllowCursorNavigate() const;

  // ---- the steps of Update ----
  // Limits the first component by the world's Y size and the second by its X size (margin: the
  // given one, else the lot margin fraction), then clamps into GetBound().
  void ClampPosToLot(EVec3& p, const float* margin = nullptr) const;
  EVec3 GetPositionAlongCamZ(float d) const;
  void CalculateCameraRotationPoint();
  void UpdateCameraPosition();
  float GetCameraSpeedScaledByZoom() const;
  bool UpdateInteractorOnFloorPosition();
  void GradualCenterToObject();
  void ParseControls();

  // Highlights what the cursor points at outside the blueprint view (on one call in five; false
  // on the others): the lot's objects of the current story whose widened boxes the ray meets and
  // that the player may pick up are drawn into the picker's image, the one showing under the
  // cursor's pixel is picked, and the picked ones the player may delete are highlighted (only the pie
  // menu's object while a pie menu has one). Without a manager, the current house's.
  bool RaySceneObjectsIntersectTest(EIObjectMan* objects);
  // The ray against an instance's pick box: a Tuk's box of 1 around its animation node 3, any
  // other object's world bounds, each replaced by the box of its bounding sphere with a radius of
  // at least 1. On a hit, hit and dist give where the ray leaves that box.
  static bool TukInstanceHitAABB(const EVec3& dir, const EVec3& origin, ITukInstance* instance,
                                 EVec3& hit, float& dist);
  // The box an instance is picked by: a Tuk's box of 1 around its animation node 3 (its position
  // without an animation controller of more than 3 nodes), any other object's world bounds.
  static EBound3 PickBox(ITukInstance* instance);
  // Starts the one-in-five count of the scene pick afresh, so the next call picks.
  static void ResetScenePickCounter();
  const std::vector<ITukInstance*>& GetPickCandidates() const { return m_candidates; }
  const std::vector<ITukInstance*>& GetPickedInstances() const { return m_picked; }

  // The wall nearest along the cursor ray (searched on one call in five unless forced) and the
  // point where the ray meets it; null when none.
  EInstance* FindClosestWall(EVec3& point, bool force);
  // The nearer of the wall's two bottom corners to the point.
  EVec3 GetWallCorner(EInstance* wall, const EVec3& p) const;
  // Subtracts the amount from the selected Tuk's household funds; no lower limit.
  void ChargeUser(int amount);

 protected:
  EVec3 m_hitPoint{0.0f, 0.0f, -1.0f};
  EVec3 m_rayDirection{0.0f, 0.0f, 0.0f};
  EVec2 m_cursorScreen{0.0f, 0.0f};
  float m_screenWidth = 640.0f;
  float m_screenHeight = 448.0f;
  bool m_resetCursor = false;
  CursorMovementTracker m_tracker{-50, 660, -35, 468};
  EVec3 m_cameraRotationPoint{0.0f, 0.0f, 0.0f};
  RayPicker m_picker;
  EVec3 m_closestWallPoint{0.0f, 0.0f, 0.0f};
  EInstance* m_closestWall = nullptr;
  std::vector<ITukInstance*> m_candidates;
  std::vector<ITukInstance*> m_picked;
  std::vector<EInstance*> m_architecture;
  float m_cameraSpeedBase = 2.0f;
  float m_cameraPanSpeed = 10.0f;
  float m_lotMarginFraction = 0.0f;
  float m_rotationPointDistance = 6.0f;
  EVec2 m_pan{0.0f, 0.0f};
  bool m_navigateHeld = false;
  float m_frameTime = 0.0f;

 private:
  void Initialize();
};

}  // namespace InteractorModule
