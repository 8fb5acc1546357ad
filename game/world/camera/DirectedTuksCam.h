// The game camera as the camera director moves it, and the links through which the director
// reaches the camera and the simulator.
#pragma once

#include "game/simulator/objects/CameraDirector.h"

class ETuksCam;

class DirectedTuksCam : public DirectedCamera {
 public:
  explicit DirectedTuksCam(ETuksCam* camera) : m_cam(camera) {}
  ETuksCam* GetTuksCam() const { return m_cam; }

  void GetPos(EVec3& eye, EVec3& target, EVec3& up) const override;
  void SetPos(const EVec3& eye, const EVec3& target, const EVec3& up) override;
  void SetPosAndReset(const EVec3& eye, const EVec3& target, const EVec3& up) override;
  float GetFov() const override;
  void SetFov(float degrees) override;
  float GetZoom() const override;
  void SetZoom(float zoom) override;
  void SetTarget(const EVec3& target) override;
  void SetUp(const EVec3& up) override;
  void Reset() override;
  void ResetPos() override;
  void SetCenterNew(bool on) override;
  void Update() override;
  void SetActiveNoiseSetting(int setting) override;
  void SetInterpolatingToOrFromSocialModeCameraFlag(bool on) override;
  void SetInterpolatingFromLotIntroCameraFlag(bool on) override;
  float& MinFov() override;
  float& MaxFov() override;
  float& NearPlaneMaxZoom() override;
  float& NearPlaneMinZoom() override;
  int32_t& SubjectKind() override;
  EVec3 GetSocialTargetOffset() const override;
  float GetMinZoom() const override;

 private:
  ETuksCam* m_cam;
};

// Installs CameraDirector::s_links: the directed view of a game camera (one per camera, kept for
// the program's life), the simulator's stall and the camera animations' speed.
void InstallCameraDirectorLinks();
