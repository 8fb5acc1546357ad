// A hidden button sequence: a list of button masks matched one per press against the first
// controller's raw button word. A wrong press (or a press with no button held) starts it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class KeySequenceManager {
 public:
  void AddKey(uint32_t mask) {
    keys.push_back(mask);
    progress = 0;
  }
  bool IsInitialised() const { return !keys.empty(); }
  bool Completed() const { return keys.empty() || progress == int32_t(keys.size()); }
  // One frame: `pressed` whether any button was pressed this frame, `raw` the held buttons.
  void Step(bool pressed, uint32_t raw) {
    if (Completed() || !pressed) return;
    progress = raw == keys[size_t(progress)] ? progress + 1 : 0;
  }
  // Step with the first player's controller.
  void Update();
  int32_t GetProgress() const { return progress; }

 private:
  std::vector<uint32_t> keys;
  int32_t progress = 0;
};
