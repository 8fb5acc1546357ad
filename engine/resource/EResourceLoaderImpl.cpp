#include "engine/resource/EResourceLoaderImpl.h"

#include "base/EFloatTree.h"
#include "base/StdC.h"
#include "base/file/EFile.h"
#include "base/memory/QvHeap.h"
#include "base/thread/EAutoMutex.h"
#include "engine/resource/EResLoadCmd.h"
#include "engine/resource/EResource.h"
#include "engine/resource/ResourceTypeTable.h"
#include "platform/os/os.h"

EResourceLoader* _pResLoader = nullptr;

namespace {

// A new command of the code for the manager and id; the loader frees it unless its sender waits.
EResLoadCmd* NewCommand(uint32_t code, bool senderWaits, EResourceManager* manager = nullptr,
                        uint32_t id = 0) {
  auto* command = new EResLoadCmd;
  command->code = code;
  command->senderWaits = senderWaits;
  command->manager = manager;
  command->id = id;
  return command;
}

// Fills the command's result record, when it has one, and marks it done.
void Report(EResLoadCmd* command, uint32_t value, uint32_t count) {
  if (command->result == nullptr) return;
  command->result->value = value;
  command->result->count = count;
  command->result->done = true;
}

}  // namespace

EResourceLoaderImpl::EResourceLoaderImpl() {
  m_finished.Create(1, 0);
  _pResLoader = this;
  // Float-tree nodes made on this thread come from its own node pool.
  EFloatTreeNode::s_isLoaderThread = [] {
    return _pResLoader != nullptr && _pResLoader->IsCallingThread();
  };
}

EResourceLoaderImpl::~EResourceLoaderImpl() {
  if (_pResLoader == this) _pResLoader = nullptr;
}

bool EResourceLoaderImpl::Init() {
  RetireIfRunEnded();
  if (m_initialised.load(std::memory_order_acquire)) return true;
  m_processing.store(false, std::memory_order_release);
  allocateGlobalIndex();
  if (!m_queue.Create(kQueueCapacity)) return false;
  m_finished.Create(1, 0);
  SetThreadName("Resource Loader");
  if (!Create(kPriority, kStackSize, nullptr)) {
    m_queue.Destroy();
    return false;
  }
  Start();
  m_paused.store(false, std::memory_order_release);
  m_initialised.store(true, std::memory_order_release);
  _pResLoader = this;
  return true;
}

void EResourceLoaderImpl::Shutdown() {
  if (!IsRunning()) return;
  // Paused loads would hold the flush for ever.
  UnPauseLoads();
  FlushCommandQueue();
  if (EThread::IsCallingThread()) {
    // The thread cannot wait for itself; it leaves its loop when the queue goes.
    m_queue.Destroy();
  } else {
    TerminateThread();
    // The queue goes away only once the thread has left, so it never waits on a destroyed queue.
    m_finished.Acquire(ESyncObject::kInfinite);
    Destroy();
    m_queue.Destroy();
  }
  deallocateGlobalIndex();
  m_initialised.store(false, std::memory_order_release);
  m_processing.store(false, std::memory_order_release);
}

void EResourceLoaderImpl::TerminateThread() {
  if (!IsRunning()) return;
  SendCommand(NewCommand(EResLoadCmd::kQuit, false));
}

int EResourceLoaderImpl::Main() {
  for (;;) {
    m_processing.store(false, std::memory_order_release);
    uintptr_t message = 0;
    if (!m_queue.Receive(&message, true)) break;
    // A paused loader holds the command just received until loads are unpaused.
    while (m_paused.load(std::memory_order_acquire)) m_pauseEvent.Wait(true);
    m_processing.store(true, std::memory_order_release);
    if (!ProcessMessage(reinterpret_cast<EResLoadCmd*>(message))) break;
    EThread::ValidateAllStacks();
  }
  m_processing.store(false, std::memory_order_release);
  m_finished.Release();
  return 0;
}

bool EResourceLoaderImpl::IsRunning() {
  RetireIfRunEnded();
  return m_initialised.load(std::memory_order_acquire);
}

void EResourceLoaderImpl::RetireIfRunEnded() {
  if (!m_initialised.load(std::memory_order_acquire) || OSIsThreadAlive(GetOSThread())) return;
  // The thread went with its run (the next run may already have begun). What it had not served yet
  // is dropped: its files, buffers and events belong to callers of that run. A read or write whose
  // sender waits is the sender's to free.
  uintptr_t message = 0;
  while (m_queue.Receive(&message, false)) {
    auto* command = reinterpret_cast<EResLoadCmd*>(message);
    if (command == nullptr) continue;
    const bool senderOwns = command->senderWaits && (command->code == EResLoadCmd::kRead ||
                                                     command->code == EResLoadCmd::kWrite);
    if (!senderOwns) delete command;
  }
  m_queue.Destroy();
  // The thread record belongs to the ended run: forgotten without asking the OS about it. The pause
  // event may still list it as a waiter; made afresh so that the next thread is not confused with
  // it.
  Attach(nullptr);
  m_pauseEvent.Create(1, 0);
  deallocateGlobalIndex();
  m_initialised.store(false, std::memory_order_release);
  m_processing.store(false, std::memory_order_release);
  m_paused.store(false, std::memory_order_release);
}

void EResourceLoaderImpl::UnPauseLoads() {
  m_paused.store(false, std::memory_order_release);
  m_pauseEvent.Signal();
}

bool EResourceLoaderImpl::SendCommand(EResLoadCmd* command) {
  if (m_queue.Send(reinterpret_cast<uintptr_t>(command), true)) return true;
  delete command;
  return false;
}

uint32_t EResourceLoaderImpl::Transfer(EResLoadCmd* command) {
  EFile* file = command->file;
  if (file == nullptr) return 0;
  file->Seek(command->position, EFile::kSeekStart);
  if (command->code == EResLoadCmd::kWrite)
    return static_cast<uint32_t>(file->Write(command->data, command->length));
  return static_cast<uint32_t>(file->Read(command->data, command->length));
}

bool EResourceLoaderImpl::ProcessMessage(EResLoadCmd* command) {
  if (command == nullptr) return true;
  switch (command->code) {
    case EResLoadCmd::kFlush:
      if (command->data != nullptr) static_cast<EEvent*>(command->data)->Signal();
      delete command;
      ResourceHeap()->Compact();
      break;
    case EResLoadCmd::kQuit:
      delete command;
      return false;
    case EResLoadCmd::kLoad: {
      ResourceHeap()->Compact();
      ValidateStack();
      EResource* revived = nullptr;
      if (command->manager != nullptr &&
          !command->manager->TryIncrementResource(command->id, &revived)) {
        EResource* loaded = DoLoadResource(command->manager, command->id, command->file,
                                           command->position, command->length);
        // A sender that does not wait learns of the failure from its manager only.
        if (loaded == nullptr && !command->senderWaits) {
          command->manager->NoteFailedLoad(command->id);
        }
      }
      ValidateStack();
      Report(command, command->id, command->length);
      delete command;
      break;
    }
    case EResLoadCmd::kRelease:
      ValidateStack();
      if (command->manager != nullptr)
        command->manager->DelRef(command->id, EResourceManager::kDelRefNormal);
      ValidateStack();
      delete command;
      break;
    case EResLoadCmd::kRead:
    case EResLoadCmd::kWrite: {
      if (command->code == EResLoadCmd::kRead && command->manager != nullptr) {
        command->file = command->manager->GetArchiveFile();
      }
      // Without a file nothing is transferred, and the count says so.
      command->length = Transfer(command);
      Report(command, 0, command->length);
      if (!command->senderWaits) delete command;
      break;
    }
    case EResLoadCmd::kCloseArchive:
      if (command->manager != nullptr) command->manager->CloseArchiveFile();
      delete command;
      break;
    default:
      // No command (a cancelled load), nothing to do, or an unknown code.
      delete command;
      break;
  }
  return true;
}

EResource* EResourceLoaderImpl::DoLoadResource(EResourceManager* manager, unsigned int id,
                                               EFile* file, unsigned int position,
                                               unsigned int length) {
  if (manager == nullptr) return nullptr;
  bool haveEnd = false;
  uint32_t end = 0;
  if (file != nullptr) {
    // The game's data manager has its file positioned for each load.
    if (manager->GetTypeId() == kTuksDataTypeId) {
      file->Seek(position, EFile::kSeekStart);
    } else {
      end = file->Tell() + length;
      haveEnd = true;
    }
  } else {
    uint32_t pos = 0, len = 0;
    if (!manager->LookupId(id, pos, len)) return nullptr;
    position = pos;
    length = len;
    file = manager->GetArchiveFile();
    if (file == nullptr) return nullptr;
    file->Seek(position, EFile::kSeekStart);
  }
  EResource* resource = manager->AllocateAndLoadResource(file, length, id);
  if (resource != nullptr) {
    if (resource->GetResSize() == 0) resource->SetResSize(length);
    if (manager->AddResource(resource, id, true)) {
      if (!haveEnd) manager->LogResourceLoad(resource);
    } else {
      // The id holds another resource already: that one takes the reference and the fresh copy
      // goes.
      resource->SafeDelete();
      resource = nullptr;
      manager->TryIncrementResource(id, &resource);
    }
  }
  if (haveEnd && file->Tell() != end) file->Seek(end, EFile::kSeekStart);
  return resource;
}

EResource* EResourceLoaderImpl::Load(EResourceManager* manager, unsigned int id, EFile* file,
                                     unsigned int position, unsigned int length, bool wait) {
  if (EThread::IsCallingThread()) return DoLoadResource(manager, id, file, position, length);
  // Without a thread nobody would serve the load; it fails now rather than later with a stale file.
  // A caller that did not ask to wait learns of a failure from the manager (NoteFailedLoad).
  const auto failed = [&]() -> EResource* {
    if (!wait && manager != nullptr) manager->NoteFailedLoad(id);
    return nullptr;
  };
  if (!IsRunning()) return failed();
  const bool waits = wait || m_queue.GetCount() >= kForceWaitThreshold;
  EResLoadCmd* command = NewCommand(EResLoadCmd::kLoad, waits, manager, id);
  command->file = file;
  command->position = position;
  command->length = length;
  if (manager != nullptr) manager->GetArchiveFile();
  if (!SendCommand(command)) return failed();
  if (!waits) return nullptr;
  FlushCommandQueue();
  EResource* loaded = manager != nullptr ? manager->GetRef(id) : nullptr;
  return loaded != nullptr ? loaded : failed();
}

void EResourceLoaderImpl::FlushCommandQueue() {
  if (EThread::IsCallingThread() || !IsRunning()) return;
  EEvent done(1);
  EResLoadCmd* command = NewCommand(EResLoadCmd::kFlush, false);
  command->data = &done;
  // Refused only when there is no queue; then nobody would signal the event.
  if (SendCommand(command)) done.Wait(true);
}

bool EResourceLoaderImpl::CollapseDelRef(EResourceManager* manager, unsigned int id) {
  return m_queue.CollapseDelRef(manager, id);
}

bool EResourceLoaderImpl::IsInQueue(EResourceManager* manager, unsigned int id) {
  return m_queue.IsInQueue(manager, id);
}

void EResourceLoaderImpl::Unload(EResourceManager* manager, unsigned int id) {
  if (manager == nullptr || id == 0) return;
  if (EThread::IsCallingThread()) {
    manager->DelRef(id, EResourceManager::kDelRefNormal);
    return;
  }
  if (!IsRunning()) return;
  SendCommand(NewCommand(EResLoadCmd::kRelease, false, manager, id));
}

uint32_t EResourceLoaderImpl::ReadOrWrite(uint32_t code, EFile* file, EResourceManager* manager,
                                          void* buffer, unsigned int position, unsigned int length,
                                          bool wait, EResLoadCmdResult* result) {
  // Nothing is transferred and nothing is reported without a thread (the loader thread itself is
  // always served).
  if (!EThread::IsCallingThread() && !IsRunning()) return 0;
  EResLoadCmd* command = NewCommand(code, wait, manager);
  command->file = file;
  command->position = position;
  command->length = length;
  command->data = buffer;
  command->result = result;
  if (EThread::IsCallingThread()) {
    if (manager != nullptr) {
      // The manager's archive, waiting and without a result record.
      command->file = manager->GetArchiveFile();
      command->result = nullptr;
    }
    const uint32_t count = Transfer(command);
    Report(command, 0, count);
    delete command;
    return count;
  }
  if (!SendCommand(command)) return 0;
  if (!wait) return 0;
  FlushCommandQueue();
  const uint32_t count = command->length;
  delete command;
  return count;
}

uint32_t EResourceLoaderImpl::ReadData(EFile* file, void* buffer, unsigned int position,
                                       unsigned int length, bool wait, EResLoadCmdResult* result) {
  return ReadOrWrite(EResLoadCmd::kRead, file, nullptr, buffer, position, length, wait, result);
}

uint32_t EResourceLoaderImpl::ReadData(EResourceManager* manager, void* buffer,
                                       unsigned int position, unsigned int length, bool wait,
                                       EResLoadCmdResult* result) {
  return ReadOrWrite(EResLoadCmd::kRead, nullptr, manager, buffer, position, length, wait, result);
}

uint32_t EResourceLoaderImpl::WriteData(EFile* file, void* buffer, unsigned int position,
                                        unsigned int length, bool wait, EResLoadCmdResult* result) {
  return ReadOrWrite(EResLoadCmd::kWrite, file, nullptr, buffer, position, length, wait, result);
}

void EResourceLoaderImpl::GetQueueStats(int& waiting, int& peak, int& totalSent, int& capacity) {
  m_queue.GetStats(waiting, peak, totalSent, capacity);
}

// ---- Managers -----------------------------------------------------------------------------------

bool EResourceLoaderImpl::IsListed(EResourceManager* manager) const {
  for (EResourceManager* m = m_managers.Head(); m != nullptr; m = m_managers.Next(m)) {
    if (m == manager) return true;
  }
  return false;
}

const uint8_t* EResourceLoaderImpl::AddManager(EResourceManager* manager) {
  if (manager == nullptr) return nullptr;
  EAutoMutex lock(m_managersLock);
  if (!IsListed(manager)) m_managers.AddTail(manager);
  return m_index.GetIndexPointer(manager->GetTypeName());
}

void EResourceLoaderImpl::RemoveManager(EResourceManager* manager) {
  if (manager == nullptr) return;
  if (IsRunning()) FlushCommandQueue();
  // Unlisted even while the loader is down, so that the list never keeps a manager that is gone.
  EAutoMutex lock(m_managersLock);
  if (IsListed(manager)) m_managers.Remove(manager);
  manager->m_prevManager = manager->m_nextManager = nullptr;
}

EResourceManager* EResourceLoaderImpl::FindResourceManager(const char* name) {
  if (name == nullptr) return nullptr;
  EAutoMutex lock(m_managersLock);
  for (EResourceManager* m = m_managers.Head(); m != nullptr; m = m_managers.Next(m)) {
    if (m->GetTypeName() != nullptr && Qv::StdC::Stricmp(m->GetTypeName(), name) == 0) return m;
  }
  return nullptr;
}

void EResourceLoaderImpl::OpenFiles() {
  FlushCommandQueue();
  EAutoMutex lock(m_managersLock);
  for (EResourceManager* m = m_managers.Head(); m != nullptr; m = m_managers.Next(m))
    m->GetArchiveFile();
}

void EResourceLoaderImpl::CloseArchiveFile(EResourceManager* manager) {
  if (manager == nullptr || manager->IsStreamedArchive()) return;
  if (EThread::IsCallingThread()) {
    EAutoMutex lock(m_managersLock);
    manager->CloseArchiveFile();
    return;
  }
  if (!IsRunning()) {
    // No thread reads the archive, so the caller closes it itself.
    EAutoMutex lock(m_managersLock);
    manager->CloseArchiveFile();
    return;
  }
  SendCommand(NewCommand(EResLoadCmd::kCloseArchive, false, manager));
  FlushCommandQueue();
}

void EResourceLoaderImpl::AddRefDelRefAllResources() {
  EAutoMutex lock(m_managersLock);
  for (EResourceManager* m = m_managers.Head(); m != nullptr; m = m_managers.Next(m)) {
    if (m->GetTypeId() != kDatasetsTypeId) continue;
    m->AddDelRefAll();
    m->FreeUnreferencedResources();
  }
}

bool EResourceLoaderImpl::FreeUnreferencedResources() {
  bool any = false;
  EAutoMutex lock(m_managersLock);
  for (EResourceManager* m = m_managers.Head(); m != nullptr; m = m_managers.Next(m)) {
    any = m->FreeUnreferencedResources() || any;
  }
  return any;
}

bool EResourceLoaderImpl::FreeOverFlowUnreferencedResources() {
  bool any = false;
  EAutoMutex lock(m_managersLock);
  for (EResourceManager* m = m_managers.Head(); m != nullptr; m = m_managers.Next(m)) {
    any = m->FreeOverFlowUnreferencedResources() || any;
  }
  return any;
}

bool EResourceLoaderImpl::FreeUnreferencedResources(const char* name) {
  EResourceManager* manager = FindResourceManager(name);
  if (manager == nullptr) return false;
  EAutoMutex lock(m_managersLock);
  return manager->FreeUnreferencedResources();
}

int EResourceLoaderImpl::GetUnreferencedResourceCount() {
  int count = 0;
  EAutoMutex lock(m_managersLock);
  for (EResourceManager* m = m_managers.Head(); m != nullptr; m = m_managers.Next(m)) {
    count += m->GetUnreferencedResourceCount();
  }
  return count;
}

int EResourceLoaderImpl::GetUnreferencedResourceCount(const char* name) {
  EResourceManager* manager = FindResourceManager(name);
  if (manager == nullptr) return 0;
  EAutoMutex lock(m_managersLock);
  return manager->GetUnreferencedResourceCount();
}

// ---- Global index -------------------------------------------------------------------------------

void EResourceLoaderImpl::allocateGlobalIndex() {
  m_index.Allocate();
  EAutoMutex lock(m_managersLock);
  for (EResourceManager* m = m_managers.Head(); m != nullptr; m = m_managers.Next(m)) {
    m->SetIndexPointer(m_index.GetIndexPointer(m->GetTypeName()));
  }
}

void EResourceLoaderImpl::deallocateGlobalIndex() {
  m_index.Deallocate();
  EAutoMutex lock(m_managersLock);
  for (EResourceManager* m = m_managers.Head(); m != nullptr; m = m_managers.Next(m))
    m->SetIndexPointer(nullptr);
}

// The engine's one resource loader.
EResourceLoaderImpl _resLoader;
