// The manager of the sprites drawn over world objects (thought balloons, icons).
// PENDING(ESpriteRenderMan): the sprites themselves and their drawing; what exists is the set of
// objects that hold a sprite renderer and the slots marked for an update.
#pragma once

#include <set>

class cXObject;

class ESpriteRenderMan {
 public:
  void Add(cXObject* object) { m_objects.insert(object); }
  void Mark(cXObject* object) { m_objects.erase(object); }
  void Set(int slot) { m_updatedSlots.insert(slot); }
  bool Holds(cXObject* object) const { return m_objects.count(object) != 0; }
  bool IsSlotUpdated(int slot) const { return m_updatedSlots.count(slot) != 0; }

 private:
  std::set<cXObject*> m_objects;
  std::set<int> m_updatedSlots;
};
