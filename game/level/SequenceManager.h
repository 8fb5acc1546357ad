// The end-of-game sequences of the level, updated once per live-mode frame with the frame time.
// PENDING(SequenceManager): the sequences themselves; what exists is the time they have been run
// for.
#pragma once

#include <cstdint>

#include "base/EMat4.h"

class SequenceManager {
 public:
  static void UpdateSequenceManager(float dt) { s_time += dt; }
  static float GetSequenceTime() { return s_time; }
  // The orientation a sequence gives the person it poses in the slot; with no sequence posing it,
  // the identity.
  static void GetTukOrientationForBoneRendering(uint32_t slot, EMat4& out) {
    (void)slot;
    out.Id();
  }

 private:
  static inline float s_time = 0.0f;
};
