/*
 * Defines the 128-bit limits; constinit has them ready before any dynamic initialisation runs.
 */
#include "base/Int128.h"

constinit const int128_t INT128_MIN(0, 0, 0, 0x80000000u);
constinit const int128_t INT128_MAX(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x7FFFFFFFu);
constinit const uint128_t UINT128_MIN(0, 0, 0, 0);
constinit const uint128_t UINT128_MAX(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
