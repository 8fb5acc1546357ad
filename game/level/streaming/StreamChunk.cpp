/*
 * Passes streamables between the application thread and the worker. The pre and post steps run
 * with the mutex held, while the slow Load and UnLoad of a streamable run outside it, with
 * mCurrent marking what the worker is busy with. Load handles at most one streamable a call,
 * whereas UnLoad goes on until nothing is pending. Add refuses a key that is already present, so a
 * newer request for the same thing first has to clear the older one through
 * RemoveObjectFromStreamChunk.
 */
#include "game/level/streaming/StreamChunk.h"

#include <algorithm>

#include "base/thread/EAutoMutex.h"
#include "game/level/streaming/Streamable.h"

namespace {

// True for a candidate with the request's key.
struct StreamableMatchFunctor {
  const Streamable* request;
  bool operator()(const std::shared_ptr<Streamable>& candidate) const {
    return candidate->GetKey() == request->GetKey();
  }
};

// True for a candidate with the new request's key, whose instance it hands to the request first.
struct RemoveStreambleFunctor {
  Streamable* request;
  bool operator()(const std::shared_ptr<Streamable>& candidate) const {
    if (candidate->GetKey() != request->GetKey()) return false;
    candidate->SwitchInstanceForNewOwner(request);
    return true;
  }
};

bool StreamablePostUnload(const std::shared_ptr<Streamable>& streamable) {
  return streamable->PostUnLoad();
}

bool StreamablePostLoad(const std::shared_ptr<Streamable>& streamable) {
  return streamable->PostLoad();
}

void EraseIf(StreamableList& list, bool (*pred)(const std::shared_ptr<Streamable>&)) {
  list.erase(std::remove_if(list.begin(), list.end(), pred), list.end());
}

}  // namespace

// The caller must hold the mutex. Completed entries count too, so a thing that is still fading
// blocks a second request for it.
bool StreamChunk::HasKey(const void* key) const {
  const auto match = [key](const std::shared_ptr<Streamable>& s) { return s->GetKey() == key; };
  return std::any_of(mIncoming.begin(), mIncoming.end(), match) ||
         std::any_of(mPending.begin(), mPending.end(), match) ||
         std::any_of(mCompleted.begin(), mCompleted.end(), match) ||
         (mCurrent != nullptr && mCurrent->GetKey() == key);
}

// Pass false for lock only with the mutex already held, as the list version does.
void StreamChunk::Add(const std::shared_ptr<Streamable>& streamable, StreamableList& rejected,
                      bool lock) {
  if (lock) mMutex.Acquire(ESyncObject::kInfinite);
  if (HasKey(streamable->GetKey())) {
    rejected.push_back(streamable);
  } else {
    mIncoming.push_back(streamable);
  }
  if (lock) mMutex.Release();
}

void StreamChunk::Add(const StreamableList& list, StreamableList& rejected) {
  EAutoMutex hold(mMutex);
  // Each entry is checked after the one before it was queued, so of two with the same key in the
  // list the second is rejected.
  for (const std::shared_ptr<Streamable>& streamable : list) Add(streamable, rejected, false);
}

void StreamChunk::RemoveObjectFromStreamChunk(StreamableList& requests, StreamableList& rejected) {
  if (requests.empty()) return;
  EAutoMutex hold(mMutex);
  for (auto it = requests.begin(); it != requests.end();) {
    Streamable* request = it->get();
    // The worker may be using this streamable without the lock, so its instance cannot be handed
    // over. The request goes back with a higher try count.
    if (mCurrent != nullptr && StreamableMatchFunctor{request}(mCurrent)) {
      request->IncrementDeleteTryCount();
      rejected.push_back(*it);
      it = requests.erase(it);
      continue;
    }
    const RemoveStreambleFunctor remove{request};
    for (StreamableList* list : {&mIncoming, &mPending, &mCompleted})
      list->erase(std::remove_if(list->begin(), list->end(), remove), list->end());
    ++it;
  }
}

// Completed entries are taken as well, along with any instance they have prepared, and out is
// added to, not cleared.
void StreamChunk::CancelLoadingStreamingOperation(StreamableList& out) {
  EAutoMutex hold(mMutex);
  for (StreamableList* list : {&mIncoming, &mPending, &mCompleted}) {
    out.insert(out.end(), list->begin(), list->end());
    list->clear();
  }
  // A load waiting for memory stays in mCurrent unmarked and can still be taken; once marked, it
  // is left to the worker.
  if (mCurrent != nullptr && (mCurrent->GetStreamableOperation() & Streamable::kStreamOpLoad) != 0 &&
      !mCurrent->GetIsReallyLoading()) {
    out.push_back(mCurrent);
    mCurrent.reset();
  }
}

// The worker changes the pending, current and completed members at any time, so even the quick
// answers read them under the mutex; only the incoming list belongs to the application thread.
bool StreamChunk::PreLoad() {
  EAutoMutex hold(mMutex);
  if (mIncoming.empty()) return mPending.empty();
  // The worker takes only from the pending list, so running the pre step before the move ensures
  // it comes before the main step.
  for (const std::shared_ptr<Streamable>& streamable : mIncoming) streamable->PreLoad();
  mPending.insert(mPending.end(), mIncoming.begin(), mIncoming.end());
  mIncoming.clear();
  return mPending.empty();
}

bool StreamChunk::PreUnload() {
  EAutoMutex hold(mMutex);
  if (mIncoming.empty()) return mPending.empty();
  for (const std::shared_ptr<Streamable>& streamable : mIncoming) {
    // A cancelled load moved here becomes a plain unload.
    if ((streamable->GetStreamableOperation() & Streamable::kStreamOpLoad) != 0) {
      // Operation 13 (load, person, fade) becomes 6 (unload, person). Without the fade bit,
      // HandleFading completes on its first call.
      streamable->RemoveStreamableOperation(Streamable::kStreamOpLoad | Streamable::kStreamOpFade);
      streamable->AddStreamableOperation(Streamable::kStreamOpUnload);
    }
    streamable->PreUnload();
  }
  mPending.insert(mPending.end(), mIncoming.begin(), mIncoming.end());
  mIncoming.clear();
  return mPending.empty();
}

bool StreamChunk::PostLoad() {
  EAutoMutex hold(mMutex);
  if (mCompleted.empty()) return true;
  // Each completed streamable gets one try per call, and those that decline stay for the next.
  // Handles are told from inside this call, with the mutex still held.
  EraseIf(mCompleted, &StreamablePostLoad);
  return mCompleted.empty();
}

bool StreamChunk::PostUnLoad() {
  EAutoMutex hold(mMutex);
  if (mCompleted.empty()) return true;
  EraseIf(mCompleted, &StreamablePostUnload);
  return mCompleted.empty();
}

void StreamChunk::GetNextStreamable(bool lock) {
  if (mCurrent != nullptr || mPending.empty()) return;
  if (lock) {
    mMutex.Acquire(ESyncObject::kInfinite);
    // Another thread may have emptied the list or filled mCurrent during the wait, and front() on
    // an empty vector is undefined.
    if (mCurrent != nullptr || mPending.empty()) {
      mMutex.Release();
      return;
    }
  }
  mCurrent = mPending.front();
  mPending.erase(mPending.begin());
  if (lock) mMutex.Release();
}

bool StreamChunk::IsEmpty() const {
  EAutoMutex hold(mMutex);
  return mIncoming.empty() && mPending.empty() && mCompleted.empty() && mCurrent == nullptr;
}

StreamOperationStatus StreamChunk::Load() {
  // This copy keeps the streamable alive while the mutex is released.
  std::shared_ptr<Streamable> current;
  {
    EAutoMutex hold(mMutex);
    GetNextStreamable(false);
    current = mCurrent;
  }
  if (current == nullptr) return kStreamStatusIdle;
  // The streamable stays in mCurrent, so the next call tries the same one again and those behind
  // it wait.
  if (!current->IsLoadingReady()) return kStreamStatusMissingMemory;
  {
    // The budget test may have let the application thread run: a cancellation that took the
    // streamable away meanwhile has turned it into an unload, so it is not made here.
    EAutoMutex hold(mMutex);
    if (mCurrent != current) return kStreamStatusIdle;
    current->MarkReallyLoading();
  }
  current->Load();
  // One lock covers both the move to completed and the clearing of mCurrent, so HasKey cannot miss
  // the streamable in between.
  EAutoMutex hold(mMutex);
  mCompleted.push_back(current);
  mCurrent.reset();
  GetNextStreamable(false);
  return kStreamStatusProgress;
}

void StreamChunk::UnLoad() {
  std::shared_ptr<Streamable> current;
  {
    EAutoMutex hold(mMutex);
    GetNextStreamable(false);
    current = mCurrent;
  }
  while (current != nullptr) {
    current->UnLoad();
    // Released at the end of each pass, so the next UnLoad runs without the mutex.
    EAutoMutex hold(mMutex);
    mCompleted.push_back(current);
    mCurrent.reset();
    GetNextStreamable(false);
    current = mCurrent;
  }
}
