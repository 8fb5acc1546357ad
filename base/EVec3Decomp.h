// Decoder of a compressed 3-vector channel (a node's translation, scale or another vector): keys of
// three unsigned components scaled into per-component ranges, interpolated linearly, or by a cubic
// Hermite curve when either key of the segment is marked smooth.
//
// Channel layout, bit offsets from the channel position: 0 N (20 bits), 20 Wt (5), 25 Ws (5), 30 Wc
// (5, 0 means 32), 35 range and minimum of x, 99 of y, 163 of z (IEEE singles), 227 the N records
// of R = Wt + Ws + 1 + 3 Wc bits: t, the bias s, the smooth flag, x, y, z. A component is minimum +
// v x range / (2^Wc - 1); with Wc = 32 v is an IEEE single and the factor is the range.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/EVec3.h"

class EBitArray;

namespace AnimChannel {
struct Cursor;
}  // namespace AnimChannel

struct EVec3Keyframe {
  EVec3 value;
  int32_t frame;
  float bias;
  uint8_t smooth;
};

class EVec3Decomp {
 public:
  // Objects live on MainHeap.
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  EVec3Decomp() : m_bits(nullptr) {}

  // Reads the header and puts the cursor on the first segment. A channel whose records do not fit
  // in the array (or with no keys) leaves the decoder without data: it then answers the zero
  // vector.
  void Init(EBitArray* bits, int position);
  // The vector at time t in frames; zero outside 0 .. last frame and without data.
  EVec3 GetFrame(float t);

  void Reset();
  void ResetEnd();
  void NextSegment(float t);
  void LastSegment(float t);

  void GetKeyframe(int k, EVec3Keyframe& key) const;
  void ReadAllVs();
  // The tangent of key k: leaving it (outgoing 1) or arriving at it (outgoing 0).
  void GetV(int outgoing, int k, EVec3& v) const;
  // The vector whose x component starts at the bit position.
  void GetVecVal(int pos, EVec3& v) const;
  // Key k's vector and smooth flag.
  void GetVPoint(int k, EVec3& v, bool& smooth) const;

  bool HasData() const { return m_bits != nullptr; }
  int GetTotalFrames() const { return m_totalFrames; }
  int GetKeyCount() const { return m_keyCount; }

 private:
  friend struct AnimChannel::Cursor;

  int RecordPos(int k) const { return m_firstRecord + k * int(m_recordBits); }
  int ReadT(int k) const;
  void FindKey(int k, int& frame, int& pos) const;

  EBitArray* m_bits;
  int32_t m_firstRecord;
  int32_t m_currentKey;
  int32_t m_startFrame;
  int32_t m_endFrame;
  int32_t m_totalFrames;
  int32_t m_keyCount;
  uint16_t m_recordBits;
  uint8_t m_tBits;
  uint8_t m_componentBits;
  uint8_t m_biasBits;
  float m_biasScale;
  float m_lastTime;
  EVec3 m_v0;
  uint8_t m_smooth0;
  EVec3 m_tangent0;
  EVec3 m_tangent1;
  EVec3 m_v1;
  uint8_t m_smooth1;
  EVec3 m_scale;
  EVec3 m_minimum;
};
