// The global resource index: the two index files DATA/INDEX.IND and DATA/INDEX1.IND, each a folder
// of blocks in pairs (a type name with its zero, then that type's index block, see EIndexBlock),
// read whole into MainHeap. The resource loader owns one and hands each resource manager the index
// block of its type; the pointers point into the loaded folders and stay valid until Deallocate.
//
// Either file may be missing. A file that is short or corrupt (more than 62 blocks, offsets that do
// not rise inside the file, a name without its zero, an index block whose count exceeds it) is
// rejected as a whole with a message and counts as missing.
#pragma once

#include <cstdint>

class EGlobalIndex {
 public:
  static constexpr int kIndexFileCount = 2;
  // The count and the offset table are read into 256 bytes.
  static constexpr uint32_t kHeaderBufferSize = 256;
  static constexpr uint32_t kMaxBlocks = kHeaderBufferSize / 4 - 2;

  EGlobalIndex() = default;
  ~EGlobalIndex() { Deallocate(); }
  EGlobalIndex(const EGlobalIndex&) = delete;
  EGlobalIndex& operator=(const EGlobalIndex&) = delete;

  // Frees what is loaded, then reads both index files; the number of files loaded.
  int Allocate();
  // Frees both loaded folders.
  void Deallocate();

  // The index block of the type (names compared without regard to case), from DATA/INDEX.IND first,
  // then DATA/INDEX1.IND; null when neither has it.
  const uint8_t* GetIndexPointer(const char* typeName) const;
  // Loaded folder n, or null.
  const uint8_t* GetFolder(int n) const {
    return (n >= 0 && n < kIndexFileCount) ? m_folders[n] : nullptr;
  }

  // "DATA/INDEX" + the number for n >= 1 + ".IND".
  static void BuildPath(int n, char (&path)[32]);
  // Reads index file n through the file system: the folder on MainHeap (free it with
  // MainHeap()->Free), or null when the file is missing or rejected.
  static uint8_t* ReadIndexFile(int n);
  // True when the size bytes at folder form an index folder whose pairs are whole.
  static bool ValidateIndexFolder(const uint8_t* folder, uint32_t size);

 private:
  uint8_t* m_folders[kIndexFileCount] = {};
};
