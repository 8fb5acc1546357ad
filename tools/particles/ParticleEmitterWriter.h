// A writer of effects emitter resources from named values: the particle record (144 bytes) and
// the emitter record (208 bytes), each field written big-endian at its offset, then the emitter
// file ("EEMT", version 4) through the effects writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Members stand in the order MakeParticleRecord writes them, but it names each one, so reordering
// them here leaves the record unchanged. A new member has no effect until that function writes it,
// and writing it would shift the fields after it.
struct ParticleRecordValues {
  float drift[3] = {0.0f, 0.0f, 0.0f};
  float phaseRange = 0.0f;
  float colourRate[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float colourMin[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // The default start colour equals this maximum, and the fourth component matches the default
  // fadeInStart of 127.5.
  float colourMax[4] = {255.0f, 255.0f, 255.0f, 127.5f};
  float colourStart[4] = {255.0f, 255.0f, 255.0f, 127.5f};
  float pivotX = 1.0f;
  float pivotY = 1.0f;
  float spinTime = 0.0f;
  float spinDamping = 0.0f;
  float drag = 0.0f;
  float maxSize = 100.0f;
  float growth = 0.0f;
  float dragReach = 0.0f;
  float frameRateU = 0.0f;
  float frameRateV = 0.0f;
  float fadeInRate = 0.0f;
  float fadeInStart = 127.5f;
  float framesU = 1.0f;
  float framesV = 1.0f;
  float frameWidth = 1.0f;
  float frameHeight = 1.0f;
};

// As with the particle values, the layout comes from MakeEmitterRecord and not from this struct.
// The record also has zero words at 156 and from 196 to 207 that have no member here.
struct EmitterRecordValues {
  float lifetime = 1.0f;
  float spinSpeed = 0.0f;
  float size = 1.0f;
  float sizeRange = 0.0f;
  float burstInterval = 0.1f;
  float duration = 0.0f;
  float speed = 0.0f;
  float speedRange = 0.0f;
  float radius = 0.0f;
  float radiusRange = 0.0f;
  float elevation = 0.0f;
  float elevationRange = 0.0f;
  float yawStart = 0.0f;
  float pitchStart = 0.0f;
  float roll = 0.0f;
  float yawSpeed = 0.0f;
  float pitchSpeed = 0.0f;
  // Signed here but written as an unsigned 16-bit value, so -1 becomes 0xFFFF.
  int16_t maxEmitted = -1;
  int16_t maxLive = 16;
  uint32_t flagsA = 0;
  uint32_t flagsB = 0;
  float volumeExtents[3] = {0.0f, 0.0f, 0.0f};
  float killTime = 0.0f;
  int16_t burstCount = 1;
  int16_t burstCountRange = 0;
  float alphaRateRange = 0.0f;
  float rotation = 0.0f;
  float azimuthRange = 0.0f;
  float offset[3] = {0.0f, 0.0f, 0.0f};
  float rotationRange = 0.0f;
  // The emitter colours default to a scale where 1 is full, unlike the particle record's colour
  // limits, which default to 255.
  float colourA[3] = {1.0f, 1.0f, 1.0f};
  float burstIntervalJitter = 0.0f;
  float colourB[3] = {0.0f, 0.0f, 0.0f};
  float frameTime = 0.0f;
  float frameRate = 0.0f;
  float radiusSpeed = 0.0f;
  float radiusSlowTime = 0.0f;
  float inheritVelocity = 0.0f;
  uint8_t mirror = 0;
  uint8_t alphaRef = 0;
  uint32_t texture = 0;  // the texture's name hash; 0 for none
  float startDelay = 0.0f;
  float cameraPull = 0.0f;
};

// Both functions return bare records without a file header; WriteParticleEmitterFile combines
// them.
std::vector<uint8_t> MakeParticleRecord(const ParticleRecordValues& values);
std::vector<uint8_t> MakeEmitterRecord(const EmitterRecordValues& values);
// The whole emitter file of both records.
std::vector<uint8_t> WriteParticleEmitterFile(const std::string& name,
                                              const ParticleRecordValues& particle,
                                              const EmitterRecordValues& emitter);
