/*
 * Plays back a bit-packed scalar curve one segment at a time. Init validates the header and
 * records and sets m_bits only once they pass, so a null m_bits marks a decoder without data.
 * GetFrame has the shared cursor find the segment for t, then blends the cached end values and
 * tangents, which the step methods refresh as the segment changes.
 */
#include "base/ScalarDecomp.h"

#include "base/AnimChannelMath.h"
#include "base/EBitArray.h"
#include "base/memory/QvHeap.h"

namespace {

// 35 bits of count and widths, then two 32-bit floats.
constexpr int kScalarHeaderBits = 99;
// The share of a segment that a step must jump over for its tangents to be skipped.
constexpr float kSkipShare = 0.3333333432674408f;

}  // namespace

void* ScalarDecomp::operator new(std::size_t size) {
  return MainHeap()->MallocWrapper(uint32_t(size), 0);
}

void ScalarDecomp::operator delete(void* p) { MainHeap()->Free(p); }

void ScalarDecomp::Init(EBitArray* bits, int position) {
  m_bits = nullptr;
  m_keyCount = 0;
  m_totalFrames = 0;
  m_tangentsSkipped = false;
  if (bits == nullptr || position < 0 || !AnimChannel::RecordsFit(bits, position, 1, kScalarHeaderBits))
    return;
  const int n = int(bits->Get(position, 20));
  const int wt = int(bits->Get(position + 20, 5));
  const int ws = int(bits->Get(position + 25, 5));
  int wv = int(bits->Get(position + 30, 5));
  if (wv == 0) wv = 32;
  const float range = bits->GetFloat(position + 35);
  const int r = wt + ws + wv;
  const int first = position + kScalarHeaderBits;
  if (n < 1 || n > kMaxCount || !AnimChannel::RecordsFit(bits, first, n, r)) return;

  // Each t is a frame gap less one, so keys never share a frame: t values 0, 5, 5, 5 make 1 + 6 +
  // 6 + 6 = 19 frames, the last being 18. The sum is 64-bit because wide t fields could overflow
  // 32 bits.
  int64_t frames = 0;
  for (int k = 0; k < n; ++k) frames += int64_t(bits->Get(first + k * r, wt)) + 1;
  if (frames > kMaxCount) return;

  m_minimum = bits->GetFloat(position + 67);
  m_scale = wv < 32 ? range * EBitArray::UnsignedBitsToFloatScaler(wv) : range;
  m_firstRecord = first;
  m_keyCount = int16_t(n);
  m_totalFrames = int16_t(frames);
  m_recordBits = uint16_t(r);
  m_tBits = uint8_t(wt);
  m_biasBits = uint8_t(ws);
  m_valueBits = uint8_t(wv);
  m_biasScale = ws != 0 ? EBitArray::SignedBitsToFloatScaler(ws) : 0.0f;
  m_bits = bits;
  Reset();
}

int ScalarDecomp::ReadT(int k) const { return int(m_bits->Get(RecordPos(k), m_tBits)); }

void ScalarDecomp::FindKey(int k, int& frame, int& pos) const {
  AnimChannel::Cursor::FindKey(*this, k, frame, pos);
}

void ScalarDecomp::GetVal(int pos, float& v) const {
  const float raw = m_valueBits < 32 ? float(m_bits->Get(pos, m_valueBits)) : m_bits->GetFloat(pos);
  v = m_minimum + raw * m_scale;
}

// Records have a fixed size, so a value is reached directly, without FindKey.
void ScalarDecomp::GetVPoint(int k, float& v) const {
  GetVal(RecordPos(k) + m_tBits + m_biasBits, v);
}

void ScalarDecomp::GetKeyframe(int k, ScalarKeyframe& key) const {
  int frame = 0;
  int pos = 0;
  FindKey(k, frame, pos);
  key.frame = frame;
  key.bias =
      m_biasBits != 0 ? float(m_bits->GetSigned(pos + m_tBits, m_biasBits)) * m_biasScale : 0.0f;
  GetVal(pos + m_tBits + m_biasBits, key.value);
}

void ScalarDecomp::GetV(int outgoing, int k, float& v) const {
  const int n = m_keyCount;
  if (n < 2) {
    v = 0.0f;
    return;
  }
  if (k == 0) {
    float v0 = 0.0f;
    float v1 = 0.0f;
    GetVPoint(0, v0);
    GetVPoint(1, v1);
    // With two keys each end would ask the other for its tangent forever; the plain difference
    // stops that and gives a straight line.
    if (n == 2) {
      v = v1 - v0;
      return;
    }
    float m = 0.0f;
    GetV(0, 1, m);
    // Key 1 is an inner key here, so the recursion goes one level deep. Evenly spaced values 0, 1,
    // 0.2 without bias give m = 0.1 and a tangent of 1.5 - 0.05 = 1.45.
    v = 1.5f * (v1 - v0) - 0.5f * m;
    return;
  }
  if (k == n - 1) {
    float vp = 0.0f;
    float vk = 0.0f;
    GetVPoint(k - 1, vp);
    GetVPoint(k, vk);
    if (n == 2) {
      v = vk - vp;
      return;
    }
    float m = 0.0f;
    GetV(1, k - 1, m);
    v = 1.5f * (vk - vp) - 0.5f * m;
    return;
  }
  ScalarKeyframe prev;
  ScalarKeyframe key;
  ScalarKeyframe next;
  GetKeyframe(k - 1, prev);
  GetKeyframe(k, key);
  GetKeyframe(k + 1, next);
  const float span = float(next.frame - prev.frame);
  // Tangents are per segment, not per frame, so each is weighted by its segment's share of the
  // span: gaps of 2 and 6 frames give 0.25 arriving and 0.75 leaving.
  const float w =
      outgoing != 0 ? float(next.frame - key.frame) / span : float(key.frame - prev.frame) / span;
  const float s = key.bias;
  v = w * ((1.0f + s) * (key.value - prev.value) + (1.0f - s) * (next.value - key.value));
}

void ScalarDecomp::ReadTangents() {
  if (m_keyCount < 2) {
    m_tangent0 = m_tangent1 = 0.0f;
    return;
  }
  GetV(1, m_currentKey, m_tangent0);
  GetV(0, m_currentKey + 1, m_tangent1);
}

void ScalarDecomp::ReadAllVs() {
  GetVPoint(m_currentKey, m_v0);
  // With a single key there is no record after it to read.
  if (m_keyCount < 2) {
    m_v1 = m_v0;
  } else {
    GetVPoint(m_currentKey + 1, m_v1);
  }
  ReadTangents();
}

void ScalarDecomp::Reset() {
  if (m_bits == nullptr) return;
  AnimChannel::Cursor::ToStart(*this);
  ReadAllVs();
}

void ScalarDecomp::ResetEnd() { AnimChannel::Cursor::ResetEnd(*this, &ScalarDecomp::ReadAllVs); }

void ScalarDecomp::NextSegment(float t) {
  if (!AnimChannel::Cursor::Forward(*this)) return;
  // The old end value becomes the new start, so it must move before m_v1 is overwritten.
  m_v0 = m_v1;
  GetVPoint(m_currentKey + 1, m_v1);
  // Going from frame 1 to 8 enters segment 6..12 with a jump of 7, over the limit of 2, so the
  // tangents are left unread and GetFrame goes linear.
  m_tangentsSkipped = t - m_lastTime >= kSkipShare * float(m_endFrame - m_startFrame);
  if (!m_tangentsSkipped) ReadTangents();
}

void ScalarDecomp::LastSegment(float t) {
  int old;
  if (!AnimChannel::Cursor::Back(*this, old)) return;
  m_v1 = m_v0;
  GetVPoint(m_currentKey, m_v0);
  m_tangentsSkipped = m_lastTime - t >= kSkipShare * float(m_endFrame - m_startFrame);
  if (!m_tangentsSkipped) ReadTangents();
}

float ScalarDecomp::GetFrame(float t) {
  // The negated comparison also turns away NaN.
  if (m_bits == nullptr || !(t >= 0.0f) || t > float(m_totalFrames - 1)) return 0.0f;
  if (m_keyCount < 2) return m_v0;
  AnimChannel::Cursor::MoveToSegment(*this, t);
  // Stored after the move, because the steps measure their jump from the previous query's time.
  m_lastTime = t;
  const float u = (t - float(m_startFrame)) / float(m_endFrame - m_startFrame);
  if (m_tangentsSkipped) return m_v0 + (m_v1 - m_v0) * u;
  return AnimChannel::Hermite(m_v0, m_v1, m_tangent0, m_tangent1, u);
}
