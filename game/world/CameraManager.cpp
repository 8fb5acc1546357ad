#include "game/world/CameraManager.h"

CameraManager* CameraManager::s_pCameraManager = nullptr;

CameraManager* CameraManager::GetSingleton() {
  if (s_pCameraManager == nullptr) {
    s_pCameraManager = new CameraManager;
    s_pCameraManager->Initialize();
  }
  return s_pCameraManager;
}
