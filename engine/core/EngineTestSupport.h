// Test helpers for the engine's tests: a guard that patches a global for one test and puts it back
// even when an assertion ends the test first, and a run of a body as the initial thread of a
// virtual-time run. Used only by *_test.cpp files of engine/.
#pragma once

#include <functional>
#include <utility>

#include "platform/os/OSHost.h"

namespace enginetest {

// Holds a global's value from construction and puts it back on destruction; the two-argument form
// also sets the new value.
template <typename T>
class ScopedPatch {
 public:
  explicit ScopedPatch(T& target) : m_target(target), m_saved(target) {}
  ScopedPatch(T& target, T value) : m_target(target), m_saved(target) {
    m_target = std::move(value);
  }
  ~ScopedPatch() { m_target = m_saved; }
  ScopedPatch(const ScopedPatch&) = delete;
  ScopedPatch& operator=(const ScopedPatch&) = delete;

  const T& Saved() const { return m_saved; }

 private:
  T& m_target;
  T m_saved;
};

// Runs `body` as the initial thread (OS priority 16) of a run under virtual time whose time base
// starts at `startTime`; the run's status.
inline int RunVirtual(std::function<void()> body, OSTime startTime = 0) {
  OSHostConfig config;
  config.timeMode = OSTimeMode::Virtual;
  config.startTime = startTime;
  return OSHostRun(
      config,
      [](void* arg) {
        (*static_cast<std::function<void()>*>(arg))();
        return 0;
      },
      &body);
}

}  // namespace enginetest
