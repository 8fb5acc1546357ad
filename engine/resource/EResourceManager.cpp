/*
 * Turns names and ids into counted references to resources. An acquire goes through addRef, which
 * substitutes the id, tries the id map with TryIncrementResource and otherwise passes the load to
 * the loader. A release first tries to cancel a queued load, then lowers the count and deletes the
 * resource at 0. The map, the reference counts, the failed-load counts and the archive handle
 * change under m_lock, which must be recursive because DelRef by id holds it while calling DelRef
 * on the resource. Init has to run before releases take effect, and Shutdown ends that period.
 */
#include "engine/resource/EResourceManager.h"

#include <algorithm>
#include <vector>

#include "base/EChecksum.h"
#include "base/StdC.h"
#include "base/file/EFile.h"
#include "base/file/ENgcFileSystem.h"
#include "base/memory/QvHeap.h"
#include "base/thread/EAutoMutex.h"
#include "engine/core/DataFault.h"
#include "engine/resource/ArchivePath.h"
#include "engine/resource/EResource.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/ResourceTypeTable.h"

EResourceManager::EResourceManager() { m_freeResources.SetManagerLock(&m_lock); }

EResourceManager::~EResourceManager() {
  // A virtual call from a destructor reaches this class's version, so an override of Shutdown in a
  // derived manager does not run here. Such a manager has to be shut down earlier.
  if (m_enabled) Shutdown();
}

uint32_t EResourceManager::CalcId(const char* name, bool) {
  // Id 0 means no resource: addRef and GetRef answer null for it before touching the map or the
  // loader.
  if (name == nullptr || Qv::StdC::Stricmp(name, "undefined") == 0) return 0;
  return EChecksum::ComputeSymbol(name, 0);
}

void EResourceManager::CalcPath() { m_archivePath = CalcArchivePath(m_typeName); }

void EResourceManager::Init(const char* typeName) {
  m_typeName = typeName;
  CalcPath();
  m_indexBlock = _pResLoader != nullptr ? _pResLoader->AddManager(this) : nullptr;
  const ResourceTypeEntry* type = FindResourceType(typeName);
  {
    EAutoMutex lock(m_lock);
    m_resourceMap.SetCapacity(type != nullptr ? type->capacity : kUnknownTypeCapacity, typeName);
  }
  if (type != nullptr) {
    m_typeId = type->id;
    for (const ResourceNameSubstitution& s : type->substitutions) {
      // Both sides are stored as hashes, so a request by id is redirected just like one by name.
      // With FEETPORTAL1 mapped to FEETPORTAL1_WII, either form of request loads the second
      // resource.
      m_substitutions[CalcId(s.name)] = CalcId(s.replacement);
    }
  }
  // Set last, because DelRef and Detach return early while it is false.
  m_enabled = true;
}

void EResourceManager::Shutdown() {
  {
    EAutoMutex lock(m_lock);
    // Referenced resources outlive this, but the manager's DelRef ignores them once m_enabled is
    // false. Their holders should release them before the shutdown.
    m_resourceMap.RemoveAll();
    m_failedLoads.clear();  // their callers belong to the run that ends here
  }
  m_archivePath.Empty();
  if (_pResLoader != nullptr) _pResLoader->RemoveManager(this);
  m_indexBlock = nullptr;  // the block lives in the loader's global index, which can go before us
  CloseArchiveFile();
  m_enabled = false;
}

uint32_t EResourceManager::SubstituteId(uint32_t id) const {
  auto it = m_substitutions.find(id);
  return it != m_substitutions.end() ? it->second : id;
}

// ---- References ---------------------------------------------------------------------------------

EResource* EResourceManager::addRef(unsigned int id, EFile* file, int length, bool wait) {
  if (id == 0) return nullptr;
  // Substitution comes before the map lookup and the load, so the resource is entered and counted
  // under the replacement id alone.
  id = SubstituteId(id);
  EResource* resource = nullptr;
  if (TryIncrementResource(id, &resource)) {
    // The caller is reading a file that holds this resource's bytes, and a load would have
    // consumed them. At position 10 with length 24 the file ends at 34, where the next item
    // starts.
    if (file != nullptr && length != 0)
      file->Seek(static_cast<unsigned int>(length), EFile::kSeekCurrent);
    return resource;
  }
  if (_pResLoader == nullptr) {
    if (!wait) NoteFailedLoad(id);  // nobody will ever load it
    return nullptr;
  }
  return _pResLoader->Load(this, id, file, 0, static_cast<unsigned int>(length), wait);
}

void EResourceManager::NoteFailedLoad(unsigned int id) {
  EAutoMutex lock(m_lock);
  uint32_t& count = m_failedLoads[id];
  // The count stops at its maximum. Wrapping to 0 would leave an entry that TakeFailedLoad
  // decrements below zero, giving a huge number of failures.
  if (count != UINT32_MAX) ++count;
}

bool EResourceManager::TakeFailedLoad(unsigned int id) {
  EAutoMutex lock(m_lock);
  auto it = m_failedLoads.find(id);
  if (it == m_failedLoads.end()) return false;
  // An entry is erased when it reaches 0, so an entry in the map stands for at least one failure
  // and the decrement cannot wrap.
  if (--it->second == 0) m_failedLoads.erase(it);
  return true;
}

EResource* EResourceManager::AddRef(unsigned int id, EFile* file, int length) {
  return addRef(id, file, length, true);
}

EResource* EResourceManager::AddRef(const char* name, EFile* file, int length) {
  return addRef(CalcId(name), file, length, true);
}

EResource* EResourceManager::AddRefAsync(unsigned int id) { return addRef(id, nullptr, 0, false); }

EResource* EResourceManager::AddRefAsync(const char* name) {
  return addRef(CalcId(name), nullptr, 0, false);
}

void EResourceManager::AddRef(EResource* resource) {
  if (resource == nullptr) return;
  EAutoMutex lock(m_lock);
  resource->IncRefs();
}

EResource* EResourceManager::GetRef(unsigned int id) {
  if (id == 0) return nullptr;
  EAutoMutex lock(m_lock);
  EResource* resource = nullptr;
  // A resource can be in the map with count 0, unreferenced. It is hidden here, since using it
  // first needs a revival by TryIncrementResource.
  if (!m_resourceMap.Find(id, &resource) || resource == nullptr || resource->GetNumRefs() == 0)
    return nullptr;
  return resource;
}

EResource* EResourceManager::GetRef(const char* name) { return GetRef(CalcId(name)); }

bool EResourceManager::IsLoaded(unsigned int id) {
  EAutoMutex lock(m_lock);
  return m_resourceMap.Find(id, nullptr);
}

bool EResourceManager::TryIncrementResource(unsigned int id, EResource** out) {
  *out = nullptr;
  // Locked by hand rather than with EAutoMutex because the loader-thread branch has to let go of
  // the lock midway.
  m_lock.Acquire(ESyncObject::kInfinite);
  EResource* resource = nullptr;
  bool result = false;
  if (m_resourceMap.Find(id, &resource) && resource != nullptr) {
    if (resource->GetNumRefs() != 0) {
      resource->IncRefs();
      result = true;
    } else if (_pResLoader != nullptr && _pResLoader->IsCallingThread()) {
      // A revival on the loader thread: the sub-resources are referenced (and perhaps loaded) with
      // the lock released; the revival count keeps other threads from reviving or releasing it.
      if (resource->GetRevivalCount() == 0) m_freeResources.RemoveItem(resource);
      // Must be raised before the lock is released: with the count still 0, it is the only mark
      // that this resource is being brought back.
      resource->IncRevivals();
      m_lock.Release();
      resource->AddRefSubResources();
      m_lock.Acquire(ESyncObject::kInfinite);
      // The reference is added and the revival mark dropped under the same lock, so other threads
      // never see the resource with neither.
      resource->IncRefs();
      resource->DecRevivals();
      result = true;
    } else if (resource->GetRevivalCount() == 0) {
      // Other threads revive only if the sub-resources can be referenced as they stand. On failure
      // the resource goes back to the cache, but only if it was taken from there. While a revival
      // is running elsewhere, this branch is skipped and the answer is false.
      const bool wasCached = m_freeResources.RemoveItem(resource);
      if (resource->TryIncrementSubResources()) {
        resource->IncRefs();
        result = true;
      } else if (wasCached) {
        m_freeResources.AddItem(resource);
      }
    }
  }
  m_lock.Release();
  if (result) *out = resource;
  return result;
}

void EResourceManager::DelRef(EResource* resource, DelRefMode mode) {
  if (resource == nullptr) return;
  // Tried before the count is touched: a load still queued for this id would add a reference
  // later, so cancelling it uses up this release and the count stays as it is.
  if (_pResLoader != nullptr && _pResLoader->CollapseDelRef(this, resource->GetResId())) return;
  if (!m_enabled) return;
  m_lock.Acquire(ESyncObject::kInfinite);
  if (resource->GetNumRefs() <= 0) {
    m_lock.Release();
    return;
  }
  resource->DecRefs();
  if (resource->GetNumRefs() > 0) {
    m_lock.Release();
    return;
  }
  // The entry goes while the lock is held, so no other thread can find and reference a resource
  // about to be deleted. SafeDelete follows after this function's own unlock; when called from
  // DelRef by id, the outer guard still holds the lock.
  m_resourceMap.Remove(resource->GetResId());
  m_lock.Release();
  resource->SafeDelete();
}

void EResourceManager::DelRef(unsigned int id, DelRefMode mode) {
  EAutoMutex lock(m_lock);
  EResource* resource = nullptr;
  // Uses the same substitution as addRef, so a release under the original name finds the resource
  // that was loaded in its place.
  if (m_resourceMap.Find(SubstituteId(id), &resource)) DelRef(resource, mode);
}

void EResourceManager::DelRef(const char* name, DelRefMode mode) { DelRef(CalcId(name), mode); }

void EResourceManager::DelRefAsync(unsigned int id, DelRefMode mode) {
  if (_pResLoader != nullptr && _pResLoader->CollapseDelRef(this, id)) return;
  EAutoMutex lock(m_lock);
  EResource* resource = nullptr;
  // Releases now only when there is a reference to drop and no revival in progress. Otherwise the
  // release is queued, and since commands are served in order it comes after the loads sent before
  // it.
  if (m_resourceMap.Find(id, &resource) && resource != nullptr && resource->GetNumRefs() > 0 &&
      resource->GetRevivalCount() == 0) {
    DelRef(resource, mode);
  } else if (_pResLoader != nullptr) {
    _pResLoader->Unload(this, id);
  }
}

void EResourceManager::DelRefAsync(const char* name, DelRefMode mode) {
  DelRefAsync(CalcId(name), mode);
}

bool EResourceManager::AddResource(EResource* resource, unsigned int id) {
  return AddResource(resource, id, false);
}

bool EResourceManager::AddResource(EResource* resource, unsigned int id, bool flag) {
  if (resource == nullptr) return false;
  bool entered;
  {
    EAutoMutex lock(m_lock);
    entered = m_resourceMap.Insert(this, id, resource, m_typeName);
    // Owner and id are set only on success, so a refused object stays unmanaged and can be
    // released by its caller without disturbing the one already under the id.
    if (entered) {
      resource->SetOwner(this);
      resource->SetResId(id);
      resource->SetAddFlag(flag);
    }
  }
  resource->Init();
  return entered;
}

void EResourceManager::Detach(EResource* resource) {
  if (!m_enabled || resource == nullptr) return;
  EAutoMutex lock(m_lock);
  m_resourceMap.Remove(resource->GetResId());
}

uint32_t EResourceManager::ReadData(void* buffer, unsigned int position, unsigned int length) {
  if (_pResLoader == nullptr) return 0;
  return _pResLoader->ReadData(this, buffer, position, length, true, nullptr);
}

namespace {

std::vector<EResourceIndexRecord> RecordsByPosition(const EResourceManager& manager) {
  std::vector<EResourceIndexRecord> records;
  if (manager.GetIndexHeader() == nullptr) return records;
  const uint32_t count = manager.GetIndexSize();
  records.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    EResourceIndexRecord record{};
    if (manager.GetIndexRecord(i, record)) records.push_back(record);
  }
  // Rising positions let the archive be read forwards instead of in id order. Records sharing a
  // position keep their index order.
  std::stable_sort(records.begin(), records.end(),
                   [](const EResourceIndexRecord& a, const EResourceIndexRecord& b) {
                     return a.position < b.position;
                   });
  return records;
}

}  // namespace

void EResourceManager::AddRefAll() {
  for (const EResourceIndexRecord& record : RecordsByPosition(*this)) AddRef(record.id, nullptr, 0);
}

void EResourceManager::AddDelRefAll() {
  for (const EResourceIndexRecord& record : RecordsByPosition(*this)) {
    AddRef(record.id, nullptr, 0);
    // Drops just the reference added above: a resource held elsewhere keeps its earlier count, and
    // one loaded only for this walk is deleted again.
    DelRef(record.id, kDelRefNormal);
  }
}

uint32_t EResourceManager::GetPos(uint32_t id) const {
  uint32_t position = 0, length = 0;
  // 0 can also be a real position, so a caller who must tell a missing id apart should use
  // LookupId.
  return LookupId(id, position, length) ? position : 0;
}

uint32_t EResourceManager::GetSize(uint32_t id) const {
  uint32_t position = 0, length = 0;
  return LookupId(id, position, length) ? length : 0;
}

bool EResourceManager::PreloadResource(unsigned int id) {
  // Either case means a reference already exists or is coming, so repeated preloads of one id add
  // a single reference between them.
  if (IsLoaded(id) || (_pResLoader != nullptr && _pResLoader->IsInQueue(this, id))) return true;
  AddRefAsync(id);
  return false;
}

bool EResourceManager::PreloadResource(const char* name) { return PreloadResource(CalcId(name)); }

// ---- Archive ------------------------------------------------------------------------------------

EFile* EResourceManager::GetArchiveFile() {
  if (m_archiveFile != nullptr) return m_archiveFile;
  EAutoMutex lock(m_lock);
  // Tested again under the lock, since another thread may have opened the archive after the first
  // test. Opening twice would lose one of the files.
  if (m_archiveFile == nullptr && !m_archivePath.IsEmpty()) {
    // The hard-disk cache is never ready on this console, so archives always come from the disc.
    // An archive missing from the disc gives null rather than a wait that could never end.
    EFile* file = nullptr;
    const auto access = static_cast<EFile::AccessMode>(m_streamedArchive ? 1 : 0);
    if (_zemFileSys.Create(file, m_archivePath, "rb", EFile::kDeviceAny, access, 0,
                           GetNeededFileBufferSize())) {
      m_archiveFile = file;
    } else if (m_archiveRequired && !m_archiveFaultReported && GetIndexHeader() != nullptr &&
               GetIndexSize() != 0) {
      m_archiveFaultReported = true;
      ReportDataFault("the archive %s, which the resource index lists, cannot be read",
                      m_archivePath.c_str());
    }
  }
  return m_archiveFile;
}

void EResourceManager::CloseArchiveFile() {
  EFile* file;
  {
    EAutoMutex lock(m_lock);
    // The pointer is taken and cleared under the lock, so two closing threads cannot both destroy
    // the file.
    file = m_archiveFile;
    m_archiveFile = nullptr;
  }
  if (file != nullptr) _zemFileSys.Destroy(file);
}

// ---- Memory -------------------------------------------------------------------------------------

QvHeap* EResourceManager::GetHeap() { return ResourceHeap(); }

void* EResourceManager::AllocNamed(const char* name, unsigned long size, unsigned int alignment) {
  return GetHeap()->MallocAlignedWrapper(static_cast<uint32_t>(size), alignment, 0,
                                         GetAllocationFlags());
}

void EResourceManager::Free(void* p) {
  // Memory goes back to whatever GetHeap returns now, so an override must keep giving the heap
  // that AllocNamed used.
  if (p != nullptr) GetHeap()->Free(p);
}

uint32_t EResourceManager::MakeSpace() {
  if (m_freeResources.GetUnreferencedResourceCount() == 0) return 0;
  return m_freeResources.MakeSpace(kMakeSpaceCount);
}

bool EResourceManager::FreeUnreferencedResources() {
  return m_freeResources.MakeSpace(0x7FFFFF) != 0;
}

bool EResourceManager::FreeOverFlowUnreferencedResources() {
  return m_freeResources.MakeSpaceExceptInThisHeap(GetHeap(), 0x7FFFFF) != 0;
}

bool FreeMemory(uint32_t size, EResourceManager* manager) {
  if (manager == nullptr || manager->GetUnreferencedResourceCount() == 0) return false;
  // Computed in 64 bits, as three times a large 32-bit size would overflow. For size 20 the goal
  // is 60: with resources counting 10 each, two rounds of three give 30 and then 60, and the loop
  // stops.
  const uint64_t enough = uint64_t{size} * 3;
  uint64_t freed = 0;
  for (;;) {
    const uint32_t step = manager->MakeSpace();
    // Ends the loop when the cache runs out before the goal is met. The answer is still true, and
    // a later call on the empty cache gives false, which stops the allocation's retries.
    if (step == 0) break;
    freed += step;
    if (freed >= enough) break;
  }
  return true;
}
