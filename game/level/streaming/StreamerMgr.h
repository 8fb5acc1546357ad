// The world-streaming manager: loads and unloads the render instances of the level's regions as
// the viewer moves, building them on the background thread and handing them to the level on the
// application thread. The application owns the one instance, made and started at its Init, run
// once per frame (MainThreadUpdate) and shut down at its Shutdown.
// PENDING(StreamerMgr): the streaming itself (region requests, the background builds and their
// insertion into the level); what exists is the life cycle the application drives.
#pragma once

#include <cstdint>

class StreamerMgr {
 public:
  StreamerMgr() = default;
  ~StreamerMgr() = default;
  StreamerMgr(const StreamerMgr&) = delete;
  StreamerMgr& operator=(const StreamerMgr&) = delete;

  void Init() { m_initialised = true; }
  void Shutdown() { m_initialised = false; }
  // The application thread's part of the frame: completed builds go into the level. Until the
  // streaming exists, one queued request completes per frame.
  void MainThreadUpdate() {
    ++m_mainThreadUpdates;
    if (m_pendingRequests > 0) --m_pendingRequests;
  }
  // Queues a region's load (the stand-in for the viewable regions' requests).
  void AddLoadingRequest() { ++m_pendingRequests; }
  // Drops every queued load.
  void CancelAllLoadingRequest() { m_pendingRequests = 0; }
  // Loads are queued or being built.
  bool IsWorking() const { return m_pendingRequests > 0; }
  // PENDING(StreamerMgr): set when a build waits for memory; never so far.
  bool IsMissingMemory() const { return false; }

  bool IsInitialised() const { return m_initialised; }
  uint32_t GetMainThreadUpdateCount() const { return m_mainThreadUpdates; }

 private:
  bool m_initialised = false;
  uint32_t m_mainThreadUpdates = 0;
  uint32_t m_pendingRequests = 0;
};
