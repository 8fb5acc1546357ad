// Scalar helpers of the engine's maths: the square root, sines and cosines, the engine's
// pseudo-random numbers and the general matrix inversion.
#pragma once

#include <cstdint>

// Degrees to radians, the single-precision value the engine uses.
constexpr float ANGLE_DTOR = 0.01745329238474369f;

// The engine's low-precision square root. The console computed it with two estimate instructions
// whose precision depends on the processor; here it is the IEEE-754 square root, correctly rounded,
// so that every machine gives the same bits (0 for 0, NaN for negative inputs).
float fastsqrtf(float x);

inline float Sqr(float x) { return x * x; }

// The float functions of the maths library that the engine calls. Each is evaluated in double and
// rounded once to float, so the result does not depend on which variant (with or without fused
// multiply-add) of the host library the processor selects.
namespace FloatMath {
float Sin(float a);
float Cos(float a);
float Acos(float x);
float Atan2(float y, float x);
}  // namespace FloatMath

// s = sin(a), c = cos(a), a in radians.
void SinCos(float a, float& s, float& c);

// The engine's pseudo-random numbers: state = state x 1103515247 + 12347 (mod 2^32), starting
// from 1 and never reseeded; the value is ((state >> 16) & 0x7FFF) / 32768, in [0, 32767/32768].
float Rndf();
// 2 x Rndf() - 1, in [-1, 1).
float SignedRndf();
// The generator's state; only Rndf changes it (tests put it back to 1 to replay the sequence).
extern uint32_t gRndfState;

// Inverts the n x n matrix whose rows are rows[0] .. rows[n - 1], in place, by Gauss-Jordan
// elimination with full pivoting. Returns 1, or 0 for a singular matrix (whose contents are then
// partly reduced) and for n outside 1 .. 256.
int MatrixInvert(float** rows, int n);
