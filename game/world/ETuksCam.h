// The game camera, as far as the interactors read it: its eye and target, its mode, its rotation
// angle, its zoom ratio, and its near plane.
// PENDING(ETuksCam): the camera's own movement, zoom and tilt control, its parameters and
// ValidateCursorPosition's keeping of the cursor inside the lot; for now the camera holds the
// values that its setters give it and validation leaves the cursor where it is.
#pragma once

#include "base/EVec3.h"
#include "game/world/TuksCameraParameters.h"

class ETuksCam {
 public:
  // The tuning record shared by every camera.
  static TuksCameraParameters s_params;

  // Mode 3 is the top-down blueprint camera, 2 the normal build/buy camera.
  using CameraMode = int;

  ETuksCam() : m_eye(0.0f, 0.0f, 0.0f), m_target(0.0f, 0.0f, 0.0f) {}

  CameraMode GetMode() const { return m_mode; }
  void SetMode(CameraMode mode) { m_mode = mode; }
  const EVec3& GetTarget() const { return m_target; }
  void SetTarget(const EVec3& target) { m_target = target; }
  const EVec3& GetEye() const { return m_eye; }
  void SetEye(const EVec3& eye) { m_eye = eye; }
  // Degrees.
  float GetRotAng() const { return m_rotAng; }
  void SetRotAng(float degrees) { m_rotAng = degrees; }
  // 0 (closest) to 1.
  float GetCurZoomRatio() const { return m_zoomRatio; }
  void SetZoom(float ratio) { m_zoomRatio = ratio; }
  float GetNearPlane() const { return m_nearPlane; }
  // The camera-noise setting in use (a scripted camera chooses it; 0 by default).
  // PENDING(ETuksCam): the noise applied to the camera's movement.
  void SetActiveNoiseSetting(int setting) { m_noiseSetting = setting; }
  int GetActiveNoiseSetting() const { return m_noiseSetting; }
  // Centres the camera on the selected person at its world position: the camera looks at it.
  // PENDING(ETuksCam): the camera's own glide to the new target.
  void CenterOnSelectedTuk(const EVec3& selectedPosition) { SetTarget(selectedPosition); }
  // May move the cursor back into the allowed area.
  void ValidateCursorPosition(EVec3* position) { (void)position; }
  // The panel state the screens set (0 when a pie menu closes).
  // PENDING(ETuksCam): the camera's reaction to the state.
  void SetState(int state) { m_panelState = state; }
  int GetState() const { return m_panelState; }
  // A ride begins: the camera follows the vehicle (SetTarget) until the switching cue.
  // PENDING(ETuksCam): the ride's own camera movement; until then the camera keeps whether a ride
  // is on and counts the cues.
  void InitTransportation() { m_transportation = true; }
  void SignalTukSwitchingCue() {
    m_transportation = false;
    ++m_switchingCues;
  }
  bool IsInTransportation() const { return m_transportation; }
  int GetSwitchingCues() const { return m_switchingCues; }
  // Installs the camera's part of the vehicles' hooks: the current camera (CameraManager) follows
  // rides.
  static void InstallRideHooks();

 private:
  CameraMode m_mode = 0;
  EVec3 m_eye;
  EVec3 m_target;
  float m_rotAng = 0.0f;
  float m_zoomRatio = 0.0f;
  float m_nearPlane = 1.0f;
  int m_noiseSetting = 0;
  bool m_transportation = false;
  int m_switchingCues = 0;
  int m_panelState = 0;
};
