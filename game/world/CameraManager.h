// The holder of the current game camera.
#pragma once

class ETuksCam;

class CameraManager {
 public:
  static CameraManager& GetSingleton();

  // The current game camera, or null.
  ETuksCam* GetCamera() const { return m_camera; }
  void SetCamera(ETuksCam* camera) { m_camera = camera; }

 private:
  ETuksCam* m_camera = nullptr;
};
