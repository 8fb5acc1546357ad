#include "engine/resource/EQuickdataManager.h"

#include "base/file/EFile.h"
#include "base/memory/QvHeap.h"
#include "base/thread/EAutoMutex.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/resource/EResourceLoader.h"
#include "platform/os/os.h"

EQuickdataManager _quickdataman;

QvHeap* EQuickdataManager::GetHeap() { return ResourceHeap(); }

EResource* EQuickdataManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                      unsigned int id) {
  auto* resource = new ERQuickdata();
  resource->SetResId(id);
  if (file == nullptr) return resource;
  const unsigned int start = file->Tell();
  resource->Load(file, GetCurrentLanguage(), length);
  file->Seek(start + length, EFile::kSeekStart);
  return resource;
}

void EQuickdataManager::SetCurrentLanguage(int language) {
  FreeUnreferencedResources();
  m_currentLanguage.store(language, std::memory_order_relaxed);
}

void EQuickdataManager::Reload(unsigned int id) {
  if (!IsLoaded(id)) return;
  // Pausing stops the loader after the command it is serving; that command may still be reading the
  // archive (or waiting for this manager's lock), so wait for it to finish before taking the lock
  // and seeking the shared archive file.
  const bool pause = _pResLoader != nullptr && !_pResLoader->IsCallingThread();
  if (pause) {
    _pResLoader->PauseLoads();
    while (_pResLoader->IsBusy()) OSSleepMilliseconds(1);
  }
  {
    EAutoMutex lock(GetLock());
    EResource* resource = nullptr;
    uint32_t position = 0;
    uint32_t length = 0;
    if (GetResourceMap().Find(id, &resource) && resource != nullptr &&
        LookupId(id, position, length)) {
      EFile* archive = GetArchiveFile();
      if (archive != nullptr && archive->Seek(position, EFile::kSeekStart) == position) {
        static_cast<ERQuickdata*>(resource)->Reload(archive, length);
      }
    }
  }
  if (pause) _pResLoader->UnPauseLoads();
}
