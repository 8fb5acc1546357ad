// Writer of the resource file header (big-endian): version, type, variant word, name length N, the
// name (N bytes ending with a zero; N = 0 for no name), body size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A four-character code as one big-endian word: FourCC("TXFL") == 0x5458464C.
constexpr uint32_t FourCC(const char (&code)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}

struct DataHeaderFields {
  uint32_t version = 0;
  uint32_t type = 0;
  uint32_t variant = 0xFFFFFFFFu;
  std::string name;  // empty: no name
  uint32_t bodySize = 0;
};

// The header alone; the body follows it in the file.
std::vector<uint8_t> WriteDataHeader(const DataHeaderFields& fields);
// The header with the body after it; the body size is the body's.
std::vector<uint8_t> WriteResourceFile(DataHeaderFields fields, const std::vector<uint8_t>& body);
