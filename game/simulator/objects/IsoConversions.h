// Conversions between fractional tile positions and the rendered world, where a tile is 3 world
// units, world x runs along tile y, world z along tile x and world y is height (see
// game/simulator/files/SimUtils.h for the altitude factor).
#pragma once

class EVec3;
class FTilePt;

// The point's raw x and y (sixteenths of a tile) and the altitude, as IsoFracsToWorld.
EVec3 IsoToWorld(const FTilePt& point, const float& alt);
// Rounds half away from zero, exactly (only true halves go up), saturating at the 32-bit range;
// NaN gives 0.
int RoundIso(float v);
// Raw x = round(w.z * 16/3), raw y = round(w.x * 16/3), halves away from zero.
FTilePt WorldToIso(const EVec3& w);
