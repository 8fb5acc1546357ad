// An object's registration on the lot it stands on.
#include "base/EVec2.h"
#include "base/EVec3.h"
#include "game/level/lots/AbstractLot.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"

namespace {

constexpr int kObjectLotSlot = 72;

AbstractLot* ObjectLotAt(const EVec3& position) {
  const TileWorldServices* lots = cFixedWorld::GetServices();
  return lots != nullptr ? lots->GetLotAt(EVec2(position.x, position.y)) : nullptr;
}

}  // namespace

void cXObject::UpdateAndRegisterLot(const EVec3& previous, bool force) {
  if (IsVehicle()) return;
  AbstractLot* from = ObjectLotAt(previous);
  AbstractLot* to = ObjectLotAt(GetLocationVec());
  if (from == to && !force) return;
  if (from != nullptr) from->RemoveObjectFromLOM(this);
  if (to != nullptr) {
    to->AddObjectToLOM(this);
    SetData(kObjectLotSlot, to->GetLotID());
  }
}

void cXObject::LeaveLot() {
  if (AbstractLot* lot = ObjectLotAt(GetLocationVec())) lot->RemoveObjectFromLOM(this);
}
