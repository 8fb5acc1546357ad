/*
 * Tests the sync-audio requests against a device that lends a limited number of voices and records
 * binds, unbinds and voice states. The fixture puts that device in place of the real one, sends
 * requests through Try and TryPair, and carries the pair from one request to the next in
 * m_channel. Voices are checked through the device's free list, and samples through their
 * reference count relative to a base taken when the test sample was made.
 */
#include "game/audio/SyncAudio.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "game/app/EGlobal.h"
#include "game/audio/SoundTestBits.h"

namespace {

// A device that lends a fixed number of voices and keeps what is done with them.
class VoiceTestAudio : public MusicTestAudio {
 public:
  // The free list points into m_voices, which never changes size afterwards, so the pointers stay
  // valid.
  explicit VoiceTestAudio(int voices) : m_voices(voices) {
    for (EVoice& v : m_voices) m_free.push_back(&v);
  }
  EVoice* AudioAllocVoice() override {
    if (m_free.empty()) return nullptr;
    EVoice* v = m_free.front();
    m_free.pop_front();
    return v;
  }
  // Freed voices join the back of the queue, so a voice just given back is the last to be lent
  // again.
  void FreeVoice(EVoice* v) override { m_free.push_back(v); }
  void AudioBindVoice(EVoice* v, unsigned int id) override { m_binds.push_back({v, id}); }
  void UnbindVoice(EVoice* v) override { m_unbinds.push_back(v); }
  void SetVoiceState(EVoice* v, const EVoiceDesc& desc) override { m_states.push_back({v, desc}); }

  bool IsFree(const EVoice* v) const {
    return std::find(m_free.begin(), m_free.end(), v) != m_free.end();
  }

  std::deque<EVoice> m_voices;
  std::deque<EVoice*> m_free;
  std::vector<std::pair<EVoice*, unsigned int>> m_binds;
  std::vector<EVoice*> m_unbinds;
  std::vector<std::pair<EVoice*, EVoiceDesc>> m_states;
};

class SyncAudioTest : public SoundSceneTest {
 protected:
  void SetUp() override {
    SoundSceneTest::SetUp();
    UseDevice(12);
  }
  void TearDown() override {
    // The instance goes first because its destructor frees voices through the test device. The
    // real device is put back last, since deleting the test device clears the global pointer.
    SyncAudio::Shutdown();
    delete m_device;  // clears _pActualAudio
    _pActualAudio = m_realDevice;
    SoundSceneTest::TearDown();
  }
  void UseDevice(int voices) {
    SyncAudio::Shutdown();
    // Saved before the first test device replaces it; a test that calls UseDevice again keeps the
    // pointer saved then.
    if (m_realDevice == nullptr) m_realDevice = _pActualAudio;
    // The old device is deleted before the new one is made, so that its destructor cannot clear
    // the new one's global pointer.
    delete m_device;
    m_device = new VoiceTestAudio(voices);
  }
  // The pair a reservation writes stays in m_channel and is what the next play or release sends.
  int Try(short operation, int sample, short owner = 1) {
    short channel = m_channel;
    const int result = SyncAudio::Instance()->TrySyncAudio(operation, sample, owner, channel);
    m_channel = channel;
    return result;
  }
  int TryPair(short operation, int sample, short pair) {
    m_channel = pair;
    return Try(operation, sample);
  }
  int Error() { return SyncAudio::Instance()->GetErrorCode(); }
  // The references to a sample beyond those it had when the test made it.
  int Refs(uint32_t id) {
    EResource* r = _ngcAudioSampleMan.GetRef(id);
    return (r != nullptr ? r->GetNumRefs() : 0) - m_baseRefs;
  }
  uint32_t AddSample(const char* name, double hz) {
    const uint32_t id = AddToneSample(name, hz);
    // With the base at 0, Refs returns the plain count, which then becomes the base.
    m_baseRefs = 0;
    m_baseRefs = Refs(id);
    return id;
  }

  EAudio* m_realDevice = nullptr;
  VoiceTestAudio* m_device = nullptr;
  short m_channel = 0;
  int m_baseRefs = 0;
};

// Six pairs use up the twelve voices and all the channels. The reservation table has twelve
// entries, so it is the pairs that run out and not the table.
TEST_F(SyncAudioTest, SixPairsAreReservedThenTheSeventhIsRefused) {
  for (short pair = 0; pair < 6; ++pair) {
    EXPECT_EQ(Try(SyncAudio::kReserve, 0, static_cast<short>(10 + pair)), 1);
    EXPECT_EQ(m_channel, pair);
    EXPECT_NE(SyncAudio::Instance()->GetChannel(2 * pair).m_voice, nullptr);
    EXPECT_NE(SyncAudio::Instance()->GetChannel(2 * pair + 1).m_voice, nullptr);
  }
  EXPECT_EQ(Try(SyncAudio::kReserve, 0, 16), -1);
  // The failed reservation wrote -1 over the last pair.
  EXPECT_EQ(m_channel, -1);
  EXPECT_EQ(Error(), SyncAudio::kErrNoChannel);
  // An owner of 0 is refused before anything is reserved.
  EXPECT_EQ(Try(SyncAudio::kReserve, 0, 0), -1);
  EXPECT_EQ(Error(), SyncAudio::kErrNoOwner);
}

TEST_F(SyncAudioTest, ADeviceWithOneVoiceLeftReservesNothingAndKeepsTheVoice) {
  // Three voices: the first reservation takes two, and the second gets one voice and a null for
  // each pair it tries, handing the one back each time.
  UseDevice(3);
  EXPECT_EQ(Try(SyncAudio::kReserve, 0), 1);
  EXPECT_EQ(m_device->m_free.size(), 1u);
  EXPECT_EQ(Try(SyncAudio::kReserve, 0), -1);
  EXPECT_EQ(Error(), SyncAudio::kErrNoChannel);
  EXPECT_EQ(m_device->m_free.size(), 1u);
  // Channel 2 is the first of pair 1, the pair the failed reservation tried first.
  EXPECT_EQ(SyncAudio::Instance()->GetChannel(2).m_voice, nullptr);
}

TEST_F(SyncAudioTest, TwoLoadsAndOneUnloadKeepTheSample) {
  const uint32_t id = AddSample("SYNC_BELL", 440.0);
  EXPECT_EQ(Try(SyncAudio::kLoad, id), 1);
  EXPECT_EQ(Try(SyncAudio::kLoad, id), 1);
  EXPECT_EQ(Refs(id), 1);  // one reference for both loads
  EXPECT_EQ(Try(SyncAudio::kUnload, id), 1);
  EXPECT_EQ(Refs(id), 1);
  EXPECT_EQ(Try(SyncAudio::kIsLoaded, id), 1);
  EXPECT_EQ(Try(SyncAudio::kUnload, id), 1);
  EXPECT_EQ(Refs(id), 0);
  // The last unload also empties the slot, so the next load can use it.
  EXPECT_EQ(SyncAudio::Instance()->GetSample(0).m_id, 0u);
  // Unloading what has no record still succeeds; id 0 is refused.
  EXPECT_EQ(Try(SyncAudio::kUnload, id), 1);
  EXPECT_EQ(Try(SyncAudio::kUnload, 0), -1);
  EXPECT_EQ(Error(), SyncAudio::kErrNoSampleId);
  EXPECT_EQ(Try(SyncAudio::kLoad, 0), -1);
  EXPECT_EQ(Error(), SyncAudio::kErrNoSampleId);
}

// The two cases differ in the record: an id without one is refused with a code, while a recorded
// sample whose resource is absent answers 0 and sets none.
TEST_F(SyncAudioTest, TestingASampleNeverLoadedIsAnErrorAndOneStillLoadingIsNotYet) {
  EXPECT_EQ(Try(SyncAudio::kIsLoaded, 4242), -1);
  EXPECT_EQ(Error(), SyncAudio::kErrNotLoaded);
  // The id is worked out from the name, so it can be requested before the sample exists.
  const uint32_t id = EResourceManager::CalcId("SYNC_LATE", true);
  EXPECT_EQ(Try(SyncAudio::kLoad, id), 1);  // queued: no resource yet
  EXPECT_EQ(Try(SyncAudio::kIsLoaded, id), 0);
  EXPECT_EQ(Error(), 0);
  // Playing it before it arrives is refused.
  EXPECT_EQ(TryPair(SyncAudio::kPlay, id, 0), -1);
  EXPECT_EQ(Error(), SyncAudio::kErrNotLoaded);
  // The load completes with its one reference.
  AddSample("SYNC_LATE", 300.0);
  // This reference balances the one kUnload gives back below, which brings the count to its base
  // again.
  ASSERT_NE(_ngcAudioSampleMan.AddRefAsync(id), nullptr);
  EXPECT_EQ(Try(SyncAudio::kIsLoaded, id), 1);
  EXPECT_EQ(Try(SyncAudio::kUnload, id), 1);
  EXPECT_EQ(Refs(id), 0);
}

TEST_F(SyncAudioTest, PlayRefusesPairsOutsideTheSixAndSampleZero) {
  const uint32_t id = AddSample("SYNC_CHIME", 660.0);
  // Only pair 0 gets voices, so the row for pair 5 passes the range check and then finds none.
  ASSERT_EQ(Try(SyncAudio::kReserve, 0), 1);
  ASSERT_EQ(Try(SyncAudio::kLoad, id), 1);
  const struct {
    int sample;
    short pair;
    int answer, error;
  } cases[] = {
      {static_cast<int>(id), -1, -1, SyncAudio::kErrBadPair},
      {static_cast<int>(id), 6, -1, SyncAudio::kErrBadPair},  // past the twelve channels
      {static_cast<int>(id), 32767, -1, SyncAudio::kErrBadPair},
      {0, 0, -1, SyncAudio::kErrNoSampleId},
      {-1, -1, -1, SyncAudio::kErrBadPair},  // the pair is checked first
      {777, 0, -1, SyncAudio::kErrNotLoaded},
      {static_cast<int>(id), 5, 1, 0},  // the last pair: accepted, no voice, nothing plays
      {static_cast<int>(id), 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pair);
    EXPECT_EQ(TryPair(SyncAudio::kPlay, c.sample, c.pair), c.answer);
    // Reading the code after each row resets it, so the rows that expect 0 do not see an earlier
    // refusal.
    EXPECT_EQ(Error(), c.error);
  }
  // Only the last row reaches the device. No is-loaded request was made, so the play found the
  // sample by itself.
  ASSERT_EQ(m_device->m_binds.size(), 1u);
  EXPECT_EQ(m_device->m_binds[0].first, SyncAudio::Instance()->GetChannel(0).m_voice);
  EXPECT_EQ(m_device->m_binds[0].second, id);
  // Release too refuses a negative pair; a pair that was never reserved is ignored.
  EXPECT_EQ(TryPair(SyncAudio::kRelease, 0, -1), -1);
  EXPECT_EQ(Error(), SyncAudio::kErrBadPair);
  EXPECT_EQ(TryPair(SyncAudio::kRelease, 0, 6), 1);
  EXPECT_EQ(Try(9, 0), 1);  // an unknown request does nothing
}

TEST_F(SyncAudioTest, AReleasedPairPlaysNothingAndReleasingALaterEntryFreesBothVoices) {
  const uint32_t id = AddSample("SYNC_DRUM", 200.0);
  ASSERT_EQ(Try(SyncAudio::kLoad, id), 1);
  ASSERT_EQ(Try(SyncAudio::kReserve, 0, 5), 1);
  ASSERT_EQ(Try(SyncAudio::kReserve, 0, 6), 1);
  ASSERT_EQ(m_channel, 1);
  // Pair 1 is channels 2 and 3. The voices are noted now because the release sets both channel
  // pointers to null.
  EVoice* first = const_cast<EVoice*>(SyncAudio::Instance()->GetChannel(2).m_voice);
  EVoice* second = const_cast<EVoice*>(SyncAudio::Instance()->GetChannel(3).m_voice);
  ASSERT_EQ(TryPair(SyncAudio::kPlay, id, 1), 1);
  ASSERT_TRUE(SyncAudio::Instance()->GetChannel(2).m_bound);
  // Pair 1 sits in the second reservation entry.
  EXPECT_EQ(TryPair(SyncAudio::kRelease, 0, 1), 1);
  EXPECT_TRUE(m_device->IsFree(first));
  EXPECT_TRUE(m_device->IsFree(second));
  // Only the first voice of a pair is ever bound by a play, so one unbind is expected for two
  // freed voices.
  ASSERT_EQ(m_device->m_unbinds.size(), 1u);
  EXPECT_EQ(m_device->m_unbinds[0], first);
  EXPECT_EQ(SyncAudio::Instance()->GetChannel(2).m_voice, nullptr);
  EXPECT_FALSE(SyncAudio::Instance()->GetChannel(2).m_bound);
  // A play on the released pair answers 1 and binds nothing.
  const size_t binds = m_device->m_binds.size();
  EXPECT_EQ(TryPair(SyncAudio::kPlay, id, 1), 1);
  EXPECT_EQ(m_device->m_binds.size(), binds);
  // The freed entry and pair are reserved again; pair 0 stayed with its owner.
  EXPECT_EQ(Try(SyncAudio::kReserve, 0, 7), 1);
  // Pair 1 is again the lowest pair without voices.
  EXPECT_EQ(m_channel, 1);
}

TEST_F(SyncAudioTest, TheErrorCodeIsReadOnce) {
  EXPECT_EQ(Try(SyncAudio::kIsLoaded, 99), -1);
  EXPECT_EQ(Error(), SyncAudio::kErrNotLoaded);
  // The first read set the code back to 0, with no request in between.
  EXPECT_EQ(Error(), 0);
}

TEST_F(SyncAudioTest, VolumesAreHeldToOneAndScaledByTheEffectsSetting) {
  const uint32_t id = AddSample("SYNC_HORN", 350.0);
  m_player->SetSFXVolume(50);
  ASSERT_EQ(Try(SyncAudio::kReserve, 0), 1);
  ASSERT_EQ(Try(SyncAudio::kLoad, id), 1);
  // A direct PlaySyncSample needs the resource pointer in the slot, and this request fetches it if
  // the load left it null.
  ASSERT_EQ(Try(SyncAudio::kIsLoaded, id), 1);
  // Called directly because kPlay passes 1.0 for both sides. The right level of 2.0 is replaced by
  // 1.0, so both sides end at 1.0 * 50 / 100 = 0.5.
  SyncAudio::Instance()->PlaySyncSample(id, 0, 1.0f, 2.0f);
  ASSERT_EQ(m_device->m_states.size(), 1u);
  // The reference holds only until the next play, as adding a state may move the vector's
  // elements.
  const EVoiceDesc& desc = m_device->m_states[0].second;
  EXPECT_EQ(desc.m_leftVolume, 0.5f);
  EXPECT_EQ(desc.m_rightVolume, 0.5f);
  EXPECT_EQ(desc.m_pitch, 1.0f);
  EXPECT_TRUE(desc.m_playing);
  EXPECT_EQ(desc.m_flags & (EVoiceDesc::kLeftVolume | EVoiceDesc::kRightVolume |
                            EVoiceDesc::kPitch | EVoiceDesc::kPlaying),
            EVoiceDesc::kLeftVolume | EVoiceDesc::kRightVolume | EVoiceDesc::kPitch |
                EVoiceDesc::kPlaying);
  // Playing again on the bound voice unbinds it first.
  SyncAudio::Instance()->PlaySyncSample(id, 0, -0.5f, 0.25f);
  ASSERT_EQ(m_device->m_unbinds.size(), 1u);
  // -0.5 is out of range and counts as 1.0, giving 0.5, while 0.25 is kept and halved to 0.125.
  EXPECT_EQ(m_device->m_states.back().second.m_leftVolume, 0.5f);
  EXPECT_EQ(m_device->m_states.back().second.m_rightVolume, 0.125f);
  // With sound switched off nothing plays.
  _globals.GetCheatRecord().enable_sound = false;
  SyncAudio::Instance()->PlaySyncSample(id, 0, 1.0f, 1.0f);
  // The switch is global, so it is turned on again for the tests that follow.
  _globals.GetCheatRecord().enable_sound = true;
  EXPECT_EQ(m_device->m_states.size(), 2u);
}

// Nothing is unloaded or released by request, so whatever comes back is the destructor's work.
TEST_F(SyncAudioTest, ShutdownGivesBackEveryVoiceAndSample) {
  const uint32_t id = AddSample("SYNC_GONG", 120.0);
  ASSERT_EQ(Try(SyncAudio::kReserve, 0), 1);
  ASSERT_EQ(Try(SyncAudio::kLoad, id), 1);
  ASSERT_EQ(TryPair(SyncAudio::kPlay, id, 0), 1);
  ASSERT_EQ(Refs(id), 1);
  SyncAudio::Shutdown();
  // Both voices of the pair return, the bound one and the one that was only held.
  EXPECT_EQ(m_device->m_free.size(), 12u);
  EXPECT_EQ(Refs(id), 0);
  EXPECT_EQ(m_device->m_unbinds.size(), 1u);
}

}  // namespace
