// The save screen of the system screens. The screen itself arrives with the front-end screens; what
// exists now is its game-wide flag, which the console's shut-down check reads.
#pragma once

// Set while the save screen's write runs on the background thread: the application frame skips the
// game's state machines and the console refuses to reset or power off. Written only by the
// application thread; read without a lock.
extern bool g_backgroundSaveInProgress;
