/*
 * Checks the sound cache through the running sound scene: one track per event, the limit of 64
 * slots, removal of idle tracks, eviction above 32 playing and pausing by group. Several
 * expectations depend on the exact position of the hand, so adding or removing a GetTrackObject
 * call shifts the slots they name.
 */
#include "game/audio/cSoundCache.h"

#include <string>
#include <vector>

#include "game/audio/SoundTestBits.h"

namespace {

class CacheTest : public SoundSceneTest {
 protected:
  cSoundCache& Cache() { return g_pHitMan->GetSoundCache(); }
  std::vector<ERSoundEvent*> AddCacheEvents(int count) {
    const uint32_t tone = AddToneSample("CACHE_TONE", 500.0);
    std::vector<ERSoundEvent*> events;
    for (int i = 0; i < count; ++i) {
      const std::string name = "CACHED" + std::to_string(i);
      // The numbered names make separate events that share one sample. The long wait keeps a
      // started track playing while the test looks at it.
      events.push_back(AddEvent(name.c_str(), EventSettings({{tone}}), "set r8, 30000\nwait r8\n"));
    }
    return events;
  }
};

TEST_F(CacheTest, KeepsOneTrackPerEventAndRefusesASixtyFifth) {
  const std::vector<ERSoundEvent*> events = AddCacheEvents(65);
  cTrack* first = Cache().GetTrackObject(events[0], true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Cache().GetTrackObject(events[0], true), first);
  // A failed lookup without create leaves the hand where it was, so the slot numbers below still
  // hold.
  EXPECT_EQ(Cache().GetTrackObject(events[1], false), nullptr);
  EXPECT_TRUE(Cache().IsInMemory(events[0]));
  EXPECT_FALSE(Cache().IsInMemory(events[1]));
  // Event 0 took slot 0 and its second find left the hand at 2. Events 1 to 62 therefore fill
  // slots 2 to 63; event 63 finds slot 0 taken and gets slot 1.
  for (int i = 1; i < 64; ++i) ASSERT_NE(Cache().GetTrackObject(events[i], true), nullptr) << i;
  EXPECT_EQ(Cache().GetTrackObject(events[64], true), nullptr);
  // The second find of the first event moved the hand past slot 1, which the search for a free
  // slot came back to last.
  EXPECT_EQ(Cache().Slot(0)->GetEvent(), events[0]);
  EXPECT_EQ(Cache().Slot(2)->GetEvent(), events[1]);
  EXPECT_EQ(Cache().Slot(1)->GetEvent(), events[63]);
}

TEST_F(CacheTest, AStoppedTrackGoesAtTheNextMixerEventWithItsInstances) {
  const uint32_t tone = AddToneSample("CACHE_TONE2", 500.0);
  SoundEventFile e = EventSettings({{tone}});
  e.a2 = 1;
  e.c3 = 80;
  ERSoundEvent* event = AddEvent("DOOR", e, "noteon\nset r8, 30000\nwait r8\n");
  // The source's position is set before the sound is played from source 3.
  m_world.m_positions[3] = EVec3(0.0f, 5.0f, 0.0f);
  ASSERT_TRUE(m_player->PlayBySource("DOOR", 3, -400, false));
  Frame(2);
  ASSERT_NE(TrackOf(event), nullptr);
  EXPECT_EQ(g_pBoxX->InstanceCount(event), 1);
  TrackOf(event)->Kill();
  EXPECT_NE(TrackOf(event), nullptr);  // still cached until the next event
  // The view change is a mixer event, and the cleanup before it drops the killed track together
  // with its mixer instance.
  m_player->NotifyViewChange();
  EXPECT_EQ(TrackOf(event), nullptr);
  EXPECT_EQ(g_pBoxX->InstanceCount(event), 0);
}

TEST_F(CacheTest, MoreThanThirtyTwoPlayingEvictsFromTheHand) {
  const std::vector<ERSoundEvent*> events = AddCacheEvents(33);
  for (ERSoundEvent* event : events) {
    cTrack* track = Cache().GetTrackObject(event, true);
    ASSERT_NE(track, nullptr);
    track->PlayPause(0, 1024, 512, 0.0f);
    ASSERT_TRUE(track->IsPlaying());
  }
  // The 33 new tracks fill slots 0 to 32, which leaves the hand at 33.
  EXPECT_EQ(Cache().GetHand(), 33);
  // Finding a cached track moves the hand on by one: 51 finds bring it round to slot 20.
  for (int i = 0; i < 51; ++i) Cache().GetTrackObject(events[5], false);
  // 33 + 51 = 84, and 84 modulo 64 is 20, an occupied slot, so the eviction takes that one without
  // searching further.
  ASSERT_EQ(Cache().GetHand(), 20);
  Cache().CleanupIdleTracks();
  EXPECT_EQ(Cache().Slot(20), nullptr);
  EXPECT_NE(Cache().Slot(19), nullptr);
  EXPECT_NE(Cache().Slot(21), nullptr);
  EXPECT_EQ(Cache().GetHand(), 20);  // the eviction does not move the hand
  // At 32 playing nothing more goes.
  Cache().CleanupIdleTracks();
  int cached = 0;
  for (int i = 0; i < cSoundCache::kSlots; ++i) cached += Cache().Slot(i) != nullptr;
  EXPECT_EQ(cached, 32);
}

TEST_F(CacheTest, PausingAGroupLeavesTheOthers) {
  const uint32_t tone = AddToneSample("CACHE_TONE3", 500.0);
  SoundEventFile fx = EventSettings({{tone}});
  fx.controlGroup = 1;
  SoundEventFile music = EventSettings({{tone}});
  music.controlGroup = 2;
  cTrack* a = Cache().GetTrackObject(AddEvent("FX", fx, "set r8, 3000\nwait r8\n"), true);
  cTrack* b = Cache().GetTrackObject(AddEvent("TUNE", music, "set r8, 3000\nwait r8\n"), true);
  a->PlayPause(0, 1024, 512, 0.0f);
  b->PlayPause(0, 1024, 512, 0.0f);
  // Both tracks are unpaused first, so the checks below see only what PauseGroup and UnpauseGroup
  // do.
  a->Unpause();
  b->Unpause();
  Cache().PauseGroup(1);
  EXPECT_TRUE(a->IsPaused());
  EXPECT_FALSE(b->IsPaused());
  Cache().PauseGroup(-1);
  EXPECT_TRUE(b->IsPaused());
  // The first track was paused twice, by its group and by -1, yet one unpause releases it: pauses
  // do not add up.
  Cache().UnpauseGroup(-1);
  EXPECT_FALSE(a->IsPaused());
  // Pausing does not take a track off the update list.
  EXPECT_EQ(g_pHitMan->NumActiveTracks(), 2);
}

}  // namespace
