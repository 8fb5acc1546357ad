#include "game/simulator/goals/LifetimeRewardManager.h"

#include "game/simulator/files/ReconBuffer.h"

namespace Simulation {

namespace {
// The first save version that keeps the owned rewards.
constexpr int kLifetimeRewardsFirstVersion = 174;
}  // namespace

void LifetimeRewardManager::DoStream(ReconBuffer* stream, int version) {
  if (version < kLifetimeRewardsFirstVersion) return;
  stream->Recon32(&m_owned);
}

}  // namespace Simulation
