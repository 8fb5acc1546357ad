// The result of a placement test: the slot of a container the placement would use.
#pragma once

namespace InteractorModule {

struct PlacementData {
  // The object whose slot the placement uses.
  short containerId = 0;
  short slot = 0;
  // The placement goes into the container's slot.
  bool onSlot = false;
  // An input: a slot placement also turns the object to the way the slot faces.
  bool turnWithSlot = false;
};

}  // namespace InteractorModule
