// Decoder of a compressed scalar channel (morph weights and other per-node scalars): keys of one
// unsigned value scaled into a range, interpolated by a cubic Hermite curve. When playback jumps
// over at least a third of the segment it steps into, the step skips the tangents and the segment
// is interpolated linearly.
//
// Channel layout, bit offsets from the channel position: 0 N (20 bits), 20 Wt (5), 25 Ws (5), 30 Wv
// (5, 0 means 32), 35 range, 67 minimum (IEEE singles), 99 the N records of R = Wt + Ws + Wv bits:
// t, the bias s, v. The value is minimum + v x range / (2^Wv - 1); with Wv = 32 v is an IEEE single
// and the factor is the range. Key and frame counts are 16-bit: a channel of more than 32,767 keys
// or frames is not decoded.
#pragma once

#include <cstddef>
#include <cstdint>

class EBitArray;

namespace AnimChannel {
struct Cursor;
}  // namespace AnimChannel

struct ScalarKeyframe {
  float value;
  int32_t frame;
  float bias;
};

class ScalarDecomp {
 public:
  static constexpr int kMaxCount = 32767;

  // Objects live on MainHeap.
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  ScalarDecomp() : m_bits(nullptr) {}

  // Reads the header, clears the tangent skipping and puts the cursor on the first segment. A
  // channel whose records do not fit in the array, with no keys or with more than 32,767 keys or
  // frames leaves the decoder without data: it then answers 0.
  void Init(EBitArray* bits, int position);
  // The value at time t in frames; 0 outside 0 .. last frame and without data.
  float GetFrame(float t);

  void Reset();
  void ResetEnd();
  // Steps skip the tangents when t lies at least a third of the new segment beyond the last time.
  void NextSegment(float t);
  void LastSegment(float t);

  void GetKeyframe(int k, ScalarKeyframe& key) const;
  void ReadAllVs();
  // The tangent of key k: leaving it (outgoing 1) or arriving at it (outgoing 0).
  void GetV(int outgoing, int k, float& v) const;
  // The value whose field starts at the bit position.
  void GetVal(int pos, float& v) const;
  // Key k's value.
  void GetVPoint(int k, float& v) const;

  bool HasData() const { return m_bits != nullptr; }
  int GetTotalFrames() const { return m_totalFrames; }
  int GetKeyCount() const { return m_keyCount; }
  bool TangentsSkipped() const { return m_tangentsSkipped; }

 private:
  friend struct AnimChannel::Cursor;

  int RecordPos(int k) const { return m_firstRecord + k * int(m_recordBits); }
  int ReadT(int k) const;
  void FindKey(int k, int& frame, int& pos) const;
  void ReadTangents();

  EBitArray* m_bits;
  int32_t m_firstRecord;
  int32_t m_currentKey;
  int32_t m_startFrame;
  int32_t m_endFrame;
  float m_biasScale;
  float m_lastTime;
  float m_v0;
  float m_tangent0;
  float m_tangent1;
  float m_v1;
  float m_scale;
  float m_minimum;
  int16_t m_totalFrames;
  int16_t m_keyCount;
  uint16_t m_recordBits;
  uint8_t m_tBits;
  uint8_t m_valueBits;
  uint8_t m_biasBits;
  bool m_tangentsSkipped;
};
