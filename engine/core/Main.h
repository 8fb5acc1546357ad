// The program's entry on the console and its two start-up steps. On the host the launcher calls
// GameMain on the emulated initial thread.
#pragma once

class EThread;

// The console program's main: MainInit, then StartMainThread, which never returns. Returns 0 (never
// reached).
int GameMain(int argc, char** argv);
// On the initial thread: the heaps, the console services, the global managers, the command line,
// and the initial thread attached as "Idle".
void MainInit(int argc, char** argv);
// Starts the "Application" thread, drops the initial thread to the lowest priority and runs the
// engine's idle loop on it. Never returns.
[[noreturn]] void StartMainThread();

// The initial thread, once MainInit has attached it.
extern EThread _idleThread;
