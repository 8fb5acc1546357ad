/*
 * Holds 16-bit text through one pointer that refers either to a heap buffer owned by this string
 * alone or to one of two shared constant texts. Most changes pass through Assign, which builds the
 * new buffer first and then lets Release drop the old one. The joining constructor and Replace
 * fill their buffers themselves. The length is not stored, so GetLength counts up to the
 * terminator.
 */
#include "base/EString2.h"

#include <cstring>

#include "base/StringFunctions.h"
#include "base/memory/QvHeap.h"

unsigned short _estring2Null[1] = {0};
unsigned short _estring2Error[8] = {'<', 'e', 'r', 'r', 'o', 'r', '>', 0};

void* EString2::operator new(size_t size) { return MainHeap()->MallocWrapper(uint32_t(size), 0); }

void EString2::operator delete(void* p) { MainHeap()->Free(p); }

// The count excludes the terminator; the extra unit is added here, and the caller must write the 0
// itself.
unsigned short* EString2::NewBuffer(int units) {
  return static_cast<unsigned short*>(
      MainHeap()->MallocWrapper(uint32_t(units + 1) * sizeof(unsigned short), 0));
}

void EString2::Release() {
  // The shared texts are recognised by address, not by content. Afterwards the pointer is on the
  // empty text, so a second call frees nothing.
  if (m_pStr != _estring2Null && m_pStr != _estring2Error) MainHeap()->Free(m_pStr);
  m_pStr = _estring2Null;
}

void EString2::Assign(const unsigned short* text, int n) {
  if (n <= 0) {
    Release();
    return;
  }
  unsigned short* b = NewBuffer(n);
  if (b) {
    std::memcpy(b, text, size_t(n) * sizeof(unsigned short));
    b[n] = 0;
  }
  // The old buffer goes only after the copy, because text may point into it, as in s = s + 2
  // units.
  Release();
  m_pStr = b ? b : _estring2Error;
}

EString2::EString2(unsigned short unit) : m_pStr(_estring2Null) {
  const unsigned short text[1] = {unit};
  if (unit) Assign(text, 1);
}

EString2::EString2(const unsigned short* s) : m_pStr(_estring2Null) { Assign(s, StrLenC16(s)); }

EString2::EString2(const unsigned short* a, const unsigned short* b) : m_pStr(_estring2Null) {
  const int la = StrLenC16(a), lb = StrLenC16(b);
  if (la + lb == 0) return;
  unsigned short* buf = NewBuffer(la + lb);
  if (!buf) {
    m_pStr = _estring2Error;
    return;
  }
  if (la) std::memcpy(buf, a, size_t(la) * sizeof(unsigned short));
  if (lb) std::memcpy(buf + la, b, size_t(lb) * sizeof(unsigned short));
  buf[la + lb] = 0;
  m_pStr = buf;
}

EString2::EString2(const EString2& s) : m_pStr(_estring2Null) { Assign(s.m_pStr, s.GetLength()); }

EString2::~EString2() { Release(); }

EString2& EString2::operator=(const unsigned short* s) {
  if (s != m_pStr) Assign(s, StrLenC16(s));
  return *this;
}

EString2& EString2::operator=(const EString2& s) { return *this = s.m_pStr; }

void EString2::Empty() { Release(); }

int EString2::GetLength() const { return StrLenC16(m_pStr); }

EString2 EString2::Left(int n) const {
  const int len = GetLength();
  if (n < 0) n = 0;
  if (n > len) n = len;
  EString2 r;
  r.Assign(m_pStr, n);
  return r;
}

EString2 EString2::operator+(const unsigned short* s) const { return EString2(m_pStr, s); }

int EString2::Find(const unsigned short* pattern) const {
  if (!pattern) return -1;
  const unsigned short* hit = ewcsstr(m_pStr, pattern);
  return hit ? int(hit - m_pStr) : -1;
}

bool EString2::Replace(const unsigned short* find, const unsigned short* with) {
  const int at = Find(find);
  if (at < 0) return false;
  const int len = GetLength(), lf = StrLenC16(find), lw = StrLenC16(with);
  const int n = len - lf + lw;
  // This happens only when the match is the whole text and the replacement is empty.
  if (n == 0) {
    Release();
    return true;
  }
  unsigned short* b = NewBuffer(n);
  if (!b) return false;
  std::memcpy(b, m_pStr, size_t(at) * sizeof(unsigned short));
  if (lw) std::memcpy(b + at, with, size_t(lw) * sizeof(unsigned short));
  // The tail follows the match. For "one two two" with "two" replaced by "2", at is 4 and n is 11
  // - 3 + 1 = 9; the last 11 - 4 - 3 = 4 units come from index 7.
  std::memcpy(b + at + lw, m_pStr + at + lf, size_t(len - at - lf) * sizeof(unsigned short));
  b[n] = 0;
  Release();
  m_pStr = b;
  return true;
}
