// A lot of the town as the level holds it: its ID, whether it is public, and the persons
// registered on it.
// PENDING(AbstractLot): the lot's tree, bounds, datasets and streaming.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

class cXObject;

class AbstractLot {
 public:
  explicit AbstractLot(short id = 0, bool isPublic = false) : m_id(id), m_public(isPublic) {}
  short GetLotID() const { return m_id; }
  bool IsPublic() const { return m_public; }
  // The lot's kind (0 a house lot), from the world's lot table ("LotData") when the lot is laid
  // out.
  int GetLotKind() const { return m_lotKind; }
  void SetLotKind(int kind) { m_lotKind = kind; }
  void RegisterTuk(cXObject* person) {
    if (std::find(m_tuks.begin(), m_tuks.end(), person) == m_tuks.end()) m_tuks.push_back(person);
  }
  void UnregisterTuk(cXObject* person) {
    m_tuks.erase(std::remove(m_tuks.begin(), m_tuks.end(), person), m_tuks.end());
  }
  const std::vector<cXObject*>& GetTuks() const { return m_tuks; }
  // The lot for a need: the best child's best lot, down the tree, or this lot when no child suits.
  // PENDING(LotsLayout): the lot tree with its children and their time-slice score modifiers is
  // read from the level; until then a lot has no children and answers itself.
  AbstractLot* FindBestLot(uint32_t commodity, cXObject* person) {
    (void)commodity;
    (void)person;
    return this;
  }
  // PENDING(AbstractLot): the lot's object lists and per-need groups; until then the objects
  // placed on the lot, in placing order.
  void AddObject(cXObject* object) { m_objects.push_back(object); }
  // The lot's object list as an object's move keeps it: added once, removed when it leaves.
  void AddObjectToLOM(cXObject* object) {
    if (std::find(m_objects.begin(), m_objects.end(), object) == m_objects.end())
      m_objects.push_back(object);
  }
  void RemoveObjectFromLOM(cXObject* object) {
    m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), object), m_objects.end());
  }
  const std::vector<cXObject*>& GetObjects() const { return m_objects; }
  // The lot's valid furniture whose master definition's group field equals the group.
  // PENDING(AbstractLot): the definition's furniture type code and group field and the evict rule
  // of its catalogue entry are not read yet; until then no object counts as furniture of a group.
  int GetCountOfFurnitureObjectsFromGroup(short group) const {
    (void)group;
    return 0;
  }

 private:
  short m_id;
  bool m_public;
  int m_lotKind = 0;
  std::vector<cXObject*> m_tuks;
  std::vector<cXObject*> m_objects;
};
