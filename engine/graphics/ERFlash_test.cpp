// The UI bundle resource read from bundle files written by tools/gfxres: its archive's entries,
// texture entries (little-endian) turned into texture resources with their two values, geometry
// entries, the archive handed over to its caller, and damaged or cut files.
#include "engine/graphics/ERFlash.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/ByteOrder.h"
#include "engine/graphics/EFlashManager.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/FlashBigFile.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "tools/gfxres/FlashBundleWriter.h"

namespace {

using gfxrestest::AsMemory;
using gfxrestest::ResourceGraphics;

// Builds a texture whose bytes can be foretold: pixels count up in threes and wrap at 256 (pixel
// 86 holds 258 - 256 = 2), while the palette counts down from 255 four times over its 1024 bytes.
TgqEntry BundleTexture(uint16_t width, uint16_t height, int first, int second) {
  TgqEntry t;
  t.width = width;
  t.height = height;
  for (int i = 0; i < width * height; ++i) t.pixels.push_back(uint8_t(i * 3));
  for (int i = 0; i < 1024; ++i) t.palette.push_back(uint8_t(255 - i % 256));
  t.first = first;
  t.second = second;
  return t;
}

// The tests below lean on this order: index 1 is a texture, index 2 has a name of only the three
// letters, and index 4 is the two bytes of consts. The expected six entries and two live textures
// come from here as well.
FlashBundleFile MenuBundle() {
  FlashBundleFile b;
  b.name = "MAINMENU";
  b.entries = {{"mainmenu", {'m', 'o', 'v', 'i', 'e', 0}},
               {"BUTTON.TGQ", WriteTgqEntry(BundleTexture(64, 32, 32, 64))},
               {"tgq", {1, 2, 3}},
               {"shapes", WriteGeometryEntry({9, 8, 7})},
               {"consts", {4, 5}},
               {"icon.tgq", WriteTgqEntry(BundleTexture(4, 2, -1, 7))}};
  return b;
}

class FlashTest : public ::testing::Test {
 protected:
  ResourceArchiveTestDisc m_disc;
  ResourceGraphics m_gfx;
};

TEST_F(FlashTest, EntriesAreReadAndTextureEntriesBecomeTextures) {
  // The first value of a 64 x 32 texture entry sits at 1060 + 2048.
  const std::vector<uint8_t> entry = WriteTgqEntry(BundleTexture(64, 32, 32, 64));
  EXPECT_EQ(LoadLE32(&entry[3108]), 32u);
  EXPECT_EQ(LoadLE32(&entry[3112]), 64u);

  ERFlash flash;
  ASSERT_TRUE(flash.Load(m_disc.Open(WriteFlashBundleFile(MenuBundle())), 0));
  FlashBigFile* archive = flash.GetArchive();
  ASSERT_NE(archive, nullptr);
  EXPECT_STREQ(archive->GetFlashName(), "mainmenu");
  EXPECT_EQ(archive->GetEntryCount(), 6u);
  // Asked for in mixed case though the entry is stored in lower case: the lookup must ignore case.
  // The entry's bytes end in their own 0, so they can be compared as a string.
  auto* movie = static_cast<const char*>(archive->GetDataSection("MainMenu"));
  ASSERT_NE(movie, nullptr);
  EXPECT_STREQ(movie, "movie");
  EXPECT_EQ(archive->GetDataSection("missing"), nullptr);
  EXPECT_TRUE(archive->IsTexture(1));
  EXPECT_FALSE(archive->IsTexture(2)) << "a name of only the three letters";
  EXPECT_NE(archive->GetDataSection("tgq"), nullptr);
  uint32_t size = 99;
  EXPECT_NE(archive->GetDataSection("CONSTS", &size), nullptr);
  EXPECT_EQ(size, 2u);
  // The size still holds 2 from the lookup before, so the 0 expected next shows that a refused
  // lookup writes it too.
  EXPECT_EQ(archive->GetDataSection("button.tgq", &size), nullptr) << "a texture is not data";
  EXPECT_EQ(size, 0u);

  int first = 0, second = 0;
  ERTexture* button = archive->GetTexture("button.tgq", first, second);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(first, 32);
  EXPECT_EQ(second, 64);
  // One reference is the archive's and one was added for the caller, who gives it back with
  // DelRef.
  EXPECT_EQ(button->GetNumRefs(), 2);
  ASSERT_NE(button->GetTexture(), nullptr);
  EXPECT_EQ(button->GetTexture()->GetXSize(), 64);
  EXPECT_EQ(button->GetTexture()->GetYSize(), 32);
  EXPECT_EQ(AsMemory(button->GetTexture())->m_levels[0], BundleTexture(64, 32, 0, 0).pixels);
  EXPECT_EQ(AsMemory(button->GetTexture())->m_palette, BundleTexture(64, 32, 0, 0).palette);
  button->DelRef();
  ERTexture* icon = archive->GetTexture("ICON.TGQ", first, second);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(second, 7);
  icon->DelRef();
  EXPECT_EQ(archive->GetTexture("consts", first, second), nullptr);

  const auto* geometry = static_cast<const uint8_t*>(archive->GetGeometry("shapes"));
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(geometry[FlashBigFile::kGeometryTextSize], 9);
  EXPECT_EQ(archive->GetGeometry("consts"), nullptr);
  EXPECT_EQ(archive->GetGeometry("button.tgq"), nullptr);
  // Both textures outlive the DelRef calls above, since the archive keeps its own references until
  // Deallocate deletes it.
  EXPECT_EQ(m_gfx.GetLiveTextureCount(), 2);
  flash.Deallocate();
  EXPECT_EQ(m_gfx.GetLiveTextureCount(), 0);
}

TEST_F(FlashTest, DamagedOrCutBundlesFailWithoutAnArchive) {
  const std::vector<uint8_t> file = WriteFlashBundleFile(MenuBundle());
  // The body size is stored big-endian at byte 25 and the body runs to the end of the file, so the
  // difference is where the body starts.
  const size_t header = file.size() - BE32At(file, 16 + 9);
  // The loop starts at 1 because a length of 0 means not known and would let the whole file load.
  for (size_t cut = 1; cut < file.size(); ++cut) {
    m_disc.CloseAll();  // each open file holds a buffer
    ERFlash flash;
    EXPECT_FALSE(flash.Load(m_disc.Open(file), uint32_t(cut))) << cut;
    EXPECT_EQ(flash.GetArchive(), nullptr);
    if (cut < header) continue;
    // The header promises what the file no longer holds.
    std::vector<uint8_t> bytes(file.begin(), file.begin() + long(cut));
    ERFlash shorter;
    EXPECT_FALSE(shorter.Load(m_disc.Open(bytes), 0)) << cut;
  }
  // Textures made before a load failed must be gone along with its archive.
  EXPECT_EQ(m_gfx.GetLiveTextureCount(), 0);
  FlashBundleFile old = MenuBundle();
  // One below kMinVersion, so the header is refused before the body matters.
  old.version = 3;
  ERFlash refused;
  EXPECT_FALSE(refused.Load(m_disc.Open(WriteFlashBundleFile(old)), 0));
  // A texture entry too short for its stated size, and an archive of an unknown form.
  FlashBundleFile small;
  small.entries = {{"a.tgq", std::vector<uint8_t>(40, 0)}};
  ERFlash tooShort;
  EXPECT_FALSE(tooShort.Load(m_disc.Open(WriteFlashBundleFile(small)), 0));
  std::vector<uint8_t> unknown = file;
  // Only the first byte of the body changes: the file header still passes, and the refusal has to
  // come from reading the archive.
  unknown[header] = 'X';
  ERFlash strange;
  EXPECT_FALSE(strange.Load(m_disc.Open(unknown), 0));
}

TEST_F(FlashTest, TheArchiveIsHandedOverAndTheResourceLeavesItsManager) {
  m_disc.AddType("flashes", {{"MAINMENU", WriteFlashBundleFile(MenuBundle())},
                             {"BROKEN", std::vector<uint8_t>(40, 1)}});
  ASSERT_TRUE(m_disc.WriteIndex());
  const int status = restest::RunWithLoader([] {
    restest::ManagerScope scope(_flashman, "flashes");
    EXPECT_EQ(_flashman.AddRef("BROKEN", nullptr, 0), nullptr);
    auto* flash = static_cast<ERFlash*>(_flashman.AddRef("MAINMENU", nullptr, 0));
    ASSERT_NE(flash, nullptr);
    FlashBigFile* archive = flash->GetFlashBigData();
    ASSERT_NE(archive, nullptr);
    EXPECT_FALSE(flash->IsManaged());
    EXPECT_EQ(flash->GetArchive(), nullptr);
    EXPECT_FALSE(_flashman.IsLoaded(EResourceManager::CalcId("MAINMENU")));
    // The destructor finds a null archive pointer and deletes nothing, so the reads below work on
    // data that must outlive the resource.
    delete flash;  // the archive is the caller's now
    const auto* consts = static_cast<const uint8_t*>(archive->GetDataSection("consts"));
    ASSERT_NE(consts, nullptr);
    EXPECT_EQ(consts[1], 5);
    EXPECT_EQ(archive->GetEntrySize(4), 2u);
    delete archive;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
