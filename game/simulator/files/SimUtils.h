// Small shared helpers of the simulation: altitude conversions to the rendered world, rotation
// matrices for object directions, the simulation's own random-number generator and byte swaps.
//
// World units: a tile is 3 world units and a sixteenth of a tile 0.1875; world x runs along tile
// y, world z along tile x, world y is height. The tile-point conversions are beside the tile
// coordinates (game/simulator/objects/IsoConversions.h).
#pragma once

#include <cstdint>

class EMat4;
class EVec3;

// The isometric factor 1 / (2 * sqrt(6)), computed once on first use.
float IsoAltitudeFactor();
// alt * the factor.
float AltToIso(const float& alt);
// 3 * AltToIso(alt).
float AltToWorld(const float& alt);
// (0.1875 * y, AltToWorld(alt), 0.1875 * x), x and y in sixteenths of a tile.
EVec3 IsoFracsToWorld(const float& x, const float& y, const float& alt);

enum RotationAxis { kRotationAxisX = 0, kRotationAxisY = 1, kRotationAxisZ = 2 };
// The rotation by the angle about the axis; identity for any other axis.
EMat4 RotationTf(RotationAxis axis, const float& radians);
// The rotation about axis 1 by direction * pi / 4.
EMat4 ObjectRotationTf(int direction);

// The object direction (0-7) of a unit world vector, from the angles acos(x) and asin(y).
int GetObjectDirectionFromWorldDirectionVector(const EVec3& v);
// The world vector of an object direction (0.7071 on the diagonals); (0, 0, 0) for others.
EVec3 GetWorldDirectionVectorFromObjectDirection(short direction);

// The simulator's own generator, independent of the C library's.
unsigned int GetSRandSeed();
void SetSRandSeed(unsigned int seed);
// With s the seed before the call: the seed becomes s * 1103515245 + 12345 (modulo 2^32) and the
// result is bits 16 to 47 of the full 64-bit value of that expression.
unsigned int GetNextRandomNumber();
// The game's random draw below n: the next number of the simulator's generator modulo n, both
// unsigned; 0 for n = 0 (and then the generator does not advance).
unsigned int SRand(unsigned int n);
// The C library's rand() modulo n; 0 for n = 0.
unsigned int RangedRandInt(unsigned int n);

// Swaps the two bytes of a 16-bit value in place.
void Swizzle2(void* value);
// Reverses the four bytes of a 32-bit value in place.
void Swizzle4(void* value);

// Persons keep no memories: the memory primitive and relationship levels receive 0.
int GetIndividualMemory(int, int);
