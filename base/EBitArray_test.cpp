/*
 * Checks the growable bit array by writing words bit by bit and reading them back as single bits,
 * packed fields, signed fields and floats. A subclass with its own storage counts allocations and
 * frees, so a test can tell a reallocation from a size change made in place. The last test covers
 * a separate wrapper that treats an unsigned integer as a set of flags.
 */
#include "base/EBitArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/BitFlags.h"

namespace {

// Fills the array's words with a known pattern through the bit interface.
void FillWords(EBitArray& a, const std::vector<uint32_t>& words) {
  // The size must be set first, because Set does not test its index against the storage. Each bit
  // is then written as 0 or 1, so nothing of an earlier fill remains.
  a.SetSize(int(words.size()) * 32, 0);
  for (size_t w = 0; w < words.size(); ++w)
    for (int b = 0; b < 32; ++b) a.Set(int(w * 32 + b), (words[w] >> b) & 1u);
}

// A subclass with its own storage, counting the calls, as an animation resource would keep one.
class CountingBitArray : public EBitArray {
 public:
  ~CountingBitArray() override { Deallocate(); }
  // A failed request is counted as well, since the counter goes up before the null return.
  void* AllocateMemory(unsigned long bytes) override {
    ++m_allocs;
    m_lastBytes = bytes;
    if (m_failNext) return nullptr;
    return new uint32_t[bytes / 4];
  }
  void FreeMemory(void* p) override {
    ++m_frees;
    delete[] static_cast<uint32_t*>(p);
  }
  int m_allocs = 0, m_frees = 0;
  unsigned long m_lastBytes = 0;
  bool m_failNext = false;
};

TEST(EBitArray, FieldsAreReadLeastSignificantBitFirst) {
  EBitArray a;
  FillWords(a, {0x89ABCDEFu, 0x01234567u, 0xFFFFFFFFu});
  struct Case {
    int first, count;
    uint32_t value;
  };
  // The 32 bits from bit 16 take the top half of word 0 (0x89AB) as their low half and the bottom
  // half of word 1 (0x4567) as their high half, giving 0x456789AB. A count of 0 gives 0 without
  // reading a word.
  const Case cases[] = {
      {0, 32, 0x89ABCDEFu},  {32, 32, 0x01234567u}, {0, 4, 0xFu},         {4, 4, 0xEu},
      {28, 8, 0x78u},  // top 4 bits of word 0 (8) below the bottom 4 of word 1 (7)
      {16, 32, 0x456789ABu}, {60, 8, 0xF0u},        {5, 0, 0u},           {63, 1, 0u},
      {64, 1, 1u},           {31, 2, 0x3u},         {1, 31, 0x44D5E6F7u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.value, a.Get(c.first, c.count)) << c.first << "+" << c.count;
  EXPECT_EQ(3, a.GetElementCount());
  EXPECT_EQ(0x89ABCDEFu, a.GetBuffer()[0]);
}

TEST(EBitArray, SignedFieldsAndFloats) {
  EBitArray a;
  FillWords(a, {0x0000007Fu, 0x3F800000u});  // bits 0-3 1111, bits 4-7 0111; word 1 is 1.0f
  struct Case {
    int first, count;
    int32_t value;
  };
  // The field at bit 6 of length 2 holds 01: its sign bit is 2, and (1 ^ 2) - 2 = 1. The four bits
  // from bit 3 are all ones, so they read as -1.
  const Case cases[] = {{0, 4, -1}, {4, 4, 7}, {3, 4, -1}, {0, 8, 127},
                        {0, 7, -1}, {6, 2, 1}, {0, 0, 0},  {32, 32, 0x3F800000}};
  for (const Case& c : cases)
    EXPECT_EQ(c.value, a.GetSigned(c.first, c.count)) << c.first << "+" << c.count;
  EXPECT_EQ(1.0f, a.GetFloat(32));
  // Word 1 is 0x60000000. Bit 31 of word 0 becomes bit 0 of the field and word 1 moves up one
  // place to 0xC0000000.
  FillWords(a, {0x80000000u, 0xC0000000u >> 1});  // a float straddling the two words from bit 31
  EXPECT_EQ(0xC0000001u, a.Get(31, 32));
}

TEST(EBitArray, SingleBitsRespectTheSize) {
  EBitArray a;
  a.SetSize(40, 0);
  EXPECT_EQ(64, a.GetCapacity());
  a.Set(39, true);
  a.Set(3, true);
  EXPECT_TRUE(a.Get(39));
  EXPECT_TRUE(a.Get(3));
  a.Set(45, true);  // inside the storage, beyond the size
  EXPECT_FALSE(a.Get(45));
  EXPECT_FALSE(a.Get(40));
  // The index is compared as unsigned, so -1 becomes a huge value and fails the size test.
  EXPECT_FALSE(a.Get(-1));
  a.Clear(3);
  EXPECT_FALSE(a.Get(3));
  // Bits that a later growth brings into the array read as 0, even where storage held a 1.
  a.SetSize(50, 64);
  EXPECT_FALSE(a.Get(45));
  a.Set(45, true);
  // Bits 39 and 45 are both 1 when the size drops to 10. Growing back to 64 must not bring the old
  // values into view.
  a.SetSize(10, 64);
  a.SetSize(64, 64);
  EXPECT_FALSE(a.Get(39));
  EXPECT_FALSE(a.Get(45));
}

TEST(EBitArray, SetSizeAllocatesWholeWordsAndKeepsBits) {
  CountingBitArray a;
  a.SetSize(40, 0);
  EXPECT_EQ(1, a.m_allocs);
  // 40 bits round up to two words, hence 8 bytes.
  EXPECT_EQ(8ul, a.m_lastBytes);
  EXPECT_EQ(40, a.GetSize());
  EXPECT_EQ(64, a.GetCapacity());
  EXPECT_EQ(2, a.GetElementCount());
  a.Set(0, true);
  a.Set(39, true);
  a.SetSize(100, 0);  // grows: the old bits are copied, the new ones are 0
  EXPECT_EQ(2, a.m_allocs);
  EXPECT_EQ(1, a.m_frees);
  EXPECT_EQ(128, a.GetCapacity());
  EXPECT_TRUE(a.Get(0));
  EXPECT_TRUE(a.Get(39));
  for (int i = 40; i < 100; ++i) ASSERT_FALSE(a.Get(i)) << i;
  a.SetSize(90, 128);  // same capacity: no allocation
  EXPECT_EQ(2, a.m_allocs);
  EXPECT_EQ(90, a.GetSize());

  a.m_failNext = true;
  // 1000 bits exceed the 128 available, so this call has to ask for storage and meets the failure.
  a.SetSize(1000, 0);  // a failed allocation changes nothing
  EXPECT_EQ(90, a.GetSize());
  EXPECT_EQ(128, a.GetCapacity());
  EXPECT_TRUE(a.Get(39));
  a.m_failNext = false;

  a.SetSize(0, 0);  // frees the storage
  EXPECT_EQ(2, a.m_frees);
  EXPECT_EQ(nullptr, a.GetBuffer());
  EXPECT_EQ(0, a.GetCapacity());
  // With no storage held, a second call must not free again, so the count stays at 2.
  a.SetSize(0, 0);
  EXPECT_EQ(2, a.m_frees);
}

TEST(EBitArray, ShrinkingCapacityKeepsTheLeadingWords) {
  CountingBitArray a;
  a.SetSize(96, 0);
  a.Set(5, true);
  a.Set(70, true);
  // A capacity of 32 leaves one word, so a 4-byte block replaces the 12-byte one. Bit 5 lies in
  // the word that is kept, bit 70 in word 2, which is dropped.
  a.SetSize(20, 32);
  EXPECT_EQ(4ul, a.m_lastBytes);
  EXPECT_TRUE(a.Get(5));
  EXPECT_FALSE(a.Get(70));
  EXPECT_EQ(20, a.GetSize());
}

TEST(EBitArray, ScalersAndGrowBy) {
  EXPECT_EQ(1.0f / 255.0f, EBitArray::UnsignedBitsToFloatScaler(8));
  EXPECT_EQ(1.0f / 127.0f, EBitArray::SignedBitsToFloatScaler(8));
  EXPECT_EQ(1.0f, 255.0f * EBitArray::UnsignedBitsToFloatScaler(8));
  EXPECT_EQ(1.0f, 127.0f * EBitArray::SignedBitsToFloatScaler(8));
  EXPECT_EQ(1.0f, EBitArray::UnsignedBitsToFloatScaler(1));
  EXPECT_EQ(1.0f / 2147483647.0f, EBitArray::UnsignedBitsToFloatScaler(31));
  EXPECT_EQ(1.0f / 32767.0f, EBitArray::SignedBitsToFloatScaler(16));
  EBitArray a;
  EXPECT_EQ(4096, a.GetGrowBy());
  a.SetGrowBy(33);
  // 33 + 31 = 64, already a multiple of 32; for 64 the sum 95 is cut back to 64.
  EXPECT_EQ(64, a.GetGrowBy());
  a.SetGrowBy(64);
  EXPECT_EQ(64, a.GetGrowBy());
}

TEST(BitFlags, NamedBits) {
  BitFlags<unsigned int> f;
  EXPECT_EQ(0u, unsigned(f));
  f.setFlag(3);
  EXPECT_EQ(8u, unsigned(f));
  EXPECT_TRUE(f.testFlag(3));
  EXPECT_TRUE(f[3]);
  EXPECT_FALSE(f[2]);
  f.setFlag(3, false);
  EXPECT_EQ(0u, unsigned(f));
  f.setFlag(31, true);
  EXPECT_EQ(0x80000000u, unsigned(f));
  // The mask is added to the flags already set: bit 31 stays and bits 0 and 2 join it.
  f.setMask(0x5);
  EXPECT_EQ(0x80000005u, unsigned(f));
  f.clearFlag(0);
  EXPECT_EQ(0x80000004u, unsigned(f));
  f.clear();
  EXPECT_EQ(0u, unsigned(f));
  f = 0x30u;
  BitFlags<unsigned int> g(f);
  EXPECT_TRUE(g[4] && g[5]);

  BitFlags<unsigned short> s(0x8000);
  EXPECT_TRUE(s.testFlag(15));
  s.setFlag(0);
  EXPECT_EQ(0x8001, (unsigned short)s);
  s.clearFlag(15);
  EXPECT_EQ(1, (unsigned short)s);
}

}  // namespace
