/*
 * Feeds note tracks and social animation sets through Load, first straight from files and then
 * through their managers and archives. The tests separate two outcomes: a header that is not
 * accepted returns true and leaves a new object empty, while damage in the body returns false.
 * Damage is made by overwriting a count or length field of a good file, at an offset worked out
 * backwards from its end.
 */
#include "engine/resource/ERNoteTracks.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/resource/ENoteTracksManager.h"
#include "engine/resource/ERSocialAnimationSet.h"
#include "engine/resource/ESocialAnimationSetManager.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "engine/resource/ResourceTypeTable.h"
#include "tools/soundfx/NoteTrackWriter.h"

namespace {

class NoteTrackTest : public ::testing::Test {
 protected:
  ResourceArchiveTestDisc m_disc;
};

TEST_F(NoteTrackTest, NotesKeepTimeKindAndExactlyTheirNamedLength) {
  NoteTrackFile file;
  file.notes = {{250, 5, "footstep_l"},
                {0, 1, ""},             // S = 0: one byte read, an empty name
                {-5, 9, "spark", 'Z'},  // a terminator that is not 0 is not part of the name
                {4000, 2, std::string("ab\0cd", 5)}};
  ERNoteTracks track;
  ASSERT_TRUE(track.Load(m_disc.Open(WriteNoteTrackFile(file))));
  const EAnimNoteVector& notes = track.GetNoteTracks();
  ASSERT_EQ(4, notes.GetSize());
  EXPECT_EQ(250, notes[0]->time);
  EXPECT_EQ(5u, notes[0]->kind);
  EXPECT_STREQ("footstep_l", notes[0]->name);
  EXPECT_STREQ("", notes[1]->name);
  EXPECT_EQ(-5, notes[2]->time);
  EXPECT_STREQ("spark", notes[2]->name);
  // The file holds five characters, but the name is assigned as a C string and so ends at the zero
  // inside them.
  EXPECT_STREQ("ab", notes[3]->name);
  EXPECT_EQ(4000, notes[3]->time);

  // Loading again appends.
  ASSERT_TRUE(track.Load(m_disc.Open(WriteNoteTrackFile(file))));
  EXPECT_EQ(8, track.GetNoteTracks().GetSize());
  track.ClearAnimNoteVector();
  EXPECT_EQ(0, track.GetNoteTracks().GetSize());
}

TEST_F(NoteTrackTest, DamagedTracksFailAndOtherVersionsStayEmpty) {
  NoteTrackFile file;
  file.notes = {{1, 2, "abc"}, {3, 4, "defg"}};
  const std::vector<uint8_t> good = WriteNoteTrackFile(file);
  // The body is the count (4), two notes of 13 fixed bytes and names of 3 and 4 characters: 37
  // bytes, so `body` is the offset of the count. The first note's length lies 12 further on, after
  // the count, its time and its kind.
  const size_t body = good.size() - (4 + 2 * 13 + 3 + 4);
  // Three notes need at least 39 bytes where 33 follow the count. The length 0xFFFFFFFF is the one
  // that would wrap to 0 if the terminator were added in 32 bits.
  const struct {
    size_t offset;
    uint32_t value;
  } damage[] = {{body, 3}, {body, 0x7FFFFFFF}, {body + 12, 100}, {body + 12, 0xFFFFFFFF}};
  for (const auto& d : damage) {
    std::vector<uint8_t> bad = good;
    for (int i = 0; i < 4; ++i) bad[d.offset + i] = uint8_t(d.value >> (24 - 8 * i));
    ERNoteTracks track;
    EXPECT_FALSE(track.Load(m_disc.Open(bad))) << d.offset;
    EXPECT_EQ(0, track.GetNoteTracks().GetSize());
  }
  NoteTrackFile v3 = file;
  v3.version = 3;
  // A file one byte short counts as a header that is not accepted, hence true; below, the whole
  // file with a length one byte too small fails instead.
  for (const auto& bytes :
       {WriteNoteTrackFile(v3), std::vector<uint8_t>(good.begin(), good.end() - 1)}) {
    ERNoteTracks track;
    EXPECT_TRUE(track.Load(m_disc.Open(bytes)));
    EXPECT_EQ(0, track.GetNoteTracks().GetSize());
  }
  ERNoteTracks cut;
  EXPECT_FALSE(cut.Load(m_disc.Open(good), uint32_t(good.size() - 1)));
  EXPECT_TRUE(cut.Load(nullptr));
}

TEST_F(NoteTrackTest, SocialAnimationSetsReadPackedEntries) {
  SocialAnimationSetFile file{"greet", 3, {{1, 0xAABBCCDD}, {200, 7}}};
  const std::vector<uint8_t> bytes = WriteSocialAnimationSetFile(file);
  // Two entries take 10 bytes after their count.
  EXPECT_EQ(14u, bytes.size() - (16 + file.name.size() + 1 + 4));
  ERSocialAnimationSet set;
  ASSERT_TRUE(set.Load(m_disc.Open(bytes)));
  ASSERT_EQ(2, set.GetEntries().GetSize());
  EXPECT_EQ(1, set.GetEntries()[0].index);
  EXPECT_EQ(0xAABBCCDDu, set.GetEntries()[0].anim.id);
  EXPECT_EQ(200, set.GetEntries()[1].index);
  EXPECT_EQ(7u, set.GetEntries()[1].anim.id);

  std::vector<uint8_t> tooMany = bytes;
  // The byte before the two entries is the low byte of the big-endian count: three entries are
  // claimed, two are there.
  tooMany[tooMany.size() - 10 - 1] = 3;
  ERSocialAnimationSet broken;
  EXPECT_FALSE(broken.Load(m_disc.Open(tooMany)));
  EXPECT_EQ(0, broken.GetEntries().GetSize());
  SocialAnimationSetFile v2 = file;
  v2.version = 2;
  ERSocialAnimationSet other;
  EXPECT_TRUE(other.Load(m_disc.Open(WriteSocialAnimationSetFile(v2))));
  EXPECT_EQ(0, other.GetEntries().GetSize());
  AnimSetIndex empty;
  EXPECT_EQ(0, empty.index);
  EXPECT_EQ(0u, empty.anim.id);
}

TEST_F(NoteTrackTest, TracksAndSetsLoadFromTheirArchives) {
  std::vector<uint8_t> damaged = WriteNoteTrackFile({"BAD", 4, {{1, 1, "x"}}});
  // Taken off the end are the terminator, the one-letter name, length, kind, time and count, 18
  // bytes together; + 3 picks the count's low byte.
  damaged[damaged.size() - 1 - 1 - 4 - 4 - 4 - 4 + 3] = 2;  // two notes claimed, one there
  m_disc.AddType("notetracks",
                 {{"WAVE_NOTES", WriteNoteTrackFile({"WAVE_NOTES", 4, {{10, 5, "hello"}}})},
                  {"BAD", damaged},
                  {"NEXT", WriteNoteTrackFile({"NEXT", 4, {{1, 1, "y"}}})}});
  m_disc.AddType("socialanimationsets",
                 {{"WAVE_SET", WriteSocialAnimationSetFile({"WAVE_SET", 3, {{4, 44}}})}});
  ASSERT_TRUE(m_disc.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope notetracks(g_notetracksman, "notetracks");
    restest::ManagerScope socialanimationsets(g_socialanimationsetman, "socialanimationsets");
    EXPECT_EQ(kNoteTracksTypeId, g_notetracksman.GetTypeId());
    EXPECT_EQ(kSocialAnimationSetsTypeId, g_socialanimationsetman.GetTypeId());
    auto* track = static_cast<ERNoteTracks*>(g_notetracksman.AddRef("WAVE_NOTES", nullptr, 0));
    ASSERT_NE(nullptr, track);
    ASSERT_EQ(1, track->GetNoteTracks().GetSize());
    EXPECT_STREQ("hello", track->GetNoteTracks()[0]->name);
    // A track whose body fails yields null here, not an empty track.
    EXPECT_EQ(nullptr, g_notetracksman.AddRef("BAD", nullptr, 0));
    auto* set =
        static_cast<ERSocialAnimationSet*>(g_socialanimationsetman.AddRef("WAVE_SET", nullptr, 0));
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(44u, set->GetEntries()[0].anim.id);
    g_notetracksman.DelRef(track, EResourceManager::kDelRefNormal);
    g_socialanimationsetman.DelRef(set, EResourceManager::kDelRefNormal);
    g_notetracksman.Shutdown();
    g_socialanimationsetman.Shutdown();
  });
  EXPECT_EQ(0, status);
}

}  // namespace
