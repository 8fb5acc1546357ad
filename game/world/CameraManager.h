// The game-wide access point to the current game camera.
// PENDING(CameraManager): Update, which runs the camera's update under the game's camera director.
#pragma once

class ETuksCam;

class CameraManager {
 public:
  // Creates the instance on first use; never null.
  static CameraManager* GetSingleton();
  void Initialize() const {}

  // The current game camera (not owned), or null.
  ETuksCam* GetCamera() const { return m_pCamera; }
  void SetCamera(ETuksCam* cam) { m_pCamera = cam; }

 private:
  CameraManager() = default;

  ETuksCam* m_pCamera = nullptr;

  static CameraManager* s_pCameraManager;
};
