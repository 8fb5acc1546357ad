// The host side: runs, device events, buttons, the exit hook.
#include "platform/os/OSHost.h"

#include "platform/os/OSScheduler.h"

namespace {

// The callback is read when the event is delivered, not at the press, so one registered or removed
// in between counts. It is copied under the lock and called after that guard is gone.
void PressReset(void*) {
  OSResetCallback callback;
  {
    auto lock = OSScheduler::Get().Acquire();
    callback = OSScheduler::Get().m_resetCallback;
  }
  if (callback != nullptr) callback();
}

// Works as PressReset does, with the power callback; a null callback makes the press do nothing.
void PressPower(void*) {
  OSPowerCallback callback;
  {
    auto lock = OSScheduler::Get().Acquire();
    callback = OSScheduler::Get().m_powerCallback;
  }
  if (callback != nullptr) callback();
}

}  // namespace

int OSHostRun(const OSHostConfig& config, int (*entry)(void* arg), void* arg) {
  return OSScheduler::Get().Run(config, entry, arg);
}

uint64_t OSHostPostEvent(OSTime when, OSHostEventFunction function, void* context) {
  OSScheduler& s = OSScheduler::Get();
  auto lock = s.Acquire();
  return s.PostHostEvent(when, function, context);
}

bool OSHostCancelEvent(uint64_t id) {
  OSScheduler& s = OSScheduler::Get();
  auto lock = s.Acquire();
  return s.CancelHostEvent(id);
}

// The press only posts an event due now. Presses posted for the same time are delivered in the
// order they were made.
void OSHostPressResetButton() { OSHostPostEvent(OSScheduler::Get().Now(), &PressReset, nullptr); }

void OSHostPressPowerButton() { OSHostPostEvent(OSScheduler::Get().Now(), &PressPower, nullptr); }

void OSHostSetExitHook(void (*hook)(int status)) {
  auto lock = OSScheduler::Get().Acquire();
  OSScheduler::Get().SetExitHook(hook);
}

const OSHostConfig& OSHostGetConfig() { return OSScheduler::Get().Config(); }

bool OSHostIsRunning() {
  auto lock = OSScheduler::Get().Acquire();
  return OSScheduler::Get().Active();
}
