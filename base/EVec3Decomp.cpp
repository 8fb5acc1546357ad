/*
 * Decodes keyframed vectors straight from a bit array and interpolates between them. Init checks
 * and reads the header, then Reset places a cursor on the first segment and caches both end
 * values, their tangents and smooth flags. GetFrame moves that cursor to the segment holding the
 * time, with NextSegment and LastSegment refreshing the cache, and then blends the cached ends.
 * Reading a frame therefore changes the decoder's state.
 */
#include "base/EVec3Decomp.h"

#include "base/AnimChannelMath.h"
#include "base/EBitArray.h"
#include "base/memory/QvHeap.h"

namespace {

// 35 bits of counts and widths, then three pairs of 32-bit floats: 35 + 3 x 64 = 227.
constexpr int kVec3HeaderBits = 227;

}  // namespace

void* EVec3Decomp::operator new(std::size_t size) {
  return MainHeap()->MallocWrapper(uint32_t(size), 0);
}

void EVec3Decomp::operator delete(void* p) { MainHeap()->Free(p); }

void EVec3Decomp::Init(EBitArray* bits, int position) {
  // The pointer stays null until every check has passed, so an early return leaves a decoder
  // without data.
  m_bits = nullptr;
  m_keyCount = 0;
  m_totalFrames = 0;
  if (bits == nullptr || position < 0 || !AnimChannel::RecordsFit(bits, position, 1, kVec3HeaderBits))
    return;
  const int n = int(bits->Get(position, 20));
  const int wt = int(bits->Get(position + 20, 5));
  const int ws = int(bits->Get(position + 25, 5));
  int wc = int(bits->Get(position + 30, 5));
  if (wc == 0) wc = 32;
  // With widths of 4, 5 and 10 bits a record takes 4 + 5 + 1 + 30 = 40 bits.
  const int r = wt + ws + 1 + 3 * wc;
  const int first = position + kVec3HeaderBits;
  if (n < 1 || !AnimChannel::RecordsFit(bits, first, n, r)) return;

  const float unit = wc < 32 ? EBitArray::UnsignedBitsToFloatScaler(wc) : 1.0f;
  for (int c = 0; c < 3; ++c) {
    const float range = bits->GetFloat(position + 35 + 64 * c);
    m_minimum[c] = bits->GetFloat(position + 67 + 64 * c);
    m_scale[c] = wc < 32 ? range * unit : range;
  }
  m_firstRecord = first;
  m_keyCount = n;
  m_recordBits = uint16_t(r);
  m_tBits = uint8_t(wt);
  m_biasBits = uint8_t(ws);
  m_componentBits = uint8_t(wc);
  m_biasScale = ws != 0 ? EBitArray::SignedBitsToFloatScaler(ws) : 0.0f;

  // Each record counts for its stored t plus 1 frames. The sum is kept in 64 bits because up to
  // 2^20 records of up to 31 bits can exceed an int32_t.
  int64_t frames = 0;
  for (int k = 0; k < n; ++k) frames += int64_t(bits->Get(first + k * r, wt)) + 1;
  if (frames > INT32_MAX) return;
  m_totalFrames = int32_t(frames);
  m_bits = bits;
  Reset();
}

int EVec3Decomp::ReadT(int k) const { return int(m_bits->Get(RecordPos(k), m_tBits)); }

void EVec3Decomp::FindKey(int k, int& frame, int& pos) const {
  AnimChannel::Cursor::FindKey(*this, k, frame, pos);
}

void EVec3Decomp::GetVecVal(int pos, EVec3& v) const {
  const int wc = m_componentBits;
  for (int c = 0; c < 3; ++c) {
    const float raw =
        wc < 32 ? float(m_bits->Get(pos + c * wc, wc)) : m_bits->GetFloat(pos + c * wc);
    // With a minimum of -1, a range of 2 and 8 bits, the scale is 2 / 255, so raw 0 gives -1 and
    // raw 255 gives 1.
    v[c] = m_minimum[c] + raw * m_scale[c];
  }
}

// Reads the record by index alone, which is enough when the key's frame is not needed; GetKeyframe
// has to go through FindKey for that.
void EVec3Decomp::GetVPoint(int k, EVec3& v, bool& smooth) const {
  const int flagPos = RecordPos(k) + m_tBits + m_biasBits;
  smooth = m_bits->Get(flagPos, 1) != 0;
  GetVecVal(flagPos + 1, v);
}

void EVec3Decomp::GetKeyframe(int k, EVec3Keyframe& key) const {
  int frame = 0;
  int pos = 0;
  FindKey(k, frame, pos);
  key.frame = frame;
  // A width of 0 means the channel stores no bias, so no read is made and the bias is 0.
  key.bias =
      m_biasBits != 0 ? float(m_bits->GetSigned(pos + m_tBits, m_biasBits)) * m_biasScale : 0.0f;
  const int flagPos = pos + m_tBits + m_biasBits;
  key.smooth = uint8_t(m_bits->Get(flagPos, 1));
  GetVecVal(flagPos + 1, key.value);
}

void EVec3Decomp::GetV(int outgoing, int k, EVec3& v) const {
  const int n = m_keyCount;
  if (n < 2) {
    v.Set(0.0f);
    return;
  }
  bool smooth = false;
  if (k == 0) {
    EVec3 v0;
    EVec3 v1;
    GetVPoint(0, v0, smooth);
    GetVPoint(1, v1, smooth);
    if (n == 2) {
      v = v1 - v0;
      return;
    }
    EVec3 m;
    GetV(0, 1, m);
    // The end key has one neighbour, so its tangent is derived from that neighbour's. For evenly
    // spaced values 0, 2, 2 without bias, the tangent at key 1 is 1 and this gives 2 x 1.5 - 0.5 =
    // 2.5. Key 1 is an inner key here, so the recursion stops after one step.
    v = (v1 - v0) * 1.5f - m * 0.5f;
    return;
  }
  if (k == n - 1) {
    EVec3 vp;
    EVec3 vk;
    GetVPoint(k - 1, vp, smooth);
    GetVPoint(k, vk, smooth);
    if (n == 2) {
      v = vk - vp;
      return;
    }
    EVec3 m;
    GetV(1, k - 1, m);
    v = (vk - vp) * 1.5f - m * 0.5f;
    return;
  }
  EVec3Keyframe prev;
  EVec3Keyframe key;
  EVec3Keyframe next;
  GetKeyframe(k - 1, prev);
  GetKeyframe(k, key);
  GetKeyframe(k + 1, next);
  const float span = float(next.frame - prev.frame);
  // The weight scales the tangent to the length of the segment it serves. For keys at frames 0, 10
  // and 40 it is 0.75 leaving the middle key and 0.25 arriving.
  const float w =
      outgoing != 0 ? float(next.frame - key.frame) / span : float(key.frame - prev.frame) / span;
  const float s = key.bias;
  // A bias of 1 uses only the change before the key, -1 only the change after it, and 0 both
  // equally.
  v = ((key.value - prev.value) * (1.0f + s) + (next.value - key.value) * (1.0f - s)) * w;
}

void EVec3Decomp::ReadAllVs() {
  const int i = m_currentKey;
  bool smooth = false;
  GetVPoint(i, m_v0, smooth);
  m_smooth0 = smooth ? 1 : 0;
  if (m_keyCount < 2) {
    // A single key: no record after it to read.
    m_v1 = m_v0;
    m_smooth1 = m_smooth0;
    m_tangent0.Set(0.0f);
    m_tangent1.Set(0.0f);
    return;
  }
  GetV(1, i, m_tangent0);
  GetV(0, i + 1, m_tangent1);
  GetVPoint(i + 1, m_v1, smooth);
  m_smooth1 = smooth ? 1 : 0;
}

void EVec3Decomp::Reset() {
  if (m_bits == nullptr) return;
  AnimChannel::Cursor::ToStart(*this);
  ReadAllVs();
}

void EVec3Decomp::ResetEnd() { AnimChannel::Cursor::ResetEnd(*this, &EVec3Decomp::ReadAllVs); }

void EVec3Decomp::NextSegment(float t) {
  if (!AnimChannel::Cursor::Forward(*this)) return;
  // The old end becomes the new start, so its value need not be decoded again. Its tangent must
  // be, since arriving and leaving tangents carry different weights.
  m_v0 = m_v1;
  m_smooth0 = m_smooth1;
  GetV(1, m_currentKey, m_tangent0);
  GetV(0, m_currentKey + 1, m_tangent1);
  bool smooth = false;
  GetVPoint(m_currentKey + 1, m_v1, smooth);
  m_smooth1 = smooth ? 1 : 0;
}

void EVec3Decomp::LastSegment(float t) {
  int old;
  if (!AnimChannel::Cursor::Back(*this, old)) return;
  m_v1 = m_v0;
  m_smooth1 = m_smooth0;
  GetV(1, m_currentKey, m_tangent0);
  // The key the cursor has just left is now the end of the segment, so its arriving tangent is
  // needed.
  GetV(0, old, m_tangent1);
  bool smooth = false;
  GetVPoint(m_currentKey, m_v0, smooth);
  m_smooth0 = smooth ? 1 : 0;
}

EVec3 EVec3Decomp::GetFrame(float t) {
  // Written as a negation so that a NaN time is also answered with zero.
  if (m_bits == nullptr || !(t >= 0.0f) || t > float(m_totalFrames - 1))
    return EVec3(0.0f, 0.0f, 0.0f);
  // A single key has no segment to divide by; its value was cached by Reset.
  if (m_keyCount < 2) return m_v0;
  AnimChannel::Cursor::MoveToSegment(*this, t);
  m_lastTime = t;
  // The position within the segment, from 0 to 1: frame 25 between keys at 10 and 40 gives 0.5.
  const float u = (t - float(m_startFrame)) / float(m_endFrame - m_startFrame);
  EVec3 result;
  if (m_smooth0 != 0 || m_smooth1 != 0) {
    for (int c = 0; c < 3; ++c)
      result[c] = AnimChannel::Hermite(m_v0[c], m_v1[c], m_tangent0[c], m_tangent1[c], u);
  } else {
    result.Blend(u, m_v0, m_v1);
  }
  return result;
}
