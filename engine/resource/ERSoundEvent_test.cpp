/*
 * Checks how sound events, sound-track programs, ambient scores and audio streams are read, first
 * from single files and then through their managers from archives. The single-file tests write a
 * resource from a description, load it and compare the fields, then repeat this with damaged or
 * shortened bytes. The archive tests add the entries for each type, write the index, and only then
 * start the managers inside RunWithLoader, whose status must be 0. There the interest is in
 * reference counts and in entries that must not be read past their end.
 */
#include "engine/resource/ERSoundEvent.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/resource/EAmbientScoreManager.h"
#include "engine/resource/EAudioStreamManager.h"
#include "engine/resource/ERAmbientScore.h"
#include "engine/resource/ERAudioStream.h"
#include "engine/resource/ERSoundTrackData.h"
#include "engine/resource/ESoundEventManager.h"
#include "engine/resource/ESoundTrackDataManager.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "engine/resource/ResourceTypeTable.h"
#include "tools/soundfx/SoundResourceWriter.h"

namespace {

class SoundTest : public ::testing::Test {
 protected:
  // A new disc for each test, so entries and files of one test are not seen by another.
  ResourceArchiveTestDisc m_disc;
};

// A sound event with settings: type, A2, A3, control group, A0, B1, A5, B2, A6, C1, C2, C3.
SoundEventFile Settings(uint8_t type, uint8_t a2, uint8_t a3, uint8_t group, uint16_t a0,
                        uint8_t b1, uint8_t a5, uint8_t b2, uint8_t a6, uint8_t c1, uint8_t c2,
                        uint8_t c3) {
  SoundEventFile e;
  e.eventType = type;
  e.a2 = a2;
  e.a3 = a3;
  e.controlGroup = group;
  e.a0 = a0;
  e.b1 = b1;
  e.a5 = a5;
  e.b2 = b2;
  e.a6 = a6;
  e.c1 = c1;
  e.c2 = c2;
  e.c3 = c3;
  return e;
}

TEST_F(SoundTest, SettingsArePackedIntoTheTwoWords) {
  // The expected words are written out by hand and not computed with the loader's own shifts. In
  // the first case word B is 0xFF80FFFF because its top nine bits are settings, the next seven are
  // unused, and the low sixteen are C1 and C2.
  const struct {
    SoundEventFile file;
    uint32_t wordA, wordB;
    uint32_t type, group;
  } cases[] = {
      // Every field at its largest: each lands in its own bits.
      {Settings(0x1F, 3, 0x1F, 3, 0xFFFF, 0x7F, 1, 3, 1, 0xFF, 0xFF, 0xFF), 0xFFFFFFFFu,
       0xFF80FFFFu, 31, 3},
      // Only the low bits of each byte are kept: type 0x25 is 5, group 7 is 3.
      {Settings(0x25, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0), 5u << 11 | 3u << 1, 0, 5, 3},
      {Settings(0, 0xFE, 0xE1, 0, 0x1234, 0, 2, 0, 3, 0, 0, 0),
       0x1234u << 16 | 2u << 9 | 1u << 3 | 1u, 0, 0, 0},
      {Settings(0, 0, 0, 0, 0, 0x81, 0, 6, 0, 0x12, 0x34, 0), 0, 1u << 25 | 2u << 23 | 0x1234u, 0,
       0},
  };
  for (const auto& c : cases) {
    // A new event for each case, so no bits can remain from the case before.
    ERSoundEvent event;
    ASSERT_TRUE(event.Load(m_disc.Open(WriteSoundEventFile(c.file))));
    EXPECT_EQ(c.wordA, event.GetWordA());
    EXPECT_EQ(c.wordB, event.GetWordB());
    EXPECT_EQ(c.type, event.GetEventType());
    EXPECT_EQ(c.group, event.GetControlGroup());
    // C3 is in neither word; it is kept whole as a byte of its own.
    EXPECT_EQ(c.file.c3, event.GetByteC3());
  }
}

TEST_F(SoundTest, EventsWithoutSettingsKeepOnlyTheirType) {
  SoundEventFile file;
  // Only the low five bits count: 0x25 & 0x1F = 5.
  file.eventType = 0x25;
  file.hasSettings = false;
  // Set to show that it has no effect: reading ends after the byte that says there are no
  // settings, so the group stays 0.
  file.controlGroup = 2;
  ERSoundEvent event;
  ASSERT_TRUE(event.Load(m_disc.Open(WriteSoundEventFile(file))));
  EXPECT_EQ(5u, event.GetEventType());
  EXPECT_EQ(0u, event.GetControlGroup());
  EXPECT_EQ(0, event.GetHitLists().GetSize());
  EXPECT_EQ(nullptr, event.GetSoundTrackData());
}

TEST_F(SoundTest, HitListsAndDamagedEvents) {
  SoundEventFile file;
  // Three lists of two, no and one patches. The empty one in the middle checks that reading goes
  // on at the right place after a count of 0.
  file.hitLists = {{{1, 10}, {2, 0}}, {}, {{3, 30}}};
  file.controlGroup = 1;
  const std::vector<uint8_t> good = WriteSoundEventFile(file);
  ERSoundEvent event;
  ASSERT_TRUE(event.Load(m_disc.Open(good)));
  ASSERT_EQ(3, event.GetHitLists().GetSize());
  EXPECT_EQ(2, event.GetHitLists()[0].GetSize());
  EXPECT_EQ(0, event.GetHitLists()[1].GetSize());
  EXPECT_EQ(30u, event.GetHitLists()[2][0].sampleId);
  EXPECT_EQ(3u, event.GetHitLists()[2][0].value);

  // The list count sits 15 bytes into the body, the first patch count right after it.
  const size_t body = good.size() - (15 + 4 + 4 + 16 + 4 + 4 + 8 + 4);
  // With 4 lists the fourth takes the final word, and none is left for the track id. With 3
  // patches the first list swallows the next two counts, and the value 3 is then read as a count
  // that needs 24 bytes where 8 are left. 0x20000000 patches of 8 bytes come to 2^32, which would
  // wrap to 0 in 32 bits and seem to fit.
  const struct {
    size_t offset;
    uint32_t value;
  } damage[] = {{body + 15, 4}, {body + 15, 0xFFFFFFFF}, {body + 19, 3}, {body + 19, 0x20000000}};
  for (const auto& d : damage) {
    std::vector<uint8_t> bad = good;
    for (int i = 0; i < 4; ++i) bad[d.offset + i] = uint8_t(d.value >> (24 - 8 * i));
    ERSoundEvent broken;
    EXPECT_FALSE(broken.Load(m_disc.Open(bad))) << d.offset;
    EXPECT_EQ(0, broken.GetHitLists().GetSize());
    // The words are still zero, because they are filled in after the whole body has been read.
    EXPECT_EQ(0u, broken.GetWordA());
  }
  // Another version, and a file cut short, are not accepted: the event stays as constructed.
  SoundEventFile v3 = file;
  v3.version = 3;
  for (const auto& bytes :
       {WriteSoundEventFile(v3), std::vector<uint8_t>(good.begin(), good.end() - 2)}) {
    ERSoundEvent other;
    // The answer is true although nothing was loaded: a header that is not accepted does not count
    // as a failure, unlike the damaged bodies above.
    EXPECT_TRUE(other.Load(m_disc.Open(bytes)));
    EXPECT_EQ(0u, other.GetWordA());
    EXPECT_EQ(0, other.GetHitLists().GetSize());
  }
}

TEST_F(SoundTest, SoundTrackProgramsAndAmbientScores) {
  ERSoundTrackData program;
  ASSERT_TRUE(
      program.Load(m_disc.Open(WriteSoundTrackDataFile("track", {0x01020304, 0xA0B0C0D0, 7}))));
  ASSERT_EQ(3, program.GetProgramSize());
  EXPECT_EQ(0xA0B0C0D0u, program.GetInstruction(1).word);
  // A size that is not a whole number of instructions reads the whole ones and never writes past
  // them.
  std::vector<uint8_t> ragged = WriteSoundTrackDataFile("ragged", {5, 6});
  ragged.push_back(0xFF);
  // The data is the last 9 bytes and the size field the 4 bytes before it; + 3 reaches its low
  // byte. 9 bytes hold two whole instructions of 4, and the ninth byte must not be stored.
  ragged[ragged.size() - 9 - 4 + 3] = 9;  // the size field: 9 bytes
  ERSoundTrackData odd;
  ASSERT_TRUE(odd.Load(m_disc.Open(ragged)));
  EXPECT_EQ(2, odd.GetProgramSize());
  ERSoundTrackData other;
  EXPECT_TRUE(other.Load(m_disc.Open(WriteSoundTrackDataFile("v1", {1, 2}, 1))));
  EXPECT_EQ(0, other.GetProgramSize());

  AmbientScoreFile score;
  score.s1 = 1;
  score.s3 = 3;
  score.block = {9, 8, 7};
  score.s4 = 4;
  score.s7 = 77;
  AmbientScoreFile::Sound sound;
  // The marked places differ from the zeros around them, so values read one place off would be
  // noticed.
  sound.floats[5] = 2.5f;
  sound.bytes[9] = 99;
  sound.ids = {11, 22};
  // The second sound has no ids. It follows one with two, so it is read correctly only if the
  // first one's variable length was taken into account.
  score.sounds = {sound, AmbientScoreFile::Sound()};
  ERAmbientScore loaded;
  const std::vector<uint8_t> bytes = WriteAmbientScoreFile(score);
  ASSERT_TRUE(loaded.Load(m_disc.Open(bytes), 0));
  EXPECT_EQ(3u, loaded.m_s3);
  ASSERT_EQ(3u, loaded.m_blockLength);
  EXPECT_EQ(7, loaded.m_block[2]);
  EXPECT_EQ(4u, loaded.m_s4);
  EXPECT_EQ(77, loaded.m_s7);
  ASSERT_EQ(2, loaded.m_sounds.GetSize());
  EXPECT_EQ(2.5f, loaded.m_sounds[0].floats[5]);
  EXPECT_EQ(99, loaded.m_sounds[0].bytes[9]);
  ASSERT_EQ(2, loaded.m_sounds[0].ids.GetSize());
  EXPECT_EQ(22u, loaded.m_sounds[0].ids[1]);
  EXPECT_EQ(0, loaded.m_sounds[1].ids.GetSize());

  // No sounds and no block.
  ERAmbientScore empty;
  ASSERT_TRUE(empty.Load(m_disc.Open(WriteAmbientScoreFile(AmbientScoreFile())), 0));
  EXPECT_EQ(nullptr, empty.m_block);
  EXPECT_EQ(0, empty.m_sounds.GetSize());
  // Cut short anywhere, or read with a length shorter than the score: it fails and holds nothing.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    ERAmbientScore broken;
    EXPECT_FALSE(
        broken.Load(m_disc.Open(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut)), 0))
        << cut;
    EXPECT_EQ(nullptr, broken.m_block);
    EXPECT_EQ(0, broken.m_sounds.GetSize());
  }
  // The file is whole here and only the given length is one byte short, so the failure has to come
  // from the length and not from the end of the file.
  ERAmbientScore bounded;
  EXPECT_FALSE(bounded.Load(m_disc.Open(bytes), uint32_t(bytes.size() - 1)));
}

TEST_F(SoundTest, EventsHoldTheirProgramAndReferenceTheirSamplesFromTheArchives) {
  const uint32_t sampleA = EResourceManager::CalcId("HIT_A");
  const uint32_t sampleB = EResourceManager::CalcId("HIT_B");
  m_disc.AddType("samples", {{"HIT_A", restest::TestResourceFile("HIT_A", 1)},
                             {"HIT_B", restest::TestResourceFile("HIT_B", 2)}});
  m_disc.AddType("soundtrackdatas",
                 {{"PROGRAM", WriteSoundTrackDataFile("PROGRAM", {1, 2, 3, 4})}});
  SoundEventFile bang;
  bang.name = "BANG";
  // HIT_A is named once in each list and HIT_B once in all, with a patch without a sample between
  // them. This gives the counts of 2 and 1 checked below.
  bang.hitLists = {{{0, sampleA}, {0, 0}, {0, sampleB}}, {{0, sampleA}}};
  bang.soundTrackId = EResourceManager::CalcId("PROGRAM");
  SoundEventFile lost = bang;
  // No entry has this name, so the event itself must load and simply hold no program.
  lost.soundTrackId = EResourceManager::CalcId("NO_SUCH_PROGRAM");
  std::vector<uint8_t> damaged = WriteSoundEventFile(bang);
  // The cut takes away the track id. AFTER follows in the archive, so a loader that ignored the
  // entry's length would read on into the next event and seem to succeed.
  damaged.resize(damaged.size() - 4);  // the entry holds less than its header claims
  m_disc.AddType("soundevents", {{"BANG", WriteSoundEventFile(bang)},
                                 {"LOST", WriteSoundEventFile(lost)},
                                 {"DAMAGED", damaged},
                                 {"AFTER", WriteSoundEventFile(bang)}});
  ASSERT_TRUE(m_disc.WriteIndex());

  restest::TestSampleManager samples;
  const int status = restest::RunWithLoader([&] {
    samples.Init("samples");
    // The program manager is set up before the events, which ask it for their program while they
    // load.
    restest::ManagerScope soundtrackdatas(g_soundtrackdataman, "soundtrackdatas");
    restest::ManagerScope soundevents(g_soundeventman, "soundevents");
    EXPECT_EQ(kSoundEventsTypeId, g_soundeventman.GetTypeId());
    auto* event = static_cast<ERSoundEvent*>(g_soundeventman.AddRef("BANG", nullptr, 0));
    ASSERT_NE(nullptr, event);
    ASSERT_NE(nullptr, event->GetSoundTrackData());
    // Loading the event alone brought in the program, with its four instructions.
    EXPECT_EQ(4, event->GetSoundTrackData()->GetProgramSize());
    auto* noProgram = static_cast<ERSoundEvent*>(g_soundeventman.AddRef("LOST", nullptr, 0));
    ASSERT_NE(nullptr, noProgram);
    EXPECT_EQ(nullptr, noProgram->GetSoundTrackData());
    EXPECT_EQ(nullptr, g_soundeventman.AddRef("DAMAGED", nullptr, 0));

    // Every patch with a sample is referenced, patches without one are passed over.
    event->AddRefSoundsEffects();
    ASSERT_NE(nullptr, samples.GetRef(sampleA));
    EXPECT_EQ(2, samples.GetRef(sampleA)->GetNumRefs());
    EXPECT_EQ(1, samples.GetRef(sampleB)->GetNumRefs());
    // One call gives back both references to HIT_A and the one to HIT_B, so neither sample stays
    // loaded.
    event->DelRefSoundsEffectsAsync();
    EXPECT_FALSE(samples.IsLoaded(sampleA));
    EXPECT_FALSE(samples.IsLoaded(sampleB));

    // The program lives as long as the events that hold it.
    const uint32_t programId = EResourceManager::CalcId("PROGRAM");
    g_soundeventman.DelRef(event, EResourceManager::kDelRefNormal);
    // BANG was the one event holding the program; LOST is still loaded but never had it. Releasing
    // BANG therefore unloads the program too.
    EXPECT_FALSE(g_soundtrackdataman.IsLoaded(programId));
    g_soundeventman.DelRef(noProgram, EResourceManager::kDelRefNormal);
    // Events go first, because destroying one may still release a program through the other
    // manager.
    g_soundeventman.Shutdown();
    g_soundtrackdataman.Shutdown();
    samples.Shutdown();
  });
  EXPECT_EQ(0, status);
}

TEST_F(SoundTest, AmbientScoresLoadFromTheirArchiveWithinTheirEntry) {
  AmbientScoreFile rain;
  rain.s2 = 22;
  rain.sounds.resize(1);
  rain.sounds[0].ids = {5, 6, 7};
  // The entry of CUT ends one byte early; the score after it must not be read in its place.
  std::vector<uint8_t> cut = WriteAmbientScoreFile(rain);
  // The lost byte belongs to the last sound. WIND comes next in the archive, so without the length
  // limit its first byte would fill the gap unnoticed.
  cut.pop_back();
  m_disc.AddType(
      "ambientscores",
      {{"RAIN", WriteAmbientScoreFile(rain)}, {"CUT", cut}, {"WIND", WriteAmbientScoreFile(rain)}});
  ASSERT_TRUE(m_disc.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope ambientscores(g_ambientscoreman, "ambientscores");
    EXPECT_EQ(kAmbientScoresTypeId, g_ambientscoreman.GetTypeId());
    auto* score = static_cast<ERAmbientScore*>(g_ambientscoreman.AddRef("RAIN", nullptr, 0));
    ASSERT_NE(nullptr, score);
    EXPECT_EQ(22u, score->m_s2);
    ASSERT_EQ(1, score->m_sounds.GetSize());
    EXPECT_EQ(7u, score->m_sounds[0].ids[2]);
    // The manager gives back null for a score that fails to load, and not a half-filled object.
    EXPECT_EQ(nullptr, g_ambientscoreman.AddRef("CUT", nullptr, 0));
    g_ambientscoreman.DelRef(score, EResourceManager::kDelRefNormal);
    g_ambientscoreman.Shutdown();
  });
  EXPECT_EQ(0, status);
}

TEST_F(SoundTest, AudioStreamsMarkTheirBytesInTheArchive) {
  // 500 samples of two bytes make the 1000 bytes that the index is expected to show.
  std::vector<int16_t> pcm(500);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(i * 3);
  // Entries: the 5-byte lead, then 4995 bytes, so that the stream starts at 5000.
  const std::vector<IndexRecord> records =
      m_disc.AddType("audiostreams", {{"PAD", std::vector<uint8_t>(4995, 0)},
                                      {"MUSIC", WriteAudioStreamBytes(pcm)},
                                      {"AFTER", std::vector<uint8_t>(10, 1)}});
  // The stream's positions below follow from these two numbers, so the test stops here if the
  // archive was laid out differently.
  ASSERT_EQ(5000u, records[1].position);
  ASSERT_EQ(1000u, records[1].length);
  ASSERT_TRUE(m_disc.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope audiostreams(_audiostreamman, "audiostreams");
    EXPECT_TRUE(_audiostreamman.IsStreamedArchive());
    auto* stream = static_cast<ERAudioStream*>(_audiostreamman.AddRef("MUSIC", nullptr, 0));
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(5000u, stream->GetFirst());
    // The last position is inclusive: 5000 + 1000 - 1 = 5999.
    EXPECT_EQ(5999u, stream->GetLast());
    ASSERT_NE(nullptr, stream->GetFile());
    // After loading, the file stands just behind the stream's last byte, at 5000 + 1000.
    EXPECT_EQ(6000u, stream->GetFile()->Tell());
    _audiostreamman.DelRef(stream, EResourceManager::kDelRefNormal);
    _audiostreamman.Shutdown();
  });
  EXPECT_EQ(0, status);
}

}  // namespace
