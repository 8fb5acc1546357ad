// Where an object sits in the containment hierarchy: under a parent at one of the parent's
// hierarchy slots (0 stacked on it, k + 1 in its containment slot k), or as the root of a tile
// (no parent, slot -1). Valid when the position lies on the lot.
#pragma once

#include "game/simulator/objects/TileCoordinates.h"

class cXObject;

struct HierarchySite {
  HierarchySite() = default;
  // A place under the parent at a hierarchy slot, on the parent's level.
  HierarchySite(cXObject* parentObject, const FTilePt& at, int hierarchySlot);

  bool valid = false;
  FTilePt location{FInt(-1), FInt(-1)};
  cXObject* parent = nullptr;
  int slot = -1;
  int level = 0;
};
