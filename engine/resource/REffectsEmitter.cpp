/*
 * Loads an emitter's block, points m_initData at its init record and holds a reference to the
 * texture that record names. Load frees any earlier data first and passes a header outside
 * versions 2 to 4 to OldLoad, which converts the record into a second allocation. Deallocate
 * undoes either layout, told apart by kOwnInitAllocation, and also serves the failed reads and the
 * destructor.
 */
#include "engine/resource/REffectsEmitter.h"

#include <cstring>
#include <new>

#include "base/file/EFile.h"
#include "base/memory/QvHeap.h"
#include "base/stream/EDataHeader.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/resource/ResourceBodyReader.h"

ERESOURCE_DEFINE_TYPE(REffectsEmitter, EResource)
ETypeInfo* gpTypeInfo_REffectsEmitter = REffectsEmitter::RegisterType(1);

namespace {

// A zero-filled block from the main heap.
uint8_t* AllocZeroed(uint32_t size, uint32_t alignment) {
  auto* block = static_cast<uint8_t*>(MainHeap()->MallocAlignedWrapper(size, alignment, 0, 0));
  if (block != nullptr) std::memset(block, 0, size);
  return block;
}

}  // namespace

REffectsEmitter::~REffectsEmitter() { Deallocate(); }

void REffectsEmitter::Deallocate() {
  DelRefSubResources();
  // Without the flag m_initData points into m_block, and freeing it on its own would hand the heap
  // an address inside a block.
  if ((m_flags & kOwnInitAllocation) != 0 && m_initData != nullptr) MainHeap()->Free(m_initData);
  if (m_block != nullptr) MainHeap()->Free(m_block);
  m_block = nullptr;
  m_initData = nullptr;
}

void REffectsEmitter::Load(EFile* file, unsigned int length) {
  Deallocate();
  if (file == nullptr) return;
  EDataHeader header;
  const FileHeader found =
      ReadFileHeader(*file, header, kFileType, kMinVersion, kMaxVersion, length);
  if (found == FileHeader::kNone) {
    OldLoad(file, length);
    return;
  }
  if (found == FileHeader::kOutsideEntry) return;
  const uint32_t size = header.GetSize();
  // At least 144 + 208 = 352 bytes, so the init record lies wholly inside the block; a shorter
  // body leaves zeros behind it.
  m_block = AllocZeroed(size > kMinBlockSize ? size : kMinBlockSize, 64);
  m_initData = reinterpret_cast<Effects::FastParticleEmitterInitData*>(m_block + kEmitterDataSize);
  m_flags &= ~kOwnInitAllocation;
  {
    ResourceBodyReader in(*file, size, ResourceBodyReader::kHeaderSize);
    if (!in.Bytes(m_block, size)) {
      Deallocate();
      return;
    }
  }
  AddRefSubResources();
  // This has to follow the read, which would otherwise put the file's value back.
  if (header.GetVersion() == 2) m_initData->value192 = 0.0f;
}

void REffectsEmitter::OldLoad(EFile* file, unsigned int length) {
  EDataHeader header;
  const FileHeader found =
      ReadFileHeader(*file, header, kFileType, kOldVersion, kOldVersion, length);
  if (found != FileHeader::kBody) return;
  const uint32_t size = header.GetSize();
  // The old record is read at block + 144 whatever the size: a short block is padded with zeros.
  const uint32_t minimum = kEmitterDataSize + kOldInitSize;
  m_block = AllocZeroed(size > minimum ? size : minimum, 64);
  m_initData = reinterpret_cast<Effects::FastParticleEmitterInitData*>(
      AllocZeroed(Effects::FastParticleEmitterInitData::kSize, 16));
  // Set before the read, so that Deallocate frees both allocations if the read fails.
  m_flags |= kOwnInitAllocation;
  {
    ResourceBodyReader in(*file, size, ResourceBodyReader::kHeaderSize);
    if (!in.Bytes(m_block, size)) {
      Deallocate();
      return;
    }
  }
  CopyV1EmitterInitData(*m_initData, m_block + kEmitterDataSize);
  AddRefSubResources();
}

// The last old field ends at 192 + 4 = 196, which is kOldInitSize. Bytes of `to` outside the
// table, such as 182 and 183, are not written; OldLoad passes a zeroed record, so there they are
// zero.
void REffectsEmitter::CopyV1EmitterInitData(Effects::FastParticleEmitterInitData& to,
                                            const uint8_t* old) {
  // (current offset, old offset, width); every field is copied as its big-endian bytes.
  static const struct {
    uint16_t to, from, width;
  } kFields[] = {
      {0, 0, 92},    {92, 96, 4},    {96, 100, 2},  {98, 102, 2},   {100, 104, 4}, {104, 108, 4},
      {108, 124, 4}, {112, 112, 12}, {124, 140, 4}, {128, 128, 12}, {140, 156, 4}, {144, 144, 12},
      {156, 160, 4}, {160, 176, 4},  {164, 180, 4}, {168, 184, 4},  {172, 188, 4}, {176, 164, 4},
      {180, 173, 1}, {181, 174, 1},  {184, 192, 4},
  };
  uint8_t* bytes = reinterpret_cast<uint8_t*>(&to);
  for (const auto& f : kFields) std::memcpy(bytes + f.to, old + f.from, f.width);
  to.value192 = 0.0f;
}

void REffectsEmitter::Refresh(EFile* file) {
  if (file == nullptr) return;
  Deallocate();
  Load(file);
  // Set whatever Load achieved, so the flag does not prove that the emitter has a block.
  m_flags |= kRefreshed;
}

// Overwrites m_texture without releasing it, so an earlier reference must be dropped first; Load
// does that through Deallocate. An id of 0 names no texture.
void REffectsEmitter::AddRefSubResources() {
  const uint32_t id = m_initData != nullptr ? m_initData->textureId.Get() : 0;
  m_texture = id != 0 ? static_cast<ERTexture*>(_textureman.AddRef(id, nullptr, 0)) : nullptr;
}

void REffectsEmitter::DelRefSubResources() {
  if (m_texture != nullptr) m_texture->DelRef();
  m_texture = nullptr;
}

// Having no texture to take counts as success; on failure m_texture stays as it was.
bool REffectsEmitter::TryIncrementSubResources() {
  if (m_initData == nullptr || m_initData->textureId.Get() == 0) return true;
  EResource* texture = nullptr;
  if (!_textureman.TryIncrementResource(m_initData->textureId.Get(), &texture)) return false;
  m_texture = static_cast<ERTexture*>(texture);
  return true;
}
