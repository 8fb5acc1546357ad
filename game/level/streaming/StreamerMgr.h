// The streamer: brings render instances of world objects and mid-lot scenery into memory and takes
// them out again without stalling the frame. The viewable region manager hands it lists of
// streamables each frame; loads go into five queues by priority (0 served first), unloads into a
// sixth. The cheap pre and post steps run on the application thread in MainThreadUpdate; the
// expensive main steps run on the engine's background worker in passes of about 5 ms, unloads
// first. The application owns the one instance, made at its Init and deleted at its Shutdown.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/thread/AtomicInt.h"
#include "engine/core/Background.h"
#include "game/level/streaming/StreamChunk.h"

class ViewableRegionMgr;

class StreamerMgr {
 public:
  static constexpr int kNumLoadChunks = 5;
  // A background load pass lasts about this long, in seconds.
  static constexpr float kPassTime = 0.005f;
  // The first cycle's share of each load chunk, in seconds (5 ms in all).
  static constexpr float fPerItemBudget[kNumLoadChunks] = {0.00025f, 0.001f, 0.001f, 0.0005f,
                                                           0.00225f};
  // The worker's engine priority during a pass and after it.
  static constexpr int kPassPriority = 4;
  static constexpr int kWorkerPriority = 3;

  StreamerMgr();
  ~StreamerMgr();
  StreamerMgr(const StreamerMgr&) = delete;
  StreamerMgr& operator=(const StreamerMgr&) = delete;

  void Init() {}
  void ShutDown() {}
  // The region manager the cancellation asks for its pending lists (the application's one).
  // Links both ways: the manager hands its lists to this streamer.
  void SetViewableRegionMgr(ViewableRegionMgr* region);

  // Submit load and unload requests; on return the list holds the refused ones, to be submitted
  // again next frame.
  void Load(StreamableList& list);
  void UnLoad(StreamableList& list);
  // The application thread's step, once per frame after the game update: the pre and post steps
  // of every queue, then a background pass when work remains and none is waiting.
  void MainThreadUpdate();

  bool IsLoadingDone() const;
  bool IsUnloadingDone() const { return mUnloadChunk->IsEmpty(); }
  bool IsWorking() const { return !IsLoadingDone() || !IsUnloadingDone(); }
  // The last background pass found a load that waits for memory.
  bool IsMissingMemory() const { return (mState.GetValue() & kStreamStatusMissingMemory) != 0; }
  uint32_t GetState() const { return mState.GetValue(); }

  // Turns every load that has not started into an unload and runs the streamer until all work
  // has drained. Application thread only: a call on another thread does nothing.
  void CancelAllLoadingRequest();
  // One cancellation step; whether work remains.
  bool InternalCancelAllLoadingRequest();

  // One pass of the background worker: the unloads, then the loads for about 5 ms.
  void BackGroundThreadUpdate();
  void UpdateUnLoadImpl();
  void UpdateLoadImpl();

  StreamChunk& GetLoadChunk(int priority) { return *mLoadChunks[priority]; }
  StreamChunk& GetUnloadChunk() { return *mUnloadChunk; }

  // The seconds a load pass has run; tests install their own clock (null: the system clock).
  static double (*s_passClock)();

 private:
  using UpdateCmd = ExecuteMemberRoutineBackgroundCmd<StreamerMgr, 0>;

  Qv::Thread::AtomicInt<uint32_t> mState;
  std::vector<std::shared_ptr<StreamChunk>> mLoadChunks;
  std::shared_ptr<StreamChunk> mUnloadChunk;
  ViewableRegionMgr* mRegion = nullptr;
  // The thread that made the streamer: the application thread.
  void* mOwnerThread = nullptr;
  // The command of the background passes, made on first use; one per streamer, so that a
  // streamer made after another (tests) never reaches the first through it.
  UpdateCmd* mUpdateCmd = nullptr;
  // The last frame found no worker to send the pass to.
  bool mNoWorker = false;
};
