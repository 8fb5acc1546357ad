#include "base/thread/EMsgQueue.h"

#include "base/memory/QvHeap.h"

namespace {
// Keeps the ring's size in bytes within the heap's 32-bit request sizes.
constexpr int kMaxSlots = 0x0FFFFFFE;
}

EMsgQueue::EMsgQueue()
    : mWriteIndex(0),
      mReadIndex(0),
      mCapacity(0),
      mBuffer(nullptr),
      mOwnsBuffer(false),
      mTotalSent(0),
      mPeakCount(0) {}

EMsgQueue::~EMsgQueue() {
  if (mCapacity != 0) Destroy();
}

bool EMsgQueue::Create(int slots) {
  if (mCapacity != 0) Destroy();
  if (slots < 0 || slots > kMaxSlots) return false;
  const uint32_t capacity = static_cast<uint32_t>(slots) + 1;
  mBuffer = static_cast<uintptr_t*>(MainHeap()->MallocWrapper(capacity * sizeof(uintptr_t), 0));
  if (mBuffer == nullptr) return false;
  mOwnsBuffer = true;
  if (!mFreeSlots.Create(slots, slots) || !mMessages.Create(slots, 0)) {
    MainHeap()->Free(mBuffer);
    mBuffer = nullptr;
    mOwnsBuffer = false;
    mFreeSlots.Destroy();
    mMessages.Destroy();
    return false;
  }
  mWriteIndex = 0;
  mReadIndex = 0;
  mCapacity = capacity;
  return true;
}

void EMsgQueue::Destroy() {
  mCapacity = 0;
  mFreeSlots.Destroy();
  mMessages.Destroy();
  if (mOwnsBuffer && mBuffer != nullptr) MainHeap()->Free(mBuffer);
  mBuffer = nullptr;
  mOwnsBuffer = false;
}

bool EMsgQueue::Send(uintptr_t message, bool block) {
  if (!mFreeSlots.Acquire(block ? ESyncObject::kInfinite : 0)) return false;
  BOOL level = OSDisableInterrupts();
  mBuffer[mWriteIndex] = message;
  mWriteIndex = (mWriteIndex + 1) % mCapacity;
  ++mTotalSent;
  OSRestoreInterrupts(level);
  mMessages.Release();
  uint32_t count = GetCount();
  if (count > mPeakCount) mPeakCount = count;
  return true;
}

bool EMsgQueue::Receive(uintptr_t* message, bool block) {
  if (!mMessages.Acquire(block ? ESyncObject::kInfinite : 0)) return false;
  BOOL level = OSDisableInterrupts();
  if (message != nullptr) *message = mBuffer[mReadIndex];
  mReadIndex = (mReadIndex + 1) % mCapacity;
  OSRestoreInterrupts(level);
  mFreeSlots.Release();
  return true;
}

uint32_t EMsgQueue::GetCount() const {
  if (mCapacity == 0) return 0;
  return (mWriteIndex + mCapacity - mReadIndex) % mCapacity;
}
