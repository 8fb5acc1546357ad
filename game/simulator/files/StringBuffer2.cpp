/*
 * Implements a bounded 16-bit string over memory that its owner supplies and must keep alive. No
 * length is stored: appending first scans for the terminator, writes from there and terminates
 * again. Copying, single characters and numbers go through the same append, so the capacity limit
 * holds for them too.
 */
#include "game/simulator/files/StringBuffer2.h"

#include <cstdio>

StringBuffer2::StringBuffer2(unsigned short* buffer, uint32_t capacity)
    : m_buffer(buffer), m_capacity(buffer ? capacity : 0) {
  erase();
}

uint32_t StringBuffer2::length() const {
  uint32_t n = 0;
  while (n < m_capacity && m_buffer[n] != 0) ++n;
  return n;
}

void StringBuffer2::append(const unsigned short* text, int count) {
  if (text == nullptr || m_capacity == 0) return;
  uint32_t at = length();
  // A negative count becomes the largest unsigned value, so only the terminator or the capacity
  // ends the loop.
  const uint32_t limit = count < 0 ? npos : uint32_t(count);
  for (uint32_t i = 0; i < limit && text[i] != 0 && at + 1 < m_capacity; ++i) {
    m_buffer[at++] = text[i];
  }
  // If the array held no terminator, length() returned the capacity; the zero then goes into the
  // last element.
  m_buffer[at < m_capacity ? at : m_capacity - 1] = 0;
}

void StringBuffer2::append(const StringBuffer2& other, int count) {
  if (&other == this) {
    // The appended text would grow under the copy: take a fixed count of its characters.
    const uint32_t len = length();
    const uint32_t n = count < 0 || uint32_t(count) > len ? len : uint32_t(count);
    // Sources stay below len and targets start at len, so no character is read after being
    // overwritten.
    for (uint32_t i = 0; i < n && len + i + 1 < m_capacity; ++i) m_buffer[len + i] = m_buffer[i];
    const uint32_t end = len + n < m_capacity ? len + n : m_capacity - 1;
    // With capacity 0, end has wrapped around to npos and must not be used as an index.
    if (m_capacity) m_buffer[end] = 0;
    return;
  }
  append(other.m_buffer, count);
}

void StringBuffer2::appendChar(unsigned short character) {
  const unsigned short text[2] = {character, 0};
  append(text, 1);
}

void StringBuffer2::appendNum(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  unsigned short wide[16];
  int i = 0;
  for (; text[i] != 0; ++i) wide[i] = static_cast<unsigned char>(text[i]);
  wide[i] = 0;
  append(wide);
}

void StringBuffer2::copy(const unsigned short* text) {
  // Erasing first would destroy the text when it is this string's own buffer.
  if (text == m_buffer) return;
  erase();
  append(text);
}

void StringBuffer2::copy(const StringBuffer2& other) { copy(other.m_buffer); }

void StringBuffer2::assignDebug(const char* text) {
  erase();
  if (text == nullptr) return;
  uint32_t at = 0;
  for (; text[at] != 0 && at + 1 < m_capacity; ++at) {
    m_buffer[at] = static_cast<unsigned char>(text[at]);
  }
  if (m_capacity) m_buffer[at] = 0;
}

int StringBuffer2::charAt(int i) const {
  if (i < 0) return i;
  return uint32_t(i) < length() ? m_buffer[i] : 0;
}

unsigned short* StringBuffer2::AddrAt(int i) {
  if (i < 0 || uint32_t(i) >= length()) return nullptr;
  return m_buffer + i;
}

uint32_t StringBuffer2::find(const unsigned short* text, uint32_t from) const {
  if (text == nullptr || text[0] == 0) return npos;
  const uint32_t len = length();
  for (uint32_t i = from; i < len; ++i) {
    // The comparison also stops at len, so a match cannot run past the end of the string.
    uint32_t k = 0;
    while (text[k] != 0 && i + k < len && m_buffer[i + k] == text[k]) ++k;
    if (text[k] == 0) return i;
  }
  return npos;
}
