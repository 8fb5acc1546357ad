// A swimming pool: a multi-tile object whose lead part registers itself as the one pool of the
// logical lot it stands on. A second pool group is refused on a lot that has one.
#pragma once

#include "game/simulator/objects/cXMTObject.h"

class LogicalLot;

class cXSwimmingPool : public cXMTObject {
 public:
  cXSwimmingPool(ObjSelector* selector, cXMTObject* leader) : cXMTObject(selector, leader) {}
  // Every logical lot whose pool this is loses it: the live-object manager may delete a pool it
  // never picked up.
  ~cXSwimmingPool() override;

  bool IsSwimmingPool() const override { return true; }
  // The multi-tile stream; when reading, the lead registers with its lot.
  void ReconStream(ReconBuffer* buffer, int version, bool placeholder) override;
  // False off every logical lot, and on a lot whose pool is not this group's lead; otherwise the
  // group's test.
  bool CanPlace(const FTilePt& point, int level, cXObject* container, int slot) override;
  // The group's placement; then the lead becomes the pool of a lot that has none.
  void Place(const FTilePt& point, int level, cXObject* container, int slot) override;
  using cXMTObject::Place;
  // The lead first leaves its lot (when it is the lot's pool); then the group's pick-up.
  void Pickup() override;

  // The logical lot at the whole tiles of the point; null for none.
  static LogicalLot* GetLogicalLot(const FTilePt& point);
  // The lead becomes the pool of the lot it stands on.
  void SetupPoolToLot();
  bool HaveLOD() const { return false; }
  void* GetSwimmingPoolInstance() { return GetBaseITukInstance(); }
};
