/*
 * Decodes a rotation about one fixed axis, stored as packed angles, and returns it as a
 * quaternion. Init reads the axis, widths and value range and hands over to Reset, which loads the
 * first segment; GetFrame then moves to the segment for the time, evaluates a Hermite curve from
 * two angles and two tangents, and builds the quaternion. Tangents are computed from neighbouring
 * keys whenever a segment is loaded, with no cache of decoded keys.
 */
#include "base/ERotDecomp1Dof.h"

#include <cmath>

#include "base/AnimChannelMath.h"
#include "base/EBitArray.h"
#include "base/memory/QvHeap.h"

namespace {

// Three 32-bit axis floats, 20 bits of key count, three 5-bit widths and two more floats: 96 + 20
// + 15 + 64 = 195.
constexpr int kOneDofHeaderBits = 195;

}  // namespace

void* ERotDecomp1Dof::operator new(std::size_t size) {
  return MainHeap()->MallocWrapper(uint32_t(size), 0);
}

void ERotDecomp1Dof::operator delete(void* p) { MainHeap()->Free(p); }

void ERotDecomp1Dof::BringWithin180Degress(float& a, float ref) {
  AnimChannel::BringWithin180(a, ref);
}

void ERotDecomp1Dof::Init(EBitArray* bits, int position) {
  m_bits = nullptr;
  m_keyCount = 0;
  m_totalFrames = 0;
  if (bits == nullptr || position < 0 || !AnimChannel::RecordsFit(bits, position, 1, kOneDofHeaderBits))
    return;
  m_axis.Set(bits->GetFloat(position), bits->GetFloat(position + 32),
             bits->GetFloat(position + 64));
  const int n = int(bits->Get(position + 96, 20));
  const int wt = int(bits->Get(position + 116, 5));
  const int ws = int(bits->Get(position + 121, 5));
  int wv = int(bits->Get(position + 126, 5));
  if (wv == 0) wv = 32;
  const float range = bits->GetFloat(position + 131);
  const float minimum = bits->GetFloat(position + 163);
  const int r = wt + ws + wv;
  const int first = position + kOneDofHeaderBits;
  if (n < 1 || !AnimChannel::RecordsFit(bits, first, n, r)) return;

  m_firstRecord = first;
  m_keyCount = n;
  m_recordBits = uint16_t(r);
  m_tBits = uint8_t(wt);
  m_biasBits = uint8_t(ws);
  m_valueBits = uint8_t(wv);
  if (wv < 32) {
    // The stored integer times this scale, plus the minimum, gives the angle. Full-width values
    // are floats already, so GetVal bypasses both.
    m_valueScale = range * EBitArray::UnsignedBitsToFloatScaler(wv);
    m_valueOffset = minimum;
  } else {
    m_valueScale = 1.0f;
    m_valueOffset = 0.0f;
  }
  m_biasScale = ws != 0 ? EBitArray::SignedBitsToFloatScaler(ws) : 0.0f;

  int64_t frames = 0;
  for (int k = 0; k < n; ++k) frames += int64_t(bits->Get(first + k * r, wt)) + 1;
  if (frames > INT32_MAX) return;
  m_totalFrames = int32_t(frames);
  m_bits = bits;
  Reset();
}

int ERotDecomp1Dof::ReadT(int k) const { return int(m_bits->Get(RecordPos(k), m_tBits)); }

void ERotDecomp1Dof::FindKey(int k, int& frame, int& pos) const {
  AnimChannel::Cursor::FindKey(*this, k, frame, pos);
}

float ERotDecomp1Dof::ReadBias(int pos) const {
  return m_biasBits != 0 ? float(m_bits->GetSigned(pos + m_tBits, m_biasBits)) * m_biasScale : 0.0f;
}

float ERotDecomp1Dof::GetVal(int pos) const {
  if (m_valueBits >= 32) return m_bits->GetFloat(pos);
  return m_valueOffset + float(m_bits->Get(pos, m_valueBits)) * m_valueScale;
}

float ERotDecomp1Dof::GetAngle(int k) const { return GetVal(RecordPos(k) + m_tBits + m_biasBits); }

void ERotDecomp1Dof::GetKeyframe(int k, ERotDecomp1DofKeyframe& key) const {
  int frame = 0;
  int pos = 0;
  FindKey(k, frame, pos);
  key.frame = frame;
  key.bias = ReadBias(pos);
  key.angle = GetVal(pos + m_tBits + m_biasBits);
}

float ERotDecomp1Dof::GetAngle(int outgoing, int k) const {
  const int n = m_keyCount;
  if (n < 2) return 0.0f;
  if (k == 0) {
    const float a0 = GetAngle(0);
    float a1 = GetAngle(1);
    // One angle is moved near the other before subtracting, so that a step across the wrap counts
    // as the short turn.
    BringWithin180Degress(a1, a0);
    if (n == 2) return a1 - a0;
    // Key 1 is an inner key when there are three or more, so this call takes the general branch
    // below and goes no deeper.
    float m = GetAngle(0, 1);
    BringWithin180Degress(m, a0);
    // Evenly moving angles keep their slope: a difference of 2 and a neighbour tangent of 2 give 3
    // - 1 = 2.
    return 1.5f * (a1 - a0) - 0.5f * m;
  }
  if (k == n - 1) {
    const float ap = GetAngle(k - 1);
    float ak = GetAngle(k);
    BringWithin180Degress(ak, ap);
    if (n == 2) return ak - ap;
    float m = GetAngle(1, k - 1);
    BringWithin180Degress(m, ap);
    return 1.5f * (ak - ap) - 0.5f * m;
  }
  ERotDecomp1DofKeyframe prev;
  ERotDecomp1DofKeyframe key;
  ERotDecomp1DofKeyframe next;
  GetKeyframe(k - 1, prev);
  GetKeyframe(k, key);
  GetKeyframe(k + 1, next);
  BringWithin180Degress(key.angle, prev.angle);
  BringWithin180Degress(next.angle, prev.angle);
  const float span = float(next.frame - prev.frame);
  const float w =
      outgoing != 0 ? float(next.frame - key.frame) / span : float(key.frame - prev.frame) / span;
  const float s = key.bias;
  // For keys at frames 0, 10 and 40 with angles 0, 1 and 3 and no bias, the leaving weight is 30 /
  // 40 and the tangent 0.75 * 3 = 2.25; when arriving it is 0.25 * 3 = 0.75.
  return w * ((1.0f + s) * (key.angle - prev.angle) + (1.0f - s) * (next.angle - key.angle));
}

void ERotDecomp1Dof::ReadAllAngles() {
  const int i = m_currentKey;
  m_angle0 = GetAngle(i);
  if (m_keyCount < 2) {
    // A single key: no record after it to read.
    m_angle1 = m_angle0;
    m_tangent0 = m_tangent1 = 0.0f;
    return;
  }
  m_tangent0 = GetAngle(1, i);
  m_tangent1 = GetAngle(0, i + 1);
  m_angle1 = GetAngle(i + 1);
}

void ERotDecomp1Dof::Reset() {
  if (m_bits == nullptr) return;
  AnimChannel::Cursor::ToStart(*this);
  ReadAllAngles();
}

void ERotDecomp1Dof::ResetEnd() {
  AnimChannel::Cursor::ResetEnd(*this, &ERotDecomp1Dof::ReadAllAngles);
}

void ERotDecomp1Dof::NextSegment(float t) {
  if (!AnimChannel::Cursor::Forward(*this)) return;
  // The old end angle is reused; both tangents are recomputed, since arriving and leaving weights
  // differ with uneven spacing.
  m_angle0 = m_angle1;
  m_tangent0 = GetAngle(1, m_currentKey);
  m_tangent1 = GetAngle(0, m_currentKey + 1);
  m_angle1 = GetAngle(m_currentKey + 1);
}

void ERotDecomp1Dof::LastSegment(float t) {
  int old;
  if (!AnimChannel::Cursor::Back(*this, old)) return;
  m_angle1 = m_angle0;
  m_tangent0 = GetAngle(1, m_currentKey);
  m_tangent1 = GetAngle(0, old);
  m_angle0 = GetAngle(m_currentKey);
}

EQuat ERotDecomp1Dof::GetFrame(float t) {
  if (m_bits == nullptr || !(t >= 0.0f) || t > float(m_totalFrames - 1))
    return EQuat(0.0f, 0.0f, 0.0f, 1.0f);
  // A single key has no segment length to divide by, so u stays 0.
  float u = 0.0f;
  if (m_keyCount > 1) {
    AnimChannel::Cursor::MoveToSegment(*this, t);
    u = (t - float(m_startFrame)) / float(m_endFrame - m_startFrame);
  }
  m_lastTime = t;

  float a0 = m_angle0;
  BringWithin180Degress(a0, 0.0f);
  float a1 = m_angle1;
  BringWithin180Degress(a1, 0.0f);
  // Brought near a0 last, so the curve takes the shorter way between the keys.
  BringWithin180Degress(a1, a0);
  float m0 = m_tangent0;
  float m1 = m_tangent1;
  // When the tangents are exactly half a turn apart, both take one value, so the two adjustments
  // below give the same result.
  if (std::fabs(m0 - m1) == AnimChannel::kPi) m0 = m1;
  BringWithin180Degress(m0, a0);
  BringWithin180Degress(m1, a0);
  const float angle = AnimChannel::Hermite(a0, a1, m0, m1, u);
  return EQuat(m_axis, angle);
}
