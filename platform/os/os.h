// The console operating system as the game calls it: time base, interrupts, threads, semaphores,
// mutexes, alarms, memory arenas, caches, fast casts, reset and power. Our own declarations of the
// calls the game makes; the host side (time modes, starting a run, devices posting interrupts) is
// in platform/os/OSHost.h.
//
// One core: exactly one emulated thread runs at a time, the most urgent ready one (priority 0 most
// urgent, 31 least), first come first served within a priority, with no time slicing.
// Interrupt-level callbacks (alarms, and the devices' completions) run under the interrupt lock
// that OSDisableInterrupts takes.
#pragma once

#include <cstdint>

typedef int32_t BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// ---- Time base ---------------------------------------------------------------------------------
typedef int64_t OSTime;   // 64-bit time base, counts from 2000-01-01 00:00:00
typedef uint32_t OSTick;  // low 32 bits of the time base

uint32_t OSGetBusClock();  // 243,000,000 Hz, as the console reports it in its boot information
#define OS_BUS_CLOCK (OSGetBusClock())
#define OS_TIMER_CLOCK (OS_BUS_CLOCK / 4)  // the time base runs at a quarter of the bus clock

#define OSTicksToSeconds(ticks) ((ticks) / OS_TIMER_CLOCK)
#define OSTicksToMilliseconds(ticks) ((ticks) / (OS_TIMER_CLOCK / 1000))
#define OSTicksToMicroseconds(ticks) (((ticks)*8) / (OS_TIMER_CLOCK / 125000))
#define OSSecondsToTicks(sec) ((OSTime)(sec)*OS_TIMER_CLOCK)
#define OSMillisecondsToTicks(msec) ((OSTime)(msec) * (OS_TIMER_CLOCK / 1000))
#define OSMicrosecondsToTicks(usec) (((OSTime)(usec) * (OS_TIMER_CLOCK / 125000)) / 8)

OSTime OSGetTime();
OSTick OSGetTick();

struct OSCalendarTime {
  int32_t sec;   // 0..59
  int32_t min;   // 0..59
  int32_t hour;  // 0..23
  int32_t mday;  // 1..31
  int32_t mon;   // 0..11
  int32_t year;  // e.g. 2009
  int32_t wday;  // 0..6, Sunday 0
  int32_t yday;  // 0..365
  int32_t msec;  // 0..999
  int32_t usec;  // 0..999
};
void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td);
OSTime OSCalendarTimeToTicks(const OSCalendarTime* td);

// ---- Interrupts ---------------------------------------------------------------------------------
// Each returns the previous state: TRUE when interrupts were enabled.
BOOL OSDisableInterrupts();
BOOL OSEnableInterrupts();
BOOL OSRestoreInterrupts(BOOL level);

// ---- Threads ------------------------------------------------------------------------------------
struct OSThread;
struct OSThreadQueue {
  OSThread* head;
  OSThread* tail;
};
struct OSThreadLink {
  OSThread* next;
  OSThread* prev;
};
struct OSContext {
  uint32_t reserved;
};
struct OSHostThread;  // the host side of an emulated thread

enum {
  OS_THREAD_STATE_EXITED = 0,
  OS_THREAD_STATE_READY = 1,
  OS_THREAD_STATE_RUNNING = 2,
  OS_THREAD_STATE_WAITING = 4,
  OS_THREAD_STATE_MORIBUND = 8,
};
enum { OS_THREAD_ATTR_DETACH = 1 };
enum { OS_PRIORITY_MIN = 0, OS_PRIORITY_MAX = 31 };

struct OSThread {
  OSContext context;
  uint16_t state;
  uint16_t attr;
  int32_t suspend;       // suspend count; the thread runs only at 0
  int32_t priority;      // effective priority
  int32_t base;          // base priority as set by create or OSSetThreadPriority
  void* val;             // exit value
  OSThreadQueue* queue;  // queue the thread waits on, or null
  OSThreadLink link;     // link in that queue
  OSThreadQueue queueJoin;
  void* stackBase;  // as given (top of stack)
  uint32_t stackSize;
  const char* name;    // for reports; null when unnamed
  OSHostThread* host;  // owned by the stand-in
};

typedef void* (*OSThreadStartFunction)(void* param);

// Creates the thread suspended (suspend count 1). The game's stack memory is recorded but the
// emulated thread runs on a host stack of its own.
BOOL OSCreateThread(OSThread* thread, OSThreadStartFunction func, void* param, void* stackTop,
                    uint32_t stackSize, int32_t priority, uint16_t attr);
int32_t OSResumeThread(OSThread* thread);   // returns the previous suspend count
int32_t OSSuspendThread(OSThread* thread);  // returns the previous suspend count
BOOL OSSetThreadPriority(OSThread* thread, int32_t priority);
int32_t OSGetThreadPriority(OSThread* thread);
OSThread* OSGetCurrentThread();
BOOL OSIsThreadSuspended(OSThread* thread);
BOOL OSIsThreadTerminated(OSThread* thread);
void OSYieldThread();
[[noreturn]] void OSExitThread(void* val);
void OSCancelThread(OSThread* thread);
BOOL OSJoinThread(OSThread* thread, void** val);
void OSDetachThread(OSThread* thread);
void OSSleepTicks(OSTime ticks);
#define OSSleepMilliseconds(msec) OSSleepTicks(OSMillisecondsToTicks(msec))
// Names the thread in deadlock reports (the game's own thread names are set through this).
void OSSetThreadName(OSThread* thread, const char* name);

// Stand-in calls without a console counterpart: what the console gets for free from running on
// one real core.
// TRUE when the record is a thread of the current run that has not ended; FALSE outside a run, for
// null, and for a record whose thread belonged to an earlier run (such a thread never runs again).
// A service started once per program tells by this that its thread went with an earlier run.
BOOL OSIsThreadAlive(const OSThread* thread);
// One pass of a busy wait (a loop that polls a flag without blocking). The caller keeps the core:
// no less urgent thread runs while it spins, as on the console. In virtual time the pass moves the
// time base to the next pending event and delivers it (one already due is delivered at once), so a
// flag set by an interrupt is seen at the time it is set; a more urgent thread that the event
// readies takes the core before the pass returns. In real time the pass pauses the host briefly.
// Outside a run it advances the time to the next event. Spinning at interrupt level, with
// interrupts disabled, or (virtual time) with nothing scheduled could never end: it panics, or
// ends the run as a deadlock.
void OSSpinWait();

void OSInitThreadQueue(OSThreadQueue* queue);
void OSSleepThread(OSThreadQueue* queue);   // blocks the caller on the queue
void OSWakeupThread(OSThreadQueue* queue);  // readies every thread on the queue

// ---- Semaphores and mutexes ---------------------------------------------------------------------
struct OSSemaphore {
  int32_t count;
  OSThreadQueue queue;
};
void OSInitSemaphore(OSSemaphore* sem, int32_t count);
int32_t OSWaitSemaphore(OSSemaphore* sem);     // returns the count before the wait took a unit
int32_t OSTryWaitSemaphore(OSSemaphore* sem);  // returns the count before; took a unit when > 0
int32_t OSSignalSemaphore(OSSemaphore* sem);   // returns the count before the signal
int32_t OSGetSemaphoreCount(OSSemaphore* sem);

// Recursive for its owner.
struct OSMutex {
  OSThreadQueue queue;
  OSThread* thread;  // owner, or null
  int32_t count;     // nesting count
};
void OSInitMutex(OSMutex* mutex);
void OSLockMutex(OSMutex* mutex);
void OSUnlockMutex(OSMutex* mutex);
BOOL OSTryLockMutex(OSMutex* mutex);

// ---- Alarms -------------------------------------------------------------------------------------
struct OSAlarm;
typedef void (*OSAlarmHandler)(OSAlarm* alarm, OSContext* context);
struct OSAlarm {
  OSAlarmHandler handler;
  uintptr_t tag;  // pointer-sized on the host: the game stores object pointers here
  OSTime fire;    // time base of the next firing
  OSAlarm* prev;
  OSAlarm* next;
  OSTime period;  // 0 for one-shot
  OSTime start;
  void* userData;
  uint64_t sequence;  // order of arming, to break ties between alarms due at the same time
};
void OSCreateAlarm(OSAlarm* alarm);
void OSSetAlarm(OSAlarm* alarm, OSTime tick, OSAlarmHandler handler);  // one-shot, tick from now
void OSSetPeriodicAlarm(OSAlarm* alarm, OSTime start, OSTime period, OSAlarmHandler handler);
void OSCancelAlarm(OSAlarm* alarm);
void OSSetAlarmTag(OSAlarm* alarm, uintptr_t tag);
void OSSetAlarmUserData(OSAlarm* alarm, void* data);
void* OSGetAlarmUserData(const OSAlarm* alarm);

// ---- Start-up and memory arenas -----------------------------------------------------------------
void OSInit();
void* OSGetMEM1ArenaLo();
void* OSGetMEM1ArenaHi();
void* OSGetMEM2ArenaLo();
void* OSGetMEM2ArenaHi();
void OSSetMEM1ArenaLo(void* lo);
void OSSetMEM1ArenaHi(void* hi);
void OSSetMEM2ArenaLo(void* lo);
void OSSetMEM2ArenaHi(void* hi);
#define OSGetArenaLo OSGetMEM1ArenaLo
#define OSGetArenaHi OSGetMEM1ArenaHi
#define OSSetArenaLo OSSetMEM1ArenaLo
#define OSSetArenaHi OSSetMEM1ArenaHi

// ---- Output and fatal halt ----------------------------------------------------------------------
void OSReport(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Prints the file, line and message and ends the program with a non-zero status.
[[noreturn]] void OSPanic(const char* file, int line, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

// ---- Caches (fences on the host) ----------------------------------------------------------------
void DCFlushRange(void* addr, uint32_t nBytes);
void DCFlushRangeNoSync(void* addr, uint32_t nBytes);
void DCStoreRange(void* addr, uint32_t nBytes);
void DCStoreRangeNoSync(void* addr, uint32_t nBytes);
void DCInvalidateRange(void* addr, uint32_t nBytes);
void ICInvalidateRange(void* addr, uint32_t nBytes);
void PPCSync();

// ---- Fast casts (the paired-single quantised conversions) ---------------------------------------
// Float to integer truncates toward zero and saturates to the target range; NaN gives 0.
void OSInitFastCast();
void OSf32tou8(const float* in, uint8_t* out);
void OSf32tou16(const float* in, uint16_t* out);
void OSf32tos8(const float* in, int8_t* out);
void OSf32tos16(const float* in, int16_t* out);
void OSu8tof32(const uint8_t* in, float* out);
void OSu16tof32(const uint16_t* in, float* out);
void OSs8tof32(const int8_t* in, float* out);
void OSs16tof32(const int16_t* in, float* out);

// ---- Reset, power, return to menu, launching another program ------------------------------------
typedef void (*OSResetCallback)();
typedef void (*OSPowerCallback)();
OSResetCallback OSSetResetCallback(OSResetCallback callback);  // returns the previous one
OSPowerCallback OSSetPowerCallback(OSPowerCallback callback);
uint32_t OSGetResetCode();  // 0 after a cold boot; 0x80000000 | code after OSRestart(code)
// These end the run with the exit statuses of OSHost.h (kOSExitPowerOff ...).
[[noreturn]] void OSShutdownSystem();
[[noreturn]] void OSRestart(uint32_t resetCode);
[[noreturn]] void OSReturnToMenu();
[[noreturn]] void OSReturnToDataManager();
// Launches the program at path on the disc; the argument list ends at its first null.
[[noreturn]] void OSExecl(const char* path, const char* arg0, ...);
