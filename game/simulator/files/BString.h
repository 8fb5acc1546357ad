// The simulation's 8-bit string: one pointer to a reference-counted representation on the main
// heap, shared between copies and copied before any change (copy on write). Every
// default-constructed string shares one static empty representation.
#pragma once

#include <cstdint>

struct basic_string_ref {
  char* data;         // zero-terminated characters; null when the length is 0
  uint32_t length;    // characters
  uint32_t reserve;   // character slots allocated, terminator included; 0 without data
  uint32_t refCount;  // strings sharing it
};

class BString {
 public:
  static constexpr uint32_t npos = 0xFFFFFFFFu;

  BString();
  // Null gives the empty string.
  BString(const char* text);
  BString(const BString& other);
  ~BString();

  BString& operator=(const BString& other);
  BString& operator=(const char* text);

  // Never null: an empty string gives a static empty text.
  const char* c_str() const;
  // Null when empty.
  const char* data() const { return m_rep->data; }
  uint32_t length() const { return m_rep->length; }
  uint32_t reserve() const { return m_rep->reserve; }
  bool empty() const { return m_rep->length == 0; }

  // Compares at most n characters from pos (cut to the string) with the whole other string, as
  // unsigned characters; on a tie the remaining length from pos minus the other's length.
  int compare(const BString& other, uint32_t pos = 0, uint32_t n = npos) const;
  bool operator==(const BString& other) const;
  bool operator!=(const BString& other) const { return !(*this == other); }

  // The representation (for tests of the sharing).
  const basic_string_ref* Rep() const { return m_rep; }

  static basic_string_ref defaultReference;

 private:
  void Release();
  void AssignText(const char* text, uint32_t n);

  basic_string_ref* m_rep;
};
