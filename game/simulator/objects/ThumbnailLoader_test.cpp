// A person's picture record 'thmb': read into a palette texture the selector shows, written back
// from it, the alpha fix-ups of a read palette, and the empty thumbnail.
#include "game/simulator/objects/ThumbnailLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/objects/ObjSelector.h"
#include "tools/savefile/SaveFileWriter.h"

namespace {

constexpr uint32_t kThmbTag = MakeReconTag('t', 'h', 'm', 'b');

Memory::HandleNode* HandleOf(const std::vector<uint8_t>& bytes) {
  Memory::HandleNode* h = Memory::HAlloc_nodbg(AudioHeap(), int(bytes.size()));
  std::memcpy(Memory::HLock(h), bytes.data(), bytes.size());
  return h;
}

std::vector<uint8_t> BytesOf(Memory::HandleNode* h) {
  const auto* data = static_cast<const uint8_t*>(Memory::HLock(h));
  return std::vector<uint8_t>(data, data + Memory::HGetSize(h));
}

const gfxrestest::MemoryTexture* Picture(const ObjSelector& selector) {
  return static_cast<const gfxrestest::MemoryTexture*>(selector.GetThumbnailTexture());
}

// Reads a record into the selector: whether it read.
bool ReadRecord(ObjSelector* selector, const std::vector<uint8_t>& bytes, int* version = nullptr) {
  Memory::HandleNode* h = HandleOf(bytes);
  ThumbnailLoader loader(selector);
  int stored = 0;
  const bool read = ReconLoadObject(&loader, h, kThmbTag, &stored);
  Memory::HFree(h);
  if (version != nullptr) *version = stored;
  return read;
}

TEST(ThumbnailLoader, ReadPaletteAlphasAreStretchedOnlyWhenAllLieAtOrBelowHalf) {
  struct Case {
    const char* what;
    uint8_t alpha;        // of every entry but entry 7 and the last
    uint8_t alpha7;       // of entry 7
    uint8_t expected;     // of an ordinary entry after the fix-up
    uint8_t expected7;
  };
  const Case cases[] = {
      {"all 0 and 128", 0, 128, 0, 255},
      {"1 becomes 1", 1, 128, 1, 255},
      {"64 becomes 127", 64, 0, 127, 0},
      {"129 keeps the palette as read", 64, 129, 64, 129},
      {"255 keeps the palette as read", 128, 255, 128, 255},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> palette(ThumbnailLoader::kPaletteBytes, 0x33);
    for (int k = 0; k < 256; ++k) palette[size_t(k) * 4 + 3] = c.alpha;
    palette[7 * 4 + 3] = c.alpha7;
    palette[255 * 4 + 3] = 200;  // the last entry's alpha is cleared before the test
    ThumbnailLoader::FixLoadedPalette(palette.data());
    EXPECT_EQ(palette[0 * 4 + 3], c.expected) << c.what;
    EXPECT_EQ(palette[7 * 4 + 3], c.expected7) << c.what;
    EXPECT_EQ(palette[255 * 4 + 3], 0) << c.what;
    EXPECT_EQ(palette[7 * 4 + 0], 0x33) << c.what;
  }
}

TEST(ThumbnailLoader, EmptyThumbnailIsACheckerboardOfBlackAndTransparentGreen) {
  gfxrestest::ResourceGraphics gfx;
  ETexture* texture = ThumbnailLoader::CreateEmptyThumbnail();
  ASSERT_NE(texture, nullptr);
  const auto* t = static_cast<const gfxrestest::MemoryTexture*>(texture);
  EXPECT_EQ(t->GetXSize(), 64);
  EXPECT_EQ(t->GetBitsPerImagePixel(), 8);
  const std::vector<uint8_t>& pixels = t->m_levels[0];
  ASSERT_EQ(pixels.size(), 4096u);
  EXPECT_EQ(pixels[0], 0);                // top left
  EXPECT_EQ(pixels[31 * 64 + 31], 0);
  EXPECT_EQ(pixels[31 * 64 + 32], 255);   // top right starts at column 32
  EXPECT_EQ(pixels[32 * 64 + 0], 255);    // bottom left starts at row 32
  EXPECT_EQ(pixels[32 * 64 + 32], 0);     // bottom right
  EXPECT_EQ(pixels[63 * 64 + 63], 0);
  const std::vector<uint8_t>& palette = t->m_palette;
  ASSERT_EQ(palette.size(), 1024u);
  EXPECT_EQ(std::vector<uint8_t>(palette.begin(), palette.begin() + 4),
            (std::vector<uint8_t>{0x00, 0x00, 0x00, 0xFF}));
  EXPECT_EQ(std::vector<uint8_t>(palette.end() - 4, palette.end()),
            (std::vector<uint8_t>{0x00, 0xFF, 0x00, 0x00}));
  EXPECT_EQ(palette[4], 0x55);
  EXPECT_EQ(palette[1019], 0x55);
  gfx.Destroy(texture);
}

TEST(ThumbnailLoader, RecordReadsIntoTheSelectorsPictureAndWritesTheSameBytesBack) {
  gfxrestest::ResourceGraphics gfx;
  const std::vector<uint8_t> record = savefile::WriteThumbnailPicture(226, 9);
  ASSERT_EQ(record.size(), 5133u);
  ObjSelector selector;
  ASSERT_TRUE(ReadRecord(&selector, record));
  const gfxrestest::MemoryTexture* t = Picture(selector);
  ASSERT_NE(t, nullptr);
  // Pixels as stored, rows from the top.
  EXPECT_EQ(t->m_levels[0], std::vector<uint8_t>(record.begin() + 13, record.begin() + 13 + 4096));
  // The writer's alphas (k % 5) * 32 all lie at or below 128: stretched; the last entry's is 0.
  const std::vector<uint8_t>& palette = t->m_palette;
  EXPECT_EQ(palette[1 * 4 + 0], 10);  // red of entry 1: k + seed
  EXPECT_EQ(palette[1 * 4 + 3], 63);
  EXPECT_EQ(palette[4 * 4 + 3], 255);
  EXPECT_EQ(palette[5 * 4 + 3], 0);
  EXPECT_EQ(palette[255 * 4 + 3], 0);

  // Written back: the same header, present flag and pixels; the palette as the texture holds it.
  ThumbnailLoader writer(&selector);
  Memory::HandleNode* h = ReconSaveObject(&writer, kThmbTag, 226);
  ASSERT_NE(h, nullptr);
  std::vector<uint8_t> expected(record.begin(), record.begin() + 13 + 4096);
  expected.insert(expected.end(), palette.begin(), palette.end());
  EXPECT_EQ(BytesOf(h), expected);
  Memory::HFree(h);

  // A second read of the same picture replaces the texture the selector shows.
  ASSERT_TRUE(ReadRecord(&selector, record));
  EXPECT_NE(Picture(selector), nullptr);
}

TEST(ThumbnailLoader, PresentFlagStartsAtVersion134) {
  gfxrestest::ResourceGraphics gfx;
  // Version 133 has no flag: the picture is always there.
  ObjSelector old;
  int version = 0;
  ASSERT_TRUE(ReadRecord(&old, savefile::WriteThumbnailPicture(133, 3), &version));
  EXPECT_EQ(version, 133);
  ASSERT_NE(Picture(old), nullptr);
  EXPECT_EQ(Picture(old)->m_levels[0][0], 3);

  // Version 134 with the flag off: nothing but the flag, and no picture.
  std::vector<uint8_t> absent = savefile::WriteThumbnailPicture(134, 3);
  absent.resize(13);
  absent[12] = 0;
  ObjSelector none;
  ASSERT_TRUE(ReadRecord(&none, absent));
  EXPECT_EQ(Picture(none), nullptr);

  // A selector without a picture writes the flag alone (and nothing at all before version 134).
  ThumbnailLoader writer(&none);
  Memory::HandleNode* h = ReconSaveObject(&writer, kThmbTag, 226);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(BytesOf(h).size(), 13u);
  Memory::HFree(h);
  h = ReconSaveObject(&writer, kThmbTag, 133);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(BytesOf(h).size(), 12u);
  Memory::HFree(h);
}

TEST(ThumbnailLoader, CutRecordGivesNoPicture) {
  gfxrestest::ResourceGraphics gfx;
  std::vector<uint8_t> cut = savefile::WriteThumbnailPicture(226, 5);
  cut.resize(cut.size() - 1);
  ObjSelector selector;
  EXPECT_FALSE(ReadRecord(&selector, cut));
  EXPECT_EQ(Picture(selector), nullptr);
}

}  // namespace
