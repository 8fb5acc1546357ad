/*
 * Copies, measures, compares and duplicates zero-terminated 8-bit and 16-bit texts, and converts
 * between UCS-2 and UTF-8. Strlwr and the comparisons without case go through Tolower, which reads
 * the lower map built here at compile time. The plain copies take no size, so the caller must
 * provide room for the text and its terminator; the two converters take a capacity and stop before
 * exceeding it.
 */
#include "base/StdC.h"

#include <array>
#include <cstdint>

namespace Qv {
namespace StdC {

namespace {

// Starts with every byte mapped to itself, then overwrites 26 entries: MakeMap('A', 'a') sets
// entry 65 to 97 and so on up to entry 90 to 122.
constexpr std::array<unsigned char, 256> MakeMap(char from, char to) {
  std::array<unsigned char, 256> m{};
  for (int c = 0; c < 256; ++c) m[c] = static_cast<unsigned char>(c);
  for (int i = 0; i < 26; ++i)
    m[static_cast<unsigned char>(from + i)] = static_cast<unsigned char>(to + i);
  return m;
}

constexpr std::array<unsigned char, 256> kLower = MakeMap('A', 'a');
constexpr std::array<unsigned char, 256> kUpper = MakeMap('a', 'A');

}  // namespace

// A plain array cannot be initialized from a std::array, so these macros spell out the 256
// elements as 32 rows of 8.
#define QVSTDC_ROW(m, i) m[i], m[i + 1], m[i + 2], m[i + 3], m[i + 4], m[i + 5], m[i + 6], m[i + 7]
#define QVSTDC_MAP(m)                                                                          \
  QVSTDC_ROW(m, 0), QVSTDC_ROW(m, 8), QVSTDC_ROW(m, 16), QVSTDC_ROW(m, 24), QVSTDC_ROW(m, 32), \
      QVSTDC_ROW(m, 40), QVSTDC_ROW(m, 48), QVSTDC_ROW(m, 56), QVSTDC_ROW(m, 64),              \
      QVSTDC_ROW(m, 72), QVSTDC_ROW(m, 80), QVSTDC_ROW(m, 88), QVSTDC_ROW(m, 96),              \
      QVSTDC_ROW(m, 104), QVSTDC_ROW(m, 112), QVSTDC_ROW(m, 120), QVSTDC_ROW(m, 128),          \
      QVSTDC_ROW(m, 136), QVSTDC_ROW(m, 144), QVSTDC_ROW(m, 152), QVSTDC_ROW(m, 160),          \
      QVSTDC_ROW(m, 168), QVSTDC_ROW(m, 176), QVSTDC_ROW(m, 184), QVSTDC_ROW(m, 192),          \
      QVSTDC_ROW(m, 200), QVSTDC_ROW(m, 208), QVSTDC_ROW(m, 216), QVSTDC_ROW(m, 224),          \
      QVSTDC_ROW(m, 232), QVSTDC_ROW(m, 240), QVSTDC_ROW(m, 248)
const unsigned char QVSTDC_WLOWER_MAP[256] = {QVSTDC_MAP(kLower)};
const unsigned char QVSTDC_WUPPER_MAP[256] = {QVSTDC_MAP(kUpper)};
#undef QVSTDC_MAP
#undef QVSTDC_ROW

char* Strlwr(char* s) {
  for (char* p = s; *p; ++p) *p = Tolower(*p);
  return s;
}

char* Strcpy(char* dst, const char* src) {
  char* d = dst;
  // The test comes after the store, so the terminator is copied too. The texts must not overlap.
  while ((*d++ = *src++) != 0) {
  }
  return dst;
}

unsigned short* Strcpy(unsigned short* dst, const unsigned short* src) {
  unsigned short* d = dst;
  while ((*d++ = *src++) != 0) {
  }
  return dst;
}

size_t Strlen(const char* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

size_t Strlen(const unsigned short* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

char* Strdup(const char* s) {
  if (!s) return nullptr;
  const size_t n = Strlen(s) + 1;
  char* d = new char[n];
  for (size_t i = 0; i < n; ++i) d[i] = s[i];
  return d;
}

// Takes only storage from new char[], as Strdup returns; null is allowed, since delete[] ignores
// it.
void Strdel(char* s) { delete[] s; }

int Strcmp(const char* a, const char* b) {
  // Plain char may be signed. Read as unsigned, "\x80" against "a" gives 128 - 97 = 31 instead of
  // a negative number.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
  while (*p && *p == *q) ++p, ++q;
  return int(*p) - int(*q);
}

int Strcmp(const unsigned short* a, const unsigned short* b) {
  while (*a && *a == *b) ++a, ++b;
  return int(*a) - int(*b);
}

int Strncmp(const char* a, const char* b, size_t n) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
  for (; n > 0; --n, ++p, ++q) {
    // Stopping at a shared terminator keeps an n larger than both texts from reading past their
    // ends.
    if (*p != *q || *p == 0) return int(*p) - int(*q);
  }
  return 0;
}

int Stricmp(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const unsigned char p = static_cast<unsigned char>(Tolower(*a));
    const unsigned char q = static_cast<unsigned char>(Tolower(*b));
    // The zero test matters only when both characters are equal, so it means both texts ended
    // together and the result is 0.
    if (p != q || p == 0) return int(p) - int(q);
  }
}

int Stricmp(const unsigned short* a, const unsigned short* b) {
  for (;; ++a, ++b) {
    const unsigned short p = Tolower(*a), q = Tolower(*b);
    if (p != q || p == 0) return int(p) - int(q);
  }
}

int Strnicmp(const char* a, const char* b, size_t n) {
  for (; n > 0; --n, ++a, ++b) {
    const unsigned char p = static_cast<unsigned char>(Tolower(*a));
    const unsigned char q = static_cast<unsigned char>(Tolower(*b));
    if (p != q || p == 0) return int(p) - int(q);
  }
  return 0;
}

int CopyUCS2ToUTF8(const unsigned short* src, int count, char* dst, int capacity) {
  if (!src || !dst || capacity <= 0) return 0;
  // The terminator's place is reserved first: sequences go into the capacity - 1 bytes before it.
  const int room = capacity - 1;
  int written = 0;
  // With a negative count only a zero unit or a full buffer ends the loop; a zero unit also ends a
  // counted text early.
  for (int i = 0; count < 0 || i < count; ++i) {
    const unsigned int u = src[i];
    if (u == 0) break;
    if (u < 0x80) {
      if (room - written < 1) break;
      dst[written++] = char(u);
    } else if (u < 0x800) {
      // The first character that does not fit ends the conversion, even if a later, shorter one
      // would fit.
      if (room - written < 2) break;
      // Five high bits, then six low ones: 0xE9 becomes 0xC3 0xA9.
      dst[written++] = char(0xC0 | (u >> 6));
      dst[written++] = char(0x80 | (u & 0x3F));
    } else {
      if (room - written < 3) break;
      // Four, six and six bits: 0x20AC becomes 0xE2 0x82 0xAC. Surrogate units are encoded singly,
      // like other units.
      dst[written++] = char(0xE0 | (u >> 12));
      dst[written++] = char(0x80 | ((u >> 6) & 0x3F));
      dst[written++] = char(0x80 | (u & 0x3F));
    }
  }
  dst[written] = 0;
  return written;
}

int CopyUTF8ToUCS2(const char* src, int length, unsigned short* dst, int capacity) {
  if (!src || !dst || capacity <= 0) return 0;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
  // The terminator's place is reserved first.
  const int room = capacity - 1;
  int units = 0;
  int pos = 0;
  // Bytes of the length left from pos; a negative length reads to the terminator, and a sequence
  // cut by the terminator is caught by its continuation-byte tests (0 is not 10xxxxxx).
  auto left = [&](int need) { return length < 0 || length - pos >= need; };
  while ((length < 0 || pos < length) && units < room) {
    const unsigned char c = s[pos];
    if (c == 0) break;
    if (c < 0x80) {
      dst[units++] = c;
      pos += 1;
    } else if ((c & 0xE0) == 0xC0) {
      if (!left(2)) break;
      const unsigned char c1 = s[pos + 1];
      // This zero is the terminator, and moving on by two would step over it.
      if (length < 0 && c1 == 0) break;
      // Leads 0xC0 and 0xC1 could only encode values below 0x80. The position moves by two even
      // when nothing is stored, so 0xC3 'A' 'B' loses the 'A' and gives 'B'.
      if (c >= 0xC2 && (c1 & 0xC0) == 0x80)
        dst[units++] = (unsigned short)(((c & 0x1F) << 6) | (c1 & 0x3F));
      pos += 2;
    } else if ((c & 0xF0) == 0xE0) {
      if (!left(3)) break;
      const unsigned char c1 = s[pos + 1];
      if (length < 0 && c1 == 0) break;
      const unsigned char c2 = s[pos + 2];
      if (length < 0 && c2 == 0) break;
      // After 0xE0 a second byte below 0xA0 would be an overlong form: 0xE0 0x9F 0xBF would encode
      // 0x7FF, which fits in two bytes.
      const bool second = (c == 0xE0) ? (c1 >= 0xA0 && c1 <= 0xBF) : ((c1 & 0xC0) == 0x80);
      if (second && (c2 & 0xC0) == 0x80)
        dst[units++] = (unsigned short)(((c & 0x0F) << 12) | ((c1 & 0x3F) << 6) | (c2 & 0x3F));
      pos += 3;
    } else {
      // One 16-bit unit cannot hold values above 0xFFFF, so longer forms are dropped whole. The
      // lead byte alone gives their length; the bytes after it are not checked for being
      // continuation bytes.
      int skip = 0;
      if ((c & 0xF8) == 0xF0)
        skip = 4;
      else if ((c & 0xFC) == 0xF8)
        skip = 5;
      else if ((c & 0xFE) == 0xFC)
        skip = 6;
      if (skip == 0) break;  // a stray continuation byte, 0xFE or 0xFF
      if (!left(skip)) break;
      // Reading to the terminator, the skipped bytes must not run past it.
      bool cut = false;
      for (int k = 1; length < 0 && k < skip && !cut; ++k) cut = s[pos + k] == 0;
      if (cut) break;
      pos += skip;
    }
  }
  dst[units] = 0;
  return units;
}

}  // namespace StdC
}  // namespace Qv
