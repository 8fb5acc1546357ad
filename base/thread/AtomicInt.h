// An integer whose every access is atomic with respect to threads and interrupt handlers: the
// console has one core, so each access runs with interrupts disabled. The interrupt lock orders the
// accesses on the host too (interrupt-level callbacks take it), so the value is a plain one.
// Instantiated for int, unsigned int and uint64_t.
#pragma once

#include <cstdint>

namespace Qv {
namespace Thread {

template <typename T>
class AtomicInt {
 public:
  // The value is left as it is (zero for a static).
  AtomicInt() {}
  explicit AtomicInt(T value) { SetValue(value); }
  AtomicInt(const AtomicInt&) = delete;

  // Returns the previous value.
  T SetValue(T value);
  T GetValue() const;
  operator T() const { return GetValue(); }
  AtomicInt& operator=(T value) {
    SetValue(value);
    return *this;
  }
  AtomicInt& operator=(const AtomicInt&) = delete;

  // Return the new value.
  T Increment();
  T Decrement();
  T operator++() { return Increment(); }
  T operator--() { return Decrement(); }

 private:
  T m_value;
};

extern template class AtomicInt<int>;
extern template class AtomicInt<unsigned int>;
extern template class AtomicInt<uint64_t>;

}  // namespace Thread
}  // namespace Qv
