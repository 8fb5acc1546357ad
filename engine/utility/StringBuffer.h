// An 8-bit, NUL-terminated string over a character array that its owner provides, with a fixed
// capacity (terminator included): appending never allocates and silently cuts at the capacity.
#pragma once

#include <cstdint>

class StringBuffer {
 public:
  // Wraps the array and empties it.
  StringBuffer(char* buffer, unsigned int capacity);
  StringBuffer(const StringBuffer&) = delete;
  StringBuffer& operator=(const StringBuffer&) = delete;

  unsigned int capacity() const { return m_capacity; }
  unsigned int length() const;
  const char* c_str() const { return m_buffer; }
  char* buffer() { return m_buffer; }
  void erase() {
    if (m_capacity) m_buffer[0] = 0;
  }

  // At most count characters of the text (all of it for a negative count), cut so that the text
  // keeps at most capacity - 1 characters. Nothing for a null text.
  void append(const char* text, int count = -1);
  void append(const StringBuffer& other, int count = -1);
  void copy(const char* text);
  void copy(const StringBuffer& other);
  // Nothing for NUL.
  void appendChar(char c);
  // The number's "%d" text.
  void appendNum(int value);

  int compare(const StringBuffer& other) const;
  // Compares the first min(count, length) characters, 'A'-'Z' folded to lower case; at the first
  // difference this character minus the other (as signed chars), else length - count.
  int compareNoCase(const char* text, int count) const;
  int compareNoCase(const StringBuffer& other) const;
  // The character at i for 0 <= i < length, else 0.
  char charAt(int i) const;

 private:
  char* m_buffer;
  uint32_t m_capacity;
};
