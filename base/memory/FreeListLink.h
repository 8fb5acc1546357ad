// The link word of a free-list element: the next free element's address, stored in the element's
// first bytes, which may lie at any alignment the element size allows.
#pragma once

#include <cstring>

inline void* FreeListNext(const void* element) {
  void* next;
  std::memcpy(&next, element, sizeof(next));
  return next;
}

inline void SetFreeListNext(void* element, void* next) {
  std::memcpy(element, &next, sizeof(next));
}
