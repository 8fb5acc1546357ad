/*
 * Builds the bytes of UI bundles and of the texture and geometry entries that go in them. The
 * entry writers only return byte vectors; the caller pairs these with names, and the bundle writer
 * packs them into one archive and puts the resource header in front of it.
 */
#include "tools/gfxres/FlashBundleWriter.h"

#include "tools/bigfile/BigFileWriter.h"
#include "tools/resindex/DataHeaderWriter.h"

namespace {

// Appends the low `bytes` bytes of v, lowest first, and drops the rest: 0x0102 in two bytes
// becomes 02 01.
void PutLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> WriteTgqEntry(const TgqEntry& t) {
  std::vector<uint8_t> out;
  PutLE(out, t.leadingWord, 4);
  // The definition: reserved words, flags, reserved, sizes, palette entries, mip count, formats.
  PutLE(out, 0, 4);
  PutLE(out, 0, 4);
  PutLE(out, t.flags, 4);
  PutLE(out, 0, 4);
  PutLE(out, t.width, 2);
  PutLE(out, t.height, 2);
  PutLE(out, 256, 2);
  PutLE(out, 1, 2);
  out.push_back(0x84);  // 8-bit indexed
  out.push_back(1);     // a palette
  out.push_back(8);
  out.push_back(32);
  PutLE(out, 0, 4);
  std::vector<uint8_t> pixels = t.pixels;
  // Padded or cut to exactly width x height, since nothing in the entry gives the palette's
  // offset: for a 4 x 2 image it starts at 4 + 32 + 8 = 44.
  pixels.resize(size_t(t.width) * t.height, 0);
  out.insert(out.end(), pixels.begin(), pixels.end());
  std::vector<uint8_t> palette = t.palette;
  palette.resize(1024, 0);
  out.insert(out.end(), palette.begin(), palette.end());
  PutLE(out, uint32_t(t.first), 4);
  PutLE(out, uint32_t(t.second), 4);
  return out;
}

std::vector<uint8_t> WriteGeometryEntry(const std::vector<uint8_t>& data) {
  const std::string text = "Kel PCGL geometry file";
  std::vector<uint8_t> out(text.begin(), text.end());
  out.push_back(0x1A);
  out.push_back(0);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::vector<uint8_t> WriteFlashBundleFile(const FlashBundleFile& bundle) {
  BigFileWriter archive(2);
  for (const auto& entry : bundle.entries) archive.Add(entry.first, entry.second);
  std::vector<uint8_t> body;
  archive.Write(body);
  DataHeaderFields fields;
  fields.type = FourCC("FLSH");
  fields.version = bundle.version;
  fields.name = bundle.name;
  return WriteResourceFile(fields, body);
}
