// The texture resource read from texture files written by tools/gfxres: raw and run-length coded
// levels of every pixel width, mip levels, palettes, the definition's flags and size, refused
// versions, damaged and cut files, and the memory image of the UI bundles.
#include "engine/graphics/ERTexture.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/ERenderer.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "tools/gfxres/TextureWriter.h"
#include "tools/resindex/DataHeaderWriter.h"

namespace {

using gfxrestest::AsMemory;
using gfxrestest::ResourceGraphics;

// Pixels with a few runs in them: value i / 3 for each pixel i, spread over the pixel's bytes.
std::vector<uint8_t> TexturePattern(uint32_t pixels, int pixelBytes) {
  std::vector<uint8_t> out;
  for (uint32_t i = 0; i < pixels; ++i)
    for (int b = 0; b < pixelBytes; ++b) out.push_back(uint8_t(i / 3 + 17 * b));
  return out;
}

TextureFile TextureOf(uint8_t format, uint8_t bits, uint16_t width, uint16_t height,
                      uint16_t mips = 1) {
  TextureFile t;
  t.imageFormat = format;
  t.bitsPerPixel = bits;
  t.width = width;
  t.height = height;
  t.mipCount = mips;
  uint32_t w = width, h = height;
  for (int level = 0; level < (mips > 1 ? mips : 1); ++level) {
    const uint32_t row = (w * bits + 7) / 8;
    std::vector<uint8_t> pixels;
    if (bits >= 8) {
      pixels = TexturePattern(w * h, bits / 8);
    } else {
      for (uint32_t i = 0; i < row * h; ++i) pixels.push_back(uint8_t(i * 7 + level));
    }
    t.levels.push_back(pixels);
    w >>= 1;
    h >>= 1;
  }
  return t;
}

class TextureTest : public ::testing::Test {
 protected:
  ResourceArchiveTestDisc m_disc;
  ResourceGraphics m_gfx;
};

TEST_F(TextureTest, EveryFormatReadsItsPixelsRawOrRunLengthCoded) {
  const struct {
    uint8_t format;
    uint8_t bits;
    bool raw;
  } cases[] = {
      {1, 32, true},     {0x81, 4, true},  {0x8F, 16, true},  {0x83, 4, true},
      {0x89, 4, true},   {0x84, 4, true},  // at most 4 bits a pixel comes first
      {0x82, 16, false}, {0x84, 8, false}, {0x85, 32, false}, {0x8A, 8, false},
      {0x8B, 16, false}, {0, 8, false},    {0, 4, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "format " << int(c.format) << ", " << int(c.bits) << " bits");
    TextureFile t = TextureOf(c.format, c.bits, 16, 8);
    EXPECT_EQ(TextureStoredRaw(t), c.raw);
    const std::vector<uint8_t> body = WriteTextureBody(t);
    const size_t rowBytes = (16u * c.bits + 7) / 8;
    // A raw level is its rows; a coded one is a count and runs, shorter for these patterns.
    if (c.raw) {
      EXPECT_EQ(body.size(), 32u + rowBytes * 8);
    } else {
      EXPECT_LT(body.size(), 32u + 4 + rowBytes * 8);
    }
    ERTexture texture;
    ASSERT_TRUE(texture.Load(*m_disc.Open(WriteTextureFile(t)), 0));
    ASSERT_NE(texture.GetTexture(), nullptr);
    EXPECT_EQ(AsMemory(texture.GetTexture())->m_levels[0], t.levels[0]);
    EXPECT_EQ(AsMemory(texture.GetTexture())->m_updates, 1);
    EXPECT_EQ(AsMemory(texture.GetTexture())->m_updateType, int(kTextureUpdateAll));
  }
}

TEST_F(TextureTest, MipLevelsHalveAndThePaletteFollows) {
  TextureFile t = TextureOf(0x82, 16, 64, 32, 3);
  t.paletteFormat = 2;
  t.paletteSize = 4;
  t.bitsPerPaletteEntry = 16;
  t.palette = {1, 2, 3, 4, 5, 6, 7, 8};
  t.flags = 0x883;  // 0x800 is cleared when a file is read
  t.name = "WALLPAPER";
  ERTexture texture;
  ASSERT_TRUE(texture.Load(*m_disc.Open(WriteTextureFile(t)), 0));
  auto* memory = AsMemory(texture.GetTexture());
  ASSERT_EQ(memory->m_levels.size(), 3u);
  EXPECT_EQ(memory->m_levels[0].size(), 64u * 32 * 2);
  EXPECT_EQ(memory->m_levels[1].size(), 32u * 16 * 2);
  EXPECT_EQ(memory->m_levels[2].size(), 16u * 8 * 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(memory->m_levels[i], t.levels[i]) << "level " << i;
  EXPECT_EQ(memory->m_palette, t.palette);
  EXPECT_EQ(memory->GetFlags(), 0x83u);
  EXPECT_EQ(memory->GetXSize(), 64);
  EXPECT_EQ(memory->GetPaletteSize(), 4);
  // Palette entries x bits per entry + bits x width x height (level 0 only), in bytes.
  EXPECT_EQ(texture.GetResSize(), (4u * 16 + 16u * 64 * 32) / 8);

  TextureFile big = TextureOf(0x84, 8, 128, 128);
  big.paletteFormat = 1;
  big.paletteSize = 256;
  big.bitsPerPaletteEntry = 16;
  big.palette.assign(512, 9);
  ERTexture sized;
  ASSERT_TRUE(sized.Load(*m_disc.Open(WriteTextureFile(big)), 0));
  EXPECT_EQ(sized.GetResSize(), 16896u);
}

// Runs that add up to more pixels than the level holds write exactly width x height pixels; a
// last run that the byte count cuts short is not read.
TEST_F(TextureTest, RunLengthCodingIsClampedToTheLevel) {
  for (int bits : {8, 16, 32}) {
    SCOPED_TRACE(bits);
    const int n = bits / 8;
    TextureFile t = TextureOf(bits == 8 ? 0x84 : bits == 16 ? 0x82 : 0x85, uint8_t(bits), 4, 2);
    std::vector<uint8_t> runs;
    for (int r = 0; r < 3; ++r) {
      runs.push_back(5);  // 15 pixels for an 8-pixel level
      for (int b = 0; b < n; ++b) runs.push_back(uint8_t(0x10 * (r + 1) + b));
    }
    t.levelRuns = {runs};
    ERTexture texture;
    ASSERT_TRUE(texture.Load(*m_disc.Open(WriteTextureFile(t)), 0));
    const std::vector<uint8_t>& level = AsMemory(texture.GetTexture())->m_levels[0];
    ASSERT_EQ(level.size(), size_t(8 * n));
    for (int p = 0; p < 8; ++p) EXPECT_EQ(level[size_t(p * n)], p < 5 ? 0x10 : 0x20) << p;
  }

  // Straight on the decoder, with source and destination exactly as large as given (the sanitizer
  // sees any read or write beyond them).
  const std::vector<uint8_t> source = {3, 0xAA, 0xBB, 2, 0xCC, 0xDD, 9, 0xEE};  // last run cut
  std::vector<uint8_t> dest(4 * 2, 0);
  EXPECT_EQ(rle_decode(source.data(), uint32_t(source.size()), dest.data(), 4, 2), 5u);
  EXPECT_EQ(dest, (std::vector<uint8_t>{0xAA, 0xBB, 0xAA, 0xBB, 0xAA, 0xBB, 0xCC, 0xDD}));
  std::vector<uint8_t> one(1, 0);
  EXPECT_EQ(rle_decode(source.data(), 1, one.data(), 1, 4), 0u);
}

TEST_F(TextureTest, OtherVersionsAndDamagedFilesLeaveItEmpty) {
  for (uint32_t version : {11u, 13u}) {
    TextureFile t = TextureOf(1, 32, 4, 4);
    t.version = version;
    ERTexture texture;
    EXPECT_FALSE(texture.Load(*m_disc.Open(WriteTextureFile(t)), 0)) << version;
    EXPECT_EQ(texture.GetTexture(), nullptr);
  }
  // Every cut of a coded, mipped, paletted file fails and leaves no texture behind.
  TextureFile t = TextureOf(0x84, 8, 8, 4, 2);
  t.paletteFormat = 1;
  t.paletteSize = 4;
  t.bitsPerPaletteEntry = 32;
  t.palette.assign(16, 3);
  const std::vector<uint8_t> file = WriteTextureFile(t);
  const size_t header = file.size() - WriteTextureBody(t).size();
  for (size_t cut = header; cut < file.size(); ++cut) {
    std::vector<uint8_t> bytes = file;
    // The header still promises the whole body; the archive entry holds only `cut` bytes.
    ERTexture texture;
    EXPECT_FALSE(texture.Load(*m_disc.Open(bytes), uint32_t(cut))) << cut;
    EXPECT_EQ(texture.GetTexture(), nullptr);
    // A body size that matches the cut body.
    std::vector<uint8_t> shortBody(file.begin() + long(header), file.begin() + long(cut));
    DataHeaderFields fields;
    fields.type = ERTexture::kFileType;
    fields.version = 12;
    fields.name = t.name;
    ERTexture shorter;
    EXPECT_FALSE(shorter.Load(*m_disc.Open(WriteResourceFile(fields, shortBody)), 0)) << cut;
    EXPECT_EQ(shorter.GetTexture(), nullptr);
  }
  // A byte count beyond the body.
  std::vector<uint8_t> bad = file;
  bad[header + 32 + 3] = 0x7F;
  ERTexture texture;
  EXPECT_FALSE(texture.Load(*m_disc.Open(bad), 0));
  EXPECT_EQ(m_gfx.GetLiveTextureCount(), 0);
}

TEST_F(TextureTest, WithoutADeviceTextureTheBodyIsStillChecked) {
  m_gfx.m_refuseTextures = true;
  const std::vector<uint8_t> file = WriteTextureFile(TextureOf(0x82, 16, 8, 8));
  ERTexture texture;
  EXPECT_TRUE(texture.Load(*m_disc.Open(file), 0));
  EXPECT_EQ(texture.GetTexture(), nullptr);
  ERTexture cut;
  EXPECT_FALSE(cut.Load(*m_disc.Open(std::vector<uint8_t>(file.begin(), file.end() - 1)), 0));
}

TEST_F(TextureTest, ReloadingRecreatesTheTextureInPlaceBetweenFlushes) {
  ERTexture texture;
  ASSERT_TRUE(texture.Load(*m_disc.Open(WriteTextureFile(TextureOf(1, 32, 4, 4))), 0));
  ETexture* first = texture.GetTexture();
  texture.Refresh(m_disc.Open(WriteTextureFile(TextureOf(0x82, 16, 8, 2))));
  EXPECT_EQ(texture.GetTexture(), first);
  EXPECT_EQ(AsMemory(first)->m_creates, 2);
  EXPECT_EQ(first->GetXSize(), 8);
  EXPECT_EQ(m_gfx.m_flushes, 2);
  EXPECT_EQ(m_gfx.GetLiveTextureCount(), 1);
  texture.Deallocate();
  EXPECT_EQ(texture.GetTexture(), nullptr);
  EXPECT_EQ(m_gfx.GetLiveTextureCount(), 0);
}

// The memory image of a UI bundle: a leading word, the definition, raw levels (even of a coded
// format) and the palette; flag 0x800 stays.
TEST_F(TextureTest, MemoryImagesAreReadRawAndBounded) {
  TextureFile t = TextureOf(0x84, 8, 4, 2);
  t.flags = 0x800;
  t.paletteFormat = 1;
  t.paletteSize = 2;
  t.bitsPerPaletteEntry = 32;
  t.palette = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<uint8_t> image = {0xAB, 0xCD, 0xEF, 0x01};
  const std::vector<uint8_t> def = WriteTextureDefinition(t);
  image.insert(image.end(), def.begin(), def.end());
  image.insert(image.end(), t.levels[0].begin(), t.levels[0].end());
  image.insert(image.end(), t.palette.begin(), t.palette.end());
  ERTexture texture;
  ASSERT_TRUE(texture.Load(image.data(), uint32_t(image.size())));
  EXPECT_EQ(AsMemory(texture.GetTexture())->m_levels[0], t.levels[0]);
  EXPECT_EQ(AsMemory(texture.GetTexture())->m_palette, t.palette);
  EXPECT_EQ(texture.GetTexture()->GetFlags(), 0x800u);
  for (size_t cut = 0; cut < image.size(); ++cut) {
    std::vector<uint8_t> shorter(image.begin(), image.begin() + long(cut));
    ERTexture partial;
    EXPECT_FALSE(partial.Load(shorter.data(), uint32_t(cut))) << cut;
    EXPECT_EQ(partial.GetTexture(), nullptr);
  }
}

// A renderer that has one texture selected on one stage; stands in _pRend.
class TextureStageRenderer : public ERenderer {
 public:
  TextureStageRenderer(ETexture* texture, int stage) : m_texture(texture), m_stage(stage) {
    m_saved = _pRend;
    _pRend = this;
  }
  ~TextureStageRenderer() override { _pRend = m_saved; }
  int Main() override { return 0; }
  ETexture* GetCurrentTexture(int stage) override { return stage == m_stage ? m_texture : nullptr; }

 private:
  ETexture* m_texture;
  int m_stage;
  ERenderer* m_saved;
};

TEST_F(TextureTest, SelectedInTheFirstTwoStagesItIsNotSafeToDelete) {
  ERTexture texture;
  EXPECT_TRUE(texture.IsSafeToDelete());  // no texture
  ASSERT_TRUE(texture.Load(*m_disc.Open(WriteTextureFile(TextureOf(1, 32, 4, 4))), 0));
  for (int stage : {0, 1, 2}) {
    TextureStageRenderer renderer(texture.GetTexture(), stage);
    EXPECT_EQ(texture.IsSafeToDelete(), stage == 2) << stage;
  }
}

}  // namespace
