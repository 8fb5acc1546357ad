// Placing the posed person in the world at the end of its animation frame: the model matrix from
// the simulation position, the controller's advance, the decision whether the pose is computed
// (only for a person that a window sees and no wall hides), and what the render instance and its
// shadow are told.
#include <cmath>

#include "base/EBound3.h"
#include "engine/anim/EACTrack.h"
#include "engine/anim/EAnimController.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/EWindow.h"
#include "game/animation/IBaseETuk.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

constexpr float kPlacePi = 3.14159265358979323846f;

float WrapAngle(float a) {
  while (a > kPlacePi) a -= 2.0f * kPlacePi;
  while (a < -kPlacePi) a += 2.0f * kPlacePi;
  return a;
}

bool IsTurnTrack(const EACTrack* track) {
  return track != nullptr && track->HasFlag(kTrackFlagStandTurn | kTrackFlagMoveTurn);
}

}  // namespace

float SAnimator2::GetZRotation() const {
  // On the ground, kite surfing or in a vehicle the facing is the direction.
  if (m_locomotionState != kSwimming) return m_direction;
  return ComputeZRotation(true);
}

float SAnimator2::ComputeZRotation(bool freeTurnIsTurn) const {
  EAnimController* controller = Controller();
  const bool tracks = controller != nullptr && controller->HasTracks();
  const bool turning = m_animState == kAnimStandTurn || m_animState == kAnimMoveTurn ||
                       (freeTurnIsTurn && m_animState == kAnimFreeTurn);
  if (turning) {
    const EACTrack* executing = tracks ? controller->GetExecutingTrack() : nullptr;
    if (IsTurnTrack(executing))
      return WrapAngle(m_turnStartDirection + executing->m_position * (1.0f / 30.0f) * m_turnRateCorrection);
    // Without a turn track the turn has not started: the facing stays at the turn's start.
    const_cast<SAnimator2*>(this)->SetFlag(kFlagTurnStarted, false);
    return WrapAngle(m_turnStartDirection);
  }
  const bool turnTrack = (m_flags & kFlagTurnTrack) != 0;
  const bool curveTrack = (m_flags & kFlagCurveTrack) != 0;
  if (!turnTrack && !curveTrack) return WrapAngle(m_direction);
  float goal = m_turnStartDirection;
  float w = 0.0f;
  if (turnTrack) {
    const EACTrack* monitored = m_pMonitoredTrack;
    if (IsTurnTrack(monitored) && monitored->m_animDef.frameRate > 0.0f) {
      goal += m_turnRateCorrection * monitored->m_position / monitored->m_animDef.frameRate;
      w = 1.0f - monitored->m_intensity;
    }
  } else {
    w = m_motionParam;
  }
  float blended;
  if (std::fabs(goal - m_direction) > kPlacePi)
    blended = goal * (1.0f - w) + w * (m_direction + (goal < 0.0f ? -2.0f : 2.0f) * kPlacePi);
  else
    blended = goal * (1.0f - w) + m_direction * w;
  return WrapAngle(blended);
}

void SAnimator2::positionCharacter() {
  if (m_pPerson == nullptr) return;
  IBaseETuk* instance = m_pPerson->GetTukInstance();
  EAnimController* controller = Controller();
  if (instance == nullptr || controller == nullptr) return;
  // 2, 3. The model matrix, scaled by the character model's scale.
  ComputeModelMatrix(m_transform, instance->GetCharacterScale());
  // 4. The controller advances once a frame; no root motion is taken back.
  if (controller->GetLastUpdateFrame() != static_cast<int>(_framecount))
    controller->Update(nullptr, nullptr, EVec3(1.0f, 1.0f, 1.0f));
  // 5. The pose is computed for a forced or selected person, and for a person a window sees that
  // no wall hides; any other person keeps its last pose.
  bool posed = false;
  if (m_forceCompute != 0 || m_pPerson->IsSelected()) {
    controller->Compute(m_transform);
    posed = true;
    m_forceCompute = 0;
  } else {
    const AnimatorServices& services = Services();
    E3DWindow* windows[2] = {services.gameWindow != nullptr ? services.gameWindow() : nullptr,
                             services.pipWindow != nullptr ? services.pipWindow() : nullptr};
    EBoundSphere animSphere(0.0f);
    EBoundSphere currentSphere(0.0f);
    GetAnimTukSphere(animSphere);
    GetCurrentTukSphere(currentSphere);
    E3DWindow* seenBy = nullptr;
    for (E3DWindow* window : windows) {
      if (window == nullptr) continue;
      if (controller->VisibilityTestNoCompute(animSphere, window) != 1 ||
          (m_followMode == kFollowMiddle && controller->VisibilityTestNoCompute(currentSphere, window) != 1)) {
        seenBy = window;
        break;
      }
    }
    EVec3 centre = currentSphere.centre;
    if (seenBy == nullptr)
      controller->IgnoreComputeThisFrame();
    else if (m_followMode == kFollowMiddle || !IsTukOccluded(seenBy->GetLookPos(), centre))
      controller->Compute(m_transform), posed = true;
    else
      controller->IgnoreComputeThisFrame();
  }
  // 6-8. The instance's sphere, bounds, shadow bounds and orientation.
  EBoundSphere sphere(0.0f);
  controller->CalcVisibilitySphere(m_transform, sphere);
  const Neighbor* record = m_pPerson->GetNeighbor();
  const bool invisible = record != nullptr && record->IsInvisible();
  instance->PlaceCharacter(m_transform, sphere, !invisible);
  // 9. The reference bones of this pose; a pose computed here stands where the person is.
  if (posed) m_poseLeftBehind = 0;
  const int nodes = controller->GetNodeCount();
  const int bone2 = m_boneIndices[2];
  if (bone2 >= 0 && bone2 < nodes) {
    controller->CalcNodeOrient(bone2, m_bone2Matrix);
    m_bonePos2 = static_cast<const EVec3&>(m_bone2Matrix[3]);
  }
  const int bone3 = m_boneIndices[3];
  if (bone3 >= 0 && bone3 < nodes) {
    EMat4 orient;
    controller->CalcNodeOrient(bone3, orient);
    m_bonePos3 = static_cast<const EVec3&>(orient[3]);
  }
  // 10. A turn's root rotation carries a swimmer's facing.
  if (m_animState == kAnimStandTurn || m_animState == kAnimMoveTurn) {
    float angle = 0.0f;
    const int root = controller->GetRootRotBone();
    if ((root >= 0 || m_locomotionState == kSwimming) && root < nodes) {
      EMat4 orient;
      if (root >= 0)
        controller->CalcNodeOrient(root, orient);
      else
        orient.Id();
      angle = orient.ExtractAxisRotation(EVec3(0.0f, 0.0f, 1.0f));
    }
    UpdateTukDirection(angle);
  }
}
