/*
 * Compares the output of the sound, note track and effects writers with bytes written out by hand,
 * without the engine's readers. Body strips the header, so the table of cases covers only what
 * each writer lays out itself; the formats without a header are compared whole. The second test
 * checks single offsets in the old attachment nodes and in a headerless particle file.
 */
#include "tools/soundfx/SoundResourceWriter.h"

#include <gtest/gtest.h>

#include <vector>

#include "tools/soundfx/EffectsWriter.h"
#include "tools/soundfx/NoteTrackWriter.h"

namespace {

// The body of a file written with a header: the bytes after the name and the size field.
std::vector<uint8_t> Body(const std::vector<uint8_t>& file, const std::string& name) {
  // For the name "e" the body starts at 16 + 1 + 1 + 4 = 22. The file must be at least that long,
  // as nothing here checks it.
  return std::vector<uint8_t>(file.begin() + 16 + long(name.size()) + 1 + 4, file.end());
}

// Each writer's body, byte for byte, against the layout the engine reads.
TEST(SoundFxWriterTest, BodiesAreLaidOutByteForByte) {
  // The fields get different values, and a0 two different bytes, so that swapped fields or a wrong
  // byte order show up in the comparison.
  SoundEventFile event;
  event.name = "e";
  event.eventType = 1;
  event.a2 = 2;
  event.a3 = 3;
  event.controlGroup = 4;
  event.a0 = 0x0506;
  event.b1 = 7;
  event.a5 = 8;
  event.b2 = 9;
  event.a6 = 10;
  event.c1 = 11;
  event.c2 = 12;
  event.c3 = 13;
  event.hitLists = {{{0x10, 0x20}}};
  event.soundTrackId = 0x30;
  SoundEventFile bare;
  bare.name = "e";
  bare.eventType = 6;
  // Only the event type and a zero flag may remain; the settings keep their defaults and must not
  // be written.
  bare.hasSettings = false;
  const struct {
    const char* what;
    std::vector<uint8_t> body;
    std::vector<uint8_t> expected;
  } cases[] = {
      {"sound event",
       Body(WriteSoundEventFile(event), "e"),
       {1, 1, 2, 3, 4, 0, 5, 6, 7,    8, 9, 10, 11,   12, 13, 0, 0,   0,
        1, 0, 0, 0, 1, 0, 0, 0, 0x10, 0, 0, 0,  0x20, 0,  0,  0, 0x30}},
      {"event without settings", Body(WriteSoundEventFile(bare), "e"), {6, 0}},
      {"note track",
       Body(WriteNoteTrackFile({"n", 4, {{0x102, 5, "ab", 9}}}), "n"),
       {0, 0, 0, 1, 0, 0, 1, 2, 0, 0, 0, 5, 0, 0, 0, 2, 'a', 'b', 9}},
      {"social animation set",
       Body(WriteSocialAnimationSetFile({"s", 3, {{7, 0x01020304}, {8, 5}}}), "s"),
       {0, 0, 0, 2, 7, 1, 2, 3, 4, 8, 0, 0, 0, 5}},
      {"sound track",
       Body(WriteSoundTrackDataFile("t", {0xA1B2C3D4}), "t"),
       {0xA1, 0xB2, 0xC3, 0xD4}},
      {"attachment",
       Body(WriteEffectsAttachmentFile({"a", 3, {{1, 2, 0x0304, 0x05060708}}, {}}), "a"),
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"ambient score",
       WriteAmbientScoreFile({1, 2, 3, {9}, 4, 5, 6, 7, {}}),
       {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1, 9, 0, 0, 0, 4, 5, 6, 7, 0, 0, 0, 0}},
      {"audio stream", WriteAudioStreamBytes({0x0102, -2}), {1, 2, 0xFF, 0xFE}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, c.body) << c.what;
}

// Covers the attachment form of version 1 and the particle prefix, which the table above leaves
// out.
TEST(SoundFxWriterTest, OldAttachmentNodesAndParticleFiles) {
  EffectsAttachmentFile::OldNode node;
  node.b12 = 0x12;
  node.b13 = 0x13;
  node.b14 = 0x14;
  node.value28 = 0x28;
  const std::vector<uint8_t> old = Body(WriteEffectsAttachmentFile({"a", 1, {}, {node}}), "a");
  ASSERT_EQ(32u, old.size());
  EXPECT_EQ(0x12, old[12]);
  EXPECT_EQ(0x14, old[14]);
  // The padding byte between b14 and the second vector.
  EXPECT_EQ(0, old[15]);
  // The value is big-endian from 28 on, so its lowest byte is the last one of the node.
  EXPECT_EQ(0x28, old[31]);

  ParticleFile p;
  p.name = "pp";
  p.withHeader = false;
  p.flags = 0x2000000;
  p.idText = "77";
  p.modelCount = 2;
  p.modelIdTexts = {"5", "6"};
  const std::vector<uint8_t> file = WriteParticleFile(p);
  // The 20-byte prefix ends with T, the name and its zero, then the 1420-byte block.
  ASSERT_EQ(20u + 3 + 1420, file.size());
  // The size field holds 2 + 1 + 1420 = 1423, which is 0x058F.
  EXPECT_EQ(std::vector<uint8_t>({0, 0, 0x05, 0x8F}),
            std::vector<uint8_t>(file.begin() + 16, file.begin() + 20));
  // Skips the 20-byte prefix and the 3 bytes of "pp" with its zero.
  const uint8_t* block = file.data() + 23;
  EXPECT_EQ('7', block[220]);
  // The top byte of the flags 0x02000000.
  EXPECT_EQ(0x02, block[264]);
  // The lowest byte of the model count, which starts at 360.
  EXPECT_EQ(2, block[363]);
  // The id text of the second model, one record of 132 bytes after the first.
  EXPECT_EQ('6', block[364 + 132]);
}

}  // namespace
