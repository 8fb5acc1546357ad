#include "game/simulator/persons/DeadNeighborInfo.h"

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/Neighbor.h"

DeadNeighborInfo::DeadNeighborInfo(const Neighbor* record) {
  // PENDING(ObjSelector): the catalogue's full name of a selector the player did not make.
  if (record != nullptr && record->GetSelector() != nullptr &&
      record->GetSelector()->FromUserObject())
    record->GetSelector()->GetUserFullName(m_fullName);
}

PlayerDeadTukInfo::PlayerDeadTukInfo(const Neighbor* record) {
  if (record == nullptr) return;
  lifetimeHappinessScore = record->GetLifetimeHappinessScore();
  if (const auto* opportunities = record->GetOpportunityManager())
    completedOpportunities = opportunities->GetNumberOfCompletedOpportunities();
  if (const Simulation::WishesManager* wishes = record->GetWishesManager()) {
    completedWishes = wishes->GetCompletedWishesCount();
    lifetimeWishCompleted = wishes->IsLifetimeWishCompleted();
  }
}

void DeadNeighborInfo::DoStream(ReconBuffer* stream, int version) {
  (void)version;
  stream->ReconString(m_fullName);
}

void PlayerDeadTukInfo::DoStream(ReconBuffer* stream, int version) {
  (void)version;
  stream->ReconFloat(&lifetimeHappinessScore);
  int value = completedOpportunities;
  stream->Recon32(&value);
  completedOpportunities = value;
  value = completedWishes;
  stream->Recon32(&value);
  completedWishes = value;
  stream->ReconBool(&lifetimeWishCompleted);
}
