/*
 * Serialises each chunk as it is added, then joins the zero file header, the chunks and the tail
 * when Body runs. The tail therefore comes last whatever the order of calls.
 */
#include "tools/dataresources/TreeSetWriter.h"

#include <algorithm>
#include <cstddef>

#include "engine/resource/ERQueltTreeSet.h"
#include "tools/resindex/ByteWriter.h"
#include "tools/resindex/DataHeaderWriter.h"

void TreeSetWriter::AddChunk(const std::string& type, uint16_t id, const std::string& name,
                             const std::vector<uint8_t>& data, std::optional<uint32_t> sizeWord) {
  ByteWriter out;
  // Short types are filled up with spaces and long ones cut to four characters.
  for (int i = 0; i < 4; ++i)
    out.U8(i < static_cast<int>(type.size()) ? static_cast<uint8_t>(type[i]) : ' ');
  // 76 is 4 + 4 + 2 + 2 + 64, so two data bytes give 78.
  out.U32(sizeWord.value_or(76 + static_cast<uint32_t>(data.size()))).U16(id).U16(0);
  std::vector<uint8_t> field(64, 0);
  // The limit keeps the copy inside the field; a name of 64 characters or more fills it with no
  // closing zero.
  std::copy(name.begin(), name.begin() + static_cast<long>(std::min<size_t>(name.size(), 64)),
            field.begin());
  out.Bytes(field).Bytes(data);
  m_chunks.insert(m_chunks.end(), out.bytes().begin(), out.bytes().end());
}

std::vector<uint8_t> TreeSetWriter::Body() const {
  // 64 zero bytes, the chunks, the tail.
  std::vector<uint8_t> body(64 + m_chunks.size() + m_tail.size(), 0);
  std::copy(m_chunks.begin(), m_chunks.end(), body.begin() + 64);
  std::copy(m_tail.begin(), m_tail.end(), body.begin() + 64 + std::ptrdiff_t(m_chunks.size()));
  return body;
}

std::vector<uint8_t> TreeSetWriter::Write(const std::string& name, uint32_t version) const {
  return WriteResourceFile({.version = version, .type = ERQueltTreeSet::kFileType, .name = name},
                           Body());
}
