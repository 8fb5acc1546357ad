// The manager of one resource type: knows the type's name and id, its archive on the disc and its
// index block, keeps every loaded resource of the type in an id map, counts references, has
// resources loaded by the resource loader thread (synchronously or not), deletes a resource as soon
// as its last reference goes, and gives the type's memory from the type's heap. One manager object
// per type; a resource's id is the symbol hash of its name.
//
//   EResource* r = _textureman.AddRef("WALLPAPER_01", nullptr, 0);  // loads it and waits
//   ...
//   _textureman.DelRef(r, EResourceManager::kDelRefNormal);         // deleted at count 0
//
// Lock order: the manager's lock, then its cache's lock. The application, background and loader
// threads all call managers.
#pragma once

#include <cstdint>
#include <map>

#include "base/EString.h"
#include "base/thread/EThreadMutex.h"
#include "engine/resource/EIndexBlock.h"
#include "engine/resource/EResourceMap.h"
#include "engine/resource/FreeResourceManager.h"

class EFile;
class EResource;
class QvHeap;

class EResourceManager {
 public:
  // How a release is made; every caller passes kDelRefNormal and the mode changes nothing.
  enum DelRefMode { kDelRefNormal = 1 };
  typedef EResourceIndexRecord ResourceIndexRecord;

  static constexpr uint32_t kDefaultFileBufferSize = 4096;
  // The base frees up to this many cached resources per MakeSpace.
  static constexpr int kMakeSpaceCount = 3;

  EResourceManager();
  // Shuts the manager down when still enabled.
  virtual ~EResourceManager();
  EResourceManager(const EResourceManager&) = delete;
  EResourceManager& operator=(const EResourceManager&) = delete;

  virtual bool IsEnable() { return true; }
  // The read buffer asked for when the archive is opened.
  virtual uint32_t GetNeededFileBufferSize() const { return kDefaultFileBufferSize; }
  // Names the type, registers with the loader (which hands back the type's index block), takes the
  // id and the id map's capacity from the type table, and enables the manager.
  virtual void Init(const char* typeName);
  virtual void Shutdown();
  // References without waiting: the resource when it is loaded, null when a load had to be queued.
  virtual EResource* AddRefAsync(unsigned int id);
  virtual EResource* AddRefAsync(const char* name);
  // True when the id is loaded or a load of it is queued; otherwise queues one (one reference) and
  // answers false.
  virtual bool PreloadResource(unsigned int id);
  virtual bool PreloadResource(const char* name);
  // The type's archive, opened for reading on first use; null when it cannot be opened (a later
  // call tries again).
  virtual EFile* GetArchiveFile();
  virtual QvHeap* GetHeap();
  virtual int GetAllocationFlags() const { return 0; }
  virtual bool CanCache() { return false; }
  virtual bool CanCache(EResource* resource) { return CanCache(); }
  // Creates the type's resource object, gives it the id and reads `length` bytes of it from the
  // file's current position. The new resource, or null.
  virtual EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) = 0;

  // 0 for a null name and for "undefined" in any case; otherwise the symbol hash of the name.
  static uint32_t CalcId(const char* name, bool unused = false);

  // ---- References ----
  // References the resource and waits until it is loaded; null when it cannot be loaded. When it is
  // already loaded and a file and a length are given, the file moves forward by the length as if
  // the resource had been read from it.
  EResource* AddRef(unsigned int id, EFile* file, int length);
  EResource* AddRef(const char* name, EFile* file, int length);
  // One more reference to a resource the caller already has.
  void AddRef(EResource* resource);
  // The loaded resource when it has a reference, without adding one; null otherwise.
  EResource* GetRef(unsigned int id);
  EResource* GetRef(const char* name);
  bool IsLoaded(unsigned int id);
  // References a resource of the id map (reviving one found at count 0 when its sub-resources
  // allow). False, and *out null, when it is not in the map or cannot be revived.
  bool TryIncrementResource(unsigned int id, EResource** out);
  // A release that finds a queued load of the same id cancels that load instead; otherwise the
  // count drops and the resource is deleted at 0. A count already at 0 changes nothing.
  void DelRef(EResource* resource, DelRefMode mode);
  void DelRef(unsigned int id, DelRefMode mode);
  void DelRef(const char* name, DelRefMode mode);
  // Releases at once when that is safe, else queues the release behind the loader's commands.
  void DelRefAsync(unsigned int id, DelRefMode mode);
  void DelRefAsync(const char* name, DelRefMode mode);
  // Enters the resource into the id map (owner, id and flag set) and runs its Init. The flag is
  // kept in the resource and read by nobody. False when the id already holds another resource: the
  // given one then stays unmanaged and its count unchanged, and it remains the caller's.
  bool AddResource(EResource* resource, unsigned int id);
  bool AddResource(EResource* resource, unsigned int id, bool flag);
  // Takes the resource out of the id map; it is then unmanaged.
  void Detach(EResource* resource);
  // ---- Failed loads ----
  // A load whose caller does not wait for it (AddRefAsync, PreloadResource) and that ends without
  // a resource (not in the index, the archive cannot be opened, the manager cannot build it, no
  // loader to serve it) is counted for its id, once per failed load, so that the caller polling
  // GetRef learns that the resource will not come instead of waiting for ever. A count stays
  // until taken or until Shutdown; loads whose caller waits see the failure themselves and are
  // not counted.
  void NoteFailedLoad(unsigned int id);
  // True, taking one failure, when an unwaited load of the id has failed since last taken.
  bool TakeFailedLoad(unsigned int id);
  // Reads raw bytes of the archive through the loader and waits; the count read.
  uint32_t ReadData(void* buffer, unsigned int position, unsigned int length);
  // References every resource of the index, in ascending archive position.
  void AddRefAll();
  // The same walk, releasing each resource again at once.
  void AddDelRefAll();

  // ---- Memory ----
  void* AllocNamed(const char* name, unsigned long size, unsigned int alignment);
  void* Alloc(unsigned long size, unsigned int alignment) {
    return AllocNamed(m_typeName, size, alignment);
  }
  void Free(void* p);
  uint32_t MakeSpace();
  bool FreeUnreferencedResources();
  bool FreeOverFlowUnreferencedResources();
  int GetUnreferencedResourceCount() const {
    return m_freeResources.GetUnreferencedResourceCount();
  }

  // ---- The index block ----
  bool HasNewHeader() const { return Index().HasNewHeader(); }
  uint32_t HeaderSize() const { return Index().HeaderSize(); }
  const uint8_t* GetIndexHeader() const { return m_indexBlock; }
  uint32_t GetIndexSize() const { return Index().GetIndexSize(); }
  const uint8_t* GetIDList() const { return Index().GetIDList(); }
  const uint8_t* GetPosLenList() const { return Index().GetPosLenList(); }
  uint32_t GetKeyByIndex(uint32_t i) const { return Index().GetKeyByIndex(i); }
  static int BinarySearch(uint32_t id, const uint8_t* list, int count) {
    return EIndexBlock::BinarySearch(id, list, count);
  }
  int GetIndexById(uint32_t id) const { return Index().GetIndexById(id); }
  bool LookupIndex(uint32_t i, uint32_t& position, uint32_t& length) const {
    return Index().LookupIndex(i, position, length);
  }
  bool LookupId(uint32_t id, uint32_t& position, uint32_t& length) const {
    return Index().LookupId(id, position, length);
  }
  static bool LookupId(EResourceManager* manager, uint32_t id, uint32_t& position,
                       uint32_t& length) {
    return manager != nullptr && manager->LookupId(id, position, length);
  }
  bool GetIndexRecord(uint32_t i, ResourceIndexRecord& record) const {
    return Index().GetIndexRecord(i, record);
  }
  // 0 when the id is not in the index.
  uint32_t GetPos(uint32_t id) const;
  uint32_t GetSize(uint32_t id) const;
  bool IsValid(uint32_t id) const { return GetSize(id) != 0; }
  void SetIndexPointer(const uint8_t* block) { m_indexBlock = block; }

  // ---- Other ----
  // "DATA/" + the type name cut to 8 characters + ".arc", upper-cased.
  void CalcPath();
  // Closes the archive (it is opened again when next needed).
  void CloseArchiveFile();
  // No file overrides an archive entry: null.
  EFile* GetOverriddenFile(unsigned int id, unsigned int& length) { return nullptr; }
  void ResourceDestructing(EResource* resource) {}
  void LogResourceLoad(EResource* resource) {}

  const char* GetTypeName() const { return m_typeName; }
  int GetTypeId() const { return m_typeId; }
  const EString& GetArchivePath() const { return m_archivePath; }
  bool IsEnabled() const { return m_enabled; }
  bool IsStreamedArchive() const { return m_streamedArchive; }
  // An archive the game cannot go on without: when the index lists resources of the type and the
  // archive cannot be opened, a data fault is reported (once).
  bool IsArchiveRequired() const { return m_archiveRequired; }
  EThreadMutex& GetLock() { return m_lock; }
  EResourceMap& GetResourceMap() { return m_resourceMap; }
  FreeResourceManager& GetFreeResources() { return m_freeResources; }
  // The id referenced in place of this one (the type table's substitutions), or the id itself.
  uint32_t SubstituteId(uint32_t id) const;

  // Links of the loader's list of managers.
  EResourceManager* m_prevManager = nullptr;
  EResourceManager* m_nextManager = nullptr;

 protected:
  EResource* addRef(unsigned int id, EFile* file, int length, bool wait);
  // For a manager that is not made from the type table (it has no archive and no index): its type
  // name and number, and whether it is enabled. The loader knows a manager by its type number.
  void SetTypeIdentity(const char* typeName, int typeId) {
    m_typeName = typeName;
    m_typeId = typeId;
  }
  void SetEnabled(bool enabled) { m_enabled = enabled; }

  bool m_streamedArchive = false;
  bool m_archiveRequired = false;

 private:
  EIndexBlock Index() const { return EIndexBlock(m_indexBlock); }

  EThreadMutex m_lock;
  const char* m_typeName = nullptr;
  int32_t m_typeId = 0;
  EString m_archivePath;
  bool m_enabled = false;
  bool m_archiveFaultReported = false;
  const uint8_t* m_indexBlock = nullptr;
  EFile* m_archiveFile = nullptr;
  FreeResourceManager m_freeResources;
  EResourceMap m_resourceMap;
  std::map<uint32_t, uint32_t> m_substitutions;
  // Failed unwaited loads by id (under m_lock).
  std::map<uint32_t, uint32_t> m_failedLoads;
};

// The work of the resource heaps' free-memory callbacks: false when the manager's cache is empty;
// otherwise frees cached resources (MakeSpace) until one call frees nothing or three times `size`
// has been freed, and answers true so that the allocation is tried again.
bool FreeMemory(uint32_t size, EResourceManager* manager);
