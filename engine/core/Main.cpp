/*
 * Brings the program up on the initial thread, heaps before anything else, then hands the work to
 * the application thread and idles.
 */
#include "engine/core/Main.h"

#include "base/core/EGlobalManager.h"
#include "base/thread/EThread.h"
#include "engine/core/EApp.h"
#include "engine/core/EEngine.h"
#include "engine/ngc/ENgcEngine.h"

EThread _idleThread;

int GameMain(int argc, char** argv) {
  MainInit(argc, argv);
  StartMainThread();
  return 0;
}

void MainInit(int argc, char** argv) {
  ENgcEngine::InitMemoryManager();
  ENgcEngine::InitConsole();
  EGlobalManager::Startup();
  _pApp->SetArgs(argc, argv);
  _idleThread.AttachToCallingThread();
  _idleThread.SetThreadName("Idle");
}

void StartMainThread() {
  _pApp->CreateAndStartAppThread();
  _idleThread.SetPriority(0);
  _pEngine->Idle();
  // Reaching this point would be undefined behaviour, so Idle must not return.
  __builtin_unreachable();
}
