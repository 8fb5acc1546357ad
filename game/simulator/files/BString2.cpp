/*
 * Implements a copy-on-write 16-bit string in which nearly every edit is reduced to one operation,
 * Change, replacing a range by other text. The public methods first cut positions and counts to
 * the strings involved, then Change edits in place or builds a new representation. The constructor
 * with extra room and the writable operator[] build theirs directly. Copies share a representation
 * until one of them is edited, and Release frees it with its last user.
 */
#include "game/simulator/files/BString2.h"

#include <cstring>

#include "base/StringFunctions.h"
#include "base/memory/QvHeap.h"

// One count for the class itself and one for s_empty, so that the shared empty representation is
// never freed.
constinit basic_string_ref2 BString2::defaultReference = {nullptr, 0, 0, 2};
// Built at compile time without raising the count, which is why defaultReference starts at 2 and
// not 1.
constinit BString2 BString2::s_empty{BString2::StaticTag{}};

namespace {

unsigned short s_bstring2EmptyText[1] = {0};
// Shared by all strings as the target of out-of-range writes; operator[] zeroes it before each
// use, so an earlier write is not read back.
unsigned short s_bstring2Scratch = 0;

uint32_t TextLength2(const unsigned short* text) { return text ? uint32_t(ewcslen(text)) : 0; }

// Returns an empty, terminated representation with one reference. The reserve must be at least 1,
// because the terminator is written at once, and the caller fills in the text and length.
basic_string_ref2* NewBString2Rep(uint32_t reserve) {
  basic_string_ref2* rep =
      static_cast<basic_string_ref2*>(MainHeap()->MallocWrapper(sizeof(basic_string_ref2), 0));
  rep->data = static_cast<unsigned short*>(
      MainHeap()->MallocWrapper(reserve * uint32_t(sizeof(unsigned short)), 0));
  rep->data[0] = 0;
  rep->length = 0;
  rep->reserve = reserve;
  rep->refCount = 1;
  return rep;
}

// Uses memmove because Change shifts a tail within one buffer, where source and target can
// overlap. Null pointers are fine when n is 0.
void CopyUnits(unsigned short* to, const unsigned short* from, uint32_t n) {
  if (n) std::memmove(to, from, n * sizeof(unsigned short));
}

}  // namespace

BString2::BString2() : m_rep(&defaultReference) { ++m_rep->refCount; }

BString2::BString2(const BString2& other) : m_rep(other.m_rep) { ++m_rep->refCount; }

BString2::BString2(const BString2& other, uint32_t pos, uint32_t n) : BString2() {
  const uint32_t len = other.length();
  if (pos > len) pos = len;
  if (n > len - pos) n = len - pos;
  Change(0, 0, other.c_str() + pos, n);
}

BString2::BString2(const unsigned short* text) : BString2() {
  Change(0, 0, text, TextLength2(text));
}

// The text needs a terminator even though n is given, since its full length is measured before n
// is cut to it.
BString2::BString2(const unsigned short* text, uint32_t n) : BString2() {
  const uint32_t len = TextLength2(text);
  Change(0, 0, text, n < len ? n : len);
}

BString2::BString2(const unsigned short* text, uint32_t n, uint32_t extra) : BString2() {
  const uint32_t len = TextLength2(text);
  if (n > len) n = len;
  // With no text and no extra room the string stays on the shared empty representation.
  if (n + extra == 0) return;
  basic_string_ref2* rep = NewBString2Rep(n + extra + 1);
  CopyUnits(rep->data, text, n);
  rep->data[n] = 0;
  rep->length = n;
  Release();
  m_rep = rep;
}

BString2::~BString2() {
  // Skipped while the heap is not initialized, as may happen for static strings such as s_empty.
  if (MainHeap()->IsInitialized()) Release();
}

void* BString2::operator new(size_t size) { return MainHeap()->MallocWrapper(uint32_t(size), 0); }

void BString2::operator delete(void* p) { MainHeap()->Free(p); }

// May free what m_rep points to, so callers other than the destructor must assign m_rep right
// afterwards.
void BString2::Release() {
  if (--m_rep->refCount != 0) return;
  MainHeap()->Free(m_rep->data);
  MainHeap()->Free(m_rep);
}

// Replacing 3 characters at 4 of "the red lamp" by "blue" gives a new length of 12 - 3 + 4 = 13.
// The arguments are cut to the string first, so npos as n means everything after pos.
void BString2::Change(uint32_t pos, uint32_t n, const unsigned short* text, uint32_t count) {
  basic_string_ref2* rep = m_rep;
  const uint32_t len = rep->length;
  if (pos > len) pos = len;
  if (n > len - pos) n = len - pos;
  const uint32_t newLength = len - n + count;
  if (len == 0 && newLength == 0) return;
  // True when text overlaps this string's own buffer, as in s += s. Editing in place could then
  // overwrite the source before it is read.
  const bool aliased =
      count && rep->data && text < rep->data + rep->reserve && text + count > rep->data;
  if (rep->refCount == 1 && rep->reserve >= newLength + 1 && !aliased) {
    unsigned short* d = rep->data;
    // The tail moves before the new text is written, which would otherwise overwrite it when count
    // is larger than n. Emptying an unshared string here keeps its buffer, so a length of 0 does
    // not imply null data.
    CopyUnits(d + pos + count, d + pos + n, len - pos - n);
    CopyUnits(d + pos, text, count);
    d[newLength] = 0;
    rep->length = newLength;
    return;
  }
  // A shared string that only loses characters keeps a representation of its old size.
  const uint32_t reserve = (count == 0 && rep->refCount > 1) ? len + 1 : newLength + 1;
  basic_string_ref2* fresh = NewBString2Rep(reserve);
  const unsigned short* old = rep->data ? rep->data : s_bstring2EmptyText;
  CopyUnits(fresh->data, old, pos);
  CopyUnits(fresh->data + pos, text, count);
  CopyUnits(fresh->data + pos + count, old + pos + n, len - pos - n);
  fresh->data[newLength] = 0;
  fresh->length = newLength;
  // Only now may the old representation go, since both the kept parts and an aliased text were
  // read from it.
  Release();
  m_rep = fresh;
}

BString2& BString2::operator=(const BString2& other) {
  if (other.m_rep == m_rep) return *this;
  // The new representation is counted before the old one is released, then m_rep is switched.
  ++other.m_rep->refCount;
  Release();
  m_rep = other.m_rep;
  return *this;
}

BString2& BString2::operator=(const unsigned short* text) {
  Change(0, npos, text, TextLength2(text));
  return *this;
}

BString2& BString2::append(const BString2& other, uint32_t pos, uint32_t n) {
  const uint32_t len = other.length();
  if (pos > len) pos = len;
  if (n > len - pos) n = len - pos;
  Change(length(), 0, other.c_str() + pos, n);
  return *this;
}

BString2& BString2::append(const unsigned short* text, uint32_t n) {
  const uint32_t len = TextLength2(text);
  Change(length(), 0, text, n < len ? n : len);
  return *this;
}

BString2& BString2::append(const unsigned short* text) {
  Change(length(), 0, text, TextLength2(text));
  return *this;
}

BString2& BString2::append(unsigned short character, uint32_t count) {
  if (count == 0) return *this;
  // Change takes its characters from memory, so the repeated character is first written out to a
  // temporary run.
  unsigned short* run = static_cast<unsigned short*>(
      MainHeap()->MallocWrapper(count * uint32_t(sizeof(unsigned short)), 0));
  for (uint32_t i = 0; i < count; ++i) run[i] = character;
  Change(length(), 0, run, count);
  MainHeap()->Free(run);
  return *this;
}

BString2& BString2::erase(uint32_t pos, uint32_t n) {
  Change(pos, n, nullptr, 0);
  return *this;
}

BString2& BString2::replace(uint32_t pos, uint32_t n, const BString2& other, uint32_t from,
                            uint32_t count) {
  const uint32_t len = other.length();
  if (from > len) from = len;
  if (count > len - from) count = len - from;
  Change(pos, n, other.c_str() + from, count);
  return *this;
}

BString2& BString2::replace(uint32_t pos, uint32_t n, const unsigned short* text) {
  Change(pos, n, text, TextLength2(text));
  return *this;
}

unsigned short BString2::operator[](uint32_t i) const { return i < length() ? m_rep->data[i] : 0; }

// Unshares even if the caller only reads, since a returned reference can be written later. The
// reference points into the buffer and must not be kept across a change to the string.
unsigned short& BString2::operator[](uint32_t i) {
  if (i >= length()) {
    s_bstring2Scratch = 0;
    return s_bstring2Scratch;
  }
  if (m_rep->refCount > 1) {
    basic_string_ref2* fresh = NewBString2Rep(m_rep->length + 1);
    // One more than the length, to bring the terminator along.
    CopyUnits(fresh->data, m_rep->data, m_rep->length + 1);
    fresh->length = m_rep->length;
    Release();
    m_rep = fresh;
  }
  return m_rep->data[i];
}

const unsigned short* BString2::c_str() const {
  return m_rep->data ? m_rep->data : s_bstring2EmptyText;
}

uint32_t BString2::find(const BString2& text, uint32_t pos) const {
  const uint32_t len = length(), n = text.length();
  // Testing pos > len first keeps len - pos from wrapping below zero.
  if (len == 0 || n == 0 || pos > len || n > len - pos) return npos;
  const unsigned short* d = c_str();
  for (uint32_t i = pos; i + n <= len; ++i) {
    if (std::memcmp(d + i, text.c_str(), n * sizeof(unsigned short)) == 0) return i;
  }
  return npos;
}

uint32_t BString2::find(unsigned short character, uint32_t pos) const {
  const uint32_t len = length();
  for (uint32_t i = pos; i < len; ++i) {
    if (m_rep->data[i] == character) return i;
  }
  return npos;
}

uint32_t BString2::find_last_not_of(unsigned short character, uint32_t pos) const {
  const uint32_t len = length();
  if (len == 0) return npos;
  // The index is unsigned, so the loop has no condition and tests for 0 before stepping down. In
  // "ab  " from 99 it starts at 3, passes two blanks and returns 1.
  for (uint32_t i = pos < len - 1 ? pos : len - 1;; --i) {
    if (m_rep->data[i] != character) return i;
    if (i == 0) return npos;
  }
}

BString2 BString2::substr(uint32_t pos, uint32_t n) const { return BString2(*this, pos, n); }

// Expects pos already cut to the length, and mine to the characters after it. Units widen to int
// before subtraction, so 0x8000 sorts above "z".
int BString2::CompareRange(uint32_t pos, uint32_t mine, const unsigned short* text,
                           uint32_t theirs) const {
  const uint32_t common = mine < theirs ? mine : theirs;
  const unsigned short* a = c_str() + pos;
  for (uint32_t i = 0; i < common; ++i) {
    if (a[i] != text[i]) return int(a[i]) - int(text[i]);
  }
  // Uses the whole rest and not mine: "a blue lamp" from 2 with 4 characters against "blue" gives
  // 9 - 4 = 5.
  return int(length() - pos) - int(theirs);
}

int BString2::compare(const BString2& other, uint32_t pos, uint32_t n) const {
  const uint32_t len = length();
  if (pos > len) pos = len;
  const uint32_t rest = len - pos;
  return CompareRange(pos, n < rest ? n : rest, other.c_str(), other.length());
}

int BString2::compare(const unsigned short* text, uint32_t pos, uint32_t n) const {
  const uint32_t len = length();
  if (pos > len) pos = len;
  const uint32_t rest = len - pos;
  const unsigned short* t = text ? text : s_bstring2EmptyText;
  return CompareRange(pos, n < rest ? n : rest, t, TextLength2(t));
}

int BString2::compare(const unsigned short* text, uint32_t pos) const {
  return compare(text, pos, npos);
}

bool BString2::operator==(const BString2& other) const {
  return length() == other.length() &&
         std::memcmp(c_str(), other.c_str(), length() * sizeof(unsigned short)) == 0;
}

BString2& BString2::assignDebug(const char* text) {
  const uint32_t n = text ? uint32_t(std::strlen(text)) : 0;
  if (n == 0) {
    Change(0, npos, nullptr, 0);
    return *this;
  }
  unsigned short* wide = static_cast<unsigned short*>(
      MainHeap()->MallocWrapper(n * uint32_t(sizeof(unsigned short)), 0));
  // Going through unsigned char keeps bytes above 0x7F positive: 0xE9 becomes 0x00E9 and is not
  // sign-extended to 0xFFE9.
  for (uint32_t i = 0; i < n; ++i) wide[i] = static_cast<unsigned char>(text[i]);
  Change(0, npos, wide, n);
  MainHeap()->Free(wide);
  return *this;
}

BString2 operator+(const BString2& a, const unsigned short* text) {
  // Shares a's representation at first; append then has to build a new one for any added text, so
  // a stays unchanged.
  BString2 result(a);
  result.append(text);
  return result;
}
