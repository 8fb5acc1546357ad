// Test fixtures of the data resource tests of this folder: files written to a throw-away disc and
// opened for reading, positioned after a few unrelated leading bytes so that readers must work from
// the file's position rather than its start; and a disc of archives with their global index, for
// loads through the managers and the loader thread.
#pragma once

#include <string>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/EResourceManager.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/resindex/GlobalIndexWriter.h"

class DataResourceTestFiles {
 public:
  static constexpr unsigned int kLead = 5;

  ~DataResourceTestFiles() {
    for (EFile* f : m_files) f->Destroy();
  }
  // A file of kLead bytes and then `bytes`, positioned at `bytes`.
  EFile* Open(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> all(kLead, 0x99);
    all.insert(all.end(), bytes.begin(), bytes.end());
    const std::string name = "res" + std::to_string(m_files.size()) + ".bin";
    m_disc.Write(name, all);
    EFile* file =
        ENgcFile::Creator(nullptr, name.c_str(), "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
    if (file == nullptr) return nullptr;
    file->Seek(kLead, EFile::kSeekStart);
    m_files.push_back(file);
    return file;
  }
  // Adds a type's archive, each resource under the symbol hash of its name. A first resource of 3
  // bytes keeps every real one away from position 0.
  struct Resource {
    std::string name;
    std::vector<uint8_t> bytes;
  };
  void AddType(const std::string& typeName, const std::vector<Resource>& resources) {
    ArchiveWriter archive;
    archive.Add(EResourceManager::CalcId("__lead__"), {0xAB, 0xAB, 0xAB});
    for (const Resource& r : resources)
      archive.Add(EResourceManager::CalcId(r.name.c_str()), r.bytes);
    m_index.AddType(0, typeName, archive.records());
    m_disc.Write(ArchiveWriter::ArchiveName(typeName), archive.bytes());
  }
  // Writes the global index of the types added; the loader reads it when it starts.
  bool WriteIndex() const { return m_index.WriteToRoot(m_disc.root()); }

 private:
  DVDTestDisc m_disc;
  GlobalIndexWriter m_index;
  std::vector<EFile*> m_files;
};
