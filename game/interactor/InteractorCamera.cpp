#include "game/interactor/InteractorCamera.h"

#include "game/app/EGlobal.h"
#include "game/interactor/InteractorInputManager.h"
#include "game/interactor/InteractorManager.h"
#include "game/world/CameraManager.h"
#include "game/world/ETuksCam.h"

namespace InteractorModule {

namespace {

// PENDING(ETuksCam): the camera's parameter record (maximum zoom, tilt, up vector) and its own
// alignment; until the camera keeps them they live here, one set for the game camera.
BlueprintCameraState s_cameraState;

}  // namespace

float CameraStickDeadZone() { return 0.1f; }

float CameraSnapDelay() { return 3.0f; }

float CameraCursorSpeed(const ETuksCam* camera) {
  (void)camera;
  return 10.0f;
}

BlueprintCameraState GetBlueprintCameraState(const ETuksCam* camera) {
  (void)camera;
  return s_cameraState;
}

void SetBlueprintCameraState(ETuksCam* camera, const BlueprintCameraState& state) {
  (void)camera;
  s_cameraState = state;
}

void AlignCameraToWorld(ETuksCam* camera) {
  if (camera == nullptr) return;
  // The heading snaps to the nearest quarter turn.
  const float heading = camera->GetRotAng();
  float snapped = 90.0f * float(int((heading >= 0.0f ? heading + 45.0f : heading - 45.0f) / 90.0f));
  camera->SetRotAng(snapped);
}

E3DWindow* InteractorWindow() { return _globals.GetWin(); }

namespace {

InteractorInputManager::InstanceData* CameraFilterSession(int player) {
  InteractorInputManager* input = InteractorManager::GetInputManager();
  return input != nullptr ? input->GetSessionData(player) : nullptr;
}

}  // namespace

bool SetCameraFilter(int player) {
  InteractorInputManager::InstanceData* session = CameraFilterSession(player);
  ETuksCam* camera = CameraManager::GetSingleton()->GetCamera();
  if (session == nullptr || camera == nullptr) return false;
  return camera->SetControllerFilterId(uint32_t(session->GetControllerFilterId()));
}

bool ClearCameraFilter(int player) {
  ETuksCam* camera = CameraManager::GetSingleton()->GetCamera();
  if (CameraFilterSession(player) == nullptr || camera == nullptr) return false;
  return camera->ClearControllerFilterId();
}

}  // namespace InteractorModule
