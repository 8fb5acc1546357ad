/*
 * Each operation restores the interrupt level it found instead of simply enabling interrupts, so
 * it can be called inside a caller's own interrupts-off section. The templates are defined here,
 * so only the three types instantiated at the end can be linked.
 */
#include "base/thread/AtomicInt.h"

#include "platform/os/os.h"

namespace Qv {
namespace Thread {

template <typename T>
T AtomicInt<T>::SetValue(T value) {
  BOOL level = OSDisableInterrupts();
  T previous = m_value;
  m_value = value;
  OSRestoreInterrupts(level);
  return previous;
}

template <typename T>
T AtomicInt<T>::GetValue() const {
  // A read needs the section too: a 64-bit value may take two loads.
  BOOL level = OSDisableInterrupts();
  T value = m_value;
  OSRestoreInterrupts(level);
  return value;
}

template <typename T>
T AtomicInt<T>::Increment() {
  BOOL level = OSDisableInterrupts();
  T value = m_value + 1;
  m_value = value;
  OSRestoreInterrupts(level);
  return value;
}

template <typename T>
T AtomicInt<T>::Decrement() {
  BOOL level = OSDisableInterrupts();
  T value = m_value - 1;
  m_value = value;
  OSRestoreInterrupts(level);
  return value;
}

template class AtomicInt<int>;
template class AtomicInt<unsigned int>;
template class AtomicInt<uint64_t>;

}  // namespace Thread
}  // namespace Qv
