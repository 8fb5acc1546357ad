// A resource manager that owns no resources: it runs work on the resource loader thread, in order
// with the resource loads. Person render instances queue their model building and clothing changes
// through it, the person-creation renderer its clothing changes, and the game-wide state marks
// object selectors for preloading. Each command travels as a load request of resource id 1 on the
// manager's dummy file, its command in the request's size. A host pointer does not fit the
// request's 32-bit offset slot, so the manager keeps the object of each request it sent under a
// sending number and puts that number in the offset slot; the loader, which knows the manager by
// its type number (25), positions the dummy file at the offset before the callback, and the
// callback reads the number back with Tell and runs that request.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "base/file/EFile.h"
#include "engine/resource/EResourceManager.h"

class IBaseETuk;
class ObjSelector;
class IBaseRuqTukRenderer;

class ETuksDataManager : public EResourceManager {
 public:
  // The type number by which the loader knows the data manager (it is in no type table), and its
  // type name.
  static constexpr int kTypeNumber = 25;
  static constexpr const char* kTypeName = "tukdatas";
  enum State : int32_t { kIdle = 0, kPreloading = 1, kWorkQueued = 2 };
  enum Command : uint32_t { kBuildModel = 0, kChangeClothing = 1, kDestroy = 2, kRuqClothing = 3 };

  ETuksDataManager();
  ~ETuksDataManager() override;

  // The manager has no archive.
  EFile* GetArchiveFile() override { return nullptr; }
  // The loader thread's callback: runs the command of the request whose sending number the file
  // is positioned at (nothing for a number that names no waiting request); null.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;

  // Commands 0, 1 and 2 of a person render instance; any other command is not queued.
  void QueueCommand(IBaseETuk* tuk, unsigned int command);
  // Command 3 of the person-creation renderer; any other command is not queued.
  void QueueRUQCommand(IBaseRuqTukRenderer* renderer, unsigned int command);
  // Returns once every queued command has run.
  void FlushCommands();
  // An urgent request is waited for: it returns once the loader has served it.
  void LoadSelectorData(ObjSelector* selector, bool urgent);
  void UnloadSelectorData(ObjSelector* selector, bool flag);
  // -1 while no preload runs (always).
  float GetLoadProgress() const { return -1.0f; }
  void preload(ObjSelector* selector);
  void undoPreload(ObjSelector* selector);
  void incWorkQueued();
  void decWorkQueued();

  State GetState() const { return m_state; }
  int32_t GetWorkQueued() const { return m_workQueued; }
  ObjSelector* GetCurrentSelector() const { return m_currentSelector; }
  EFile* GetDummyFile() { return &m_dummyFile; }

 private:
  // The file each request travels on: Seek stores the position, Tell gives it back.
  class DummyFile : public EFile {
   public:
    void Destroy() override {}
    unsigned long Read(void*, unsigned long) override { return 0; }
    unsigned long Write(const void*, unsigned long) override { return 0; }
    unsigned int Seek(unsigned int offset, SeekType type) override {
      if (type == kSeekStart) m_position = offset;
      return m_position;
    }
    unsigned int Tell() const override { return m_position; }
    bool Flush() override { return true; }
    int GetLastError() const override { return 0; }
    void* GetSystemHandle() const override { return nullptr; }

   private:
    unsigned int m_position = 0;
  };
  struct Entry {
    void* object = nullptr;  // the person, the renderer, or null for a selector request
    ObjSelector* selector = nullptr;
    uint32_t command = 0;
  };
  // Records the entry and hands the loader its request.
  void SendRequest(const Entry& entry, bool urgent);

  State m_state = kIdle;
  int32_t m_loadedCount = 0;
  int32_t m_totalCount = 0;
  int32_t m_workQueued = 0;
  ObjSelector* m_currentSelector = nullptr;
  void* m_objectTable = nullptr;
  DummyFile m_dummyFile;
  // The entries of requests handed on and not yet run, by sending number (under the base's lock).
  std::map<uint32_t, Entry> m_entries;
  uint32_t m_nextToken = 1;
};

extern ETuksDataManager _tuksdataman;
