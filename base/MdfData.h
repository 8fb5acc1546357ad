// Fifteen single-byte settings of a model, all 0 after construction; the model resource gives them
// their meaning.
#pragma once

#include <cstdint>

struct MdfData {
  static constexpr int kCount = 15;
  uint8_t settings[kCount] = {};
};
