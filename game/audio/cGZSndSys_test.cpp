#include "game/audio/cGZSndSys.h"

#include "game/audio/SoundTestBits.h"

namespace {

// Effects whose samples are not in memory wait; the clock stands at 0 outside a run, so times
// to play below 0 lie in the past.
class SndSysTest : public SoundSceneTest {
 protected:
  cGZSnd* Waiting(uint32_t sampleId, float time, bool footstep, int volume) {
    auto* effect = static_cast<cGZSnd*>(_gzSndSys->CreateSoundEffect(sampleId, time, footstep));
    effect->SetVolume(volume);
    effect->Play();
    EXPECT_TRUE(effect->IsPending());
    return effect;
  }
};

// An effect that notes when it is deleted.
class WatchedEffect : public cGZSnd {
 public:
  WatchedEffect(uint32_t sampleId, bool* gone) : cGZSnd(sampleId, 0.0f, false), m_gone(gone) {}
  ~WatchedEffect() override { *m_gone = true; }

 private:
  bool* m_gone;
};

TEST_F(SndSysTest, TheLoudEffectLoadsFirstAndStaleFootstepsAreDropped) {
  cGZSnd* quiet = Waiting(101, 0.0f, false, 200);
  cGZSnd* loud = Waiting(102, 0.0f, false, 500);
  cGZSnd* oldStep = Waiting(103, -0.3f, true, 800);
  cGZSnd* faintStep = Waiting(104, 0.0f, true, 9);
  cGZSnd* freshStep = Waiting(105, -0.1f, true, 800);
  _gzSndSys->Update();
  EXPECT_EQ(cGZSndSys::g_soundThatIsLoading, loud);
  EXPECT_TRUE(quiet->IsPending());
  EXPECT_FALSE(oldStep->IsPending());
  EXPECT_FALSE(faintStep->IsPending());
  EXPECT_TRUE(freshStep->IsPending());
  for (cGZSnd* e : {quiet, loud, oldStep, faintStep, freshStep}) e->Release();
  EXPECT_EQ(cGZSndSys::g_soundThatIsLoading, nullptr);
}

TEST_F(SndSysTest, HowLongAnEffectMayWaitForItsSample) {
  // Alone, an effect waits up to 30 s.
  cGZSnd* patient = Waiting(111, -29.0f, false, 200);
  _gzSndSys->Update();
  EXPECT_TRUE(patient->IsPending());
  patient->Release();
  cGZSnd* late = Waiting(112, -31.0f, false, 200);
  _gzSndSys->Update();
  EXPECT_FALSE(late->IsPending());
  late->Release();
  // With three waiting, the quietest may wait 4.0 - 1.2 = 2.8 s.
  cGZSnd* a = Waiting(113, -2.9f, false, 100);
  cGZSnd* b = Waiting(114, 0.0f, false, 500);
  cGZSnd* c = Waiting(115, 0.0f, false, 500);
  _gzSndSys->Update();
  EXPECT_FALSE(a->IsPending());
  EXPECT_TRUE(b->IsPending());
  EXPECT_TRUE(c->IsPending());
  for (cGZSnd* e : {a, b, c}) e->Release();
}

TEST_F(SndSysTest, SettingTheSameVolumeOrPanAgainChangesNothing) {
  auto* effect = static_cast<cGZSnd*>(_gzSndSys->CreateSoundEffect(121, 0.0f, false));
  EXPECT_TRUE(effect->SetVolume(700));
  EXPECT_FALSE(effect->SetVolume(700));
  EXPECT_EQ(effect->GetVolumeTarget(), 700);
  EXPECT_EQ(effect->GetPan(), 513);  // not yet centred
  EXPECT_TRUE(effect->SetPan(512));
  EXPECT_FALSE(effect->SetPan(512));
  effect->Release();
}

TEST_F(SndSysTest, AnEffectFollowsTheSimulationSpeedAndPausesAtPitchZero) {
  const uint32_t tone = AddToneSample("SPEED_TONE", 400.0);
  auto* effect = static_cast<cGZSnd*>(_gzSndSys->CreateSoundEffect(tone, 0.0f, false));
  effect->SetVolume(1024);
  effect->SetPan(0);  // hard left
  effect->Play();
  ASSERT_NE(effect->GetVoice(), nullptr);
  _gzSndSys->Update();
  AIHostRunFrames(11);
  AXHostTakeCapture();
  AIHostRunFrames(60);
  EXPECT_NEAR(SideHz(AXHostTakeCapture(), 0), 400.0, 20.0);
  m_world.m_simulator.SetSpeed(cSimulator::kSpeedSlow);
  _gzSndSys->Update();
  AIHostRunFrames(11);
  AXHostTakeCapture();
  AIHostRunFrames(60);
  EXPECT_NEAR(SideHz(AXHostTakeCapture(), 0), 200.0, 20.0);
  effect->Pause();
  AIHostRunFrames(11);
  AXHostTakeCapture();
  AIHostRunFrames(30);
  EXPECT_EQ(SideHz(AXHostTakeCapture(), 0), 0.0);
  effect->Unpause();
  AIHostRunFrames(11);
  AXHostTakeCapture();
  AIHostRunFrames(60);
  EXPECT_NEAR(SideHz(AXHostTakeCapture(), 0), 200.0, 20.0);
  // Released while it sounds: it fades to 0 over one update and goes on the next.
  effect->Release();
  _gzSndSys->Update();
  _gzSndSys->Update();
  AIHostRunFrames(11);
  AXHostTakeCapture();
  AIHostRunFrames(11);
  int loudest = 0;
  for (int16_t s : AXHostTakeCapture()) loudest = std::max(loudest, std::abs(int(s)));
  EXPECT_EQ(loudest, 0);
}

// Nothing installs a world for the sound side yet: the pitch follows the game's simulator alone.
TEST_F(SndSysTest, EffectsPlayAtPitchOneAtNormalSpeedWithoutAWorld) {
  cAudioInfo::SetWorld(nullptr);
  const uint32_t tone = AddToneSample("PLAIN_TONE", 400.0);
  auto* effect = static_cast<cGZSnd*>(_gzSndSys->CreateSoundEffect(tone, 0.0f, false));
  effect->SetVolume(1024);
  effect->SetPan(0);
  effect->Play();
  ASSERT_NE(effect->GetVoice(), nullptr);
  _gzSndSys->Update();
  AIHostRunFrames(11);
  AXHostTakeCapture();
  AIHostRunFrames(60);
  EXPECT_NEAR(SideHz(AXHostTakeCapture(), 0), 400.0, 20.0);
  effect->Stop();
  effect->Release();
}

// A released effect fades over one update and is deleted by the next one, also when another effect
// is deleted in the update in which its fade ends.
TEST_F(SndSysTest, AReleasedEffectIsDeletedTheUpdateAfterItsFadeEnds) {
  const uint32_t tone = AddToneSample("FREED_TONE", 300.0);
  bool firstGone = false;
  bool secondGone = false;
  auto* first = new WatchedEffect(tone, &firstGone);
  auto* second = new WatchedEffect(tone, &secondGone);
  for (cGZSnd* e : {static_cast<cGZSnd*>(first), static_cast<cGZSnd*>(second)}) {
    e->SetVolume(1024);
    e->Play();
    ASSERT_NE(e->GetVoice(), nullptr);
  }
  _gzSndSys->Update();
  first->Release();
  _gzSndSys->Update();  // the first one's fade ends
  EXPECT_FALSE(firstGone);
  second->Release();
  _gzSndSys->Update();  // the first one goes; the second one's fade ends
  EXPECT_TRUE(firstGone);
  EXPECT_FALSE(secondGone);
  _gzSndSys->Update();
  EXPECT_TRUE(secondGone);
}

// Playing the active music again while the channel is paused restarts its stream; it still plays,
// so stopping it silences the channel.
TEST_F(SndSysTest, MusicPlayedAgainWhilePausedStopsWhenAsked) {
  auto* audio = new MusicTestAudio;  // becomes the audio device
  cIGZSnd* music = _gzSndSys->CreateAudioStream(301, true, 0.0f);
  music->Play();
  music->Pause();
  EXPECT_TRUE(audio->m_paused);
  music->Play();
  EXPECT_EQ(audio->m_played, (std::vector<uint32_t>{301, 301}));
  EXPECT_TRUE(audio->m_playing);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_EQ(_gzSndSys->GetActiveMusic(), music);
  music->Stop();
  EXPECT_FALSE(audio->m_playing);
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_EQ(_gzSndSys->GetActiveMusic(), nullptr);
  music->Release();
  delete audio;
  _pActualAudio = &_ngcAudio;
}

}  // namespace
