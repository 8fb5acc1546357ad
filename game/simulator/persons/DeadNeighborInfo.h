// What the neighbourhood keeps of a dead person: its full name, and for members of the player's
// household what counts towards the household's totals.
#pragma once

#include <cstdint>

#include "game/simulator/files/BString2.h"

class Neighbor;
class ReconBuffer;

class DeadNeighborInfo {
 public:
  DeadNeighborInfo() = default;
  // The full name from the record's selector (empty without one).
  explicit DeadNeighborInfo(const Neighbor* record);
  const BString2& GetFullName() const { return m_fullName; }
  // The name.
  void DoStream(ReconBuffer* stream, int version);

 private:
  BString2 m_fullName;
};

struct PlayerDeadTukInfo {
  PlayerDeadTukInfo() = default;
  // The record's lifetime happiness score, and its managers' completed opportunities, completed
  // wishes and lifetime wish, each when the manager exists.
  explicit PlayerDeadTukInfo(const Neighbor* record);
  // The score (float), the opportunities and the wishes (32-bit each), the lifetime wish (a byte).
  void DoStream(ReconBuffer* stream, int version);

  float lifetimeHappinessScore = 0.0f;
  int32_t completedOpportunities = 0;
  int32_t completedWishes = 0;
  bool lifetimeWishCompleted = false;
};
