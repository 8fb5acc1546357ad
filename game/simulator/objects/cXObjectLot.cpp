// An object's registration on the lot it stands on.
#include "base/EVec2.h"
#include "base/EVec3.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"

namespace {

constexpr int kObjectLotSlot = 72;

// Only x and y choose the lot; the height plays no part.
AbstractLot* ObjectLotAt(const EVec3& position) {
  const TileWorldServices* lots = cFixedWorld::GetServices();
  return lots != nullptr ? lots->GetLotAt(EVec2(position.x, position.y)) : nullptr;
}

}  // namespace

// Expects the object's location to be updated already, with previous holding the old one. Two null
// lots count as equal, so without force nothing happens.
void cXObject::UpdateAndRegisterLot(const EVec3& previous, bool force) {
  if (IsVehicle()) return;
  AbstractLot* from = ObjectLotAt(previous);
  AbstractLot* to = ObjectLotAt(GetLocationVec());
  if (from == to && !force) return;
  TileWorldServices* lots = cFixedWorld::GetServices();
  if (lots == nullptr) return;
  // With force and an unchanged lot this is a re-registration, so removal has to come before
  // adding.
  if (from != nullptr) lots->RemoveObjectFromLOM(from, this);
  if (to != nullptr) {
    lots->AddObjectToLOM(to, this);
    SetData(kObjectLotSlot, lots->GetLotID(to));
  }
}

void cXObject::LeaveLot() {
  // A lot was found, so GetServices() has just returned non-null.
  if (AbstractLot* lot = ObjectLotAt(GetLocationVec()))
    cFixedWorld::GetServices()->RemoveObjectFromLOM(lot, this);
}
