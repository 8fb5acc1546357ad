// Writer of UI bundle files ("FLSH", version 4): the resource file header, then a BIG archive
// (form "BIGF") of the bundle's entries. Texture entries (names ending in ".tgq") are
// little-endian: a leading word, a 32-byte texture definition of an 8-bit indexed image, W x H
// pixels, a 1024-byte palette, then two 32-bit values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TgqEntry {
  uint32_t leadingWord = 0x12345678;
  uint16_t width = 4;
  uint16_t height = 2;
  uint32_t flags = 0;
  std::vector<uint8_t> pixels;   // width x height indices
  std::vector<uint8_t> palette;  // 1024 bytes
  int32_t first = 0;
  int32_t second = 0;
};

// The bytes of a texture entry.
std::vector<uint8_t> WriteTgqEntry(const TgqEntry& texture);
// A geometry entry: the geometry text, 0x1A, a NUL, then the data.
std::vector<uint8_t> WriteGeometryEntry(const std::vector<uint8_t>& data);

struct FlashBundleFile {
  std::string name = "bundle";
  uint32_t version = 4;
  // (entry name, entry bytes), in archive order; the first entry's name is the bundle's name.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> entries;
};

std::vector<uint8_t> WriteFlashBundleFile(const FlashBundleFile& bundle);
