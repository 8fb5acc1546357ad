/*
 * Switches the camera in and out of the blueprint view and makes or deletes the tile grid. The
 * view state is static, so it passes from tool to tool: m_blueprintMode is the view wanted,
 * m_lastBlueprintMode the one last applied, and UpdateCameraMode acts when they differ or when
 * forced. Across a change of tool, SetBlueprintModeInteractorChanging raises a flag that
 * CheckAndReapplyBlueprintMode consumes to force the view back on.
 */
#include "game/interactor/BlueprintInteractor.h"

#include <utility>

#include "engine/utility/HeightFade.h"
#include "game/interactor/BluePrintGrid.h"
#include "game/interactor/CursorGeometry.h"
#include "game/interactor/InteractorCamera.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/world/CameraManager.h"
#include "game/world/ETuksCam.h"

namespace InteractorModule {

bool BlueprintInteractor::m_blueprintMode = false;
bool BlueprintInteractor::m_lastBlueprintMode = false;
bool BlueprintInteractor::m_blueprintModeChangeInteractor = false;
float BlueprintInteractor::m_lastTilt = 80.0f;
float BlueprintInteractor::m_lastMaxZoom = 80.0f;
EVec3 BlueprintInteractor::m_vUp(0.0f, 0.0f, 1.0f);

namespace {

constexpr int kBlueprintViewCameraMode = 3;
constexpr int kBuildViewCameraMode = 2;
constexpr float kBlueprintViewMaxZoom = 80.0f;
constexpr float kBlueprintViewTilt = 80.0f;

}  // namespace

EBound3 BlueprintInteractor::GetBound() const {
  const LogicalLot* lot = LotsLayout::GetInstance()->GetPlayerLogicalLot();
  EBound3 bound = lot != nullptr ? lot->GetBound() : EBound3();
  // A lot from (0, 0) to (30, 20) becomes (1, 1) to (29, 19) here, and (1, 1) to (19, 29) after
  // the swaps.
  if (m_inset) bound.Deflate(EVec3(1.0f, 1.0f, 0.0f));
  std::swap(bound.min.x, bound.min.y);
  std::swap(bound.max.x, bound.max.y);
  return bound;
}

void BlueprintInteractor::UpdateCameraMode(bool force) {
  if (m_blueprintMode == m_lastBlueprintMode && !force) return;
  if (m_attachedCamera == nullptr) m_attachedCamera = CameraManager::GetSingleton()->GetCamera();
  if (ETuksCam* camera = m_attachedCamera) {
    if (m_blueprintMode) {
      camera->SetMode(kBlueprintViewCameraMode);
      EnterBlueprintMode(force);
    } else {
      camera->SetMode(kBuildViewCameraMode);
      ExitBlueprintMode();
    }
  }
  m_lastBlueprintMode = m_blueprintMode;
}

void BlueprintInteractor::EnterBlueprintMode(bool reapply) {
  BlueprintCameraState state = GetBlueprintCameraState(m_attachedCamera);
  // On a re-apply the camera may already hold the blueprint's own zoom and tilt; saving those
  // would lose the values ExitBlueprintMode has to put back.
  if (!reapply) {
    m_lastMaxZoom = state.maxZoom;
    m_lastTilt = state.tilt;
    m_vUp = state.up;
  }
  state.maxZoom = kBlueprintViewMaxZoom;
  state.tilt = kBlueprintViewTilt;
  SetBlueprintCameraState(m_attachedCamera, state);
  AlignCameraToWorld(m_attachedCamera);
  SnapPositionToTile(m_position, m_position, kSnapTileCenter);
  g_heightFade.SetCeilingForceInvisible(true);
}

void BlueprintInteractor::ExitBlueprintMode() {
  m_blueprintModeChangeInteractor = false;
  BlueprintCameraState state = GetBlueprintCameraState(m_attachedCamera);
  state.maxZoom = m_lastMaxZoom;
  state.tilt = m_lastTilt;
  state.up = m_vUp;
  SetBlueprintCameraState(m_attachedCamera, state);
  g_heightFade.SetCeilingForceInvisible(false);
}

void BlueprintInteractor::SetBlueprintModeInteractorChanging() {
  m_blueprintModeChangeInteractor = true;
  g_heightFade.SetCeilingForceInvisible(false);
}

void BlueprintInteractor::CheckAndReapplyBlueprintMode() {
  if (!m_blueprintModeChangeInteractor) return;
  m_blueprintMode = true;
  // Forced, because m_lastBlueprintMode may already be true and the call would then return early.
  UpdateCameraMode(true);
  m_blueprintModeChangeInteractor = false;
}

void BlueprintInteractor::BlueprintNotifyQuittingBuildbuy() {
  if (!m_blueprintMode) return;
  g_heightFade.SetCeilingForceInvisible(false);
  // Both modes drop together, so the next unforced UpdateCameraMode sees no change and leaves the
  // camera alone.
  m_blueprintMode = false;
  m_lastBlueprintMode = false;
  m_blueprintModeChangeInteractor = false;
}

void BlueprintInteractor::EnableShowGrid(bool show) {
  m_gridShown = show;
  if (show) {
    CreateBluePrintGrid();
  } else {
    delete s_pBPG;
    s_pBPG = nullptr;
  }
}

void BlueprintInteractor::CreateBluePrintGrid() {
  // The old grid goes first: the new one reuses the same shader names, whose ids would otherwise
  // still be taken in the shader manager.
  delete s_pBPG;
  s_pBPG = nullptr;
  s_pBPG = new BluePrintGrid(GetBound());
}

}  // namespace InteractorModule
