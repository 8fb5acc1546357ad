// The program: the host launcher sets up the platform and runs the game's entry (the console
// program's main) on the emulated initial thread.
#include <cstdio>
#include <cstdlib>

#include "engine/core/EApp.h"
#include "engine/core/Main.h"
#include "platform/host/Launcher.h"

// Whether plain new and delete place objects on the named heaps. Not yet: the OS stand-in allocates
// its own host records with plain new, and MainHeap's construction (its lock is an OS mutex) needs the
// OS first, so plain new on the heaps recurses at start-up. The game places its objects on the heaps
// explicitly (new (heap) T) meanwhile.
bool QvPlainNewOnHeaps() { return false; }

// The program's application object. Until the game's own application class exists, the engine's
// base application runs: its game hooks do nothing.
EApp _app;

int main(int argc, char** argv) {
  const int status = LauncherMain(argc, argv, &GameMain);
  // The game's static objects still hold threads of the run that has ended: leave without destroying
  // them.
  std::fflush(nullptr);
  std::_Exit(status);
}
