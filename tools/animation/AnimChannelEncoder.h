// Encoder of compressed animation channels: packs keys into one bit stream (fields least
// significant bit first, in 32-bit words) in the five channel encodings the engine's decoders read,
// and reports where each channel starts so that an animation's node records can refer to it
// (reference = -bit).
//
//   AnimChannelEncoder enc;
//   int rot = enc.AddRotation(keys, {.valueBits = 14, .biasBits = 4});   // node.rotation = -rot
//   int pos = enc.AddVec3(positions, {.valueBits = 16});                  // node.vectorA = -pos
//   AnimationFile file; file.bitCount = enc.BitCount(); file.bitWords = enc.Words();
//
// Keys are given with their frames (strictly increasing, the first at 0); the encoder writes the
// gaps. A value width of 32 stores raw IEEE singles (for vectors and scalars still scaled by the
// range).
#pragma once

#include <cstdint>
#include <vector>

#include "base/EQuat.h"
#include "base/EVec3.h"

struct AnimChannelWidths {
  int valueBits = 16;  // 1 to 32 (rotation components: 2 to 32)
  int biasBits = 0;    // 0 to 31 (0: no bias stored)
  int frameBits = -1;  // width of the frame gaps; -1: the smallest that holds them
};

struct AnimRotationKey {
  int frame;
  EQuat q;  // unit length; w is rebuilt from x, y, z and its sign
  float bias = 0.0f;
  bool smooth = false;
};

struct AnimAngleKey {
  int frame;
  float angle;  // radians
  float bias = 0.0f;
};

struct AnimVec3Key {
  int frame;
  EVec3 value;
  float bias = 0.0f;
  bool smooth = false;
};

struct AnimScalarKey {
  int frame;
  float value;
  float bias = 0.0f;
};

class AnimChannelEncoder {
 public:
  // Appends raw fields.
  void Put(uint32_t value, int bits);
  void PutFloat(float value);

  // Each Add returns the bit position of what it wrote: for rotations the position of the encoding
  // selector bit (1 one-axis, 0 quaternion) in front of the channel; for the others the channel's
  // first bit. -1 when the keys cannot be encoded (none, frames not increasing from 0, bad widths).
  int AddRotation(const std::vector<AnimRotationKey>& keys, const AnimChannelWidths& widths);
  int AddOneAxisRotation(const EVec3& axis, const std::vector<AnimAngleKey>& keys,
                         const AnimChannelWidths& widths);
  int AddVec3(const std::vector<AnimVec3Key>& keys, const AnimChannelWidths& widths);
  int AddScalar(const std::vector<AnimScalarKey>& keys, const AnimChannelWidths& widths);
  // One bit per frame.
  int AddVisibility(const std::vector<bool>& frames);

  int BitCount() const { return m_bits; }
  const std::vector<uint32_t>& Words() const { return m_words; }

  // The quantised field of v in [-1, 1] with `bits` signed bits, and the one of u in [0, 1] with
  // `bits` unsigned bits (rounded to nearest, halves away from 0; clamped).
  static int32_t QuantiseSigned(float v, int bits);
  static uint32_t QuantiseUnsigned(float u, int bits);

 private:
  // Checks the frames and widths and returns the width of the gaps (or -1).
  static int FrameBits(const std::vector<int>& frames, const AnimChannelWidths& widths,
                       int maxValueBits);
  void PutKeyHead(int gap, int frameBits, float bias, int biasBits);

  std::vector<uint32_t> m_words;
  int m_bits = 0;
};
