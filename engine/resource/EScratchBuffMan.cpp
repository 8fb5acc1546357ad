#include "engine/resource/EScratchBuffMan.h"

#include "base/memory/QvHeap.h"
#include "engine/core/EApp.h"

EScratchBuffMan _scratchBuffMan;

EScratchBuffMan::~EScratchBuffMan() {
  if (m_buffer != nullptr) MainHeap()->Free(m_buffer);
  m_buffer = nullptr;
}

void EScratchBuffMan::Init() {
  if (m_buffer != nullptr) return;
  m_size = _pApp != nullptr ? _pApp->GetScratchBuffSize() : 0;
  if (m_size != 0) m_buffer = MainHeap()->MallocAlignedWrapper(m_size, kAlignment, 0, 0);
}

bool EScratchBuffMan::TryAcquireBuffer(EScratchBuffUser* user, const char* file, int line) {
  if (user == nullptr) return false;
  if (user == m_user) user->AcquireBuffer(m_buffer, 0);
  if (m_user != nullptr) user->AcquireBuffer(nullptr, 2);
  m_user = user;
  m_file = file;
  m_line = line;
  return user->AcquireBuffer(m_buffer, 1);
}

bool EScratchBuffMan::ReleaseBuffer(EScratchBuffUser* user) {
  // Cleared before the holder is told: a holder that answers by giving the buffer back (as the
  // prefetcher's reset does) then finds it already free instead of recursing for ever.
  EScratchBuffUser* holder = m_user;
  m_user = nullptr;
  m_file = nullptr;
  m_line = 0;
  if (holder != nullptr) holder->ReleasedBuffer(user);
  return true;
}
