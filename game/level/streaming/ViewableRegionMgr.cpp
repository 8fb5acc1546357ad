#include "game/level/streaming/ViewableRegionMgr.h"

#include "game/world/EHouse.h"
#include "game/world/instances/EIObjectMan.h"

int ViewableRegionMgr::InitStartupObjects(EHouse* house, int mask) {
  (void)mask;
  EIObjectMan* objects = house != nullptr ? house->GetObjectManager() : nullptr;
  return objects != nullptr ? objects->GiveEveryObjectItsInstance() : 0;
}
