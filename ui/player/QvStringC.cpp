/*
 * Implements a byte string whose characters sit right behind an 8-byte header in a
 * reference-counted record, with a UTF-8 layer that turns character positions into byte ranges.
 * Text edits rest on ChangeBuffer and SetText: they rewrite the record in place when this string
 * is its sole owner and the room suffices, and otherwise move to a fresh record and release the
 * old one. A failed allocation leaves the string on the shared empty record, which has no room for
 * text. Hashes are stored in the record, so a change of text has to reset them to 0.
 */
#include "ui/player/QvStringC.h"

#include <cstdio>
#include <cstring>

#include "base/StdC.h"
#include "ui/player/TAVRA_PoolManager.h"

QvStringC::StringDataC QvStringC::s_EmptyInternalData = {257, 0, 0, 0};

namespace {
// Keeps sizes within what the 16-bit length and capacity fields can hold, even after
// AllocateRecord's rounding.
uint32_t Clamp(uint32_t n) { return n > QvStringC::kMaxCapacity ? QvStringC::kMaxCapacity : n; }
}  // namespace

// A capacity of 1 marks a static record. Pool records cannot carry it: their size is a multiple of
// 4 and the capacity is that size less 9, which gives 3, 7, 11 and so on.
bool QvStringC::IsStaticRecord(const StringDataC* data) {
  return data == &s_EmptyInternalData || data->m_capacity == 1;
}

// Returns a record with count 1 and an empty text, or null when there is no pool or no memory.
// Callers then fall back to the shared empty record.
QvStringC::StringDataC* QvStringC::AllocateRecord(uint32_t capacity) {
  if (!gpNonGCPoolManager) return nullptr;
  // Adds 8 bytes of header and 1 for the terminator, rounded up to a multiple of 4. A request for
  // 5 gives (5 + 12) & ~3 = 16 bytes and a usable capacity of 16 - 9 = 7.
  const uint32_t size = (Clamp(capacity) + 12) & ~3u;
  auto* data = static_cast<StringDataC*>(gpNonGCPoolManager->Allocate(size));
  if (!data) return nullptr;
  data->m_refCount = 1;
  data->m_length = 0;
  // At the largest request, 65520, the size is 65532 and the capacity 65523, which still fits 16
  // bits.
  data->m_capacity = uint16_t(size - 9);
  data->m_hash = 0;
  data->Text()[0] = 0;
  return data;
}

// Slow path of ReleaseRecord, reached with a count of 0 or 1. Static records may already be at 0
// because assigning one does not count it, so the decrement stops there instead of wrapping to
// 65535.
void QvStringC::FreeRecordIfLast(StringDataC* data) {
  if (!data || data == &s_EmptyInternalData) return;
  if (data->m_refCount > 0) --data->m_refCount;
  if (data->m_refCount == 0 && !IsStaticRecord(data) && gpNonGCPoolManager) {
    // Capacity plus 9 gives back exactly the size that AllocateRecord requested.
    gpNonGCPoolManager->Deallocate(data, uint32_t(data->m_capacity) + 9);
  }
}

QvStringC::QvStringC() : m_data(&s_EmptyInternalData) {}
QvStringC::QvStringC(EmptyString) : m_data(&s_EmptyInternalData) {}

QvStringC::QvStringC(const char* text) : m_data(&s_EmptyInternalData) {
  if (text && *text) SetText(text, uint32_t(std::strlen(text)));
}

// Reserves room only: the length stays 0 until something is written. Zero, negative or failed
// requests leave the shared empty record.
QvStringC::QvStringC(int capacity) : m_data(&s_EmptyInternalData) {
  if (capacity > 0) {
    if (StringDataC* data = AllocateRecord(uint32_t(capacity))) m_data = data;
  }
}

QvStringC::QvStringC(int length, char fill) : m_data(&s_EmptyInternalData) {
  if (length <= 0) return;
  ChangeBuffer(uint32_t(length), 0, 0, true, Clamp(uint32_t(length)));
  // The length is 0 here if the allocation failed, and the shared empty record must not be filled.
  if (m_data->m_length) std::memset(m_data->Text(), fill, m_data->m_length);
}

QvStringC& QvStringC::operator=(const char* text) {
  if (!text || !*text) {
    Clear();
  } else {
    SetText(text, uint32_t(std::strlen(text)));
  }
  return *this;
}

// The record must have capacity 1, the mark IsStaticRecord looks for. Without it FreeRecordIfLast
// would hand static memory to the pool once the count ran out.
QvStringC& QvStringC::operator=(StaticStringHelperT& record) {
  ReleaseRecord(m_data);
  m_data = &record.header;
  return *this;
}

void QvStringC::Validate() {
  if (!m_data) m_data = &s_EmptyInternalData;
}

// The new length may exceed `keep`: AppendBytes and SetText set the final length here and fill in
// the missing bytes and terminator themselves.
void QvStringC::ChangeBuffer(uint32_t capacity, uint32_t srcOffset, uint32_t keep, bool writeZero,
                             uint32_t newLength) {
  capacity = Clamp(capacity);
  if (keep > capacity) keep = capacity;
  if (newLength > capacity) newLength = capacity;
  // In place only for a sole owner with enough room; writing into a shared record would change the
  // other strings too.
  if (m_data && m_data->m_refCount == 1 && !IsStaticRecord(m_data) &&
      m_data->m_capacity >= capacity) {
    // Source and target overlap within one record, hence memmove.
    if (srcOffset != 0 && keep) std::memmove(m_data->Text(), m_data->Text() + srcOffset, keep);
    m_data->m_length = uint16_t(newLength);
    // The stored hash belongs to the old text; 0 makes the next request compute it again.
    m_data->m_hash = 0;
    if (writeZero) m_data->Text()[newLength] = 0;
    return;
  }
  StringDataC* old = m_data;
  if (capacity == 0) {
    m_data = &s_EmptyInternalData;
  } else {
    // One eighth of slack lets a few later appends stay in place. For 80 bytes it asks for 90,
    // which AllocateRecord rounds to a capacity of 91.
    StringDataC* data = AllocateRecord(capacity + capacity / 8);
    if (!data) {  // no memory: the string becomes empty rather than pointing at nothing
      m_data = &s_EmptyInternalData;
      ReleaseRecord(old);
      return;
    }
    const uint32_t oldLength = old ? old->m_length : 0;
    // Limits the copy to bytes the old text really has, so a source range beyond its end is never
    // read.
    if (srcOffset > oldLength) srcOffset = oldLength;
    if (keep > oldLength - srcOffset) keep = oldLength - srcOffset;
    if (keep) std::memcpy(data->Text(), old->Text() + srcOffset, keep);
    data->m_length = uint16_t(newLength);
    if (writeZero) data->Text()[newLength] = 0;
    m_data = data;
  }
  // Released last, because the kept bytes were copied out of it.
  ReleaseRecord(old);
}

// `text` need not be terminated, since exactly `length` bytes are taken. It may point into this
// string's own text, which is how `s = s.c_str() + 2` works.
void QvStringC::SetText(const char* text, uint32_t length) {
  length = Clamp(length);
  // The source may live in this string's own record: copy into a fresh record first when shared.
  if (m_data && m_data->m_refCount == 1 && !IsStaticRecord(m_data) &&
      m_data->m_capacity >= length) {
    std::memmove(m_data->Text(), text, length);
    m_data->m_length = uint16_t(length);
    m_data->m_hash = 0;
    m_data->Text()[length] = 0;
    return;
  }
  StringDataC* old = m_data;
  // Detaching first makes ChangeBuffer build a new record with nothing to keep, while `old` stays
  // untouched for the copy below.
  m_data = &s_EmptyInternalData;
  AddRefRecord(old);  // keep the source alive while copying
  ChangeBuffer(length, 0, 0, false, length);
  // Still the empty record when the length is 0 or the allocation failed; neither case has room
  // for a terminator.
  if (m_data != &s_EmptyInternalData) {
    std::memcpy(m_data->Text(), text, m_data->m_length);
    m_data->Text()[m_data->m_length] = 0;
  }
  // Two releases: one for the hold taken above, one for the reference this string gave up.
  ReleaseRecord(old);
  ReleaseRecord(old);
}

void QvStringC::AppendBytes(const char* src, uint32_t n) {
  if (n == 0) return;
  const uint32_t length = uint32_t(GetLength());
  // Cuts the addition to the room left: with 65510 bytes present and 20 to add, only 10 are taken.
  if (length + n > kMaxCapacity) n = kMaxCapacity - length;
  if (n == 0) return;
  // When the source is this string's own text, hold its record across the change.
  const bool own = m_data && m_data != &s_EmptyInternalData && src >= m_data->Text() &&
                   src <= m_data->Text() + m_data->m_capacity;
  StringDataC* hold = own ? m_data : nullptr;
  // The extra count also makes the record look shared, so ChangeBuffer builds a new one and `src`
  // stays readable until the release below.
  AddRefRecord(hold);
  ChangeBuffer(length + n, 0, length, false, length + n);
  // On a failed allocation the earlier text is gone as well, and there is nothing to write to.
  if (m_data != &s_EmptyInternalData) {
    std::memcpy(m_data->Text() + length, src, n);
    m_data->Text()[length + n] = 0;
  }
  ReleaseRecord(hold);
}

// An invalid string equals an empty one: both lengths are 0 and no bytes are compared.
bool QvStringC::operator==(const QvStringC& other) const {
  if (GetLength() != other.GetLength()) return false;
  if (m_data == other.m_data) return true;
  return std::memcmp(GetBuffer(), other.GetBuffer(), size_t(GetLength())) == 0;
}

bool QvStringC::EqualNoCase(const QvStringC& other) const {
  if (GetLength() != other.GetLength()) return false;
  if (m_data == other.m_data) return true;
  return Qv::StdC::Stricmp(GetBuffer(), other.GetBuffer()) == 0;
}

bool QvStringC::EqualNoCase(const char* text) const {
  return Qv::StdC::Stricmp(GetBuffer(), text ? text : "") == 0;
}

bool QvStringC::Equal(const char* text) const {
  return Qv::StdC::Strcmp(GetBuffer(), text ? text : "") == 0;
}

int QvStringC::CompareNoCase(const QvStringC& other) const {
  if (m_data == other.m_data) return 0;
  return Qv::StdC::Stricmp(GetBuffer(), other.GetBuffer());
}

// Comparing hashes first avoids the text comparison for many unequal names. GetHashValue computes
// and stores a hash that is still 0.
bool QvStringC::EqualNoCaseHash(const QvStringC& other) const {
  if (m_data == other.m_data) return true;
  if (GetHashValue() != other.GetHashValue() || GetLength() != other.GetLength()) return false;
  return Qv::StdC::Stricmp(GetBuffer(), other.GetBuffer()) == 0;
}

// FNV-1a cut to 16 bits, with A-Z folded to lower case so names differing only in ASCII case hash
// alike. For "a", 0x9DC5 ^ 0x61 = 0x9DA4, and times 0x0193 that leaves 0x292C. A null text hashes
// like an empty one.
uint16_t QvStringC::CalculateHashValue(const char* text) {
  uint16_t hash = 0x9DC5;
  for (const char* p = text; p && *p; ++p) {
    int8_t byte = int8_t(*p);
    if (byte >= 'A' && byte <= 'Z') byte = int8_t(byte + 32);
    // Widening through int16_t extends the sign: byte 0x80 enters as 0xFF80 and so also flips the
    // upper half of the hash.
    hash = uint16_t(hash ^ uint16_t(int16_t(byte)));
    hash = uint16_t(hash * 0x0193u);
  }
  // 0 means "not computed" in a record, so a real result of 0 is replaced.
  return hash == 0 ? uint16_t(0x4567) : hash;
}

void QvStringC::CalculateHashValue() {
  if (m_data) m_data->m_hash = CalculateHashValue(GetBuffer());
}

// Const because it writes through the pointer into the record; each string sharing that record
// gains the stored hash.
void QvStringC::UpdateHashValue() const {
  if (m_data && m_data->m_hash == 0) m_data->m_hash = CalculateHashValue(GetBuffer());
}

uint16_t QvStringC::ComputeHashValue() const {
  // An invalid string has no record to store a hash in, but gets the same value as an empty one.
  if (!m_data) return CalculateHashValue("");
  UpdateHashValue();
  return m_data->m_hash;
}

QvStringC& QvStringC::operator+=(const QvStringC& other) {
  if (other.IsEmpty()) return *this;
  // Shares the other record instead of copying its bytes. Any room reserved in this string is
  // given up.
  if (IsEmpty()) return *this = other;
  AppendBytes(other.GetBuffer(), uint32_t(other.GetLength()));
  return *this;
}

QvStringC& QvStringC::operator+=(const char* text) {
  if (!text || !*text) return *this;
  if (IsEmpty()) return *this = text;
  AppendBytes(text, uint32_t(std::strlen(text)));
  return *this;
}

QvStringC operator+(const char* left, const QvStringC& right) {
  QvStringC result(left);
  result += right;
  return result;
}

// Takes at most n bytes and stops at an earlier zero, without reading beyond the n-th byte.
void QvStringC::Append(const char* src, unsigned n) {
  if (!src) return;
  unsigned count = 0;
  while (count < n && src[count]) ++count;
  AppendBytes(src, count);
}

void QvStringC::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsFormat(format, args);
  va_end(args);
}

// Formats into a separate string and retries with doubled room until the result fits. Arguments
// may therefore point into this string's own text, which is replaced only at the end. A formatter
// error or failed allocation empties the string.
void QvStringC::vsFormat(const char* format, va_list args) {
  uint32_t capacity = uint32_t(std::strlen(format)) * 4;
  if (capacity < 16) capacity = 16;
  for (;;) {
    QvStringC out(int(capacity + 1));
    if (!out.m_data || out.m_data == &s_EmptyInternalData) {
      Clear();
      return;
    }
    // The C library's formatter: a float prints with its full value ("%f" of 8388607.5 is
    // 8388607.500000) and exact ties round as the C library rounds them.
    va_list copy;
    // vsnprintf uses up its argument list, so each attempt needs its own copy.
    va_copy(copy, args);
    const int length =
        std::vsnprintf(out.m_data->Text(), size_t(out.m_data->m_capacity) + 1, format, copy);
    va_end(copy);
    if (length < 0) {
      Clear();
      return;
    }
    // vsnprintf returns the full length needed even when it cut the output. At the size limit the
    // cut text is accepted, which also ends the loop.
    if (uint32_t(length) <= out.m_data->m_capacity || capacity >= kMaxCapacity) {
      out.m_data->m_length = uint16_t(
          uint32_t(length) <= out.m_data->m_capacity ? uint32_t(length) : out.m_data->m_capacity);
      out.m_data->Text()[out.m_data->m_length] = 0;
      *this = out;
      return;
    }
    capacity = Clamp(capacity * 2);
  }
}

// Works in byte positions. A negative start counts as 0, and a start at or past the length finds
// nothing, so an empty string gives -1 for any pattern.
int QvStringC::Find(const char* pattern, int start) const {
  const int length = GetLength();
  if (start >= length) return -1;
  if (start < 0) start = 0;
  const char* found = std::strstr(GetBuffer() + start, pattern ? pattern : "");
  return found ? int(found - GetBuffer()) : -1;
}

int QvStringC::Find(char c, int start) const {
  const int length = GetLength();
  if (start >= length) return -1;
  if (start < 0) start = 0;
  const void* found = std::memchr(GetBuffer() + start, c, size_t(length - start));
  return found ? int(static_cast<const char*>(found) - GetBuffer()) : -1;
}

// Returns the new length. A count of 0 or less, or a range ending at or before the start, empties
// the whole string.
int QvStringC::Delete(int pos, int count) {
  const int length = GetLength();
  if (count <= 0 || pos + count <= 0) {
    Clear();
    return 0;
  }
  if (pos < 0) pos = 0;
  int end = pos + count;
  if (end > length) end = length;
  if (pos >= end) return length;
  if (pos == 0) {
    // Removing from the front moves the remaining bytes down through the source offset.
    ChangeBuffer(uint32_t(length - end), uint32_t(end), uint32_t(length - end), true,
                 uint32_t(length - end));
  } else if (end == length) {
    ChangeBuffer(uint32_t(pos), 0, uint32_t(pos), true, uint32_t(pos));
  } else {
    // The tail needs its own copy first, as shortening overwrites the byte at `pos` and may
    // replace the record. Delete(1, 2) on "abcdef" saves "def", cuts to "a" and appends, giving
    // "adef".
    QvStringC tail = Mid(end);
    ChangeBuffer(uint32_t(pos), 0, uint32_t(pos), true, uint32_t(pos));
    AppendBytes(tail.GetBuffer(), uint32_t(tail.GetLength()));
  }
  return GetLength();
}

void QvStringC::Clear() {
  ReleaseRecord(m_data);
  m_data = &s_EmptyInternalData;
}

QvStringC QvStringC::Left(int n) const {
  if (n <= 0) return QvStringC();
  // The whole text is wanted, so the record is shared instead of copied.
  if (n >= GetLength()) return *this;
  QvStringC out;
  out.SetText(GetBuffer(), uint32_t(n));
  return out;
}

QvStringC QvStringC::Mid(int a) const {
  if (a <= 0) return *this;
  if (a >= GetLength()) return QvStringC();
  QvStringC out;
  out.SetText(GetBuffer() + a, uint32_t(GetLength() - a));
  return out;
}

QvStringC QvStringC::Mid(int a, int n) const {
  if (a < 0) {
    // The part before the start uses up n: Mid(-2, 4) becomes Mid(0, 2).
    n += a;
    a = 0;
  }
  const int length = GetLength();
  if (n <= 0 || a >= length) return QvStringC();
  if (n > length - a) n = length - a;
  QvStringC out;
  out.SetText(GetBuffer() + a, uint32_t(n));
  return out;
}

void QvStringC::MakeLower() {
  if (IsEmpty()) return;
  const uint32_t length = uint32_t(GetLength());
  // Gives the string a record of its own before the letters are changed in place, and resets the
  // hash.
  ChangeBuffer(length, 0, length, true, length);
  for (char* p = m_data->Text(); *p; ++p) *p = Qv::StdC::Tolower(*p);
}

void QvStringC::TrimRight(const char* set) {
  int length = GetLength();
  while (length > 0 && set && std::strchr(set, GetBuffer()[length - 1])) --length;
  // With nothing to trim, the record stays shared and its hash stays valid.
  if (length != GetLength())
    ChangeBuffer(uint32_t(length), 0, uint32_t(length), true, uint32_t(length));
}

bool QvStringC::EndWithRemove(const char* suffix) {
  const int n = suffix ? int(std::strlen(suffix)) : 0;
  const int length = GetLength();
  // The length test must come first; it keeps the pointer from starting before the text.
  if (n > length || std::memcmp(GetBuffer() + length - n, suffix, size_t(n)) != 0) return false;
  ChangeBuffer(uint32_t(length - n), 0, uint32_t(length - n), true, uint32_t(length - n));
  return true;
}

bool QvStringC::EndWithRemoveIgnoreCase(const char* suffix) {
  const int n = suffix ? int(std::strlen(suffix)) : 0;
  const int length = GetLength();
  if (n > length || Qv::StdC::Stricmp(GetBuffer() + length - n, suffix) != 0) return false;
  ChangeBuffer(uint32_t(length - n), 0, uint32_t(length - n), true, uint32_t(length - n));
  return true;
}

// Makes a record of its own rather than sharing, and carries the stored hash over since the text
// is the same.
void QvStringC::Duplicate(const QvStringC& other) {
  const uint16_t hash = other.m_data ? other.m_data->m_hash : 0;
  QvStringC copy;
  copy.SetText(other.GetBuffer(), uint32_t(other.GetLength()));
  // An empty copy sits on the shared empty record, whose hash must not be overwritten.
  if (copy.IsEmpty()) {
    *this = copy;
    return;
  }
  copy.m_data->m_hash = hash;
  *this = copy;
}

// Also cuts: reserving 4 for "abcdef" leaves "abcd". A sole owner with enough room keeps its
// larger record.
void QvStringC::ReserveSize(int n) {
  if (n < 0) n = 0;
  const uint32_t length = uint32_t(GetLength()) < uint32_t(n) ? uint32_t(GetLength()) : uint32_t(n);
  if (n == 0) {
    Clear();
    return;
  }
  ChangeBuffer(uint32_t(n), 0, length, true, length);
}

// UTF-8.

const char* QvStringC::UTF8_ReadCharacter(const char* p, int* code) {
  const unsigned char b = static_cast<unsigned char>(*p);
  int extra;
  int value;
  if (b <= 0x7F) {
    extra = 0;
    value = b;
  } else if ((b & 0xE0) == 0xC0) {
    extra = 1;
    value = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2;
    value = b & 0x0F;
  } else {
    extra = 3;
    value = b & 0x07;
  }
  ++p;
  // Each further byte adds 6 bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9. The test of *p ends
  // a cut character at the terminator.
  for (int i = 0; i < extra && *p; ++i, ++p) value = (value << 6) | (*p & 0x3F);
  if (code) *code = value;
  return p;
}

int QvStringC::UTF8_GetCharacter(const char* p) {
  int code = 0;
  UTF8_ReadCharacter(p, &code);
  return code;
}

int QvStringC::UTF8_GetCharacterSize(const char* p) {
  return int(UTF8_ReadCharacter(p, nullptr) - p);
}

int QvStringC::UTF8_GetCharacterSize(int code) {
  if (code < 0x80) return 1;
  if (code < 0x800) return 2;
  if (code < 0x10000) return 3;
  return 4;
}

// Writes 1 to 4 bytes without a terminator and returns how many. 0x20AC becomes E2 82 AC.
int QvStringC::UTF8_SetCharacter(char* out, int code) {
  const int size = UTF8_GetCharacterSize(code);
  switch (size) {
    case 1:
      out[0] = char(code);
      break;
    case 2:
      out[0] = char(0xC0 | (code >> 6));
      out[1] = char(0x80 | (code & 0x3F));
      break;
    case 3:
      out[0] = char(0xE0 | (code >> 12));
      out[1] = char(0x80 | ((code >> 6) & 0x3F));
      out[2] = char(0x80 | (code & 0x3F));
      break;
    default:
      out[0] = char(0xF0 | ((code >> 18) & 0x07));
      out[1] = char(0x80 | ((code >> 12) & 0x3F));
      out[2] = char(0x80 | ((code >> 6) & 0x3F));
      out[3] = char(0x80 | (code & 0x3F));
      break;
  }
  return size;
}

int QvStringC::UTF8_GetSize(const char* text) {
  int n = 0;
  for (const char* p = text; p && *p; p = UTF8_ReadCharacter(p, nullptr)) ++n;
  return n;
}

int QvStringC::UTF8_Size() const { return UTF8_GetSize(GetBuffer()); }

// With n equal to the number of characters the result points at the terminator; beyond that it is
// null. Callers wanting a character must check for both.
const char* QvStringC::UTF8_GetBuffer(const char* text, int n) {
  if (!text || n < 0) return nullptr;
  const char* p = text;
  for (int i = 0; i < n; ++i) {
    if (!*p) return nullptr;
    p = UTF8_ReadCharacter(p, nullptr);
  }
  return p;
}

const char* QvStringC::UTF8_GetBuffer(int n) const { return UTF8_GetBuffer(GetBuffer(), n); }

QvStringC QvStringC::UTF8_Mid(int a) const {
  if (a <= 0) return *this;
  const char* p = UTF8_GetBuffer(a);
  if (!p || !*p) return QvStringC();
  return QvStringC(p);
}

QvStringC QvStringC::UTF8_Mid(int a, int n) const {
  if (a < 0) {
    n += a;
    a = 0;
  }
  if (n <= 0) return QvStringC();
  const char* p = UTF8_GetBuffer(a);
  if (!p || !*p) return QvStringC();
  QvStringC out;
  out.UTF8_Append(p, n);
  return out;
}

void QvStringC::UTF8_Append(const char* src, int n) {
  if (!src || n <= 0) return;
  const char* end = src;
  for (int i = 0; i < n && *end; ++i) end = UTF8_ReadCharacter(end, nullptr);
  AppendBytes(src, uint32_t(end - src));
}

// Searches by bytes, then counts the characters up to the match to return a character index.
// Unlike Find, an empty pattern at the very end is found and returns `start`.
int QvStringC::UTF8_Find(const char* pattern, int start) const {
  if (start < 0) start = 0;
  const char* from = UTF8_GetBuffer(start);
  if (!from) return -1;
  const char* found = std::strstr(from, pattern ? pattern : "");
  if (!found) return -1;
  int index = start;
  for (const char* p = from; p < found; p = UTF8_ReadCharacter(p, nullptr)) ++index;
  return index;
}

namespace {
// Decodes, maps and re-encodes each character into a new string, so the source text stays intact
// until the final assignment.
template <class Map>
void MapAsciiLetters(QvStringC& s, Map map) {
  QvStringC out;
  char buffer[8];
  for (const char* p = s.GetBuffer(); *p;) {
    int code = 0;
    const char* next = QvStringC::UTF8_ReadCharacter(p, &code);
    if (code <= 255) code = map(code);
    const int size = QvStringC::UTF8_SetCharacter(buffer, code);
    out.Append(buffer, unsigned(size));
    p = next;
  }
  s = out;
}
}  // namespace

void QvStringC::UTF8_MakeLower() {
  MapAsciiLetters(*this, [](int c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; });
}

void QvStringC::UTF8_MakeUpper() {
  MapAsciiLetters(*this, [](int c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; });
}

void QvStringC::UTF8_Initialize(int code) {
  char buffer[8];
  const int size = UTF8_SetCharacter(buffer, code);
  // The buffer has no terminator, so the size has to be passed.
  SetText(buffer, uint32_t(size));
}
