/*
 * Decodes a bit-packed rotation track and returns the interpolated quaternion for a frame time.
 * Init checks the header, derives the record layout and has Reset load the first segment; GetFrame
 * moves the cursor to the segment for the requested time, and Evaluate blends the loaded end keys
 * and controls. Key decoding passes through a small ring of recent keys that Reset empties. A null
 * m_bits marks a decoder without data, which GetFrame tests first.
 */
#include "base/ERotDecomp.h"

#include "base/AnimChannelMath.h"
#include "base/EBitArray.h"
#include "base/EMath.h"
#include "base/memory/ProtectedAllocPool.h"
#include "base/memory/QvHeap.h"

namespace {

constexpr int kRotHeaderBits = 35;

alignas(16) unsigned char s_rotDecompPoolBuffer[ERotDecomp::kPoolBlocks * sizeof(ERotDecomp)];

}  // namespace

ProtectedAllocPool g_poolRotAnimDecompObjects("RotAnimDeComp", s_rotDecompPoolBuffer,
                                              sizeof(ERotDecomp), ERotDecomp::kPoolBlocks);

ProtectedAllocPool& ERotDecomp::Pool() { return g_poolRotAnimDecompObjects; }

void* ERotDecomp::operator new(std::size_t size) {
  if (size == sizeof(ERotDecomp)) {
    if (void* block = g_poolRotAnimDecompObjects.Alloc()) return block;
  }
  return MainHeap()->MallocAlignedWrapper(uint32_t(size), 16, 0, 0);
}

void ERotDecomp::operator delete(void* p) {
  if (p == nullptr) return;
  // The block must go back to where it came from, and membership in the pool is what tells the two
  // sources apart.
  if (g_poolRotAnimDecompObjects.BlockIsInPool(p)) {
    g_poolRotAnimDecompObjects.Free(p);
  } else {
    MainHeap()->Free(p);
  }
}

ERotDecomp::ERotDecomp() : m_bits(nullptr), m_cacheSlot(-1) {}

void ERotDecomp::Init(EBitArray* bits, int position) {
  // Cleared first, so each early return below leaves a decoder without data, even after an earlier
  // successful Init.
  m_bits = nullptr;
  m_keyCount = 0;
  m_totalFrames = 0;
  if (bits == nullptr || position < 0 || !AnimChannel::RecordsFit(bits, position, 1, kRotHeaderBits))
    return;
  const int n = int(bits->Get(position, 20));
  const int wt = int(bits->Get(position + 20, 5));
  const int ws = int(bits->Get(position + 25, 5));
  int wc = int(bits->Get(position + 30, 5));
  if (wc == 0) wc = 32;
  // The 2 covers the smooth flag and the sign of w. With wt 4, ws 3 and wc 10 a record takes 4 + 3
  // + 30 + 2 = 39 bits.
  const int r = wt + ws + 3 * wc + 2;
  const int first = position + kRotHeaderBits;
  if (n < 1 || !AnimChannel::RecordsFit(bits, first, n, r)) return;

  m_firstRecord = first;
  m_keyCount = n;
  m_recordBits = uint16_t(r);
  m_tBits = uint8_t(wt);
  m_biasBits = uint8_t(ws);
  m_componentBits = uint8_t(wc);
  m_componentScale = wc < 32 ? EBitArray::SignedBitsToFloatScaler(wc) : 1.0f;
  m_biasScale = ws != 0 ? EBitArray::SignedBitsToFloatScaler(ws) : 0.0f;

  // Stored gaps of 0, 4 and 4 give 1 + 5 + 5 = 11 frames and a last valid time of 10. The sum is
  // 64-bit because a 20-bit count of gaps up to 31 bits wide can exceed an int.
  int64_t frames = 0;
  for (int k = 0; k < n; ++k) frames += int64_t(bits->Get(first + k * r, wt)) + 1;
  if (frames > INT32_MAX) return;
  m_totalFrames = int32_t(frames);
  m_bits = bits;
  Reset();
}

int ERotDecomp::ReadT(int k) const { return int(m_bits->Get(RecordPos(k), m_tBits)); }

void ERotDecomp::FindKey(int k, int& frame, int& pos) const {
  AnimChannel::Cursor::FindKey(*this, k, frame, pos);
}

void ERotDecomp::GetQuatVal(int pos, EQuat& q) const {
  const int wc = m_componentBits;
  if (wc < 32) {
    q.x = float(m_bits->GetSigned(pos, wc)) * m_componentScale;
    q.y = float(m_bits->GetSigned(pos + wc, wc)) * m_componentScale;
    q.z = float(m_bits->GetSigned(pos + 2 * wc, wc)) * m_componentScale;
  } else {
    q.x = m_bits->GetFloat(pos);
    q.y = m_bits->GetFloat(pos + 32);
    q.z = m_bits->GetFloat(pos + 64);
  }
  // Rounded components can slightly exceed unit length, so a negative remainder gives w 0. With x
  // 0.6 and y and z 0, the remainder is 0.64 and w is 0.8, or -0.8 when the sign bit is set.
  const float r = 1.0f - (q.x * q.x + q.y * q.y + q.z * q.z);
  q.w = r > 0.0f ? fastsqrtf(r) : 0.0f;
  if (m_bits->Get(pos + 3 * wc, 1) != 0) q.w = -q.w;
}

void ERotDecomp::DecodeKey(int pos, int frame, ERotKeyframe& key) const {
  key.frame = frame;
  key.bias =
      m_biasBits != 0 ? float(m_bits->GetSigned(pos + m_tBits, m_biasBits)) * m_biasScale : 0.0f;
  const int flagPos = pos + m_tBits + m_biasBits;
  key.smooth = uint8_t(m_bits->Get(flagPos, 1));
  GetQuatVal(flagPos + 1, key.q);
}

// The pointer is into the ring and holds this key until the slot is reused, so callers copy from
// it at once.
const ERotKeyframe* ERotDecomp::GetCachedKeyFrame(int k) const {
  for (const CachedKeyFrame& entry : m_cache) {
    if (entry.index == k) return &entry.key;
  }
  return nullptr;
}

void ERotDecomp::CacheKeyFrame(const ERotKeyframe& key, int k) {
  m_cacheSlot = (m_cacheSlot + 1) % kCacheSize;
  m_cache[m_cacheSlot].key = key;
  m_cache[m_cacheSlot].index = k;
}

void ERotDecomp::GetKeyframe(int k, ERotKeyframe& key) {
  if (const ERotKeyframe* cached = GetCachedKeyFrame(k)) {
    key = *cached;
    return;
  }
  int frame = 0;
  int pos = 0;
  FindKey(k, frame, pos);
  DecodeKey(pos, frame, key);
  CacheKeyFrame(key, k);
}

EQuat ERotDecomp::GetQ(int k, bool& smooth) {
  if (const ERotKeyframe* cached = GetCachedKeyFrame(k)) {
    smooth = cached->smooth != 0;
    return cached->q;
  }
  // The frame number is not needed here, so the record is addressed directly without walking the
  // gaps; lacking a frame, the result cannot be cached.
  const int flagPos = RecordPos(k) + m_tBits + m_biasBits;
  smooth = m_bits->Get(flagPos, 1) != 0;
  EQuat q;
  GetQuatVal(flagPos + 1, q);
  return q;
}

void ERotDecomp::GetQ(int outgoing, int k, EQuat& q) {
  ERotKeyframe key;
  GetKeyframe(k, key);
  const float s = key.bias;
  if (m_keyCount < 2) {
    q = key.q;
  } else if (k == 0) {
    ERotKeyframe next;
    GetKeyframe(1, next);
    q.LinearBlend(0.5f * (1.0f + s), key.q, next.q);
  } else if (k == m_keyCount - 1) {
    ERotKeyframe prev;
    GetKeyframe(k - 1, prev);
    q.LinearBlend(0.5f * (1.0f - s), key.q, prev.q);
  } else {
    ERotKeyframe prev;
    ERotKeyframe next;
    GetKeyframe(k - 1, prev);
    GetKeyframe(k + 1, next);
    EQuat a;
    EQuat b;
    EQuat c;
    a.LinearBlend(-0.5f * (1.0f + s), key.q, prev.q);
    b.LinearBlend(0.5f * (1.0f - s), key.q, next.q);
    c.LinearBlend(0.5f, a, b);
    // The factors weigh the step by key spacing. For keys at 0, 10 and 40 the span is 40, giving 2
    // * 30 / 40 = 1.5 when leaving and -2 * 10 / 40 = -0.5 when arriving; the minus sign puts the
    // arriving control on the other side of the key.
    const float span = float(next.frame - prev.frame);
    if (outgoing != 0) {
      q.LinearBlend(2.0f * float(next.frame - key.frame) / span, key.q, c);
    } else {
      q.LinearBlend(-2.0f * float(key.frame - prev.frame) / span, key.q, c);
    }
  }
}

void ERotDecomp::ReadAllQs() {
  const int i = m_currentKey;
  // With a single key the end falls back to that key, so both ends hold the same quaternion.
  const int end = i + 1 < m_keyCount ? i + 1 : m_keyCount - 1;
  ERotKeyframe key;
  GetKeyframe(i, key);
  m_q0 = key.q;
  m_smooth0 = key.smooth;
  GetQ(1, i, m_out0);
  GetQ(0, end, m_in1);
  GetKeyframe(end, key);
  m_q1 = key.q;
  m_smooth1 = key.smooth;
}

void ERotDecomp::Reset() {
  if (m_bits == nullptr) return;
  AnimChannel::Cursor::ToStart(*this);
  // An index does not say which channel it came from, so entries left from an earlier Init must go
  // before ReadAllQs looks them up.
  for (CachedKeyFrame& entry : m_cache) entry.index = -1;
  m_cacheSlot = -1;
  ReadAllQs();
}

void ERotDecomp::ResetEnd() { AnimChannel::Cursor::ResetEnd(*this, &ERotDecomp::ReadAllQs); }

void ERotDecomp::NextSegment(float t) {
  if (!AnimChannel::Cursor::Forward(*this)) return;
  // The shared key moves from end to start without decoding; its control is worked out anew
  // because leaving and arriving controls differ.
  m_q0 = m_q1;
  m_smooth0 = m_smooth1;
  GetQ(1, m_currentKey, m_out0);
  GetQ(0, m_currentKey + 1, m_in1);
  ERotKeyframe key;
  GetKeyframe(m_currentKey + 1, key);
  m_q1 = key.q;
  m_smooth1 = key.smooth;
}

void ERotDecomp::LastSegment(float t) {
  int old;
  if (!AnimChannel::Cursor::Back(*this, old)) return;
  m_q1 = m_q0;
  m_smooth1 = m_smooth0;
  GetQ(1, m_currentKey, m_out0);
  GetQ(0, old, m_in1);
  ERotKeyframe key;
  GetKeyframe(m_currentKey, key);
  m_q0 = key.q;
  m_smooth0 = key.smooth;
}

EQuat ERotDecomp::Evaluate(float u) const {
  EQuat result;
  if (m_smooth0 == 0 && m_smooth1 == 0) {
    result.LinearBlend(u, m_q0, m_q1);
    return result;
  }
  EQuat b;
  EQuat d;
  EQuat e;
  // At u 0 the nested blends reduce to m_q0 and at u 1 to m_q1, so neighbouring segments meet at
  // their shared key.
  b.LinearBlendNoNormalize(u, m_out0, m_in1);
  d.LinearBlendNoNormalize(u, m_q0, b);
  e.LinearBlendNoNormalize(u, b, m_q1);
  result.LinearBlend(u, d, e);
  return result;
}

EQuat ERotDecomp::GetFrame(float t) {
  // The negated comparison also turns away NaN.
  if (m_bits == nullptr || !(t >= 0.0f) || t > float(m_totalFrames - 1))
    return EQuat(0.0f, 0.0f, 0.0f, 1.0f);
  if (m_keyCount < 2) return m_q0;
  AnimChannel::Cursor::MoveToSegment(*this, t);
  m_lastTime = t;
  const float u = (t - float(m_startFrame)) / float(m_endFrame - m_startFrame);
  return Evaluate(u);
}
