// The pyramid fade: the volume from the camera to a four-cornered interest area. Objects inside it
// fade so that the player sees the interest area; the level's drawing asks it per object.
#pragma once

#include <cstdint>

#include "base/EBound3.h"
#include "base/EVec2.h"
#include "base/EVec3.h"
#include "engine/graphics/ECullPlane.h"

class EInstance;

class PyramidFade {
 public:
  // 0: nothing fades; 1: instances marked as having interactions do not fade; 2: the full test.
  enum InterestFadeType : int32_t {
    kInterestFadeNone = 0,
    kInterestFadeSkipInteractive = 1,
    kInterestFadeAll = 2,
  };

  PyramidFade();

  // Builds the five planes from the eye and the four corners (a Quad's), and the point test.
  void Setup(const EVec3& eye, const EVec3* corners);
  // True when the object is not faded.
  bool IsOutsideFadeVolume(EInstance* instance, const EBound3& box, bool hasInteractions) const;

  // Stores the switch and, when it changes, derives the point test again.
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return m_enabled; }
  // The interest instances (the object of the current action and its container), never faded.
  void SetExcludedInstances(EInstance* first, EInstance* second) {
    m_excluded[0] = first;
    m_excluded[1] = second;
  }
  EInstance* GetExcludedInstance(int index) const { return m_excluded[index & 1]; }
  void SetTukPos(const EVec3& p) { m_tukPos = p; }
  const EVec3& GetTukPos() const { return m_tukPos; }
  void SetPointTest(bool on) { m_pointTest = on; }
  bool GetPointTest() const { return m_pointTest; }
  void SetExcludeFromFadeHeight(float h) { m_excludeHeight = h; }
  float GetExcludeFromFadeHeight() const { return m_excludeHeight; }
  void SetAlphaMin(float a) { m_alphaMin = a; }
  float GetAlphaMin() const { return m_alphaMin; }
  void SetInstantFade(bool on) { m_instantFade = on; }
  bool GetInstantFade() const { return m_instantFade; }
  void SetInterestFade(InterestFadeType type) { m_type = type; }
  InterestFadeType GetInterestFade() const { return m_type; }

 private:
  void DerivePointTest();

  EInstance* m_excluded[2];
  ECullPlane m_planes[5];  // planes 1 to 5
  EVec2 m_midpoint;        // of the interest area's first edge, x and y
  EVec2 m_a, m_b;          // the point test: A + B x box[index] > 0 means beyond the midpoint
  uint8_t m_index[2];      // box-component index for x and y
  EVec3 m_eye;
  EVec3 m_tukPos;
  bool m_enabled;
  bool m_pointTest;
  float m_excludeHeight;
  float m_alphaMin;
  bool m_instantFade;
  InterestFadeType m_type;
};

extern PyramidFade g_pyramidFade;
