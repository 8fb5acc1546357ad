/*
 * Keeps the sub-sections of a save game in memory, fills them from the memory card and writes them
 * back as a complete new file. Both directions walk the layout: registry sub-sections pass
 * directly to and from the NghResFile, the others live in buffers indexed by sub-section number.
 * The config block is held apart and has its own flag. Init must come before anything is put in,
 * and saving needs both sections and config block cached. m_lastStatus carries the reason of a
 * failure.
 */
#include "game/simulator/files/MemoryCardCache.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/ByteOrder.h"
#include "game/simulator/files/NghLayout.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/SharedOptionsManager.h"
#include "platform/os/os.h"

const char MemoryCardCache::kStagingName[] = "/tmp/SaveGame";

namespace {

// Sections as the built-in layouts number them.
constexpr uint32_t kCacheConfigSection = 0;
constexpr uint32_t kCacheValidationSection = 1;
constexpr uint32_t kCacheHostSection = 2;
constexpr uint32_t kCacheThumbSection = 4;
// What is written in place of a sub-section that is not cached.
constexpr uint32_t kUncachedFill = 512;
const uint8_t kUncachedZeros[kUncachedFill] = {};

// Returns null when memory runs out. A size of 0 still allocates one byte, so an empty block
// cannot be mistaken for a failure.
std::unique_ptr<uint8_t[]> NewCacheBlock(uint32_t size, bool zeroed) {
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size == 0 ? 1 : size]);
  if (block && zeroed) std::memset(block.get(), 0, size);
  return block;
}

}  // namespace

MemoryCardCache::~MemoryCardCache() { Destroy(); }

// A set owner wins over the global file. The result can be null when neither exists.
NghResFile* MemoryCardCache::Owner() const {
  return m_owner != nullptr ? m_owner : GetNghResFile();
}

// Allocates the zeroed block once and keeps its contents on later calls. It does not depend on
// Init, so the config block can be read from the card before the section cache is set up.
bool MemoryCardCache::MakeConfig() {
  if (!m_config) m_config = NewCacheBlock(kConfigSize, true);
  if (!m_config) {
    m_lastStatus = kStatusNoMemory;
    return false;
  }
  return true;
}

bool MemoryCardCache::Init(const NghLayout* layout) {
  // A repeated call changes nothing, even with another layout; Destroy must come first to switch
  // layouts.
  if (m_initialized) return true;
  m_sectionsCached = false;
  m_configCached = false;
  m_layout = layout;
  DestroySubsectionCache();
  // Each sub-section gets an empty slot; its buffer is allocated when PutSection first stores
  // something there.
  m_buffers.resize(layout->GetSubSectionCnt());
  m_capacities.assign(layout->GetSubSectionCnt(), 0);
  if (!MakeConfig()) return false;
  m_initialized = true;
  m_lastStatus = kStatusNone;
  return true;
}

void MemoryCardCache::Destroy() {
  DestroySubsectionCache();
  m_config.reset();
  m_sectionsCached = false;
  m_configCached = false;
  m_initialized = false;
}

// The two vectors are indexed together and must stay equally long, so they are cleared together.
// The cached flags are left to Init and Destroy.
void MemoryCardCache::DestroySubsectionCache() {
  m_buffers.clear();
  m_capacities.clear();
}

// The host section gets its full section size whatever the length, and config, validation and
// thumbnail sections get exactly the length. Others are rounded up to 8192-byte steps: a length of
// 10,000 gives 16,384, and 8192 stays 8192.
uint32_t MemoryCardCache::CapacityFor(const NghLayout* layout, uint32_t section, uint32_t length) {
  if (section == kCacheHostSection) return layout->GetSectionTotalSize(kCacheHostSection);
  if (section == kCacheConfigSection || section == kCacheValidationSection ||
      section == kCacheThumbSection) {
    return length;
  }
  // The sum is taken in 64 bits so that adding 8191 cannot wrap.
  return uint32_t((uint64_t(length) + 8191) / 8192 * 8192);
}

uint32_t MemoryCardCache::GetCapacity(const NghLayout* layout, uint32_t offset) const {
  const uint32_t k = layout->GetSubSectionNumberForOffset(offset);
  // Offsets without a slot, and slots without a buffer, have capacity 0.
  return k < m_capacities.size() ? m_capacities[k] : 0;
}

// Stores a copy of the data in the slot of the sub-section at offset. The slot's buffer is reused
// when the capacity stays the same; otherwise it is dropped and made anew.
bool MemoryCardCache::PutSection(const NghLayout* layout, const void* data, uint32_t offset,
                                 uint32_t length) {
  if (!m_initialized || m_buffers.empty()) {
    m_lastStatus = kStatusNotReady;
    return false;
  }
  const uint32_t k = layout->GetSubSectionNumberForOffset(offset);
  const uint32_t section = layout->GetSectionNumberForOffset(offset);
  // A section never outgrows its sub-section.
  if (k >= m_buffers.size() || length > layout->GetSubSectionSize(section)) {
    m_lastStatus = kStatusBadSection;
    return false;
  }
  const uint32_t capacity = CapacityFor(layout, section, length);
  // Lengths of 9,000 and 12,000 both need 16,384 bytes, so the buffer stays. Bytes beyond a
  // shorter new length then keep their old values, which is why readers go by the size in the
  // section header.
  if (m_buffers[k] && m_capacities[k] != capacity) {
    m_buffers[k].reset();
    m_capacities[k] = 0;
  }
  if (!m_buffers[k]) {
    m_buffers[k] = NewCacheBlock(capacity, true);
    if (!m_buffers[k]) {
      // The former buffer may already be gone here, so the slot has to count as not cached.
      m_capacities[k] = 0;
      m_lastStatus = kStatusNoMemory;
      return false;
    }
    m_capacities[k] = capacity;
  }
  if (length > 0) std::memcpy(m_buffers[k].get(), data, length);
  // One stored section is enough to set this flag; a save writes zeros for slots that are still
  // empty.
  m_sectionsCached = true;
  return true;
}

// Copies length bytes of a cached sub-section. When less is stored, the rest of dst becomes zero
// and the call still succeeds.
bool MemoryCardCache::GetSection(const NghLayout* layout, void* dst, uint32_t offset,
                                 uint32_t length) {
  if (!m_sectionsCached) {
    m_lastStatus = kStatusNotReady;
    return false;
  }
  const uint32_t k = layout->GetSubSectionNumberForOffset(offset);
  if (k >= m_buffers.size() || !m_buffers[k]) {
    m_lastStatus = kStatusNotCached;
    return false;
  }
  const uint8_t* stored = m_buffers[k].get();
  const uint32_t capacity = m_capacities[k];
  const uint32_t section = layout->GetSectionNumberForOffset(offset);
  uint64_t available = capacity;
  // Config and validation sections are taken without a header, so their whole capacity counts. For
  // the others the header's size limits what is valid inside the rounded-up buffer.
  if (section != kCacheConfigSection && section != kCacheValidationSection &&
      capacity >= NghResFileSectionHeader::kSize) {
    available =
        std::min<uint64_t>(available, NghResFileSectionHeader::Load(stored, true).GetSize());
  }
  // With 9,000 valid bytes and a request for 12,000, dst gets those 9,000 bytes followed by 3,000
  // zeros.
  if (available < length) {
    std::memset(dst, 0, length);
    std::memcpy(dst, stored, size_t(available));
  } else {
    std::memcpy(dst, stored, length);
  }
  return true;
}

// Checks a sub-section before storing it: the header must fit, its size must lie within the
// buffer, and the checksum must match. Config and validation sections skip these checks, and for
// them the buffer must hold the full sub-section size whatever length says.
bool MemoryCardCache::CacheNghSection(const NghLayout* layout, const uint8_t* buffer,
                                      uint32_t offset, uint32_t length, bool native) {
  const uint32_t section = layout->GetSectionNumberForOffset(offset);
  if (section == kCacheConfigSection || section == kCacheValidationSection) {
    return PutSection(layout, buffer, offset, layout->GetSubSectionSize(section));
  }
  if (length < NghResFileSectionHeader::kSize) {
    m_lastStatus = kStatusBadSection;
    return false;
  }
  const NghResFileSectionHeader header = NghResFileSectionHeader::Load(buffer, native);
  const uint64_t stored = header.GetSize();
  // The size comes from the data itself, so it must be bounded before the checksum runs over that
  // many bytes.
  if (stored == 0 || stored > length || header.headerSize < NghResFileSectionHeader::kSize) {
    m_lastStatus = kStatusBadSection;
    return false;
  }
  // The check restores the bytes; the buffer is only borrowed.
  if (EMemoryCard::VerifyChecksum<NghResFileSectionHeader>(const_cast<uint8_t*>(buffer),
                                                           uint32_t(stored), native) != 1) {
    m_lastStatus = kStatusBadSection;
    return false;
  }
  // Only the bytes the header accounts for are kept, not the whole space the sub-section has in
  // the file.
  return PutSection(layout, buffer, offset, uint32_t(stored));
}

// Reads the card anew on each call, so the block from an earlier PutConfig is overwritten.
bool MemoryCardCache::GetConfig(void* dst, uint32_t length, const MemoryDevicePort_t& port,
                                bool withOptions) {
  if (!MakeConfig()) return false;
  // Only a config block that arrived whole is handed out.
  if (LoadConfigFromMemoryCard(port, withOptions) != EMC_OPSTATUS_SUCCESS) {
    m_lastStatus = kStatusNotReady;
    return false;
  }
  // A request longer than the block gets kConfigSize bytes, and the rest of dst is left as it was.
  std::memcpy(dst, m_config.get(), std::min(length, kConfigSize));
  return true;
}

// Unlike GetConfig, this needs Init first. A source shorter than the block replaces only its
// beginning.
bool MemoryCardCache::PutConfig(const void* src, uint32_t length) {
  if (!m_initialized) {
    m_lastStatus = kStatusNotReady;
    return false;
  }
  if (!MakeConfig()) return false;
  std::memcpy(m_config.get(), src, std::min(length, kConfigSize));
  m_configCached = true;
  return true;
}

EMC_OpStatus MemoryCardCache::LoadCacheFromMemoryCard(const MemoryDevicePort_t& port) {
  return LoadCacheFromMemoryCard(port, Owner());
}

EMC_OpStatus MemoryCardCache::LoadCacheFromMemoryCard(const MemoryDevicePort_t& port,
                                                      NghResFile* file) {
  EMemoryCard* card = _pMemoryCard;
  const NghLayout* layout = file->GetLayout();
  if (!Init(layout)) return EMC_OPSTATUS_FAILED;
  if (card == nullptr || !card->OpenForIO(NghResFile::s_saveFileName, port)) {
    m_lastStatus = kStatusNotCached;
    return EMC_OPSTATUS_FAILED;
  }
  // One buffer of the largest section size serves every sub-section in turn.
  std::unique_ptr<uint8_t[]> work = NewCacheBlock(layout->GetSectionMaxSize(), false);
  EMC_OpStatus status = work ? EMC_OPSTATUS_SUCCESS : EMC_OPSTATUS_FAILED;
  // A sub-section size of 0 marks the end of the walk.
  for (NghSubSectionIterator walk(layout);
       status == EMC_OPSTATUS_SUCCESS && walk.GetCurrSubSectionSize() != 0; walk.Next()) {
    const uint32_t size = walk.GetCurrSubSectionSize();
    const uint32_t offset = walk.GetCurrOffset();
    status = card->LoadDataChunkS(NghResFile::s_saveFileName, port, offset, size, work.get());
    if (status != EMC_OPSTATUS_SUCCESS) break;
    uint32_t registryId = 0;
    uint32_t sectionId = 0;
    if (layout->IsOffsetARegistrySubSection(offset, &registryId, &sectionId)) {
      NghResFile::SaveRecord record;
      record.size = size;
      record.data = work.get();
      // The record points into the work buffer, which the next chunk overwrites, so the receiver
      // must be done with the bytes or have copied them when this returns.
      file->SectionLoadViaRegistry(registryId, sectionId, record);
    } else if (!CacheNghSection(layout, work.get(), offset, size, true)) {
      // One section that fails its checks ends the whole load.
      status = EMC_OPSTATUS_FAILED;
    }
  }
  work.reset();
  // The file is switched to the cache only after all sub-sections have arrived.
  if (status == EMC_OPSTATUS_SUCCESS) file->SetSourceToCache();
  // Reached after success and failure alike, so the opened file is closed either way.
  card->CloseForIO(NghResFile::s_saveFileName, port);
  if (status != EMC_OPSTATUS_SUCCESS) {
    m_lastStatus = kStatusNotCached;
  } else {
    m_sectionsCached = true;
  }
  return status;
}

EMC_OpStatus MemoryCardCache::LoadConfigFromMemoryCard(const MemoryDevicePort_t& port,
                                                       bool withOptions) {
  EMemoryCard* card = _pMemoryCard;
  if (!MakeConfig()) return EMC_OPSTATUS_FAILED;
  EMC_OpStatus status = EMC_OPSTATUS_FAILED;
  if (card != nullptr && card->OpenForIO(NghResFile::s_configFileName, port)) {
    status =
        card->LoadDataChunkS(NghResFile::s_configFileName, port, 0, kConfigSize, m_config.get());
    card->CloseForIO(NghResFile::s_configFileName, port);
  }
  // The options are read only after the config block has arrived, and their failure makes the
  // whole call fail.
  if (withOptions && status == EMC_OPSTATUS_SUCCESS) {
    status = SharedOptionsManager::GetInstance()->LoadFromMemoryCard(port.device);
  }
  if (status != EMC_OPSTATUS_SUCCESS) {
    m_lastStatus = kStatusNotCached;
  } else {
    m_configCached = true;
  }
  return status;
}

// Writes the sub-sections into the staging file, which the caller must already have created and
// opened. The first failed write ends the walk.
EMC_OpStatus MemoryCardCache::WriteSubSections(const MemoryDevicePort_t& port, NghResFile* file) {
  EMemoryCard* card = _pMemoryCard;
  const NghLayout* layout = file->GetLayout();
  std::unique_ptr<uint8_t[]> work = NewCacheBlock(layout->GetSectionMaxSize(), false);
  if (!work) return EMC_OPSTATUS_FAILED;
  EMC_OpStatus status = EMC_OPSTATUS_SUCCESS;
  for (NghSubSectionIterator walk(layout);
       status == EMC_OPSTATUS_SUCCESS && walk.GetCurrSubSectionSize() != 0; walk.Next()) {
    const uint32_t offset = walk.GetCurrOffset();
    const uint32_t section = walk.GetCurrSection();
    uint32_t registryId = 0;
    uint32_t sectionId = 0;
    const bool registry = layout->IsOffsetARegistrySubSection(offset, &registryId, &sectionId);
    NghResFile::SaveRecord record;
    const void* data = nullptr;
    uint32_t size = 0;
    if (registry) {
      file->SectionSaveViaRegistry(registryId, sectionId, record);
      // Clipped to the space in the layout so that a large record cannot run into the next
      // sub-section.
      size = std::min(record.size, walk.GetCurrSubSectionSize());
      data = record.data;
      // Data that does not start on a 64-byte boundary is written from the work buffer instead.
      if (data != nullptr && (reinterpret_cast<uintptr_t>(data) & 63) != 0) {
        std::memcpy(work.get(), data, size);
        data = work.get();
      }
    } else if (section == kCacheConfigSection || section == kCacheValidationSection) {
      continue;  // written on their own, the validation block last
    } else {
      const uint32_t k = layout->GetSubSectionNumberForOffset(offset);
      if (k >= m_buffers.size() || !m_buffers[k]) {
        // An empty slot gets 512 zero bytes at its start, so no section header is left there.
        data = kUncachedZeros;
        size = kUncachedFill;
      } else {
        const NghResFileSectionHeader header =
            NghResFileSectionHeader::Load(m_buffers[k].get(), true);
        // Writes the valid part only: a header size of 9,000 in a 16,384-byte buffer writes 9,000
        // bytes. The capacity bound keeps a larger header size from reading past the buffer.
        size = uint32_t(std::min<uint64_t>(header.GetSize(), m_capacities[k]));
        data = m_buffers[k].get();
      }
    }
    if (data != nullptr && size > 0) {
      status = card->SaveDataChunkS(kStagingName, port, offset, size, data);
    }
    // The completion call comes only after the write succeeded, and also when the record was empty
    // and nothing had to be written.
    if (registry && status == EMC_OPSTATUS_SUCCESS) {
      file->SaveCompleteViaRegistry(registryId, sectionId, record);
    }
  }
  return status;
}

EMC_OpStatus MemoryCardCache::SaveAllToMemoryCard(const MemoryDevicePort_t& port) {
  // Without both parts the new file would replace a good save with an incomplete one.
  if (!m_sectionsCached || !m_configCached) {
    m_lastStatus = kStatusNotReady;
    return EMC_OPSTATUS_FAILED;
  }
  EMemoryCard* card = _pMemoryCard;
  NghResFile* file = Owner();
  if (card == nullptr || file == nullptr) {
    m_lastStatus = kStatusBadSection;
    return EMC_OPSTATUS_FAILED;
  }
  const NghLayout* layout = file->GetLayout();
  // The new file is made whole under "/tmp"; the old one stays until the move replaces it.
  EMC_OpStatus status = card->CreateFileS(kStagingName, port, layout->GetTotalSize());
  // The first validation call passes false before any data is written; the one with true follows
  // after the config block. A save broken off in between never gets the second call and is never
  // moved.
  if (status == EMC_OPSTATUS_SUCCESS) status = file->ValidateSaveGame(kStagingName, port, false);
  if (status == EMC_OPSTATUS_SUCCESS) {
    if (card->OpenForIO(kStagingName, port)) {
      status = WriteSubSections(port, file);
      card->CloseForIO(kStagingName, port);
    } else {
      status = EMC_OPSTATUS_FAILED;
    }
  }
  if (status == EMC_OPSTATUS_SUCCESS) {
    // The config block of the file's layout (40,960 bytes under layout 17).
    const uint32_t configSize = std::min(kConfigSize, layout->GetSubSectionSize(0));
    // The sections skipped in WriteSubSections are handled from here on: config first, then
    // validation.
    status = card->SaveDataChunkS(kStagingName, port, 0, configSize, m_config.get());
  }
  if (status == EMC_OPSTATUS_SUCCESS) status = file->ValidateSaveGame(kStagingName, port, true);
  if (status == EMC_OPSTATUS_SUCCESS) status = card->MoveFileToHomeS(kStagingName, port);
  // Any failed step ends here before or at the move. m_lastStatus is the same for all of them; the
  // returned status tells more.
  if (status != EMC_OPSTATUS_SUCCESS) {
    m_lastStatus = kStatusBadSection;
    return status;
  }
  // The game is saved once the file is in place. The shared options file follows on its own: it
  // replaces its old copy only whole, and a failure leaves the old one, so the save stands.
  SharedOptionsManager* options = SharedOptionsManager::GetInstance();
  options->UpdateDictionary();
  if (options->SaveToMemoryCard(port.device) != EMC_OPSTATUS_SUCCESS)
    OSReport("the shared options file was not written; the game is saved\n");
  return EMC_OPSTATUS_SUCCESS;
}

EMC_OpStatus MemoryCardCache::LoadMemoryCardToCache(const MemoryDevicePort_t& port) {
  NghResFile* file = GetNghResFile();
  if (file == nullptr) return EMC_OPSTATUS_FAILED;
  // The file is passed on explicitly, so the load fills this file even if the cache has another
  // owner set.
  return file->GetMemoryCardCache()->LoadCacheFromMemoryCard(port, file);
}

EMC_OpStatus MemoryCardCache::SaveMemoryCardCacheToCard(const MemoryDevicePort_t& port) {
  NghResFile* file = GetNghResFile();
  if (file == nullptr) return EMC_OPSTATUS_FAILED;
  // Here the cache picks the file itself through Owner().
  return file->GetMemoryCardCache()->SaveAllToMemoryCard(port);
}

// Can be asked before a save file object exists; layout 17 then supplies the size.
uint32_t MemoryCardCache::GetTotalSaveGameSize() {
  NghResFile* file = GetNghResFile();
  return file != nullptr ? file->GetLayout()->GetTotalSize()
                         : NghResFile::s_nghLayout17.GetTotalSize();
}
