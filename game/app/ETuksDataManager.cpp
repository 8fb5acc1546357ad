#include "game/app/ETuksDataManager.h"

#include "base/file/EFile.h"
#include "base/thread/EThreadMutex.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/ResourceTypeTable.h"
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

static_assert(ETuksDataManager::kTypeNumber == kTuksDataTypeId,
              "the loader positions the file for the data manager's type number");

ETuksDataManager::ETuksDataManager() {
  SetTypeIdentity(kTypeName, kTypeNumber);
  SetEnabled(true);
}

// Disabled first, so that the base does not shut down a manager that was never initialised.
ETuksDataManager::~ETuksDataManager() { SetEnabled(false); }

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
  uint32_t order = 0;
  {
    TuksDataLock lock(GetLock());
    order = m_nextToken++;
    m_entries[order] = entry;
  }
  // The sending number travels in the offset slot; an urgent request is waited for.
  if (_pResLoader != nullptr) {
    _pResLoader->Load(this, kTuksDataRequestId, &m_dummyFile, order, entry.command,
                      urgent);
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

EResource* ETuksDataManager::AllocateAndLoadResource(EFile* file, unsigned int, unsigned int) {
  if (m_state != kWorkQueued || file == nullptr) return nullptr;
  Entry entry;
  {
    // The loader positioned the file at the request's sending number. A request served on the
    // loader thread itself runs at once, ahead of older ones still queued, so the number (not
    // the order of the callbacks) tells which request this is.
    TuksDataLock lock(GetLock());
    const auto found = m_entries.find(file->Tell());
    if (found == m_entries.end()) return nullptr;
    entry = found->second;
    m_entries.erase(found);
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
