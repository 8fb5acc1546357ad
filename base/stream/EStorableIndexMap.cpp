/*
 * Finds a storable's ordinal through a tree keyed by part of its address, comparing full pointers
 * in the array because different objects can share a key.
 */
#include "base/stream/EStorableIndexMap.h"

int EStorableIndexMap::Find(const EStorable* object) const {
  const uint32_t key = KeyOf(object);
  for (ERedBlackTree::Position p = m_tree.Find(key);
       p != nullptr && ERedBlackTree::GetKey(p) == key; p = m_tree.Next(p)) {
    const int ordinal = static_cast<int>(ERedBlackTree::GetValue(p));
    if (m_objects[ordinal] == object) return ordinal;
  }
  return -1;
}

int EStorableIndexMap::Add(const EStorable* object) {
  const int ordinal = m_objects.GetSize();
  if (!m_objects.Add(object)) return -1;
  if (m_tree.Insert(KeyOf(object), static_cast<uintptr_t>(ordinal), true) == nullptr) {
    // Takes the object back out, so that the array and the tree agree on the next ordinal.
    m_objects.SetSize(ordinal, m_objects.GetCapacity());
    return -1;
  }
  return ordinal;
}
