#include "game/simulator/persons/DeadNeighborInfo.h"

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
  // PENDING(OpportunityManager): the count of completed opportunities; PENDING(WishesManager): the
  // count of completed wishes and whether the lifetime wish is completed.
}
