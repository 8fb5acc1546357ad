// Writer of texture files ("TXFL", version 12): the resource file header, the 32-byte texture
// definition (big-endian), each mip level's pixels and the palette. A level is written raw when the
// image has at most 4 bits a pixel or is of format 1, 0x81 or 0x8F; otherwise run-length coded: a
// little-endian byte count, then runs of an 8-bit repeat count (1 to 255) and one pixel value.
// Also writes the bare memory image a UI bundle's texture entry holds (every level raw).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TextureFile {
  std::string name = "texture";
  uint32_t version = 12;
  uint32_t flags = 0;
  uint16_t width = 8;
  uint16_t height = 8;
  uint16_t paletteSize = 0;
  uint16_t mipCount = 1;
  uint8_t imageFormat = 1;
  uint8_t paletteFormat = 0;
  uint8_t bitsPerPixel = 32;
  uint8_t bitsPerPaletteEntry = 0;
  // Each level's pixels, rows one after another (a row is (width x bits + 7) / 8 bytes).
  std::vector<std::vector<uint8_t>> levels;
  // Run bytes written in place of a coded level's encoding (for damaged or surplus runs); a level
  // with no entry here, or an empty one, is encoded from its pixels.
  std::vector<std::vector<uint8_t>> levelRuns;
  std::vector<uint8_t> palette;
};

// The 32 definition bytes.
std::vector<uint8_t> WriteTextureDefinition(const TextureFile& texture);
// The body: definition, levels, palette (when the palette format is not 0).
std::vector<uint8_t> WriteTextureBody(const TextureFile& texture);
// The whole file: header and body.
std::vector<uint8_t> WriteTextureFile(const TextureFile& texture);
// Pixels as runs of up to 255 equal values of `pixelBytes` bytes.
std::vector<uint8_t> EncodeTextureRuns(const std::vector<uint8_t>& pixels, int pixelBytes);
// True when the format's levels are stored raw.
bool TextureStoredRaw(const TextureFile& texture);
