/*
 * Turns a particle file into a zero-padded block plus counted references to the shader or models
 * it names. Load allocates the block, ReadBlock fills it, the flags choose the manager, and
 * WriteBack then replaces the decimal id texts with binary ids. Releasing and reviving work from
 * those binary words, so TextId is good only for a block fresh from the file. The slots, m_count
 * and the block's record words must stay in step.
 */
#include "engine/resource/RParticle.h"

#include <cstring>
#include <new>

#include "base/ByteOrder.h"
#include "base/EString.h"
#include "base/Sscanf.h"
#include "base/file/EFile.h"
#include "base/memory/QvHeap.h"
#include "base/stream/EDataHeader.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/resource/ParticleManager.h"
#include "engine/resource/ResourceBodyReader.h"

ERESOURCE_DEFINE_TYPE(RParticle, EResource)
ETypeInfo* gpTypeInfo_RParticle = RParticle::RegisterType(0);

namespace {

// The room of the id text at 220: up to the flags.
constexpr uint32_t kIdTextRoom = RParticle::kFlagsOffset - RParticle::kIdTextOffset;

}  // namespace

void* RParticle::operator new(std::size_t size) { return _particleman.Alloc(size, 8); }

void RParticle::operator delete(void* p) { _particleman.Free(p); }

RParticle::~RParticle() { Deallocate(); }

uint32_t RParticle::GetFlags() const { return m_block != nullptr ? WordAt(kFlagsOffset) : 0; }

uint32_t RParticle::WordAt(uint32_t offset) const { return LoadBE32(m_block + offset); }

void RParticle::SetWord(uint32_t offset, uint32_t value) { StoreBE32(m_block + offset, value); }

uint32_t RParticle::TextId(uint32_t offset, uint32_t room) const {
  // The copy gets its own zero because a text may fill its room: 264 - 220 = 44 bytes for the id
  // text, 132 for a record.
  char text[kModelRecordSize + 1];
  if (room > kModelRecordSize) room = kModelRecordSize;
  std::memcpy(text, m_block + offset, room);
  text[room] = '\0';
  return uint32_t(AtoI(text));
}

void RParticle::Deallocate() {
  // Must come before the block is freed and the count cleared: it loops over m_count slots and
  // stores their ids in the block.
  DelRefSubResources();
  if (m_block != nullptr) _particleman.Free(m_block);
  m_block = nullptr;
  m_count = 0;
}

bool RParticle::ReadBlock(EFile* file, unsigned int length) {
  EDataHeader header;
  const FileHeader found = ReadFileHeader(*file, header, kFileType, kVersion, kVersion, length);
  if (found != FileHeader::kNone) {
    // A body shorter than 1420 bytes is accepted and leaves the rest of the block untouched.
    if (found == FileHeader::kOutsideEntry || header.GetSize() > kBlockSize) return false;
    ResourceBodyReader in(*file, header.GetSize(), ResourceBodyReader::kHeaderSize);
    return in.Bytes(m_block, header.GetSize());
  }
  // Headerless: the prefix, then T bytes holding the name and the block.
  ResourceBodyReader in(*file, length);
  uint8_t prefix[kPrefixSize];
  // The result needs no check here: after a short read the reader stays failed, so CanHold below
  // refuses.
  in.Bytes(prefix, kPrefixSize);
  const uint32_t total = LoadBE32(prefix + kPrefixSize - 4);
  if (!in.CanHold(total, 1)) return false;
  // The extra byte takes a closing zero, so strlen stops inside the allocation even when the data
  // has none; nameLength then equals total and the load is refused.
  auto* bytes = static_cast<char*>(MainHeap()->MallocWrapper(total + 1, 0));
  bool ok = in.Bytes(bytes, total);
  bytes[total] = '\0';
  const uint32_t nameLength = uint32_t(std::strlen(bytes));
  // The name must end inside the T bytes and the rest must fit the block.
  ok = ok && nameLength < total && total - nameLength - 1 <= kBlockSize;
  if (ok) {
    SetResName(bytes);
    // With T = 610 and the 9 characters of "old_smoke", the block is 610 - 9 - 1 = 600 bytes.
    SetResSize(total - nameLength - 1);
    std::memcpy(m_block, bytes + nameLength + 1, total - nameLength - 1);
  }
  MainHeap()->Free(bytes);
  return ok;
}

bool RParticle::Load(EFile* file, unsigned int length) {
  Deallocate();
  if (file == nullptr) return false;
  m_block = static_cast<uint8_t*>(_particleman.Alloc(kBlockSize, 16));
  std::memset(m_block, 0, kBlockSize);
  if (!ReadBlock(file, length)) {
    Deallocate();
    return false;
  }
  const uint32_t flags = GetFlags();
  // Tested first, so one model wins when both flag bits are set.
  if ((flags & kOneModel) != 0) {
    m_count = 1;
    const uint32_t id = TextId(kIdTextOffset, kIdTextRoom);
    m_slots[0] = id != 0 ? _modelman.AddRef(id, nullptr, 0) : nullptr;
    // Also fills record 0, the word from which AddRefSubResources later takes the id.
    WriteBack(true);
  } else if ((flags & kSeveralModels) != 0) {
    const uint32_t count = WordAt(kModelCountOffset);
    // Checked before m_count is set, so the count never exceeds the 8 slots and Deallocate has no
    // slot to walk here.
    if (count > uint32_t(kMaxSubResources)) {
      Deallocate();
      return false;
    }
    m_count = int32_t(count);
    for (int i = 0; i < m_count; ++i) {
      const uint32_t id = TextId(RecordOffset(i), kModelRecordSize);
      m_slots[i] = id != 0 ? _modelman.AddRef(id, nullptr, 0) : nullptr;
    }
    WriteBack(false);
  } else {
    m_count = 1;
    const uint32_t id = TextId(kIdTextOffset, kIdTextRoom);
    m_slots[0] = id != 0 ? _shaderman.AddRef(id, nullptr, 0) : nullptr;
    WriteBack(true);
  }
  return true;
}

void RParticle::WriteBack(bool idText) {
  for (int i = 0; i < m_count; ++i)
    SetWord(RecordOffset(i), m_slots[i] != nullptr ? m_slots[i]->GetResId() : 0);
  if (idText && m_count > 0)
    SetWord(kIdTextOffset, m_slots[0] != nullptr ? m_slots[0]->GetResId() : 0);
}

void RParticle::DelRefSubResources() {
  for (int i = 0; i < m_count; ++i) {
    if (m_slots[i] == nullptr) continue;
    // Read before DelRef, since the resource may go with its last reference. m_count stays, so a
    // revival knows how many records to look up.
    const uint32_t id = m_slots[i]->GetResId();
    m_slots[i]->DelRef();
    m_slots[i] = nullptr;
    if (m_block != nullptr) SetWord(RecordOffset(i), id);
  }
}

void RParticle::AddRefSubResources() {
  if (m_block == nullptr) return;
  const uint32_t flags = GetFlags();
  if ((flags & kOneModel) != 0) {
    // The slot is overwritten without a release, so the references must have been dropped before
    // this call.
    m_slots[0] = _modelman.AddRef(WordAt(RecordOffset(0)), nullptr, 0);
  } else if ((flags & kSeveralModels) != 0) {
    for (int i = 0; i < m_count; ++i)
      m_slots[i] = _modelman.AddRef(WordAt(RecordOffset(i)), nullptr, 0);
  } else {
    m_slots[0] = _shaderman.AddRef(WordAt(RecordOffset(0)), nullptr, 0);
  }
  WriteBack(false);
}

bool RParticle::TryIncrementSubResources() {
  if (m_block == nullptr) return true;
  const uint32_t flags = GetFlags();
  EResourceManager& manager = (flags & (kOneModel | kSeveralModels)) != 0
                                  ? static_cast<EResourceManager&>(_modelman)
                                  : _shaderman;
  // Only the several-models flag on its own uses m_count; one model or a shader is always record
  // 0.
  const int count = (flags & kOneModel) != 0 || (flags & kSeveralModels) == 0 ? 1 : m_count;
  for (int i = 0; i < count; ++i) {
    const uint32_t id = WordAt(RecordOffset(i));
    EResource* resource = nullptr;
    if (id != 0 && !manager.TryIncrementResource(id, &resource)) {
      // All or nothing: if record 2 fails, slots 0 and 1 are released again. An id of 0 is no
      // failure and just leaves its slot null.
      for (int k = 0; k < i; ++k) {
        if (m_slots[k] != nullptr) m_slots[k]->DelRef();
        m_slots[k] = nullptr;
      }
      return false;
    }
    m_slots[i] = resource;
  }
  WriteBack(false);
  return true;
}

void RParticle::Refresh(EFile* file) {
  if (file == nullptr || m_block == nullptr) return;
  if (!ReadBlock(file, 0)) return;
  // Puts the held resources' ids over the texts just read; ids that changed in the file are not
  // looked up.
  WriteBack(false);
}
