#include "game/interactor/CursorGeometry.h"

#include <cmath>
#include <memory>

#include "base/EMat4.h"
#include "engine/core/EEngine.h"
#include "game/animation/SAnimator2.h"
#include "game/interactor/Interactor.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/ETuksCam.h"

namespace InteractorModule {

namespace {

// The middle of a tile: fraction 8 of 16.
constexpr int kTileMiddleFraction = 8;
constexpr float kCursorFrameTimeLimit = 0.1f;
constexpr float kCursorPi = 3.14159265358979f;
// cos(67.5 degrees): a one-tile step goes along an axis within 67.5 degrees of it.
constexpr float kOneTileStepCosine = 0.3827f;
constexpr float kOneTileCentreStep = 1.42f;
constexpr int kBlueprintCameraMode = 3;
// A bone position this close to the origin (squared length) is one the animator has not placed.
constexpr float kUnplacedBoneMagSq = 0.5f;

// Turns a move about the vertical axis as the camera sees it (a row vector times the rotation).
EVec3 TurnCursorMoveToCamera(const EVec3& move, const ETuksCam& camera) {
  float angle;
  if (camera.GetMode() == kBlueprintCameraMode) {
    angle = (camera.GetRotAng() - 90.0f) * (kCursorPi / 180.0f);
  } else {
    EVec3 forward = camera.GetTarget() - camera.GetEye();
    forward.Normalize();
    angle = -std::atan2(forward.x, forward.y);
  }
  EMat4 rotation;
  rotation.RotateZ(angle);
  return move * rotation;
}

}  // namespace

void SnapPositionToTile(const EVec3& in, EVec3& out, IMSnapType type) {
  if (type == kSnapNone) {
    out.x = in.x;
    out.y = in.y;
    out.z = in.z;
    return;
  }
  FTilePt tile(int(in.x), int(in.y));
  switch (type) {
    case kSnapTileCenter:
      tile.CenterOnTile();
      break;
    case kSnapTileCorner:
      tile.Set(int(in.x + 0.5f), int(in.y + 0.5f));
      break;
    case kSnapFirstWholeSecondMiddle:
      tile.y.SetFrac(kTileMiddleFraction);
      break;
    case kSnapFirstMiddleSecondWhole:
      tile.x.SetFrac(kTileMiddleFraction);
      break;
    default:
      break;
  }
  out.x = tile.x.ToFloat();
  out.y = tile.y.ToFloat();
  out.z = in.z;
}

float GetCameraRelativeStickAngle(EVec2& stick, ETuksCam* camera, float* stickAngle) {
  // Without a camera the stick is taken as it is.
  float h = 0.0f;
  if (camera != nullptr) {
    EVec3 heading = camera->GetTarget() - camera->GetEye();
    heading.z = 0.0f;
    heading.Normalize();
    h = std::atan2(heading.y, heading.x);
  }
  EVec2 direction = stick;
  direction.Normalize();
  const float s = std::atan2(-direction.y, -direction.x);
  if (stickAngle != nullptr) *stickAngle = s;
  float angle = s + h;
  if (angle > kCursorPi) {
    angle -= 2.0f * kCursorPi;
  } else if (angle < -kCursorPi) {
    angle += 2.0f * kCursorPi;
  }
  return angle;
}

void MoveCursorAlongCameraTargetVector(EVec3& position, EVec2& stick, ETuksCam* camera,
                                       float speed) {
  if (camera == nullptr) return;
  if (camera->GetMode() != kBlueprintCameraMode) {
    stick.x *= std::fabs(stick.x);
    stick.y *= std::fabs(stick.y);
  }
  const float t = _dt < kCursorFrameTimeLimit ? _dt : kCursorFrameTimeLimit;
  EVec3 move(t * speed * stick.x, t * speed * stick.y, 0.0f);
  const TuksCameraParameters& parameters = ETuksCam::s_params;
  const float boost = parameters.cursorBoostThreshold * parameters.cursorBoostThreshold;
  for (int axis = 0; axis < 2; ++axis) {
    if (stick[axis] > boost || stick[axis] < -boost) move[axis] *= parameters.cursorBoostFactor;
  }
  if (move.x != 0.0f || move.y != 0.0f || move.z != 0.0f) {
    position += TurnCursorMoveToCamera(move, *camera);
  }
  camera->ValidateCursorPosition(&position);
}

void MoveCursorOneTileAlongCameraTargetVector(EVec3& position, EVec2& stick, ETuksCam* camera,
                                              IMSnapType type) {
  if (camera == nullptr) return;
  EVec3 step(stick.x, stick.y, 0.0f);
  SnapPositionToTile(position, position, type);
  step.Normalize();
  if (step.x != 0.0f || step.y != 0.0f) {
    step = TurnCursorMoveToCamera(step, *camera);
    if (type == kSnapTileCorner) {
      if (step.x > kOneTileStepCosine) position.x += 1.0f;
      if (step.x < -kOneTileStepCosine) position.x -= 1.0f;
      if (step.y > kOneTileStepCosine) position.y += 1.0f;
      if (step.y < -kOneTileStepCosine) position.y -= 1.0f;
    } else if (type == kSnapTileCenter) {
      position += step * kOneTileCentreStep;
      SnapPositionToTile(position, position, kSnapTileCenter);
    }
  }
  camera->ValidateCursorPosition(&position);
}

namespace {

// The logical lot under the cursor and the cursor's tile on it.
const LogicalLot* LotAtCursor(const Interactor& interactor, CTilePt& local) {
  const EVec3& p = interactor.GetPos();
  const LogicalLot* lot =
      LotsLayout::GetInstance()->GetLogicalLotPtrFromPosition(EVec2(p.y, p.x));
  if (lot == nullptr) return nullptr;
  const EVec2 origin = lot->GetMinPos();
  local = CTilePt(int(std::floor(p.y - origin.x)), int(std::floor(p.x - origin.y)),
                  interactor.GetActualStory());
  return lot;
}

}  // namespace

float GetHeightFromGroundOfStory(const Interactor& interactor) {
  CTilePt local;
  const LogicalLot* lot = LotAtCursor(interactor, local);
  return lot != nullptr ? lot->GetHeightFromGroundOfStory(local) : 0.0f;
}

float GetElevatedHeightOfStory(const Interactor& interactor) {
  CTilePt local;
  const LogicalLot* lot = LotAtCursor(interactor, local);
  return lot != nullptr ? lot->GetElevatedHeightOfStory(local) : 0.0f;
}

float GetLotElevation(const Interactor& interactor) {
  CTilePt local;
  const LogicalLot* lot = LotAtCursor(interactor, local);
  return lot != nullptr ? lot->GetElevation() : 0.0f;
}

int GetStoryFromHeight(const Interactor& interactor) {
  CTilePt local;
  const LogicalLot* lot = LotAtCursor(interactor, local);
  return lot != nullptr ? lot->GetStoryFromHeight(interactor.GetPos().z) : 1;
}

int GetInsideStoryFromHeight(const Interactor& interactor) {
  CTilePt local;
  const LogicalLot* lot = LotAtCursor(interactor, local);
  // The lot's own answer takes a world-order position and finds the tile from it, so the cursor
  // is handed over as it stands: the room asked about is the one under the cursor.
  return lot != nullptr ? lot->GetInsideStoryFromHeight(interactor.GetPos()) : 1;
}

int GetRoomID(const Interactor& interactor) {
  CTilePt local;
  const LogicalLot* lot = LotAtCursor(interactor, local);
  if (lot == nullptr) return 0;
  // The lot's tile data is held for the call.
  const std::shared_ptr<TileDataSet> data = lot->GetTileDataSet();
  if (data == nullptr) return 0;
  FTilePt point;
  point.SetFromWorldSpace(interactor.GetPos());
  return data->ResolveRoomID(WorldToLocalFromTileData(*data, point), interactor.GetActualStory());
}

void GetPersonPosition(EVec3* out, const cXPerson* person, bool ground, bool higher) {
  if (out == nullptr || person == nullptr) return;
  SAnimator2* animator = person->GetSAnimator();
  // A bone the animator cannot answer reads as the origin, as an unplaced one does.
  EVec3 spine(0.0f);
  if (animator != nullptr) {
    if (!animator->GetBonePos(SAnimator::kBoneSpine, spine)) spine = EVec3(0.0f);
    *out = spine;
    if (ground) {
      out->z = 0.0f;
    } else if (higher) {
      EVec3 head(0.0f);
      if (animator->GetBonePos(SAnimator::kBoneHead, head) && head.z > out->z) out->z = head.z;
    }
  }
  // The bones are not placed yet (or there are none): the person's tile.
  if (animator == nullptr || out->MagSq() < kUnplacedBoneMagSq) {
    *out = person->GetCTilePt().GetEVec3M();
    if (ground)
      out->z = 0.0f;
    else if (animator != nullptr)
      out->z = spine.z;
  }
}

float GetInsideElevatedHeightOfStory(const Interactor& interactor) {
  CTilePt local;
  const LogicalLot* lot = LotAtCursor(interactor, local);
  return lot != nullptr ? lot->GetInsideElevatedHeightOfStory(local) : 0.0f;
}

bool IsPosOutsideWorld(const EVec3& position) {
  const cFixedWorld* world = GetFixedWorld();
  if (world == nullptr) return true;
  return position.x < 1.0f || position.x > float(world->GetYSize()) - 1.0f || position.y < 1.0f ||
         position.y > float(world->GetXSize()) - 1.0f;
}

}  // namespace InteractorModule
