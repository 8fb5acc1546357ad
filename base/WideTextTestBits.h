// Test support for the 16-bit strings: ASCII text widened unit by unit and read back. Used only by
// the *_test.cpp files of this folder.
#pragma once

#include <string>
#include <vector>

namespace widetext {

// The text as 16-bit units with a terminating 0.
inline std::vector<unsigned short> W(const char* s) {
  std::vector<unsigned short> v;
  while (*s) v.push_back(static_cast<unsigned char>(*s++));
  v.push_back(0);
  return v;
}

// The low byte of each unit up to the terminator.
inline std::string N(const unsigned short* s) {
  std::string r;
  for (; *s; ++s) r.push_back(char(*s));
  return r;
}

}  // namespace widetext
