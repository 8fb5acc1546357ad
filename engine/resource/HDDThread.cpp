/*
 * Looks up archives in a table to tell whether their copy is current, and changes the thread's
 * priority only when the hard disk is ready. The table starts zeroed, so lookups fail until
 * entries are filled in through GetArc.
 */
#include "engine/resource/HDDThread.h"

#include <cstring>

#include "base/StdC.h"
#include "base/file/ENgcFileSystem.h"

HDDThread g_hddThread;

HDDThread::HDDThread() : m_arcs{}, m_flags{false, true, false} {
  std::memset(m_records, 0, sizeof m_records);
}

int HDDThread::GetArcIndex(const char* name) const {
  if (name == nullptr) return -1;
  for (int i = 0; i < kArcCount; ++i) {
    if (m_arcs[i].name != nullptr && Qv::StdC::Stricmp(m_arcs[i].name, name) == 0) return i;
  }
  return -1;
}

bool HDDThread::ArcIsCurrent(int index) const {
  // The unsigned comparison also rejects -1, which GetArcIndex returns for a null or unknown name.
  if (static_cast<unsigned int>(index) >= static_cast<unsigned int>(kArcCount)) return false;
  const ArcFileInfo& arc = m_arcs[index];
  return arc.name != nullptr && arc.valid != 0 && arc.upToDate;
}

void HDDThread::SetPriorityHigh() {
  if (_zemFileSys.HDDInitialized() && _zemFileSys.HDDTmpInitialized()) SetPriority(kPriorityHigh);
}

void HDDThread::SetPriorityLow() {
  if (_zemFileSys.HDDInitialized() && _zemFileSys.HDDTmpInitialized()) SetPriority(kPriorityLow);
}
