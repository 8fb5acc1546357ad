// The resource loader thread, "Resource Loader" (engine priority 8, 32 KiB stack): it serves a
// queue of 1,500 commands strictly in the order they were sent, calls back into the managers to
// build the resource objects, and owns the global index and the list of registered managers.
//
// A load sent while 244 or more commands wait is made to wait for its result like a synchronous
// one, so that the queue drains before it fills. Any operation called on the loader thread itself
// runs at once, so code running there (a resource loading the resources it holds) never waits for
// the queue.
//
// Commands are taken only while the thread runs. Before Init, after Shutdown, and once the OS run
// that started the thread has ended (even when the next run has begun), a load returns null, a read
// or write transfers nothing, a release is dropped and a flush returns at once: nothing is kept for
// a later loader run, which would otherwise serve it with files and buffers that belong to a caller
// long gone. A loader found left over from an ended run drops the commands still waiting in its
// queue, unserved, and counts as stopped, so the next Init starts afresh.
#pragma once

#include <atomic>

#include "base/TLinkedList.h"
#include "base/thread/EMutex.h"
#include "base/thread/ESemaphore.h"
#include "base/thread/EThread.h"
#include "engine/core/EEvent.h"
#include "engine/resource/EGlobalIndex.h"
#include "engine/resource/EResLoaderMsgPriQueue.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/EResourceManager.h"

struct EResLoadCmd;

class EResourceLoaderImpl : public EResourceLoader, public EThread {
 public:
  static constexpr int kQueueCapacity = 1500;
  static constexpr int kPriority = 8;
  static constexpr unsigned int kStackSize = 0x8000;
  // From this many waiting commands on, every load waits for its result.
  static constexpr int kForceWaitThreshold = 244;

  // Publishes the object in _pResLoader.
  EResourceLoaderImpl();
  // Clears _pResLoader.
  ~EResourceLoaderImpl() override;

  // Reads the global index, creates the queue and starts the thread. True at once when it runs
  // already.
  bool Init() override;
  // Flushes, ends the thread and waits until it has gone, then destroys the queue and frees the
  // index.
  void Shutdown() override;
  void TerminateThread() override;
  bool IsCallingThread() override { return EThread::IsCallingThread(); }
  // Nothing: a load is finished entirely on the loader thread.
  void Update() override {}
  void FlushCommandQueue() override;
  const uint8_t* AddManager(EResourceManager* manager) override;
  void RemoveManager(EResourceManager* manager) override;
  // On the loader thread: loads at once. Otherwise queues the load (after opening the manager's
  // archive); without waiting returns null, with waiting flushes and returns the loaded resource
  // (when it has references) or null.
  EResource* Load(EResourceManager* manager, unsigned int id, EFile* file, unsigned int position,
                  unsigned int length, bool wait) override;
  bool CollapseDelRef(EResourceManager* manager, unsigned int id) override;
  void Unload(EResourceManager* manager, unsigned int id) override;
  bool IsInQueue(EResourceManager* manager, unsigned int id) override;
  // The count read: 0 when there is no file (or archive) to read from, never the length asked for.
  // Without waiting 0; the result record, when given, is filled once the read was served.
  uint32_t ReadData(EFile* file, void* buffer, unsigned int position, unsigned int length,
                    bool wait, EResLoadCmdResult* result) override;
  uint32_t ReadData(EResourceManager* manager, void* buffer, unsigned int position,
                    unsigned int length, bool wait, EResLoadCmdResult* result) override;
  uint32_t WriteData(EFile* file, void* buffer, unsigned int position, unsigned int length,
                     bool wait, EResLoadCmdResult* result) override;
  void GetQueueStats(int& waiting, int& peak, int& totalSent, int& capacity) override;
  int GetQueuedCommandCount() override { return m_queue.GetCount(); }
  bool IsBusy() override {
    return m_processing.load(std::memory_order_acquire) ||
           (!m_paused.load(std::memory_order_acquire) && m_queue.GetCount() != 0);
  }
  EResourceManager* FindResourceManager(const char* name) override;
  void OpenFiles() override;
  void CloseArchiveFile(EResourceManager* manager) override;
  void AddRefDelRefAllResources() override;
  bool FreeUnreferencedResources() override;
  bool FreeOverFlowUnreferencedResources() override;
  bool FreeUnreferencedResources(const char* name) override;
  int GetUnreferencedResourceCount() override;
  int GetUnreferencedResourceCount(const char* name) override;
  void EnableReloads(bool enable) override {
    m_reloadsEnabled.store(enable, std::memory_order_release);
  }
  void PauseLoads() override { m_paused.store(true, std::memory_order_release); }
  void UnPauseLoads() override;
  bool AreLoadsPaused() override { return m_paused.load(std::memory_order_acquire); }

  int Main() override;

  // Loads on the loader thread: finds the resource (in the given file, or through the index in the
  // manager's archive), has the manager build it and enters it into the manager's id map.
  EResource* DoLoadResource(EResourceManager* manager, unsigned int id, EFile* file,
                            unsigned int position, unsigned int length);

  bool IsInitialized() const { return m_initialised.load(std::memory_order_acquire); }
  // Reads the global index again and hands every registered manager its index block.
  void allocateGlobalIndex();
  void deallocateGlobalIndex();
  const EGlobalIndex& GetGlobalIndex() const { return m_index; }

 private:
  using ManagerList = TLinkedList<EResourceManager, &EResourceManager::m_prevManager,
                                  &EResourceManager::m_nextManager>;

  // Serves one command; false for a quit.
  bool ProcessMessage(EResLoadCmd* command);
  // Queues a command, waiting for room; a command that cannot be queued is freed. False then.
  bool SendCommand(EResLoadCmd* command);
  // Seeks and reads or writes on the loader thread; the count transferred.
  static uint32_t Transfer(EResLoadCmd* command);
  uint32_t ReadOrWrite(uint32_t code, EFile* file, EResourceManager* manager, void* buffer,
                       unsigned int position, unsigned int length, bool wait,
                       EResLoadCmdResult* result);
  bool IsListed(EResourceManager* manager) const;
  // The thread takes commands: initialised, within the OS run that started it. A loader left over
  // from an ended run is retired first.
  bool IsRunning();
  // When the OS run that started the thread is over, frees the commands still waiting (unserved,
  // their results untouched), forgets the thread and the queue and frees the index.
  void RetireIfRunEnded();

  // Every walk and change of the list takes m_managersLock.
  ManagerList m_managers;
  EGlobalIndex m_index;
  EMutex m_managersLock;
  EResLoaderMsgPriQueue m_queue;
  // Set and read from any thread: a caller's thread starts and stops the loader and pauses it, the
  // loader thread reports whether it is serving a command. A reader that sees the loader idle (or
  // stopped) also sees what it did before.
  std::atomic<bool> m_initialised{false};
  std::atomic<bool> m_reloadsEnabled{false};
  std::atomic<bool> m_processing{false};
  std::atomic<bool> m_paused{false};
  EEvent m_pauseEvent{1};
  // Released by the thread when it leaves, so that Shutdown can take the queue away.
  ESemaphore m_finished;
};

extern EResourceLoaderImpl _resLoader;
