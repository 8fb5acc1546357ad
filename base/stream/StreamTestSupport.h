// Test support for the streams: the bytes a memory write stream holds. Used only by *_test.cpp
// files.
#pragma once

#include <cstdint>
#include <vector>

#include "base/stream/EMemoryWriteStream.h"

inline std::vector<uint8_t> WrittenBytes(const EMemoryWriteStream& stream) {
  std::vector<uint8_t> bytes(stream.GetPos());
  for (uint32_t i = 0; i < stream.GetPos(); ++i) bytes[i] = stream[i];
  return bytes;
}
