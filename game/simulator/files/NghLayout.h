// The layout of the save file "SaveGame": six sections of fixed offset and size, each cut into
// equal sub-sections. A layout is built over a table of section rows (ended by a row whose count
// or size is 0) and fills in each row's offset and total; sub-sections are numbered across the
// whole file. Two layouts exist: 17, the layout of every file written, and 16, read and converted.
//
// The four container sections begin with a 28-byte header (NghResFileSectionHeader), stored as
// seven 32-bit words most significant byte first (the default neighbourhood files on the disc
// hold them byte-reversed).
#pragma once

#include <cstdint>

struct NghSection {
  uint32_t count;       // sub-sections; 0 ends the table
  uint32_t size;        // bytes per sub-section; 0 also ends the table
  uint32_t offset;      // from the start of the file (filled in by the layout)
  uint32_t totalSize;   // count x size (filled in by the layout)
  uint32_t registryId;  // 0: the section goes through the card cache
  uint32_t sectionIdBase;
};

class NghLayout {
 public:
  NghLayout(uint32_t version, NghSection* table, uint32_t houses, uint32_t thumbnails,
            uint32_t modifiableFamilies, uint32_t tuksPerFamily);

  uint32_t GetVersion() const { return m_version; }
  uint32_t GetTotalSize() const { return m_totalSize; }
  uint32_t GetSectionMaxSize() const { return m_maxSubSectionSize; }
  uint32_t GetSubSectionCnt() const { return m_subSectionCount; }
  uint32_t GetSectionCnt() const { return m_sectionCount; }
  uint32_t GetNumHouses() const { return m_houses; }
  uint32_t GetNumThumbnails() const { return m_thumbnails; }
  uint32_t GetNumModifiableFamilies() const { return m_modifiableFamilies; }
  uint32_t GetNumTuksPerFamily() const { return m_tuksPerFamily; }

  // Section rows; i may name the end row (all zero). Beyond it: the end row.
  const NghSection& GetSection(uint32_t i) const;
  uint32_t GetSubSectionSize(uint32_t i) const { return GetSection(i).size; }
  uint32_t GetSectionOffset(uint32_t i) const { return GetSection(i).offset; }
  uint32_t GetSectionTotalSize(uint32_t i) const { return GetSection(i).totalSize; }

  // The section holding the offset (the row count at or past the end).
  uint32_t GetSectionNumberForOffset(uint32_t offset) const;
  // The global sub-section number holding the offset (the sub-section count at or past the end).
  uint32_t GetSubSectionNumberForOffset(uint32_t offset) const;
  // Whether the sub-section starting at offset is handed to a registry instead of the cache.
  bool IsOffsetARegistrySubSection(uint32_t offset, uint32_t* registryId,
                                   uint32_t* sectionId) const;

 private:
  uint32_t m_version;
  NghSection* m_table;
  uint32_t m_sectionCount = 0;
  uint32_t m_subSectionCount = 0;
  uint32_t m_totalSize = 0;
  uint32_t m_maxSubSectionSize = 0;
  uint32_t m_houses;
  uint32_t m_thumbnails;
  uint32_t m_modifiableFamilies;
  uint32_t m_tuksPerFamily;
};

// Walks a layout sub-section by sub-section from offset 0; the walk ends when
// GetCurrSubSectionSize() is 0.
class NghSubSectionIterator {
 public:
  explicit NghSubSectionIterator(const NghLayout* layout) : m_layout(layout) {}
  uint32_t GetCurrSubSectionSize() const;
  void Next();
  uint32_t GetCurrSection() const { return m_section; }
  uint32_t GetCurrSubSection() const { return m_subSection; }
  uint32_t GetCurrOffset() const { return m_offset; }

 private:
  const NghLayout* m_layout;
  uint32_t m_section = 0;
  uint32_t m_subSection = 0;
  uint32_t m_offset = 0;
};

// The header of a container section, as host numbers. Load and Store convert from and to the 28
// stored bytes in the order given (native: most significant byte first).
struct NghResFileSectionHeader {
  static constexpr uint32_t kSize = 28;
  static constexpr uint32_t kChecksumOffset = 16;
  enum Kind : uint32_t { kHost = 0, kBoth = 1, kThumbnail = 2, kHouseContents = 3 };

  uint32_t kind = 0;
  uint32_t headerSize = kSize;
  uint32_t uncompressedSize = 0;
  uint32_t compressedSize = 0;
  uint32_t checksum = 0;
  uint32_t layoutVersion = 0;
  uint32_t countOrGuid = 0;  // entry count; for a thumbnail the GUID of its person (0 = empty)

  // Header size + compressed size, in 64 bits so that no stored pair overflows.
  uint64_t GetSize() const { return uint64_t(headerSize) + compressedSize; }
  // Reverses the bytes of all seven words.
  void EndianSwap();
  static NghResFileSectionHeader Load(const uint8_t* bytes, bool native);
  void Store(uint8_t* bytes, bool native) const;
};
