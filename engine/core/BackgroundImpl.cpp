#include "engine/core/BackgroundImpl.h"

#include <cstdint>

#include "base/EFloatTree.h"
#include "base/thread/QvThread.h"
#include "engine/core/EEvent.h"

BackgroundImpl::BackgroundImpl() : m_initialised(false), m_run(true), m_queueReady(false) {
  m_finished.Create(1, 0);
  _pBackground = this;
  // Float-tree nodes made on this thread come from its own node pool.
  EFloatTreeNode::s_isBackgroundThread = [] {
    return _pBackground != nullptr && _pBackground->IsCallingThread();
  };
}

BackgroundImpl::~BackgroundImpl() {
  if (_pBackground == this) _pBackground = nullptr;
}

bool BackgroundImpl::Init() {
  if (m_initialised) return true;
  if (!m_queue.Create(kQueueSize)) return false;
  m_queueReady = true;
  m_run = true;
  m_finished.Create(1, 0);
  _pBackground = this;
  SetThreadName("Background");
  if (!Create(kPriority, kStackSize, nullptr)) {
    m_queue.Destroy();
    m_queueReady = false;
    return false;
  }
  Start();
  m_initialised = true;
  return true;
}

int BackgroundImpl::Main() {
  while (m_run) {
    uintptr_t message = 0;
    // A queue destroyed under the loop cannot give work any more.
    if (!m_queue.Receive(&message, true)) break;
    BackgroundCmd* command = reinterpret_cast<BackgroundCmd*>(message);
    if (command == nullptr) continue;
    command->Execute();
    command->Delete();
    ValidateStack();
    Qv::Thread::ThreadSleep(Qv::Thread::kTimeoutImmediate);
  }
  m_finished.Release();
  return 0;
}

bool BackgroundImpl::SendCommand(BackgroundCmd* command) {
  if (command == nullptr) return false;
  if (!m_queueReady) {
    command->Delete();
    return false;
  }
  const uintptr_t message = reinterpret_cast<uintptr_t>(command);
  if (m_queue.Send(message, false)) return true;
  if (EThread::IsCallingThread()) {
    // The queue is full and only this thread can empty it: waiting would never end, so the command
    // runs here and now instead of being lost.
    command->Execute();
    command->Delete();
    return true;
  }
  // Full: wait for the thread to take a command, as a save or a load must not be dropped.
  if (m_queue.Send(message, true)) return true;
  command->Delete();
  return false;
}

void BackgroundImpl::Flush() {
  if (EThread::IsCallingThread() || !m_queueReady) return;
  EEvent done(1);
  // The command is refused only when there is no queue; then nobody would signal the event.
  if (SendCommand(new FlushBackgroundCmd(&done))) done.Wait(true);
}

void BackgroundImpl::TerminateThread() {
  if (EThread::IsCallingThread()) {
    m_run = false;
    return;
  }
  SendCommand(new TerminateBackgroundCmd(m_run));
}

void BackgroundImpl::Shutdown() {
  if (!m_initialised) return;
  const bool onOwnThread = EThread::IsCallingThread();
  Flush();
  TerminateThread();
  if (!onOwnThread) {
    // The queue goes away only after the thread has left its loop, so it never waits on a destroyed
    // queue.
    m_finished.Acquire(ESyncObject::kInfinite);
    Destroy();
  }
  // Commands sent after the terminate command are not run; they are disposed of.
  uintptr_t message = 0;
  while (m_queue.Receive(&message, false)) {
    BackgroundCmd* command = reinterpret_cast<BackgroundCmd*>(message);
    if (command != nullptr) command->Delete();
  }
  m_queue.Destroy();
  m_queueReady = false;
  m_initialised = false;
  if (_pBackground == this) _pBackground = nullptr;
}

// The engine's one background thread.
BackgroundImpl _background;
