#include "game/interactor/InteractorCamera.h"

#include "game/app/EGlobal.h"
#include "game/interactor/InteractorInputManager.h"
#include "game/interactor/InteractorManager.h"
#include "game/world/CameraManager.h"
#include "game/world/ETuksCam.h"

namespace InteractorModule {

float CameraStickDeadZone() { return ETuksCam::s_newControlParms.stickDeadZone; }

float CameraCursorHeightBlend() { return ETuksCam::s_newControlParms.cursorSmoothing; }

float CameraSnapDelay() { return ETuksCam::s_newControlParms.snapDelay; }

float CameraCursorSpeed(const ETuksCam* camera) {
  // Without a camera the cursor moves at the speed of the farthest zoom.
  return camera != nullptr ? camera->GetCursorSpeed() : ETuksCam::s_params.cursorSpeedMaxZoom;
}

// The maximum zoom is the tuning record's, shared by every camera; tilt and up vector are the
// camera's own (the desired tilt). Without a camera only the shared maximum zoom is read and kept.
BlueprintCameraState GetBlueprintCameraState(const ETuksCam* camera) {
  BlueprintCameraState state;
  state.maxZoom = ETuksCam::s_params.maxZoom;
  if (camera != nullptr) {
    state.tilt = camera->GetTilt();
    state.up = camera->GetUp();
  }
  return state;
}

void SetBlueprintCameraState(ETuksCam* camera, const BlueprintCameraState& state) {
  ETuksCam::s_params.maxZoom = state.maxZoom;
  if (camera == nullptr) return;
  camera->SetTilt(state.tilt);
  camera->SetUp(state.up);
}

void AlignCameraToWorld(ETuksCam* camera) {
  if (camera != nullptr) camera->AlignCameraToWorld();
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
