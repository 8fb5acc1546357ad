// Test fixtures of the resource system, used only by the *_test.cpp files of this folder: a test
// resource type whose files name other resources it holds, its manager, a data root with a
// generated index and archive, and a virtual-time run with the loader thread started.
//
// A test resource's file is the resource file header (type "TRES", version 1) and a body of
// big-endian words: a value, a count, then the ids of the resources it holds. Its manager
// references those resources (synchronously) once it has read the body; on the loader thread that
// loads them inline.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/file/EFile.h"
#include "base/stream/EDataHeader.h"
#include "engine/ngc/EAudioSampleManager.h"
#include "engine/resource/EResource.h"
#include "engine/resource/EResourceLoaderImpl.h"
#include "engine/resource/EResourceManager.h"
#include "platform/dvd/DVDTestDisc.h"
#include "platform/os/OSHost.h"
#include "tools/resindex/ByteWriter.h"
#include "tools/resindex/DataHeaderWriter.h"
#include "tools/resindex/GlobalIndexWriter.h"

namespace restest {

constexpr uint32_t kTestType = FourCC("TRES");

class TestResource : public EResource {
 public:
  static inline int s_live = 0;

  TestResource() { ++s_live; }
  ~TestResource() override {
    DelRefSubResources();
    --s_live;
  }
  // The header and the body; a header of another type or version leaves the resource empty.
  void Load(EFile& file) override {
    EDataHeader header;
    if (!header.Read(file, kTestType, 1, 1)) return;
    unsigned int count = 0;
    file >> m_value >> count;
    for (unsigned int i = 0; i < count && i < 64; ++i) {
      unsigned int id = 0;
      file >> id;
      m_subIds.push_back(id);
    }
    m_loaded = true;
  }
  void DelRefSubResources() override {
    for (EResource* sub : m_subs) {
      if (sub != nullptr) sub->DelRef();
    }
    m_subs.clear();
  }

  unsigned int m_value = 0;
  bool m_loaded = false;
  std::vector<uint32_t> m_subIds;
  std::vector<EResource*> m_subs;
};

// The id of a resource name (its symbol hash).
inline uint32_t Id(const char* name) { return EResourceManager::CalcId(name); }

// A resource of the test type.
inline TestResource* AsTest(EResource* resource) { return static_cast<TestResource*>(resource); }
inline const TestResource* AsTest(const EResource* resource) {
  return static_cast<const TestResource*>(resource);
}

class TestResourceManager : public EResourceManager {
 public:
  // Every id built, in order, and the thread it was built on.
  std::vector<uint32_t> m_built;
  std::vector<bool> m_builtOnLoaderThread;
  // Runs on the loader thread before each resource is built.
  std::function<void(uint32_t id)> m_beforeBuild;

  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override {
    m_built.push_back(id);
    m_builtOnLoaderThread.push_back(_pResLoader != nullptr && _pResLoader->IsCallingThread());
    if (m_beforeBuild) m_beforeBuild(id);
    auto* resource = new TestResource;
    resource->SetResId(id);
    resource->Load(*file);
    for (uint32_t sub : resource->m_subIds) resource->m_subs.push_back(AddRef(sub, nullptr, 0));
    return resource;
  }
};

// The audio samples of a test: the console's sample resources are replaced by test resources.
class TestSampleManager : public EAudioSampleManager {
 public:
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override {
    auto* sample = new TestResource;
    sample->SetResId(id);
    sample->Load(*file);
    return sample;
  }
};

// The bytes of a test resource file.
inline std::vector<uint8_t> TestResourceFile(const std::string& name, uint32_t value,
                                             const std::vector<uint32_t>& subIds = {}) {
  ByteWriter body;
  body.U32(value).U32(static_cast<uint32_t>(subIds.size()));
  for (uint32_t id : subIds) body.U32(id);
  DataHeaderFields fields;
  fields.version = 1;
  fields.type = kTestType;
  fields.name = name;
  return WriteResourceFile(fields, body.bytes());
}

// A disc with the global index and one archive per type, built from named resources.
class TestDisc {
 public:
  struct Resource {
    std::string name;
    uint32_t value;
    std::vector<std::string> subs;
  };

  // Adds a type's archive of the resources (their ids are the symbol hashes of their names).
  void AddType(const std::string& typeName, const std::vector<Resource>& resources) {
    ArchiveWriter archive;
    for (const Resource& r : resources) {
      std::vector<uint32_t> subIds;
      for (const std::string& s : r.subs) subIds.push_back(EResourceManager::CalcId(s.c_str()));
      archive.Add(EResourceManager::CalcId(r.name.c_str()),
                  TestResourceFile(r.name, r.value, subIds));
    }
    m_index.AddType(0, typeName, archive.records());
    m_disc.Write(ArchiveWriter::ArchiveName(typeName), archive.bytes());
  }
  // Adds a type to the index whose archive is missing from the disc.
  void AddTypeWithoutArchive(const std::string& typeName, const std::vector<IndexRecord>& records) {
    m_index.AddType(0, typeName, records);
  }
  bool WriteIndex() const { return m_index.WriteToRoot(m_disc.root()); }
  const DVDTestDisc& disc() const { return m_disc; }

 private:
  DVDTestDisc m_disc;
  GlobalIndexWriter m_index;
};

// Initialises one of the engine's global managers for a scope and shuts it down when the scope ends
// (still enabled), also when an assertion leaves the scope early, so that no test leaves a global
// manager registered with the loader or holding its archive.
class ManagerScope {
 public:
  ManagerScope(EResourceManager& manager, const char* typeName) : m_manager(manager) {
    manager.Init(typeName);
  }
  ~ManagerScope() {
    if (m_manager.IsEnabled()) m_manager.Shutdown();
  }
  ManagerScope(const ManagerScope&) = delete;
  ManagerScope& operator=(const ManagerScope&) = delete;

 private:
  EResourceManager& m_manager;
};

// Runs body on the initial thread of a virtual-time run, with the loader started before it and shut
// down after it (the body shuts its managers down first, or lets them go out of scope).
inline int RunWithLoader(std::function<void()> body) {
  OSHostConfig config;
  config.timeMode = OSTimeMode::Virtual;
  return OSHostRun(
      config,
      [](void* arg) {
        if (!_resLoader.Init()) return 100;
        (*static_cast<std::function<void()>*>(arg))();
        _resLoader.Shutdown();
        return 0;
      },
      &body);
}

}  // namespace restest
