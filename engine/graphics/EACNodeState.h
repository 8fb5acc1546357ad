// The animated state of one skeleton node, as the animation controller leaves it for drawing: one
// record per node, indexed by node number. Hierarchical model drawing reads the hidden flag.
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

  EQuat rotation;
  EVec3 translation;  // local; after the node matrices are computed, the node's world position
  EVec3 scale;
  uint16_t tint[3];  // fractions of 65535
  float firstScalar;
  float secondScalar;
  float fieldOfView;
  uint32_t flags;
};
