// A fixed ring of N items with ever-growing read and write counters: the head counter grows when
// items leave at the front, the tail counter on every insert (and shrinks on a removal behind the
// head). Item i (0 = head) lives in slot (head + i) mod N. Items are held by value and keep their
// contents until overwritten, so queuing never allocates. The movie loader's requests and the
// persons' action and routing queues are such rings.
#pragma once

#include <cstdint>

template <typename T, unsigned N>
class Queue {
 public:
  Queue() { Clear(); }

  void Clear() { m_head = m_tail = 0; }
  unsigned Count() const { return m_tail - m_head; }
  bool IsEmpty() const { return m_tail <= m_head; }

  // The item i places behind the head; i is not checked.
  T& Peek(unsigned i) { return m_items[(m_head + i) % N]; }
  const T& Peek(unsigned i) const { return m_items[(m_head + i) % N]; }
  // Copies item i into out; false when there is none.
  bool Peek(unsigned i, T& out) const {
    if (i >= Count()) return false;
    out = Peek(i);
    return true;
  }

  // Puts a copy of the item at position i, the items from i on moving one place back. False when
  // the ring is full or i lies beyond the end (nothing would fill the places between).
  bool Insert(const T& item, unsigned i) {
    const unsigned count = Count();
    if (count >= N || i > count) return false;
    for (unsigned j = count; j > i; --j) Peek(j) = Peek(j - 1);
    Peek(i) = item;
    ++m_tail;
    return true;
  }

  // Adds the item at the end; false when the ring is full.
  bool Enqueue(const T& item) { return Insert(item, Count()); }
  // Takes the head item; false when empty.
  bool Dequeue(T& out) {
    if (Count() == 0) return false;
    out = Peek(0);
    ++m_head;
    return true;
  }
  // Takes the head item into *out, or drops it when out is null; false when empty.
  bool Dequeue(T* out) {
    if (Count() == 0) return false;
    if (out != nullptr) *out = Peek(0);
    ++m_head;
    return true;
  }
  bool Contains(const T& item) const {
    for (unsigned i = 0; i < Count(); ++i)
      if (Peek(i) == item) return true;
    return false;
  }
  // Removes the first occurrence of the item; false when it is not queued.
  bool RemoveItem(const T& item) {
    for (unsigned i = 0; i < Count(); ++i)
      if (Peek(i) == item) return Remove(i, 1);
    return false;
  }

  // Removes n items from position i on. False (and nothing changes) when fewer than i + n items
  // are queued.
  bool Remove(unsigned i, unsigned n) {
    const unsigned count = Count();
    if (uint64_t(i) + n > count) return false;
    if (i == 0) {
      m_head += n;
      return true;
    }
    for (unsigned j = i; j + n < count; ++j) Peek(j) = Peek(j + n);
    m_tail -= n;
    return true;
  }

 private:
  T m_items[N] = {};
  uint32_t m_head = 0;
  uint32_t m_tail = 0;
};
