/*
 * Turns named particle and emitter values into two fixed-size records and wraps both in an effects
 * emitter file. The fields are appended one after another, so a field's offset is simply the sum
 * of the sizes written before it. Adding, dropping or reordering a write therefore moves every
 * later field, and the zero words in between must stay to hold their places.
 */
#include "tools/particles/ParticleEmitterWriter.h"

#include "tools/resindex/ByteWriter.h"
#include "tools/soundfx/EffectsWriter.h"

namespace {

void WriteFloats(ByteWriter& w, const float* values, int count) {
  for (int i = 0; i < count; ++i) w.F32(values[i]);
}

}  // namespace

// The record is 36 floats: 20 from the drift, phase range and four colour groups (3 + 1 + 4 * 4),
// then 16 single values, which gives 36 * 4 = 144 bytes. The single values start at offset 80.
std::vector<uint8_t> MakeParticleRecord(const ParticleRecordValues& v) {
  ByteWriter w;
  WriteFloats(w, v.drift, 3);
  w.F32(v.phaseRange);
  WriteFloats(w, v.colourRate, 4);
  WriteFloats(w, v.colourMin, 4);
  WriteFloats(w, v.colourMax, 4);
  WriteFloats(w, v.colourStart, 4);
  for (float f : {v.pivotX, v.pivotY, v.spinTime, v.spinDamping, v.drag, v.maxSize, v.growth,
                  v.dragReach, v.frameRateU, v.frameRateV, v.fadeInRate, v.fadeInStart, v.framesU,
                  v.framesV, v.frameWidth, v.frameHeight})
    w.F32(f);
  return w.bytes();  // 144 bytes
}

std::vector<uint8_t> MakeEmitterRecord(const EmitterRecordValues& v) {
  ByteWriter w;
  // These 17 floats fill offsets 0 to 67, which is why the two 16-bit limits follow at 68.
  for (float f : {v.lifetime, v.spinSpeed, v.size, v.sizeRange, v.burstInterval, v.duration,
                  v.speed, v.speedRange, v.radius, v.radiusRange, v.elevation, v.elevationRange,
                  v.yawStart, v.pitchStart, v.roll, v.yawSpeed, v.pitchSpeed})
    w.F32(f);
  // The casts keep the bit pattern of negative values: the default maxEmitted of -1 is written as
  // FF FF.
  w.U16(uint16_t(v.maxEmitted)).U16(uint16_t(v.maxLive));  // 68
  w.U32(v.flagsA).U32(v.flagsB);                           // 72
  WriteFloats(w, v.volumeExtents, 3);                      // 80
  w.F32(v.killTime);                                       // 92
  w.U16(uint16_t(v.burstCount)).U16(uint16_t(v.burstCountRange));
  w.F32(v.alphaRateRange).F32(v.rotation).F32(v.azimuthRange);  // 100
  WriteFloats(w, v.offset, 3);                                  // 112
  w.F32(v.rotationRange);                                       // 124
  WriteFloats(w, v.colourA, 3);                                 // 128
  w.F32(v.burstIntervalJitter);                                 // 140
  WriteFloats(w, v.colourB, 3);                                 // 144
  // Keeps the word at 156 zero so that frameTime lands at 160.
  w.U32(0);                                                     // 156
  for (float f : {v.frameTime, v.frameRate, v.radiusSpeed, v.radiusSlowTime, v.inheritVelocity})
    w.F32(f);                             // 160
  // Two single bytes and a zero 16-bit value fill one word, keeping the texture at 184.
  w.U8(v.mirror).U8(v.alphaRef).U16(0);   // 180
  w.U32(v.texture);                       // 184
  w.F32(v.startDelay).F32(v.cameraPull);  // 188
  w.U32(0).U32(0).U32(0);                 // 196
  return w.bytes();                       // 208 bytes
}

std::vector<uint8_t> WriteParticleEmitterFile(const std::string& name,
                                              const ParticleRecordValues& particle,
                                              const EmitterRecordValues& emitter) {
  // The effects writer receives both records as finished bytes, so their sizes and field order are
  // settled before this call.
  EffectsEmitterFile file;
  file.name = name;
  file.version = 4;
  file.emitterData = MakeParticleRecord(particle);
  file.initRecord = MakeEmitterRecord(emitter);
  return WriteEffectsEmitterFile(file);
}
