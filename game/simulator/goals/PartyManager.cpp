/*
 * Hands out the one shared manager and gives fixed answers, a null party and false, whatever
 * person or type is passed in.
 */
#include "game/simulator/goals/PartyManager.h"

namespace Simulation {

PartyManager* PartyManager::GetInstance() {
  static PartyManager instance;
  return &instance;
}

PartyEvent* PartyManager::GetPartyHostedByTuk(const Neighbor* person, int type) const {
  (void)person, (void)type;
  // No party is ever made.
  return nullptr;
}

bool PartyManager::IsTukPreparingAParty(const Neighbor* person, int type) const {
  (void)person, (void)type;
  return false;
}

}  // namespace Simulation
