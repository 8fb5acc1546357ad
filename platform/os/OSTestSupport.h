// Test helpers for runs of the OS stand-in: run a lambda as the initial thread, spawn named threads
// running lambdas, and record a trace. Used only by tests (of the stand-in and of the code above
// it).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/OSHost.h"

namespace ostest {

struct Task {
  OSThread thread{};
  std::function<void*()> body;
  std::string name;
};

inline void* TaskEntry(void* arg) { return static_cast<Task*>(arg)->body(); }

// Runs `body` as the initial thread of a run that starts at console time `start`; the run's status.
inline int RunBody(std::function<void()> body, OSTime start,
                   OSTimeMode mode = OSTimeMode::Virtual) {
  OSHostConfig config;
  config.timeMode = mode;
  config.startTime = start;
  return OSHostRun(
      config,
      [](void* arg) {
        (*static_cast<std::function<void()>*>(arg))();
        return 0;
      },
      &body);
}

// Owns the threads of one run and the trace their bodies write. Threads that are still alive when
// the run ends never run again, so the records may go away with the harness.
class RunHarness {
 public:
  std::vector<std::string> m_trace;

  void Log(std::string line) { m_trace.push_back(std::move(line)); }

  // Creates a suspended thread (call OSResumeThread to start it).
  OSThread* Spawn(const std::string& name, int32_t priority, std::function<void*()> body,
                  uint16_t attr = 0) {
    Task& task = m_tasks.emplace_back();
    task.body = std::move(body);
    task.name = name;
    if (!OSCreateThread(&task.thread, &TaskEntry, &task, m_stack + sizeof(m_stack), sizeof(m_stack),
                        priority, attr)) {
      return nullptr;
    }
    OSSetThreadName(&task.thread, task.name.c_str());
    return &task.thread;
  }

  // Spawns and resumes a thread whose body returns nothing.
  OSThread* Start(const std::string& name, int32_t priority, std::function<void()> body,
                  uint16_t attr = 0) {
    OSThread* thread = Spawn(
        name, priority,
        [body = std::move(body)]() -> void* {
          body();
          return nullptr;
        },
        attr);
    if (thread != nullptr) OSResumeThread(thread);
    return thread;
  }

  int Run(std::function<int()> entry, OSHostConfig config = {}) {
    m_entry = std::move(entry);
    return OSHostRun(
        config, [](void* self) { return static_cast<RunHarness*>(self)->m_entry(); }, this);
  }

 private:
  std::deque<Task> m_tasks;
  std::function<int()> m_entry;
  alignas(64) char m_stack[64]{};  // the game's stacks are only recorded
};

}  // namespace ostest
