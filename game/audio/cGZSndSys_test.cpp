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
  m_world.m_speed = 0.5f;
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

}  // namespace
