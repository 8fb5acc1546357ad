#include "game/simulator/objects/HierarchySite.h"

#include "game/simulator/objects/cXObject.h"

HierarchySite::HierarchySite(cXObject* parentObject, const FTilePt& at, int hierarchySlot)
    : valid(true),
      location(at),
      parent(parentObject),
      slot(hierarchySlot),
      level(parentObject != nullptr ? parentObject->GetLevel() : 0) {}
