// A read-only view of a counted array inside loaded data: the element count is the big-endian
// unsigned 32-bit word stored immediately before the first element.
//
// The view is one 32-bit word so that it can be a field of a record that overlays a loaded image:
// the signed distance in bytes from the word itself to the first element, native byte order, 0 for
// no array (an empty vector). Relocating an image rewrites each such word to that distance. Because
// the distance is relative to the view's own address, a view cannot be copied; pass it by
// reference.
#pragma once

#include <cstdint>

#include "base/ByteOrder.h"

template <typename T>
class VECTOR {
 public:
  VECTOR() = default;
  VECTOR(const VECTOR&) = delete;
  VECTOR& operator=(const VECTOR&) = delete;

  // The stored count, 0 for an empty view.
  uint32_t size() const {
    const unsigned char* first = reinterpret_cast<const unsigned char*>(begin());
    if (first == nullptr) return 0;
    return LoadBE32(first - 4);
  }
  bool empty() const { return size() == 0; }

  const T* begin() const {
    if (m_offset == 0) return nullptr;
    return reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(this) + m_offset);
  }
  const T* end() const { return begin() + size(); }

  // Unchecked.
  const T& operator[](unsigned long index) const { return begin()[index]; }

  // The element, or null when the index is outside 0 .. size-1.
  const T* VectorGetByIndex(int index) const {
    if (index < 0 || static_cast<uint32_t>(index) >= size()) return nullptr;
    return begin() + index;
  }

  // Points the view at an array (null empties it). False, and an empty view, when the array is too
  // far from the view for a 32-bit distance.
  bool SetData(const T* data) {
    m_offset = 0;
    if (data == nullptr) return true;
    const intptr_t distance = reinterpret_cast<intptr_t>(data) - reinterpret_cast<intptr_t>(this);
    if (distance == 0 || distance < INT32_MIN || distance > INT32_MAX) return false;
    m_offset = static_cast<int32_t>(distance);
    return true;
  }

 private:
  int32_t m_offset = 0;
};

static_assert(sizeof(VECTOR<float>) == 4);
