/*
 * Turns a table of section rows into file offsets and answers which section or sub-section an
 * offset belongs to. The constructor fills in the table once, and the lookups and
 * NghSubSectionIterator then only read it through GetSection. An all-zero end row stands in for
 * every index past the last section, which is what ends a walk. The header functions convert seven
 * words between host numbers and their stored bytes.
 */
#include "game/simulator/files/NghLayout.h"

#include "base/ByteOrder.h"

namespace {
// Returned in place of the table's own end row, where only one of count and size has to be 0;
// callers can thus rely on every field being 0.
const NghSection kNghEndRow = {};
}

// Writes into the caller's table and keeps only the pointer, so the table must be writable,
// outlive the layout and have an end row to stop the loop.
NghLayout::NghLayout(uint32_t version, NghSection* table, uint32_t houses, uint32_t thumbnails,
                     uint32_t modifiableFamilies, uint32_t tuksPerFamily)
    : m_version(version),
      m_table(table),
      m_houses(houses),
      m_thumbnails(thumbnails),
      m_modifiableFamilies(modifiableFamilies),
      m_tuksPerFamily(tuksPerFamily) {
  uint32_t i = 0;
  for (; m_table[i].count != 0 && m_table[i].size != 0; ++i) {
    NghSection& row = m_table[i];
    // The running total before a row is added is that row's offset: after rows of 40,960 and 8,192
    // bytes the third starts at 49,152.
    row.offset = m_totalSize;
    row.totalSize = row.count * row.size;
    m_subSectionCount += row.count;
    if (row.size > m_maxSubSectionSize) m_maxSubSectionSize = row.size;
    m_totalSize += row.totalSize;
  }
  m_sectionCount = i;
}

const NghSection& NghLayout::GetSection(uint32_t i) const {
  return i < m_sectionCount ? m_table[i] : kNghEndRow;
}

uint32_t NghLayout::GetSectionNumberForOffset(uint32_t offset) const {
  // Signed and 64 bits wide, because the search ends when the remainder drops below zero. Offset
  // 49,152 in layout 17 goes to 8,192, then 0, then negative at section 2.
  int64_t rest = offset;
  uint32_t i = 0;
  for (; i < m_sectionCount; ++i) {
    rest -= m_table[i].totalSize;
    if (rest < 0) break;
  }
  return i;
}

uint32_t NghLayout::GetSubSectionNumberForOffset(uint32_t offset) const {
  int64_t rest = offset;
  uint32_t k = 0;
  for (uint32_t i = 0; i < m_sectionCount; ++i) {
    for (uint32_t s = 0; s < m_table[i].count; ++s) {
      rest -= m_table[i].size;
      if (rest < 0) return k;
      ++k;
    }
  }
  return k;
}

bool NghLayout::IsOffsetARegistrySubSection(uint32_t offset, uint32_t* registryId,
                                            uint32_t* sectionId) const {
  *sectionId = 0;
  // Only the exact start of a sub-section matches. Another offset walks to the end row, whose
  // registry ID of 0 gives false.
  NghSubSectionIterator walk(this);
  while (walk.GetCurrSubSectionSize() != 0 && walk.GetCurrOffset() != offset) walk.Next();
  const NghSection& row = GetSection(walk.GetCurrSection());
  *registryId = row.registryId;
  if (row.registryId == 0) return false;
  const uint32_t uid1 = (uint32_t('U') << 24) | (uint32_t('i') << 16) | (uint32_t('d') << 8) | '1';
  const uint32_t uix1 = (uint32_t('U') << 24) | (uint32_t('i') << 16) | (uint32_t('x') << 8) | '1';
  if (row.sectionIdBase != uid1 && row.sectionIdBase != uix1) return true;
  // Only the first four sub-sections of such a row have a section ID, the base plus their index.
  // For a fifth the answer is false, though registryId is already set.
  if (walk.GetCurrSubSection() > 3) return false;
  *sectionId = row.sectionIdBase + walk.GetCurrSubSection();
  return true;
}

uint32_t NghSubSectionIterator::GetCurrSubSectionSize() const {
  return m_layout->GetSubSectionSize(m_section);
}

// On the end row size and count are 0, so neither offset nor position changes and further calls do
// no harm.
void NghSubSectionIterator::Next() {
  const NghSection& row = m_layout->GetSection(m_section);
  m_offset += row.size;
  if (row.count != 0 && m_subSection + 1 < row.count) {
    ++m_subSection;
  } else if (row.count != 0) {
    ++m_section;
    m_subSection = 0;
  }
}

void NghResFileSectionHeader::EndianSwap() {
  for (uint32_t* word : {&kind, &headerSize, &uncompressedSize, &compressedSize, &checksum,
                         &layoutVersion, &countOrGuid}) {
    *word = __builtin_bswap32(*word);
  }
}

NghResFileSectionHeader NghResFileSectionHeader::Load(const uint8_t* bytes, bool native) {
  NghResFileSectionHeader h;
  // The order of these pointers is the stored order and must match the one in Store; the checksum
  // is word 4, at byte 16.
  uint32_t* words[] = {&h.kind,     &h.headerSize,    &h.uncompressedSize, &h.compressedSize,
                       &h.checksum, &h.layoutVersion, &h.countOrGuid};
  for (int i = 0; i < 7; ++i)
    *words[i] = native ? LoadBE32(bytes + 4 * i) : LoadLE32(bytes + 4 * i);
  return h;
}

void NghResFileSectionHeader::Store(uint8_t* bytes, bool native) const {
  const uint32_t words[] = {kind,     headerSize,    uncompressedSize, compressedSize,
                            checksum, layoutVersion, countOrGuid};
  for (int i = 0; i < 7; ++i) {
    if (native) {
      StoreBE32(bytes + 4 * i, words[i]);
    } else {
      StoreLE32(bytes + 4 * i, words[i]);
    }
  }
}
