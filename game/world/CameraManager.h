// The game-wide access point to the current game camera: live mode sets the player's camera into
// it and has it update the camera once a frame, under the game's own camera director.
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
  // Runs the camera's update with the game's director active, then gives the previously active
  // director back; without a camera nothing changes.
  void Update() const;

 private:
  CameraManager() = default;

  ETuksCam* m_pCamera = nullptr;

  static CameraManager* s_pCameraManager;
};
