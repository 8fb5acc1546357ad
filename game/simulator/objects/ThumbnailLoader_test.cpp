// A person's picture record 'thmb': read into a palette texture the selector shows, written back
// from it, the alpha fix-ups of a read palette, and the empty thumbnail.
#include "game/simulator/objects/ThumbnailLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/objects/ResFile.h"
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

// Writing takes the picture GetThumbnail finds or makes: a person's selector that holds none yet
// (no live Tuk to render one, no generic picture on the disc) writes the empty checkerboard made
// then, and keeps it with its one reference.
TEST(ThumbnailLoader, APersonWithoutAPictureWritesThePictureTheSelectorMakes) {
  gfxrestest::ResourceGraphics gfx;
  RuqTukDescription description(Character::kAdultFemale);
  ObjSelector selector;
  selector.SetTukDescription(&description);
  ThumbnailLoader writer(&selector);
  Memory::HandleNode* h = ReconSaveObject(&writer, kThmbTag, 226);
  ASSERT_NE(h, nullptr);
  const std::vector<uint8_t> bytes = BytesOf(h);
  Memory::HFree(h);
  ASSERT_EQ(bytes.size(), 13u + 4096u + 1024u);
  EXPECT_EQ(bytes[12], 1) << "present";
  EXPECT_EQ(bytes[13 + 0], 0);               // top left: opaque black
  EXPECT_EQ(bytes[13 + 32], 255);            // top right: transparent green
  EXPECT_EQ(bytes[13 + 32 * 64], 255);       // bottom left
  EXPECT_EQ(bytes[13 + 4096 + 3], 0xFF);     // entry 0's alpha
  EXPECT_EQ(bytes[13 + 4096 + 1021], 0xFF);  // entry 255's green
  ERShader* held = selector.GetThumbnail();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->GetNumRefs(), 2) << "the selector's own and this one";
  held->DelRef();
  selector.DestroyThumbnail();
  selector.SetTukDescription(nullptr);
}

// A person's selector asked for a picture takes the one the save file holds for its GUID first
// (the 'thmb' record of the slot that GUID is stored in), before any portrait or stand-in; a GUID
// the file has no slot for gets the stand-in (here the empty checkerboard).
TEST(ThumbnailLoader, APersonsSelectorTakesThePictureTheSaveFileHoldsForItsGuid) {
  gfxrestest::ResourceGraphics gfx;
  NghResFile file;
  NghResFile* kept = GetNghResFile();
  SetNghResFile(&file);
  file.StoreThumbGUID(2, 0x7A11);
  const std::vector<uint8_t> record = savefile::WriteThumbnailPicture(226, 9);
  file.Add(HandleOf(record), kThmbTag, NghResFile::GetResIDFromThumbID(2), "", false);
  RuqTukDescription description(Character::kAdultFemale);
  for (const uint32_t guid : {0x7A11u, 0x7A12u}) {
    ObjDefinition definition{};
    definition.guid = int32_t(guid);
    ObjSelector selector;
    selector.GetDefinitionHolder().SetObjDefinition(&definition, false);
    selector.SetTukDescription(&description);
    ERShader* picture = nullptr;
    ASSERT_TRUE(selector.GetThumbnail(&picture)) << std::hex << guid;
    ASSERT_NE(picture, nullptr);
    picture->DelRef();
    const gfxrestest::MemoryTexture* t = Picture(selector);
    ASSERT_NE(t, nullptr);
    if (guid == 0x7A11u) {
      EXPECT_EQ(t->m_levels[0], std::vector<uint8_t>(record.begin() + 13, record.begin() + 13 + 4096));
    } else {
      EXPECT_EQ(t->m_levels[0][0], 0);
      EXPECT_EQ(t->m_levels[0][32], 255);
    }
    selector.DestroyThumbnail();
    selector.SetTukDescription(nullptr);
    selector.GetDefinitionHolder().Reset();
  }
  SetNghResFile(kept);
}

// A selector given another's picture shader shows a copy of its 8-bit picture (a texture of its
// own with the same pixels and palette); a shader without such a picture changes nothing.
TEST(ThumbnailLoader, ASelectorGivenAPictureShaderShowsACopyOfItsPicture) {
  gfxrestest::ResourceGraphics gfx;
  ObjSelector source;
  source.SetThumbnail(ThumbnailLoader::CreateEmptyThumbnail());
  ERShader* shader = source.GetThumbnail();
  ASSERT_NE(shader, nullptr);
  ObjSelector copy;
  copy.SetThumbnail(shader);
  const gfxrestest::MemoryTexture* shown = Picture(copy);
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(shown, Picture(source)) << "a texture of its own";
  EXPECT_EQ(shown->m_levels[0], Picture(source)->m_levels[0]);
  EXPECT_EQ(shown->m_palette, Picture(source)->m_palette);
  EXPECT_EQ(shader->GetNumRefs(), 2) << "the shader is not kept";
  shader->DelRef();

  // A 32-bit picture is not copied: the held picture stays.
  ETextureDef def;
  def.m_width = def.m_height = 64;
  def.m_bitsPerImagePixel = 32;
  def.m_imageFormat = 1;
  ObjSelector full;
  full.SetThumbnail(gfx.CreateTexture(def, false));
  ERShader* fullShader = full.GetThumbnail();
  ASSERT_NE(fullShader, nullptr);
  copy.SetThumbnail(fullShader);
  EXPECT_EQ(Picture(copy), shown);
  fullShader->DelRef();
  copy.SetThumbnail(static_cast<ERShader*>(nullptr));
  EXPECT_EQ(Picture(copy), shown);
}

}  // namespace
