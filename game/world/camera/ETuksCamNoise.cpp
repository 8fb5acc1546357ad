// The game camera's noise: a small displacement of the eye, one of seven settings at a time
// chosen by priority, as a smoothed random walk inside a box. With the shipped tuning every
// setting has a zero box and leaves the eye where it is.
#include <algorithm>

#include "base/EMath.h"
#include "engine/core/EEngine.h"
#include "game/world/ETuksCam.h"
#include "game/world/camera/CameraServices.h"

namespace {

bool NoisePaused() {
  const CameraServices& s = GetCameraServices();
  return s.simulatorExists != nullptr && s.simulatorExists() && s.simulatorPaused != nullptr &&
         s.simulatorPaused();
}

}  // namespace

void ETuksCam::SetActiveNoiseSetting(int setting) {
  // Scripts choose settings by number: anything but none and the seven settings is refused
  // rather than read past the priority table.
  if (setting < kNoiseNone || setting >= TuksCameraParameters::kNoiseSettings) return;
  SetActiveNoiseSetting(CameraNoiseSetting(setting));
}

void ETuksCam::SetActiveNoiseSetting(CameraNoiseSetting setting) {
  if (setting == m_noiseSetting) return;
  const CameraServices& s = GetCameraServices();
  if (setting == kNoiseNone || (s.isAuthorMode != nullptr && s.isAuthorMode())) {
    m_noiseSetting = kNoiseNone;
    return;
  }
  if (setting < kNoiseNone || setting >= TuksCameraParameters::kNoiseSettings) return;
  const int32_t* priority = m_pParams->noisePriority;
  if (m_noiseSetting != kNoiseNone && priority[setting] < priority[m_noiseSetting]) return;
  m_noiseSetting = setting;
  StartNoiseAnim(setting);
}

void ETuksCam::StartNoiseAnim(int setting) {
  // The animation of a setting that plays one: no camera animations are in the game's data, so
  // the camera only notes which one would run and the walk gives no displacement for it.
  if (m_pParams->noiseUseAnim[setting] && m_noiseAnimIds[setting] != 0 &&
      m_noiseAnimPlaying != m_noiseAnimIds[setting])
    m_noiseAnimPlaying = m_noiseAnimIds[setting];
}

EVec3 ETuksCam::ApplyNoise(const EVec3& eye, const EVec3& lookAt, const EVec3& up) {
  (void)lookAt, (void)up;
  const TuksCameraParameters& p = *m_pParams;
  for (int i = 0; i < TuksCameraParameters::kNoiseSettings; ++i) {
    if (!p.noiseForced[i]) continue;
    m_noiseSetting = i;
    StartNoiseAnim(i);
    break;
  }
  auto zeroWalk = [this] {
    m_noiseDir = m_noiseSeg = m_noiseOffset = EVec3(0.0f);
    m_noiseElapsed = m_noiseSegLen = 0.0f;
  };
  if (m_noiseSetting == kNoiseNone || NoisePaused()) {
    zeroWalk();
    return eye;
  }
  const int s = m_noiseSetting;
  if (p.noiseUseAnim[s]) return eye;
  const EVec4& a = p.noiseAmplitude[s];
  const float period = a.w;
  if (a.x == 0.0f && a.y == 0.0f && a.z == 0.0f && period == 1.0f) {
    zeroWalk();
    return eye;
  }
  if (m_noiseElapsed >= period) {
    m_noiseOffset += m_noiseDir * m_noiseSegLen;
    // The three draws in this order.
    const float r1 = SignedRndf();
    const float r2 = SignedRndf();
    const float r3 = SignedRndf();
    const EVec3 goal(r1 * a.x, r2 * a.y, r3 * a.z);
    m_noiseSeg = goal - m_noiseOffset;
    m_noiseSegLen = m_noiseSeg.Mag();
    m_noiseSeg.Normalize();
    m_noiseElapsed = 0.0f;
  }
  m_noiseDir = m_noiseDir + m_noiseSeg * p.noiseBlend[s];
  m_noiseDir.Normalize();
  m_noiseElapsed += _dt;
  const float t = period > 0.0f ? std::min(m_noiseElapsed / period, 1.0f) : 1.0f;
  return eye + m_noiseOffset + m_noiseDir * (m_noiseSegLen * t);
}
