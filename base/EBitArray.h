// A growable array of bits that also reads packed bit fields (up to 32 bits, signed or unsigned)
// and raw floats out of a bit stream. Bit i is the bit of value 1 << (i mod 32) of word i / 32:
// bits run from the least significant end of each word.
#pragma once

#include <cstdint>

class EBitArray {
 public:
  EBitArray() = default;
  virtual ~EBitArray();
  EBitArray(const EBitArray&) = delete;
  EBitArray& operator=(const EBitArray&) = delete;

  // Storage comes from MainHeap; a subclass that keeps its storage elsewhere overrides both, and
  // calls Deallocate in its own destructor (the base destructor reaches only the base FreeMemory).
  virtual void* AllocateMemory(unsigned long bytes);
  virtual void FreeMemory(void* p);

  // Gives the storage back; words null, size and capacity 0.
  void Deallocate();
  // The growth step, rounded up to a multiple of 32 bits.
  void SetGrowBy(int bits) { m_growBy = (bits + 31) & ~31; }
  int GetGrowBy() const { return m_growBy; }
  // Sets the size in bits and the capacity (0 means the size; rounded up to whole words). Bits that
  // become part of the array read as 0. On a failed allocation nothing changes.
  void SetSize(int size, int capacity);
  int GetSize() const { return m_size; }
  int GetCapacity() const { return m_capacity; }

  // The bit, or false when bit is not below the size (negative indices read false).
  bool Get(int bit) const {
    if (uint32_t(bit) >= uint32_t(m_size)) return false;
    return (m_words[uint32_t(bit) >> 5] >> (bit & 31)) & 1u;
  }
  // The index must be below the capacity (not tested).
  void Set(int bit, bool value) {
    const uint32_t mask = 1u << (bit & 31);
    uint32_t& w = m_words[uint32_t(bit) >> 5];
    w = value ? (w | mask) : (w & ~mask);
  }
  void Clear(int bit) { Set(bit, false); }

  // The count bits (0 to 32) from bit first on as an unsigned value, bit first the least
  // significant; a field may straddle two words.
  uint32_t Get(int first, int count) const {
    if (count <= 0) return 0;
    const uint32_t word = uint32_t(first) >> 5;
    const uint32_t shift = uint32_t(first) & 31;
    uint64_t pair = m_words[word] >> shift;
    if (shift + uint32_t(count) > 32) pair |= uint64_t(m_words[word + 1]) << (32 - shift);
    return uint32_t(pair & (count >= 32 ? 0xFFFFFFFFu : ((1u << count) - 1u)));
  }
  // The same field read as a two's-complement value of count bits.
  int32_t GetSigned(int first, int count) const {
    if (count <= 0) return 0;
    const uint32_t v = Get(first, count);
    if (count >= 32) return int32_t(v);
    const uint32_t sign = 1u << (count - 1);
    return int32_t((v ^ sign) - sign);
  }
  // The 32 bits from bit on, taken as an IEEE single.
  float GetFloat(int bit) const;

  // 1 / (2^(bits - 1) - 1) and 1 / (2^bits - 1), bits from 1 to 31.
  static float SignedBitsToFloatScaler(int bits);
  static float UnsignedBitsToFloatScaler(int bits);

  // The number of words the size covers.
  int GetElementCount() const { return (m_size + 31) / 32; }
  uint32_t* GetBuffer() const { return m_words; }

 private:
  uint32_t* m_words = nullptr;
  int32_t m_size = 0;
  int32_t m_capacity = 0;  // a multiple of 32
  int32_t m_growBy = 4096;
};
