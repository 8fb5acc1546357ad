// Editing textures on the CPU through the update protocol: pixel rules, copies between depths,
// DXT1 into the console's block order, halving, flipping and sepia.
#include "engine/utility/TextureUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/ngc/ENgcTexture.h"
#include "engine/ngc/ENgcTextureUtil.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "platform/gx/GXTextureDecoder.h"
#include "tools/gfxres/TextureWriter.h"

namespace {

std::unique_ptr<ENgcTexture> UtilTexture(int format, int w, int h, int bpp, uint32_t flags = 0,
                                         int paletteEntries = 0, int paletteBits = 0) {
  ETextureDef def;
  def.m_imageFormat = uint8_t(format);
  def.m_width = uint16_t(w);
  def.m_height = uint16_t(h);
  def.m_bitsPerImagePixel = uint8_t(bpp);
  def.m_flags = flags;
  def.m_paletteSize = uint16_t(paletteEntries);
  def.m_bitsPerPaletteEntry = uint8_t(paletteBits);
  auto texture = std::make_unique<ENgcTexture>();
  EXPECT_TRUE(texture->Create(def, false));
  return texture;
}

// Writes linear RGBA pixels into level 0 (type 2), whatever layout the texture keeps.
void UtilWrite(ETexture& texture, const std::vector<uint8_t>& rgba) {
  const bool prepared = TextureUtils::PrepareTextureForUpdateBegin(&texture);
  texture.UpdateBegin(ETextureUpdateType(2));
  int rowBytes = 0, rows = 0;
  auto* level = static_cast<uint8_t*>(texture.UpdateMipLevel(0, rowBytes, rows));
  std::memcpy(level, rgba.data(), rgba.size());
  texture.UpdateEnd();
  TextureUtils::PostUpdateEnd(&texture, prepared);
}

std::vector<uint8_t> UtilRead(ETexture& texture) {
  const bool prepared = TextureUtils::PrepareTextureForUpdateBegin(&texture);
  texture.UpdateBegin(ETextureUpdateType(1));
  int rowBytes = 0, rows = 0;
  auto* level = static_cast<uint8_t*>(texture.UpdateMipLevel(0, rowBytes, rows));
  std::vector<uint8_t> out(level, level + size_t(rowBytes) * rows);
  texture.UpdateEnd();
  TextureUtils::PostUpdateEnd(&texture, prepared);
  return out;
}

TEST(TextureUtils, PixelRulesBlendAverageAndSepia) {
  EXPECT_EQ(TextureUtils::BlendPixels32(0x000000FF, 0xFFFFFF80, false), 0x808080FFu);
  EXPECT_EQ(TextureUtils::BlendPixels32(0x000000FF, 0xFFFFFF80, true), 0x80808080u);
  EXPECT_EQ(TextureUtils::BlendPixels32(0x11223344, 0x55667700, false), 0x11223344u);
  EXPECT_EQ(TextureUtils::BlendPixels32(0x11223344, 0x556677FF, false), 0x556677FFu);
  EXPECT_EQ(TextureUtils::AveragePixels32(0x000000FF, 0x000000FF, 0x000000FF, 0), 0xBFu);
  struct Case {
    uint8_t in, r, g, b;
  };
  // Mid grey: the double-precision sum falls just below 128.
  for (const Case& c : {Case{255, 255, 241, 199}, Case{0, 49, 0, 0}, Case{128, 176, 113, 71}}) {
    const uint8_t in[4] = {c.in, c.in, c.in, 77};
    uint8_t out[4];
    TextureUtils::ConvertColorArrayToSepia(in, out);
    EXPECT_EQ(out[0], c.r) << int(c.in);
    EXPECT_EQ(out[1], c.g) << int(c.in);
    EXPECT_EQ(out[2], c.b) << int(c.in);
    EXPECT_EQ(out[3], 77);
  }
}

TEST(TextureUtils, SepiaHalfAndFlipEditTexturesKeptInGpuLayout) {
  // A 4 x 4 image in GPU layout, rows of white, black, grey and a colour.
  auto texture = UtilTexture(0x01, 4, 4, 32, 0x80);
  std::vector<uint8_t> rgba(4 * 4 * 4);
  const uint8_t rows[4][4] = {
      {255, 255, 255, 255}, {0, 0, 0, 255}, {128, 128, 128, 9}, {1, 2, 3, 4}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) std::memcpy(&rgba[(y * 4 + x) * 4], rows[y], 4);
  UtilWrite(*texture, rgba);

  ASSERT_TRUE(TextureUtils::VerticalFlip(texture.get()));
  EXPECT_NE(texture->GetFlags() & 0x80u, 0u);  // back in GPU layout
  std::vector<uint8_t> flipped = UtilRead(*texture);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(std::memcmp(&flipped[y * 16], rows[3 - y], 4), 0) << y;

  ASSERT_TRUE(TextureUtils::MakeTextureSepiaTone(texture.get()));
  std::vector<uint8_t> toned = UtilRead(*texture);
  const uint8_t white[4] = {255, 241, 199, 255};
  const uint8_t black[4] = {49, 0, 0, 255};
  const uint8_t grey[4] = {176, 113, 71, 9};
  EXPECT_EQ(std::memcmp(&toned[3 * 16], white, 4), 0);
  EXPECT_EQ(std::memcmp(&toned[2 * 16], black, 4), 0);
  EXPECT_EQ(std::memcmp(&toned[1 * 16], grey, 4), 0);

  // Half: each 2 x 2 block averaged; alpha below the threshold takes the replacement.
  auto half = UtilTexture(0x01, 2, 2, 32);
  ASSERT_TRUE(TextureUtils::CopyTexture32To32Half(texture.get(), half.get(), 100, 0x11223344));
  std::vector<uint8_t> halved = UtilRead(*half);
  // Rows 0 and 1 after the flip and toning: (1,2,3,4) toned and grey: alpha (4 + 9) / 2 = 6.
  EXPECT_EQ(halved[0], 0x11);
  EXPECT_EQ(halved[3], 0x44);
  // Rows 2 and 3: black and white toned: ((49 + 255) / 2, (0 + 241) / 2, (0 + 199) / 2, 255).
  const uint8_t mixed[4] = {152, 120, 99, 255};
  EXPECT_EQ(std::memcmp(&halved[8 * 2], mixed, 4), 0);
  // Not exactly half in both directions: refused.
  auto wrong = UtilTexture(0x01, 2, 4, 32);
  EXPECT_FALSE(TextureUtils::CopyTexture32To32Half(texture.get(), wrong.get(), 0, 0));
}

TEST(TextureUtils, Dxt1BlocksLandInTheConsoleBlockOrder) {
  // 16 x 8: four 4 x 4 blocks across, two down, each a colour exact in RGB565; the bottom-right
  // block has a transparent pixel.
  constexpr int kW = 16, kH = 8;
  const uint8_t colours[8][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},     {255, 255, 0},
                                 {0, 255, 255}, {255, 0, 255}, {255, 255, 255}, {0, 0, 0}};
  std::vector<uint8_t> rgba(kW * kH * 4);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t* p = &rgba[(y * kW + x) * 4];
      std::memcpy(p, colours[(y / 4) * 4 + x / 4], 3);
      p[3] = (x == kW - 1 && y == kH - 1) ? 0 : 255;
    }
  auto source = UtilTexture(0x01, kW, kH, 32);
  UtilWrite(*source, rgba);
  for (bool transparent : {false, true}) {
    auto target = UtilTexture(0x81, kW, kH, 4, 0x80 | 0x2000);
    ASSERT_TRUE(TextureUtils::CopyTexture32ToDxt1(source.get(), target.get(), transparent));
    std::vector<uint32_t> decoded(kW * kH);
    ASSERT_TRUE(GXDecodeTextureLevel(target->GetFormat()->GetImageMemory(), GX_TF_CMPR, kW, kH,
                                     nullptr, decoded.data()));
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint8_t* c = colours[(y / 4) * 4 + x / 4];
        const bool clear = transparent && x == kW - 1 && y == kH - 1;
        const uint32_t want =
            clear ? 0u : uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16 | 0xFF000000u;
        ASSERT_EQ(decoded[y * kW + x], want) << x << "," << y << " transparent " << transparent;
      }
  }
  // A destination not marked for run-time DXT1 output is refused.
  auto plain = UtilTexture(0x81, kW, kH, 4, 0x80);
  EXPECT_FALSE(TextureUtils::CopyTexture32ToDxt1(source.get(), plain.get(), false));
}

TEST(TextureUtils, ThirtyTwoBitImagesQuantiseToPaletteTexturesAndBack) {
  constexpr int kW = 8, kH = 4;
  const uint8_t colours[3][4] = {{200, 40, 40, 255}, {40, 200, 40, 255}, {40, 40, 200, 128}};
  std::vector<uint8_t> rgba(kW * kH * 4);
  for (int i = 0; i < kW * kH; ++i) std::memcpy(&rgba[i * 4], colours[(i / 3) % 3], 4);
  auto source = UtilTexture(0x01, kW, kH, 32);
  UtilWrite(*source, rgba);
  // As CreateTexture8 makes it: 8-bit indices, 256 RGBA8 entries, in GPU layout.
  ETexture* indexed = TextureUtils::CreateTexture8("TUK_SKIN", kH, kW, nullptr);
  ASSERT_NE(indexed, nullptr);
  EXPECT_EQ(indexed->GetImageFormat(), 0x8A);
  ASSERT_TRUE(TextureUtils::CopyTextureByDepth(source.get(), indexed, nullptr));
  auto back = UtilTexture(0x01, kW, kH, 32);
  ASSERT_TRUE(TextureUtils::CopyTextureByDepth(indexed, back.get(), nullptr));
  const std::vector<uint8_t> result = UtilRead(*back);
  for (int i = 0; i < kW * kH * 4; ++i) EXPECT_NEAR(result[i], rgba[i], 2) << "byte " << i;
  // The texture the GPU samples gives the same colours through its two palettes.
  auto* format =
      static_cast<ENgcTexturePalette32*>(static_cast<ENgcTexture*>(indexed)->GetFormat());
  const uint8_t* indices = format->GetImageMemory();
  std::vector<uint8_t> linear(kW * kH);
  ENgcTextureUtil::SwizzleFromC8(indices, kW, kH, linear.data());
  for (int i = 0; i < kW * kH; ++i) {
    const uint8_t* a = format->GetPaletteA() + 2 * linear[i];
    EXPECT_NEAR(a[1], rgba[i * 4], 2);      // red as intensity
    EXPECT_NEAR(a[0], rgba[i * 4 + 1], 2);  // green as alpha
  }
  // A copy onto itself, or between depths that do not pair, does nothing.
  EXPECT_FALSE(TextureUtils::CopyTextureByDepth(indexed, indexed, nullptr));
  auto dxt = UtilTexture(0x81, kW, kH, 4, 0x80 | 0x2000);
  EXPECT_FALSE(TextureUtils::CopyTextureByDepth(indexed, dxt.get(), nullptr));
  _pGfx->Destroy(indexed);
}

TEST(TextureUtils, ScaledCopiesAndRefusals) {
  auto source = UtilTexture(0x01, 4, 4, 32);
  std::vector<uint8_t> rgba(4 * 4 * 4, 0);
  const uint8_t first[4] = {100, 100, 100, 50};
  std::memcpy(rgba.data(), first, 4);
  UtilWrite(*source, rgba);
  auto dst = UtilTexture(0x01, 8, 8, 32);
  const float scale[3] = {0.5f, 1.0f, 3.0f};
  ASSERT_TRUE(TextureUtils::CopyTexture32To32(source.get(), dst.get(), scale));
  const std::vector<uint8_t> out = UtilRead(*dst);
  // Red by scale[2] (300 kept to 8 bits: 44), green by scale[1], blue by scale[0].
  EXPECT_EQ(out[0], 44);
  EXPECT_EQ(out[1], 100);
  EXPECT_EQ(out[2], 50);
  EXPECT_EQ(out[3], 50);
  // A destination smaller than the source, a null texture or the no-copy format is refused.
  auto small = UtilTexture(0x01, 2, 2, 32);
  EXPECT_FALSE(TextureUtils::CopyTexture32To32(source.get(), small.get(), nullptr));
  EXPECT_FALSE(TextureUtils::CopyTexture32To32(nullptr, dst.get(), nullptr));
  EXPECT_FALSE(TextureUtils::LoadTexture(0, dst.get(), nullptr));
}

TEST(TextureUtils, LoadTextureCopiesFromTheTextureTheResourceOwns) {
  // A 2 x 2 texture on the disc, each pixel a different colour.
  TextureFile file;
  file.width = file.height = 2;
  file.levels = {{10, 20, 30, 255, 40, 50, 60, 200, 70, 80, 90, 150, 100, 110, 120, 0}};
  ResourceArchiveTestDisc disc;
  disc.AddType("textures", {{"TILE", WriteTextureFile(file)}});
  ASSERT_TRUE(disc.WriteIndex());
  gfxrestest::ResourceGraphics gfx;
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope textures(_textureman, "textures");
    const unsigned int id = EResourceManager::CalcId("TILE");
    auto dst = UtilTexture(0x01, 4, 4, 32);
    ASSERT_TRUE(TextureUtils::LoadTexture(id, dst.get(), nullptr));
    const std::vector<uint8_t> out = UtilRead(*dst);
    const int pitch = 4 * 4;
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 8),
              std::vector<uint8_t>(file.levels[0].begin(), file.levels[0].begin() + 8));
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + pitch, out.begin() + pitch + 8),
              std::vector<uint8_t>(file.levels[0].begin() + 8, file.levels[0].end()));
    // The resource was only held for the copy.
    EXPECT_FALSE(_textureman.IsLoaded(id));
    // A name the archive does not hold, and the resource's own texture as destination.
    EXPECT_FALSE(TextureUtils::LoadTexture(EResourceManager::CalcId("NONE"), dst.get(), nullptr));
    auto* held = static_cast<ERTexture*>(_textureman.AddRef(id, nullptr, 0));
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(TextureUtils::LoadTexture(id, held->GetTexture(), nullptr));
    _textureman.DelRef(held, EResourceManager::kDelRefNormal);
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
