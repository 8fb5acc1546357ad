#include "game/audio/cBoxX.h"

#include "engine/ngc/EventThread.h"
#include "engine/resource/EAmbientScoreManager.h"
#include "engine/resource/ERAmbientScore.h"
#include "game/audio/AmbientScorePlayer.h"
#include "game/audio/SoundTestBits.h"

namespace {

TEST(BoxSurround, DistanceFallOffAndSides) {
  const EVec3 at(0.0f, 0.0f, 0.0f);
  const EVec3 ahead(0.0f, 1.0f, 0.0f);
  int l, r, f, b, o;
  // Within 1.0: full on every channel.
  EXPECT_TRUE(cBoxX::CalculateSurroundVol(at, ahead, EVec3(0, 1, 0), 1, 10, l, r, f, b, o));
  EXPECT_EQ((std::vector<int>{l, r, f, b, o}), (std::vector<int>{1024, 1024, 1024, 1024, 1024}));
  // At the far distance: nothing.
  EXPECT_FALSE(cBoxX::CalculateSurroundVol(at, ahead, EVec3(0, 10, 0), 1, 10, l, r, f, b, o));
  EXPECT_EQ(o, 0);
  // Halfway between near and far: half.
  EXPECT_TRUE(cBoxX::CalculateSurroundVol(at, ahead, EVec3(0, 5.5f, 0), 1, 10, l, r, f, b, o));
  EXPECT_EQ(o, 512);
  EXPECT_EQ(l, r);
  EXPECT_GT(f, b);
  int volume = 0, pan = 0;
  cBoxX::ConvertSurroundToVolPan(l, r, f, b, volume, pan);
  EXPECT_EQ(pan, 512);
  EXPECT_EQ(volume, l);
  // To the right: the right side is louder and the pan moves right.
  EXPECT_TRUE(cBoxX::CalculateSurroundVol(at, ahead, EVec3(4, 0, 0), 1, 10, l, r, f, b, o));
  EXPECT_GT(r, l);
  cBoxX::ConvertSurroundToVolPan(l, r, f, b, volume, pan);
  EXPECT_GT(pan, 512);
  EXPECT_EQ(volume, r);
  EXPECT_EQ(pan, 512 + static_cast<int>((1.0f - float(l) / float(r)) * 512.0f));
  // No sides at all: silent and centred.
  cBoxX::ConvertSurroundToVolPan(0, 0, 5, 5, volume, pan);
  EXPECT_EQ(volume, 0);
  EXPECT_EQ(pan, 512);
}

class BoxTest : public SoundSceneTest {
 protected:
  // A looping positional note: argument type 1, near 2 and far 20 world units.
  ERSoundEvent* AddPositional(const char* name, uint32_t sample) {
    SoundEventFile e = EventSettings({{sample}});
    e.a2 = 1;
    e.c2 = 8;
    e.c3 = 80;
    e.controlGroup = 1;
    return AddEvent(name, e, "noteon\nset r8, 30000\nwait r8\n");
  }
};

TEST_F(BoxTest, PositionalVolumeAndPanFollowTheListener) {
  const uint32_t tone = AddToneSample("HUM", 500.0);
  ERSoundEvent* event = AddPositional("FRIDGE", tone);
  m_world.m_positions[7] = EVec3(0.0f, 8.0f, 0.0f);  // 5 ahead of the listener at (0, 3, 0)
  ASSERT_TRUE(m_player->PlayBySource("FRIDGE", 7, cSoundPlayer::kDelayAtOnce, false));
  Frame(4);
  cTrack* track = TrackOf(event);
  ASSERT_NE(track, nullptr);
  const int aheadVolume = track->RegisterVal(9);
  EXPECT_EQ(track->RegisterVal(10), 512);
  EXPECT_GT(aheadVolume, 0);
  EXPECT_LT(aheadVolume, 1024);
  AXHostTakeCapture();
  Frame(6);
  const std::vector<int16_t> ahead = AXHostTakeCapture();
  EXPECT_NEAR(SideDb(ahead, 0), SideDb(ahead, 1), 0.5);

  // The listener turns left (looks along -x): the fridge is now on its right.
  m_camera.SetTarget(EVec3(-10.0f, 0.0f, 2.0f));
  m_player->NotifyViewChange();
  Frame(2);
  EXPECT_GT(track->RegisterVal(10), 512);
  AXHostTakeCapture();
  Frame(6);
  const std::vector<int16_t> turned = AXHostTakeCapture();
  EXPECT_GT(SideDb(turned, 1), SideDb(turned, 0) + 3.0);

  // The listener walks away: quieter, and silent beyond the far distance.
  m_camera.SetEye(EVec3(0.0f, -8.0f, 2.0f));
  m_camera.SetTarget(EVec3(0.0f, 10.0f, 2.0f));
  Frame(2);
  EXPECT_LT(track->RegisterVal(9), aheadVolume);
  m_camera.SetEye(EVec3(0.0f, -40.0f, 2.0f));
  Frame(2);
  EXPECT_LE(track->RegisterVal(9), 1);
}

// The listener is the player's camera: whatever the camera manager holds (nothing, as after the
// interactors shut down, or another camera far off) changes neither volume nor pan.
TEST_F(BoxTest, TheListenerIsThePlayersCameraWhateverTheCameraManagerHolds) {
  const uint32_t tone = AddToneSample("HUM", 500.0);
  ERSoundEvent* event = AddPositional("FRIDGE", tone);
  m_world.m_positions[7] = EVec3(3.0f, 8.0f, 0.0f);  // ahead of the listener at (0, 3, 0), right
  ASSERT_TRUE(m_player->PlayBySource("FRIDGE", 7, cSoundPlayer::kDelayAtOnce, false));
  Frame(4);
  cTrack* track = TrackOf(event);
  ASSERT_NE(track, nullptr);
  const int volume = track->RegisterVal(9);
  const int pan = track->RegisterVal(10);
  ASSERT_GT(volume, 0);
  ASSERT_GT(pan, 512);
  ETuksCam elsewhere;
  elsewhere.SetEye(EVec3(0.0f, -60.0f, 2.0f));
  elsewhere.SetTarget(EVec3(-10.0f, -60.0f, 2.0f));
  struct Case {
    const char* name;
    ETuksCam* held;
  };
  const Case cases[] = {{"no camera", nullptr}, {"another camera far off", &elsewhere}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraManager::GetSingleton()->SetCamera(c.held);
    m_player->NotifyViewChange();
    Frame(2);
    EXPECT_EQ(track->RegisterVal(9), volume);
    EXPECT_EQ(track->RegisterVal(10), pan);
  }
  CameraManager::GetSingleton()->SetCamera(&m_camera);
}

TEST_F(BoxTest, TwoInstancesSumAndQuietingOneOnlyLowersTheTrack) {
  const uint32_t tone = AddToneSample("HUM2", 500.0);
  ERSoundEvent* event = AddPositional("RADIO", tone);
  m_world.m_positions[7] = EVec3(-4.0f, 6.0f, 0.0f);
  m_world.m_positions[8] = EVec3(-4.0f, 6.0f, 0.0f);
  ASSERT_TRUE(m_player->PlayBySource("RADIO", 7, -400, false));
  Frame(2);
  const int one = TrackOf(event)->RegisterVal(9);
  ASSERT_TRUE(m_player->PlayBySource("RADIO", 8, -400, false));
  Frame(2);
  EXPECT_EQ(g_pBoxX->InstanceCount(event), 2);
  // The louder side of the summed channels: twice one instance's.
  EXPECT_NEAR(TrackOf(event)->RegisterVal(9), std::min(2 * one, 1024), 2);
  m_player->QuietBySourceID(8);
  Frame();
  EXPECT_EQ(TrackOf(event)->RegisterVal(9), one);
  EXPECT_TRUE(TrackOf(event)->IsPlaying());
  // The last instance goes: the track stops.
  m_player->QuietBySourceID(7);
  Frame(12);
  EXPECT_TRUE(TrackOf(event) == nullptr || !TrackOf(event)->IsPlaying());
}

TEST_F(BoxTest, SocialDuckingLowersUnrelatedObjectsAndFastSpeedSkipsThem) {
  const uint32_t tone = AddToneSample("HUM3", 500.0);
  ERSoundEvent* event = AddPositional("TV", tone);
  m_world.m_positions[9] = EVec3(0.0f, 8.0f, 0.0f);
  ASSERT_TRUE(m_player->PlayBySource("TV", 9, -400, false));
  Frame(2);
  const int plain = TrackOf(event)->RegisterVal(9);
  // The selected person 1 talks with person 2.
  m_world.m_selected = 1;
  m_world.m_personData[1][21] = 2;
  m_player->NotifyViewChange();
  EXPECT_EQ(TrackOf(event)->RegisterVal(9), static_cast<int>(plain * 0.45f));
  // At fast speed such a sound does not start at all.
  m_player->QuietAll();
  Frame(12);
  m_world.m_simulator.SetSpeed(cSimulator::kSpeedFast);
  ASSERT_TRUE(m_player->PlayBySource("TV", 9, -400, false));
  Frame(2);
  EXPECT_TRUE(TrackOf(event) == nullptr || !TrackOf(event)->IsPlaying());
}

TEST_F(BoxTest, DuckingHalvesOrSilencesLowerPriorityEffects) {
  const uint32_t tone = AddToneSample("HUM4", 500.0);
  const uint32_t voice = AddToneSample("VOICE", 900.0);
  SoundEventFile low = EventSettings({{tone}});
  low.controlGroup = 1;
  low.a3 = 2;
  ERSoundEvent* bed = AddEvent("BED", low, "noteon\nset r8, 30000\nwait r8\n");
  SoundEventFile high = EventSettings({{voice}});
  high.controlGroup = 1;
  high.a3 = 6;
  high.b2 = 1;  // ducks effects while it plays
  high.a0 = 0;  // and is itself silent, so that the output is the bed alone
  SoundEventFile super = high;
  super.c1 = 1;  // super duck
  ERSoundEvent* announce = AddEvent("ANNOUNCE", high, "noteon\nset r8, 30000\nwait r8\n");
  AddEvent("ALARM", super, "noteon\nset r8, 30000\nwait r8\n");

  ASSERT_TRUE(m_player->PlayBySource("BED", 0, -400, false));
  Frame(3);
  EXPECT_EQ(TrackOf(bed)->CalculateCurrentVolume(), 1024);
  AXHostTakeCapture();
  Frame(4);
  const double alone = SideDb(AXHostTakeCapture(), 0);
  ASSERT_TRUE(m_player->PlayBySource("ANNOUNCE", 0, -400, false));
  Frame(2);
  m_player->NotifyViewChange();  // the levels are taken at the start of every mixer event
  EXPECT_EQ(cTrack::s_maxSfxDuckPri, 6);
  EXPECT_EQ(cHitMan::s_activeDuckPri, 5);  // entered with its priority less one
  EXPECT_EQ(TrackOf(bed)->CalculateCurrentVolume(), 512);
  AXHostTakeCapture();
  Frame(4);
  const double ducked = SideDb(AXHostTakeCapture(), 0);
  EXPECT_LT(ducked, alone - 5.0);
  EXPECT_GT(ducked, alone - 20.0);
  m_player->QuietBySourceID(0);  // refused (source 0): nothing changes
  ASSERT_TRUE(m_player->PlayBySource("ALARM", 0, -400, false));
  Frame(2);
  m_player->NotifyViewChange();
  EXPECT_EQ(TrackOf(bed)->CalculateCurrentVolume(), 0);
  AXHostTakeCapture();
  Frame(4);
  EXPECT_LT(SideDb(AXHostTakeCapture(), 0), alone - 40.0);
  // The ducking track of the highest priority is not ducked itself.
  EXPECT_TRUE(TrackOf(announce)->IsPlaying());
  EXPECT_EQ(TrackOf(announce)->RegisterVal(9), 1024);
}

TEST_F(BoxTest, PauseCountsNest) {
  const uint32_t tone = AddToneSample("HUM5", 500.0);
  SoundEventFile e = EventSettings({{tone}});
  e.controlGroup = 1;
  ERSoundEvent* event = AddEvent("CLOCK", e, "noteon\nset r8, 30000\nwait r8\n");
  ASSERT_TRUE(m_player->PlayBySource("CLOCK", 0, -400, false));
  Frame(4);
  AXHostTakeCapture();
  Frame(2);
  const double playing = SideDb(AXHostTakeCapture(), 0);
  m_player->PauseSFX();
  m_player->PauseSFX();
  EXPECT_EQ(g_pBoxX->GetSFXPauseCount(), 2);
  EXPECT_TRUE(TrackOf(event)->IsPaused());
  m_player->ResumeSFX();
  EXPECT_TRUE(TrackOf(event)->IsPaused());
  Frame(2);
  AXHostTakeCapture();
  Frame(2);
  // A paused effect's voice stands still (pitch 0): no more oscillation.
  EXPECT_EQ(SideHz(AXHostTakeCapture(), 0), 0.0);
  m_player->ResumeSFX();
  EXPECT_FALSE(TrackOf(event)->IsPaused());
  Frame(2);
  AXHostTakeCapture();
  Frame(2);
  const std::vector<int16_t> resumed = AXHostTakeCapture();
  EXPECT_NEAR(SideDb(resumed, 0), playing, 1.0);
  EXPECT_NEAR(SideHz(resumed, 0), 500.0, 30.0);
  // A resume too many leaves the count at 0.
  m_player->ResumeSFX();
  EXPECT_EQ(g_pBoxX->GetSFXPauseCount(), 0);

  // The whole player: two pauses of every group need two resumes.
  m_player->PauseMusic();
  m_player->PauseSounds();
  EXPECT_EQ(g_pBoxX->GetMusicPauseCount(), 2);
  EXPECT_EQ(g_pBoxX->GetAmbientPauseCount(), 2);  // event 47, then event 21's ambient pause
  m_player->ResumeSounds();
  EXPECT_FALSE(m_player->IsPaused());
  EXPECT_EQ(g_pBoxX->GetMusicPauseCount(), 1);
  m_player->ResumeMusic();
  EXPECT_EQ(g_pBoxX->GetMusicPauseCount(), 0);
}

TEST_F(BoxTest, APausedPositionalEffectStaysStillWhileTheListenerMoves) {
  const uint32_t tone = AddToneSample("HUM7", 500.0);
  ERSoundEvent* event = AddPositional("SHOWER", tone);
  m_world.m_positions[4] = EVec3(0.0f, 8.0f, 0.0f);
  ASSERT_TRUE(m_player->PlayBySource("SHOWER", 4, -400, false));
  Frame(4);
  m_player->PauseSFX();
  const int before = TrackOf(event)->RegisterVal(9);
  Frame();
  AXHostTakeCapture();
  // The recompute gives the paused track a new volume; its voice must not start again.
  m_camera.SetEye(EVec3(0.0f, 2.0f, 2.0f));
  m_player->NotifyViewChange();
  EXPECT_NE(TrackOf(event)->RegisterVal(9), before);
  Frame(3);
  EXPECT_EQ(SideHz(AXHostTakeCapture(), 0), 0.0);
  m_player->ResumeSFX();
  Frame(3);
  AXHostTakeCapture();
  Frame(3);
  EXPECT_NEAR(SideHz(AXHostTakeCapture(), 0), 500.0, 30.0);
}

TEST_F(BoxTest, TheConsoleLayerPausesAndResumesThePlayerAroundADiscError) {
  ASSERT_NE(gPauseSoundPlayer, nullptr);
  EXPECT_TRUE(gPauseSoundPlayer());
  EXPECT_TRUE(m_player->IsPaused());
  EXPECT_EQ(g_pBoxX->GetSFXPauseCount(), 1);
  EXPECT_EQ(g_pBoxX->GetMusicPauseCount(), 2);
  // Already paused: it is not paused a second time, and the recovery will not resume it.
  EXPECT_FALSE(gPauseSoundPlayer());
  gResumeSoundPlayer();
  EXPECT_FALSE(m_player->IsPaused());
  EXPECT_EQ(g_pBoxX->GetSFXPauseCount(), 0);
  EXPECT_EQ(g_pBoxX->GetMusicPauseCount(), 0);
  SetSoundPlayer(nullptr);
  EXPECT_EQ(gPauseSoundPlayer, nullptr);
  SetSoundPlayer(m_player);
}

TEST_F(BoxTest, TheTwentyFourthTrackStopsTheQuietestEffect) {
  const uint32_t tone = AddToneSample("HUM6", 500.0);
  std::vector<ERSoundEvent*> events;
  for (int i = 0; i < 24; ++i) {
    SoundEventFile e = EventSettings({{tone}});
    e.controlGroup = i == 0 ? 2 : 1;  // the quietest is music, which the limit leaves alone
    e.a0 = static_cast<uint16_t>(i == 0 ? 10 : (i == 23 ? 1000 : 1000 - i * 10));
    const std::string name = "LOOP" + std::to_string(i);
    events.push_back(AddEvent(name.c_str(), e, "noteon\nset r8, 30000\nwait r8\n"));
    if (i < 23) {
      ASSERT_TRUE(m_player->PlayBySource(name.c_str(), 0, -400, false));
    }
  }
  Frame(3);
  EXPECT_EQ(g_pHitMan->NumActiveTracks(), 23);
  // The 24th: the quietest effect (event 22) fades out; the others play on.
  ASSERT_TRUE(m_player->PlayBySource("LOOP23", 0, -400, false));
  Frame();
  EXPECT_EQ(TrackOf(events[22])->RegisterVal(12), 1);
  EXPECT_EQ(TrackOf(events[22])->RegisterVal(14), 9);
  EXPECT_EQ(TrackOf(events[21])->RegisterVal(12), 0);
  EXPECT_EQ(TrackOf(events[0])->RegisterVal(12), 0);
  Frame(12);
  EXPECT_EQ(g_pHitMan->NumActiveTracks(), 23);
  EXPECT_TRUE(TrackOf(events[22]) == nullptr || !TrackOf(events[22])->IsPlaying());
  for (int i : {0, 1, 21, 23}) {
    EXPECT_TRUE(TrackOf(events[i])->IsPlaying()) << i;
  }
}

// A lot in play: live mode with a current house.
class LotTestWorld : public SoundTestWorld {
 public:
  bool HasLiveMode() override { return true; }
  bool HasCurrentHouse() override { return true; }
};

TEST_F(BoxTest, TheInGameScoreFollowsTheModesThePausesAndTheListener) {
  g_ambientscoreman.Init("ambientscores");
  auto* score = new ERAmbientScore;
  score->m_s6 = 1;
  score->m_s7 = 100;
  ERAmbientSound sound;
  sound.bytes[2] = 1;  // heard everywhere
  sound.bytes[3] = 100;
  sound.bytes[4] = 10;
  sound.ids.Add(4321);
  score->m_sounds.Add(sound);
  ASSERT_TRUE(g_ambientscoreman.AddResource(
      score, EResourceManager::CalcId(AmbientScorePlayer::sm_InGameScoreName)));
  AmbientScorePlayer* player = g_pBoxX->GetAmbientScorePlayer();
  ASSERT_NE(player, nullptr);
  // The fixture entered the live mode without a house: no score.
  EXPECT_FALSE(player->Initialized());
  {
    LotTestWorld lot;
    cAudioInfo::SetWorld(&lot);
    lot.m_simulator.SetGlobal(0, 21);  // 21:30
    lot.m_simulator.SetGlobal(5, 30);
    m_player->SetGameMode(snd::kModeFrontEnd);
    m_player->SetGameMode(snd::kModeLive);
    ASSERT_TRUE(player->Initialized());
    EXPECT_EQ(player->GetState(), AmbientScorePlayer::kPlaying);
    EXPECT_EQ(player->GetAmbientScore(), score);
    Frame();
    ASSERT_EQ(player->GetListenerInfos().size(), 1u);
    const EVec3& at = player->GetListenerInfos()[0].position;
    EXPECT_EQ(at.x, 0.0f);  // in front of the camera at (0, 0, 2) looking along +y
    EXPECT_EQ(at.y, 3.0f);
    EXPECT_EQ(player->GetTime(), 21.5f);
    EXPECT_EQ(player->GetPlayingCount(), 1);
    // The ambient pause count drives the score's pause; the volume settings reach it.
    m_player->PauseSounds();
    EXPECT_EQ(player->GetState(), AmbientScorePlayer::kPaused);
    m_player->ResumeSounds();
    EXPECT_EQ(player->GetState(), AmbientScorePlayer::kPlaying);
    m_player->SetSFXVolume(50);
    EXPECT_EQ(player->GetVolume(), 512);
    int percent = 0;
    g_pBoxX->HandleEvent(cBoxX::kGetAmbientVolume, reinterpret_cast<intptr_t>(&percent), 0, nullptr,
                         0.0f, false);
    EXPECT_EQ(percent, 50);
    // Quieting everything stops the score; a disc error pauses it and live mode resumes it.
    g_pBoxX->HandleEvent(cBoxX::kQuietAll, 0, 0, nullptr, 0.0f, false);
    EXPECT_EQ(player->GetState(), AmbientScorePlayer::kStopped);
    EXPECT_EQ(player->GetPlayingCount(), 0);
    g_pBoxX->HandleEvent(cBoxX::kSetMode, snd::kModeDiscError, 0, nullptr, 0.0f, false);
    EXPECT_EQ(player->GetState(), AmbientScorePlayer::kPaused);
    g_pBoxX->HandleEvent(cBoxX::kSetMode, snd::kModeLive, 0, nullptr, 0.0f, false);
    EXPECT_EQ(player->GetState(), AmbientScorePlayer::kPlaying);
    // The front end shuts the score down.
    m_player->SetGameMode(snd::kModeFrontEnd);
    EXPECT_FALSE(player->Initialized());
    EXPECT_EQ(player->GetAmbientScore(), nullptr);
    cAudioInfo::SetWorld(&m_world);
  }
  g_ambientscoreman.Shutdown();
}

}  // namespace
