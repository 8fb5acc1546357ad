// A door, gate or window: a part of a multi-tile object of type 8 through which persons route
// between rooms.
// PENDING(cXPortal): the portal's routes (InitPortalRoute, its beginning and failure trees, the
// route scores), its locks, the known portals of its lot and the portal search, and the wall
// portal's other side across its wall segment; until they come a portal knows its other side within
// its own group.
#pragma once

#include "game/simulator/objects/cXMTObject.h"

class cXPortal : public cXMTObject {
 public:
  explicit cXPortal(ObjSelector* selector, cXMTObject* leader = nullptr)
      : cXMTObject(selector, leader) {}

  // The portal on the other side: the first other part of its group that is a portal with an
  // entry-point 15 tree; null when there is none.
  cXObject* GetOtherSide();
};
