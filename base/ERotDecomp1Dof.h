// Decoder of a compressed rotation about one fixed axis: keys of angles, interpolated by a cubic
// Hermite curve whose angles are kept within half a turn of each other, so that a channel crossing
// +-pi turns the short way.
//
// Channel layout, bit offsets from the channel position: 0, 32, 64 the axis (IEEE singles), 96 N
// (20 bits), 116 Wt (5), 121 Ws (5), 126 Wv (5, 0 means 32), 131 range, 163 minimum (IEEE singles),
// 195 the N records of R = Wt + Ws + Wv bits: t, the bias s, the angle v. The angle is
// minimum + v x range / (2^Wv - 1); with Wv = 32 v is the angle itself as an IEEE single.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/EQuat.h"
#include "base/EVec3.h"

class EBitArray;

namespace AnimChannel {
struct Cursor;
}  // namespace AnimChannel

struct ERotDecomp1DofKeyframe {
  float angle;
  int32_t frame;
  float bias;
};

class ERotDecomp1Dof {
 public:
  // Objects live on MainHeap.
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  ERotDecomp1Dof() : m_bits(nullptr) {}

  // Reads the header and puts the cursor on the first segment. A channel whose records do not fit
  // in the array (or with no keys) leaves the decoder without data: it then answers the identity.
  void Init(EBitArray* bits, int position);
  // The rotation at time t in frames; the identity outside 0 .. last frame and without data.
  EQuat GetFrame(float t);

  void Reset();
  void ResetEnd();
  void NextSegment(float t);
  void LastSegment(float t);

  void GetKeyframe(int k, ERotDecomp1DofKeyframe& key) const;
  void ReadAllAngles();
  // The tangent of key k: leaving it (outgoing 1) or arriving at it (outgoing 0).
  float GetAngle(int outgoing, int k) const;
  // The angle whose value field starts at the bit position.
  float GetVal(int pos) const;
  // Key k's angle.
  float GetAngle(int k) const;
  // Subtracts 2 pi while a - ref > pi, then adds 2 pi while a - ref < -pi.
  static void BringWithin180Degress(float& a, float ref);

  bool HasData() const { return m_bits != nullptr; }
  int GetTotalFrames() const { return m_totalFrames; }
  int GetKeyCount() const { return m_keyCount; }
  const EVec3& GetAxis() const { return m_axis; }

 private:
  friend struct AnimChannel::Cursor;

  int RecordPos(int k) const { return m_firstRecord + k * int(m_recordBits); }
  int ReadT(int k) const;
  void FindKey(int k, int& frame, int& pos) const;
  float ReadBias(int pos) const;

  EBitArray* m_bits;
  int32_t m_firstRecord;
  int32_t m_startFrame;
  int32_t m_endFrame;
  int32_t m_totalFrames;
  int32_t m_currentKey;
  int32_t m_keyCount;
  uint16_t m_recordBits;
  uint8_t m_tBits;
  uint8_t m_valueBits;
  uint8_t m_biasBits;
  float m_valueScale;
  float m_valueOffset;
  float m_biasScale;
  float m_lastTime;
  float m_angle0;
  float m_tangent0;
  float m_tangent1;
  float m_angle1;
  EVec3 m_axis;
};
