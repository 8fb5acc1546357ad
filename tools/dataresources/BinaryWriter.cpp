/*
 * Wraps a block in the shared resource file header, and separately lays out an embedded image with
 * its fix-up table.
 */
#include "tools/dataresources/BinaryWriter.h"

#include "engine/resource/ERBinary.h"
#include "tools/resindex/ByteWriter.h"
#include "tools/resindex/DataHeaderWriter.h"

std::vector<uint8_t> WriteBinaryResource(const std::string& name, const std::vector<uint8_t>& block,
                                         uint32_t version) {
  return WriteResourceFile({.version = version, .type = ERBinary::kFileType, .name = name}, block);
}

std::vector<uint8_t> WriteEmbeddedImage(const std::vector<uint8_t>& payload,
                                        const std::vector<uint32_t>& pointerWords) {
  ByteWriter out;
  uint32_t tableOffset = 16 + static_cast<uint32_t>(payload.size());
  // Rounds up to a multiple of 4: a 5-byte payload ends at 21, so the table starts at 24.
  tableOffset = (tableOffset + 3) & ~3u;
  out.U32(0).U32(pointerWords.empty() ? 0 : tableOffset).U32(0).U32(0);
  out.Bytes(payload);
  while (out.size() < tableOffset) out.U8(0);
  // With no pointer words even the count is left out, but the padding stays.
  if (!pointerWords.empty()) {
    out.U32(static_cast<uint32_t>(pointerWords.size()));
    for (uint32_t w : pointerWords) out.U32(w);
  }
  return out.take();
}
