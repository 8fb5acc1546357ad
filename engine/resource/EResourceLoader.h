// The resource loader: the single thread through which resources are read from the disc. Managers
// and a few other parts hand it commands (load, release, read or write raw bytes, close an archive,
// flush) through a bounded queue served first in, first out; a caller that already runs on the
// loader thread is served at once without the queue. The loader also owns the global index and the
// list of registered managers. This is the interface; EResourceLoaderImpl is the thread.
#pragma once

#include <cstdint>

class EFile;
class EResource;
class EResourceManager;

// Where a command reports its completion.
struct EResLoadCmdResult {
  bool done = false;
  uint32_t value = 0;  // the id for a load, 0 for a read or write
  uint32_t count = 0;  // the length of a load, the bytes transferred by a read or write
};

class EResourceLoader {
 public:
  virtual ~EResourceLoader() = default;
  virtual bool Init() = 0;
  virtual void Shutdown() = 0;
  virtual void TerminateThread() = 0;
  virtual bool IsCallingThread() = 0;
  virtual void Update() = 0;
  // Returns once every command sent before it has been served; at once on the loader thread.
  virtual void FlushCommandQueue() = 0;
  // Lists the manager and returns its type's index block (null when no index file has the type).
  virtual const uint8_t* AddManager(EResourceManager* manager) = 0;
  virtual void RemoveManager(EResourceManager* manager) = 0;
  // Loads a resource; see EResourceLoaderImpl.
  virtual EResource* Load(EResourceManager* manager, unsigned int id, EFile* file,
                          unsigned int position, unsigned int length, bool wait) = 0;
  // Cancels the newest still-queued load of the manager and id; true when there was one.
  virtual bool CollapseDelRef(EResourceManager* manager, unsigned int id) = 0;
  // Releases the id in order after the commands already queued.
  virtual void Unload(EResourceManager* manager, unsigned int id) = 0;
  virtual bool IsInQueue(EResourceManager* manager, unsigned int id) = 0;
  virtual uint32_t ReadData(EFile* file, void* buffer, unsigned int position, unsigned int length,
                            bool wait, EResLoadCmdResult* result) = 0;
  virtual uint32_t ReadData(EResourceManager* manager, void* buffer, unsigned int position,
                            unsigned int length, bool wait, EResLoadCmdResult* result) = 0;
  virtual uint32_t WriteData(EFile* file, void* buffer, unsigned int position, unsigned int length,
                             bool wait, EResLoadCmdResult* result) = 0;
  virtual void GetQueueStats(int& waiting, int& peak, int& totalSent, int& capacity) = 0;
  virtual int GetQueuedCommandCount() = 0;
  virtual bool IsBusy() = 0;
  virtual EResourceManager* FindResourceManager(const char* name) = 0;
  virtual void OpenFiles() = 0;
  virtual void CloseArchiveFile(EResourceManager* manager) = 0;
  virtual void AddRefDelRefAllResources() = 0;
  virtual bool FreeUnreferencedResources() = 0;
  virtual bool FreeOverFlowUnreferencedResources() = 0;
  virtual bool FreeUnreferencedResources(const char* name) = 0;
  virtual int GetUnreferencedResourceCount() = 0;
  virtual int GetUnreferencedResourceCount(const char* name) = 0;
  virtual void EnableReloads(bool enable) = 0;
  virtual void PauseLoads() = 0;
  virtual void UnPauseLoads() = 0;
  virtual bool AreLoadsPaused() = 0;
};

// The one loader; null outside its lifetime.
extern EResourceLoader* _pResLoader;
