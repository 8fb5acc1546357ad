// Test helpers for the thread library: run a body as the initial thread of a virtual-time run, and
// an EThread that runs a function. Used only by the *_test.cpp files of this folder.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/thread/EThread.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSTestSupport.h"

namespace threadtest {

// Runs `body` on the initial thread (OS priority 16) under virtual time; returns the run's status.
inline int RunVirtual(std::function<void()> body) {
  return ostest::RunBody(std::move(body), OSSecondsToTicks(3600));
}

class LambdaThread : public EThread {
 public:
  explicit LambdaThread(std::function<void()> body) : m_body(std::move(body)) {}
  int Main() override {
    m_body();
    return 0;
  }

 private:
  std::function<void()> m_body;
};

// Engine priorities by the OS priority they map to, around the initial thread's 16.
constexpr int kMoreUrgent = 9;  // OS 3
constexpr int kLessUrgent = 0;  // OS 30

}  // namespace threadtest
