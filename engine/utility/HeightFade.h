// The height fade: which story to show, and how transparent the ceiling is at the camera's height.
#pragma once

#include "base/EVec3.h"

class HeightFade {
 public:
  HeightFade() = default;

  // Stores the story and the position's height: the ceiling is opaque below 2.5, fades out up to
  // 3.0 and is invisible from there.
  void Setup(const EVec3& position, int story);
  int GetStoryToDisplay() const { return m_story; }
  void SetCeilingForceInvisible(bool on) { m_ceilingForceInvisible = on; }
  // 0.0 while the ceiling is forced invisible, else the stored alpha.
  float GetCeilingAlpha() const { return m_ceilingForceInvisible ? 0.0f : m_ceilingAlpha; }
  float GetHeight() const { return m_height; }

 private:
  int m_story = 1;
  float m_height = 0.0f;
  float m_ceilingAlpha = 0.0f;
  bool m_ceilingForceInvisible = false;
};

extern HeightFade g_heightFade;
