// A 16-bit, zero-terminated string over a character array that its owner provides, with a fixed
// capacity (terminator included): it never writes beyond the capacity and silently cuts what does
// not fit. The length is found by scanning for the terminator.
#pragma once

#include <cstdint>

class StringBuffer2 {
 public:
  static constexpr uint32_t npos = 0xFFFFFFFFu;

  // Wraps the array and empties it.
  StringBuffer2(unsigned short* buffer, uint32_t capacity);
  StringBuffer2(const StringBuffer2&) = delete;
  StringBuffer2& operator=(const StringBuffer2&) = delete;

  uint32_t capacity() const { return m_capacity; }
  uint32_t length() const;
  void erase() {
    if (m_capacity) m_buffer[0] = 0;
  }
  // The text up to its terminator or count characters, whichever is less (all of it for a
  // negative count), cut so that the string keeps at most capacity - 1 characters. Nothing for a
  // null text.
  void append(const unsigned short* text, int count = -1);
  void append(const StringBuffer2& other, int count = -1);
  void appendChar(unsigned short character);
  // The number's decimal text ("%d").
  void appendNum(int value);
  void copy(const unsigned short* text);
  void copy(const StringBuffer2& other);
  // An 8-bit text widened character by character, then copied (cut to the capacity).
  void assignDebug(const char* text);

  const unsigned short* c_str() const { return m_buffer; }
  unsigned short* buffer() { return m_buffer; }
  // The character at i for 0 <= i < length; 0 beyond the length; a negative i gives itself back.
  int charAt(int i) const;
  // The character's address, null beyond the length.
  unsigned short* AddrAt(int i);
  // The first position at or after from where the text occurs, else npos.
  uint32_t find(const unsigned short* text, uint32_t from = 0) const;

 private:
  unsigned short* m_buffer;
  uint32_t m_capacity;
};
