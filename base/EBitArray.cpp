#include "base/EBitArray.h"

#include <cstring>

#include "base/memory/QvHeap.h"

EBitArray::~EBitArray() { Deallocate(); }

void* EBitArray::AllocateMemory(unsigned long bytes) {
  return MainHeap()->MallocWrapper(uint32_t(bytes), 0);
}

void EBitArray::FreeMemory(void* p) { MainHeap()->Free(p); }

void EBitArray::Deallocate() {
  if (m_words) FreeMemory(m_words);
  m_words = nullptr;
  m_size = 0;
  m_capacity = 0;
}

namespace {

// Clears the bits from..to-1 of the words (to within the storage).
void ClearBits(uint32_t* words, int from, int to) {
  for (int b = from; b < to;) {
    if ((b & 31) == 0 && to - b >= 32) {
      words[b >> 5] = 0;
      b += 32;
    } else {
      words[b >> 5] &= ~(1u << (b & 31));
      ++b;
    }
  }
}

}  // namespace

void EBitArray::SetSize(int size, int capacity) {
  if (size < 0) size = 0;
  if (capacity == 0) capacity = size;
  if (capacity < size) capacity = size;  // the size never exceeds the storage
  capacity = (capacity + 31) & ~31;
  if (capacity == 0) {
    Deallocate();
    return;
  }
  if (capacity == m_capacity) {
    // Bits that the growth brings into the array read as 0.
    if (size > m_size) ClearBits(m_words, m_size, size);
    m_size = size;
    return;
  }
  const uint32_t bytes = uint32_t(capacity) / 8;
  uint32_t* words = static_cast<uint32_t*>(AllocateMemory(bytes));
  if (!words) return;
  uint32_t keep = uint32_t(m_size + 31) / 32 * 4;  // the old words that hold bits
  if (keep > bytes) keep = bytes;
  if (keep) std::memcpy(words, m_words, keep);
  std::memset(reinterpret_cast<uint8_t*>(words) + keep, 0, bytes - keep);
  if (m_words) FreeMemory(m_words);
  m_words = words;
  // Bits of the last kept word beyond the old size were stale storage: they read as 0 too.
  if (size > m_size) ClearBits(m_words, m_size, size < int(keep * 8) ? size : int(keep * 8));
  m_size = size;
  m_capacity = capacity;
}

float EBitArray::GetFloat(int bit) const {
  const uint32_t v = Get(bit, 32);
  float f;
  std::memcpy(&f, &v, sizeof f);
  return f;
}

float EBitArray::SignedBitsToFloatScaler(int bits) {
  const int32_t divisor = int32_t(uint32_t((uint64_t(1) << (bits - 1)) - 1u));
  return 1.0f / float(divisor);
}

float EBitArray::UnsignedBitsToFloatScaler(int bits) {
  const int32_t divisor = int32_t(uint32_t((uint64_t(1) << bits) - 1u));
  return 1.0f / float(divisor);
}
