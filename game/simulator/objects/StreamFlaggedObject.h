// The streaming flags of a world object or a piece of mid-lot scenery: whether the render instance
// that streaming manages is in place, and whether a load or an unload request is queued or
// running. Only the viewable region manager and its streamables change them; loading and unloading
// are never set together (queuing either clears the other first).
#pragma once

#include <cstdint>

class StreamFlaggedObject {
 public:
  enum EStreamFlags : uint8_t {
    kStreamFlagLoaded = 1,
    kStreamFlagLoading = 2,
    kStreamFlagUnloading = 4,
  };

  void SetStreamFlag(EStreamFlags flag, bool on) {
    m_streamFlags = on ? uint8_t(m_streamFlags | flag) : uint8_t(m_streamFlags & ~flag);
  }
  void SetStreamFlagLoaded(bool on) { SetStreamFlag(kStreamFlagLoaded, on); }
  void SetStreamFlagLoading(bool on) { SetStreamFlag(kStreamFlagLoading, on); }
  void SetStreamFlagUnloading(bool on) { SetStreamFlag(kStreamFlagUnloading, on); }
  bool TestStreamFlagLoaded() const { return (m_streamFlags & kStreamFlagLoaded) != 0; }
  bool TestStreamFlagLoading() const { return (m_streamFlags & kStreamFlagLoading) != 0; }
  bool TestStreamFlagUnloading() const { return (m_streamFlags & kStreamFlagUnloading) != 0; }
  uint8_t GetStreamFlags() const { return m_streamFlags; }

 private:
  uint8_t m_streamFlags = 0;
};
