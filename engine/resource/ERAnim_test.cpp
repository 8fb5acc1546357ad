/*
 * Tests animation loading from files built in memory: whole bodies, damaged ones, then animations
 * reached through an archive and the resource managers. Tests that only need a body hand the
 * written bytes straight to Load on a stack object. The others add their types to the disc, write
 * its index and do the manager work inside RunWithLoader. There a note track has to be loaded
 * before the animations that use it, because duration and preloading are worked out while an
 * animation loads. References are released before the managers shut down.
 */
#include "engine/resource/ERAnim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "base/AnimChannelTestBits.h"
#include "base/ERotDecomp.h"
#include "base/ERotDecomp1Dof.h"
#include "base/EVec3Decomp.h"
#include "base/EVisInfoDecomp.h"
#include "base/ScalarDecomp.h"
#include "engine/resource/EAnimManager.h"
#include "engine/resource/ENoteTracksManager.h"
#include "engine/resource/ESoundEventManager.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "engine/resource/ResourceTypeTable.h"
#include "tools/animation/AnimChannelEncoder.h"
#include "tools/animation/AnimationWriter.h"
#include "tools/soundfx/NoteTrackWriter.h"
#include "tools/soundfx/SoundResourceWriter.h"

namespace {

// Gives the fields mostly distinct values, so that a swapped or skipped field shows up in the
// reading test. The damage test computes byte offsets from the 2 nodes, 2 morph channels, 5
// constants and 1 event here; changing any of these counts means changing those offsets too.
AnimationFile SmallAnimation() {
  AnimationFile a;
  a.name = "wave";
  a.frameCount = 90;
  a.vector1 = EVec3(0.5f, 2.0f, -1.0f);
  a.vector2 = EVec3(3.0f, 4.0f, 5.0f);
  // In the second node vectorA is 1, a constant vector taken from constants[1] to constants[3], so
  // (1, 2, 3), and vectorC is -33, keyed from bit 33 of the 40 channel bits. The first node's
  // rotation of -1 has its encoding selector at bit 1 and its channel from bit 2.
  a.nodes = {{-1, 0, 1, 0, 0, 0, 0, 0}, {0, 4, 1, 0, -33, 2, 0, 0}};
  a.morphChannels = {0, -7};
  a.extraWord = 0xDEADBEEF;
  a.constants = {9.0f, 1.0f, 2.0f, 3.0f, 0.75f};
  a.bitCount = 40;
  a.bitWords = {0x12345678u, 0xABu};
  a.rate = 30.0f;
  a.param2 = 0.5f;
  a.param3 = 7;
  a.param5 = 11;
  a.param6 = 12;
  a.param7 = 13;
  a.param8 = 8.0f;
  a.param9 = 9.0f;
  a.param10 = 10.0f;
  a.param11 = 11.0f;
  a.noteTrackId = 0x1234;
  AnimationFile::Event e;
  for (int i = 0; i < 16; ++i) e.matrix[i] = float(i);
  e.words[0] = 1;
  e.words[3] = 4;
  a.events = {e};
  return a;
}

class AnimTest : public ::testing::Test {
 protected:
  ResourceArchiveTestDisc m_disc;
};

TEST_F(AnimTest, ReadsEveryPartOfTheBody) {
  ERAnim anim;
  ASSERT_TRUE(anim.Load(m_disc.Open(WriteAnimationFile(SmallAnimation()))));
  EXPECT_EQ(90, anim.GetFrameCount());
  EXPECT_EQ(EVec3(0.5f, 2.0f, -1.0f), anim.GetFirstVector());
  EXPECT_EQ(EVec3(3.0f, 4.0f, 5.0f), anim.GetSecondVector());
  ASSERT_EQ(2, anim.GetNodes().GetSize());
  const EAnimNodeDataPos& n = anim.GetNodes()[1];
  EXPECT_EQ(0, n.rotation);
  EXPECT_EQ(4, n.vectorB);
  EXPECT_EQ(1, n.vectorA);
  EXPECT_EQ(-33, n.vectorC);
  EXPECT_EQ(2, n.scalarA);
  EXPECT_EQ(ERAnim::kConstant, ERAnim::GetChannelKind(n.vectorA));
  EXPECT_EQ(ERAnim::kKeyed, ERAnim::GetChannelKind(n.vectorC));
  EXPECT_EQ(ERAnim::kAbsent, ERAnim::GetChannelKind(n.scalarC));
  ASSERT_EQ(2, anim.GetMorphChannels().GetSize());
  EXPECT_EQ(-7, anim.GetMorphChannels()[1].channel);
  EXPECT_EQ(0xDEADBEEFu, anim.GetExtraWord());
  ASSERT_EQ(5, anim.GetConstants().GetSize());
  EXPECT_EQ(0.75f, anim.GetConstants()[4]);
  ERAnimBitArray& bits = anim.GetChannelBits();
  EXPECT_EQ(40, bits.GetSize());
  EXPECT_EQ(0x12345678u, bits.Get(0, 32));
  EXPECT_EQ(0xABu, bits.Get(32, 8));
  const EAnimDef& def = anim.GetAnimDef();
  EXPECT_EQ(30.0f, def.frameRate);
  EXPECT_EQ(0.5f, def.intensity);
  EXPECT_EQ(7u, def.flags);
  EXPECT_EQ(14u, def.param4);  // not in the file
  EXPECT_EQ(11, def.param5);
  EXPECT_EQ(12, def.playMode);
  EXPECT_EQ(13, def.blendKind);
  EXPECT_EQ(8.0f, def.param8);
  EXPECT_EQ(11.0f, def.smoothBlendTime);
  EXPECT_EQ(0.01f, def.smoothBlendTolerance);  // not in the file
  EXPECT_EQ(0x1234u, anim.GetNoteTrackId());
  ASSERT_EQ(1, anim.GetEvents().GetSize());
  // The matrix is stored row by row, so row 1, column 2 is element 1 * 4 + 2 = 6, which the
  // builder set to 6.
  EXPECT_EQ(6.0f, anim.GetEvents()[0].matrix[1][2]);
  EXPECT_EQ(4u, anim.GetEvents()[0].words[3]);
  // No note track is loaded: the duration is the frames' alone.
  EXPECT_EQ(3000, anim.GetDuration());
  EXPECT_EQ(0, anim.GetAnimNotes().GetSize());
}

TEST_F(AnimTest, DurationIsFramesOverRateInWholeMilliseconds) {
  // The result is cut, not rounded: 1000 * 1 / 30 = 33.3 gives 33. A rate of zero, negative zero
  // included, has to give 0, since the quotient would be infinite and fit no integer.
  const struct {
    int32_t frames;
    float rate;
    int32_t ms;
  } cases[] = {{90, 30.0f, 3000}, {1, 30.0f, 33}, {45, 60.0f, 750},
               {0, 30.0f, 0},     {7, 0.0f, 0},   {10, -0.0f, 0}};
  for (const auto& c : cases) {
    AnimationFile a;
    a.frameCount = c.frames;
    a.rate = c.rate;
    ERAnim anim;
    ASSERT_TRUE(anim.Load(m_disc.Open(WriteAnimationFile(a))));
    EXPECT_EQ(c.ms, anim.GetDuration()) << c.frames << " at " << c.rate;
  }
}

TEST_F(AnimTest, OtherFilesStayEmptyAndDamagedBodiesFail) {
  const int alive = ERAnim::m_allocatedAnims;
  AnimationFile old = SmallAnimation();
  old.version = 26;
  std::vector<uint8_t> otherType = WriteAnimationFile(SmallAnimation());
  otherType[7] = 'X';
  const std::vector<uint8_t> good = WriteAnimationFile(SmallAnimation());
  // Not accepted: left empty, reported as no failure of the body.
  for (const auto& bytes :
       {WriteAnimationFile(old), otherType, std::vector<uint8_t>(good.begin(), good.end() - 1)}) {
    ERAnim anim;
    // True here means only that no body failed: the version 26 file, the wrong type and the file
    // one byte short are all turned away at the header, before a body is read. A caller cannot
    // take true to mean that an animation was loaded.
    EXPECT_TRUE(anim.Load(m_disc.Open(bytes)));
    EXPECT_EQ(0, anim.GetDuration());
    EXPECT_EQ(0, anim.GetFrameCount());
    EXPECT_EQ(0, anim.GetNodes().GetSize());
  }
  // Counts that run past the body: each fails cleanly and leaves nothing behind.
  const size_t body = good.size() - WriteAnimationBody(SmallAnimation()).size();
  // The offsets follow the body's order. The node count comes after a 4-byte frame count and two
  // 12-byte vectors, 4 + 24 = 28. A node record is eight 4-byte references, 32 bytes; the last 4
  // added for the constant count skips the extra word.
  const size_t nodeCount = body + 28;
  const size_t morphCount = nodeCount + 4 + 2 * 32;
  const size_t constantCount = morphCount + 4 + 2 * 4 + 4;
  const size_t bitCount = constantCount + 4 + 5 * 4;
  // Counted back from the end of the file, because the events come last: one event is a 16-float
  // matrix and four words, 64 + 16 = 80 bytes, with the 4-byte count just before it.
  const size_t eventCount = good.size() - 4 - 80;
  // The values aim at different checks. Morph count 0x40000000 times 4 bytes is 2^32, which wraps
  // to 0 in 32 bits, and rounding 0xFFFFFFFF bits up to words can wrap too. Node count 3 takes the
  // next 32 bytes as a node, so the constant 3.0f, 0x40400000, is then read as the morph count.
  // Reference 0x80000000 is the lowest int32_t, whose negation does not fit; -40 points just past
  // bit 39, the last one.
  const struct {
    size_t offset;
    uint32_t value;
  } damage[] = {{nodeCount, 3},
                {nodeCount, 0x7FFFFFFF},
                {morphCount, 0x40000000},
                {constantCount, 99},
                {bitCount, 0xFFFFFFFF},
                {bitCount, 40 + 64 * 32},
                {eventCount, 2},
                {eventCount, 0xFFFFFFFF},
                // Keyed references beyond the 40 channel bits: a node's rotation, a morph channel.
                {nodeCount + 4, 0x80000000},
                {nodeCount + 4, uint32_t(-40)},
                {morphCount + 8, uint32_t(-40)}};
  for (const auto& d : damage) {
    std::vector<uint8_t> bad = good;
    for (int i = 0; i < 4; ++i) bad[d.offset + i] = uint8_t(d.value >> (24 - 8 * i));
    ERAnim anim;
    EXPECT_FALSE(anim.Load(m_disc.Open(bad))) << d.offset;
    // A failure at the event count comes after nodes and channel bits were read, so these checks
    // show that Load also clears what it had already filled.
    EXPECT_EQ(0, anim.GetNodes().GetSize());
    EXPECT_EQ(0, anim.GetChannelBits().GetSize());
    EXPECT_EQ(0, anim.GetDuration());
  }
  // A header whose body runs past the resource's bytes in its archive.
  ERAnim cut;
  // The file itself is whole here, so the header is accepted and only the length argument, one
  // byte short, stops the body. That is why the result is false, unlike for the shortened file
  // above.
  EXPECT_FALSE(cut.Load(m_disc.Open(good), uint32_t(good.size() - 1)));
  ERAnim whole;
  EXPECT_TRUE(whole.Load(m_disc.Open(good), uint32_t(good.size())));
  EXPECT_EQ(alive + 2, ERAnim::m_allocatedAnims);  // cut and whole
}

// A header whose name runs past the resource's bytes is not accepted, whatever the bytes after the
// resource: the rest of a whole file (which would end the name and give a body size) or filler.
TEST_F(AnimTest, ANameRunningPastTheResourceIsNotAcceptedWhateverFollows) {
  const std::vector<uint8_t> good = WriteAnimationFile(SmallAnimation());
  const uint32_t insideName = 16 + 2;  // the entry ends in the middle of "wave"
  // Keeps the real bytes up to the middle of the name and fills the rest with 0xFF, so that no
  // zero byte ends the name.
  std::vector<uint8_t> filler(good.begin(), good.begin() + insideName);
  filler.resize(good.size(), 0xFF);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {{"the next bytes complete the header", good}, {"the next bytes are filler", filler}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ERAnim anim;
    EXPECT_TRUE(anim.Load(m_disc.Open(c.bytes), insideName));
    EXPECT_EQ(0, anim.GetFrameCount());
    EXPECT_EQ(0, anim.GetNodes().GetSize());
  }
}

// An animation of keyed channels of every kind, loaded from its archive: each channel, decoded
// where the node records say, gives the same value at every frame played forwards, backwards and
// after Reset.
TEST_F(AnimTest, KeyedChannelsFromTheArchivePlayTheSameEveryWay) {
  AnimChannelEncoder enc;
  // Pads the first 100 bits so that no channel starts at bit 0: its reference would be -0, which
  // is 0 and means absent.
  enc.Put(0, 100);
  const int oneAxis = enc.AddOneAxisRotation(
      EVec3(0, 1, 0), {{0, 0.1f}, {3, 1.5f, 0.5f}, {9, -2.9f}, {14, 2.8f, -0.5f}, {20, 0.0f}},
      {12, 3});
  EQuat q0(EVec3(1, 0, 0), 0.2f), q1(EVec3(0, 1, 0), 1.2f), q2(EVec3(0, 0, 1), -0.7f),
      q3(EVec3(1, 0, 0), 2.0f);
  const int rotation = enc.AddRotation(
      {{0, q0, 0.0f, true}, {5, q1, 0.5f, true}, {6, q2, -0.5f, false}, {20, q3, 0.0f, true}},
      {14, 4});
  const int vector = enc.AddVec3({{0, EVec3(0, 0, 0), 0.0f, true},
                                  {2, EVec3(1, 5, -2), 0.0f, true},
                                  {11, EVec3(4, -1, 0)},
                                  {20, EVec3(0, 0, 9), 0.0f, true}},
                                 {16, 4});
  const int scalar = enc.AddScalar({{0, 0.0f}, {10, 1.0f}, {20, 0.5f}}, {10});
  const int visibility = enc.AddVisibility(std::vector<bool>(21, true));
  ASSERT_EQ(100, oneAxis);
  AnimationFile a;
  a.frameCount = 21;
  // constants[0] is filler, since reference 0 means absent; node 0's vectorA of 1 reads 7, 8 and
  // 9.
  a.constants = {0.0f, 7.0f, 8.0f, 9.0f};
  a.nodes = {{-oneAxis, 0, 1, -visibility, 0, -scalar, 0, 0},
             {-rotation, -vector, 0, 0, 0, 0, 0, 0}};
  a.bitCount = enc.BitCount();
  a.bitWords = enc.Words();
  m_disc.AddType("animations", {{"WALK", WriteAnimationFile(a)}});
  ASSERT_TRUE(m_disc.WriteIndex());

  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope animations(_animman, "animations");
    EXPECT_EQ(kAnimationsTypeId, _animman.GetTypeId());
    auto* anim = static_cast<ERAnim*>(_animman.AddRef("WALK", nullptr, 0));
    ASSERT_NE(nullptr, anim);
    const EAnimNodeDataPos& n0 = anim->GetNodes()[0];
    const EAnimNodeDataPos& n1 = anim->GetNodes()[1];
    // This points at a member of the animation, so it is valid only until the DelRef below unloads
    // the animation; the decoding has to be done by then.
    EBitArray* bits = &anim->GetChannelBits();
    // The bit at -reference selects the rotation's encoding: node 0 turns about one axis from bit
    // 101.
    ASSERT_TRUE(anim->IsOneAxisRotation(n0.rotation));
    ASSERT_FALSE(anim->IsOneAxisRotation(n1.rotation));
    EXPECT_EQ(7.0f, anim->GetConstants()[n0.vectorA]);

    auto* axis = new ERotDecomp1Dof;
    axis->Init(bits, -n0.rotation + 1);
    auto* rot = new ERotDecomp;
    rot->Init(bits, -n1.rotation + 1);
    auto* vec = new EVec3Decomp;
    vec->Init(bits, -n1.vectorB);
    auto* sc = new ScalarDecomp;
    sc->Init(bits, -n0.scalarA);
    EVisInfoDecomp vis;
    vis.Init(bits, -n0.visibility);
    for (int frames : {axis->GetTotalFrames(), rot->GetTotalFrames(), vec->GetTotalFrames(),
                       sc->GetTotalFrames()})
      EXPECT_EQ(21, frames);
    animbits::PlayAllWays(*axis, 21,
                          [](const EQuat& ref, const EQuat& got, float t, const char* way) {
                            // A quaternion and its negative are the same rotation, so the sign of
                            // the dot product is ignored here. The general rotation decoder below
                            // is held to the same sign as well.
                            EXPECT_NEAR(1.0f, std::fabs(ref.Dot(got)), 1e-5f) << way << " t=" << t;
                          });
    animbits::PlayAllWays(*rot, 21,
                          [](const EQuat& ref, const EQuat& got, float t, const char* way) {
                            EXPECT_NEAR(1.0f, ref.Dot(got), 1e-5f) << way << " t=" << t;
                          });
    animbits::PlayAllWays(*vec, 21,
                          [](const EVec3& ref, const EVec3& got, float t, const char* way) {
                            EXPECT_NEAR(0.0f, (ref - got).Mag(), 1e-4f) << way << " t=" << t;
                          });
    animbits::PlayAllWays(
        *sc, 21,
        [](float ref, float got, float t, const char* way) {
          EXPECT_NEAR(ref, got, 1e-5f) << way << " t=" << t;
        },
        false);
    EXPECT_TRUE(vis.GetFrame(20.5f));
    // The keys come back where they were put.
    EXPECT_NEAR(1.0f, std::fabs(rot->GetFrame(5.0f).Dot(q1)), 1e-6f);
    EXPECT_NEAR(9.0f, vec->GetFrame(20.0f).z, 1e-3f);
    EXPECT_NEAR(1.0f, sc->GetFrame(10.0f), 1e-3f);
    delete axis;
    delete rot;
    delete vec;
    delete sc;
    _animman.DelRef(anim, EResourceManager::kDelRefNormal);
    EXPECT_FALSE(_animman.IsLoaded(EResourceManager::CalcId("WALK")));
    _animman.Shutdown();
  });
  EXPECT_EQ(0, status);
}

TEST_F(AnimTest, LateNotesLengthenTheDuration) {
  // The 90 frames at 30 per second last 3000 ms: the note at 3500 lengthens that, the one at 2000
  // leaves it alone.
  NoteTrackFile late{"WALK_NOTES", 4, {{500, 1, "step"}, {3500, 2, "end"}}};
  NoteTrackFile early{"STROLL_NOTES", 4, {{2000, 1, "step"}}};
  m_disc.AddType("notetracks", {{"WALK_NOTES", WriteNoteTrackFile(late)},
                                {"STROLL_NOTES", WriteNoteTrackFile(early)}});
  AnimationFile walk;
  walk.frameCount = 90;
  walk.rate = 30.0f;
  walk.noteTrackId = EResourceManager::CalcId("WALK_NOTES");
  AnimationFile stroll = walk;
  stroll.noteTrackId = EResourceManager::CalcId("STROLL_NOTES");
  AnimationFile unloaded = walk;
  unloaded.noteTrackId = EResourceManager::CalcId("NOT_LOADED");
  m_disc.AddType("animations", {{"WALK", WriteAnimationFile(walk)},
                                {"STROLL", WriteAnimationFile(stroll)},
                                {"ALONE", WriteAnimationFile(unloaded)}});
  ASSERT_TRUE(m_disc.WriteIndex());

  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope animations(_animman, "animations");
    restest::ManagerScope notetracks(g_notetracksman, "notetracks");
    // The tracks are loaded first because an animation computes its duration while it loads and
    // looks only at a track that is already loaded. ALONE names a track that is not, and gets 3000
    // from its frames.
    EResource* lateNotes = g_notetracksman.AddRef("WALK_NOTES", nullptr, 0);
    EResource* earlyNotes = g_notetracksman.AddRef("STROLL_NOTES", nullptr, 0);
    ASSERT_NE(nullptr, lateNotes);
    ASSERT_NE(nullptr, earlyNotes);
    const struct {
      const char* name;
      int ms;
    } cases[] = {{"WALK", 3500}, {"STROLL", 3000}, {"ALONE", 3000}};
    for (const auto& c : cases) {
      auto* anim = static_cast<ERAnim*>(_animman.AddRef(c.name, nullptr, 0));
      ASSERT_NE(nullptr, anim);
      EXPECT_EQ(c.ms, anim->GetDuration()) << c.name;
      if (std::strcmp(c.name, "WALK") == 0) {
        ASSERT_EQ(2, anim->GetAnimNotes().GetSize());
        EXPECT_STREQ("end", anim->GetAnimNotes()[1]->name);
        // Reading the notes adds no reference to the track.
        EXPECT_EQ(1, lateNotes->GetNumRefs());
        // This was the track's only reference, so the track unloads while the animation stays. The
        // notes are looked up again at each call, so the list comes back empty instead of pointing
        // at freed notes.
        g_notetracksman.DelRef(lateNotes, EResourceManager::kDelRefNormal);
        EXPECT_EQ(0, anim->GetAnimNotes().GetSize());
      }
      _animman.DelRef(anim, EResourceManager::kDelRefNormal);
    }
    g_notetracksman.DelRef(earlyNotes, EResourceManager::kDelRefNormal);
    _animman.Shutdown();
    g_notetracksman.Shutdown();
  });
  EXPECT_EQ(0, status);
}

TEST_F(AnimTest, PreloadingAnimationsHoldTheSamplesOfTheirSoundNotes) {
  const uint32_t sampleA = EResourceManager::CalcId("SAMPLE_A");
  const uint32_t sampleB = EResourceManager::CalcId("SAMPLE_B");
  m_disc.AddType("samples", {{"SAMPLE_A", restest::TestResourceFile("SAMPLE_A", 1)},
                             {"SAMPLE_B", restest::TestResourceFile("SAMPLE_B", 2)}});
  SoundEventFile step;
  step.name = "STEP_SOUND";
  step.hitLists = {{{1, sampleA}, {2, 0}}, {{3, sampleB}}};
  m_disc.AddType("soundevents", {{"STEP_SOUND", WriteSoundEventFile(step)}});
  // Kind 5 is the sound note. It spells its sound event in lower case while the resource is
  // STEP_SOUND, so the lookup has to ignore case. The kind 3 note names SAMPLE_B, so holding that
  // sample for it by mistake would show as a second reference.
  NoteTrackFile notes{"PRELOAD_NOTES", 4, {{100, 5, "step_sound"}, {200, 3, "SAMPLE_B"}}};
  m_disc.AddType("notetracks", {{"PRELOAD_NOTES", WriteNoteTrackFile(notes)}});
  AnimationFile a;
  a.frameCount = 30;
  a.noteTrackId = EResourceManager::CalcId("PRELOAD_NOTES");
  // One animation under a preloading id, the same bytes under an ordinary one.
  m_disc.AddType("animations", {{ERAnim::kPreloadIds[0], WriteAnimationFile(a)},
                                {"PLAIN", WriteAnimationFile(a)}});
  ASSERT_TRUE(m_disc.WriteIndex());

  restest::TestSampleManager samples;
  const int status = restest::RunWithLoader([&] {
    samples.Init("samples");
    restest::ManagerScope soundevents(g_soundeventman, "soundevents");
    restest::ManagerScope notetracks(g_notetracksman, "notetracks");
    restest::ManagerScope animations(_animman, "animations");
    EResource* track = g_notetracksman.AddRef("PRELOAD_NOTES", nullptr, 0);
    ASSERT_NE(nullptr, track);

    // PLAIN goes first: once the preloading animation holds the samples, the check below could no
    // longer tell the two apart.
    EResource* plain = _animman.AddRef("PLAIN", nullptr, 0);
    ASSERT_NE(nullptr, plain);
    EXPECT_FALSE(samples.IsLoaded(sampleA));

    EResource* preloading = _animman.AddRef(ERAnim::kPreloadIds[0], nullptr, 0);
    ASSERT_NE(nullptr, preloading);
    // The samples of the sound note are held; the sound event itself was released again; the note
    // of another kind is not a sound.
    ASSERT_NE(nullptr, samples.GetRef(sampleA));
    EXPECT_EQ(1, samples.GetRef(sampleA)->GetNumRefs());
    EXPECT_EQ(1, samples.GetRef(sampleB)->GetNumRefs());
    EXPECT_FALSE(g_soundeventman.IsLoaded(EResourceManager::CalcId("STEP_SOUND")));

    // The release comes while the track is still loaded, since the animation finds the sound
    // events to free through its track's notes.
    _animman.DelRef(preloading, EResourceManager::kDelRefNormal);
    EXPECT_FALSE(samples.IsLoaded(sampleA));
    EXPECT_FALSE(samples.IsLoaded(sampleB));
    _animman.DelRef(plain, EResourceManager::kDelRefNormal);
    g_notetracksman.DelRef(track, EResourceManager::kDelRefNormal);
    _animman.Shutdown();
    g_notetracksman.Shutdown();
    g_soundeventman.Shutdown();
    samples.Shutdown();
  });
  EXPECT_EQ(0, status);
}

}  // namespace
