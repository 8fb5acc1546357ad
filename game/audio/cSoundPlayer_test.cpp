#include "game/audio/cSoundPlayer.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/core/EClock.h"
#include "base/thread/ESleep.h"
#include "engine/ngc/ENgcAudio.h"
#include "engine/ngc/ENgcAudioSampleManager.h"
#include "engine/resource/ESoundEventManager.h"
#include "engine/resource/ESoundTrackDataManager.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/app/EGlobal.h"
#include "game/app/OptionsRecon.h"
#include "game/audio/SoundTestBits.h"

namespace {

// A disc with the archives of a small scene: a doorbell (a note, then silence), a fridge's hum
// (a looping positional note) and an event whose archive entry is damaged, so it never loads.
class PlayerRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const uint32_t bell = EResourceManager::CalcId("BELL_TONE", true);
    const uint32_t hum = EResourceManager::CalcId("HUM_TONE", true);
    m_disc.AddType(
        "samples",
        {{bell, WriteSampleResource(MakeTone(6400, 880.0, 32000, 9000.0), nullptr, 32000, false)},
         {hum, WriteSampleResource(MakeTone(3200, 200.0, 32000, 6000.0), nullptr, 32000, true)}});
    m_disc.AddType("soundtrackdatas",
                   {{EResourceManager::CalcId("BELL_TRACK", true),
                     AssembleSoundTrackResource("BELL_TRACK", "noteon\nwaitnote\nend\n")},
                    {EResourceManager::CalcId("HUM_TRACK", true),
                     AssembleSoundTrackResource("HUM_TRACK", "noteon\nset r8, 30000\nwait r8\n")}});
    SoundEventFile doorbell;
    doorbell.name = "DOORBELL";
    doorbell.eventType = 1;
    doorbell.a0 = 1024;
    doorbell.b1 = 100;
    doorbell.controlGroup = 1;
    doorbell.hitLists = {{{0, bell}}};
    doorbell.soundTrackId = EResourceManager::CalcId("BELL_TRACK", true);
    SoundEventFile fridge = doorbell;
    fridge.name = "FRIDGE";
    fridge.a2 = 1;
    fridge.c3 = 60;
    fridge.hitLists = {{{0, hum}}};
    fridge.soundTrackId = EResourceManager::CalcId("HUM_TRACK", true);
    std::vector<uint8_t> damaged = WriteSoundEventFile(doorbell);
    damaged.resize(damaged.size() - 4);
    m_disc.AddType("soundevents",
                   {{EResourceManager::CalcId("DOORBELL", true), WriteSoundEventFile(doorbell)},
                    {EResourceManager::CalcId("FRIDGE", true), WriteSoundEventFile(fridge)},
                    {EResourceManager::CalcId("LOST", true), damaged}});
    ASSERT_TRUE(m_disc.WriteIndex());
  }

  // Runs `script` once per frame (with the frame number) for `frames` frames of `ms` each, with
  // the sound side started; returns the captured output.
  std::vector<int16_t> RunScene(int frames, unsigned int ms,
                                const std::function<void(int, cSoundPlayer&)>& script,
                                const char* wavPath = nullptr) {
    std::vector<int16_t> out;
    const int status = restest::RunWithLoader([&] {
      AXHostReset();
      SCHostReset();
      gAudioEnabled = 1;
      _sysclock.Start();
      _ngcAudioSampleMan.Init("samples");
      g_soundtrackdataman.Init("soundtrackdatas");
      g_soundeventman.Init("soundevents");
      _ngcAudio.InitAudio();
      AXHostSetCapture(true);
      if (wavPath != nullptr) AXHostOpenWavDump(wavPath);
      cAudioInfo::SetWorld(&m_world);
      // The player's camera outlives the test: each scene starts it where a new camera looks.
      const ETuksCam fresh;
      m_camera.SetEye(fresh.GetEye());
      m_camera.SetTarget(fresh.GetTarget());
      CameraManager::GetSingleton()->SetCamera(&m_camera);
      _gd.SetFrameDrawn(true);
      SetSRandSeed(99);
      {
        cSoundPlayer player;
        SetSoundPlayer(&player);
        player.Initialize();
        player.SetGameMode(snd::kModeLive);
        ESleep sleep;
        for (int frame = 0; frame < frames; ++frame) {
          script(frame, player);
          player.Update();
          sleep.Sleep(ms);
        }
        player.QuietAll();
        player.Update();
        player.Shutdown();
      }
      if (wavPath != nullptr) AXHostCloseWavDump();
      out = AXHostTakeCapture();
      _ngcAudio.Shutdown();
      g_soundeventman.Shutdown();
      g_soundtrackdataman.Shutdown();
      _ngcAudioSampleMan.Shutdown();
      cAudioInfo::SetWorld(nullptr);
      CameraManager::GetSingleton()->SetCamera(nullptr);
      _gd.SetFrameDrawn(false);
      AXHostReset();
    });
    EXPECT_EQ(status, 0);
    return out;
  }

  ResourceArchiveTestDisc m_disc;
  SoundTestWorld m_world;
  ETuksCam& m_camera = SoundTestPlayerCamera();
};

TEST_F(PlayerRunTest, ARequestThatNeverLoadsTimesOutWhileOthersPlay) {
  size_t pendingAfterTwoSeconds = 0;
  size_t pendingAtTheEnd = 99;
  const std::vector<int16_t> out = RunScene(40, 1000, [&](int frame, cSoundPlayer& player) {
    if (frame == 0) {
      EXPECT_TRUE(player.PlayBySource("LOST", 1, 0, false));
      EXPECT_TRUE(player.PlayBySource("DOORBELL", 0, -400, false));
      // Unknown to the index: refused at once.
      EXPECT_FALSE(player.PlayBySource("NO_SUCH_SOUND", 1, 0, false));
    }
    if (frame == 2) pendingAfterTwoSeconds = player.PendingList().size();
    if (frame == 39) pendingAtTheEnd = player.PendingList().size();
  });
  // The doorbell was handed over while the lost one still waited; the lost one went after 30 s.
  EXPECT_EQ(pendingAfterTwoSeconds, 1u);
  int loudest = 0;
  for (int16_t s : out) loudest = std::max(loudest, std::abs(int(s)));
  EXPECT_GT(loudest, 1000);
  EXPECT_EQ(pendingAtTheEnd, 0u);
}

TEST_F(PlayerRunTest, QuietingASourceDropsItsRequestsThatStillLoad) {
  size_t pending = 99;
  std::vector<int16_t> out = RunScene(20, 33, [&](int frame, cSoundPlayer& player) {
    if (frame == 0) {
      m_world.m_positions[7] = EVec3(0.0f, 1.0f, 0.0f);
      EXPECT_TRUE(player.PlayBySource("FRIDGE", 7, -400, false));
      player.QuietBySourceID(7);
      pending = player.PendingList().size();
    }
  });
  EXPECT_EQ(pending, 0u);
  int loudest = 0;
  for (int16_t s : out) loudest = std::max(loudest, std::abs(int(s)));
  EXPECT_EQ(loudest, 0);
}

// A request after the first second of the clock (earlier times mean "now" to the mixer): with
// -400 it sounds once its sample has loaded, with 0 it waits until 0.4 s after the request.
TEST_F(PlayerRunTest, ADelayOfZeroStartsFourTenthsOfASecondAfterTheRequest) {
  auto firstSound = [](const std::vector<int16_t>& out) {
    for (size_t i = 0; i < out.size(); i += 2) {
      if (std::abs(int(out[i])) > 200) return static_cast<double>(i / 2) / 32000.0;
    }
    return -1.0;
  };
  constexpr int kRequestFrame = 35;
  float requestTime = 0.0f;
  const double atOnce = firstSound(RunScene(60, 33, [&](int frame, cSoundPlayer& player) {
    if (frame != kRequestFrame) return;
    requestTime = static_cast<float>(_sysclock.GetSec());
    player.PlayBySource("DOORBELL", 0, -400, false);
  }));
  ASSERT_GT(requestTime, 1.0f);
  const double later = firstSound(RunScene(60, 33, [](int frame, cSoundPlayer& player) {
    if (frame == kRequestFrame) player.PlayBySource("DOORBELL", 0, 0, false);
  }));
  ASSERT_GT(atOnce, requestTime);
  EXPECT_LT(atOnce - requestTime, 0.2);
  EXPECT_GE(later - requestTime, 0.4);
  EXPECT_LT(later - requestTime, 0.5);
}

TEST_F(PlayerRunTest, TheWavOfAScriptedSceneIsTheSameOnEveryRun) {
  // The doorbell rings, the fridge hums at the side while the camera turns, the fridge is
  // silenced, the bell rings again.
  auto scene = [this](int frame, cSoundPlayer& player) {
    if (frame == 0) {
      m_camera.SetEye(EVec3(0.0f, 0.0f, 2.0f));
      m_camera.SetTarget(EVec3(0.0f, 10.0f, 2.0f));
      m_world.m_positions[7] = EVec3(3.0f, 6.0f, 0.0f);
      player.PlayBySource("DOORBELL", 0, -400, false);
    }
    if (frame == 5) player.PlayBySource("FRIDGE", 7, -400, false);
    if (frame >= 10 && frame < 40) {
      m_camera.SetTarget(EVec3(10.0f * (frame - 10) / 30.0f, 10.0f, 2.0f));
      player.NotifyViewChange();
    }
    if (frame == 45) player.QuietBySourceID(7);
    if (frame == 50) player.PlayBySource("DOORBELL", 0, -400, false);
  };
  char pattern[] = "/tmp/sound_scene_XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string first = dir + "/first.wav";
  const std::string second = dir + "/second.wav";
  const std::vector<int16_t> a = RunScene(70, 33, scene, first.c_str());
  const std::vector<int16_t> b = RunScene(70, 33, scene, second.c_str());
  ASSERT_GT(a.size(), 32000u);
  EXPECT_EQ(a, b);
  int loudest = 0;
  for (int16_t s : a) loudest = std::max(loudest, std::abs(int(s)));
  EXPECT_GT(loudest, 1000);
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  };
  const std::vector<char> wavA = bytes(first);
  EXPECT_GT(wavA.size(), 44u + 32000u);
  EXPECT_EQ(wavA, bytes(second));
  std::remove(first.c_str());
  std::remove(second.c_str());
  std::remove(dir.c_str());
}

class PlayerEdgeTest : public SoundSceneTest {
 protected:
  static int Loudest(const std::vector<int16_t>& out) {
    int loudest = 0;
    for (int16_t s : out) loudest = std::max(loudest, std::abs(int(s)));
    return loudest;
  }
};

TEST_F(PlayerEdgeTest, QuietAllSilencesWhatPlaysAndDropsEveryPendingRequest) {
  const uint32_t tone = AddToneSample("QUIET_TONE", 450.0);
  ERSoundEvent* hum =
      AddEvent("QUIET_HUM", EventSettings({{tone}}), "noteon\nset r8, 30000\nwait r8\n");
  ASSERT_TRUE(m_player->PlayBySource("QUIET_HUM", 0, -400, false));
  Frame(4);
  ASSERT_GT(Loudest(AXHostTakeCapture()), 1000);
  // Two more requests of two sources wait for the next update.
  ASSERT_TRUE(m_player->PlayBySource("QUIET_HUM", 3, -400, false));
  ASSERT_TRUE(m_player->PlayBySource("QUIET_HUM", 0, -400, false));
  ASSERT_EQ(m_player->PendingList().size(), 2u);
  m_player->QuietAll();
  EXPECT_TRUE(m_player->PendingList().empty());
  Frame(4);
  AXHostTakeCapture();
  Frame(4);
  EXPECT_EQ(Loudest(AXHostTakeCapture()), 0);
  EXPECT_TRUE(TrackOf(hum) == nullptr || !TrackOf(hum)->IsPlaying());
}

// Only source -2 is refused, by name as by id; a null name too.
TEST_F(PlayerEdgeTest, APlayRequestFromSourceMinusTwoIsRefused) {
  AddEvent("KNOCK", EventSettings({{AddToneSample("KNOCK_TONE", 600.0)}}),
           "noteon\nwaitnote\nend\n");
  const uint32_t id = EResourceManager::CalcId("KNOCK", true);
  const struct {
    short source;
    bool queued;
  } cases[] = {{-3, true}, {-2, false}, {-1, true}, {0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const size_t before = m_player->PendingList().size();
    EXPECT_EQ(m_player->PlayBySource("KNOCK", c.source, 0, false), c.queued);
    EXPECT_EQ(m_player->PlayBySource(id, c.source, 0, false), c.queued);
    EXPECT_EQ(m_player->PendingList().size(), before + (c.queued ? 2u : 0u));
  }
  EXPECT_FALSE(m_player->PlayBySource(nullptr, 1, 0, false));
  m_player->QuietAll();
}

// A player that was never initialised pauses and resumes only its own flag, not the running mixer.
TEST_F(PlayerEdgeTest, PauseAndResumeOfAnUninitialisedPlayerLeaveTheMixerAlone) {
  const uint32_t tone = AddToneSample("STILL_TONE", 450.0);
  AddEvent("STILL_HUM", EventSettings({{tone}}), "noteon\nset r8, 30000\nwait r8\n");
  ASSERT_TRUE(m_player->PlayBySource("STILL_HUM", 0, -400, false));
  Frame(4);
  cSoundPlayer other;
  other.PauseSounds();
  EXPECT_TRUE(other.IsPaused());
  Frame(4);
  AXHostTakeCapture();
  Frame(4);
  EXPECT_NEAR(SideHz(AXHostTakeCapture(), 0), 450.0, 25.0);  // the mixer was not paused
  other.ResumeSounds();
  EXPECT_FALSE(other.IsPaused());
  EXPECT_FALSE(m_player->IsPaused());
}

// While a full-screen movie starts or plays the mode stays, even mode 5, which the mixer's own
// movie check would not stop.
TEST_F(PlayerEdgeTest, NoModeChangeDuringAMovie) {
  struct MovieTestWorld : SoundTestWorld {
    bool IsMovieStartingOrPlaying() override { return true; }
  } movie;
  cAudioInfo::SetWorld(&movie);
  m_player->SetGameMode(snd::kModeDiscError);
  m_player->SetGameMode(snd::kModeFrontEnd);
  EXPECT_EQ(m_player->GetGameMode(), snd::kModeLive);
  cAudioInfo::SetWorld(&m_world);
  m_player->SetGameMode(snd::kModeDiscError);
  EXPECT_EQ(m_player->GetGameMode(), snd::kModeDiscError);
}

// Once the player has shut its mixer down, the mode is "loading" and a mode change does nothing.
TEST_F(PlayerEdgeTest, WithoutAMixerTheModeIsLoading) {
  m_player->SetGameMode(snd::kModeFrontEnd);
  ASSERT_EQ(m_player->GetGameMode(), snd::kModeFrontEnd);
  m_player->Shutdown();
  ASSERT_EQ(g_pBoxX, nullptr);
  EXPECT_EQ(m_player->GetGameMode(), snd::kModeLoading);
  m_player->SetGameMode(snd::kModeDiscError);
  EXPECT_EQ(m_player->GetGameMode(), snd::kModeLoading);
}

}  // namespace

namespace {

// The volumes are the options record's: the setters write it (effects also as the ambient
// volume) and the getters read it; without a record the player keeps its own copy.
TEST(SoundPlayerVolumes, LiveInTheOptionsRecord) {
  cSoundPlayer player;
  ASSERT_EQ(_globals.GetOptions(), nullptr);
  player.SetOldFXVolume(40);
  EXPECT_EQ(player.GetSFXVolume(), 40);
  EXPECT_EQ(player.GetAmbientVolume(), 40);
  _globals.ReplaceOptions(new OptionsRecon());
  OptionsRecon& options = *_globals.GetOptions();
  EXPECT_EQ(player.GetSFXVolume(), 100) << "the record's, not the copy";
  player.SetOldFXVolume(30);
  player.SetMusicVolume(60);
  player.SetVOXVolume(70);
  EXPECT_EQ(options.GetEffectsVolume(), 30);
  EXPECT_EQ(options.GetThirdVolume(), 30);
  EXPECT_EQ(options.GetMusicVolume(), 60);
  EXPECT_EQ(options.GetVoiceVolume(), 70);
  options.SetMusicVolume(20);
  EXPECT_EQ(player.GetMusicVolume(), 20);
  player.SetSFXVolume(player.GetMusicVolume());
  EXPECT_EQ(player.GetSFXVolume(), 20);
  EXPECT_EQ(player.GetAmbientVolume(), 20);
  EXPECT_EQ(player.GetVOXVolume(), 70);
  _globals.ReplaceOptions(nullptr);
}

}  // namespace
