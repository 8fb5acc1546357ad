// The interpreter's stacks of value pointers (operands and contexts): a count, a capacity and an
// array from the player's non-collected pool. Push takes a reference and refuses when the stack is
// full; Pop releases the top value.
#pragma once

#include <cstdint>

#include "ui/player/TAVRA_PoolManager.h"

template <class T>
class KelBasePtrStack {
 public:
  explicit KelBasePtrStack(int capacity) : m_count(0), m_capacity(0), m_items(nullptr) {
    if (capacity > 0 && gpNonGCPoolManager) {
      m_items = static_cast<T**>(gpNonGCPoolManager->Allocate(uint32_t(capacity) * sizeof(T*)));
      if (m_items) m_capacity = capacity;
    }
  }
  ~KelBasePtrStack() {
    while (m_count > 0) Pop();
    if (m_items && gpNonGCPoolManager) {
      gpNonGCPoolManager->Deallocate(m_items, uint32_t(m_capacity) * sizeof(T*));
    }
  }
  KelBasePtrStack(const KelBasePtrStack&) = delete;
  KelBasePtrStack& operator=(const KelBasePtrStack&) = delete;

  int size() const { return m_count; }
  int capacity() const { return m_capacity; }
  // The i-th value from the top (0 is the top); null outside the stack.
  T* at(int i) const { return i >= 0 && i < m_count ? m_items[m_count - 1 - i] : nullptr; }
  T* top() const { return at(0); }
  // False when full: nothing is stored and no reference taken.
  bool Push(T* value) {
    if (m_count >= m_capacity) return false;
    if (value) value->AddRef();
    m_items[m_count++] = value;
    return true;
  }
  void Pop() {
    if (m_count == 0) return;
    T* value = m_items[--m_count];
    if (value) value->Release();
  }

 private:
  int m_count;
  int m_capacity;
  T** m_items;
};

template <class T>
class KelValuePtrStack : public KelBasePtrStack<T> {
 public:
  using KelBasePtrStack<T>::KelBasePtrStack;
  bool push(T* value) { return this->Push(value); }
  void pop() { this->Pop(); }
};
