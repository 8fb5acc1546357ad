// How a level instance is lit: the light set of a point from the light grid of its level's world
// lighting, and the direction of its planar shadow in a room.
#include "base/EBound3.h"
#include "engine/core/ELights.h"
#include "game/level/EIStaticModel.h"
#include "game/level/ERLevel.h"
#include "game/level/TukLightingTuning.h"
#include "game/level/WorldLighting.h"

// Every query here reaches the light grid through the instance's level. CalcLights copies a
// group's ambient and directional lights, then has the lights around the point looked up.
// CalcShadowLight takes the group's strongest directional light, or sums the grid's lights when
// there is none, and bends the result downwards in TruncateLightDirection.
TukLightingTuning g_tukLightingTuning;

namespace {

WorldLighting* InstanceWorldLighting(const EInstance* instance) {
  ERLevel* level = instance->GetLevel();
  return level != nullptr ? level->GetWorldLighting() : nullptr;
}

}  // namespace

float CalcColorIntensity(const EVec3& c) { return 0.30f * c.x + 0.59f * c.y + 0.11f * c.z; }

// Subtracts before normalising, so (3, 4, 0.8) becomes (3, 4, 0), then (0.6, 0.8, 0). An exactly
// level result gets z = -0.2 and is then slightly longer than 1.
void TruncateLightDirection(EVec3& d) {
  d.z -= 0.8f;
  d.Normalize();
  if (d.z == 0.0f) d.z = -0.2f;
}

bool EInstance::CalcLights(const EVec3& point, ELights& lights, bool otherSide, bool outside) {
  WorldLighting* lighting = InstanceWorldLighting(this);
  if (lighting == nullptr) return false;
  short room = 0, group = 0;
  if (outside) {
    group = 0;
  } else if (otherSide) {
    GetOtherSide(room, group);
  } else {
    GetLocationId(room, group);
  }
  // A negative group falls back to group 0, the one used for outside; CalcShadowLight instead
  // leaves its output untouched.
  if (group < 0) group = 0;
  lighting->GetLightGrid().GetRoomData(group).CopyAmbientAndDirectionalLights(lights);
  float radius = 0.0f;
  if (InstanceData* render = GetInstanceData()) radius = render->sphere.radius;
  lighting->GetLightsAtLocation(point, radius, group, lights);
  return true;
}

void EInstance::CalcShadowLight(EVec3& direction, short group) {
  if (group < 0) return;
  WorldLighting* lighting = InstanceWorldLighting(this);
  if (lighting == nullptr) return;
  const ELightGrid::RoomData& data = lighting->GetLightGrid().GetRoomData(group);
  const int i = data.GetStrongestDirectionalLightIndex();
  if (i >= 0) {
    // The scale matters despite the later normalising: the fixed 0.8 taken from z turns a strong
    // light's direction less than a weak one's.
    direction = data.dirLights[i].position * data.dirLights[i].light->GetIntensity();
  } else {
    const EBound3& b = GetBounds();
    EVec3 centre = (b.min + b.max) * 0.5f;
    // At height 0, every light that ShadowLightTerm accepts gives a term that is level or points
    // down.
    centre.z = 0.0f;
    if (IsShadowInterpolated()) {
      ShadowDirAtPointWeighted(centre, direction, group);
    } else {
      ShadowDirAtPoint(centre, direction, group);
    }
  }
  TruncateLightDirection(direction);
}

namespace {

// What one light adds to a shadow direction at a point.
bool ShadowLightTerm(const ELightGrid::LightData& l, const EVec3& point, EVec3& term) {
  // Written as a negation so that a NaN height is refused too; the distance test below likewise
  // stops a division by zero.
  if (!(l.position.z >= 0.0f)) return false;
  const EVec3 v = point - l.position;
  const float d2 = v.MagSq();
  if (!(d2 > 0.0f)) return false;
  // Dividing by the squared distance leaves a 1/distance falloff. A white light of range 10 at (0,
  // 0, 4) adds (0, 0, -2.5) at the origin.
  term = v * (CalcColorIntensity(l.colour) * l.range / d2);
  return true;
}

}  // namespace

void EInstance::ShadowDirAtPoint(const EVec3& point, EVec3& direction, int group) {
  // With no usable light the sum stays zero, which CalcShadowLight then turns into (0, 0, -1),
  // straight down.
  direction.Set(0.0f);
  WorldLighting* lighting = InstanceWorldLighting(this);
  if (lighting == nullptr) return;
  const ELightGrid& grid = lighting->GetLightGrid();
  for (int16_t index : grid.GetLightsAtLocation(point, group)) {
    if (index < 0 || index >= ELightGrid::kMaxLights) continue;
    EVec3 term;
    if (ShadowLightTerm(grid.GetLights()[index], point, term)) direction += term;
  }
}

void EInstance::ShadowDirAtPointWeighted(const EVec3& point, EVec3& direction, int group) {
  direction.Set(0.0f);
  WorldLighting* lighting = InstanceWorldLighting(this);
  if (lighting == nullptr) return;
  const ELightGrid& grid = lighting->GetLightGrid();
  ELightGrid::LightWeight weights[ELightGrid::kMaxWeights];
  grid.GetLightWeightsAtLocation(point, group, weights);
  for (int k = 0; k < ELightGrid::kMaxWeights; ++k) {
    const int index = weights[k].index;
    // -1 ends the list, while another index out of range skips just its own entry.
    if (index == -1) break;
    if (index < 0 || index >= ELightGrid::kMaxLights) continue;
    EVec3 term;
    if (ShadowLightTerm(grid.GetLights()[index], point, term)) direction += term * weights[k].weight;
  }
}
