#include "game/world/ObjectCameraLinks.h"

#include "engine/resource/EAnimManager.h"
#include "game/simulator/objects/cXObject.h"
#include "game/world/CameraManager.h"
#include "game/world/ETuksCam.h"

void InstallObjectCameraLinks() {
  PresentationHooks& hooks = cXObject::sPresentationHooks;
  hooks.currentCamera = []() -> void* { return CameraManager::GetSingleton()->GetCamera(); };
  hooks.setCameraNoise = [](int setting) {
    if (ETuksCam* camera = CameraManager::GetSingleton()->GetCamera())
      camera->SetActiveNoiseSetting(setting);
  };
  // The scripted camera waits for its animation's resource. An animation the disc does not have
  // would never load: it counts as loaded, so the script does not wait for it for ever.
  hooks.cameraAnimLoaded = [](uint32_t animation) {
    return !_animman.IsEnabled() || !_animman.IsValid(animation) || _animman.IsLoaded(animation);
  };
  hooks.loadCameraAnim = [](uint32_t animation) {
    if (_animman.IsEnabled() && _animman.IsValid(animation)) _animman.AddRefAsync(animation);
  };
  hooks.releaseCameraAnim = [](uint32_t animation) {
    if (_animman.IsEnabled() && _animman.IsValid(animation))
      _animman.DelRefAsync(animation, EResourceManager::kDelRefNormal);
  };
}
