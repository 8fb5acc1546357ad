/*
 * Each change of length builds the new text in a fresh MainHeap buffer and only then releases the
 * old one, so a failed allocation can leave the current text in place and the source may lie
 * inside the string itself. Empty text is normally the shared m_null, told apart from heap buffers
 * by its address. Length is found by scanning for the terminator, so every buffer must be
 * terminated before other methods use it. Searches and slices work on clamped indices, and slices
 * return independent copies.
 */
#include "base/EString.h"

#include <cstdarg>
#include <cstring>

#include "base/Printf.h"
#include "base/StdC.h"
#include "base/TArray.h"
#include "base/memory/QvHeap.h"

char EString::m_null[1] = {0};

namespace {

char* NewBuffer(size_t bytes) {
  return static_cast<char*>(MainHeap()->MallocWrapper(uint32_t(bytes), 0));
}

int Length(const char* s) { return s ? int(std::strlen(s)) : 0; }

}  // namespace

void* EString::operator new(size_t size) { return MainHeap()->MallocWrapper(uint32_t(size), 0); }

void EString::operator delete(void* p) { MainHeap()->Free(p); }

void EString::Release() {
  // The shared byte must not reach the heap's Free. Pointing back at m_null afterwards makes a
  // second Release, or the destructor after it, harmless.
  if (m_pStr != m_null) MainHeap()->Free(m_pStr);
  m_pStr = m_null;
}

bool EString::Replace(const char* text, int n) {
  if (n <= 0) {
    Release();
    return true;
  }
  char* b = NewBuffer(size_t(n) + 1);
  if (!b) return false;
  if (text) {
    std::memcpy(b, text, size_t(n));
    b[n] = 0;
  }
  // Releasing comes after the copy because text may point into the old buffer.
  Release();
  m_pStr = b;
  return true;
}

EString::EString(const char* s) : m_pStr(m_null) { Replace(s, Length(s)); }

EString::EString(const EString& s) : m_pStr(m_null) { Replace(s.m_pStr, s.GetLength()); }

EString::EString(const char* a, const char* b) : m_pStr(m_null) {
  const int la = Length(a), lb = Length(b);
  // A null argument counts as length 0, so it is never passed to memcpy below.
  if (la + lb == 0) return;
  char* buf = NewBuffer(size_t(la) + size_t(lb) + 1);
  if (!buf) return;
  if (la) std::memcpy(buf, a, size_t(la));
  if (lb) std::memcpy(buf + la, b, size_t(lb));
  buf[la + lb] = 0;
  m_pStr = buf;
}

EString::EString(const unsigned short* s) : m_pStr(m_null) {
  int n = 0;
  if (s)
    while (s[n]) ++n;
  if (n == 0) return;
  char* buf = NewBuffer(size_t(n) + 1);
  if (!buf) return;
  // Only the low byte survives: 0x0141 becomes 0x41, 'A'.
  for (int i = 0; i < n; ++i) buf[i] = char(s[i] & 0xFF);
  buf[n] = 0;
  m_pStr = buf;
}

EString::EString(int value) : m_pStr(m_null) { Convert(value); }

EString::~EString() { Release(); }

EString& EString::operator=(const char* s) {
  // Equal pointers cover self-assignment, including through the EString overload; a pointer
  // further into the own text goes through Replace, which copies first.
  if (s != m_pStr) Replace(s, Length(s));
  return *this;
}

EString& EString::operator=(const EString& s) { return *this = s.m_pStr; }

int EString::GetLength() const { return int(std::strlen(m_pStr)); }

void EString::Empty() { Release(); }

bool EString::Allocate(int n) {
  if (n <= 0) {
    Empty();
    return true;
  }
  // This compares the text length, not the buffer size, which isn't recorded: asking for 10 twice
  // on "ab" allocates twice.
  const int len = GetLength();
  if (len >= n) return true;
  char* b = NewBuffer(size_t(n) + 1);
  if (!b) return false;
  std::memcpy(b, m_pStr, size_t(len) + 1);
  Release();
  m_pStr = b;
  return true;
}

EString EString::operator+(const char* s) const { return EString(m_pStr, s); }

EString EString::operator+(const EString& s) const { return EString(m_pStr, s.m_pStr); }

EString EString::operator+(const unsigned short* s) const {
  // The narrowed temporary lives until the end of the full expression, long enough to be copied.
  return EString(m_pStr, EString(s).m_pStr);
}

EString& EString::operator+=(const char* s) {
  if (Length(s) == 0) return *this;
  // The joined text is complete before the old buffer goes; on failure the string is unchanged.
  EString joined(m_pStr, s);
  // Since s isn't empty, an empty result means the allocation failed. Otherwise the swap hands the
  // old buffer to joined, whose destructor frees it.
  if (!joined.IsEmpty()) {
    char* t = joined.m_pStr;
    joined.m_pStr = m_pStr;
    m_pStr = t;
  }
  return *this;
}

int EString::Compare(const char* s) const {
  const bool otherEmpty = !s || !s[0];
  // Settling the empty cases first keeps a null s away from Strcmp.
  if (IsEmpty()) return otherEmpty ? 0 : -1;
  if (otherEmpty) return 1;
  return Qv::StdC::Strcmp(m_pStr, s);
}

int EString::CompareNoCase(const char* s) const {
  const bool otherEmpty = !s || !s[0];
  if (IsEmpty()) return otherEmpty ? 0 : -1;
  if (otherEmpty) return 1;
  return Qv::StdC::Stricmp(m_pStr, s);
}

EString EString::Left(int n) const {
  const int len = GetLength();
  if (n < 0) n = 0;
  if (n > len) n = len;
  EString r;
  r.Replace(m_pStr, n);
  return r;
}

EString EString::Right(int n) const {
  const int len = GetLength();
  if (n < 0) n = 0;
  if (n > len) n = len;
  EString r;
  r.Replace(m_pStr + len - n, n);
  return r;
}

EString EString::Mid(int start, int count) const {
  const int len = GetLength();
  if (start < 0) start = 0;
  if (start > len) start = len;
  // Comparing with len - start avoids overflowing start + count. With length 5, start 3 and count
  // 10, count becomes 2.
  if (count < 0 || count > len - start) count = len - start;
  EString r;
  r.Replace(m_pStr + start, count);
  return r;
}

bool EString::BeginsWith(const char* prefix, int n) const {
  if (GetLength() < n) return false;
  return n <= 0 || std::strncmp(m_pStr, prefix, size_t(n)) == 0;
}

bool EString::CharsEqualNoCase(char a, char b) {
  return Qv::StdC::Tolower(a) == Qv::StdC::Tolower(b);
}

int EString::FindNoCase(const char* pattern) const {
  const int len = GetLength(), plen = Length(pattern);
  // An empty or null pattern matches at index 0, even in an empty string.
  for (int i = 0; i + plen <= len; ++i) {
    int k = 0;
    while (k < plen && CharsEqualNoCase(m_pStr[i + k], pattern[k])) ++k;
    if (k == plen) return i;
  }
  return -1;
}

void EString::MakeUpper() {
  // An empty string ends the loop at once, so the shared m_null is not written.
  for (char* p = m_pStr; *p; ++p) *p = Qv::StdC::Toupper(*p);
}

void EString::MakeLegalSymbolName() {
  for (char* p = m_pStr; *p; ++p) {
    const char c = Qv::StdC::Toupper(*p);
    *p = ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) ? c : '_';
  }
}

void EString::TrimLeft(const char* set) {
  int skip = 0;
  while (m_pStr[skip] && set && std::strchr(set, m_pStr[skip])) ++skip;
  if (skip == 0) return;
  EString rest(m_pStr + skip);
  *this = rest;
}

void EString::Format(const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  // The measuring pass consumes args, so the second pass needs its own copy.
  va_copy(again, args);
  const int length = Vsnprintf(nullptr, 0, format, args);
  va_end(args);
  // A negative result leaves the text as it was; zero empties it.
  if (length <= 0) {
    va_end(again);
    if (length == 0) Empty();
    return;
  }
  // A fresh buffer, so that arguments that point into this string's own text stay valid while the
  // text is formatted.
  char* b = NewBuffer(size_t(length) + 1);
  if (b) {
    Vsnprintf(b, static_cast<unsigned long>(length) + 1, format, again);
    Release();
    m_pStr = b;
  }
  va_end(again);
}

void EString::Convert(int value) {
  char text[40];
  Snprintf(text, sizeof text, "%d", value);
  *this = text;
}

bool EString::IsCharacterADelimiter(char c, const char* delimiters) {
  for (const char* d = delimiters; *d; ++d)
    if (*d == c) return true;
  return false;
}

bool EString::GetNextTokenInString(const char* delimiters, int& start, int& end) const {
  const int len = GetLength();
  int i = start < 0 ? 0 : start;
  while (i < len && IsCharacterADelimiter(m_pStr[i], delimiters)) ++i;
  if (i >= len) return false;
  int j = i;
  while (j < len && !IsCharacterADelimiter(m_pStr[j], delimiters)) ++j;
  start = i;
  end = j;
  return true;
}

int EString::Tokenize(const char* delimiters, TArray<EString, TArrayDefaultAllocator>& out) const {
  if (IsEmpty()) return 0;
  int start = 0, end = 0;
  while (GetNextTokenInString(delimiters, start, end)) {
    out.Add(Mid(start, end - start));
    // The next search resumes on the delimiter after the token. "a,,b" split at "," gives the
    // ranges 0-1 and 3-4, with no empty token between.
    start = end;
  }
  return out.GetSize();
}
