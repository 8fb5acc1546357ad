// The play parameters of an animation on a track: its rate in frames per second and the parameters
// the animation controller reads. An animation resource fills every field but param4 and param12
// from its file.
#pragma once

#include <cstdint>

struct EAnimDef {
  float rate = 60.0f;  // frames per second
  float param2 = 1.0f;
  uint32_t param3 = 251;
  uint32_t param4 = 14;
  uint8_t param5 = 3;
  uint8_t param6 = 0;
  uint8_t param7 = 1;
  float param8 = 0.0f;
  float param9 = 0.0f;
  float param10 = 0.5f;
  float param11 = 0.08f;
  float param12 = 0.01f;
};
