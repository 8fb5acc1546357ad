#include "engine/resource/ERQueltTreeSet.h"

#include <cstring>

#include "base/ByteOrder.h"
#include "base/StdC.h"
#include "base/file/EFile.h"
#include "base/stream/EDataHeader.h"
#include "base/stream/EStream.h"
#include "engine/resource/EQueltTreeSetMan.h"
#include "engine/resource/ResourceBounds.h"
#include "platform/libc/libc.h"
#include "platform/os/os.h"

ERESOURCE_DEFINE_TYPE(ERQueltTreeSet, EResource)

ETypeInfo* gpTypeInfo_ERQueltTreeSet = ERQueltTreeSet::RegisterType(0);

ERQueltTreeSet::~ERQueltTreeSet() { Deallocate(); }

void ERQueltTreeSet::Deallocate() {
  if (m_image != nullptr) _quelttreesetman.Free(m_image);
  if (m_trees != nullptr) _quelttreesetman.Free(m_trees);
  m_image = nullptr;
  m_imageSize = 0;
  m_trees = nullptr;
  m_count = 0;
}

void ERQueltTreeSet::Read(EStream& stream) {
  // Sets come only from their archive entries; a stream that names one is refused, not obeyed.
  OSReport("behaviour trees: a set cannot be read from a stream\n");
  stream.MarkReadFailed();
}

void ERQueltTreeSet::Write(EStream& stream) { OSPanic("e_rquelttreeset", 63, "QV_DEBUG_BREAK"); }

template <typename Visit>
void ERQueltTreeSet::WalkChunks(bool report, Visit visit) {
  uint32_t offset = kFileHeaderSize;
  while (offset <= m_imageSize && m_imageSize - offset >= kChunkHeaderSize) {
    unsigned char* chunk = m_image + offset;
    ChunkHeader header;
    std::memcpy(header.type, chunk, 4);
    header.size = LoadBE32(chunk + 4);
    header.id = LoadBE16(chunk + 8);
    header.name = reinterpret_cast<char*>(chunk + 12);
    header.data = chunk + kChunkHeaderSize;
    // A size below the header's would not advance past it (0 would loop for ever); a size past the
    // body would read beyond it. Either ends the walk.
    if (header.size < kChunkHeaderSize || header.size > m_imageSize - offset) {
      if (report)
        OSReport("behaviour trees: a chunk of %u bytes at %u ends the walk\n", header.size, offset);
      return;
    }
    visit(header);
    offset += header.size;
  }
}

void ERQueltTreeSet::Load(EFile* file, unsigned int length) {
  Deallocate();
  if (file == nullptr) return;
  const uint32_t start = file->Tell();
  EDataHeader header;
  if (!header.Read(*file, kFileType, kVersion, kVersion, length)) return;
  SetResName(header.GetName());
  SetResSize(header.GetSize());
  const uint32_t size = header.GetSize();
  if (size == 0 || !FitsResource(file->Tell() - start, size, length)) return;
  m_image = static_cast<unsigned char*>(_quelttreesetman.Alloc(size, 8));
  if (m_image == nullptr) return;
  if (file->Read(m_image, size) != size) {
    Deallocate();
    return;
  }
  m_imageSize = size;

  int count = 0;
  bool misaligned = false;
  WalkChunks(true, [&](const ChunkHeader& chunk) {
    if (std::memcmp(chunk.type, "BHAV", 4) != 0) return;
    ++count;
    // Trees are used in place as records of 16-bit fields: one at an odd address (after a chunk
    // of odd size) cannot be read so. Tree records are 12 + 20 n bytes; such a set is damaged.
    if ((chunk.data - m_image) % 2 != 0) misaligned = true;
  });
  if (misaligned) {
    OSReport("behaviour trees: a tree of set %s lies at an odd offset; the set is refused\n",
             header.GetName());
    Deallocate();
    return;
  }
  if (count == 0) return;
  m_trees = static_cast<TreeEntry*>(_quelttreesetman.Alloc(sizeof(TreeEntry) * count, 8));
  if (m_trees == nullptr) return;
  WalkChunks(false, [&](const ChunkHeader& chunk) {
    if (std::memcmp(chunk.type, "BHAV", 4) != 0) return;
    // A name that fills its field is cut at the field's last byte, so it never runs into the data.
    if (std::memchr(chunk.name, 0, kChunkNameSize) == nullptr) chunk.name[kChunkNameSize - 1] = 0;
    Qv::StdC::Strlwr(chunk.name);
    m_trees[m_count++] = TreeEntry{chunk.id, chunk.name, chunk.data};
  });
  clib::qsort(m_trees, static_cast<size_t>(m_count), sizeof(TreeEntry), IffMapCompare);
}

int ERQueltTreeSet::IffMapCompare(const void* a, const void* b) {
  int32_t x;
  int32_t y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x < y ? -1 : (x > y ? 1 : 0);
}

const unsigned char* ERQueltTreeSet::GetBehaviorTree(int id) const {
  int low = 0;
  int high = m_count - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    if (m_trees[middle].id == id) return m_trees[middle].data;
    if (id < m_trees[middle].id) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return nullptr;
}

int ERQueltTreeSet::GetTreeIDByIndex(int index) const {
  const int i = index - 1;
  if (i < 0 || i >= m_count) return 0;
  return m_trees[i].id;
}

int ERQueltTreeSet::GetTreeIDByName(const char* name) const {
  if (name == nullptr) return 0;
  for (int i = 0; i < m_count; ++i) {
    if (Qv::StdC::Stricmp(m_trees[i].name, name) == 0) return m_trees[i].id;
  }
  return 0;
}
