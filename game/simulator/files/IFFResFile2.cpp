/*
 * Manages an IFF resource file: a 64-byte header, then a chain of blocks, with an index in memory
 * from type, id, language and name to block offsets. Opening fills the index from a map stored in
 * the file or by walking the blocks. Data is loaded on first request, and the index then holds its
 * handle. Added resources wait as unwritten nodes until Write, Update or Close, and freed blocks
 * stay in the chain for reuse. Close writes what is pending, compacts if enough space is free and
 * stores a new map last. Writing a block header discards the stored map first.
 */
#include "game/simulator/files/IFFResFile2.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/ByteOrder.h"
#include "base/StdC.h"
#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/files/ReconStream.h"

const uint32_t IFFResFile2::kTypeMap = MakeReconTag('r', 's', 'm', 'p');
const uint32_t IFFResFile2::kTypeFree = MakeReconTag('X', 'X', 'X', 'X');
// Opening compares the file's header with this text, where '*' matches whatever byte is there. The
// stars are the version digits at 9 and 11 and, in the last four bytes, the map offset.
const char IFFResFile2::kHeaderTemplate[kHeaderSize + 1] =
    "IFF FILE *.*:TYPE FOLLOWED BY SIZE\0 QUILLON FARBEK & VORLO 1****";

namespace {

constexpr uint32_t kIFFVersion20 = 0x200, kIFFVersion25 = 0x205;

// A block name: at most 63 characters of the text, the rest of the 64 bytes zero.
void CopyBlockName(char* to, const char* from) {
  const size_t n = strnlen(from, 63);
  std::memcpy(to, from, n);
  std::memset(to + n, 0, 64 - n);
}

}  // namespace

// Index records -----------------------------------------------------------------------------------

void IFFResNode::DoStream(ReconBuffer* stream, int) {
  // The order of these calls is the stored format, and the id travels as 16 bits. flags is not
  // stored itself: after reading it equals storedFlags, which is right for a node whose data is
  // not loaded yet.
  stream->Recon32(&offset);
  short id16 = static_cast<short>(id);
  stream->Recon16(&id16);
  stream->Recon16(&storedFlags);
  stream->ReconString(name);
  if (stream->IsReading()) {
    id = id16;
    flags = storedFlags;
  }
}

void IFFResList::DoStream(ReconBuffer* stream, int version) {
  stream->Recon32(&type);
  DoContainerStream(nodes, static_cast<IFFResNode*>(nullptr), stream, version);
}

void IFFResMap::DoStream(ReconBuffer* stream, int version) {
  stream->Recon32(&fragmentSize);
  DoContainerStream(lists, static_cast<IFFResList*>(nullptr), stream, version);
}

// Construction ------------------------------------------------------------------------------------

IFFResFile2::IFFResFile2()
    : m_map(nullptr), m_searchStart(-1), m_mapOffset(0), m_changed(false), m_hasReopenName(false) {}

IFFResFile2::~IFFResFile2() {
  if (m_map != nullptr) Close();
  // Close keeps the index when the file cannot be closed; this releases what is left.
  DestroyIndex();
}

bool IFFResFile2::IsHiddenType(uint32_t type) const {
  return type == MakeReconTag('B', 'H', 'A', 'V') || type == MakeReconTag('T', 'R', 'E', 'E') ||
         type == MakeReconTag('P', 'O', 'S', 'I') || type == MakeReconTag('T', 'P', 'R', 'P') ||
         type == kTypeMap;
}

// A non-null m_map is what counts as open. The check also resets m_error, so an operation that
// starts with it reports its own outcome and not an earlier one.
bool IFFResFile2::CheckOpen() {
  if (m_map == nullptr) {
    m_error = kErrNotOpen;
    return false;
  }
  m_error = kErrNone;
  return true;
}

int IFFResFile2::FileSize() {
  int size = 0;
  MemFile::GetFileSize(&size);
  return size;
}

// Blocks ------------------------------------------------------------------------------------------

bool IFFResFile2::ReadHeaderAt(uint32_t offset, BlockHeader* header) {
  // The fields are big-endian: type at 0, size at 4, id at 8, flags at 10 and the name at 12. On
  // success the file position is right behind the header, where LoadNode goes on reading the data.
  unsigned char bytes[kBlockHeaderSize];
  int count = int(kBlockHeaderSize);
  // SetPos takes an int, so larger offsets are refused before the cast could make them negative.
  if (offset > 0x7FFFFFFFu || MemFile::SetPos(int(offset)) != kErrNone ||
      MemFile::ReadBlock(bytes, &count) != kErrNone) {
    return false;
  }
  header->type = LoadBE32(bytes);
  header->size = LoadBE32(bytes + 4);
  header->id = int16_t(LoadBE16(bytes + 8));
  header->flags = LoadBE16(bytes + 10);
  std::memcpy(header->name, bytes + 12, 64);
  // A stored name may fill its 64 bytes without a zero.
  header->name[63] = 0;
  return true;
}

// For the loops that walk the blocks, a failure here is the end of the chain. The lower bound on
// the size makes a walk advance with every block, and the 64-bit sum cannot wrap around.
bool IFFResFile2::ReadValidHeaderAt(uint32_t offset, BlockHeader* header) {
  return ReadHeaderAt(offset, header) && header->size >= kBlockHeaderSize &&
         header->size <= kMaxBlockSize && uint64_t(offset) + header->size <= uint64_t(FileSize());
}

int IFFResFile2::WriteHeaderAt(uint32_t offset, const BlockHeader& header) {
  // Comes before SetPos because it writes elsewhere in the file. After this method the position is
  // right behind the header, ready for WriteNode to write the data.
  DropStoredMap();
  m_changed = true;
  unsigned char bytes[kBlockHeaderSize] = {};
  StoreBE32(bytes, header.type);
  StoreBE32(bytes + 4, header.size);
  StoreBE16(bytes + 8, uint16_t(header.id));
  StoreBE16(bytes + 10, header.flags);
  CopyBlockName(reinterpret_cast<char*>(bytes + 12), header.name);
  int count = int(kBlockHeaderSize);
  const int result = MemFile::SetPos(int(offset));
  return result != kErrNone ? result : MemFile::WriteBlock(bytes, &count);
}

int IFFResFile2::WriteFileHeader(uint32_t mapOffset) {
  m_changed = true;
  unsigned char bytes[kHeaderSize];
  std::memcpy(bytes, kHeaderTemplate, kHeaderSize);
  // The header is marked 2.5 even if the file was opened as 2.0, because OpenIndex reads a map
  // offset from 2.5 files alone.
  bytes[9] = '2';
  bytes[11] = '5';
  StoreBE32(bytes + 60, mapOffset);
  int count = int(kHeaderSize);
  int result = MemFile::SetPos(0);
  if (result == kErrNone) result = MemFile::WriteBlock(bytes, &count);
  MemFile::Flush();
  return result;
}

void IFFResFile2::DropStoredMap() {
  if (m_mapOffset == 0) return;
  const uint32_t offset = m_mapOffset;
  // Cleared before FreeBlock, which calls WriteHeaderAt and so comes back here; the zero ends that
  // recursion. The file header then gets offset 0, so the next open walks the blocks instead of
  // reading an outdated map.
  m_mapOffset = 0;
  FreeBlock(offset);
  WriteFileHeader(0);
}

void IFFResFile2::FreeBlock(uint32_t offset) {
  BlockHeader header;
  // An offset without a valid block is ignored. A freed block keeps its size, so the chain can
  // still be walked, and fragmentSize grows by header and data together. Freeing the same block
  // twice would count it twice.
  if (!ReadValidHeaderAt(offset, &header)) return;
  header.type = kTypeFree;
  header.flags |= kFlagFree;
  WriteHeaderAt(offset, header);
  m_map->fragmentSize = int32_t(uint32_t(m_map->fragmentSize) + header.size);
}

// Finds room for n data bytes and a header. A reused block still has its free flag and old size in
// the file, so the caller must write the new header before the chain is walked again; WriteNode
// does so at once.
int IFFResFile2::FindBlock(uint32_t n, uint32_t* offset) {
  DropStoredMap();
  const uint32_t need = n + kBlockHeaderSize;
  // The search resumes at the last block visited, so space freed before it is not reused until
  // opening or Defrag resets the start. Merging absorbs blocks behind the current one, so the
  // remembered offset remains the start of a block.
  uint32_t at = m_searchStart < 0 ? kHeaderSize : uint32_t(m_searchStart);
  BlockHeader header;
  while (ReadValidHeaderAt(at, &header)) {
    m_searchStart = int32_t(at);
    if (header.flags & kFlagFree) {
      // Merge the free blocks that follow.
      uint32_t size = header.size;
      BlockHeader next;
      while (ReadValidHeaderAt(at + size, &next) && (next.flags & kFlagFree) &&
             uint64_t(size) + next.size <= kMaxBlockSize) {
        size += next.size;
      }
      // The merged size is stored even if the block then proves unfit. fragmentSize stays as it
      // is, since the parts were counted when they were freed.
      if (size != header.size) {
        header.size = size;
        WriteHeaderAt(at, header);
      }
      // The rest must be nothing or hold at least a 76-byte header. For n = 100, need is 176: a
      // block of 176 fits exactly, 252 leaves a bare header of 76, and 200 is passed over because
      // 24 bytes could not form a block.
      if (size == need || size >= need + kBlockHeaderSize) {
        if (size != need) {
          BlockHeader rest = {};
          rest.type = kTypeFree;
          rest.size = size - need;
          rest.flags = kFlagFree;
          WriteHeaderAt(at + need, rest);
        }
        m_map->fragmentSize = int32_t(uint32_t(m_map->fragmentSize) - need);
        *offset = at;
        return kErrNone;
      }
    }
    at += header.size;
  }
  // Appended where the chain of blocks ends. Bytes after that end (a damaged or cut block, or
  // anything else) are no block: a block written behind them could be reached by no walk, and
  // defragmentation, which follows the chain, would cut it off. They are dropped.
  const uint32_t end = at;
  // Keeps offsets within the signed 32 bits that SetPos and the index nodes use.
  if (uint64_t(end) + need > 0x7FFFF000u) return kErrCannotGrow;
  if (end < uint32_t(FileSize())) {
    const int cut = MemFile::SetFileSize(int(end));
    if (cut != kErrNone) return cut;
  }
  // The new block counts as free space in the file until WriteNode puts the real header over it.
  // It is not added to fragmentSize, because it is about to be used.
  BlockHeader fresh = {};
  fresh.type = kTypeFree;
  fresh.size = need;
  fresh.flags = kFlagFree;
  const int result = WriteHeaderAt(end, fresh);
  *offset = end;
  return result;
}

// Index -------------------------------------------------------------------------------------------

IFFResList* IFFResFile2::FindList(uint32_t type) {
  for (IFFResList& list : m_map->lists) {
    if (list.type == type) return &list;
  }
  return nullptr;
}

IFFResNode* IFFResFile2::FindByID(uint32_t type, short id) {
  IFFResList* list = FindList(type);
  if (list == nullptr) return nullptr;
  for (IFFResNode& node : list->nodes) {
    if (node.id == id && node.Language() == 0) return &node;
  }
  return nullptr;
}

// Falls back to language 0: asking for language 3 gives the language 0 resource of the same id
// when there is none in language 3.
IFFResNode* IFFResFile2::FindByIDAndLanguage(uint32_t type, short id, signed char language) {
  if (language != 0) {
    if (IFFResList* list = FindList(type)) {
      for (IFFResNode& node : list->nodes) {
        if (node.id == id && node.Language() == language) return &node;
      }
    }
  }
  return FindByID(type, id);
}

IFFResNode* IFFResFile2::FindByName(uint32_t type, const char* name) {
  IFFResList* list = FindList(type);
  // An empty name matches nothing, so unnamed resources cannot be found this way, and
  // FindUniqueName leaves an empty name as it is.
  if (list == nullptr || name == nullptr || name[0] == 0) return nullptr;
  for (IFFResNode& node : list->nodes) {
    if (node.Language() == 0 && Qv::StdC::Stricmp(node.name.c_str(), name) == 0) return &node;
  }
  return nullptr;
}

IFFResNode* IFFResFile2::FindByHandle(Handle handle, uint32_t* type) {
  if (handle == nullptr) return nullptr;
  for (IFFResList& list : m_map->lists) {
    for (IFFResNode& node : list.nodes) {
      if (node.handle == handle) {
        if (type) *type = list.type;
        return &node;
      }
    }
  }
  return nullptr;
}

void IFFResFile2::EraseNode(IFFResNode* node) {
  for (size_t l = 0; l < m_map->lists.size(); ++l) {
    std::vector<IFFResNode>& nodes = m_map->lists[l].nodes;
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (&nodes[i] != node) continue;
      nodes.erase(nodes.begin() + long(i));
      // An emptied list goes too, so that CountTypes does not count a type whose last resource is
      // gone. Erasing shifts the vectors, so node and list pointers held by a caller are stale
      // afterwards.
      if (nodes.empty()) m_map->lists.erase(m_map->lists.begin() + long(l));
      return;
    }
  }
}

void IFFResFile2::DestroyIndex() {
  if (m_map == nullptr) return;
  for (IFFResList& list : m_map->lists) {
    // The index owns the handles it holds; a handle given away through Detach is no longer among
    // them.
    for (IFFResNode& node : list.nodes) Memory::HFree(node.handle);
  }
  delete m_map;
  m_map = nullptr;
}

int IFFResFile2::LoadNode(IFFResNode* node, uint32_t type, SwizzleCallback callback) {
  // The handle stays in the node after the first load, so later requests get the same one and the
  // callback does not convert the data a second time.
  if (node->handle != nullptr) return kErrNone;
  BlockHeader header;
  if (node->offset < 0 || !ReadHeaderAt(uint32_t(node->offset), &header)) return kErrPastEnd;
  if (header.type != type || header.size < kBlockHeaderSize || header.size > kMaxBlockSize ||
      uint64_t(uint32_t(node->offset)) + header.size > uint64_t(FileSize())) {
    return kErrBadBlock;
  }
  const uint32_t n = header.size - kBlockHeaderSize;
  Memory::HandleNode* handle = Memory::HAlloc_nodbg(MainHeap(), int(n));
  if (handle == nullptr) return kErrNone;
  int count = int(n);
  // A block may consist of its header alone; the handle then has size 0 and nothing is read.
  const int read = n ? MemFile::ReadBlock(Memory::HLock(handle), &count) : kErrNone;
  if (read != kErrNone) {
    Memory::HFree(handle);
    return read;
  }
  // The callback converts the data in memory, so flags loses the mark while storedFlags still
  // describes the file. WriteNode makes the two equal again, and Detach goes back to storedFlags.
  if ((node->storedFlags & kFlagOtherByteOrder) && callback != nullptr) {
    callback(Memory::HLock(handle), n);
    node->flags &= uint16_t(~kFlagOtherByteOrder);
  }
  node->handle = handle;
  return kErrNone;
}

int IFFResFile2::WriteNode(IFFResNode* node, uint32_t type) {
  const uint32_t n = Memory::HGetSize(node->handle);
  if (n > kMaxBlockSize - kBlockHeaderSize) return kErrBadArgument;
  BlockHeader header;
  uint32_t offset = 0;
  // Data of unchanged size overwrites its own block, which leaves the chain as it is.
  if (node->offset >= 0 && ReadValidHeaderAt(uint32_t(node->offset), &header) &&
      header.size == n + kBlockHeaderSize) {
    offset = uint32_t(node->offset);
  } else {
    if (node->offset >= 0) FreeBlock(uint32_t(node->offset));
    // If no room is found, the node counts as unwritten, and a later Update tries it again.
    node->offset = -1;
    const int found = FindBlock(n, &offset);
    if (found != kErrNone) return found;
  }
  header = {};
  header.type = type;
  header.size = n + kBlockHeaderSize;
  header.id = int16_t(node->id);
  header.flags = node->flags;
  CopyBlockName(header.name, node->name.c_str());
  int result = WriteHeaderAt(offset, header);
  node->offset = int32_t(offset);
  int count = int(n);
  // Goes on at the position where WriteHeaderAt left the file.
  if (result == kErrNone && n) result = MemFile::WriteBlock(Memory::HLock(node->handle), &count);
  if (result != kErrNone) return result;
  node->storedFlags = node->flags;
  MemFile::Flush();
  return kErrNone;
}

// Opening and closing -----------------------------------------------------------------------------

bool IFFResFile2::LoadStoredMap(uint32_t mapOffset) {
  IFFResNode mapNode;
  BlockHeader header;
  ReadHeaderAt(mapOffset, &header);
  mapNode.offset = int32_t(mapOffset);
  mapNode.id = header.id;
  mapNode.flags = mapNode.storedFlags = header.flags;
  // A null handle without an error means that the allocation failed, so both are tested.
  if (LoadNode(&mapNode, kTypeMap, nullptr) != kErrNone || mapNode.handle == nullptr) {
    return false;
  }
  const bool loaded = ReconLoadObject(m_map, mapNode.handle, kTypeMap, nullptr);
  Memory::HFree(mapNode.handle);
  if (!loaded) return false;
  // A map that lists a map resource with id 0 is refused, and the caller then walks the blocks.
  // Close avoids storing such a map by packing the index before it adds the map's own node.
  IFFResNode* self = FindByID(kTypeMap, 0);
  return self == nullptr;
}

// Each node must name a live block of the chain with the same type and id. The check runs one way:
// a block that the map leaves out does not fail it, and the map's own block is such a case.
bool IFFResFile2::IndexMatchesBlocks() {
  struct ChainBlock {
    uint32_t offset;
    uint32_t type;
    int16_t id;
    bool free;
  };
  std::vector<ChainBlock> chain;
  uint32_t at = kHeaderSize;
  BlockHeader header;
  while (ReadValidHeaderAt(at, &header)) {
    chain.push_back({at, header.type, header.id, (header.flags & kFlagFree) != 0});
    at += header.size;
  }
  for (const IFFResList& list : m_map->lists) {
    for (const IFFResNode& node : list.nodes) {
      if (node.offset < int32_t(kHeaderSize)) return false;
      // The walk collected the blocks by rising offset, the order that lower_bound needs.
      const auto block =
          std::lower_bound(chain.begin(), chain.end(), uint32_t(node.offset),
                           [](const ChainBlock& b, uint32_t offset) { return b.offset < offset; });
      if (block == chain.end() || block->offset != uint32_t(node.offset) || block->free ||
          block->type != list.type || block->id != int16_t(node.id)) {
        return false;
      }
    }
  }
  return true;
}

void IFFResFile2::WalkBlocks() {
  // Clears what a refused stored map may have left in the index.
  m_map->lists.clear();
  m_map->fragmentSize = 0;
  uint32_t at = kHeaderSize;
  BlockHeader header;
  while (ReadValidHeaderAt(at, &header)) {
    if (header.flags & kFlagFree) {
      m_map->fragmentSize = int32_t(uint32_t(m_map->fragmentSize) + header.size);
    } else {
      IFFResList* list = FindList(header.type);
      if (list == nullptr) {
        m_map->lists.push_back(IFFResList());
        list = &m_map->lists.back();
        list->type = header.type;
      }
      IFFResNode node;
      node.offset = int32_t(at);
      node.id = header.id;
      node.flags = node.storedFlags = header.flags;
      node.name = header.name;
      list->nodes.push_back(node);
    }
    at += header.size;
  }
}

int IFFResFile2::OpenIndex(const StringBuffer& name) {
  if (m_map != nullptr) return m_error = kErrAlreadyOpen;
  int result = MemFile::Open(name.c_str());
  if (result != kErrNone) return m_error = result;
  unsigned char bytes[kHeaderSize];
  int count = int(kHeaderSize);
  bool valid = MemFile::ReadBlock(bytes, &count) == kErrNone;
  for (uint32_t i = 0; valid && i < kHeaderSize; ++i) {
    valid = kHeaderTemplate[i] == '*' || bytes[i] == uint8_t(kHeaderTemplate[i]);
  }
  // Digits '2' and '5' give 2 * 256 + 5 = 0x205, and '2' and '0' give 0x200. Other bytes match
  // neither version.
  const uint32_t version = valid ? uint32_t(bytes[9] - '0') * 256 + uint32_t(bytes[11] - '0') : 0;
  if (version != kIFFVersion20 && version != kIFFVersion25) {
    MemFile::Close();
    return m_error = kErrNotIFF;
  }
  m_mapOffset = version == kIFFVersion25 ? LoadBE32(bytes + 60) : 0;
  m_map = new IFFResMap();
  m_searchStart = -1;
  bool walk = true;
  if (m_mapOffset != 0) {
    BlockHeader header;
    if (!ReadValidHeaderAt(m_mapOffset, &header) || (header.flags & kFlagFree) ||
        header.type != kTypeMap) {
      // A map offset that leads to no map block: the file is not opened.
      DestroyIndex();
      m_mapOffset = 0;
      MemFile::Close();
      return m_error = kErrAlreadyOpen;
    }
    // A map that names anything but the blocks of the chain is damaged: the chain is walked.
    walk = !LoadStoredMap(m_mapOffset) || !IndexMatchesBlocks();
  }
  if (walk) WalkBlocks();
  m_changed = false;
  return m_error = kErrNone;
}

int IFFResFile2::Open(const StringBuffer& name) {
  const int result = OpenIndex(name);
  if (result != kErrNone) return result;
  // Goes from the end, so that erasing a list does not shift those still to be checked. No
  // resource is loaded yet, so no handle is lost, and the hidden blocks stay in the file.
  for (size_t l = m_map->lists.size(); l-- > 0;) {
    if (IsHiddenType(m_map->lists[l].type)) m_map->lists.erase(m_map->lists.begin() + long(l));
  }
  return kErrNone;
}

int IFFResFile2::Close() {
  if (!CheckOpen()) return m_error;
  int result = kErrNone;
  const bool writable = MemFile::Writable();
  // The order matters: pending resources get their blocks first, Defrag then moves blocks, and the
  // map is packed last so that it stores the final offsets.
  if (writable && m_changed) result = Update();
  // Defrag drops map blocks but does not clear m_mapOffset, so it runs just when no map is stored.
  if (result == kErrNone && writable && m_mapOffset == 0 && m_changed &&
      m_map->fragmentSize >= int32_t(kDefragThreshold)) {
    result = Defrag();
  }
  if (result == kErrNone && writable && m_changed) {
    // A map stored by an earlier try is not part of the index it stores.
    for (size_t l = m_map->lists.size(); l-- > 0;) {
      if (m_map->lists[l].type != kTypeMap) continue;
      for (IFFResNode& node : m_map->lists[l].nodes) Memory::HFree(node.handle);
      m_map->lists.erase(m_map->lists.begin() + long(l));
    }
    Memory::HandleNode* packed = ReconSaveObject(m_map, kTypeMap, 0);
    if (packed == nullptr) {
      result = kErrBadBlock;
    } else {
      // From here the index owns the packed map, and DestroyIndex frees it with the other handles.
      AddWithLanguage(packed, kTypeMap, 0, "", 0, true);
      if (m_error == kErrNone) Write(packed);
      result = m_error;
      IFFResNode* node = FindByHandle(packed);
      if (result == kErrNone && node != nullptr) {
        const uint32_t offset = uint32_t(node->offset);
        // The file header points to the map only once the map's block has been written without
        // error.
        WriteFileHeader(offset);
        m_mapOffset = offset;
      }
    }
  }
  // The file is closed even when saving failed; the saving error is returned if the closing itself
  // succeeds.
  const int closed = MemFile::Close();
  if (closed != kErrNone) return m_error = closed;  // everything stays for another try
  DestroyIndex();
  m_mapOffset = 0;
  m_changed = false;
  return m_error = result;
}

int IFFResFile2::Update() {
  if (!CheckOpen()) return m_error;
  int first = kErrNone;
  for (size_t l = m_map->lists.size(); l-- > 0;) {
    for (size_t i = m_map->lists[l].nodes.size(); i-- > 0;) {
      IFFResNode& node = m_map->lists[l].nodes[i];
      // Offset -1 marks a node that has no block yet. Data altered through the handle of a node
      // already written is not noticed here and needs a call of Write.
      if (node.offset != -1 || node.handle == nullptr) continue;
      const int result = WriteNode(&node, m_map->lists[l].type);
      // Later nodes are still written after a failure, but the first failure is the one returned.
      if (first == kErrNone) first = result;
    }
  }
  if (first == kErrNone) first = MemFile::Flush();
  return m_error = first;
}

int IFFResFile2::Defrag() {
  unsigned char* chunk = static_cast<unsigned char*>(MainHeap()->MallocWrapper(kDefragChunk, 0));
  if (chunk == nullptr) return kErrNoDefragMemory;
  // Slides live blocks toward the front. With a free block of 200 bytes at 64 and a live one of
  // 300 at 264, the gap is 200, the live block moves to 64 and the file is cut from 564 to 364
  // bytes.
  uint32_t at = kHeaderSize, gap = 0, end = kHeaderSize;
  BlockHeader header;
  m_changed = true;
  while (ReadValidHeaderAt(at, &header)) {
    end = at + header.size;
    // Map blocks are dropped like free ones, since the offsets they store are wrong once blocks
    // move.
    if ((header.flags & kFlagFree) || header.type == kTypeMap) {
      gap += header.size;
    } else if (gap != 0) {
      // Source and target may overlap. Copying from the front works because the target lies lower,
      // so bytes are read before they are overwritten. Reading 0 bytes ends the loop, which could
      // not advance otherwise.
      for (uint32_t done = 0; done < header.size;) {
        int count = int(header.size - done < kDefragChunk ? header.size - done : kDefragChunk);
        MemFile::SetPos(int(at + done));
        MemFile::ReadBlock(chunk, &count);
        MemFile::SetPos(int(at + done - gap));
        MemFile::WriteBlock(chunk, &count);
        done += uint32_t(count);
        if (count == 0) break;
      }
      // Blocks without a node, such as those of hidden types, are moved as well. A moved offset
      // lies below the current block and the blocks still to come lie above it, so no node is
      // moved twice.
      for (IFFResList& list : m_map->lists) {
        for (IFFResNode& node : list.nodes) {
          if (node.offset == int32_t(at)) node.offset = int32_t(at - gap);
        }
      }
    }
    at += header.size;
  }
  MainHeap()->Free(chunk);
  MemFile::SetFileSize(int(end - gap));
  // The remembered block may have moved or vanished, so the next search begins at the front.
  m_searchStart = -1;
  m_map->fragmentSize = 0;
  return kErrNone;
}

int IFFResFile2::Create(const StringBuffer& name) {
  if (m_map != nullptr) return m_error = kErrAlreadyOpen;
  int result = MemFile::Create(name.c_str());
  if (result != kErrNone) return m_error = result;
  // The header is written through a separate MemFile, so this object stays closed and an Open has
  // to follow.
  MemFile file;
  result = file.Open(name.c_str());
  if (result != kErrNone) return m_error = result;
  unsigned char bytes[kHeaderSize];
  std::memcpy(bytes, kHeaderTemplate, kHeaderSize);
  bytes[9] = '2';
  bytes[11] = '5';
  StoreBE32(bytes + 60, 0);
  int count = int(kHeaderSize);
  file.SetFileSize(0);
  result = file.WriteBlock(bytes, &count);
  const int closed = file.Close();
  return m_error = result != kErrNone ? result : closed;
}

int IFFResFile2::Delete(const StringBuffer& name) {
  if (m_map != nullptr) return m_error = kErrAlreadyOpen;
  return m_error = MemFile::Delete(name.c_str());
}

int IFFResFile2::CloseForReopen() {
  // The name is fetched before Close, while the file is still open, and Reopen refuses to run
  // without it.
  m_hasReopenName = MemFile::GetFileName(m_reopenName) == kErrNone;
  return Close();
}

int IFFResFile2::Reopen() {
  if (!m_hasReopenName) return m_error = kErrBadArgument;
  // Open is virtual, so a derived class applies its own rules again when reopening.
  const int result = Open(m_reopenName);
  m_searchStart = -1;
  return result;
}

bool IFFResFile2::Writable() { return m_map != nullptr && MemFile::Writable(); }

int IFFResFile2::GetFileName(StringBuffer& name) { return m_error = MemFile::GetFileName(name); }

bool IFFResFile2::ValidFile() { return m_map != nullptr && MemFile::ValidFile(); }

// Queries -----------------------------------------------------------------------------------------

short IFFResFile2::CountTypes() {
  if (!CheckOpen()) return 0;
  return short(m_map->lists.size());
}

uint32_t IFFResFile2::GetIndType(short index) {
  if (!CheckOpen()) return 0;
  if (index < 1 || size_t(index) > m_map->lists.size()) {
    m_error = kErrTypeIndex;
    return 0;
  }
  return m_map->lists[size_t(index) - 1].type;
}

short IFFResFile2::Count(uint32_t type) {
  if (!CheckOpen()) return 0;
  IFFResList* list = FindList(type);
  return list ? short(list->nodes.size()) : 0;
}

iResFile::Handle IFFResFile2::GetByID(uint32_t type, short id, SwizzleCallback callback) {
  if (!CheckOpen()) return nullptr;
  IFFResNode* node = FindByID(type, id);
  if (node == nullptr) {
    m_error = kErrNoResource;
    return nullptr;
  }
  m_error = LoadNode(node, type, callback);
  return node->handle;
}

iResFile::Handle IFFResFile2::GetByName(uint32_t type, const char* name, SwizzleCallback callback) {
  if (!CheckOpen()) return nullptr;
  IFFResNode* node = FindByName(type, name);
  if (node == nullptr) {
    m_error = kErrNoName;
    return nullptr;
  }
  m_error = LoadNode(node, type, callback);
  return node->handle;
}

iResFile::Handle IFFResFile2::GetByIndex(uint32_t type, short index, SwizzleCallback callback) {
  if (!CheckOpen()) return nullptr;
  IFFResList* list = FindList(type);
  if (list == nullptr || index < 1 || size_t(index) > list->nodes.size()) {
    m_error = kErrNoResource;
    return nullptr;
  }
  IFFResNode* node = &list->nodes[size_t(index) - 1];
  m_error = LoadNode(node, type, callback);
  return node->handle;
}

iResFile::Handle IFFResFile2::GetByIDAndLanguage(uint32_t type, short id, signed char language,
                                                 SwizzleCallback callback) {
  if (!CheckOpen()) return nullptr;
  IFFResNode* node = FindByIDAndLanguage(type, id, language);
  if (node == nullptr) {
    m_error = kErrNoResource;
    return nullptr;
  }
  m_error = LoadNode(node, type, callback);
  return node->handle;
}

void IFFResFile2::GetName(Handle handle, StringBuffer& name) {
  name.erase();
  if (!CheckOpen()) return;
  IFFResNode* node = FindByHandle(handle);
  if (node == nullptr) {
    m_error = kErrNoResource;
    return;
  }
  name.copy(node->name.c_str());
}

uint32_t IFFResFile2::GetResType(Handle handle) {
  if (!CheckOpen()) return 0;
  uint32_t type = 0;
  if (FindByHandle(handle, &type) == nullptr) m_error = kErrNoResource;
  return type;
}

void IFFResFile2::GetID(Handle handle, short* id) {
  if (!CheckOpen()) return;
  IFFResNode* node = FindByHandle(handle);
  if (node == nullptr) {
    m_error = kErrNoResource;
    return;
  }
  *id = short(node->id);
}

void IFFResFile2::GetIndex(Handle, short* index) {
  if (!CheckOpen()) return;
  *index = 0;
  m_error = kErrNotSupported;
}

signed char IFFResFile2::GetLanguage(Handle handle) {
  if (!CheckOpen()) return 0;
  IFFResNode* node = FindByHandle(handle);
  if (node == nullptr) {
    m_error = kErrNoResource;
    return 0;
  }
  return node->Language();
}

void IFFResFile2::FindUniqueName(uint32_t type, StringBuffer& name) {
  if (!CheckOpen()) return;
  StackString<64> given;
  given.copy(name);
  // With "chair" taken the tries are "chair0", then "chair1". Starting again from the given name
  // keeps the digits from piling up.
  for (int n = 0; FindByName(type, name.c_str()) != nullptr; ++n) {
    name.copy(given);
    name.appendNum(n);
  }
}

short IFFResFile2::FindUniqueID(uint32_t type) {
  if (!CheckOpen()) return 0;
  // Ids up to 128 have no influence: the first result is 129, and with 200 as the largest id in
  // use it is 201.
  int largest = 128;
  if (IFFResList* list = FindList(type)) {
    for (const IFFResNode& node : list->nodes) {
      if (node.id > largest) largest = node.id;
    }
  }
  return short(largest + 1);
}

void IFFResFile2::Detach(Handle handle) {
  if (!CheckOpen()) return;
  uint32_t type = 0;
  IFFResNode* node = FindByHandle(handle, &type);
  if (node == nullptr) {
    m_error = kErrNoName;
    return;
  }
  // The handle is the sole copy of an unwritten resource, so it is saved first. If that fails, the
  // handle stays attached.
  if (node->offset == -1) {
    const int written = WriteNode(node, type);
    if (written != kErrNone) {
      m_error = written;
      return;
    }
  }
  // From here the memory is the caller's. A later request loads the block anew in its stored byte
  // order, so flags has to describe that order again.
  node->handle = nullptr;
  node->flags = node->storedFlags;
}

void IFFResFile2::Load(Handle) {
  if (CheckOpen()) m_error = kErrNotSupported;
}

bool IFFResFile2::IsLittleEndian(Handle handle) {
  if (!CheckOpen()) return true;
  IFFResNode* node = FindByHandle(handle);
  if (node == nullptr) {
    m_error = kErrNoName;
    return true;
  }
  // The flag is gone once LoadNode has run the callback, so the answer describes the data in
  // memory and not the file.
  return (node->flags & kFlagOtherByteOrder) != 0;
}

void IFFResFile2::SetID(Handle handle, short id) {
  if (!CheckOpen()) return;
  IFFResNode* node = FindByHandle(handle);
  if (node == nullptr) {
    m_error = kErrNoName;
    return;
  }
  // The copy keeps the text apart from the node that SetInfo may change.
  const StackString<64> name(node->name);
  SetInfo(handle, id, name.c_str(), node->Language());
}

// Changes -----------------------------------------------------------------------------------------

void IFFResFile2::Add(Handle handle, uint32_t type, short id, const char* name,
                      bool otherByteOrder) {
  AddWithLanguage(handle, type, id, name, 0, otherByteOrder);
}

void IFFResFile2::AddWithLanguage(Handle handle, uint32_t type, short id, const char* name,
                                  signed char language, bool otherByteOrder) {
  if (!CheckOpen()) return;
  if (!MemFile::Writable()) {
    m_error = kErrNotWritable;
    return;
  }
  IFFResNode* node = FindByIDAndLanguage(type, id, language);
  if (node != nullptr) {
    if (node->offset >= 0) FreeBlock(uint32_t(node->offset));
    // The node's own handle can be added again; freeing it here would destroy the data to be
    // stored.
    if (node->handle != handle) Memory::HFree(node->handle);
    MemFile::Flush();
  } else {
    IFFResList* list = FindList(type);
    if (list == nullptr) {
      m_map->lists.push_back(IFFResList());
      list = &m_map->lists.back();
      list->type = type;
    }
    list->nodes.push_back(IFFResNode());
    node = &list->nodes.back();
  }
  node->id = id;
  // The language sits in the high byte, so language 3 adds 0x300 to the flags.
  node->flags = uint16_t((otherByteOrder ? kFlagOtherByteOrder : 0) | (uint8_t(language) << 8));
  node->storedFlags = 0;
  node->handle = handle;
  node->name = name ? name : "";
  // The data reaches the file later, through Write, Update, Detach or Close.
  node->offset = -1;
  // An added resource changes the file even before it is written, so that Close writes it.
  m_changed = true;
}

void IFFResFile2::Write(Handle handle) {
  if (!CheckOpen()) return;
  if (!MemFile::Writable()) {
    m_error = kErrNotWritable;
    return;
  }
  uint32_t type = 0;
  IFFResNode* node = FindByHandle(handle, &type);
  if (node == nullptr) {
    m_error = kErrNoName;
    return;
  }
  m_error = WriteNode(node, type);
}

void IFFResFile2::Remove(Handle handle) {
  if (!CheckOpen()) return;
  if (!MemFile::Writable()) {
    m_error = kErrNotWritable;
    return;
  }
  IFFResNode* node = FindByHandle(handle);
  if (node == nullptr) {
    m_error = kErrNoName;
    return;
  }
  // The block and the handle are released while the node can still be read; EraseNode comes last
  // because the pointer is stale after it. The caller's handle is freed memory from then on.
  if (node->offset >= 0) FreeBlock(uint32_t(node->offset));
  Memory::HFree(node->handle);
  EraseNode(node);
  MemFile::Flush();
}

void IFFResFile2::SetInfo(Handle handle, short id, const char* name, signed char) {
  if (!CheckOpen()) return;
  IFFResNode* node = FindByHandle(handle);
  if (node == nullptr) {
    m_error = kErrNoName;
    return;
  }
  bool changed = node->id != id;
  node->id = id;
  if (name != nullptr && std::strcmp(name, node->name.c_str()) != 0) {
    node->name = name;
    changed = true;
  }
  // A node with a block gets its header rewritten at once; type, size and flags are kept from the
  // file and the data is not touched. An unwritten node passes its new id and name on through
  // WriteNode. The language argument is not used.
  BlockHeader header;
  if (changed && node->offset >= 0 && ReadValidHeaderAt(uint32_t(node->offset), &header)) {
    header.id = int16_t(id);
    std::memset(header.name, 0, sizeof header.name);
    CopyBlockName(header.name, node->name.c_str());
    WriteHeaderAt(uint32_t(node->offset), header);
  }
}
