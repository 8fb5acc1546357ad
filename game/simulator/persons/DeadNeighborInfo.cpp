/*
 * Copies out of a person record the little that is kept after a death: the name, and the score and
 * completed counts for the household's totals. The constructors take a snapshot, so later changes
 * to the record are not seen, and a null record leaves the defaults in place.
 */
#include "game/simulator/persons/DeadNeighborInfo.h"

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/Neighbor.h"

DeadNeighborInfo::DeadNeighborInfo(const Neighbor* record) {
  ObjSelector* selector = record != nullptr ? record->GetSelector() : nullptr;
  if (selector == nullptr) return;
  // A person the player made keeps the names given; the others are named by the catalogue.
  if (selector->FromUserObject()) {
    selector->GetUserFullName(m_fullName);
  } else if (const unsigned short* name = selector->GetSelectorCatalogName(false)) {
    m_fullName = name;
  }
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

// The version is not consulted here, so a change of layout would need a test on it.
void DeadNeighborInfo::DoStream(ReconBuffer* stream, int version) {
  (void)version;
  stream->ReconString(m_fullName);
}

void PlayerDeadTukInfo::DoStream(ReconBuffer* stream, int version) {
  (void)version;
  stream->ReconFloat(&lifetimeHappinessScore);
  // A local carries each count through the stream; a value read lands in it and is then stored in
  // the field.
  int value = completedOpportunities;
  stream->Recon32(&value);
  completedOpportunities = value;
  value = completedWishes;
  stream->Recon32(&value);
  completedWishes = value;
  stream->ReconBool(&lifetimeWishCompleted);
}
