/*
 * Provides C-style string operations for 16-bit zero-terminated texts, splits paths, duplicates
 * 8-bit strings on the main heap and converts between 8-bit and 16-bit text one unit at a time.
 * The two converters take a capacity in elements, terminator included, and cut what does not fit.
 * IntToWString formats into an 8-bit buffer and widens that through CopyCharStrToWString.
 */
#include "base/StringFunctions.h"

#include <cstring>

#include "base/Printf.h"
#include "base/memory/QvHeap.h"

size_t ewcslen(const unsigned short* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

int StrLenC16(const unsigned short* s) { return s ? int(ewcslen(s)) : 0; }

int ewcscmp(const unsigned short* a, const unsigned short* b) {
  while (*a && *a == *b) ++a, ++b;
  return int(*a) - int(*b);
}

int ewcsncmp(const unsigned short* a, const unsigned short* b, size_t n) {
  for (; n > 0; --n, ++a, ++b)
    if (*a != *b || *a == 0) return int(*a) - int(*b);
  return 0;
}

unsigned short* ewcscpy(unsigned short* dst, const unsigned short* src) {
  unsigned short* d = dst;
  while ((*d++ = *src++) != 0) {
  }
  return dst;
}

unsigned short* ewcsncpy(unsigned short* dst, const unsigned short* src, size_t n) {
  size_t i = 0;
  for (; i < n && src[i]; ++i) dst[i] = src[i];
  // Fills the rest with zeros. When src has n or more units no terminator is written, so the
  // caller must add one.
  for (; i < n; ++i) dst[i] = 0;
  return dst;
}

unsigned short* ewcschr(const unsigned short* s, unsigned short c) {
  // Unlike strchr, a search for the terminator finds nothing.
  if (c == 0) return nullptr;
  for (; *s; ++s)
    if (*s == c) return const_cast<unsigned short*>(s);
  return nullptr;
}

unsigned short* ewcsstr(const unsigned short* s, const unsigned short* pattern) {
  // Unlike strstr, an empty pattern gives null, not s.
  if (pattern[0] == 0) return nullptr;
  for (; *s; ++s) {
    // The match cannot run past the end of s, whose zero differs from any pattern unit still to be
    // matched.
    size_t i = 0;
    while (pattern[i] && s[i] == pattern[i]) ++i;
    if (pattern[i] == 0) return const_cast<unsigned short*>(s);
  }
  return nullptr;
}

unsigned short* ewcscat(unsigned short* dst, const unsigned short* src) {
  ewcscpy(dst + ewcslen(dst), src);
  return dst;
}

namespace {

// Copies [from, to) into out, cut to 255 characters, and terminates it; nothing for a null out.
void CopyPart(char* out, const char* from, const char* to) {
  if (!out) return;
  size_t n = size_t(to - from);
  if (n > size_t(kSplitPathPartSize - 1)) n = size_t(kSplitPathPartSize - 1);
  std::memcpy(out, from, n);
  out[n] = 0;
}

}  // namespace

// For example, "c:/maps/a.tar.gz" gives "c:", "/maps/", "a.tar" and ".gz".
void SplitPath(const char* path, char* drive, char* dir, char* name, char* ext) {
  const char* p = path;
  if (p[0] != 0 && p[1] == ':') {
    CopyPart(drive, p, p + 2);
    p += 2;
  } else {
    // An empty range still writes a terminator, so an absent part reads as "".
    CopyPart(drive, p, p);
  }
  const char* end = p + std::strlen(p);
  const char* nameStart = p;
  for (const char* c = p; c < end; ++c)
    if (*c == '/' || *c == '\\') nameStart = c + 1;
  CopyPart(dir, p, nameStart);
  // Starting at the name keeps a dot in a directory from counting; the last dot wins.
  const char* dot = nullptr;
  for (const char* c = nameStart; c < end; ++c)
    if (*c == '.') dot = c;
  if (dot) {
    CopyPart(name, nameStart, dot);
    CopyPart(ext, dot, end);
  } else {
    CopyPart(name, nameStart, end);
    CopyPart(ext, end, end);
  }
}

char* DupString(const char* s) {
  if (!s) return nullptr;
  const size_t n = std::strlen(s) + 1;
  // The copy belongs to the main heap and must not be released with delete[].
  char* d = static_cast<char*>(MainHeap()->MallocWrapper(uint32_t(n), 0));
  if (d) std::memcpy(d, s, n);
  return d;
}

void IntToWString(int value, unsigned short* dst, unsigned long capacity, int width) {
  char text[32];
  if (width != 0)
    Sprintf(text, "%0*d", width, value);
  else
    Sprintf(text, "%d", value);
  CopyCharStrToWString(text, dst, capacity);
}

int CopyCharStrToWString(const char* src, unsigned short* dst, unsigned long capacity) {
  if (capacity == 0) return 0;
  unsigned long n = 0;
  // Going through unsigned char keeps 0xC9 as 0x00C9 where a signed char would give 0xFFC9.
  for (; n + 1 < capacity && src[n]; ++n) dst[n] = static_cast<unsigned char>(src[n]);
  dst[n] = 0;
  return int(n);
}

int CopyWStringToCharStr(const unsigned short* src, char* dst, unsigned long capacity) {
  if (capacity == 0) return 0;
  unsigned long n = 0;
  // Only the low byte survives: 0x141 becomes 0x41, 'A'.
  for (; n + 1 < capacity && src[n]; ++n) dst[n] = char(src[n] & 0xFF);
  dst[n] = 0;
  return int(n);
}
