#include "game/simulator/objects/IsoConversions.h"

#include <cmath>

#include "base/EVec3.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/objects/TileCoordinates.h"

namespace {

// The float nearest 16/3.
constexpr float kIsoPerWorld = 5.3333335f;

// Rounds half away from zero and saturates at the 32-bit range (NaN gives 0).
int RoundIso(float v) {
  const float r = v < 0.0f ? std::ceil(v - 0.5f) : std::floor(v + 0.5f);
  if (!(r == r)) return 0;
  if (r >= 2147483648.0f) return INT32_MAX;
  if (r <= -2147483648.0f) return INT32_MIN;
  return int(r);
}

}  // namespace

EVec3 IsoToWorld(const FTilePt& point, const float& alt) {
  return IsoFracsToWorld(float(point.x.Raw()), float(point.y.Raw()), alt);
}

FTilePt WorldToIso(const EVec3& w) {
  return FTilePt(FInt(RoundIso(w.z * kIsoPerWorld)), FInt(RoundIso(w.x * kIsoPerWorld)));
}
