/*
 * Creates the camera manager on demand and runs the current camera's update with the game's
 * director swapped in.
 */
#include "game/world/CameraManager.h"

#include "game/world/ETuksCam.h"
#include "game/world/camera/CameraServices.h"

CameraManager* CameraManager::s_pCameraManager = nullptr;

CameraManager* CameraManager::GetSingleton() {
  if (s_pCameraManager == nullptr) {
    s_pCameraManager = new CameraManager;
    s_pCameraManager->Initialize();
  }
  return s_pCameraManager;
}

void CameraManager::Update() const {
  if (m_pCamera == nullptr) return;
  const CameraServices& s = GetCameraServices();
  // Read before the swap, which replaces the active director; without a getter, null is what gets
  // set back afterwards.
  CameraDirector* remembered = s.activeDirector != nullptr ? s.activeDirector() : nullptr;
  if (s.setActiveDirector != nullptr && s.gameDirector != nullptr)
    s.setActiveDirector(s.gameDirector());
  m_pCamera->Update();
  if (s.setActiveDirector != nullptr) s.setActiveDirector(remembered);
}
