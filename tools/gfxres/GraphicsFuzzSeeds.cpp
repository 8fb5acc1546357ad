/*
 * Builds small, fixed inputs for the graphics fuzz targets by filling the writers' description
 * structs and serialising them. Each seed function returns complete files for one kind of
 * resource, and the last one joins them all into a single list. The values are chosen to reach
 * different branches of the formats rather than to look like real artwork.
 */
#include "tools/gfxres/GraphicsFuzzSeeds.h"

#include "tools/gfxres/FlashBundleWriter.h"
#include "tools/gfxres/FontWriter.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/gfxres/TextureWriter.h"

namespace {

using Seeds = std::vector<std::vector<uint8_t>>;

TextureFile SeedTexture(uint8_t format, uint8_t bits, uint16_t mips) {
  TextureFile t;
  t.imageFormat = format;
  t.bitsPerPixel = bits;
  t.width = 8;
  t.height = 4;
  t.mipCount = mips;
  uint32_t w = t.width, h = t.height;
  // A mip count of 0 still yields one level. The 8 x 4 base allows three levels (8 x 4, 4 x 2, 2 x
  // 1); a fourth would have height 0 and no pixels.
  for (int level = 0; level < (mips > 1 ? mips : 1); ++level) {
    // Each row is rounded up to whole bytes before multiplying by the height: 8 texels of 4 bits
    // take 4 bytes, so the base level takes 16.
    std::vector<uint8_t> pixels((w * bits + 7) / 8 * h);
    // Dividing by 5 gives runs of five equal bytes, so the run-length coded formats get runs as
    // well as changes of value.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i / 5);
    t.levels.push_back(pixels);
    w >>= 1;
    h >>= 1;
  }
  return t;
}

}  // namespace

Seeds TextureFuzzSeeds() {
  TextureFile paletted = SeedTexture(0x84, 8, 2);
  paletted.paletteFormat = 1;
  paletted.paletteSize = 4;
  paletted.bitsPerPaletteEntry = 16;
  // Four entries of 16 bits make these 8 bytes; the size, the entry width and the data have to
  // change together.
  paletted.palette = {1, 2, 3, 4, 5, 6, 7, 8};
  return {WriteTextureFile(SeedTexture(1, 32, 1)), WriteTextureFile(SeedTexture(0x82, 16, 3)),
          WriteTextureFile(SeedTexture(0x85, 32, 1)), WriteTextureFile(SeedTexture(0x83, 4, 2)),
          WriteTextureFile(paletted)};
}

Seeds ShaderFuzzSeeds() {
  Seeds seeds;
  for (uint32_t version = 22; version <= 26; ++version) {
    ShaderFile s;
    s.version = version;
    s.surfaceFlags = version == 25 ? 0x1000 : 0;
    s.passes.resize(2);
    s.passes[0].textureId = 0x1234;
    s.passes[0].renderStates = 0x0040;
    s.passes[0].blendMode = 0x68;
    s.passes[1].scrollSpeed[0] = 0.5f;
    seeds.push_back(WriteShaderFile(s));
  }
  ShaderFile flip;
  flip.surfaceFlags = 0x04000000;
  flip.passes[0].frameTextureCount = 3;
  flip.passes[0].frameDuration = 2;
  flip.passes[0].frameCount = 4;
  // Three texture ids match frameTextureCount, and the four steps of the sequence match
  // frameCount; each step is an index below 3.
  flip.frameTextureIds = {1, 0, 3};
  flip.frameSequence = {0, 1, 2, 1};
  seeds.push_back(WriteShaderFile(flip));
  MultiShaderFile multi;
  multi.kind = 1;
  multi.blendTime = 2.0f;
  multi.states = {{72, 0x11}, {0, 0x22}, {24, 0x33}};
  seeds.push_back(WriteMultiShaderFile(multi));
  return seeds;
}

Seeds FontFuzzSeeds() {
  FontFile f;
  FontSizeRecord size;
  for (uint32_t c = 'A'; c <= 'E'; ++c) {
    FontGlyph g;
    g.code = c;
    g.left = int32_t(c - 'A') * 9;
    g.right = g.left + 9;
    // Odd codes go to page 1 and even ones to page 0 ('A' is 65, so page 1), which puts both pages
    // to use.
    g.page = uint16_t(c % 2);
    size.glyphs.push_back(g);
  }
  size.pages = {{0x10, 64, 16}, {0x20, 64, 16}};
  f.sizes = {size, size};
  f.sizes[1].nominalSize = 32;
  f.kerning = {{'A', 'V', -3}, {'T', 'o', -1}};
  FontFile bare = f;
  bare.withHeader = false;
  return {WriteFontFile(f), WriteFontFile(bare)};
}

Seeds BundleFuzzSeeds() {
  TgqEntry texture;
  texture.width = 4;
  texture.height = 2;
  texture.first = 2;
  texture.second = 4;
  FlashBundleFile b;
  b.name = "menu";
  b.entries = {{"menu", {1, 2, 3}},
               {"button.tgq", WriteTgqEntry(texture)},
               {"shapes", WriteGeometryEntry({5, 6})}};
  return {WriteFlashBundleFile(b)};
}

Seeds GraphicsResourceFuzzSeeds() {
  Seeds all;
  for (Seeds (*make)() : {TextureFuzzSeeds, ShaderFuzzSeeds, FontFuzzSeeds, BundleFuzzSeeds}) {
    const Seeds seeds = make();
    all.insert(all.end(), seeds.begin(), seeds.end());
  }
  return all;
}
