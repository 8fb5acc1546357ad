// The console's 4-bit DSP-ADPCM coding: 8-byte frames of 14 samples, each frame a header byte
// (predictor index in the high nibble, scale exponent in the low one) and 14 signed nibbles. A
// sample is predicted from the two before it with one of eight coefficient pairs (s16, 2048 = 1.0):
//   sample = clamp16((((nibble << scale) << 11) + c1 * h1 + c2 * h2 + 1024) >> 11)
// Addresses count nibbles: a frame holds 16, the first two being its header.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kDspAdpcmFrameBytes = 8;
constexpr uint32_t kDspAdpcmFrameSamples = 14;
constexpr uint32_t kDspAdpcmFrameNibbles = 16;

inline int16_t DspAdpcmClamp16(int64_t v) {
  return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

// The frame's nibble multiplier: 2^(scale exponent + 11), the scale and the 11 fraction bits of
// the prediction in one factor.
inline int64_t DspAdpcmNibbleScale(int32_t scaleShift) { return int64_t{1} << (scaleShift + 11); }

// The sample from its signed nibble (-8..7) times the frame's nibble scale and the predictor
// pair with the two samples before, clamped to 16 bits. The sum is formed in 64 bits: with
// extreme coefficients and history (-32768 x -32768, twice, plus the scaled nibble) it passes
// 2^31, and the decoder clamps the result, not an overflowed sum. It is ordered so that only
// c1 * h1 waits for the sample before, and its operands and result are 64-bit so that a caller
// that keeps its history in 64-bit locals (the voice mixer decodes whole frames through it) has no
// sign extension between one sample and the next; the clamp is a branch, as it almost never
// applies.
inline int64_t DspAdpcmPredict(int64_t nibble, int64_t nibbleScale, int64_t c1, int64_t c2,
                               int64_t h1, int64_t h2) {
  const int64_t rest = nibble * nibbleScale + c2 * h2 + 1024;
  int64_t v = (rest + c1 * h1) >> 11;
  if (v < -32768 || v > 32767) v = v < 0 ? -32768 : 32767;
  return v;
}

// One sample from its signed nibble (-8..7), the frame's scale exponent and predictor pair.
inline int16_t DspAdpcmDecodeSample(int32_t nibble, int32_t scaleShift, int32_t c1, int32_t c2,
                                    int32_t h1, int32_t h2) {
  return static_cast<int16_t>(
      DspAdpcmPredict(nibble, DspAdpcmNibbleScale(scaleShift), c1, c2, h1, h2));
}

// The nibble count of `samples` samples: whole frames of 16 and a last frame of its samples + 2.
inline uint32_t DspAdpcmNibblesForSamples(uint32_t samples) {
  const uint32_t whole = samples / kDspAdpcmFrameSamples;
  const uint32_t rest = samples % kDspAdpcmFrameSamples;
  return whole * kDspAdpcmFrameNibbles + (rest != 0 ? rest + 2 : 0);
}

// Bytes that hold `nibbles` nibbles.
inline uint32_t DspAdpcmBytesForNibbles(uint32_t nibbles) { return (nibbles + 1) / 2; }

// Decodes up to `samples` samples from `bytes` bytes of frames into out, starting with the
// history h1 (the sample before) and h2 (the one before that); the frames' own headers give
// predictor and scale. Stops at the end of the data. Returns the samples decoded.
uint32_t DspAdpcmDecode(const uint8_t* data, size_t bytes, uint32_t samples,
                        const int16_t coefs[16], int16_t h1, int16_t h2, int16_t* out);
