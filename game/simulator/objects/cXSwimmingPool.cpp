/*
 * Keeps each lot's record of its pool in step as a pool group is loaded, placed, picked up or
 * destroyed. Only the lead part registers, so a lot's entry stands for the whole group, and
 * CanPlace compares that entry with the group's lead to refuse a second pool.
 */
#include "game/simulator/objects/cXSwimmingPool.h"

#include "base/EVec2.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"

cXSwimmingPool::~cXSwimmingPool() {
  TileWorldServices* lots = cFixedWorld::GetServices();
  if (lots == nullptr) return;
  for (int i = 0; i < lots->GetNumLogicalLots(); ++i) {
    LogicalLot* lot = lots->GetLogicalLotFromIndex(i);
    if (lots->GetSwimmingPool(lot) == this) lots->SetSwimmingPool(lot, nullptr);
  }
}

LogicalLot* cXSwimmingPool::GetLogicalLot(const FTilePt& point) {
  TileWorldServices* lots = cFixedWorld::GetServices();
  if (lots == nullptr) return nullptr;
  return lots->GetLogicalLotPtrFromPosition(
      EVec2(static_cast<float>(point.x.Integer()), static_cast<float>(point.y.Integer())));
}

void cXSwimmingPool::SetupPoolToLot() {
  if (!IsLeadObject()) return;
  LogicalLot* lot = GetLogicalLot(GetLocation());
  // A lot was found, so the services exist. Unlike Place, this replaces whatever pool the lot had.
  if (lot != nullptr) cFixedWorld::GetServices()->SetSwimmingPool(lot, this);
}

void cXSwimmingPool::ReconStream(ReconBuffer* buffer, int version, bool placeholder) {
  cXMTObject::ReconStream(buffer, version, placeholder);
  if (buffer->IsReading()) SetupPoolToLot();
}

bool cXSwimmingPool::CanPlace(const FTilePt& point, int level, cXObject* container, int slot) {
  LogicalLot* lot = GetLogicalLot(point);
  if (lot == nullptr) return false;
  cXObject* pool = cFixedWorld::GetServices()->GetSwimmingPool(lot);
  // Comparing with the group's lead lets any part ask, and lets a pool move within its own lot.
  if (pool != nullptr && pool != GetFirstMultiTileObject()) return false;
  return cXMTObject::CanPlace(point, level, container, slot);
}

void cXSwimmingPool::Place(const FTilePt& point, int level, cXObject* container, int slot) {
  // The base class places first, so that GetLocation gives the new position for the lookup below.
  cXMTObject::Place(point, level, container, slot);
  if (!IsLeadObject()) return;
  LogicalLot* lot = GetLogicalLot(GetLocation());
  TileWorldServices* lots = cFixedWorld::GetServices();
  // An existing entry is kept, even if this group was placed without asking CanPlace.
  if (lot != nullptr && lots->GetSwimmingPool(lot) == nullptr) lots->SetSwimmingPool(lot, this);
}

void cXSwimmingPool::Pickup() {
  if (IsLeadObject()) {
    // The lot is found from the current location, so this has to happen before the base class
    // picks the group up.
    LogicalLot* lot = GetLogicalLot(GetLocation());
    TileWorldServices* lots = cFixedWorld::GetServices();
    if (lot != nullptr && lots->GetSwimmingPool(lot) == this) lots->SetSwimmingPool(lot, nullptr);
  }
  cXMTObject::Pickup();
}
