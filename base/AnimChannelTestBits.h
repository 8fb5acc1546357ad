// Test support for the channel decoders: writes fields into a bit stream the way the channel data
// is laid out (LSB-first within 32-bit words) and builds small channels field by field. Used only
// by the *_test.cpp files of this folder.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/EBitArray.h"

namespace animbits {

class BitWriter {
 public:
  // Unsigned field of width w, least significant bit first (bits beyond 32 are 0).
  BitWriter& Put(uint32_t v, int w) {
    for (int i = 0; i < w; ++i) PutBit(i < 32 ? (v >> i) & 1u : 0u);
    return *this;
  }
  BitWriter& PutSigned(int32_t v, int w) { return Put(uint32_t(v), w); }
  BitWriter& PutFloat(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return Put(bits, 32);
  }
  BitWriter& PutBit(uint32_t b) {
    if (m_size % 32 == 0) m_words.push_back(0);
    if (b) m_words[m_size / 32] |= 1u << (m_size % 32);
    ++m_size;
    return *this;
  }
  int Position() const { return m_size; }
  const std::vector<uint32_t>& Words() const { return m_words; }
  // The bits written, into the array (size exactly the bits written).
  void Load(EBitArray& array) const {
    array.SetSize(m_size, 0);
    if (m_size > 0) std::memcpy(array.GetBuffer(), m_words.data(), m_words.size() * 4);
  }

 private:
  std::vector<uint32_t> m_words;
  int m_size = 0;
};

// The bits of a float, as the channel data stores them.
inline uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

// Keyed channel fields common to every encoding.
struct KeyFields {
  uint32_t t;    // frames from the previous key minus 1
  int32_t bias;  // raw signed bias
};

}  // namespace animbits

namespace animbits {

// Samples the decoder at every quarter frame right after Reset, then plays the same times forwards,
// backwards and (unless `scattered` is false) in a scattered order on one decoder, and hands each
// pair (reference, played) to `check`.
template <class Decoder, class Check>
void PlayAllWays(Decoder& d, int totalFrames, Check check, bool scattered = true) {
  std::vector<float> times;
  for (int q = 0; q <= (totalFrames - 1) * 4; ++q) times.push_back(float(q) * 0.25f);
  std::vector<decltype(d.GetFrame(0.0f))> reference;
  for (float t : times) {
    d.Reset();
    reference.push_back(d.GetFrame(t));
  }
  d.Reset();
  for (size_t i = 0; i < times.size(); ++i)
    check(reference[i], d.GetFrame(times[i]), times[i], "forwards");
  for (size_t i = times.size(); i-- > 0;)
    check(reference[i], d.GetFrame(times[i]), times[i], "backwards");
  // Scattered: long jumps both ways, so that the cursor restarts from either end.
  if (!scattered) return;
  for (size_t n = 0, i = 0; n < times.size(); ++n, i = (i + 37) % times.size())
    check(reference[i], d.GetFrame(times[i]), times[i], "scattered");
}

}  // namespace animbits
