// Writes the bytes the game's file reader (CTGFile) reads: bytes, 4-byte integers and floats most
// significant byte first, and strings as a length and their characters (a length below 255 in one
// byte, else the byte 0xFF and a 4-byte length). Used for test fixtures and fuzz seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CTGFileWriter {
 public:
  CTGFileWriter& Byte(uint8_t value);
  CTGFileWriter& Integer(int32_t value);
  CTGFileWriter& Float(float value);
  CTGFileWriter& String(const std::string& text);
  // A string's length word as given (a long form with any 32-bit value) and then `text`, for
  // lengths that do not match the characters that follow.
  CTGFileWriter& LongLength(int32_t length);
  CTGFileWriter& Raw(const std::string& text);

  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
};
