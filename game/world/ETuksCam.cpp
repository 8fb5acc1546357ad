#include "game/world/ETuksCam.h"

#include "game/simulator/objects/TransportHooks.h"
#include "game/world/CameraManager.h"

TuksCameraParameters ETuksCam::s_params;

void ETuksCam::InstallRideHooks() {
  TransportHooks& hooks = GetTransportHooks();
  hooks.cameraTarget = [](const EVec3& target) {
    if (ETuksCam* camera = CameraManager::GetSingleton()->GetCamera()) camera->SetTarget(target);
  };
  hooks.cameraInitTransportation = [] {
    if (ETuksCam* camera = CameraManager::GetSingleton()->GetCamera()) camera->InitTransportation();
  };
  hooks.cameraSwitchingCue = [] {
    if (ETuksCam* camera = CameraManager::GetSingleton()->GetCamera())
      camera->SignalTukSwitchingCue();
  };
}
