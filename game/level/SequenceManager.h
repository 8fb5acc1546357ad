// The end-of-game sequences of the level, updated once per live-mode frame with the frame time.
// PENDING(SequenceManager): the sequences themselves; what exists is the time they have been run
// for.
#pragma once

class SequenceManager {
 public:
  static void UpdateSequenceManager(float dt) { s_time += dt; }
  static float GetSequenceTime() { return s_time; }

 private:
  static inline float s_time = 0.0f;
};
