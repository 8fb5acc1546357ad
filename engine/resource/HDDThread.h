// The disk-cache thread: a table of up to 32 archives for which a copy on a development hard disk
// is current, asked by the resource managers before they open an archive. Its thread is never given
// work and nothing fills the table on this console, so every archive comes from the disc.
#pragma once

#include <cstdint>

#include "base/thread/EThread.h"

class HDDThread : public EThread {
 public:
  static constexpr int kArcCount = 32;
  static constexpr int kPriorityHigh = 6;
  static constexpr int kPriorityLow = 3;

  struct ArcFileInfo {
    const char* name;  // null for an empty entry
    uint32_t valid;    // must be non-zero for the entry to count
    void* data;
    uint32_t word;
    bool upToDate;
  };

  HDDThread();

  // The index of the first entry named `name` (without regard to case), or -1.
  int GetArcIndex(const char* name) const;
  bool ArcIsCurrent(const char* name) const { return ArcIsCurrent(GetArcIndex(name)); }
  // False outside 0..31; otherwise the entry's up-to-date flag when it has a name and is valid.
  bool ArcIsCurrent(int index) const;
  // Only when the file system has its hard disk and the disk's temporary area.
  void SetPriorityHigh();
  void SetPriorityLow();

  ArcFileInfo& GetArc(int index) { return m_arcs[index]; }

 private:
  ArcFileInfo m_arcs[kArcCount];
  bool m_flags[3];
  uint8_t m_records[4][28];
};

extern HDDThread g_hddThread;
