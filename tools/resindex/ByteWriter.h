// Appends big-endian values to a byte vector: the building block of the data writers.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/ByteOrder.h"

class ByteWriter {
 public:
  ByteWriter& U8(uint8_t v) {
    m_bytes.push_back(v);
    return *this;
  }
  ByteWriter& U16(uint16_t v) {
    return U8(static_cast<uint8_t>(v >> 8)).U8(static_cast<uint8_t>(v));
  }
  ByteWriter& U32(uint32_t v) {
    return U16(static_cast<uint16_t>(v >> 16)).U16(static_cast<uint16_t>(v));
  }
  ByteWriter& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  ByteWriter& F32(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return U32(bits);
  }
  ByteWriter& Bytes(const std::vector<uint8_t>& b) {
    m_bytes.insert(m_bytes.end(), b.begin(), b.end());
    return *this;
  }
  // The characters and a terminating zero.
  ByteWriter& String(const std::string& s) {
    m_bytes.insert(m_bytes.end(), s.begin(), s.end());
    return U8(0);
  }
  // Overwrites a 32-bit value already written at offset.
  void PatchU32(size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes[offset + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  }

  size_t size() const { return m_bytes.size(); }
  const std::vector<uint8_t>& bytes() const { return m_bytes; }
  std::vector<uint8_t> take() { return std::move(m_bytes); }

 private:
  std::vector<uint8_t> m_bytes;
};

// The big-endian word at a byte offset of what a writer made (tests read their files back with it).
inline uint32_t BE32At(const std::vector<uint8_t>& bytes, size_t at) {
  return LoadBE32(&bytes[at]);
}
