#include "game/world/CameraManager.h"

CameraManager& CameraManager::GetSingleton() {
  static CameraManager s_cameraManager;
  return s_cameraManager;
}
