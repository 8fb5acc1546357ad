// The options record and its config block: the block's head, its checks, the record's versions,
// the clamps of a read, the thumbnails' palettes and the limits of the block.
#include "game/app/OptionsRecon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/ByteOrder.h"
#include "base/EChecksum.h"
#include "base/memory/MemoryHandle.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/utility/TextureUtils.h"
#include "game/app/EGlobal.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconBuilder.h"

namespace {

using Block = std::vector<uint8_t>;

// The block starts as 0xEE rather than zero, so a head or padding byte that BuildConfigBlock left
// unwritten would show up as a wrong value. The record is taken by non-const reference because
// packing streams it and can change it: its rumble flag is off afterwards. A record that does not
// fit is reported as a failure, but the block is still returned.
Block BuildBlock(OptionsRecon& record) {
  Block block(OptionsRecon::kConfigBlockSize, 0xEE);
  EXPECT_TRUE(record.BuildConfigBlock(block.data()));
  return block;
}

// A block around packed bytes (cut to the body), with a sound checksum over `checked` body bytes
// and the current build version.
Block BlockAround(const uint8_t* packed, size_t size,
                  uint32_t checked = OptionsRecon::kConfigBodySize) {
  Block block(OptionsRecon::kConfigBlockSize, 0);
  // A record larger than the 40952-byte body is cut here instead of running past the vector; a
  // shorter one is followed by the zeroes the block was filled with.
  std::memcpy(block.data() + 8, packed, std::min<size_t>(size, OptionsRecon::kConfigBodySize));
  // The sum is taken after the body is in place and starts at byte 8, so the version stored next
  // lies outside it. That lets a test damage the version without also breaking the checksum.
  StoreBE32(block.data(), EChecksum::Compute(block.data() + 8, int(checked)));
  StoreBE32(block.data() + 4, OptionsRecon::CurrentBuildVersion());
  return block;
}

// The record packed at a chosen version, in a sound block.
Block BlockAtVersion(OptionsRecon& record, int version) {
  // The packed bytes come back in a handle that this function has to free. BlockAround copies them
  // into the vector first, so the pointer from HLock is not used after HFree.
  Memory::HandleNode* packed = ReconSaveObject(&record, OptionsRecon::kRecordType, version);
  EXPECT_NE(packed, nullptr);
  Block block = BlockAround(static_cast<uint8_t*>(Memory::HLock(packed)), Memory::HGetSize(packed));
  Memory::HFree(packed);
  return block;
}

// Makes a zero-terminated string of 16-bit characters. The size tests rely on that width: two
// names of 12000 take 48000 bytes and overflow the 40952-byte body, while one takes 24000 and
// leaves room for the rest of the record.
BString2 Name(size_t length, unsigned short c) {
  std::vector<unsigned short> text(length, c);
  text.push_back(0);
  return BString2(text.data());
}

class OptionsReconTest : public ::testing::Test {
 protected:
  // The flag sits in the global cheat record and would carry over into later tests. Clearing it
  // here also covers a test that an ASSERT ended early.
  void TearDown() override { _globals.GetCheatRecord().dont_check_savegame_version = false; }
};

TEST_F(OptionsReconTest, BlockCarriesChecksumVersionAndRecordAndRoundTrips) {
  // The values set below differ from the defaults (free will on, volumes 100, speeds 10, offsets
  // and option word 0), so a field that was not streamed shows up. They also lie inside the limits
  // of a read, so clamping does not alter them.
  OptionsRecon written;
  written.SetFreeWill(false);
  written.SetRumble(true);
  written.SetEffectsVolume(40);
  written.SetMusicVolume(55);
  written.SetVoiceVolume(70);
  written.SetScreenOffsets(-12, 9);
  written.SetCameraOptionB(true);
  written.SetDirectControlSpeed(4);
  written.SetSecondSpeed(7);
  written.SetOptionWord(-123456);
  written.SetTutorialPlayed(2, true);
  // Tutorials 2 and 40 fall in different 32-bit halves of the mask, so losing either half would be
  // noticed.
  written.SetTutorialPlayed(40, true);
  const Block block = BuildBlock(written);
  // The rumble flag does not survive a stream, either way.
  EXPECT_FALSE(written.GetRumble());
  EXPECT_EQ(LoadBE32(block.data() + 4), 0x42080900u);
  EXPECT_EQ(LoadBE32(block.data()),
            EChecksum::Compute(block.data() + 8, int(OptionsRecon::kConfigBodySize)));

  OptionsRecon read;
  // Turned on first because the default is already off; only then does the check below prove that
  // the read cleared it.
  read.SetRumble(true);
  ASSERT_EQ(read.ReadConfigBlock(block.data()), 1);
  EXPECT_FALSE(read.GetRumble());
  EXPECT_FALSE(read.GetFreeWill());
  EXPECT_EQ(read.GetEffectsVolume(), 40);
  EXPECT_EQ(read.GetOldEffectsVolume(), 40);
  EXPECT_EQ(read.GetMusicVolume(), 55);
  EXPECT_EQ(read.GetVoiceVolume(), 70);
  EXPECT_EQ(read.GetScreenOffsetX(), -12);
  EXPECT_EQ(read.GetScreenOffsetY(), 9);
  EXPECT_TRUE(read.GetCameraOptionB());
  EXPECT_EQ(read.GetDirectControlSpeed(), 4);
  EXPECT_EQ(read.GetSecondSpeed(), 7);
  EXPECT_EQ(read.GetOptionWord(), -123456);
  // The ones are widened before shifting, since bit 40 does not exist in a 32-bit int.
  EXPECT_EQ(read.GetTutorialsPlayed(), (uint64_t(1) << 2) | (uint64_t(1) << 40));
}

TEST_F(OptionsReconTest, OldSizeChecksumIsAcceptedAndOtherChecksFail) {
  OptionsRecon written;
  written.SetMusicVolume(33);
  Memory::HandleNode* packed = ReconSaveObject(&written, OptionsRecon::kRecordType, 18);
  ASSERT_NE(packed, nullptr);
  // 16376 is the old block size less the 8-byte head. The record has to end inside that range, or
  // part of it would lie beyond what the old checksum covers.
  ASSERT_LT(Memory::HGetSize(packed), 16376u);
  // Written at 16384 bytes: the checksum covers bytes 8 to 16383; the rest of the body differs.
  Block old = BlockAround(static_cast<uint8_t*>(Memory::HLock(packed)), Memory::HGetSize(packed),
                          OptionsRecon::kOldConfigBlockSize - 8);
  Memory::HFree(packed);
  // Byte 16484 is past the old range but inside the current body, so the whole-body sum does not
  // match and the block can pass only by the old-size sum. The record ends before this byte, so
  // its settings are unaffected.
  old[OptionsRecon::kOldConfigBlockSize + 100] = 0x5A;
  OptionsRecon read;
  EXPECT_EQ(read.ReadConfigBlock(old.data()), 1);
  EXPECT_EQ(read.GetMusicVolume(), 33);

  // A changed byte inside the checked range fails both sums; a changed version fails the version.
  struct Case {
    size_t at;
    bool allowVersion;
    int result;
  };
  // Byte 200 is in the body, within both checksum ranges. Byte 5 is in the version word: flipping
  // its low bit turns 0x42080900 into 0x42090900 and leaves the checksum valid, so the result
  // depends only on whether the version check is switched off.
  for (const Case& c : {Case{200, false, OptionsRecon::kBadConfig}, Case{5, false, OptionsRecon::kBadConfig},
                        Case{5, true, 1}}) {
    Block damaged = BuildBlock(written);
    damaged[c.at] ^= 0x01;
    _globals.GetCheatRecord().dont_check_savegame_version = c.allowVersion;
    OptionsRecon target;
    // 80 is neither the written 33 nor the default 100, so the check below tells an untouched
    // record from one that was read or reset.
    target.SetMusicVolume(80);
    EXPECT_EQ(target.ReadConfigBlock(damaged.data()), c.result) << c.at;
    EXPECT_EQ(target.GetMusicVolume(), c.result == 1 ? 33 : 80) << c.at;
  }
}

TEST_F(OptionsReconTest, DamagedRecordReadsAsBadAndChangesNothing) {
  // Two long names make a record bigger than the body; cut to the body, the second name runs past
  // its end. The settings streamed before it must not reach the record.
  OptionsRecon written;
  written.SetEffectsVolume(70);
  written.GetLoadGameData().m_memberNames = {Name(12000, 'a'), Name(12000, 'b')};
  Memory::HandleNode* packed = ReconSaveObject(&written, OptionsRecon::kRecordType, 18);
  ASSERT_NE(packed, nullptr);
  ASSERT_GT(Memory::HGetSize(packed), OptionsRecon::kConfigBodySize);
  // BlockAround computes the checksum over the body as cut, so the block passes the checksum and
  // version checks and the failure can come only from unpacking.
  const Block block =
      BlockAround(static_cast<uint8_t*>(Memory::HLock(packed)), Memory::HGetSize(packed));
  Memory::HFree(packed);

  OptionsRecon target;
  target.SetEffectsVolume(30);
  EXPECT_EQ(target.ReadConfigBlock(block.data()), OptionsRecon::kBadConfig);
  EXPECT_EQ(target.GetEffectsVolume(), 30);
  // The first name is complete within the cut body, so an empty list shows that nothing was handed
  // over from a record that failed partway.
  EXPECT_TRUE(target.GetLoadGameData().m_memberNames.empty());
}

TEST_F(OptionsReconTest, RecordLargerThanTheBodyIsNotWritten) {
  OptionsRecon record;
  record.GetLoadGameData().m_memberNames = {Name(12000, 'a'), Name(12000, 'b')};
  Block block(OptionsRecon::kConfigBlockSize, 0xEE);
  EXPECT_FALSE(record.BuildConfigBlock(block.data()));
  // One of them fits.
  record.GetLoadGameData().m_memberNames.pop_back();
  // The same record and block are used again, so this also shows that a refused build does not
  // spoil a later one.
  EXPECT_TRUE(record.BuildConfigBlock(block.data()));
  OptionsRecon read;
  ASSERT_EQ(read.ReadConfigBlock(block.data()), 1);
  ASSERT_EQ(read.GetLoadGameData().m_memberNames.size(), 1u);
  EXPECT_EQ(read.GetLoadGameData().m_memberNames[0].size(), 12000u);
}

TEST_F(OptionsReconTest, OlderVersionsCarryLessAndKeepTheRest) {
  OptionsRecon written;
  written.SetTutorialPlayed(3, true);
  written.SetTutorialPlayed(35, true);
  written.GetLoadGameData().m_memberNames = {Name(3, 'x')};
  written.GetLoadGameData().m_funds = 999;

  // Version 13: no tutorial data and no load-game data.
  OptionsRecon v13;
  v13.SetTutorialPlayed(10, true);
  v13.GetLoadGameData().m_funds = 5;
  // The record version is separate from the build version in the block's head: BlockAtVersion
  // stamps the current build version even on an old record, so the head check passes and the
  // record's own version decides what is read.
  ASSERT_EQ(v13.ReadConfigBlock(BlockAtVersion(written, 13).data()), 1);
  EXPECT_EQ(v13.GetTutorialsPlayed(), uint64_t(1) << 10);
  EXPECT_EQ(v13.GetLoadGameData().m_funds, 5);

  // Version 14: only the low half of the tutorials, then the load-game data.
  OptionsRecon v14;
  // Bit 50 is in the half that version 14 does not store. The mask read back is bit 3 alone, so
  // such a read replaces the whole mask: the reader's bit 50 goes, and the written bit 35 does not
  // arrive.
  v14.SetTutorialPlayed(50, true);
  ASSERT_EQ(v14.ReadConfigBlock(BlockAtVersion(written, 14).data()), 1);
  EXPECT_EQ(v14.GetTutorialsPlayed(), uint64_t(1) << 3);
  EXPECT_EQ(v14.GetLoadGameData().m_funds, 999);
  ASSERT_EQ(v14.GetLoadGameData().m_memberNames.size(), 1u);

  // Version 10: the two 1..10 settings are not stored and read as 10.
  OptionsRecon v10;
  // The reader holds 3 and the writer 5, so a result of 10 can have come from neither.
  v10.SetDirectControlSpeed(3);
  written.SetDirectControlSpeed(5);
  ASSERT_EQ(v10.ReadConfigBlock(BlockAtVersion(written, 10).data()), 1);
  EXPECT_EQ(v10.GetDirectControlSpeed(), 10);
  EXPECT_EQ(v10.GetSecondSpeed(), 10);
}

TEST_F(OptionsReconTest, ReadClampsVolumesAndSpeeds) {
  struct Case {
    int8_t volume;
    int8_t speed;
    int8_t volumeRead;
    int8_t speedRead;
  };
  // The setters keep whatever they are given, so values outside the limits can be set here. The
  // cases cover both ends of 0..100 and 1..10 and values beyond them: 101 reads as 100, and speed
  // 0 reads as 1.
  for (const Case& c : {Case{-5, 0, 0, 1}, Case{120, 11, 100, 10}, Case{0, 1, 0, 1},
                        Case{100, 10, 100, 10}, Case{101, -3, 100, 1}}) {
    OptionsRecon written;
    written.SetEffectsVolume(c.volume);
    written.SetMusicVolume(c.volume);
    written.SetVoiceVolume(c.volume);
    written.SetDirectControlSpeed(c.speed);
    written.SetSecondSpeed(c.speed);
    OptionsRecon read;
    ASSERT_EQ(read.ReadConfigBlock(BuildBlock(written).data()), 1);
    // The value is widened for the failure message because an int8_t would print as a character.
    EXPECT_EQ(read.GetEffectsVolume(), c.volumeRead) << int(c.volume);
    EXPECT_EQ(read.GetOldEffectsVolume(), c.volumeRead) << int(c.volume);
    EXPECT_EQ(read.GetMusicVolume(), c.volumeRead) << int(c.volume);
    EXPECT_EQ(read.GetVoiceVolume(), c.volumeRead) << int(c.volume);
    EXPECT_EQ(read.GetDirectControlSpeed(), c.speedRead) << int(c.speed);
    EXPECT_EQ(read.GetSecondSpeed(), c.speedRead) << int(c.speed);
  }
}

TEST_F(OptionsReconTest, TutorialBitsAndFilter) {
  OptionsRecon record;
  // Tutorial 63 is the top bit of the mask but has no stamp: the stamp array ends at index 62, so
  // setting this bit must not write a stamp.
  record.SetTutorialPlayed(63, true);
  EXPECT_TRUE(record.GetTutorialPlayed(63));
  record.SetTutorialPlayed(63, false);
  EXPECT_FALSE(record.GetTutorialPlayed(63));
  // Outside 0..63: false, and nothing changes.
  record.SetTutorialPlayed(64, true);
  record.SetTutorialPlayed(-1, true);
  EXPECT_EQ(record.GetTutorialsPlayed(), 0u);
  EXPECT_FALSE(record.GetTutorialPlayed(64));
  EXPECT_FALSE(record.GetTutorialPlayed(-1));
  // No bit is set at this point, so the true answers come from the filter alone. Once it is 0
  // again tutorial 17 reads as not played, which shows that the filter never touched the mask.
  record.SetTutorialFilter(~uint64_t(0));
  for (int t : {0, 17, 63}) EXPECT_TRUE(record.GetTutorialPlayed(t)) << t;
  record.SetTutorialFilter(0);
  EXPECT_FALSE(record.GetTutorialPlayed(17));
}

// ---- thumbnails ----

std::vector<uint8_t> StreamOut(OptionsRecon& record, ETexture* texture) {
  // A buffer without storage only counts, and its position after the first pass is the exact size
  // for the second. Both passes must stream the same amount, or the write would fail or leave
  // bytes unfilled.
  ReconBuffer count;
  record.DoStreamTexture(&count, 18, texture);
  std::vector<uint8_t> bytes(size_t(count.GetPosition()));
  ReconBuffer write(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  record.DoStreamTexture(&write, 18, texture);
  EXPECT_FALSE(write.Failed());
  return bytes;
}

// Passing no texture makes the stream create one from the bytes. The caller has to destroy the
// result, which is null when the stream fails.
ETexture* StreamIn(OptionsRecon& record, std::vector<uint8_t>& bytes) {
  ReconBuffer read(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  return record.DoStreamTexture(&read, 18, nullptr);
}

ETexture* PalettedTexture(int width, int height, uint8_t alpha, uint8_t highAlpha) {
  std::vector<uint8_t> palette(1024);
  for (int i = 0; i < 256; ++i) {
    // The first byte of each entry is its own index, so a palette that came back in another order
    // would be noticed. Entry 9 alone takes highAlpha.
    palette[size_t(i) * 4] = uint8_t(i);
    palette[size_t(i) * 4 + 3] = i == 9 ? highAlpha : alpha;
  }
  // The height goes before the width in this call.
  ETexture* texture = TextureUtils::CreateTexture8("*texture1*", height, width, palette.data());
  auto* memory = gfxrestest::AsMemory(texture);
  // For the 8 by 4 texture the 32 pixels run from 0 to 217 without a repeat, so a shifted or
  // swapped row changes the comparison.
  for (size_t i = 0; i < memory->m_levels[0].size(); ++i) memory->m_levels[0][i] = uint8_t(i * 7);
  return texture;
}

TEST_F(OptionsReconTest, ThumbnailPalettesWithLowAlphasAreRescaledOnce) {
  gfxrestest::ResourceGraphics gfx;
  OptionsRecon record;
  struct Case {
    uint8_t alpha;
    uint8_t high;
    uint8_t alphaRead;
    uint8_t highRead;
  };
  // All at most 128: 2a - 1 within 0..255; any above 128: as stored.
  for (const Case& c : {Case{128, 0, 255, 0}, Case{64, 128, 127, 255}, Case{64, 129, 64, 129}}) {
    ETexture* written = PalettedTexture(8, 4, c.alpha, c.high);
    std::vector<uint8_t> bytes = StreamOut(record, written);
    // Four bytes of head, 8 x 4 one-byte pixels and 256 palette entries of four bytes.
    EXPECT_EQ(bytes.size(), 4u + 32u + 1024u);
    ETexture* read = StreamIn(record, bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetXSize(), 8);
    EXPECT_EQ(read->GetYSize(), 4);
    auto* memory = gfxrestest::AsMemory(read);
    EXPECT_EQ(memory->m_levels[0], gfxrestest::AsMemory(written)->m_levels[0]);
    const uint8_t* palette = static_cast<uint8_t*>(read->UpdatePaletteDeswizzled());
    EXPECT_EQ(palette[3], c.alphaRead) << int(c.alpha);
    EXPECT_EQ(palette[9 * 4 + 3], c.highRead) << int(c.high);
    EXPECT_EQ(palette[200 * 4], 200);
    gfx.Destroy(written);
    gfx.Destroy(read);
  }
}

TEST_F(OptionsReconTest, MissingThumbnailWritesAPlaceholderAndAShortStreamFails) {
  gfxrestest::ResourceGraphics gfx;
  OptionsRecon record;
  std::vector<uint8_t> bytes = StreamOut(record, nullptr);
  EXPECT_EQ(bytes.size(), 4u + 64u * 64u + 1024u);
  // A size larger than the data that is left fails the stream without a texture.
  bytes.resize(bytes.size() - 1);
  // The head still asks for 4096 pixel bytes and 1024 palette bytes, 5120 in all, but only 5119
  // follow it.
  ReconBuffer read(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  EXPECT_EQ(record.DoStreamTexture(&read, 18, nullptr), nullptr);
  EXPECT_TRUE(read.Failed());
}

// A device whose new textures hold what their memory held before (the bytes `leftover`), as
// texture memory taken from a heap does.
class LeftoverTexture : public gfxrestest::MemoryTexture {
 public:
  explicit LeftoverTexture(uint8_t leftover) : m_leftover(leftover) {}
  bool Create(const ETextureDef& def, bool option) override {
    // The base class has to run first, because the levels and the palette get their sizes there;
    // filling before it would leave nothing marked.
    const bool made = MemoryTexture::Create(def, option);
    for (auto& level : m_levels) std::fill(level.begin(), level.end(), m_leftover);
    std::fill(m_palette.begin(), m_palette.end(), m_leftover);
    return made;
  }

 private:
  uint8_t m_leftover;
};

class LeftoverGraphics : public gfxrestest::ResourceGraphics {
 public:
  explicit LeftoverGraphics(uint8_t leftover) : m_leftover(leftover) {}
  // The placeholder is created inside DoStreamTexture, out of the test's reach, so the leftover
  // bytes have to be brought in through the graphics object that allocates it.
  ETexture* AllocTexture() override { return new LeftoverTexture(m_leftover); }

 private:
  uint8_t m_leftover;
};

// Two equal records write the same bytes whatever the memory of the placeholder held: its
// pixels and palette stream as zeroes.
TEST_F(OptionsReconTest, PlaceholderThumbnailIsBlankWhateverItsMemoryHeld) {
  std::vector<std::vector<uint8_t>> written;
  // With 0x00 the memory is blank already, which gives the reference bytes; 0x5A and 0xFF expose
  // any pixel or palette byte that is streamed without being cleared.
  for (uint8_t leftover : {0x00, 0x5A, 0xFF}) {
    LeftoverGraphics gfx(leftover);
    OptionsRecon record;
    written.push_back(StreamOut(record, nullptr));
    const std::vector<uint8_t>& bytes = written.back();
    ASSERT_EQ(bytes.size(), 4u + 64u * 64u + 1024u);
    // The first four bytes are skipped because they hold the placeholder's size, which is not
    // zero. The comparison with the first result below covers them too.
    EXPECT_TRUE(std::all_of(bytes.begin() + 4, bytes.end(), [](uint8_t b) { return b == 0; }))
        << int(leftover);
    EXPECT_EQ(bytes, written.front()) << int(leftover);
  }
}

}  // namespace
