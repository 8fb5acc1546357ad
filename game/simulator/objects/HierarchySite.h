// Small value types of the live objects' hierarchy: where an object sits in the containment
// hierarchy (HierarchySite: under a parent at one of the parent's hierarchy slots, 0 stacked on
// it, k + 1 in its containment slot k, or as the root of a tile with no parent and slot -1; valid
// when the position lies on the lot), where an object is or is to be placed (PlacementSpec: a tile
// or a containment slot of a container), and the walk over an object and everything stacked on it
// or contained in it (ObjectIterator).
#pragma once

#include "game/simulator/objects/TileCoordinates.h"

class cXObject;
struct PlacementSpec;

struct HierarchySite {
  HierarchySite() = default;
  // A place under the parent at a hierarchy slot (stored unchanged), on the parent's level.
  HierarchySite(cXObject* parentObject, const FTilePt& at, int hierarchySlot);
  // The place of a placement: its container as parent, its containment slot + 1 (-1 stays -1).
  explicit HierarchySite(const PlacementSpec* spec);
  // The object's own site.
  explicit HierarchySite(cXObject* object);

  bool valid = false;
  FTilePt location{FInt(-1), FInt(-1)};
  cXObject* parent = nullptr;
  int slot = -1;
  int level = 0;
};

struct PlacementSpec {
  // A place with that validity (false: out of the world), no container.
  explicit PlacementSpec(bool isValid);
  // The object's own place.
  explicit PlacementSpec(cXObject* object);
  // A valid place on the tile, or in the container's containment slot; a slot the container has
  // puts the place at the container's location; without container the slot is -1.
  PlacementSpec(const FTilePt& at, int onLevel, cXObject* inContainer, int slot);

  bool valid = false;
  FTilePt location{FInt(-1), FInt(-1)};
  cXObject* container = nullptr;
  int containerSlot = -1;
  int level = 0;

  // While set, the placement test refuses tiles without a roof (code 10).
  static bool sLookingForRoof;
};

class ObjectIterator {
 public:
  // Stored with the iterator for its callers; the walk does not read it.
  enum IterateType { kIterateAll = 0 };

  // From the object the live-object manager records for the tile (finished when none).
  ObjectIterator(const CTilePt& tile, IterateType type);
  void init(const CTilePt& tile, IterateType type);
  ObjectIterator(cXObject* start, IterateType type)
      : m_start(start), m_current(start), m_type(type) {}
  ObjectIterator& operator=(const ObjectIterator&) = default;

  bool finished() const { return m_current == nullptr; }
  cXObject* operator*() const { return m_current; }
  IterateType GetType() const { return m_type; }
  // The next object of a pre-order walk of the hierarchy slots below the start object.
  ObjectIterator& operator++();

 private:
  cXObject* m_start = nullptr;
  cXObject* m_current = nullptr;
  IterateType m_type = kIterateAll;
  // The links come from saved data: a walk that loops ends after as many steps as there can be
  // objects.
  int m_steps = 0;
};
