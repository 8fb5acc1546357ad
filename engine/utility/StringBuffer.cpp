/*
 * Implements a bounded string over an array it does not own. Text enters through append, which
 * does the cutting and terminating; copy, appendChar and appendNum all end there. Apart from a
 * zero capacity, the array holds a terminated string after each call, and length() relies on that
 * by searching for the terminator every time.
 */
#include "engine/utility/StringBuffer.h"

#include <cstring>

#include "base/Printf.h"

StringBuffer::StringBuffer(char* buffer, unsigned int capacity)
    : m_buffer(buffer), m_capacity(capacity) {
  erase();
}

unsigned int StringBuffer::length() const {
  return m_capacity ? unsigned(std::strlen(m_buffer)) : 0u;
}

void StringBuffer::append(const char* text, int count) {
  if (!text || m_capacity == 0) return;
  const unsigned int len = length();
  size_t n = count < 0 ? std::strlen(text) : strnlen(text, size_t(count));
  // Capacity 8 holding "abcde" leaves 8 - 5 - 1 = 2 characters of room.
  if (len + n >= m_capacity) n = m_capacity - len - 1;
  // memmove: the text may be this buffer's own.
  std::memmove(m_buffer + len, text, n);
  m_buffer[len + n] = 0;
}

void StringBuffer::append(const StringBuffer& other, int count) { append(other.c_str(), count); }

void StringBuffer::copy(const char* text) {
  // Without this, erase() would empty the source before it is read.
  if (text == m_buffer) return;  // copying the text onto itself leaves it as it is
  erase();
  append(text);
}

void StringBuffer::copy(const StringBuffer& other) { copy(other.c_str()); }

void StringBuffer::appendChar(char c) {
  const char text[2] = {c, 0};
  append(text);
}

void StringBuffer::appendNum(int value) {
  char text[32];
  Sprintf(text, "%d", value);
  append(text);
}

int StringBuffer::compare(const StringBuffer& other) const {
  return std::strcmp(m_buffer, other.m_buffer);
}

namespace {

inline signed char Fold(char c) {
  // Bytes above 0x7F become negative, so they sort below ASCII.
  return static_cast<signed char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

}  // namespace

int StringBuffer::compareNoCase(const char* text, int count) const {
  const int len = int(length());
  const int n = count < len ? count : len;
  for (int i = 0; i < n; ++i) {
    const signed char a = Fold(m_buffer[i]), b = Fold(text[i]);
    if (a != b) return a - b;
  }
  return len - count;
}

int StringBuffer::compareNoCase(const StringBuffer& other) const {
  return compareNoCase(other.c_str(), int(other.length()));
}

char StringBuffer::charAt(int i) const {
  // The negative check comes first, as the unsigned conversion would make -1 huge.
  if (i < 0 || unsigned(i) >= length()) return 0;
  return m_buffer[i];
}
