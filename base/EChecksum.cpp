#include "base/EChecksum.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i;
    for (int k = 0; k < 8; ++k) r = (r & 1u) ? (r >> 1) ^ 0xEDB88320u : (r >> 1);
    t[i] = r;
  }
  return t;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

// For the block form: entry i of table k is the register contribution of byte value i followed by k
// zero bytes, so that sixteen bytes are folded in with sixteen independent look-ups instead of a
// chain of sixteen dependent ones. Table 0 is the standard table.
constexpr int kSliceCount = 16;

constexpr std::array<std::array<uint32_t, 256>, kSliceCount> MakeSlices() {
  std::array<std::array<uint32_t, 256>, kSliceCount> t{};
  t[0] = kTable;
  for (int k = 1; k < kSliceCount; ++k)
    for (int i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ kTable[t[k - 1][i] & 0xFFu];
  return t;
}

constexpr std::array<std::array<uint32_t, 256>, kSliceCount> kSlices = MakeSlices();

// Four bytes as a little-endian word whatever the host order; compilers turn this into one load.
inline uint32_t LoadLittle32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The folding of the symbol hash, the same as EString::MakeLegalSymbolName.
constexpr std::array<uint8_t, 256> MakeFold() {
  std::array<uint8_t, 256> f{};
  for (int c = 0; c < 256; ++c) {
    if (c >= 'a' && c <= 'z')
      f[c] = uint8_t(c - 'a' + 'A');
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
      f[c] = uint8_t(c);
    else
      f[c] = '_';
  }
  return f;
}

constexpr std::array<uint8_t, 256> kFold = MakeFold();

inline uint32_t Step(uint32_t reg, uint8_t c) {
  return (reg >> 8) ^ EChecksum::m_table[(reg ^ c) & 0xFFu];
}

}  // namespace

const uint32_t EChecksum::m_table[256] = {
#define ROW(i)                                                                          \
  kTable[i], kTable[i + 1], kTable[i + 2], kTable[i + 3], kTable[i + 4], kTable[i + 5], \
      kTable[i + 6], kTable[i + 7]
    ROW(0),   ROW(8),   ROW(16),  ROW(24),  ROW(32),  ROW(40),  ROW(48),  ROW(56),
    ROW(64),  ROW(72),  ROW(80),  ROW(88),  ROW(96),  ROW(104), ROW(112), ROW(120),
    ROW(128), ROW(136), ROW(144), ROW(152), ROW(160), ROW(168), ROW(176), ROW(184),
    ROW(192), ROW(200), ROW(208), ROW(216), ROW(224), ROW(232), ROW(240), ROW(248),
#undef ROW
};

uint32_t EChecksum::Compute(const void* data, int length) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  uint32_t reg = 0xFFFFFFFFu;
  int n = length;
  // Sixteen bytes a step over whole save sections (one look-up per byte, all sixteen independent
  // of each other), then the 0 to 15 that are left one at a time. The result equals one byte at a
  // time.
  const auto& s = kSlices;
  while (n >= 16) {
    const uint32_t a = reg ^ LoadLittle32(p);
    const uint32_t b = LoadLittle32(p + 4);
    const uint32_t c = LoadLittle32(p + 8);
    const uint32_t d = LoadLittle32(p + 12);
    // The twelve look-ups that do not wait on the register are summed in their own tree, so only
    // four look-ups and one merge stand between one step's register and the next.
    const uint32_t fromB =
        (s[11][b & 0xFFu] ^ s[10][(b >> 8) & 0xFFu]) ^ (s[9][(b >> 16) & 0xFFu] ^ s[8][b >> 24]);
    const uint32_t fromC =
        (s[7][c & 0xFFu] ^ s[6][(c >> 8) & 0xFFu]) ^ (s[5][(c >> 16) & 0xFFu] ^ s[4][c >> 24]);
    const uint32_t fromD =
        (s[3][d & 0xFFu] ^ s[2][(d >> 8) & 0xFFu]) ^ (s[1][(d >> 16) & 0xFFu] ^ s[0][d >> 24]);
    const uint32_t fromA =
        (s[15][a & 0xFFu] ^ s[14][(a >> 8) & 0xFFu]) ^ (s[13][(a >> 16) & 0xFFu] ^ s[12][a >> 24]);
    reg = fromA ^ (fromB ^ fromC ^ fromD);
    p += 16;
    n -= 16;
  }
  while (n > 0) {
    reg = Step(reg, *p++);
    --n;
  }
  return reg ^ 0xFFFFFFFFu;
}

uint32_t EChecksum::Compute(const char* text) {
  uint32_t reg = 0xFFFFFFFFu;
  for (const uint8_t* p = reinterpret_cast<const uint8_t*>(text); *p; ++p) reg = Step(reg, *p);
  return reg ^ 0xFFFFFFFFu;
}

uint32_t EChecksum::ComputeSymbol(const char* name, unsigned int seed) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(name);
  uint32_t reg;
  if (seed != 0) {
    reg = seed ^ 0xFFFFFFFFu;
  } else {
    reg = 0xFFFFFFFFu;
    if (*p >= '0' && *p <= '9') reg = Step(reg, '_');
  }
  for (; *p; ++p) reg = Step(reg, kFold[*p]);
  return reg ^ 0xFFFFFFFFu;
}
