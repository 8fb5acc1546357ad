// The 208-byte initialisation record of a particle emitter, as an effects emitter resource holds it
// (big-endian, as read from its file). The particle system reads the whole record; the resource
// reads only the texture id and clears the float at 192 for old files.
#pragma once

#include <cstdint>

#include "base/BE.h"

namespace Effects {

struct FastParticleEmitterInitData {
  static constexpr uint32_t kSize = 208;

  uint8_t data0[184];
  BE<uint32_t> textureId;  // 0: no texture
  uint8_t data188[4];
  BE<float> value192;
  uint8_t data196[12];
};

static_assert(sizeof(FastParticleEmitterInitData) == FastParticleEmitterInitData::kSize);

}  // namespace Effects
