/*
 * Builds a texture file from the inside out: definition, then each level, then the palette, with
 * the resource header put round the finished body. One test on the format decides for the whole
 * texture whether its levels are raw or run-length coded.
 */
#include "tools/gfxres/TextureWriter.h"

#include <cstring>

#include "tools/resindex/ByteWriter.h"
#include "tools/resindex/DataHeaderWriter.h"

bool TextureStoredRaw(const TextureFile& t) {
  return t.bitsPerPixel <= 4 || t.imageFormat == 1 || t.imageFormat == 0x81 ||
         t.imageFormat == 0x8F;
}

std::vector<uint8_t> WriteTextureDefinition(const TextureFile& t) {
  ByteWriter w;
  w.U32(0).U32(0).U32(t.flags).U32(0);
  w.U16(t.width).U16(t.height).U16(t.paletteSize).U16(t.mipCount);
  w.U8(t.imageFormat).U8(t.paletteFormat).U8(t.bitsPerPixel).U8(t.bitsPerPaletteEntry);
  w.U32(0);
  return w.take();
}

std::vector<uint8_t> EncodeTextureRuns(const std::vector<uint8_t>& pixels, int pixelBytes) {
  std::vector<uint8_t> out;
  if (pixelBytes <= 0) return out;
  const size_t n = size_t(pixelBytes);
  size_t at = 0;
  // Stops at the last whole pixel, so surplus bytes at the end are dropped. A run is capped at 255
  // to fit its count byte: 300 equal 4-byte pixels become runs of 255 and 45, 10 bytes in all.
  while (at + n <= pixels.size()) {
    size_t repeat = 1;
    while (repeat < 255 && at + (repeat + 1) * n <= pixels.size() &&
           std::memcmp(&pixels[at], &pixels[at + repeat * n], n) == 0) {
      ++repeat;
    }
    out.push_back(uint8_t(repeat));
    out.insert(out.end(), pixels.begin() + long(at), pixels.begin() + long(at + n));
    at += repeat * n;
  }
  return out;
}

std::vector<uint8_t> WriteTextureBody(const TextureFile& t) {
  ByteWriter w;
  w.Bytes(WriteTextureDefinition(t));
  const bool raw = TextureStoredRaw(t);
  // The number of levels written comes from the vector, while the definition carries mipCount as
  // given; the two must be kept in step by the caller.
  for (size_t level = 0; level < t.levels.size(); ++level) {
    if (raw) {
      w.Bytes(t.levels[level]);
      continue;
    }
    std::vector<uint8_t> runs =
        level < t.levelRuns.size() ? t.levelRuns[level] : std::vector<uint8_t>{};
    if (runs.empty()) runs = EncodeTextureRuns(t.levels[level], t.bitsPerPixel / 8);
    const uint32_t count = uint32_t(runs.size());
    // The byte count is the format's one little-endian value.
    w.U8(uint8_t(count)).U8(uint8_t(count >> 8)).U8(uint8_t(count >> 16)).U8(uint8_t(count >> 24));
    w.Bytes(runs);
  }
  if (t.paletteFormat != 0) w.Bytes(t.palette);
  return w.take();
}

std::vector<uint8_t> WriteTextureFile(const TextureFile& t) {
  DataHeaderFields fields;
  fields.type = FourCC("TXFL");
  fields.version = t.version;
  fields.name = t.name;
  return WriteResourceFile(fields, WriteTextureBody(t));
}
