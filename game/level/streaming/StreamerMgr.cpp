#include "game/level/streaming/StreamerMgr.h"

#include "base/core/EClock.h"
#include "base/memory/QvHeap.h"
#include "base/thread/ESleep.h"
#include "engine/core/Background.h"
#include "game/level/streaming/Streamable.h"
#include "game/level/streaming/StreamableBudget.h"
#include "game/level/streaming/ViewableRegionMgr.h"
#include "platform/os/os.h"

double (*StreamerMgr::s_passClock)() = nullptr;

namespace {

double PassClock() { return StreamerMgr::s_passClock != nullptr ? StreamerMgr::s_passClock() : _sysclock.GetSec(); }

}  // namespace

StreamerMgr::StreamerMgr() : mState(1u), mOwnerThread(OSGetCurrentThread()) {
  for (int i = 0; i < kNumLoadChunks; ++i)
    mLoadChunks.push_back(std::shared_ptr<StreamChunk>(new (MainHeap()) StreamChunk()));
  mUnloadChunk.reset(new (MainHeap()) StreamChunk());
}

StreamerMgr::~StreamerMgr() {
  // A pass still queued or running would call into this object.
  if (mUpdateCmd != nullptr && _pBackground != nullptr && !_pBackground->IsCallingThread())
    _pBackground->Flush();
  delete mUpdateCmd;
}

void StreamerMgr::SetViewableRegionMgr(ViewableRegionMgr* region) {
  mRegion = region;
  if (region != nullptr) region->SetStreamerMgr(this);
}

void StreamerMgr::Load(StreamableList& list) {
  if (list.empty()) return;
  StreamableList refused;
  mUnloadChunk->RemoveObjectFromStreamChunk(list, refused);
  for (const std::shared_ptr<Streamable>& request : list)
    mLoadChunks[request->GetPriority()]->Add(request, refused, true);
  list = std::move(refused);
  mState.SetValue(0);
}

void StreamerMgr::UnLoad(StreamableList& list) {
  if (list.empty()) return;
  StreamableList refused;
  for (const std::shared_ptr<StreamChunk>& chunk : mLoadChunks)
    chunk->RemoveObjectFromStreamChunk(list, refused);
  mUnloadChunk->Add(list, refused);
  list = std::move(refused);
}

bool StreamerMgr::IsLoadingDone() const {
  for (const std::shared_ptr<StreamChunk>& chunk : mLoadChunks)
    if (!chunk->IsEmpty()) return false;
  return true;
}

void StreamerMgr::MainThreadUpdate() {
  mUnloadChunk->PreUnload();
  mUnloadChunk->PostUnLoad();
  for (const std::shared_ptr<StreamChunk>& chunk : mLoadChunks) {
    chunk->PreLoad();
    chunk->PostLoad();
  }
  if (!IsWorking()) return;
  mNoWorker = _pBackground == nullptr;
  if (mNoWorker || _pBackground->HasCommand()) return;
  // One command object serves every pass: the worker never disposes of it, and at most one pass
  // is queued (the same command may be queued again while the previous pass still runs).
  if (mUpdateCmd == nullptr)
    mUpdateCmd = new (MainHeap()) UpdateCmd(&StreamerMgr::BackGroundThreadUpdate, this);
  // Refused only when the worker has no queue (not started, or shut down).
  mNoWorker = !_pBackground->ExecuteKnownRoutineCmd(mUpdateCmd);
}

void StreamerMgr::BackGroundThreadUpdate() {
  // A pass run in place (no worker) leaves the calling thread's priority alone.
  const bool onWorker = _pBackground != nullptr && _pBackground->IsCallingThread();
  if (onWorker) _pBackground->SetPriority(kPassPriority);
  UpdateUnLoadImpl();
  UpdateLoadImpl();
  if (onWorker) _pBackground->SetPriority(kWorkerPriority);
}

void StreamerMgr::UpdateUnLoadImpl() { mUnloadChunk->UnLoad(); }

void StreamerMgr::UpdateLoadImpl() {
  const double start = PassClock();
  const auto elapsed = [start] { return PassClock() - start; };
  StreamableBudget::ResetLargestFreeBlock();
  uint32_t status[kNumLoadChunks];
  for (uint32_t& s : status) s = kStreamStatusProgress;
  uint32_t mask = 0;
  double budget = 0.0;
  for (int step = 0; elapsed() < kPassTime; ++step) {
    bool progress = false;
    for (uint32_t s : status) progress = progress || s == kStreamStatusProgress;
    if (!progress) break;
    const int index = step % kNumLoadChunks;
    budget += fPerItemBudget[index];
    // The first cycle gives each chunk its cumulative share; later ones run to the pass's end.
    const double limit = step < kNumLoadChunks ? budget : kPassTime;
    uint32_t result;
    do {
      if (elapsed() > limit) break;
      result = mLoadChunks[index]->Load();
      status[index] = result;
      mask |= result;
    } while (result == kStreamStatusProgress);
  }
  mState.SetValue(mask);
}

bool StreamerMgr::InternalCancelAllLoadingRequest() {
  StreamableList cancelled;
  for (const std::shared_ptr<StreamChunk>& chunk : mLoadChunks)
    chunk->CancelLoadingStreamingOperation(cancelled);
  if (!cancelled.empty()) {
    StreamableList dropped;
    mUnloadChunk->Add(cancelled, dropped);
  }
  return IsWorking();
}

void StreamerMgr::CancelAllLoadingRequest() {
  if (OSGetCurrentThread() != mOwnerThread) return;
  // Each round gives the core away for a millisecond, so that the worker, and the time its work
  // may wait on, move on.
  ESleep yield;
  for (;;) {
    if (mRegion == nullptr || mRegion->ShutDown()) {
      if (!InternalCancelAllLoadingRequest()) return;
    }
    if (mRegion != nullptr) mRegion->CleanObjectDeletedList();
    MainThreadUpdate();
    // Without a worker nothing else would ever run the passes, and the loop would never end.
    if (mNoWorker) BackGroundThreadUpdate();
    yield.Sleep(1);
  }
}
