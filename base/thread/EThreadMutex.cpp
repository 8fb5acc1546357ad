/*
 * Builds recursive locking from two mutexes: the inherited one guards each look at or change of
 * owner and count, while m_lock stays held from the first Acquire to the matching last Release, so
 * that other threads have something to sleep on.
 */
#include "base/thread/EThreadMutex.h"

EThreadMutex::EThreadMutex() : m_owner(nullptr), m_nesting(0) {}

EThreadMutex::~EThreadMutex() = default;

bool EThreadMutex::Acquire(unsigned int timeout) {
  OSThread* self = OSGetCurrentThread();
  for (;;) {
    EMutex::Acquire(kInfinite);
    if (m_nesting != 0 && m_owner != self) {
      // Held by another thread: wait for the lock proper to come free, then look again.
      EMutex::Release();
      m_lock.Acquire(kInfinite);
      m_lock.Release();
      continue;
    }
    if (m_nesting == 0) {
      // This wait is short: a waiter passing through m_lock releases it without needing the base
      // mutex held here.
      m_lock.Acquire(kInfinite);
      m_owner = self;
    }
    ++m_nesting;
    EMutex::Release();
    return true;
  }
}

bool EThreadMutex::Release() {
  EMutex::Acquire(kInfinite);
  if (m_nesting == 0 || m_owner != OSGetCurrentThread()) {
    EMutex::Release();
    return false;
  }
  if (m_nesting == 1) {
    m_lock.Release();
    m_owner = nullptr;
  }
  --m_nesting;
  EMutex::Release();
  return true;
}
