// The in-memory copy of the save file "SaveGame", sub-section by sub-section, with the 40,960-byte
// config block (the game's options record), and its transfer to and from the console's internal
// memory through the save device.
//
// A save never touches the old file until the new one is complete: the whole new file is written
// under "/tmp" (invalidated first, then the sections, the config block and the validation block
// last) and then moved over "SaveGame", which the device replaces only when the move succeeds; the
// shared options file follows the same way. A save cut anywhere thus leaves the previous save
// whole. Bytes of a sub-section past its section's stored size carry no meaning.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ngc/EMemoryCard.h"

class NghLayout;
class NghResFile;

class MemoryCardCache {
 public:
  static constexpr uint32_t kConfigSize = 40960;
  // Last status values.
  enum Status : int32_t {
    kStatusNone = 0,
    kStatusNotReady = 1,  // not initialised, nothing cached, or config not loaded
    kStatusNoMemory = 2,
    kStatusNotCached = 3,  // a sub-section is not cached, or a load from the card failed
    kStatusBadSection = 4  // a section's size or checksum is bad, or a save to the card failed
  };

  // owner: the file whose layout, validation block and registry a save uses (null: the global
  // file).
  explicit MemoryCardCache(NghResFile* owner = nullptr) : m_owner(owner) {}
  ~MemoryCardCache();
  MemoryCardCache(const MemoryCardCache&) = delete;
  MemoryCardCache& operator=(const MemoryCardCache&) = delete;

  bool Init(const NghLayout* layout);
  void Destroy();
  void DestroySubsectionCache();
  bool IsInitialized() const { return m_initialized; }
  int32_t GetLastStatus() const { return m_lastStatus; }
  bool AreSectionsCached() const { return m_sectionsCached; }
  bool IsConfigCached() const { return m_configCached; }

  bool PutSection(const NghLayout* layout, const void* data, uint32_t offset, uint32_t length);
  bool GetSection(const NghLayout* layout, void* dst, uint32_t offset, uint32_t length);
  // Checks and stores one sub-section read from the card (buffer of length bytes).
  bool CacheNghSection(const NghLayout* layout, const uint8_t* buffer, uint32_t offset,
                       uint32_t length, bool native);
  // The capacity of a stored sub-section buffer by the section it lies in.
  static uint32_t CapacityFor(const NghLayout* layout, uint32_t section, uint32_t length);
  // The buffer's capacity of the sub-section at offset (0 when not cached).
  uint32_t GetCapacity(const NghLayout* layout, uint32_t offset) const;

  bool GetConfig(void* dst, uint32_t length, const MemoryDevicePort_t& port, bool withOptions);
  bool PutConfig(const void* src, uint32_t length);

  EMC_OpStatus LoadCacheFromMemoryCard(const MemoryDevicePort_t& port, NghResFile* file);
  EMC_OpStatus LoadCacheFromMemoryCard(const MemoryDevicePort_t& port);
  EMC_OpStatus LoadConfigFromMemoryCard(const MemoryDevicePort_t& port, bool withOptions);
  EMC_OpStatus SaveAllToMemoryCard(const MemoryDevicePort_t& port);

  static uint32_t GetCurrentBuildVerNum(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (a & 0xFF) << 24 | (b & 0xFF) << 16 | (c & 0xFF) << 8 | (d & 0xFF);
  }
  // The global file's cache.
  static EMC_OpStatus LoadMemoryCardToCache(const MemoryDevicePort_t& port);
  static EMC_OpStatus SaveMemoryCardCacheToCard(const MemoryDevicePort_t& port);
  static uint32_t GetTotalSaveGameSize();

  // The "/tmp" file a save is written into before it replaces "SaveGame".
  static const char kStagingName[];

 private:
  bool MakeConfig();
  NghResFile* Owner() const;
  // The sub-section sizes and offsets walked by a save or load.
  EMC_OpStatus WriteSubSections(const MemoryDevicePort_t& port, NghResFile* file);

  NghResFile* m_owner;
  std::unique_ptr<uint8_t[]> m_config;
  std::vector<std::unique_ptr<uint8_t[]>> m_buffers;
  std::vector<uint32_t> m_capacities;
  const NghLayout* m_layout = nullptr;
  int32_t m_lastStatus = kStatusNone;
  bool m_sectionsCached = false;
  bool m_configCached = false;
  bool m_initialized = false;
};
