// The simulation's 16-bit string, the text type of person and object names and of texts shown in
// the UI: one pointer to a reference-counted representation on the main heap, shared between
// copies and copied before any change (copy on write). A change that needs a new representation
// allocates exactly the new length plus the terminator, so appending in a loop reallocates each
// time unless room was reserved with the (text, n, extra) constructor.
//
// Positions beyond the length are treated as the end of the string; counts larger than the
// characters available are cut to them.
#pragma once

#include <cstddef>
#include <cstdint>

struct basic_string_ref2 {
  unsigned short* data;  // zero-terminated characters; null when the length is 0
  uint32_t length;       // characters
  uint32_t reserve;      // character slots allocated, terminator included; 0 without data
  uint32_t refCount;     // strings sharing it
};

class BString2 {
 public:
  // "Not found" of the searches, and "all the rest" as a count.
  static constexpr uint32_t npos = 0xFFFFFFFFu;

  BString2();
  BString2(const BString2& other);
  // At most n characters of other from pos, in a representation of their own.
  BString2(const BString2& other, uint32_t pos, uint32_t n = npos);
  // Null gives the empty string.
  BString2(const unsigned short* text);
  BString2(const unsigned short* text, uint32_t n);
  // n characters with room for n + extra before the terminator.
  BString2(const unsigned short* text, uint32_t n, uint32_t extra);
  ~BString2();

  static void* operator new(size_t size);
  static void* operator new(size_t, void* place) { return place; }
  static void operator delete(void* p);

  BString2& operator=(const BString2& other);
  BString2& operator=(const unsigned short* text);
  BString2& assign(const unsigned short* text) { return *this = text; }
  BString2& operator+=(const BString2& other) { return append(other, 0, npos); }
  BString2& operator+=(const unsigned short* text) { return append(text); }
  BString2& append(const BString2& other, uint32_t pos, uint32_t n);
  BString2& append(const unsigned short* text, uint32_t n);
  BString2& append(const unsigned short* text);
  BString2& append(unsigned short character, uint32_t count);
  BString2& erase(uint32_t pos = 0, uint32_t n = npos);
  BString2& replace(uint32_t pos, uint32_t n, const BString2& other, uint32_t from, uint32_t count);
  BString2& replace(uint32_t pos, uint32_t n, const unsigned short* text);

  // 0 at or beyond the length.
  unsigned short operator[](uint32_t i) const;
  // Unshares first. An index at or beyond the length gives a scratch character that is not part of
  // the string.
  unsigned short& operator[](uint32_t i);
  // Never null: an empty string gives a static empty text.
  const unsigned short* c_str() const;
  // Null when empty.
  const unsigned short* data() const { return m_rep->data; }
  uint32_t length() const { return m_rep->length; }
  uint32_t size() const { return m_rep->length; }
  bool empty() const { return m_rep->length == 0; }
  uint32_t reserve() const { return m_rep->reserve; }

  // Positions, or npos. An empty string or text finds nothing.
  uint32_t find(const BString2& text, uint32_t pos = 0) const;
  uint32_t find(unsigned short character, uint32_t pos = 0) const;
  // Scanning down from min(pos, length - 1): the last position not holding the character.
  uint32_t find_last_not_of(unsigned short character, uint32_t pos = npos) const;
  BString2 substr(uint32_t pos = 0, uint32_t n = npos) const;

  // Compares at most n characters from pos with the other text as unsigned 16-bit values; on a tie
  // the length of the rest of this string from pos minus the other's length.
  int compare(const BString2& other, uint32_t pos = 0, uint32_t n = npos) const;
  int compare(const unsigned short* text, uint32_t pos, uint32_t n) const;
  int compare(const unsigned short* text, uint32_t pos = 0) const;
  bool operator==(const BString2& other) const;
  bool operator!=(const BString2& other) const { return !(*this == other); }

  // An 8-bit text widened character by character (null counts as empty).
  BString2& assignDebug(const char* text);

  // The representation (for tests of the sharing).
  const basic_string_ref2* Rep() const { return m_rep; }

  static basic_string_ref2 defaultReference;
  static BString2 s_empty;

 private:
  struct StaticTag {};
  // s_empty: shares the default representation, whose count already holds it.
  constexpr explicit BString2(StaticTag) : m_rep(&defaultReference) {}

  void Release();
  // Replaces n characters at pos by count characters of text (text may point into this string).
  void Change(uint32_t pos, uint32_t n, const unsigned short* text, uint32_t count);
  int CompareRange(uint32_t pos, uint32_t mine, const unsigned short* text, uint32_t theirs) const;

  basic_string_ref2* m_rep;
};

BString2 operator+(const BString2& a, const unsigned short* text);
