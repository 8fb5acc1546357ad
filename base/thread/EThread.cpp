/*
 * Wraps an OS thread, either created with its own stack or attached from outside. Create prepares
 * the stack, makes the OS thread and lists the object; Start then resumes it, and ThreadEntryPoint
 * calls Main. An object is on _threadList while m_thread is set, so the code that changes one also
 * changes the other.
 */
#include "base/thread/EThread.h"

#include <cstring>

#include "base/memory/QvHeap.h"

const int PRIORITY_CONVERSION_TABLE[10][2] = {
    {0, 30}, {1, 27}, {2, 26}, {3, 24}, {4, 22}, {5, 24}, {6, 23}, {7, 18}, {8, 17}, {9, 3},
};

// Initialised at compile time, so the list is ready even for a thread object used during static
// initialisation.
constinit EThread::ThreadList _threadList;

namespace {
constexpr unsigned char kStackFill = 0xDB;

// The list is only changed by threads, but interrupts off keeps each change whole.
void ListAddTail(EThread* thread) {
  BOOL level = OSDisableInterrupts();
  _threadList.AddTail(thread);
  OSRestoreInterrupts(level);
}

void ListRemove(EThread* thread) {
  BOOL level = OSDisableInterrupts();
  _threadList.Remove(thread);
  OSRestoreInterrupts(level);
}
}  // namespace

EThread::EThread()
    : m_prevThread(nullptr),
      m_nextThread(nullptr),
      m_osThread{},
      m_thread(nullptr),
      m_stack(nullptr),
      m_stackSize(0),
      m_ownsStack(false),
      m_stackFilled(false),
      m_name("") {}

EThread::~EThread() {
  if (m_thread != nullptr) Destroy();
  DeallocateStack();
}

int EThread::Main() { return 0; }

bool EThread::Create(int priority, uint32_t stackSize, void* stack) {
  if (m_thread != nullptr) return false;
  if (!SetupStack(stackSize, stack)) return false;
  // The stack grows downwards, so the OS gets its high end: a block at 0x1000 of 8192 bytes gives
  // 0x3000.
  void* stackTop = static_cast<unsigned char*>(m_stack) + m_stackSize;
  if (!OSCreateThread(&m_osThread, ThreadEntryPoint, this, stackTop, m_stackSize,
                      ThreadPrioritiesIndependentToSpecific(priority), OS_THREAD_ATTR_DETACH)) {
    // Frees a stack taken from the heap; one supplied by the caller is only forgotten.
    DeallocateStack();
    return false;
  }
  m_thread = &m_osThread;
  if (m_name[0] != '\0') OSSetThreadName(m_thread, m_name);
  ListAddTail(this);
  return true;
}

bool EThread::SetupStack(uint32_t size, void* stack) {
  DeallocateStack();
  if (stack != nullptr) {
    m_stack = stack;
    m_ownsStack = false;
  } else {
    m_stack = MainHeap()->MallocAlignedWrapper(size, 64, 0, 0);
    if (m_stack == nullptr) return false;
    m_ownsStack = true;
  }
  m_stackSize = size;
  // The fill must come before the thread exists, as it would overwrite the frames of a running
  // one.
  std::memset(m_stack, kStackFill, size);
  m_stackFilled = true;
  return true;
}

void EThread::DeallocateStack() {
  if (m_ownsStack && m_stack != nullptr) MainHeap()->Free(m_stack);
  m_stack = nullptr;
  m_stackSize = 0;
  m_ownsStack = false;
  m_stackFilled = false;
}

void* EThread::ThreadEntryPoint(void* object) {
  static_cast<EThread*>(object)->Main();
  return nullptr;
}

void EThread::Start() {
  if (m_thread != nullptr) OSResumeThread(m_thread);
}

void EThread::SetPriority(int priority) {
  if (m_thread != nullptr)
    OSSetThreadPriority(m_thread, ThreadPrioritiesIndependentToSpecific(priority));
}

// An attached thread keeps its own stack, so m_stack stays null and Destroy has none to free.
// Attaching null takes the object off the list and leaves the OS thread as it is.
void EThread::Attach(OSThread* thread) {
  DeallocateStack();
  if (m_thread != nullptr) ListRemove(this);
  m_thread = thread;
  if (m_thread == nullptr) return;
  if (m_name[0] != '\0') OSSetThreadName(m_thread, m_name);
  ListAddTail(this);
}

void EThread::AttachToCallingThread() { Attach(OSGetCurrentThread()); }

void EThread::Destroy() {
  if (m_thread == nullptr) return;
  ListRemove(this);
  if (IsCallingThread()) {
    // Cleared first because OSExitThread does not return. The stack is not freed here, since this
    // thread is still running on it.
    m_thread = nullptr;
    OSExitThread(nullptr);
  }
  // The thread is cancelled before its stack goes, or it could run on freed memory.
  OSCancelThread(m_thread);
  DeallocateStack();
  m_thread = nullptr;
}

bool EThread::IsCallingThread() const {
  return m_thread != nullptr && m_thread == OSGetCurrentThread();
}

OSThread* EThread::GetCurrentThreadId() { return OSGetCurrentThread(); }

void EThread::SetThreadName(const char* name) {
  // Only the pointer is kept, so the text must outlive its use here. Null becomes an empty string,
  // which lets Create and Attach test the first character directly.
  m_name = name != nullptr ? name : "";
  if (m_thread != nullptr) OSSetThreadName(m_thread, m_name);
}

void EThread::PrintAllThreads() {
  // Walks the list; nothing is printed.
  for (EThread* thread = _threadList.Head(); thread != nullptr; thread = _threadList.Next(thread)) {
  }
}

// Searches the first column instead of indexing: 7 gives 18, and a priority without a row, such as
// 10, gives -1.
int EThread::ThreadPrioritiesIndependentToSpecific(int priority) {
  for (const auto& row : PRIORITY_CONVERSION_TABLE) {
    if (row[0] == priority) return row[1];
  }
  return -1;
}
