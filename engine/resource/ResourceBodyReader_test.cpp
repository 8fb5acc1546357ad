#include "engine/resource/ResourceBodyReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/EString.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/resource/ERAmbientScore.h"
#include "engine/resource/ERAnim.h"
#include "engine/resource/ERCharacter.h"
#include "engine/resource/ERNoteTracks.h"
#include "engine/resource/ERSocialAnimationSet.h"
#include "engine/resource/ERSoundEvent.h"
#include "engine/resource/ERSoundTrackData.h"
#include "engine/resource/ESoundTrackDataManager.h"
#include "engine/resource/REffectsAttachment.h"
#include "engine/resource/REffectsEmitter.h"
#include "engine/resource/RParticle.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "tools/animation/AnimChannelEncoder.h"
#include "tools/animation/AnimationWriter.h"
#include "tools/animation/CharacterWriter.h"
#include "tools/resindex/ByteWriter.h"
#include "tools/soundfx/EffectsWriter.h"
#include "tools/soundfx/NoteTrackWriter.h"
#include "tools/soundfx/SoundResourceWriter.h"

namespace {

class BodyReaderTest : public ::testing::Test {
 protected:
  ResourceArchiveTestDisc m_disc;
};

TEST_F(BodyReaderTest, ReadsBigEndianFieldsUpToItsLimitAndNoFurther) {
  ByteWriter w;
  w.U8(0xAB).U16(0x1234).U32(0xDEADBEEF).F32(-1.5f).String("name").U32(7);
  EFile* file = m_disc.Open(w.bytes());
  {
    ResourceBodyReader in(*file, uint32_t(w.size() - 2));
    uint8_t b = 0;
    uint16_t h = 0;
    int32_t i = 0;
    float f = 0;
    EString s;
    EXPECT_TRUE(in.U8(b) && in.U16(h) && in.I32(i) && in.F32(f) && in.String(s));
    EXPECT_EQ(0xAB, b);
    EXPECT_EQ(0x1234, h);
    EXPECT_EQ(int32_t(0xDEADBEEF), i);
    EXPECT_EQ(-1.5f, f);
    EXPECT_STREQ("name", s);
    EXPECT_TRUE(in.CanHold(1, 2));
    EXPECT_FALSE(in.CanHold(1, 3));
    EXPECT_FALSE(in.CanHold(0x100000000ull, 1));
    uint32_t last = 99;
    // Two bytes short of the word: the read fails, gives 0, and every later read fails too.
    EXPECT_FALSE(in.U32(last));
    EXPECT_EQ(0u, last);
    EXPECT_TRUE(in.Failed());
    EXPECT_FALSE(in.U8(b));
    EXPECT_FALSE(in.CanHold(0, 1));
  }
  // The file is left after what was consumed, whatever was buffered.
  EXPECT_EQ(ResourceArchiveTestDisc::kLead + 1 + 2 + 4 + 4 + 5, file->Tell());
}

TEST_F(BodyReaderTest, LargePiecesAndLongStringsCrossTheBuffer) {
  std::vector<uint8_t> bytes(10000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 31 + 7);
  std::string longName(600, 'q');
  ByteWriter w;
  w.U8(1).Bytes(bytes).String(longName).U32(0x01020304);
  EFile* file = m_disc.Open(w.bytes());
  ResourceBodyReader in(*file, 0);
  uint8_t first = 0;
  std::vector<uint8_t> got(bytes.size());
  EString name;
  uint32_t words[1] = {};
  ASSERT_TRUE(in.U8(first));
  ASSERT_TRUE(in.Bytes(got.data(), uint32_t(got.size())));
  EXPECT_EQ(bytes, got);
  ASSERT_TRUE(in.String(name));
  EXPECT_EQ(600, name.GetLength());
  ASSERT_TRUE(in.Words(words, 1));
  EXPECT_EQ(0x01020304u, words[0]);
  EXPECT_EQ(0u, in.Remaining());
  // A string without its zero before the end fails.
  ResourceBodyReader open(*m_disc.Open({'a', 'b'}), 0);
  EXPECT_FALSE(open.String(name));
  EXPECT_FALSE(ResourceBodyReader::FitsEntry(20, 81, 100));
  EXPECT_TRUE(ResourceBodyReader::FitsEntry(20, 80, 100));
  EXPECT_TRUE(ResourceBodyReader::FitsEntry(20, 0xFFFFFFFF, 0));
}

// Reads of the buffer's size and more bypass the buffer; they too stop at the body's limit, even when
// the file goes on (with the next resource of the archive).
TEST_F(BodyReaderTest, LargeReadsStopExactlyAtTheLimit) {
  constexpr uint32_t kBody = 5000;  // more than the 4096-byte buffer
  std::vector<uint8_t> bytes(kBody + 100);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 13 + 1);
  EFile* file = m_disc.Open(bytes);
  const uint32_t start = file->Tell();  // the body does not start the file
  std::vector<uint8_t> got(kBody + 1, 0xEE);
  {
    ResourceBodyReader in(*file, kBody);
    ASSERT_TRUE(in.Bytes(got.data(), kBody)) << "exactly the body";
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + kBody, bytes.begin()));
    EXPECT_EQ(0xEE, got[kBody]) << "nothing written past the request";
    uint8_t next = 0;
    EXPECT_FALSE(in.U8(next)) << "the next resource's byte is not the body's";
  }
  EXPECT_EQ(start + kBody, file->Tell());
  file->Seek(start, EFile::kSeekStart);
  {
    ResourceBodyReader in(*file, kBody);
    EXPECT_FALSE(in.Bytes(got.data(), kBody + 1)) << "one byte past the body";
    EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](uint8_t b) { return b == 0; }));
  }
  file->Seek(start, EFile::kSeekStart);
  {
    // The buffer's size exactly, then what is left of the body, then one more.
    ResourceBodyReader in(*file, kBody);
    ASSERT_TRUE(in.Bytes(got.data(), 4096));
    EXPECT_FALSE(in.Bytes(got.data(), kBody - 4096 + 1));
  }
  file->Seek(start, EFile::kSeekStart);
  {
    ResourceBodyReader in(*file, kBody);
    ASSERT_TRUE(in.Bytes(got.data(), 4096));
    ASSERT_TRUE(in.Bytes(got.data(), kBody - 4096));
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + (kBody - 4096), bytes.begin() + 4096));
    EXPECT_EQ(0u, in.Remaining());
  }
}

// A header whose body size is 0 has an empty body: its reader gives nothing, and a loader never
// takes the bytes after the header (the rest of its entry, or the next resources of the archive)
// for it.
TEST_F(BodyReaderTest, AHeaderSizeOfZeroIsAnEmptyBody) {
  EFile* file = m_disc.Open({1, 2, 3, 4});
  {
    ResourceBodyReader in(*file, 0, ResourceBodyReader::kHeaderSize);
    uint8_t b = 0;
    EXPECT_EQ(0u, in.Remaining());
    EXPECT_FALSE(in.U8(b));
  }
  EXPECT_EQ(ResourceArchiveTestDisc::kLead, file->Tell());

  AnimationFile anim;
  anim.name = "e";
  anim.frameCount = 4;
  SoundEventFile event;
  event.name = "e";
  event.hasSettings = false;
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    std::function<bool(EFile*, uint32_t)> load;
  } types[] = {
      {"animation", WriteAnimationFile(anim),
       [](EFile* f, uint32_t n) { return ERAnim().Load(f, n); }},
      {"sound event", WriteSoundEventFile(event),
       [](EFile* f, uint32_t n) { return ERSoundEvent().Load(f, n); }},
  };
  for (const auto& t : types) {
    SCOPED_TRACE(t.what);
    ASSERT_TRUE(t.load(m_disc.Open(t.file), uint32_t(t.file.size())));
    std::vector<uint8_t> empty = t.file;
    const size_t sizeWord = 16 + 2;  // after the fixed fields and the name "e"
    for (int i = 0; i < 4; ++i) empty[sizeWord + i] = 0;
    EXPECT_FALSE(t.load(m_disc.Open(empty), uint32_t(empty.size())));
    EXPECT_FALSE(t.load(m_disc.Open(empty), 0));
  }
}

// Every file type of these resources, cut at every length and with bytes overwritten, loads or
// fails without reading past its data (the sanitizer build checks every access) and without
// leaking.
TEST_F(BodyReaderTest, EveryTypeSurvivesCutsAndCorruption) {
  AnimChannelEncoder enc;
  enc.AddScalar({{0, 0.0f}, {3, 1.0f}}, {8});
  AnimationFile anim;
  anim.frameCount = 4;
  anim.nodes = {{0, 0, 0, 0, 0, -0, 0, 0}};
  anim.constants = {1, 2};
  anim.bitCount = enc.BitCount();
  anim.bitWords = enc.Words();
  anim.events.resize(1);
  CharacterFile character;
  character.nodes.resize(2);
  character.nodes[0].name = "l_a";
  character.nodes[1].indexes = {1, 2};
  SoundEventFile event;
  event.hitLists = {{{1, 2}}, {{3, 4}, {5, 6}}};
  AmbientScoreFile score;
  score.block = {1, 2, 3};
  score.sounds.resize(2);
  score.sounds[1].ids = {7, 8};
  ParticleFile particle;
  particle.blockSize = 400;
  ParticleFile headerless = particle;
  headerless.withHeader = false;
  EffectsAttachmentFile oldAttachment{"o", 1, {}, {{}, {}}};
  EffectsEmitterFile emitter{"e", 3, std::vector<uint8_t>(144, 1), MakeEmitterInitRecord(0, 1.0f)};
  EffectsEmitterFile oldEmitter{"e", 1, std::vector<uint8_t>(144, 1), MakeOldEmitterInitRecord(0)};

  const struct {
    const char* what;
    std::vector<uint8_t> file;
    std::function<void(EFile*, uint32_t)> load;
  } types[] = {
      {"animation", WriteAnimationFile(anim), [](EFile* f, uint32_t n) { ERAnim().Load(f, n); }},
      {"character", WriteCharacterFile(character),
       [](EFile* f, uint32_t n) { ERCharacter().Load(*f, n); }},
      {"note track", WriteNoteTrackFile({"n", 4, {{1, 5, "abc"}, {2, 1, ""}}}),
       [](EFile* f, uint32_t n) { ERNoteTracks().Load(f, n); }},
      {"social set", WriteSocialAnimationSetFile({"s", 3, {{1, 2}, {3, 4}}}),
       [](EFile* f, uint32_t n) { ERSocialAnimationSet().Load(f, n); }},
      {"sound event", WriteSoundEventFile(event),
       [](EFile* f, uint32_t n) { ERSoundEvent().Load(f, n); }},
      {"sound track", WriteSoundTrackDataFile("t", {1, 2, 3}),
       [](EFile* f, uint32_t n) { ERSoundTrackData().Load(f, n); }},
      {"ambient score", WriteAmbientScoreFile(score),
       [](EFile* f, uint32_t n) { ERAmbientScore().Load(f, n); }},
      {"attachment", WriteEffectsAttachmentFile({"a", 3, {{1, 2, 3, 4}}, {}}),
       [](EFile* f, uint32_t n) { REffectsAttachment().Load(f, n); }},
      {"old attachment", WriteEffectsAttachmentFile(oldAttachment),
       [](EFile* f, uint32_t n) { REffectsAttachment().Load(f, n); }},
      {"emitter", WriteEffectsEmitterFile(emitter),
       [](EFile* f, uint32_t n) { REffectsEmitter().Load(f, n); }},
      {"old emitter", WriteEffectsEmitterFile(oldEmitter),
       [](EFile* f, uint32_t n) { REffectsEmitter().Load(f, n); }},
      {"particle", WriteParticleFile(particle),
       [](EFile* f, uint32_t n) { RParticle().Load(f, n); }},
      {"headerless particle", WriteParticleFile(headerless),
       [](EFile* f, uint32_t n) { RParticle().Load(f, n); }},
  };
  // Damaged bodies may name sub-resources: the managers they reference run over an empty index, so
  // every such reference is looked up and found missing.
  m_disc.AddType("unrelated", {});
  ASSERT_TRUE(m_disc.WriteIndex());
  EResourceManager* managers[] = {&g_soundtrackdataman, &_textureman, &_modelman, &_shaderman};
  const char* typeNames[] = {"soundtrackdatas", "textures", "models", "shaders"};
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope soundtrackdatas(*managers[0], typeNames[0]);
    restest::ManagerScope textures(*managers[1], typeNames[1]);
    restest::ManagerScope models(*managers[2], typeNames[2]);
    restest::ManagerScope shaders(*managers[3], typeNames[3]);
    uint32_t seed = 12345;
    for (const auto& t : types) {
      SCOPED_TRACE(t.what);
      for (size_t cut = 0; cut < t.file.size(); cut += 1 + cut / 64) {
        const std::vector<uint8_t> part(t.file.begin(), t.file.begin() + long(cut));
        t.load(m_disc.Open(part), 0);
        // The whole file in an entry of `cut` bytes.
        t.load(m_disc.Open(t.file), uint32_t(cut));
        m_disc.CloseAll();
      }
      for (int round = 0; round < 40; ++round) {
        std::vector<uint8_t> bad = t.file;
        for (int k = 0; k < 3; ++k) {
          seed = seed * 1103515245u + 12345u;
          bad[(seed >> 8) % bad.size()] = uint8_t(seed >> 24);
        }
        t.load(m_disc.Open(bad), uint32_t(bad.size()));
        m_disc.CloseAll();
      }
    }
    for (EResourceManager* m : managers) m->Shutdown();
  });
  EXPECT_EQ(0, status);
}

}  // namespace
