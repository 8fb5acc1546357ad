/*
 * m_semaphore doubles as the created flag: it points at m_osSemaphore from Create until Destroy
 * and is null otherwise. Release wraps iRelease in an interrupts-off section, so that the count
 * check and the signal are one step.
 */
#include "base/thread/ESemaphore.h"

ESemaphore::ESemaphore() : m_semaphore(nullptr), m_maxCount(0), m_osSemaphore{} {}

ESemaphore::~ESemaphore() { Destroy(); }

bool ESemaphore::Create(int maxCount, int initialCount) {
  OSInitSemaphore(&m_osSemaphore, initialCount == -1 ? maxCount : initialCount);
  m_semaphore = &m_osSemaphore;
  m_maxCount = maxCount;
  return true;
}

void ESemaphore::Destroy() { m_semaphore = nullptr; }

bool ESemaphore::Release() {
  BOOL level = OSDisableInterrupts();
  iRelease();
  OSRestoreInterrupts(level);
  return true;
}

bool ESemaphore::iRelease() {
  if (m_semaphore != nullptr && OSGetSemaphoreCount(m_semaphore) < m_maxCount)
    OSSignalSemaphore(m_semaphore);
  return true;
}

void ESemaphore::TakeBackSurplus() {
  BOOL level = OSDisableInterrupts();
  while (OSGetSemaphoreCount(m_semaphore) > m_maxCount) OSTryWaitSemaphore(m_semaphore);
  OSRestoreInterrupts(level);
}
