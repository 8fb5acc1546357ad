// Writer of the global resource index and of the per-type archives.
//
// An index file is a folder of blocks (all words big-endian): the block count N, N + 1 offsets from
// the file's start (the last is the folder's size), then the blocks. Blocks come in pairs, one pair
// per resource type: the type name with a zero, then the type's index block:
//   old header: resource count C (not 0)                      -- 4 bytes
//   new header: 0, C, three words of zero                     -- 20 bytes
// followed by the C ids in ascending order and, for each id, its position in the type's archive and
// its length. The game reads two index files, DATA/INDEX.IND and DATA/INDEX1.IND, the first winning
// for a type found in both, and at most 62 blocks per file.
//
// An archive is the resources' bytes back to back, nothing else; its name is "DATA/", the type name
// cut to 8 characters and ".ARC", upper-cased.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IndexRecord {
  uint32_t id = 0;
  uint32_t position = 0;
  uint32_t length = 0;
};

enum class IndexHeader { Old, New };

// One type's index block, the records sorted by id (equal ids keep their order). An empty block is
// always written with the new header, since a count of 0 in the old one would read as the new form.
std::vector<uint8_t> WriteIndexBlock(std::vector<IndexRecord> records, IndexHeader header);
// A folder of the given blocks.
std::vector<uint8_t> WriteFolder(const std::vector<std::vector<uint8_t>>& blocks);

class GlobalIndexWriter {
 public:
  // The path of index file n: "DATA/INDEX.IND" for 0, "DATA/INDEX1.IND" for 1.
  static std::string IndexFileName(int file);

  // Adds a type to index file `file` (0 or 1).
  void AddType(int file, const std::string& typeName, const std::vector<IndexRecord>& records,
               IndexHeader header = IndexHeader::New);
  // The folder of index file `file`: its types' name and index blocks in the order added.
  std::vector<uint8_t> WriteIndexFile(int file) const;
  // Writes every index file that has a type under the data root (folders made as needed). False
  // when a file cannot be written.
  bool WriteToRoot(const std::string& root) const;

 private:
  struct Type {
    int file;
    std::string name;
    std::vector<IndexRecord> records;
    IndexHeader header;
  };
  std::vector<Type> m_types;
};

class ArchiveWriter {
 public:
  // "DATA/" + the first 8 characters of the type name + ".ARC", upper-cased.
  static std::string ArchiveName(const std::string& typeName);

  // Appends a resource's bytes; its record (position: the bytes before it).
  IndexRecord Add(uint32_t id, const std::vector<uint8_t>& bytes);
  const std::vector<uint8_t>& bytes() const { return m_bytes; }
  const std::vector<IndexRecord>& records() const { return m_records; }

 private:
  std::vector<uint8_t> m_bytes;
  std::vector<IndexRecord> m_records;
};

// Writes bytes to root/path, making the folders. False when it cannot.
bool WriteDataFile(const std::string& root, const std::string& path,
                   const std::vector<uint8_t>& bytes);
