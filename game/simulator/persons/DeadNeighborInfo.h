// What the neighbourhood keeps of a dead person: its full name, and for members of the player's
// household what counts towards the household's totals.
// PENDING(DeadNeighborInfo): the streams of both records come with the neighbourhood record.
#pragma once

#include <cstdint>

#include "game/simulator/files/BString2.h"

class Neighbor;

class DeadNeighborInfo {
 public:
  DeadNeighborInfo() = default;
  // The full name from the record's selector (empty without one).
  explicit DeadNeighborInfo(const Neighbor* record);
  const BString2& GetFullName() const { return m_fullName; }

 private:
  BString2 m_fullName;
};

struct PlayerDeadTukInfo {
  PlayerDeadTukInfo() = default;
  // The record's lifetime happiness score, and its managers' completed opportunities, completed
  // wishes and lifetime wish, each when the manager exists.
  explicit PlayerDeadTukInfo(const Neighbor* record);

  float lifetimeHappinessScore = 0.0f;
  int32_t completedOpportunities = 0;
  int32_t completedWishes = 0;
  bool lifetimeWishCompleted = false;
};
