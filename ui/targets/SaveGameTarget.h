// The save screen of the system screens. What exists of it is its game-wide flag, which the
// console's shut-down check reads through the engine's hook (EngineHooks.h).
// PENDING(SaveGameTarget): the screen itself, with its dialogs, save steps and background write.
#pragma once

#include <atomic>

// Set while the save screen's write runs on the background thread: the application frame skips the
// game's state machines and the console refuses to reset or power off. Written only by the
// application thread, read by the application frame and by the console's event thread.
extern std::atomic<bool> g_backgroundSaveInProgress;
