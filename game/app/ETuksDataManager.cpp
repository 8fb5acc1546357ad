#include "game/app/ETuksDataManager.h"

#include "base/file/EFile.h"
#include "base/thread/EThreadMutex.h"
#include "engine/resource/EResourceLoader.h"
#include "game/ruq/IBaseRuqTukRenderer.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/animation/IBaseETuk.h"


namespace {

// The request's resource id.
constexpr unsigned int kTuksDataRequestId = 1;

class TuksDataLock {
 public:
  explicit TuksDataLock(EThreadMutex& mutex) : m_mutex(mutex) { m_mutex.Acquire(0xFFFFFFFFu); }
  ~TuksDataLock() { m_mutex.Release(); }
  TuksDataLock(const TuksDataLock&) = delete;
  TuksDataLock& operator=(const TuksDataLock&) = delete;

 private:
  EThreadMutex& m_mutex;
};

}  // namespace

ETuksDataManager::ETuksDataManager() = default;

ETuksDataManager::~ETuksDataManager() = default;

void ETuksDataManager::incWorkQueued() {
  TuksDataLock lock(GetLock());
  ++m_workQueued;
}

void ETuksDataManager::decWorkQueued() {
  TuksDataLock lock(GetLock());
  if (m_workQueued > 0) --m_workQueued;
  if (m_workQueued == 0) m_state = kIdle;
}

void ETuksDataManager::SendRequest(const Entry& entry, bool urgent) {
  uint64_t order = 0;
  {
    TuksDataLock lock(GetLock());
    order = m_nextToken++;
    m_entries[order] = entry;
  }
  // PENDING(EResourceLoader): an urgent request goes ahead of the others; the loader has one queue.
  (void)urgent;
  if (_pResLoader != nullptr) {
    _pResLoader->Load(this, kTuksDataRequestId, &m_dummyFile, uint32_t(order), entry.command,
                      false);
  }
}

void ETuksDataManager::QueueCommand(IBaseETuk* tuk, unsigned int command) {
  if (command > kDestroy) return;
  // The work count is raised only for a request that is handed on: a command that is not queued
  // would never bring it down again.
  incWorkQueued();
  {
    TuksDataLock lock(GetLock());
    m_state = kWorkQueued;
    if (tuk != nullptr) ++tuk->m_pendingCommands;
  }
  Entry entry;
  entry.object = tuk;
  entry.command = command;
  SendRequest(entry, false);
}

void ETuksDataManager::QueueRUQCommand(IBaseRuqTukRenderer* renderer, unsigned int command) {
  if (command != kRuqClothing) return;
  incWorkQueued();
  {
    TuksDataLock lock(GetLock());
    m_state = kWorkQueued;
    if (renderer != nullptr) ++renderer->m_pendingCommands;
  }
  Entry entry;
  entry.object = renderer;
  entry.command = command;
  SendRequest(entry, false);
}

void ETuksDataManager::FlushCommands() {
  if (_pResLoader != nullptr) _pResLoader->FlushCommandQueue();
}

void ETuksDataManager::preload(ObjSelector* selector) {
  if (selector != nullptr) selector->SetPreloaded(true);
}

void ETuksDataManager::undoPreload(ObjSelector* selector) {
  if (selector != nullptr) selector->SetPreloaded(false);
}

void ETuksDataManager::LoadSelectorData(ObjSelector* selector, bool urgent) {
  if (selector == nullptr) return;
  selector->SetDataRequested(true);
  if (m_state == kIdle && selector->GetPreloadedFlag()) return;
  incWorkQueued();
  m_state = kWorkQueued;
  Entry entry;
  entry.selector = selector;
  SendRequest(entry, urgent);
}

void ETuksDataManager::UnloadSelectorData(ObjSelector* selector, bool) {
  if (selector == nullptr) return;
  selector->SetDataRequested(false);
  if (m_state == kIdle && !selector->GetPreloadedFlag()) return;
  if (m_currentSelector == selector) FlushCommands();
  undoPreload(selector);
}

EResource* ETuksDataManager::AllocateAndLoadResource(EFile*, unsigned int, unsigned int) {
  if (m_state != kWorkQueued) return nullptr;
  Entry entry;
  {
    // The loader runs a manager's requests in the order they were sent: each callback is the
    // oldest request still waiting.
    TuksDataLock lock(GetLock());
    if (m_entries.empty()) return nullptr;
    entry = m_entries.begin()->second;
    m_entries.erase(m_entries.begin());
  }
  if (entry.object == nullptr && entry.selector != nullptr) {
    m_currentSelector = entry.selector;
    if (entry.selector->GetDataRequested()) preload(entry.selector);
    m_currentSelector = nullptr;
  } else if (entry.command == kBuildModel || entry.command == kChangeClothing) {
    auto* tuk = static_cast<IBaseETuk*>(entry.object);
    if (tuk != nullptr) {
      tuk->tProcessCommand(entry.command);
      TuksDataLock lock(GetLock());
      --tuk->m_pendingCommands;
    }
  } else if (entry.command == kDestroy) {
    delete static_cast<IBaseETuk*>(entry.object);
  } else if (entry.command == kRuqClothing) {
    auto* renderer = static_cast<IBaseRuqTukRenderer*>(entry.object);
    if (renderer != nullptr) {
      renderer->ProcessDataManagerCommand(entry.command);
      TuksDataLock lock(GetLock());
      --renderer->m_pendingCommands;
    }
  }
  decWorkQueued();
  return nullptr;
}
