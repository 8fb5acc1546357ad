// Test fixture of the animation, sound and effects resource tests of this folder: single files
// opened from a throw-away disc (positioned after a few unrelated bytes), and archives of any
// resource type, each entry under a name's id or a given id, with the global index the loader
// reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/EResourceManager.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/resindex/GlobalIndexWriter.h"

class ResourceArchiveTestDisc {
 public:
  static constexpr unsigned int kLead = 7;

  struct Entry {
    Entry(const std::string& name, std::vector<uint8_t> b)
        : id(EResourceManager::CalcId(name.c_str())), bytes(std::move(b)) {}
    Entry(uint32_t i, std::vector<uint8_t> b) : id(i), bytes(std::move(b)) {}
    uint32_t id;
    std::vector<uint8_t> bytes;
  };

  ~ResourceArchiveTestDisc() { CloseAll(); }
  // Closes every file opened so far.
  void CloseAll() {
    for (EFile* f : m_files) f->Destroy();
    m_files.clear();
  }
  // A file of kLead bytes and then `bytes`, positioned at `bytes`.
  EFile* Open(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> all(kLead, 0xEE);
    all.insert(all.end(), bytes.begin(), bytes.end());
    const std::string name = "file" + std::to_string(m_opened++) + ".bin";
    m_disc.Write(name, all);
    EFile* file =
        ENgcFile::Creator(nullptr, name.c_str(), "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
    file->Seek(kLead, EFile::kSeekStart);
    m_files.push_back(file);
    return file;
  }
  // A type's archive; a first entry of 5 bytes keeps every real one away from position 0. The index
  // records of the entries are returned.
  std::vector<IndexRecord> AddType(const std::string& typeName, const std::vector<Entry>& entries) {
    ArchiveWriter archive;
    archive.Add(0x0BADF00Du, {1, 2, 3, 4, 5});
    std::vector<IndexRecord> records;
    for (const Entry& e : entries) records.push_back(archive.Add(e.id, e.bytes));
    m_index.AddType(0, typeName, archive.records());
    m_disc.Write(ArchiveWriter::ArchiveName(typeName), archive.bytes());
    return records;
  }
  bool WriteIndex() const { return m_index.WriteToRoot(m_disc.root()); }

 private:
  DVDTestDisc m_disc;
  GlobalIndexWriter m_index;
  std::vector<EFile*> m_files;
  int m_opened = 0;
};
