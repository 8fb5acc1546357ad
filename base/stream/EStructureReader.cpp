/*
 * Rebuilds a graph of storables in passes: the type groups create all objects empty, then each
 * object reads its own data, then the root index is read. Creating first lets a reference point
 * forward to an object whose data has not been read yet. While an object reads, Resolve turns its
 * reference words into pointers and notes them as edges, which ReachesAll walks at the end. A
 * failure in one pass sets the table's failed flag, which skips the later passes and leads to the
 * deletion of what was created.
 */
#include "base/stream/EStructureReader.h"

#include <algorithm>

#include "base/ByteOrder.h"
#include "base/file/EFile.h"
#include "base/memory/QvHeap.h"
#include "base/stream/EStorable.h"
#include "base/stream/ETypeInfo.h"
#include "platform/os/os.h"

namespace {

constexpr uint32_t kGroupHeaderSize = 10;  // key, version, count

bool ReadWord(EStructureReader::Source& source, uint32_t& value) {
  unsigned char bytes[4];
  if (!source.ReadBytes(bytes, 4)) return false;
  value = LoadBE32(bytes);
  return true;
}

// True when every object of the table is the root or reached from it through the references read.
bool ReachesAll(EStructureReadTable& table, uint32_t rootIndex) {
  auto& refs = table.references;
  std::sort(refs.begin(), refs.end());
  std::vector<bool> reached(table.count, false);
  std::vector<uint32_t> stack = {rootIndex};
  // Marked before its edges are followed, as are the others when pushed, so shared objects and
  // cycles are counted once and the walk ends.
  reached[rootIndex] = true;
  uint32_t reachedCount = 1;
  while (!stack.empty()) {
    const uint32_t from = stack.back();
    stack.pop_back();
    // The pair (from, 0) sorts no later than the first edge leaving from. With edges (0,1), (0,2),
    // (2,0), object 1 lands on (2,0) and the inner loop does not run.
    auto it = std::lower_bound(refs.begin(), refs.end(), std::make_pair(from, uint32_t{0}));
    for (; it != refs.end() && it->first == from; ++it) {
      if (reached[it->second]) continue;
      reached[it->second] = true;
      ++reachedCount;
      stack.push_back(it->second);
    }
  }
  return reachedCount == table.count;
}

}  // namespace

EStorable* EStructureReader::ReadNested(Source& source, uint32_t count, bool& streaming,
                                        EStructureReadTable*& current) {
  const bool wasStreaming = streaming;
  EStructureReadTable* outer = current;
  EStructureReadTable table;
  streaming = true;
  current = &table;
  EStorable* root = Read(source, count, table);
  // The table is a local, so the owner must stop pointing at it before this returns.
  current = outer;
  streaming = wasStreaming;
  return root;
}

EStorable* EStructureReader::Read(Source& source, uint32_t count, EStructureReadTable& table) {
  // Each object takes at least its separator byte, so a count larger than what is left is corrupt.
  const uint32_t remaining = source.Remaining();
  if (count == 0 || count > remaining) {
    OSReport("structure: %u objects cannot fit in %u bytes\n", count, remaining);
    return nullptr;
  }
  // An unknown remainder (0xFFFFFFFF) lets a huge count through the check above; the 64-bit
  // product keeps the size from wrapping.
  if (static_cast<uint64_t>(count) * sizeof(EStorable*) > 0x7FFFFF00u) return nullptr;
  table.objects = static_cast<EStorable**>(
      MainHeap()->CallocWrapper(count, static_cast<uint32_t>(sizeof(EStorable*)), 0));
  table.count = count;
  table.failed = table.objects == nullptr;
  uint32_t created = 0;
  EStorable* root = nullptr;

  // A group of 0 creates nothing yet uses ten bytes; it has to come before the group that
  // completes the count, because the loop stops there and takes what follows as object data.
  while (!table.failed && created < count) {
    unsigned char header[kGroupHeaderSize];
    if (!source.ReadBytes(header, kGroupHeaderSize)) {
      OSReport("structure: ends inside its type groups\n");
      table.failed = true;
      break;
    }
    const uint32_t key = LoadBE32(header);
    const uint16_t version = LoadBE16(header + 4);
    const int32_t groupCount = static_cast<int32_t>(LoadBE32(header + 6));
    ETypeInfo* type = ETypeInfo::Find(key);
    if (type == nullptr) {
      OSReport("structure: type key %08x is not registered\n", key);
      table.failed = true;
      break;
    }
    // The subtraction cannot wrap, as created is below count here: with 5 announced and 3 made, a
    // group of 3 fails against 2.
    if (groupCount < 0 || static_cast<uint32_t>(groupCount) > count - created) {
      OSReport("structure: group of %d objects exceeds the count %u\n", groupCount, count);
      table.failed = true;
      break;
    }
    type->SetReadVersion(version);
    for (int32_t i = 0; i < groupCount; ++i) {
      EStorable* object = type->New();
      if (object == nullptr) {
        OSReport("structure: type %s makes no objects\n", type->GetName());
        // The break leaves just this inner loop; the flag ends the outer one.
        table.failed = true;
        break;
      }
      table.objects[created++] = object;
    }
  }

  for (uint32_t i = 0; i < count && !table.failed; ++i) {
    table.reading = i;
    if (!source.ReadObject(table.objects[i])) {
      OSReport("structure: object %u (%s) cannot be read\n", i, table.objects[i]->GetTypeName());
      table.failed = true;
      break;
    }
    // An object's read may succeed although Resolve rejected one of its words, so the flag is
    // tested again.
    if (table.failed) {
      OSReport("structure: object %u refers outside the %u objects\n", i, count);
      break;
    }
    unsigned char separator;
    if (!source.ReadBytes(&separator, 1)) {
      OSReport("structure: ends inside object %u\n", i);
      table.failed = true;
    }
  }

  uint32_t rootIndex = 0;
  if (!table.failed && (!ReadWord(source, rootIndex) || rootIndex >= count)) {
    OSReport("structure: no root index within the %u objects\n", count);
    table.failed = true;
  }
  if (!table.failed && !ReachesAll(table, rootIndex)) {
    OSReport("structure: the root does not reach every one of the %u objects\n", count);
    table.failed = true;
  }
  if (!table.failed) {
    root = table.objects[rootIndex];
  } else {
    for (uint32_t i = 0; i < created; ++i) EStorable::SafeDelete(table.objects[i]);
  }
  // Frees the pointer array, not the objects; on success the caller gets them through the root.
  MainHeap()->Free(table.objects);
  table.objects = nullptr;
  table.count = 0;
  table.references.clear();
  return root;
}

// With 3 objects, word 3 gives index 2 and word 4 fails the table. A null reference adds no edge.
EStorable* EStructureReader::Resolve(EStructureReadTable& table, uint32_t word) {
  if (word == 0) return nullptr;
  if (word > table.count || table.objects == nullptr) {
    table.failed = true;
    return nullptr;
  }
  table.references.emplace_back(table.reading, word - 1);
  return table.objects[word - 1];
}

EStructureReadTable* EStructureReader::GetTable(EFile& file) { return file.m_readTable; }
