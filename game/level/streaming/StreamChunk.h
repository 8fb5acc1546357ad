// One queue of the streamer, shared by the application thread and the background worker. A
// streamable moves through it as: incoming (submitted) -> pre step -> pending -> current (taken by
// the worker) -> main step -> completed -> post step, repeated each frame until it reports done.
// One mutex guards the four members; within one chunk no two entries have the same key.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/thread/EMutex.h"

class Streamable;

// The result of one load step of a chunk.
enum StreamOperationStatus : uint32_t {
  kStreamStatusIdle = 1,           // nothing to load
  kStreamStatusProgress = 2,       // one streamable was loaded; more may follow
  kStreamStatusMissingMemory = 4,  // the next streamable's memory budget is not met
};

using StreamableList = std::vector<std::shared_ptr<Streamable>>;

class StreamChunk {
 public:
  StreamChunk() = default;
  StreamChunk(const StreamChunk&) = delete;
  StreamChunk& operator=(const StreamChunk&) = delete;

  // Application thread: each answers true when nothing is left waiting for that step.
  bool PreLoad();
  bool PostLoad();
  bool PreUnload();
  bool PostUnLoad();
  // Background worker.
  StreamOperationStatus Load();
  void UnLoad();
  void GetNextStreamable(bool lock);

  // Nothing is queued, taken or waiting for its post step. The answer may be stale by the time
  // it is used, which only shifts a decision by a frame.
  bool IsEmpty() const;
  // Queues the streamable unless an entry has its key; else it goes to `rejected`.
  void Add(const std::shared_ptr<Streamable>& streamable, StreamableList& rejected, bool lock);
  void Add(const StreamableList& list, StreamableList& rejected);
  // Drops the queued entries of the requests' objects (their instances go to the requests); a
  // request whose object the worker is on is moved from `requests` to `rejected`.
  void RemoveObjectFromStreamChunk(StreamableList& requests, StreamableList& rejected);
  // Moves every load that has not started into `out`.
  void CancelLoadingStreamingOperation(StreamableList& out);

  // What each stage holds (tests).
  size_t GetIncomingCount() const { return mIncoming.size(); }
  size_t GetPendingCount() const { return mPending.size(); }
  size_t GetCompletedCount() const { return mCompleted.size(); }
  const Streamable* GetCurrent() const { return mCurrent.get(); }

 private:
  bool HasKey(const void* key) const;

  mutable EMutex mMutex;
  StreamableList mIncoming;
  StreamableList mPending;
  StreamableList mCompleted;
  std::shared_ptr<Streamable> mCurrent;
};
