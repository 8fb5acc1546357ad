// The program: the host launcher sets up the platform and runs the game's entry (the console
// program's main) on the emulated initial thread. The application object is the game's (_app, an
// ETuksApp), built with the game's other static objects before main.
#include <cstdio>
#include <cstdlib>

#include "engine/core/DataFault.h"
#include "engine/core/Main.h"
#include "game/app/RunStatus.h"
#include "game/simulator/persons/InteractionReport.h"
#include "platform/host/Launcher.h"
#include "program/ProgramHooks.h"

// Plain new and delete place the game's objects on MainHeap. The platform allocates its own records
// from the host, so building the heaps (whose lock is an OS mutex) does not come back here.
bool QvPlainNewOnHeaps() { return true; }

int main(int argc, char** argv) {
  // The layers above the engine answer its questions through hooks, installed before anything runs.
  InstallProgramHooks();
  // The engine starts by reading the disc's resource index (EGlobalIndex): a data folder without
  // one is refused before the run, naming the folder.
  LauncherSetDataIndexFiles({"DATA/INDEX.IND", "DATA/INDEX1.IND"});
  // The summary line says where the game got to, from the words the game publishes each frame.
  LauncherSetStatusReporter(&CopyPublishedRunStatus);
  // The interactions the persons start and end go to the run's log (--log FILE).
  SetInteractionReporter(&LauncherLog);
  // Data the game cannot go on without (a damaged index, a missing archive) end the run with a
  // message and a status of their own instead of a black screen.
  SetDataFaultReporter(&LauncherDataFault);
  const int status = LauncherMain(argc, argv, &GameMain);
  // The game's static objects still hold threads of the run that has ended: leave without
  // destroying them.
  std::fflush(nullptr);
  std::_Exit(status);
}
