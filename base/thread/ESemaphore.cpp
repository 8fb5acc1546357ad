#include "base/thread/ESemaphore.h"

ESemaphore::ESemaphore() : mSemaphore(nullptr), mMaxCount(0), mOSSemaphore{} {}

ESemaphore::~ESemaphore() { Destroy(); }

bool ESemaphore::Create(int maxCount, int initialCount) {
  OSInitSemaphore(&mOSSemaphore, initialCount == -1 ? maxCount : initialCount);
  mSemaphore = &mOSSemaphore;
  mMaxCount = maxCount;
  return true;
}

void ESemaphore::Destroy() { mSemaphore = nullptr; }

bool ESemaphore::Release() {
  BOOL level = OSDisableInterrupts();
  iRelease();
  OSRestoreInterrupts(level);
  return true;
}

bool ESemaphore::iRelease() {
  if (mSemaphore != nullptr && OSGetSemaphoreCount(mSemaphore) < mMaxCount) OSSignalSemaphore(mSemaphore);
  return true;
}

void ESemaphore::TakeBackSurplus() {
  BOOL level = OSDisableInterrupts();
  while (OSGetSemaphoreCount(mSemaphore) > mMaxCount) OSTryWaitSemaphore(mSemaphore);
  OSRestoreInterrupts(level);
}
