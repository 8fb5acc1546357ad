/*
 * Loads the global resource index and answers which block belongs to a type name. Allocate goes
 * through the file numbers, and for each one ReadIndexFile builds the path, opens the file and
 * lets ReadFolder read and check it step by step, so that sizes are bounded before they are used
 * to read, allocate or copy. What passes is kept in m_folders, and GetIndexPointer searches those
 * folders without further checks, relying on the validation done at load time.
 */
#include "engine/resource/EGlobalIndex.h"

#include <cstring>

#include "base/ByteOrder.h"
#include "base/EString.h"
#include "base/Printf.h"
#include "base/file/EFile.h"
#include "base/file/ENgcFileSystem.h"
#include "base/file/FileFunctions.h"
#include "base/memory/QvHeap.h"
#include "engine/core/DataFault.h"
#include "engine/resource/EFolder.h"
#include "engine/resource/EIndexBlock.h"
#include "platform/os/os.h"

void EGlobalIndex::BuildPath(int n, char (&path)[32]) {
  if (n >= 1) {
    Snprintf(path, sizeof path, "DATA/INDEX%d.IND", n);
  } else {
    Snprintf(path, sizeof path, "DATA/INDEX.IND");
  }
}

bool EGlobalIndex::ValidateIndexFolder(const uint8_t* folder, uint32_t size) {
  if (!EFolder::Validate(folder, size, kMaxBlocks)) return false;
  const EFolder view(folder);
  // An odd last block is never looked at.
  for (uint32_t i = 0; i + 1 < view.GetCount(); i += 2) {
    // GetIndexPointer compares this block as a C string, so its zero must lie inside the block.
    if (std::memchr(view[i], 0, view.GetBlockSize(i)) == nullptr) return false;
    if (!EIndexBlock::Validate(view[i + 1], view.GetBlockSize(i + 1))) return false;
  }
  return true;
}

namespace {

// The folder read from an open index file, or null.
uint8_t* ReadFolder(EFile* file, const char* path) {
  unsigned char header[EGlobalIndex::kHeaderBufferSize];
  if (file->Read(header, 4) != 4) {
    ReportDataFault("the resource index %s fails its checks: too short for an index", path);
    return nullptr;
  }
  const uint32_t count = LoadBE32(header);
  if (count > EGlobalIndex::kMaxBlocks) {
    ReportDataFault("the resource index %s fails its checks: %u blocks, at most %u are supported",
                    path, count, EGlobalIndex::kMaxBlocks);
    return nullptr;
  }
  // The count is already bounded, so this neither wraps nor outgrows the buffer: 62 blocks give
  // 256 bytes, exactly its size, while 0x40000001 would have wrapped to 12.
  const uint32_t indexSize = 4 * count + 8;
  if (file->Read(header + 4, indexSize - 4) != indexSize - 4) {
    ReportDataFault("the resource index %s fails its checks: the offset table is cut short", path);
    return nullptr;
  }
  // The last table entry is the folder's size: with 4 blocks it lies at byte 20 of a 24-byte
  // table.
  const uint32_t size = LoadBE32(header + 4 * (count + 1));
  if (size < indexSize || size > file->GetLength()) {
    ReportDataFault(
        "the resource index %s fails its checks: a folder of %u bytes does not fit its table of %u "
        "or the file of %u",
        path, size, indexSize, file->GetLength());
    return nullptr;
  }
  // A well-formed index may still be larger than the game can hold: say so instead of halting on a
  // full heap (a block costs its size and at most this much of the heap's bookkeeping).
  constexpr uint32_t kChunkOverhead = 32;
  const uint32_t room = MainHeap()->GetLargestFreeBlock(true);
  if (uint64_t{size} + kChunkOverhead > room) {
    ReportDataFault(
        "the resource index %s fails its checks: an index of %u bytes is larger than the %u bytes "
        "the main heap can give it",
        path, size, room);
    return nullptr;
  }
  uint8_t* folder = static_cast<uint8_t*>(MainHeap()->MallocWrapper(size, 0));
  // The table has already been read from the file, so it is copied and only the rest is read in
  // behind it.
  std::memcpy(folder, header, indexSize);
  const uint32_t rest = size - indexSize;
  if (file->Read(folder + indexSize, rest) != rest ||
      !EGlobalIndex::ValidateIndexFolder(folder, size)) {
    ReportDataFault("the resource index %s fails its checks: the index is corrupt", path);
    MainHeap()->Free(folder);
    return nullptr;
  }
  return folder;
}

}  // namespace

uint8_t* EGlobalIndex::ReadIndexFile(int n) {
  char path[32];
  BuildPath(n, path);
  EFile* file = efopen(path, "rb");
  if (file == nullptr) return nullptr;
  uint8_t* folder = ReadFolder(file, path);
  _zemFileSys.Destroy(file);
  return folder;
}

int EGlobalIndex::Allocate() {
  Deallocate();
  int loaded = 0;
  for (int n = 0; n < kIndexFileCount; ++n) {
    m_folders[n] = ReadIndexFile(n);
    if (m_folders[n] != nullptr) ++loaded;
  }
  return loaded;
}

void EGlobalIndex::Deallocate() {
  for (uint8_t*& folder : m_folders) {
    MainHeap()->Free(folder);
    // The null keeps a second call, such as the destructor's, from freeing the folder twice, and
    // makes lookups skip the slot.
    folder = nullptr;
  }
}

const uint8_t* EGlobalIndex::GetIndexPointer(const char* typeName) const {
  const EString name(typeName);
  for (const uint8_t* data : m_folders) {
    if (data == nullptr) continue;
    const EFolder folder(data);
    for (uint32_t i = 0; i + 1 < folder.GetCount(); i += 2) {
      // The first match ends the search, so a type in both files gets its whole block from the
      // first; the two are never merged.
      if (name.CompareNoCase(reinterpret_cast<const char*>(folder[i])) == 0) return folder[i + 1];
    }
  }
  return nullptr;
}
