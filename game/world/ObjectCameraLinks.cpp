#include "game/world/ObjectCameraLinks.h"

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
}
