// 128-bit integer values: four 32-bit words, held most significant first. The constructor takes the
// words least significant first.
#pragma once

#include <cstdint>

struct uint128_t {
  uint32_t words[4];  // words[0] is the most significant

  constexpr uint128_t() : words{0, 0, 0, 0} {}
  constexpr uint128_t(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) : words{w3, w2, w1, w0} {}

  constexpr bool operator==(const uint128_t& other) const {
    return words[0] == other.words[0] && words[1] == other.words[1] && words[2] == other.words[2] &&
           words[3] == other.words[3];
  }
};

struct int128_t {
  uint32_t words[4];  // words[0] is the most significant; its top bit is the sign

  constexpr int128_t() : words{0, 0, 0, 0} {}
  constexpr int128_t(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) : words{w3, w2, w1, w0} {}

  constexpr bool operator==(const int128_t& other) const {
    return words[0] == other.words[0] && words[1] == other.words[1] && words[2] == other.words[2] &&
           words[3] == other.words[3];
  }
};

extern const int128_t INT128_MIN;
extern const int128_t INT128_MAX;
extern const uint128_t UINT128_MIN;
extern const uint128_t UINT128_MAX;
