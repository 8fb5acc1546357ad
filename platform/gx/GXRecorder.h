// The call recorder: when switched on, every GX and GD call is noted in order as text, "Name(arg,
// arg, ...)". Integers print in decimal, floats with %g, pointers as "ptr" or "null" (so that a
// recording does not depend on where memory lies).
//
// Calls come from the application thread and, in a real-time run, from interrupt-level callbacks on
// the host timer thread at the same time (the GPU breakpoint callback disables the breakpoint), so
// the recorder serialises its own state: the switch is atomic and the calls are appended and read
// under a lock.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class GXRecorder {
 public:
  bool Enabled() const { return m_enabled.load(std::memory_order_acquire); }
  void Enable(bool on) { m_enabled.store(on, std::memory_order_release); }
  void Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
  }
  // A copy of the calls noted so far.
  std::vector<std::string> Calls() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
  }
  void Add(std::string call) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(std::move(call));
  }

 private:
  std::atomic<bool> m_enabled{false};
  mutable std::mutex m_mutex;
  std::vector<std::string> m_calls;
};
