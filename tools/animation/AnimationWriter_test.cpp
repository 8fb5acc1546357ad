#include "tools/animation/AnimationWriter.h"

#include <gtest/gtest.h>

#include <vector>

#include "tools/animation/CharacterWriter.h"

namespace {

uint32_t Word(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

TEST(AnimationWriterTest, BodyFollowsTheLayoutTheEngineReads) {
  AnimationFile a;
  a.frameCount = 90;
  a.nodes = {{-1, 2, 3, 4, 5, 6, 7, 8}};
  a.morphChannels = {-9};
  a.extraWord = 0xE;
  a.constants = {1.0f};
  a.bitCount = 33;  // two words, the missing one written as 0
  a.bitWords = {0xFFFFFFFF};
  a.param7 = 0x77;
  a.param5 = 0x55;
  a.param6 = 0x66;
  a.noteTrackId = 0x1D;
  a.events.resize(1);
  a.events[0].words[3] = 0x44;
  const std::vector<uint8_t> body = WriteAnimationBody(a);
  EXPECT_EQ(90u, Word(body, 0));
  EXPECT_EQ(1u, Word(body, 28));           // node count
  EXPECT_EQ(0xFFFFFFFFu, Word(body, 32));  // rotation of node 0
  EXPECT_EQ(8u, Word(body, 60));
  EXPECT_EQ(1u, Word(body, 64));  // morph count
  EXPECT_EQ(0xEu, Word(body, 72));
  EXPECT_EQ(1u, Word(body, 76));   // constant count
  EXPECT_EQ(33u, Word(body, 84));  // bit count
  EXPECT_EQ(0u, Word(body, 92));   // the second word
  // Rate, P2, P3, then the byte P7, four floats, P5 and P6, the note track id.
  EXPECT_EQ(0x77, body[108]);
  EXPECT_EQ(0x55, body[125]);
  EXPECT_EQ(0x66, body[126]);
  EXPECT_EQ(0x1Du, Word(body, 127));
  EXPECT_EQ(1u, Word(body, 131));  // event count
  EXPECT_EQ(0x44u, Word(body, body.size() - 4));
  EXPECT_EQ(135u + 80u, body.size());
  // Versions up to 19 have no morph channels.
  a.version = 19;
  EXPECT_EQ(body.size() - 8, WriteAnimationBody(a).size());
}

TEST(AnimationWriterTest, CharactersWithAndWithoutHeader) {
  CharacterFile c;
  c.name = "rig";
  CharacterFile::Node n;
  n.name = "hip";
  n.indexes = {4};
  c.nodes = {n};
  const std::vector<uint8_t> body = WriteCharacterBody(c);
  // Count, then one node: word, index count, one index, 12 + 16 bytes, flag, two matrices, "hip\0";
  // then bounds and the further float.
  EXPECT_EQ(4u + (4 + 4 + 4 + 28 + 1 + 128 + 4) + 20, body.size());
  EXPECT_EQ(4u, Word(body, 12));
  c.withHeader = false;
  const std::vector<uint8_t> headerless = WriteCharacterFile(c);
  EXPECT_EQ(std::vector<uint8_t>({'r', 'i', 'g', 0}),
            std::vector<uint8_t>(headerless.begin(), headerless.begin() + 4));
  EXPECT_EQ(body.size() + 4, headerless.size());
}

}  // namespace
