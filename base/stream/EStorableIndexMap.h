// The object-to-index map of a structure being written: each storable met gets the next ordinal
// (0, 1, 2, ... in the order they were first met). Host pointers are 64-bit, so the map is an
// ordered tree on the pointer's low 32 bits with the colliding entries checked one by one.
#pragma once

#include <cstdint>

#include "base/ERedBlackTree.h"
#include "base/TArray.h"

class EStorable;

class EStorableIndexMap {
 public:
  // The object's ordinal, or -1.
  int Find(const EStorable* object) const;
  // Gives the object the next ordinal and returns it; -1 when no memory could be had.
  int Add(const EStorable* object);
  int GetCount() const { return m_objects.GetSize(); }
  const EStorable* GetObject(int ordinal) const { return m_objects[ordinal]; }

 private:
  static uint32_t KeyOf(const EStorable* object) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object) >> 3);
  }

  ERedBlackTree m_tree;  // key: the pointer's low bits; value: the ordinal
  TArray<const EStorable*, TArrayDefaultAllocator> m_objects;
};
