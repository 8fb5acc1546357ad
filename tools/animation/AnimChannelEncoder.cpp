/*
 * Packs animation tracks one after another into a single stream of bits held in 32-bit words. The
 * keyed tracks are checked before anything is written, so a refused track returns -1 and leaves
 * the stream as it was. An accepted one returns the bit position where it starts, which is needed
 * to find it again because tracks are not aligned. Its header gives the key count and field
 * widths, and the keys follow with frame gaps instead of frame numbers.
 */
#include "tools/animation/AnimChannelEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

std::vector<int> FramesOf(const auto& keys) {
  std::vector<int> frames;
  for (const auto& k : keys) frames.push_back(k.frame);
  return frames;
}

// The width field: 0 stands for 32.
uint32_t WidthField(int bits) { return bits == 32 ? 0u : uint32_t(bits); }

}  // namespace

// Writes the lowest bit first, and a field may cross into the next word: 20 bits at position 30
// put 2 bits in one word and 18 in the next. A width of 0 writes nothing.
void AnimChannelEncoder::Put(uint32_t value, int bits) {
  for (int i = 0; i < bits; ++i) {
    if (m_bits % 32 == 0) m_words.push_back(0);
    if (i < 32 && ((value >> i) & 1u) != 0) m_words[size_t(m_bits / 32)] |= 1u << (m_bits % 32);
    ++m_bits;
  }
}

void AnimChannelEncoder::PutFloat(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  Put(bits, 32);
}

// The scale is symmetric: 8 bits map -1 to -127 and 1 to 127, and -128 is not used. Callers store
// the low bits, so -127 goes out as 0x81.
int32_t AnimChannelEncoder::QuantiseSigned(float v, int bits) {
  const double top = double((int64_t(1) << (bits - 1)) - 1);
  const double q = std::round(std::clamp(double(v), -1.0, 1.0) * top);
  return int32_t(q);
}

// Maps 0 to 1 onto the full code range, 0 to 255 for 8 bits; input outside it is clamped.
uint32_t AnimChannelEncoder::QuantiseUnsigned(float u, int bits) {
  const double top = double((int64_t(1) << bits) - 1);
  return uint32_t(std::round(std::clamp(double(u), 0.0, 1.0) * top));
}

// Checks the keys and widths and returns the width of the gap field, or -1. Frames must start at 0
// and strictly rise, and the count must fit its 20-bit field.
int AnimChannelEncoder::FrameBits(const std::vector<int>& frames, const AnimChannelWidths& widths,
                                  int maxValueBits) {
  if (frames.empty() || frames.size() >= (1u << 20) || frames[0] != 0) return -1;
  if (widths.valueBits < 1 || widths.valueBits > maxValueBits || widths.biasBits < 0 ||
      widths.biasBits > 31)
    return -1;
  int64_t largest = 0;
  for (size_t i = 1; i < frames.size(); ++i) {
    if (frames[i] <= frames[i - 1]) return -1;
    // The gap counts the frames skipped between two keys. Frames 0, 5, 6 have gaps 4 and 0 and
    // need 3 bits; keys on consecutive frames need none.
    largest = std::max<int64_t>(largest, int64_t(frames[i]) - frames[i - 1] - 1);
  }
  int needed = 0;
  while (needed < 31 && (int64_t(1) << needed) <= largest) ++needed;
  // A negative width asks for the smallest that fits. A given one must hold the largest gap and
  // fit the 5-bit header field.
  if (widths.frameBits < 0) return needed;
  return widths.frameBits >= needed && widths.frameBits <= 31 ? widths.frameBits : -1;
}

void AnimChannelEncoder::PutKeyHead(int gap, int frameBits, float bias, int biasBits) {
  Put(uint32_t(gap), frameBits);
  if (biasBits > 0) Put(uint32_t(QuantiseSigned(bias, biasBits)), biasBits);
}

int AnimChannelEncoder::AddRotation(const std::vector<AnimRotationKey>& keys,
                                    const AnimChannelWidths& widths) {
  const int wt = FrameBits(FramesOf(keys), widths, 32);
  // With one bit QuantiseSigned could only produce 0, so signed components need at least two.
  if (wt < 0 || widths.valueBits < 2) return -1;
  const int wc = widths.valueBits;
  const int start = m_bits;
  Put(0, 1);  // quaternion encoding
  Put(uint32_t(keys.size()), 20);
  Put(uint32_t(wt), 5);
  Put(uint32_t(widths.biasBits), 5);
  Put(WidthField(wc), 5);
  // Starting at -1 gives the first key, at frame 0, a gap of 0.
  int previous = -1;
  for (const AnimRotationKey& k : keys) {
    PutKeyHead(k.frame - previous - 1, wt, k.bias, widths.biasBits);
    previous = k.frame;
    Put(k.smooth ? 1 : 0, 1);
    for (float c : {k.q.x, k.q.y, k.q.z}) {
      if (wc == 32) {
        PutFloat(c);
      } else {
        Put(uint32_t(QuantiseSigned(c, wc)), wc);
      }
    }
    // Only the sign of w is stored; for a unit quaternion its size follows from x, y and z.
    Put(k.q.w < 0.0f ? 1 : 0, 1);
  }
  return start;
}

int AnimChannelEncoder::AddOneAxisRotation(const EVec3& axis, const std::vector<AnimAngleKey>& keys,
                                           const AnimChannelWidths& widths) {
  const int wt = FrameBits(FramesOf(keys), widths, 32);
  if (wt < 0) return -1;
  const int wv = widths.valueBits;
  // FrameBits has already refused an empty list, so the first key exists.
  float lo = keys[0].angle;
  float hi = keys[0].angle;
  for (const AnimAngleKey& k : keys) lo = std::min(lo, k.angle), hi = std::max(hi, k.angle);
  const float range = hi - lo;
  const int start = m_bits;
  Put(1, 1);  // one-axis encoding
  PutFloat(axis.x);
  PutFloat(axis.y);
  PutFloat(axis.z);
  Put(uint32_t(keys.size()), 20);
  Put(uint32_t(wt), 5);
  Put(uint32_t(widths.biasBits), 5);
  Put(WidthField(wv), 5);
  // The real range and minimum are written even when the angles are raw floats, unlike in AddVec3
  // and AddScalar.
  PutFloat(range);
  PutFloat(lo);
  int previous = -1;
  for (const AnimAngleKey& k : keys) {
    PutKeyHead(k.frame - previous - 1, wt, k.bias, widths.biasBits);
    previous = k.frame;
    if (wv == 32) {
      PutFloat(k.angle);
    } else {
      // With lo 10 and range 20, an angle of 15 becomes 0.25, or 64 in 8 bits. Equal angles have
      // range 0 and store 0 instead of dividing by it.
      Put(QuantiseUnsigned(range > 0.0f ? (k.angle - lo) / range : 0.0f, wv), wv);
    }
  }
  return start;
}

int AnimChannelEncoder::AddVec3(const std::vector<AnimVec3Key>& keys,
                                const AnimChannelWidths& widths) {
  const int wt = FrameBits(FramesOf(keys), widths, 32);
  if (wt < 0) return -1;
  const int wc = widths.valueBits;
  EVec3 lo = keys[0].value;
  EVec3 hi = keys[0].value;
  for (const AnimVec3Key& k : keys) {
    // Each component gets its own range, so a small movement on one axis is not coarsened by a
    // large one on another.
    for (int c = 0; c < 3; ++c)
      lo[c] = std::min(lo[c], k.value[c]), hi[c] = std::max(hi[c], k.value[c]);
  }
  const int start = m_bits;
  Put(uint32_t(keys.size()), 20);
  Put(uint32_t(wt), 5);
  Put(uint32_t(widths.biasBits), 5);
  Put(WidthField(wc), 5);
  // With raw floats the range is the factor 1 and the minimum 0, so the values are stored as they
  // are.
  for (int c = 0; c < 3; ++c) {
    PutFloat(wc == 32 ? 1.0f : hi[c] - lo[c]);
    PutFloat(wc == 32 ? 0.0f : lo[c]);
  }
  int previous = -1;
  for (const AnimVec3Key& k : keys) {
    PutKeyHead(k.frame - previous - 1, wt, k.bias, widths.biasBits);
    previous = k.frame;
    Put(k.smooth ? 1 : 0, 1);
    for (int c = 0; c < 3; ++c) {
      if (wc == 32) {
        PutFloat(k.value[c]);
      } else {
        const float range = hi[c] - lo[c];
        Put(QuantiseUnsigned(range > 0.0f ? (k.value[c] - lo[c]) / range : 0.0f, wc), wc);
      }
    }
  }
  return start;
}

// Same layout as AddVec3 with a single component, but the keys carry no smooth bit.
int AnimChannelEncoder::AddScalar(const std::vector<AnimScalarKey>& keys,
                                  const AnimChannelWidths& widths) {
  const int wt = FrameBits(FramesOf(keys), widths, 32);
  if (wt < 0) return -1;
  const int wv = widths.valueBits;
  float lo = keys[0].value;
  float hi = keys[0].value;
  for (const AnimScalarKey& k : keys) lo = std::min(lo, k.value), hi = std::max(hi, k.value);
  const float range = hi - lo;
  const int start = m_bits;
  Put(uint32_t(keys.size()), 20);
  Put(uint32_t(wt), 5);
  Put(uint32_t(widths.biasBits), 5);
  Put(WidthField(wv), 5);
  PutFloat(wv == 32 ? 1.0f : range);
  PutFloat(wv == 32 ? 0.0f : lo);
  int previous = -1;
  for (const AnimScalarKey& k : keys) {
    PutKeyHead(k.frame - previous - 1, wt, k.bias, widths.biasBits);
    previous = k.frame;
    if (wv == 32) {
      PutFloat(k.value);
    } else {
      Put(QuantiseUnsigned(range > 0.0f ? (k.value - lo) / range : 0.0f, wv), wv);
    }
  }
  return start;
}

// One bit per frame with no header, so the reader must get the frame count elsewhere. An empty
// list adds nothing and still returns the current position.
int AnimChannelEncoder::AddVisibility(const std::vector<bool>& frames) {
  const int start = m_bits;
  for (bool visible : frames) Put(visible ? 1 : 0, 1);
  return start;
}
