/*
 * Serialises a resource file's header with ByteWriter, alone or with the body appended.
 */
#include "tools/resindex/DataHeaderWriter.h"

#include "tools/resindex/ByteWriter.h"

std::vector<uint8_t> WriteDataHeader(const DataHeaderFields& fields) {
  ByteWriter w;
  w.U32(fields.version).U32(fields.type).U32(fields.variant);
  if (fields.name.empty()) {
    w.U32(0);
  } else {
    // The length counts the closing zero that String adds: "ab" gives 3.
    w.U32(static_cast<uint32_t>(fields.name.size() + 1)).String(fields.name);
  }
  w.U32(fields.bodySize);
  return w.take();
}

std::vector<uint8_t> WriteResourceFile(DataHeaderFields fields, const std::vector<uint8_t>& body) {
  // Replaces the caller's bodySize; fields is a copy, so the caller's stays unchanged.
  fields.bodySize = static_cast<uint32_t>(body.size());
  std::vector<uint8_t> bytes = WriteDataHeader(fields);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}
