// Console textures: image sizes, tiling in both directions checked against the texture unit's own
// decoder, the update protocol, the 32-bit palette split and palette slots.
#include "engine/ngc/ENgcTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/ENgcTextureUtil.h"
#include "platform/gx/GXHost.h"
#include "platform/gx/GXTextureDecoder.h"

namespace {

ETextureDef TexDef(int format, int w, int h, int bpp, int mips = 1, uint32_t flags = 0,
                   int paletteEntries = 0, int paletteBits = 0) {
  ETextureDef def;
  def.m_imageFormat = uint8_t(format);
  def.m_width = uint16_t(w);
  def.m_height = uint16_t(h);
  def.m_bitsPerImagePixel = uint8_t(bpp);
  def.m_mipCount = uint16_t(mips);
  def.m_flags = flags;
  def.m_paletteSize = uint16_t(paletteEntries);
  def.m_bitsPerPaletteEntry = uint8_t(paletteBits);
  return def;
}

std::unique_ptr<ENgcTexture> TexMake(const ETextureDef& def) {
  auto texture = std::make_unique<ENgcTexture>();
  EXPECT_TRUE(texture->Create(def, false));
  return texture;
}

// A linear test pattern of `bytes` bytes.
std::vector<uint8_t> TexPattern(size_t bytes, int seed) {
  std::vector<uint8_t> out(bytes);
  for (size_t i = 0; i < bytes; ++i) out[i] = uint8_t(i * 37 + seed * 11 + (i >> 7));
  return out;
}

// Writes `linear` as level 0 through a type-2 update.
void TexWriteLevel0(ENgcTexture& texture, const std::vector<uint8_t>& linear) {
  texture.UpdateBegin(ETextureUpdateType(2));
  int rowBytes = 0, rows = 0;
  void* level = texture.UpdateMipLevel(0, rowBytes, rows);
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(size_t(rowBytes) * rows, linear.size());
  std::memcpy(level, linear.data(), linear.size());
  texture.UpdateEnd();
}

TEST(ENgcTexture, ImageSizesFollowTheTilesAndMipLevels) {
  struct Case {
    int format, w, h, bpp, mips;
    uint32_t size;
  };
  const Case cases[] = {
      {0x84, 256, 256, 8, 4, 65536 + 16384 + 4096 + 1024},  // C8, four levels
      {0x01, 16, 16, 24, 1, 16 * 16 * 4},                   // 24 bits count as 32
      {0x01, 6, 5, 32, 1, 8 * 8 * 4},                       // rounded up to 4 x 4 tiles
      {0x83, 10, 3, 4, 1, 16 * 8 / 2},                      // C4: 8 x 8 tiles
      {0x81, 16, 16, 4, 2, 16 * 16 / 2 + 8 * 8 / 2},        // CMPR: level 1 is one 8 x 8 tile
      {0x82, 8, 8, 16, 0, 8 * 8 * 2},                       // mip count 0 means one level
  };
  for (const Case& c : cases) {
    ENgcTexture texture;
    ETextureDef def = TexDef(c.format, c.w, c.h, c.bpp, c.mips);
    if (c.format == 0x83 || c.format == 0x84)
      def.m_paletteSize = 16, def.m_bitsPerPaletteEntry = 16;
    ASSERT_TRUE(texture.Create(def, false)) << c.format;
    EXPECT_EQ(texture.GetFormat()->GetImageSize(), c.size) << "format " << c.format;
  }
  // Unknown codes and plain format 0 without a 32-bit palette have no format object.
  for (int code : {0x00, 0x86, 0x8F}) {
    ENgcTexture texture;
    EXPECT_FALSE(texture.Create(TexDef(code, 8, 8, 8), false)) << code;
  }
  // Definitions the graphics processor cannot hold (from damaged files) are refused before any
  // memory is asked for: sides over 1024, more than 11 levels, bits per pixel that disagree with
  // the format's tiles (the conversions would walk past the image), levels past 31 halvings.
  const Case refused[] = {
      {0x01, 2048, 16, 32, 1, 0}, {0x01, 16, 8192, 32, 1, 0}, {0x82, 64, 64, 16, 12, 0},
      {0x84, 16, 16, 4, 1, 0},    {0x82, 16, 16, 32, 1, 0},   {0x01, 8, 8, 32, 255, 0},
  };
  for (const Case& c : refused) {
    ENgcTexture texture;
    ETextureDef def = TexDef(c.format, c.w, c.h, c.bpp, c.mips);
    if (c.format == 0x84) def.m_paletteSize = 16, def.m_bitsPerPaletteEntry = 16;
    EXPECT_FALSE(texture.Create(def, false)) << c.format << " " << c.w << "x" << c.h;
  }
}

// Every format with a linear form: the tiled image decodes to the linear pixels, and unswizzling
// gives them back.
TEST(ENgcTexture, TilingRoundTripsForEveryFormat) {
  constexpr int kW = 16, kH = 8;
  // RGBA8: the texture unit decodes the tiles into the same pixels.
  {
    auto texture = TexMake(TexDef(0x01, kW, kH, 32));
    const std::vector<uint8_t> linear = TexPattern(kW * kH * 4, 1);
    TexWriteLevel0(*texture, linear);
    std::vector<uint32_t> decoded(kW * kH);
    ASSERT_TRUE(GXDecodeTextureLevel(texture->GetFormat()->GetImageMemory(), GX_TF_RGBA8, kW, kH,
                                     nullptr, decoded.data()));
    for (int i = 0; i < kW * kH; ++i) {
      const uint32_t want = uint32_t(linear[4 * i]) | uint32_t(linear[4 * i + 1]) << 8 |
                            uint32_t(linear[4 * i + 2]) << 16 | uint32_t(linear[4 * i + 3]) << 24;
      ASSERT_EQ(decoded[i], want) << "pixel " << i;
    }
  }
  // Byte-tiled formats: the tiled image decodes like one made from the same 16-bit pixels, and
  // each unswizzles back.
  struct Case {
    int format;
    GXTexFmt gx;
    int bpp;
  };
  const Case cases[] = {{0x82, GX_TF_RGB5A3, 16},
                        {0x84, GX_TF_C8, 8},
                        {0x83, GX_TF_C4, 4},
                        {0x8A, GX_TF_C8, 8},
                        {0x89, GX_TF_C4, 4}};
  for (const Case& c : cases) {
    ETextureDef def = TexDef(c.format, kW, kH, c.bpp, 1, 0x800, 256, 16);
    if (c.format >= 0x89) def.m_bitsPerPaletteEntry = 32;
    auto texture = TexMake(def);
    const std::vector<uint8_t> linear = TexPattern(size_t(kW) * kH * c.bpp / 8, c.format);
    TexWriteLevel0(*texture, linear);
    ENgcTextureBase* format = texture->GetFormat();
    // The texture unit reads pixel (x, y) of the tiled image at the linear pixel's value.
    std::vector<uint8_t> palette(256 * 2);
    for (int i = 0; i < 256; ++i) palette[2 * i] = 0x80, palette[2 * i + 1] = uint8_t(i);
    const GXPaletteView view{palette.data(), 256, GX_TL_RGB5A3};
    std::vector<uint32_t> decoded(kW * kH);
    ASSERT_TRUE(GXDecodeTextureLevel(format->GetImageMemory(), c.gx, kW, kH,
                                     c.bpp == 16 ? nullptr : &view, decoded.data()));
    std::vector<uint32_t> expected(kW * kH);
    if (c.bpp == 16) {
      std::vector<uint8_t> tiled(linear.size());
      ENgcTextureUtil::SwizzleToRGB5A3(linear.data(), kW, kH, tiled.data());
      EXPECT_EQ(std::memcmp(tiled.data(), format->GetImageMemory(), tiled.size()), 0);
      for (int i = 0; i < kW * kH; ++i) {
        const uint16_t value = uint16_t(linear[2 * i] << 8 | linear[2 * i + 1]);
        ASSERT_EQ(decoded[i], GXDecodePaletteEntry(value, GX_TL_RGB5A3)) << "pixel " << i;
      }
    } else {
      for (int i = 0; i < kW * kH; ++i) {
        const int index =
            c.bpp == 8 ? linear[i] : (i % 2 == 0 ? linear[i / 2] >> 4 : linear[i / 2] & 0xF);
        ASSERT_EQ(decoded[i], GXDecodePaletteEntry(uint16_t(0x8000 | index), GX_TL_RGB5A3))
            << "format " << c.format << " pixel " << i;
      }
    }
    // Back to linear where the format has the conversion.
    if (c.bpp != 4) {
      std::vector<uint8_t> back(linear.size());
      format->UnswizzleImage(format->GetImageMemory(), kW, kH, back.data());
      EXPECT_EQ(back, linear) << "format " << c.format;
    }
  }
}

TEST(ENgcTexture, ThirtyTwoBitPaletteSplitsIntoTwoIntensityAlphaPalettes) {
  auto texture = TexMake(TexDef(0x8A, 8, 4, 8, 1, 0, 2, 32));
  texture->UpdateBegin(ETextureUpdateType(3));
  auto* palette = static_cast<uint8_t*>(texture->UpdatePalette());
  const uint8_t entries[8] = {0x11, 0x22, 0x33, 0x44, 0xA0, 0xB0, 0xC0, 0xD0};
  std::memcpy(palette, entries, sizeof entries);
  texture->UpdateEnd();
  auto* format = static_cast<ENgcTexturePalette32*>(texture->GetFormat());
  const uint8_t* a = format->GetPaletteA();
  const uint8_t* b = format->GetPaletteB();
  // Big-endian IA8 entries: 0x2211 and 0x4433.
  EXPECT_EQ(a[0] << 8 | a[1], 0x2211);
  EXPECT_EQ(b[0] << 8 | b[1], 0x4433);
  EXPECT_EQ(a[2] << 8 | a[3], 0xB0A0);
  EXPECT_EQ(b[2] << 8 | b[3], 0xD0C0);
  // The deswizzled palette reads the entries back; an edit of it reaches the GPU's palettes.
  texture->UpdateBegin(ETextureUpdateType(0));
  auto* rgba = static_cast<uint8_t*>(texture->UpdatePaletteDeswizzled());
  EXPECT_EQ(std::memcmp(rgba, entries, sizeof entries), 0);
  rgba[4] = 0x55;
  texture->UpdateEnd();
  EXPECT_EQ(a[3], 0x55);
  // A later image update keeps the edited palette.
  TexWriteLevel0(*texture, TexPattern(32, 3));
  EXPECT_EQ(a[3], 0x55);
  EXPECT_EQ(texture->GetTEVStageCount(), 2);
}

TEST(ENgcTexture, ReadUpdatesLeaveTheImageAndClearedSwizzleRoundTrips) {
  auto texture = TexMake(TexDef(0x01, 8, 8, 32, 1, 0x80));
  ENgcTextureBase* format = texture->GetFormat();
  EXPECT_EQ(format->GetLinearCopy(), nullptr);
  // In GPU layout an update hands out the image itself.
  const std::vector<uint8_t> tiled = TexPattern(8 * 8 * 4, 7);
  texture->UpdateBegin(ETextureUpdateType(2));
  int rowBytes = 0, rows = 0;
  std::memcpy(texture->UpdateMipLevel(0, rowBytes, rows), tiled.data(), tiled.size());
  texture->UpdateEnd();
  EXPECT_EQ(rowBytes, 32);
  EXPECT_EQ(rows, 8);

  // Clearing the flag unswizzles into a linear copy; a read update changes nothing.
  texture->ClearSwizzleFlag();
  EXPECT_EQ(texture->GetFlags() & 0x80u, 0u);
  texture->UpdateBegin(ETextureUpdateType(1));
  auto* linear = static_cast<uint8_t*>(texture->UpdateMipLevel(0, rowBytes, rows));
  ASSERT_NE(linear, nullptr);
  EXPECT_NE(linear, format->GetImageMemory());
  std::vector<uint8_t> expectLinear(tiled.size());
  ENgcTextureUtil::SwizzleFromRGBA8(tiled.data(), 8, 8, expectLinear.data());
  EXPECT_EQ(std::memcmp(linear, expectLinear.data(), tiled.size()), 0);
  linear[0] ^= 0xFF;  // read updates do not convert back
  texture->UpdateEnd();
  EXPECT_EQ(std::memcmp(format->GetImageMemory(), tiled.data(), tiled.size()), 0);

  // A write update converts the linear copy back into the image.
  texture->UpdateBegin(ETextureUpdateType(2));
  linear = static_cast<uint8_t*>(texture->UpdateMipLevel(0, rowBytes, rows));
  std::memcpy(linear, expectLinear.data(), expectLinear.size());
  linear[0] = 0x12;  // red of pixel 0: byte 1 of the first tile
  texture->UpdateEnd();
  EXPECT_EQ(format->GetImageMemory()[1], 0x12);
  EXPECT_EQ(std::memcmp(format->GetImageMemory() + 2, tiled.data() + 2, tiled.size() - 2), 0);
}

TEST(ENgcTexture, AFreshLinearCopyStartsAsTheImage) {
  // Without flag 0x800 the linear copy is dropped after each update; the next update's new copy
  // holds the image, so a read sees the pixels and a partial write keeps the rest.
  auto texture = TexMake(TexDef(0x82, 8, 8, 16));
  const std::vector<uint8_t> linear = TexPattern(8 * 8 * 2, 5);
  TexWriteLevel0(*texture, linear);
  ENgcTextureBase* format = texture->GetFormat();
  EXPECT_EQ(format->GetLinearCopy(), nullptr);
  texture->UpdateBegin(ETextureUpdateType(2));
  int rowBytes = 0, rows = 0;
  auto* level = static_cast<uint8_t*>(texture->UpdateMipLevel(0, rowBytes, rows));
  EXPECT_EQ(std::memcmp(level, linear.data(), linear.size()), 0);
  level[0] = 0xEE;
  texture->UpdateEnd();
  std::vector<uint8_t> expected = linear;
  expected[0] = 0xEE;
  std::vector<uint8_t> tiled(expected.size());
  ENgcTextureUtil::SwizzleToRGB5A3(expected.data(), 8, 8, tiled.data());
  EXPECT_EQ(std::memcmp(format->GetImageMemory(), tiled.data(), tiled.size()), 0);
}

TEST(ENgcTexture, PaletteSlotsAreTakenInTurnAndWrapAfterSixteen) {
  GXHostReset();
  ENgcTextureBase::ResetPaletteLocation();
  auto texture = TexMake(TexDef(0x84, 8, 4, 8, 1, 0, 16, 16));
  ENgcTextureBase* format = texture->GetFormat();
  texture->Select(0, 0);
  const GXTlut first = format->GetPaletteSlot();
  texture->Select(0, 0);
  EXPECT_NE(format->GetPaletteSlot(), first);
  // The first selection took two slots (set-up and load), the second one: 3 of 16 so far.
  EXPECT_EQ(first, GX_TLUT1);
  for (int i = 0; i < 12; ++i) ENgcTextureBase::GetPaletteLocation();
  EXPECT_EQ(ENgcTextureBase::GetPaletteLocation(), GX_TLUT15);
  EXPECT_EQ(ENgcTextureBase::GetPaletteLocation(), GX_TLUT0);  // the seventeenth slot taken
  // Repeat flags set the wrap modes at the end of an update; ClearTileFlags clamps again.
  auto repeat = TexMake(TexDef(0x01, 8, 8, 32, 1, 0x3));
  TexWriteLevel0(*repeat, TexPattern(8 * 8 * 4, 2));
  EXPECT_EQ(repeat->GetFormat()->GetWrapS(), GX_REPEAT);
  EXPECT_EQ(repeat->GetFormat()->GetWrapT(), GX_REPEAT);
  repeat->ClearTileFlags();
  EXPECT_EQ(repeat->GetFormat()->GetWrapS(), GX_CLAMP);
  EXPECT_EQ(repeat->GetFlags() & 0x3u, 0u);
}

// Clears the renderer's texture stages and the call recorder when a test ends.
struct TexStagesGuard {
  ~TexStagesGuard() {
    for (int stage = 3; stage >= 0; --stage) _ngcRenderer.SetTexture(nullptr, stage);
    GXHostRecordCalls(false);
    GXHostClearRecordedCalls();
  }
};

std::vector<std::string> TexLoads() {
  std::vector<std::string> out;
  for (const std::string& c : GXHostRecordedCalls())
    if (c.rfind("GXLoadTexObj", 0) == 0) out.push_back(c);
  return out;
}

TEST(ENgcTexture, TexturesSetThroughTheRendererAreLoadedAtTheirFirstMap) {
  GXHostReset();
  // A split 32-bit palette texture takes maps 0 and 1, the next texture map 2, the third map 3.
  auto split = TexMake(TexDef(0x8A, 8, 4, 8, 1, 0, 16, 32));
  auto plain = TexMake(TexDef(0x01, 8, 8, 32));
  auto third = TexMake(TexDef(0x01, 8, 8, 32));
  TexWriteLevel0(*plain, TexPattern(8 * 8 * 4, 1));
  TexWriteLevel0(*third, TexPattern(8 * 8 * 4, 2));
  TexStagesGuard guard;  // ends before the textures
  GXHostRecordCalls(true);
  EXPECT_EQ(_ngcRenderer.SetTexture(split.get(), 0), 0);
  EXPECT_EQ(TexLoads(), (std::vector<std::string>{"GXLoadTexObj(ptr, 0)", "GXLoadTexObj(ptr, 1)"}));
  GXHostClearRecordedCalls();
  EXPECT_EQ(_ngcRenderer.SetTexture(plain.get(), 1), 2);
  EXPECT_EQ(TexLoads(), std::vector<std::string>{"GXLoadTexObj(ptr, 2)"});
  GXHostClearRecordedCalls();
  EXPECT_EQ(_ngcRenderer.SetTexture(third.get(), 2), 3);
  EXPECT_EQ(TexLoads(), std::vector<std::string>{"GXLoadTexObj(ptr, 3)"});
  // Selected again at its stage (as after drawing around the renderer), it goes back to its map.
  GXHostClearRecordedCalls();
  EXPECT_EQ(_ngcRenderer.SelectStageTexture(2), 3);
  EXPECT_EQ(TexLoads(), std::vector<std::string>{"GXLoadTexObj(ptr, 3)"});
  EXPECT_EQ(_ngcRenderer.SelectStageTexture(3), -1);
  // Each selection locks the texture; clearing the stage unlocks it once.
  EXPECT_EQ(third->GetFormat()->GetLockCount(), 2);
  _ngcRenderer.SetTexture(nullptr, 2);
  EXPECT_EQ(third->GetFormat()->GetLockCount(), 1);
}

// A movie frame draws its planes through maps 0-2; the console textures of stages 0 and 1 are
// loaded again at their first maps once it is done (a split palette at stage 0 takes maps 0 and 1).
TEST(ENgcTexture, ConsoleStageTexturesAreLoadedAgainAfterAMovieFrame) {
  GXHostReset();
  auto split = TexMake(TexDef(0x8A, 8, 4, 8, 1, 0, 16, 32));
  auto plain = TexMake(TexDef(0x01, 8, 8, 32));
  TexWriteLevel0(*plain, TexPattern(8 * 8 * 4, 1));
  TexStagesGuard guard;  // ends before the textures
  _ngcRenderer.SetTexture(split.get(), 0);
  _ngcRenderer.SetTexture(plain.get(), 1);
  const std::vector<uint8_t> luma(16 * 16, 128), chroma(8 * 8, 128);
  GXHostRecordCalls(true);
  _ngcRenderer.DrawYCbCrFrame(luma.data(), chroma.data(), chroma.data(), 16, 16, 0, 0);
  const std::vector<std::string>& calls = GXHostRecordedCalls();
  size_t drawn = calls.size();
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i].rfind("GXDrawDone", 0) == 0) drawn = i;
  ASSERT_LT(drawn, calls.size()) << "the frame drew nothing";
  std::vector<std::string> after;
  for (size_t i = drawn; i < calls.size(); ++i)
    if (calls[i].rfind("GXLoadTexObj", 0) == 0) after.push_back(calls[i]);
  EXPECT_EQ(after, (std::vector<std::string>{"GXLoadTexObj(ptr, 0)", "GXLoadTexObj(ptr, 1)",
                                             "GXLoadTexObj(ptr, 2)"}));
}

TEST(ENgcTexture, CountersFollowLiveFormatObjects) {
  const int32_t count = _ngcTexCount;
  const int32_t bytes = _ngcTexMem;
  {
    auto texture = TexMake(TexDef(0x84, 256, 256, 8, 4, 0, 256, 16));
    EXPECT_EQ(_ngcTexCount, count + 1);
    EXPECT_EQ(_ngcTexMem, bytes + 87040);
  }
  EXPECT_EQ(_ngcTexCount, count);
  EXPECT_EQ(_ngcTexMem, bytes);
}

}  // namespace
