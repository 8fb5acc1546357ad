// Full-screen effects that fade between off and on: motion blur, bloom and depth of field. Each
// keeps three copies of its settings: the target the game asks for, the current values and the
// values at the start of the current fade; while it fades, the current values move between start
// and target (or towards a neutral "off" value) with the time since the last Enable.
//
// On this console the effects draw nothing (the console classes' Draw is empty): the fades, states
// and settings still run, and game code reads them.
//
//   FrameEffectsManager effects;  effects.Init();
//   Bloom* bloom = effects.BloomObject();   // null when it could not be made
//   if (bloom != nullptr) { bloom->SetFadeOutTime(2.0f); bloom->Enable(false); }
//   bloom->Update(dt, rc);                  // once a frame
#pragma once

#include <cstdint>

#include "base/EVec3.h"
#include "base/EVec4.h"

class ERC;

class FrameEffect {
 public:
  enum EffectState : int32_t {
    kStateOff = 1,
    kStateFadingIn = 2,
    kStateOn = 4,
    kStateFadingOut = 8,
  };

  FrameEffect() = default;
  virtual ~FrameEffect() = default;
  FrameEffect(const FrameEffect&) = delete;
  FrameEffect& operator=(const FrameEffect&) = delete;

  virtual void UpdateTargetParameters(float elapsed) = 0;
  virtual void Draw(ERC* rc) = 0;
  virtual void EffectStateChanged(EffectState state) = 0;
  virtual bool EffectIsFinishedFadingIn(float elapsed) const = 0;
  virtual bool EffectIsFinishedFadingOut(float elapsed) const = 0;

  void SetFadeInTime(float seconds) { fadeInTime = seconds; }
  void SetFadeOutTime(float seconds) { fadeOutTime = seconds; }
  // Starts fading in (on) or out (off) from the current values; disabling an effect that is off
  // does nothing.
  void Enable(bool on);
  void SetEffectState(EffectState state);
  EffectState GetEffectState() const { return state; }
  bool IsEffectRamping() const { return state == kStateFadingIn || state == kStateFadingOut; }
  bool IsEffectRunning() const { return state != kStateOff; }
  float GetElapsed() const { return elapsed; }
  // Advances the fade, draws while not off, and moves on when the fade is done.
  void Update(float dt, ERC* rc);

 protected:
  float fadeInTime = 0.0f;
  float fadeOutTime = 0.0f;
  float elapsed = -1.0f;
  EffectState state = kStateOff;
};

// `to` when the span is under 0.001 s or t is within 0.001 s of its end, `from` within 0.001 s of
// its start, else the straight line between.
float InterpolateLinear(float from, float to, float t0, float t1, float t);
EVec3 InterpolateLinear(const EVec3& from, const EVec3& to, float t0, float t1, float t);

struct MotionBlurSettings {
  float colorOffset = 0.12f;
  float previousFrameBlendAmount = 0.7f;
  int32_t downSampleLevel = 0;
};

struct BloomSettings {
  float frameAmp = 1.0f;
  float bloomThreshold = 0.99f;
  float bloomAmp = 0.7f;
  float bloomFrameBlends00 = 0.5f;
  float bloomFrameBlends01 = 1.0f;
  float bloomFrameBlends10 = 0.5f;
  float bloomFrameBlends11 = 1.0f;
  float bloomFrameBlends20 = 0.5f;
  float bloomFrameBlends21 = 1.0f;
  float bloomFrameBlends30 = 0.5f;
  float bloomFrameBlends31 = 1.0f;
};

struct DepthOfFieldSettings {
  int32_t downSampleLevel = 0;
  EVec3 tint{0.7f, 0.7f, 0.7f};
  float blurFactor = 1.0f;
};

// The effects' shared behaviour: the start copy taken when a fade begins, and a fade that is done
// once its time has passed.
template <typename Settings>
class FadingFrameEffect : public FrameEffect {
 public:
  void SetTargetSettings(const Settings& settings) { target = settings; }
  const Settings& GetTargetSettings() const { return target; }
  const Settings& GetCurrentSettings() const { return current; }
  const Settings& GetStartSettings() const { return start; }

  void EffectStateChanged(EffectState s) override {
    if (s == kStateFadingIn || s == kStateFadingOut) start = current;
  }
  bool EffectIsFinishedFadingIn(float t) const override { return t >= fadeInTime; }
  bool EffectIsFinishedFadingOut(float t) const override { return t >= fadeOutTime; }

 protected:
  Settings target;
  Settings current;
  Settings start;
};

class MotionBlur : public FadingFrameEffect<MotionBlurSettings> {
 public:
  void UpdateTargetParameters(float elapsed) override;
};

class Bloom : public FadingFrameEffect<BloomSettings> {
 public:
  void UpdateTargetParameters(float elapsed) override;
  // There is no override source.
  bool isOverrideOn() const { return false; }
  bool isOverrideChanged() const { return false; }
};

class DepthOfField : public FadingFrameEffect<DepthOfFieldSettings> {
 public:
  void UpdateTargetParameters(float elapsed) override;
};

// The console's effects: they draw no post-process image.
class MotionBlurNGC : public MotionBlur {
 public:
  void Draw(ERC*) override {}
};
class BloomNGC : public Bloom {
 public:
  void Draw(ERC*) override {}
};
class DepthOfFieldNGC : public DepthOfField {
 public:
  void Draw(ERC*) override {}
};

// One object of each effect, made by Init; an accessor answers null when its allocation failed.
class FrameEffectsManager {
 public:
  FrameEffectsManager() = default;
  ~FrameEffectsManager() { Shutdown(); }
  FrameEffectsManager(const FrameEffectsManager&) = delete;
  FrameEffectsManager& operator=(const FrameEffectsManager&) = delete;

  void Init();
  void Shutdown();
  MotionBlur* MotionBlurObject() const { return m_motionBlur; }
  Bloom* BloomObject() const { return m_bloom; }
  DepthOfField* DepthOfFieldObject() const { return m_depthOfField; }

 private:
  MotionBlur* m_motionBlur = nullptr;
  Bloom* m_bloom = nullptr;
  DepthOfField* m_depthOfField = nullptr;
};

// The depth-fade parameters the wall renderer sets before it draws walls.
struct DepthFade {
  void SetAlphaPlaneParms(const EVec4& plane, float a, float b) {
    alphaPlane = plane;
    value1 = a;
    value2 = b;
    mode = 0;
  }

  EVec3 vector0{0.0f, 0.0f, 0.0f};
  EVec3 vector1{0.0f, 0.0f, 0.0f};
  float value0 = 0.0f;
  float value1 = 0.0f;
  float value2 = 0.0f;
  int32_t mode = 0;
  EVec4 alphaPlane{0.0f, 0.0f, 0.0f, 0.0f};
};

extern DepthFade g_depthFade;
