// The two records of an effects emitter resource, read in place (big-endian, as loaded): the
// particle record (first in the resource's block, 144 bytes: how a particle moves, grows, fades
// and animates over its life) and the emitter record (208 bytes after it: how and when particles
// are born). Angles are in radians, times in seconds, distances in world units; colours run 0..255
// with alpha 0..127.5.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/BE.h"

namespace Effects {

struct FastParticleEmitterInitData {
  static constexpr uint32_t kSize = 208;

  BE<float> lifetime;             // 0: 0 or less, particles never die of age
  BE<float> spinSpeed;            // 4
  BE<float> size;                 // 8
  BE<float> sizeRange;            // 12
  BE<float> burstInterval;        // 16: negative, a single burst
  BE<float> duration;             // 20: above 0, emission stops this long after the start
  BE<float> speed;                // 24
  BE<float> speedRange;           // 28
  BE<float> radius;               // 32: emission radius at the start, also the ring radius
  BE<float> radiusRange;          // 36: also the inner size of a hollow volume
  BE<float> elevation;            // 40
  BE<float> elevationRange;       // 44
  BE<float> yawStart;             // 48
  BE<float> pitchStart;           // 52
  BE<float> roll;                 // 56: used negated
  BE<float> yawSpeed;             // 60
  BE<float> pitchSpeed;           // 64
  BE<int16_t> maxEmitted;         // 68: negative, no limit
  BE<int16_t> maxLive;            // 70
  BE<uint32_t> flagsA;            // 72
  BE<uint32_t> flagsB;            // 76
  BE<float> volumeExtents[3];     // 80
  BE<float> killTime;             // 92
  BE<int16_t> burstCount;         // 96
  BE<int16_t> burstCountRange;    // 98
  BE<float> alphaRateRange;       // 100
  BE<float> rotation;             // 104
  BE<float> azimuthRange;         // 108
  BE<float> offset[3];            // 112
  BE<float> rotationRange;        // 124
  BE<float> colourA[3];           // 128: in sixteenths when packed; 1.0 leaves a colour as is
  BE<float> burstIntervalJitter;  // 140
  BE<float> colourB[3];           // 144
  uint8_t unused156[4];           // 156
  BE<float> frameTime;            // 160
  BE<float> frameRate;            // 164
  BE<float> radiusSpeed;          // 168
  BE<float> radiusSlowTime;       // 172
  BE<float> inheritVelocity;      // 176
  uint8_t mirror;                 // 180
  uint8_t alphaRef;               // 181: rewritten by the emitter to 5 (non-zero) or 1
  uint8_t unused182[2];           // 182
  BE<uint32_t> textureId;         // 184: the texture's name hash; 0, no texture
  BE<float> startDelay;           // 188
  BE<float> value192;             // 192: the camera pull; 0 in records of version 2 or older
  uint8_t unused196[12];          // 196
};
static_assert(sizeof(FastParticleEmitterInitData) == FastParticleEmitterInitData::kSize);
static_assert(offsetof(FastParticleEmitterInitData, flagsA) == 72);
static_assert(offsetof(FastParticleEmitterInitData, colourB) == 144);
static_assert(offsetof(FastParticleEmitterInitData, textureId) == 184);

struct FastParticleParticleInitData {
  static constexpr uint32_t kSize = 144;

  BE<float> drift[3];        // 0: the velocity a particle tends to
  BE<float> phaseRange;      // 12
  BE<float> colourRate[4];   // 16: w is the base alpha rate
  BE<float> colourMin[4];    // 32
  BE<float> colourMax[4];    // 48
  BE<float> colourStart[4];  // 64
  BE<float> pivotX;          // 80: 1 centres the quad
  BE<float> pivotY;          // 84
  BE<float> spinTime;        // 88
  BE<float> spinDamping;     // 92
  BE<float> drag;            // 96
  BE<float> maxSize;         // 100: also the end size of a burst gradient
  BE<float> growth;          // 104
  BE<float> dragReach;       // 108
  BE<float> frameRateU;      // 112
  BE<float> frameRateV;      // 116
  BE<float> fadeInRate;      // 120
  BE<float> fadeInStart;     // 124
  BE<float> framesU;         // 128
  BE<float> framesV;         // 132
  BE<float> frameWidth;      // 136
  BE<float> frameHeight;     // 140
};
static_assert(sizeof(FastParticleParticleInitData) == FastParticleParticleInitData::kSize);
static_assert(offsetof(FastParticleParticleInitData, pivotX) == 80);

}  // namespace Effects
