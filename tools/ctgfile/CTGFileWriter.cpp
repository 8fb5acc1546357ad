/*
 * Appends values to one growing buffer; the writing methods return the writer, so calls can be
 * chained.
 */
#include "tools/ctgfile/CTGFileWriter.h"

#include <cstring>

CTGFileWriter& CTGFileWriter::Byte(uint8_t value) {
  m_bytes.push_back(value);
  return *this;
}

CTGFileWriter& CTGFileWriter::Integer(int32_t value) {
  const uint32_t word = static_cast<uint32_t>(value);
  for (int shift = 24; shift >= 0; shift -= 8) m_bytes.push_back(uint8_t(word >> shift));
  return *this;
}

CTGFileWriter& CTGFileWriter::Float(float value) {
  int32_t bits = 0;
  // Copies the bit pattern rather than converting the value: 1.0f is written as 3F 80 00 00.
  std::memcpy(&bits, &value, sizeof bits);
  return Integer(bits);
}

CTGFileWriter& CTGFileWriter::String(const std::string& text) {
  // A length of exactly 255 takes the long form, because the byte 0xFF is its marker.
  if (text.size() < 255) {
    Byte(uint8_t(text.size()));
  } else {
    LongLength(int32_t(text.size()));
  }
  return Raw(text);
}

CTGFileWriter& CTGFileWriter::LongLength(int32_t length) { return Byte(0xFF).Integer(length); }

CTGFileWriter& CTGFileWriter::Raw(const std::string& text) {
  m_bytes.insert(m_bytes.end(), text.begin(), text.end());
  return *this;
}
