/*
 * Turns a height into a ceiling alpha with a linear ramp: 2.75 gives 1 - 0.25 / 0.5 = 0.5.
 */
#include "engine/utility/HeightFade.h"

HeightFade g_heightFade;

void HeightFade::Setup(const EVec3& position, int story) {
  m_story = story;
  const float h = position.z;
  m_height = h;
  if (h < 2.5f)
    m_ceilingAlpha = 1.0f;
  else if (h < 3.0f)
    m_ceilingAlpha = 1.0f - (h - 2.5f) / 0.5f;
  else
    m_ceilingAlpha = 0.0f;
}
