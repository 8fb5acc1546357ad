#include "base/EChecksum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A plain bit-at-a-time CRC-32, independent of the table, as the reference.
uint32_t ReferenceCrc(const std::string& bytes) {
  uint32_t reg = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    reg ^= c;
    for (int k = 0; k < 8; ++k) reg = (reg & 1u) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
  }
  return ~reg;
}

TEST(EChecksum, KnownValues) {
  struct Case {
    const char* text;
    uint32_t crc;
  };
  const Case cases[] = {
      {"", 0u},
      {"abc", 0x352441C2u},
      {"ABC", 0xA3830348u},
      {"123456789", 0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.crc, EChecksum::Compute(c.text)) << c.text;
    EXPECT_EQ(c.crc, EChecksum::Compute(c.text, int(std::strlen(c.text)))) << c.text;
  }
  EXPECT_EQ(0u, EChecksum::Compute(nullptr, 0));
}

TEST(EChecksum, TableIsTheReflectedPolynomialTable) {
  EXPECT_EQ(0u, EChecksum::m_table[0]);
  EXPECT_EQ(0x77073096u, EChecksum::m_table[1]);
  EXPECT_EQ(0xEDB88320u, EChecksum::m_table[128]);
  EXPECT_EQ(0x2D02EF8Du, EChecksum::m_table[255]);
  // A fresh hash of a leading digit steps '_' in first: the register becomes m_table[160] ^
  // 0x00FFFFFF.
  EXPECT_EQ(EChecksum::ComputeSymbol("_", 0),
            (EChecksum::m_table[160] ^ 0x00FFFFFFu) ^ 0xFFFFFFFFu);
}

TEST(EChecksum, BlockFormMatchesByteAtATimeForEveryTailLength) {
  std::string data;
  for (int i = 0; i < 300; ++i) data.push_back(char((i * 37 + 11) & 0xFF));
  for (int len : {1, 2, 3, 4, 5, 7, 8, 63, 64, 65, 255, 256, 300}) {
    const std::string part = data.substr(0, len);
    EXPECT_EQ(ReferenceCrc(part), EChecksum::Compute(part.data(), len)) << len;
  }
  // Bytes of 0x80 and above count as their unsigned values, also in the text form.
  const std::string high = "\x80\xE9\xFF";
  EXPECT_EQ(ReferenceCrc(high), EChecksum::Compute(high.c_str()));
  EXPECT_EQ(ReferenceCrc(high), EChecksum::Compute(high.data(), 3));
}

// The simple one-byte-per-look-up form over the published table, kept as the reference for the
// multi-byte block form.
uint32_t BytewiseCrc(const uint8_t* p, size_t n) {
  uint32_t reg = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) reg = (reg >> 8) ^ EChecksum::m_table[(reg ^ p[i]) & 0xFFu];
  return reg ^ 0xFFFFFFFFu;
}

// Bytes that exercise every table entry of every slice: a mixing sequence, not a repeating pattern.
std::vector<uint8_t> MixedBytes(size_t n, uint32_t seed) {
  std::vector<uint8_t> b(n);
  for (uint8_t& x : b) x = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
  return b;
}

TEST(EChecksum, BlockFormEqualsBytewiseForEveryLengthUpTo64) {
  const std::vector<uint8_t> data = MixedBytes(64, 7);
  const std::vector<uint8_t> ones(64, 0xFF), zeros(64, 0);
  for (size_t len = 0; len <= 64; ++len) {
    for (const std::vector<uint8_t>* buf : {&data, &ones, &zeros})
      EXPECT_EQ(BytewiseCrc(buf->data(), len), EChecksum::Compute(buf->data(), int(len)))
          << "length " << len << " fill " << int((*buf)[0]);
  }
}

TEST(EChecksum, BlockFormEqualsBytewiseOnLargeAndUnalignedBuffers) {
  // One buffer, entered at every offset within a word pair so the wide loads start unaligned, and
  // of lengths around the step size and well past it.
  const std::vector<uint8_t> data = MixedBytes((1u << 20) + 64, 2026);
  const size_t lengths[] = {15, 16, 17, 31, 32, 33, 255, 4096, 4099, 65537, 1u << 20};
  for (size_t offset = 0; offset < 16; ++offset) {
    for (size_t len : lengths) {
      const uint8_t* p = data.data() + offset;
      EXPECT_EQ(BytewiseCrc(p, len), EChecksum::Compute(p, int(len)))
          << "offset " << offset << " length " << len;
    }
  }
  // A changed byte anywhere in a long block changes the result (no slice table is skipped).
  std::vector<uint8_t> copy(data.begin(), data.begin() + 4096);
  const uint32_t whole = EChecksum::Compute(copy.data(), int(copy.size()));
  for (size_t at : {0u, 1u, 3u, 4u, 7u, 8u, 12u, 15u, 16u, 2047u, 4095u}) {
    copy[at] ^= 0x01;
    EXPECT_NE(whole, EChecksum::Compute(copy.data(), int(copy.size()))) << "byte " << at;
    EXPECT_EQ(BytewiseCrc(copy.data(), copy.size()),
              EChecksum::Compute(copy.data(), int(copy.size())))
        << "byte " << at;
    copy[at] ^= 0x01;
  }
}

TEST(EChecksum, SymbolHashFoldsNamesToLegalSymbolNames) {
  struct Case {
    const char* name;
    const char* folded;  // the text whose plain CRC-32 the symbol hash must equal
  };
  const Case cases[] = {
      {"abc", "ABC"},
      {"ABC", "ABC"},
      {"Chair_Wood-01.mdl", "CHAIR_WOOD_01_MDL"},
      {"a b.c-d_e", "A_B_C_D_E"},
      {"caf\xE9\x80", "CAF__"},  // bytes of 0x80 and above fold to '_'
      {"x~!@[`{", "X______"},    // the neighbours of the letter and digit ranges
      {"Z9z0", "Z9Z0"},
      {"1abc", "_1ABC"},  // a leading digit gets an underscore in front
      {"0", "_0"},
      {"9lives", "_9LIVES"},
      {"_1abc", "_1ABC"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EChecksum::Compute(c.folded), EChecksum::ComputeSymbol(c.name, 0)) << c.name;
  EXPECT_EQ(0xA3830348u, EChecksum::ComputeSymbol("abc", 0));
  EXPECT_NE(EChecksum::ComputeSymbol("1abc", 0), EChecksum::Compute("1ABC"));
}

TEST(EChecksum, ContinuedSymbolHashIsAPrefixHashWithoutTheDigitRule) {
  const uint32_t ui = EChecksum::ComputeSymbol("ui:", 0);
  EXPECT_EQ(EChecksum::Compute("UI_"), ui);
  EXPECT_EQ(EChecksum::Compute("UI_MAIN_MENU"), EChecksum::ComputeSymbol("main-menu", ui));
  EXPECT_EQ(EChecksum::Compute("UI_1ST"), EChecksum::ComputeSymbol("1st", ui));  // no extra '_'
  EXPECT_EQ(EChecksum::ComputeSymbol("abcdef", 0),
            EChecksum::ComputeSymbol("def", EChecksum::ComputeSymbol("abc", 0)));
  // An empty continuation gives the seed back.
  for (uint32_t seed : {1u, ui, 0xFFFFFFFFu}) EXPECT_EQ(seed, EChecksum::ComputeSymbol("", seed));
}

}  // namespace
