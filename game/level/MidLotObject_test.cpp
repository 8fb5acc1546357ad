// The scenery between the lots: its progression levels and packed streaming word, and the note
// clock of its looping animation (the window of notes a frame's step passes over, the wrap, the
// early sound notes and an animation without length).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/resource/EResourceLoader.h"
#include "engine/resource/EffectsAttachmentManager.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/level/EMidLotInstance.h"
#include "game/level/MidLotObject.h"
#include "game/simulator/objects/cXObject.h"
#include "tools/soundfx/EffectsWriter.h"

namespace {

TEST(MidLotObjectTest, ProgressionLevelsShrinkTheCurrentOneAndStopAtTheLast) {
  MidLotObject object;
  object.SetNbProgressionLevel(6);
  object.SetCurrentProgressionLevel(5);
  object.SetHiResModelId(77, 1);
  object.SetNbProgressionLevel(2);
  EXPECT_EQ(object.GetNbProgressionLevel(), 2u);
  EXPECT_EQ(object.IncreaseCurrentProgressionLevel(), 1u) << "level 5 dropped to 1, the last";
  EXPECT_EQ(object.GetHiResModelId(), 77u);
  EXPECT_TRUE(object.HasMultipleLODs());
  object.SetCurrentProgressionLevel(0);
  EXPECT_EQ(object.IncreaseCurrentProgressionLevel(), 1u);
  EXPECT_FALSE(object.HasMultipleLODs() && object.GetHiResModelId() != 77u);
}

TEST(MidLotObjectTest, TheStreamingWordPacksTypeAndPriority) {
  const struct {
    uint32_t word, type, priority;
  } cases[] = {{0x85, 4, 5}, {0x1F, 0, 31}, {0x20, 1, 0}, {0x1FFF, 255, 31}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    MidLotObject object;
    object.SetStreamingPriorityAndType(c.word);
    EXPECT_EQ(object.GetMidlotType(), c.type);
    EXPECT_EQ(object.GetStreamingPriorityAndType(), c.word);
  }
}

// Notes of a test animation, owned here.
class NoteList {
 public:
  NoteList& Add(int32_t time, uint32_t kind, const char* name) {
    auto note = std::make_unique<EAnimNote>();
    note->time = time;
    note->kind = kind;
    note->name = EString(name);
    list.Add(note.get());
    owned.push_back(std::move(note));
    return *this;
  }
  EAnimNoteVector list;

 private:
  std::vector<std::unique_ptr<EAnimNote>> owned;
};

std::vector<std::string> Advance(const NoteList& notes, uint32_t clock, uint32_t step,
                                 uint32_t length, uint32_t* now) {
  std::vector<std::string> fired;
  *now = EMidLotInstance::AdvanceNoteClock(notes.list, clock, step, length,
                                           [&](const EAnimNote& n) { fired.push_back(n.name.c_str()); });
  return fired;
}

TEST(MidLotNotesTest, AStepPastTheEndWrapsAndFiresBothEnds) {
  NoteList notes;
  notes.Add(50, 1, "a").Add(100, 1, "b").Add(101, 1, "c").Add(1900, 1, "d").Add(1901, 1, "e");
  uint32_t now = 0;
  EXPECT_EQ(Advance(notes, 1900, 200, 2000, &now), (std::vector<std::string>{"a", "b", "e"}));
  EXPECT_EQ(now, 100u);
  // Without a wrap: after the old clock, up to and with the new one.
  EXPECT_EQ(Advance(notes, 50, 51, 2000, &now), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(now, 101u);
  // Landing exactly on the end is no wrap yet.
  EXPECT_EQ(Advance(notes, 1901, 99, 2000, &now), std::vector<std::string>{});
  EXPECT_EQ(now, 2000u);
}

TEST(MidLotNotesTest, OnlySoundNotesFireEarlyAndNeverBeforeTheStart) {
  NoteList notes;
  // A sound note at 1,000 ms fires at 600; the effect note after it keeps its own time.
  notes.Add(1000, EAnimNote::kSoundNote, "thud").Add(1200, 10, "smoke");
  uint32_t now = 0;
  EXPECT_EQ(Advance(notes, 500, 150, 2000, &now), std::vector<std::string>{"thud"});
  EXPECT_EQ(Advance(notes, 1100, 150, 2000, &now), std::vector<std::string>{"smoke"});
  // A sound note within the first 400 ms fires at the start, once per loop.
  NoteList early;
  early.Add(100, EAnimNote::kSoundNote, "creak");
  EXPECT_EQ(Advance(early, 1950, 100, 2000, &now), std::vector<std::string>{"creak"});
  EXPECT_EQ(now, 50u);
  EXPECT_EQ(Advance(early, 50, 1000, 2000, &now), std::vector<std::string>{});
}

TEST(MidLotNotesTest, AnAnimationWithoutLengthFiresNothing) {
  NoteList notes;
  notes.Add(0, 1, "a");
  uint32_t now = 7;
  EXPECT_TRUE(Advance(notes, 0, 100, 0, &now).empty());
  EXPECT_EQ(now, 0u);
}

TEST(MidLotNotesTest, EffectNotesStartOneEffectPerAttachmentAndAStopEndsIt) {
  ResourceArchiveTestDisc disc;
  EffectsAttachmentFile smoke{"CHIMNEY_SMOKE", 3, {{1, 1, 0, 0}}, {}};
  disc.AddType("effectsAttachments", {{"CHIMNEY_SMOKE", WriteEffectsAttachmentFile(smoke)}});
  ASSERT_TRUE(disc.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope attachments(g_effectsAttachmentMan, "effectsAttachments");
    MidLotObject object;
    EMidLotInstance* instance = object.AllocMidLotInstance(MidLotObject::kLowRes);
    ASSERT_NE(instance, nullptr);
    EAnimNote start;
    start.kind = 10;
    start.name = EString("CHIMNEY_SMOKE");
    instance->HandleAnimationEvent(start, 0);
    start.kind = 16;
    instance->HandleAnimationEvent(start, 0);
    EXPECT_EQ(instance->GetParticleEffectCount(), 1u) << "one runs already";
    // A text that names no attachment starts one anyway (nothing runs for it).
    EAnimNote other = start;
    other.kind = 17;
    other.name = EString("NO_SUCH_SMOKE");
    instance->HandleAnimationEvent(other, 0);
    EXPECT_EQ(instance->GetParticleEffectCount(), 2u);
    EAnimNote stop = start;
    stop.kind = 18;
    instance->HandleAnimationEvent(stop, 0);
    EXPECT_EQ(instance->GetParticleEffectCount(), 1u);
    instance->HandleAnimationEvent(stop, 0);
    EXPECT_EQ(instance->GetParticleEffectCount(), 1u) << "stopping what does not run does nothing";
    object.SetInstance(nullptr);
    _pResLoader->FlushCommandQueue();
  });
  EXPECT_EQ(status, 0);
}

TEST(MidLotNotesTest, ASoundNotePlaysThroughTheSoundPlayer) {
  static std::vector<std::string> played;
  played.clear();
  const auto saved = cXObject::sPresentationHooks.playBySource;
  cXObject::sPresentationHooks.playBySource = [](uint32_t, short source, int, bool footstep,
                                                 const char* name) {
    EXPECT_EQ(source, 0);
    EXPECT_FALSE(footstep);
    played.push_back(name);
  };
  MidLotObject object;
  EMidLotInstance* instance = object.AllocMidLotInstance(MidLotObject::kLowRes);
  EAnimNote sound;
  sound.kind = EAnimNote::kSoundNote;
  sound.name = EString("wind_chime");
  instance->HandleAnimationEvent(sound, 0);
  cXObject::sPresentationHooks.playBySource = nullptr;
  instance->HandleAnimationEvent(sound, 0);
  EXPECT_EQ(played, std::vector<std::string>{"wind_chime"});
  cXObject::sPresentationHooks.playBySource = saved;
  object.SetInstance(nullptr);
}

}  // namespace
