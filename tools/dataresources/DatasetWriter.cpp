/*
 * Keeps entries in the order added and lays them out when Body runs; Write puts the resource file
 * header in front. The count and length overrides change only the announced words, while the
 * entries' bytes are still written in full.
 */
#include "tools/dataresources/DatasetWriter.h"

#include "engine/resource/ERDataset.h"
#include "tools/resindex/ByteWriter.h"
#include "tools/resindex/DataHeaderWriter.h"

void DatasetWriter::Add(const std::string& typeName, uint32_t id, const std::vector<uint8_t>& bytes,
                        uint32_t padding) {
  // Cutting at 31 characters leaves a zero at the end of the 32-byte name field and keeps the copy
  // in Body inside it.
  m_entries.push_back(Entry{typeName.substr(0, 31), id, bytes, padding});
}

void DatasetWriter::AddEnd() { m_entries.push_back(Entry{"", 0, {}, 0}); }

std::vector<uint8_t> DatasetWriter::Body() const {
  ByteWriter out;
  for (int i = 0; i < 128; ++i) out.U8(0);
  out.U32(m_countSet ? m_count : static_cast<uint32_t>(m_entries.size()));
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const Entry& e = m_entries[i];
    std::vector<uint8_t> name(32, 0);
    std::copy(e.typeName.begin(), e.typeName.end(), name.begin());
    out.Bytes(name);
    // Decided here, so a length override applies to whichever entry is last when Body runs.
    const bool last = i + 1 == m_entries.size();
    out.U32(e.id)
        .U32(last && m_lastLengthSet ? m_lastLength : static_cast<uint32_t>(e.bytes.size()))
        .U32(e.padding);
    for (uint32_t p = 0; p < e.padding; ++p) out.U8(0xEE);
    out.Bytes(e.bytes);
  }
  return out.take();
}

std::vector<uint8_t> DatasetWriter::Write(const std::string& name, uint32_t version) const {
  return WriteResourceFile({.version = version, .type = ERDataset::kFileType, .name = name},
                           Body());
}
