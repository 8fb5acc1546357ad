/*
 * Gives the event thread its two callbacks.
 */
#include "ui/targets/EngineHooks.h"

#include <atomic>

#include "engine/ngc/EventThread.h"
#include "ui/targets/SaveGameTarget.h"
#include "ui/targets/YulpHomeButton.h"

namespace {

bool IsBackgroundSaveInProgress() {
  // Acquire order: a reader that sees a release store of the flag also sees the writes made before
  // it.
  return g_backgroundSaveInProgress.load(std::memory_order_acquire);
}

}  // namespace

void InstallEngineHooks() {
  EventThreadHooks hooks;
  hooks.isBackgroundSaveInProgress = &IsBackgroundSaveInProgress;
  hooks.diskEjectUpdate = &HomeButton_DiskEjectUpdate;
  SetEventThreadHooks(hooks);
}
