// Arithmetic shared by the decoders of compressed animation channels: the cubic Hermite curve, the
// reduction of an angle to within half a turn of another, and the check that a channel's records lie
// inside its bit array.
#pragma once

#include <cstdint>

class EBitArray;

namespace AnimChannel {

// The largest float: the "last time" of a cursor just put on the first (+) or last (-) segment.
constexpr float kLargestTime = 3.4028234663852886e+38f;
constexpr float kPi = 3.1415927410125732f;
constexpr float kTwoPi = 6.2831854820251465f;

// a0 (2u^3 - 3u^2 + 1) + a1 (-2u^3 + 3u^2) + m0 (u^3 - 2u^2 + u) + m1 (u^3 - u^2).
float Hermite(float a0, float a1, float m0, float m1, float u);

// Subtracts 2 pi while a - ref > pi, then adds 2 pi while a - ref < -pi. Values more than a few
// thousand turns apart are first brought near with a remainder, and infinite or NaN differences are
// left alone, and the steps are counted, so that damaged data cannot keep the loop going for ever.
void BringWithin180(float& a, float ref);

// True when the array holds `records` records of `recordBits` bits from bit `first` on, and `first` is
// not negative.
bool RecordsFit(const EBitArray* bits, int64_t first, int64_t records, int64_t recordBits);

}  // namespace AnimChannel
