// A person's lifetime rewards, owned by the person record: which of the rewards bought with
// lifetime happiness the person owns.
// PENDING(LifetimeRewardManager): the reward table (names, costs, icons, custom values), buying
// and the commodity modifiers.
#pragma once

#include <cstdint>

class ReconBuffer;
class Neighbor;

namespace Simulation {

// A reward number: bit r of the owned mask.
using LifetimeReward = int;

class LifetimeRewardManager {
 public:
  explicit LifetimeRewardManager(Neighbor* record = nullptr) : m_record(record) {}
  LifetimeRewardManager(const LifetimeRewardManager&) = delete;
  LifetimeRewardManager& operator=(const LifetimeRewardManager&) = delete;
  Neighbor* GetNeighbor() const { return m_record; }
  // Its part of the person record's save stream: from version 174 the owned mask (32-bit).
  // PENDING(LifetimeRewardManager): a read rebuilds the commodity modifiers of the owned rewards
  // (UpdateCommodityModifiers).
  void DoStream(ReconBuffer* stream, int version);
  uint32_t GetOwnedMask() const { return m_owned; }

  // Bit r of the owned mask; a number past the mask's 32 bits names no reward and is not owned.
  bool HasLifetimeReward(LifetimeReward reward) const {
    return reward >= 0 && reward < kMaskBits && (m_owned & (1u << reward)) != 0;
  }
  // The cost of the cheapest reward. PENDING(LifetimeRewardManager): from the reward table; until
  // it exists no reward can be afforded.
  static float GetLowestRewardCost() { return 3.0e38f; }
  // Sets bit r; a number past the mask is ignored.
  // PENDING(LifetimeRewardManager): the reward's commodity modifiers are applied.
  void AddLifetimeReward(LifetimeReward reward) {
    if (reward >= 0 && reward < kMaskBits) m_owned |= 1u << reward;
  }

 private:
  static constexpr int kMaskBits = 32;
  Neighbor* m_record;
  uint32_t m_owned = 0;
};

}  // namespace Simulation
