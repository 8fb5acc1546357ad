#include "base/thread/EThread.h"

#include <cstring>

#include "base/memory/QvHeap.h"

const int PRIORITY_CONVERSION_TABLE[10][2] = {
    {0, 30}, {1, 27}, {2, 26}, {3, 24}, {4, 22}, {5, 24}, {6, 23}, {7, 18}, {8, 17}, {9, 3},
};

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
    : mPrevThread(nullptr),
      mNextThread(nullptr),
      mOSThread{},
      mThread(nullptr),
      mStack(nullptr),
      mStackSize(0),
      mOwnsStack(false),
      mStackFilled(false),
      mName("") {}

EThread::~EThread() {
  if (mThread != nullptr) Destroy();
  DeallocateStack();
}

int EThread::Main() { return 0; }

bool EThread::Create(int priority, uint32_t stackSize, void* stack) {
  if (mThread != nullptr) return false;
  if (!SetupStack(stackSize, stack)) return false;
  void* stackTop = static_cast<unsigned char*>(mStack) + mStackSize;
  if (!OSCreateThread(&mOSThread, ThreadEntryPoint, this, stackTop, mStackSize,
                      ThreadPrioritiesIndependentToSpecific(priority), OS_THREAD_ATTR_DETACH)) {
    DeallocateStack();
    return false;
  }
  mThread = &mOSThread;
  if (mName[0] != '\0') OSSetThreadName(mThread, mName);
  ListAddTail(this);
  return true;
}

bool EThread::SetupStack(uint32_t size, void* stack) {
  DeallocateStack();
  if (stack != nullptr) {
    mStack = stack;
    mOwnsStack = false;
  } else {
    mStack = MainHeap()->MallocAlignedWrapper(size, 64, 0, 0);
    if (mStack == nullptr) return false;
    mOwnsStack = true;
  }
  mStackSize = size;
  std::memset(mStack, kStackFill, size);
  mStackFilled = true;
  return true;
}

void EThread::DeallocateStack() {
  if (mOwnsStack && mStack != nullptr) MainHeap()->Free(mStack);
  mStack = nullptr;
  mStackSize = 0;
  mOwnsStack = false;
  mStackFilled = false;
}

void* EThread::ThreadEntryPoint(void* object) {
  static_cast<EThread*>(object)->Main();
  return nullptr;
}

void EThread::Start() {
  if (mThread != nullptr) OSResumeThread(mThread);
}

void EThread::SetPriority(int priority) {
  if (mThread != nullptr) OSSetThreadPriority(mThread, ThreadPrioritiesIndependentToSpecific(priority));
}

void EThread::Attach(OSThread* thread) {
  DeallocateStack();
  if (mThread != nullptr) ListRemove(this);
  mThread = thread;
  if (mThread == nullptr) return;
  if (mName[0] != '\0') OSSetThreadName(mThread, mName);
  ListAddTail(this);
}

void EThread::AttachToCallingThread() { Attach(OSGetCurrentThread()); }

void EThread::Destroy() {
  if (mThread == nullptr) return;
  ListRemove(this);
  if (IsCallingThread()) {
    mThread = nullptr;
    OSExitThread(nullptr);
  }
  OSCancelThread(mThread);
  DeallocateStack();
  mThread = nullptr;
}

bool EThread::IsCallingThread() const { return mThread != nullptr && mThread == OSGetCurrentThread(); }

OSThread* EThread::GetCurrentThreadId() { return OSGetCurrentThread(); }

void EThread::SetThreadName(const char* name) {
  mName = name != nullptr ? name : "";
  if (mThread != nullptr) OSSetThreadName(mThread, mName);
}

void EThread::PrintAllThreads() {
  // Walks the list; nothing is printed.
  for (EThread* thread = _threadList.Head(); thread != nullptr; thread = _threadList.Next(thread)) {
  }
}

int EThread::ThreadPrioritiesIndependentToSpecific(int priority) {
  for (const auto& row : PRIORITY_CONVERSION_TABLE) {
    if (row[0] == priority) return row[1];
  }
  return -1;
}
