// The start, normal and end morph values of each species and region.
// PENDING(MorphTargetParam): the per-species values of the morph tables; until they are read every
// region's normal value is 0.
#pragma once

namespace MorphTargetParam {
inline float GetMorphValNormal(int species, int region) { return (void)species, (void)region, 0.0f; }
}  // namespace MorphTargetParam
