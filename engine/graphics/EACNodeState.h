// The animated state of one skeleton node, as the animation controller leaves it for drawing: one
// record per node, indexed by node number. The controller samples tracks into these records,
// blends them together and turns them into node matrices; hierarchical model drawing reads the
// hidden flag. Flags tell which channels the animation gave.
#pragma once

#include <cstdint>

#include "base/EQuat.h"
#include "base/EVec3.h"

struct EACNodeState {
  // Flags.
  static constexpr uint32_t kTransformed = 0x1;
  static constexpr uint32_t kScaled = 0x2;
  static constexpr uint32_t kNonUniformScale = 0x4;
  static constexpr uint32_t kHidden = 0x8;  // the node's submodels are not drawn
  static constexpr uint32_t kTint = 0x20;
  static constexpr uint32_t kFirstScalar = 0x40;
  static constexpr uint32_t kSecondScalar = 0x80;
  static constexpr uint32_t kFieldOfView = 0x100;

  EACNodeState() { Clear(); }
  void Clear() {
    rotation.Id();
    translation.Set(0.0f, 0.0f, 0.0f);
    scale.Set(1.0f, 1.0f, 1.0f);
    for (uint16_t& c : tint) c = 65535;
    firstScalar = 1.0f;
    secondScalar = 10.0f;
    fieldOfView = 0.0f;
    flags = 0;
  }

  // The tint as fractions: each component c is kept as c x 65535, truncated (and held within 0
  // to 65535, so that an animated value outside 0 to 1 cannot wrap).
  void SetTint(const EVec3& c) {
    for (int i = 0; i < 3; ++i) {
      const float v = c[i] * 65535.0f;
      tint[i] = v > 0.0f ? (v < 65535.0f ? uint16_t(v) : uint16_t(65535)) : uint16_t(0);
    }
  }
  EVec3 GetTint() const {
    return EVec3(tint[0] / 65535.0f, tint[1] / 65535.0f, tint[2] / 65535.0f);
  }

  EQuat rotation;
  EVec3 translation;  // local; after the node matrices are computed, the node's world position
  EVec3 scale;
  uint16_t tint[3];  // fractions of 65535
  float firstScalar;
  float secondScalar;
  float fieldOfView;
  uint32_t flags;
};
