// The viewport transform recorded for the renderer: window position = normalised device position x
// scale + offset, per component.
#pragma once

#include "base/EVec4.h"

struct EViewport {
  EVec4 m_scale{1.0f, 1.0f, 1.0f, 1.0f};
  EVec4 m_offset{0.0f, 0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(EViewport) == 32, "the render context copies 32 bytes of a viewport");
