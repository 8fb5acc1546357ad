/*
 * Drives timed fades for full-screen effects. Enable picks a fading state, whose change hook saves
 * the current settings as the start, and zeroes the clock. Each Update then advances that clock,
 * has the effect blend its settings, draws, and settles the state at on or off. The manager owns
 * the effect objects, so pointers taken from it die at Shutdown or the next Init.
 */
#include "engine/effects/FrameEffect.h"

#include <cmath>
#include <new>

DepthFade g_depthFade;

void FrameEffect::Enable(bool on) {
  // Only the off request is filtered: enabling an effect that is already on restarts its fade from
  // the current values.
  if (!on && state == kStateOff) return;
  SetEffectState(on ? kStateFadingIn : kStateFadingOut);
  elapsed = 0.0f;
}

void FrameEffect::SetEffectState(EffectState s) {
  state = s;
  EffectStateChanged(s);
}

void FrameEffect::Update(float dt, ERC* rc) {
  elapsed += dt;
  // Blending comes before the finish tests, so the update that ends a fade still lands on the
  // exact end values.
  if (IsEffectRamping()) UpdateTargetParameters(elapsed);
  if (IsEffectRunning()) Draw(rc);
  if (state == kStateFadingIn && EffectIsFinishedFadingIn(elapsed)) {
    SetEffectState(kStateOn);
  } else if (state == kStateFadingOut && EffectIsFinishedFadingOut(elapsed)) {
    SetEffectState(kStateOff);
  }
}

float InterpolateLinear(float from, float to, float t0, float t1, float t) {
  // Testing the end first also keeps a zero-length span away from the division below.
  if (std::fabs(t1 - t0) < 0.001f || t > t1 - 0.001f) return to;
  if (t < t0 + 0.001f) return from;
  return from + (to - from) * (t - t0) / (t1 - t0);
}

EVec3 InterpolateLinear(const EVec3& from, const EVec3& to, float t0, float t1, float t) {
  return EVec3(InterpolateLinear(from.x, to.x, t0, t1, t),
               InterpolateLinear(from.y, to.y, t0, t1, t),
               InterpolateLinear(from.z, to.z, t0, t1, t));
}

void MotionBlur::UpdateTargetParameters(float t) {
  if (state == kStateFadingIn) {
    current.colorOffset =
        InterpolateLinear(start.colorOffset, target.colorOffset, 0.0f, fadeInTime, t);
    current.previousFrameBlendAmount = InterpolateLinear(
        start.previousFrameBlendAmount, target.previousFrameBlendAmount, 0.0f, fadeInTime, t);
    current.downSampleLevel = target.downSampleLevel;
  } else if (state == kStateFadingOut) {
    current.colorOffset = InterpolateLinear(start.colorOffset, 0.0f, 0.0f, fadeOutTime, t);
    current.previousFrameBlendAmount =
        InterpolateLinear(start.previousFrameBlendAmount, 0.0f, 0.0f, fadeOutTime, t);
    current.downSampleLevel = 0;
  }
}

void Bloom::UpdateTargetParameters(float t) {
  if (state == kStateFadingIn) {
    const float threshold =
        InterpolateLinear(start.bloomThreshold, target.bloomThreshold, 0.0f, fadeInTime, t);
    // The copy overwrites the threshold, so the blended value is worked out beforehand and put
    // back; the other settings jump to the target at once.
    current = target;
    current.bloomThreshold = threshold;
  } else if (state == kStateFadingOut) {
    // From 0.5 over 2 s, the threshold is 0.75 after 1 s.
    current.bloomThreshold = InterpolateLinear(start.bloomThreshold, 1.0f, 0.0f, fadeOutTime, t);
  }
}

void DepthOfField::UpdateTargetParameters(float t) {
  if (state == kStateFadingIn) {
    current.tint = InterpolateLinear(start.tint, target.tint, 0.0f, fadeInTime, t);
    current.blurFactor =
        InterpolateLinear(start.blurFactor, target.blurFactor, 0.0f, fadeInTime, t);
    current.downSampleLevel = target.downSampleLevel;
  } else if (state == kStateFadingOut) {
    current.tint = InterpolateLinear(start.tint, EVec3(1.0f, 1.0f, 1.0f), 0.0f, fadeOutTime, t);
    current.blurFactor = InterpolateLinear(start.blurFactor, 0.0f, 0.0f, fadeOutTime, t);
  }
}

void FrameEffectsManager::Init() {
  // Frees earlier objects, so a repeated Init does not leak them.
  Shutdown();
  m_motionBlur = new (std::nothrow) MotionBlurNGC;
  m_bloom = new (std::nothrow) BloomNGC;
  m_depthOfField = new (std::nothrow) DepthOfFieldNGC;
}

void FrameEffectsManager::Shutdown() {
  delete m_motionBlur;
  delete m_bloom;
  delete m_depthOfField;
  // Cleared pointers make a second Shutdown harmless.
  m_motionBlur = nullptr;
  m_bloom = nullptr;
  m_depthOfField = nullptr;
}
