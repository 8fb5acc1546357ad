// A person's lifetime rewards, owned by the person record: the rewards bought with lifetime
// happiness that the person owns, whether one may be bought, buying it, and the factors by which
// five of them slow the decay of a need.
#pragma once

#include <cstdint>
#include <map>

class ReconBuffer;
class Neighbor;

namespace Simulation {

// A reward number: 0 to 15 name the rewards of the table; the owned mask has room for 32.
using LifetimeReward = int;

class LifetimeRewardManager {
 public:
  explicit LifetimeRewardManager(Neighbor* record = nullptr) : m_record(record) {}
  virtual ~LifetimeRewardManager() = default;
  LifetimeRewardManager(const LifetimeRewardManager&) = delete;
  LifetimeRewardManager& operator=(const LifetimeRewardManager&) = delete;
  Neighbor* GetNeighbor() const { return m_record; }
  // Its part of the person record's save stream: from version 174 the owned mask (32-bit). A read
  // rebuilds the need factors of the owned rewards without touching the needs' values, which were
  // saved with those factors already applied.
  void DoStream(ReconBuffer* stream, int version);
  uint32_t GetOwnedMask() const { return m_owned; }

  // Bit r of the owned mask; a number past the mask's 32 bits names no reward and is not owned.
  bool HasLifetimeReward(LifetimeReward reward) const {
    return reward >= 0 && reward < kMaskBits && (m_owned & (1u << reward)) != 0;
  }
  // Sets bit r and applies the reward's need factor at once; a number past the mask is ignored.
  void AddLifetimeReward(LifetimeReward reward);

  // The table's rewards (0 to 15) the owner's life stage allows; others never.
  bool IsRewardAgeSuitable(LifetimeReward reward) const;
  // Age-suitable, not owned, and costing less than the owner's lifetime happiness score.
  bool IsRewardAvailable(LifetimeReward reward) const;
  // Pays the cost from the score and adds the reward; false when it is not available.
  bool BuyLifetimeReward(LifetimeReward reward);
  static bool IsValidReward(LifetimeReward reward);
  static uint32_t GetRewardCost(LifetimeReward reward);
  static float GetRewardCustomValue(LifetimeReward reward);
  static uint32_t GetRewardIcon(LifetimeReward reward);
  static const unsigned short* GetRewardName(LifetimeReward reward);
  static const unsigned short* GetRewardDescription(LifetimeReward reward);
  // The cost of the cheapest reward of the table.
  static float GetLowestRewardCost();

  // The need factors: adding sets the reward's need to its custom value and moves the need's
  // deficit by it now; removing sets it back to 1.
  void ChangeCommodityModifiers(LifetimeReward reward, bool add);
  // The factors of every owned reward, values untouched.
  void UpdateCommodityModifiers();
  // The factor of a change of the need: 1 for a rise, the owned reward's factor for a fall.
  float GetCommodityModifier(uint32_t kind, float delta) const;

 private:
  static constexpr int kMaskBits = 32;
  void SetModifiers(LifetimeReward reward, bool add, bool applyNow);

  Neighbor* m_record;
  uint32_t m_owned = 0;
  std::map<uint32_t, float> m_modifiers;
};

}  // namespace Simulation
