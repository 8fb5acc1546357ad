// The engine's thread object: every worker of the engine derives from it and overrides Main. It
// owns a stack taken from MainHeap (or uses one it is given), maps an engine priority 0..9 to an OS
// priority through PRIORITY_CONVERSION_TABLE, and lists itself in the global thread list while it
// has a thread.
//
//   class Worker : public EThread { int Main() override; };
//   worker.SetThreadName("Worker");
//   worker.Create(3, 32768, nullptr);  // created suspended
//   worker.Start();
#pragma once

#include <cstdint>

#include "base/TLinkedList.h"
#include "platform/os/os.h"

// Engine priority and OS priority (0 most urgent, 31 least), one row per engine priority.
extern const int PRIORITY_CONVERSION_TABLE[10][2];

class EThread {
  // Links of the global thread list.
  EThread* m_prevThread;
  EThread* m_nextThread;

 public:
  using ThreadList = TLinkedList<EThread, &EThread::m_prevThread, &EThread::m_nextThread>;

  EThread();
  // Destroys the thread if there is one, then frees an owned stack.
  virtual ~EThread();
  EThread(const EThread&) = delete;
  EThread& operator=(const EThread&) = delete;

  // The thread's work; the base does nothing.
  virtual int Main();

  // Sets up the stack and creates the OS thread suspended (detached), listed at the tail of the
  // thread list. False (stack freed) when the stack cannot be had, the OS refuses, or this object
  // already has a thread.
  bool Create(int priority, uint32_t stackSize, void* stack);
  // Uses the given stack (not owned), or takes `size` bytes aligned to 64 from MainHeap (owned);
  // fills the stack with 0xDB.
  bool SetupStack(uint32_t size, void* stack);
  void DeallocateStack();
  static void* ThreadEntryPoint(void* object);

  void Start();
  void SetPriority(int priority);
  // Lists an existing OS thread under this object, without a stack.
  void Attach(OSThread* thread);
  void AttachToCallingThread();
  // Unlists the object. On its own thread: ends the thread (does not return). Otherwise: cancels
  // the thread and frees the stack.
  void Destroy();

  bool IsCallingThread() const;
  static OSThread* GetCurrentThreadId();
  OSThread* GetOSThread() const { return m_thread; }
  void* GetStack() const { return m_stack; }
  uint32_t GetStackSize() const { return m_stackSize; }
  bool OwnsStack() const { return m_ownsStack; }
  bool IsStackFilled() const { return m_stackFilled; }
  // Keeps the pointer (not a copy) and names the OS thread for deadlock reports.
  void SetThreadName(const char* name);
  const char* GetThreadName() const { return m_name; }

  // The stack checks. The loaders call them at the points where a thread's stack could have
  // overrun (ValidateStack around its own work, ValidateAllStacks once a loop for every listed
  // thread); they check nothing: a stack whose 0xDB fill has been written into is not reported,
  // and no thread, stack or flag changes.
  void ValidateStack() {}
  static void ValidateAllStacks() {}
  static void PrintAllThreads();

  // The OS priority of an engine priority, or -1 when the table has no such row.
  static int ThreadPrioritiesIndependentToSpecific(int priority);

 private:
  OSThread m_osThread;
  OSThread* m_thread;
  void* m_stack;
  uint32_t m_stackSize;
  bool m_ownsStack;
  bool m_stackFilled;
  const char* m_name;
};

// Every EThread that has a thread, in order of creation or attachment.
extern EThread::ThreadList _threadList;
