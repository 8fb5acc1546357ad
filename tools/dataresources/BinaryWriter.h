// Writer of a binary resource file: the resource file header (type "BINR", version 7) followed by
// the block itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kBinaryResourceVersion = 7;

std::vector<uint8_t> WriteBinaryResource(const std::string& name, const std::vector<uint8_t>& block,
                                         uint32_t version = kBinaryResourceVersion);

// An embedded image as the object database stores it: a 16-byte header whose word 1 is the offset
// of the fix-up table (0 for none), the payload, then the table: a count and the offsets of the
// words that hold offsets from the image's first byte. Offsets in `pointerWords` and the values in
// the payload are counted from the image's first byte (the payload starts at 16).
std::vector<uint8_t> WriteEmbeddedImage(const std::vector<uint8_t>& payload,
                                        const std::vector<uint32_t>& pointerWords);
