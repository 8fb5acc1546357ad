#include "game/simulator/objects/IsoConversions.h"

#include <cmath>
#include <cstdint>

#include "base/EVec3.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/objects/TileCoordinates.h"

namespace {

// The float nearest 16/3.
constexpr float kIsoPerWorld = 5.3333335f;

}  // namespace

int RoundIso(float v) {
  // In double, v - 0.5 and v + 0.5 are exact for every float, so only true halves move away from
  // zero; in single precision 0.49999997 + 0.5 would itself round up to 1.
  const double d = v;
  const double r = d < 0.0 ? std::ceil(d - 0.5) : std::floor(d + 0.5);
  if (!(r == r)) return 0;
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  return int(r);
}

EVec3 IsoToWorld(const FTilePt& point, const float& alt) {
  return IsoFracsToWorld(float(point.x.Raw()), float(point.y.Raw()), alt);
}

FTilePt WorldToIso(const EVec3& w) {
  return FTilePt(FInt(RoundIso(w.z * kIsoPerWorld)), FInt(RoundIso(w.x * kIsoPerWorld)));
}
