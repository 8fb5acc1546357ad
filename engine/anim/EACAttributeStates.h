// A pose: the animated state of every node of a skeleton and the 24 morph weights of the model.
// The animation controller owns one (its pose) and shares three scratch poses between all
// controllers while it blends tracks together.
#pragma once

#include <cstdint>
#include <cstring>

struct EACNodeState;

struct EACAttributeStates {
  static constexpr int kMorphWeightCount = 24;
  // Skeletons have at most this many nodes; the scratch poses have room for them.
  static constexpr int kMaxNodes = 128;

  // Copies the 24 weights (not their validity).
  void CopyMorphWeights(const EACAttributeStates& src) {
    if (m_morphWeights != nullptr && src.m_morphWeights != nullptr)
      std::memcpy(m_morphWeights, src.m_morphWeights, sizeof(float) * kMorphWeightCount);
  }

  EACNodeState* m_nodeStates = nullptr;  // one per skeleton node
  uint8_t m_morphWeightsValid = 0;
  float* m_morphWeights = nullptr;  // kMorphWeightCount
};
