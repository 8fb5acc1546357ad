/*
 * Drives the sound mode manager through the sound player, frame by frame, against a music device
 * that records what it is told to play. Typically a test sets the volumes and a mode, runs some
 * frames and then checks the device's list of started tracks, its volume and its playing flag. The
 * fixture puts this device in place once the base scene is up and restores the normal one before
 * that scene is taken down. The last test works on a bare player without any scene.
 */
#include "game/audio/cSoundModeManager.h"

#include <string>
#include <vector>

#include "engine/ngc/EAudio.h"
#include "engine/resource/EResourceManager.h"
#include "game/audio/SoundTestBits.h"

namespace {

uint32_t ModeTrackId(const char* name) { return EResourceManager::CalcId(name, true); }

class ModeTest : public SoundSceneTest {
 protected:
  void SetUp() override {
    SoundSceneTest::SetUp();
    m_audio = new MusicTestAudio;  // becomes the audio device
  }
  // Undoes SetUp in reverse. The global device pointer has to leave the deleted object before the
  // base class takes the scene down, or that shutdown could reach a freed device.
  void TearDown() override {
    delete m_audio;
    _pActualAudio = &_ngcAudio;
    SoundSceneTest::TearDown();
  }
  cSoundModeManager& Modes() { return g_pBoxX->ModeManager(); }

  MusicTestAudio* m_audio = nullptr;
};

TEST_F(ModeTest, FrontEndMusicStartsAndFadesOutIntoLive) {
  // Set before the mode, so that the music starts at device volume 1.0 and the fade below begins
  // from the top.
  m_player->SetMusicVolume(100);
  m_player->SetGameMode(snd::kModeFrontEnd);
  Frame();
  ASSERT_EQ(m_audio->m_played, (std::vector<uint32_t>{ModeTrackId("mu_Theme")}));
  EXPECT_FLOAT_EQ(m_audio->m_volume, 1.0f);
  Frame(3);
  EXPECT_EQ(m_audio->m_played.size(), 1u);  // started once, plays on

  // Into live: a fade at rate 20 from full volume takes 52 updates.
  m_player->SetGameMode(snd::kModeLive);
  EXPECT_TRUE(Modes().IsFadingMusic());
  // Full volume is 1024, and 1024 / 20 = 51.2, so the 52nd update reaches silence. The limit of
  // 100 ends the loop if the music never stops.
  int updates = 0;
  while (m_audio->m_playing && updates < 100) {
    Frame();
    ++updates;
  }
  EXPECT_EQ(updates, 52);
  EXPECT_FALSE(Modes().IsFadingMusic());

  // Switching again during a fade cuts the music at once.
  m_player->SetGameMode(snd::kModeFrontEnd);
  Frame();
  ASSERT_TRUE(m_audio->m_playing);
  m_player->SetGameMode(snd::kModeLive);
  // Three updates are far short of the 52 of a whole fade, so the next mode change meets one that
  // is still running.
  Frame(3);
  m_player->SetGameMode(snd::kModeLoading);
  EXPECT_FALSE(m_audio->m_playing);
  EXPECT_FALSE(Modes().IsFadingMusic());
}

TEST_F(ModeTest, NoMusicWithTheMusicSettingAtZeroOrWhilePaused) {
  m_player->SetMusicVolume(0);
  m_player->SetGameMode(snd::kModeFrontEnd);
  Frame(3);
  EXPECT_TRUE(m_audio->m_played.empty());
  // The mode is not set again from here on: the music has to begin by itself once the setting is
  // above zero and the pause is over, at 50 / 100 = 0.5.
  m_player->SetMusicVolume(50);
  m_player->PauseSounds();
  Frame(3);
  EXPECT_TRUE(m_audio->m_played.empty());
  m_player->ResumeSounds();
  Frame();
  ASSERT_EQ(m_audio->m_played.size(), 1u);
  EXPECT_FLOAT_EQ(m_audio->m_volume, 0.5f);
}

TEST_F(ModeTest, PersonCreationAlternatesItsTwoTracks) {
  m_player->SetMusicVolume(100);
  m_player->SetGameMode(snd::kModePersonCreation);
  const uint32_t one = ModeTrackId("mu_RUQ01");
  const uint32_t two = ModeTrackId("mu_RUQ02");
  // Stopping the device stands for a track's natural end, so the next frame has to start another.
  // Four starts give three neighbouring pairs to compare; which track comes first is left open.
  for (int i = 0; i < 4; ++i) {
    Frame();
    m_audio->StopMusic();  // the track ended
  }
  ASSERT_EQ(m_audio->m_played.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(m_audio->m_played[i] == one || m_audio->m_played[i] == two);
    if (i > 0) {
      EXPECT_NE(m_audio->m_played[i], m_audio->m_played[i - 1]);
    }
  }
}

TEST_F(ModeTest, LoadingKeepsTheEffectsAtTheMusicSettingAndGivesThemBack) {
  m_player->SetSFXVolume(80);
  m_player->SetMusicVolume(30);
  m_player->SetGameMode(snd::kModeLoading);
  // Entering the loading mode changes the stored setting itself, not just the mixer's level, so
  // the 80 has to be remembered until the mode is left.
  EXPECT_EQ(m_player->GetSFXVolume(), 30);
  EXPECT_EQ(m_player->GetGameMode(), snd::kModeLoading);
  m_player->SetGameMode(snd::kModeFrontEnd);
  EXPECT_EQ(m_player->GetSFXVolume(), 80);
  // The effects group follows the setting on the next update.
  Frame();
  // Integer arithmetic on the 1024 scale: 81920 / 100 gives 819.
  EXPECT_EQ(g_pHitMan->ControlGroup(1)->GetVolume(), 80 * 1024 / 100);
}

TEST_F(ModeTest, AnEffectsFadeEndsWithQuietAll) {
  const uint32_t tone = AddToneSample("FADE_TONE", 500.0);
  SoundEventFile e = EventSettings({{tone}});
  e.controlGroup = 1;
  ERSoundEvent* event = AddEvent("FADING", e, "noteon\nset r8, 30000\nwait r8\n");
  m_player->SetSFXVolume(100);
  m_player->SetVOXVolume(100);
  Frame();
  ASSERT_TRUE(m_player->PlayBySource("FADING", 0, -400, false));
  Frame(2);
  ASSERT_TRUE(TrackOf(event)->IsPlaying());
  // At rate 32 the way down from 1024 takes 1024 / 32 = 32 updates.
  Modes().FadeOutSFX(32);
  int updates = 0;
  while (Modes().IsFadingSFX() && updates < 100) {
    Frame();
    ++updates;
  }
  EXPECT_EQ(updates, 32);
  // TrackOf can return null once the sound has ended, so it is tested before the track is used.
  EXPECT_TRUE(TrackOf(event) == nullptr || !TrackOf(event)->IsPlaying());
}

TEST_F(ModeTest, ModeFiveBypassesTheMixerAndAMovieBlocksModeChanges) {
  m_player->SetGameMode(snd::kModeFrontEnd);
  // Disabled mixer: events are dropped, but mode 5 goes straight to the mode manager.
  m_player->EnableSound(false);
  m_player->SetGameMode(snd::kModeLoading);
  EXPECT_EQ(m_player->GetGameMode(), snd::kModeFrontEnd);
  m_player->SetGameMode(snd::kModeDiscError);
  EXPECT_EQ(m_player->GetGameMode(), snd::kModeDiscError);
  m_player->EnableSound(true);
  struct MovieWorld : SoundTestWorld {
    bool IsMovieStartingOrPlaying() override { return true; }
  } movie;
  cAudioInfo::SetWorld(&movie);
  // The mixer is enabled again and live is an ordinary mode, so only the movie check can hold this
  // change back.
  m_player->SetGameMode(snd::kModeLive);
  EXPECT_EQ(m_player->GetGameMode(), snd::kModeDiscError);
  // The movie world is a local object, so the global must point at the fixture's world again
  // before this scope ends.
  cAudioInfo::SetWorld(&m_world);
}

// Two radios play their streams (patches without a sample) in the music group: the louder one
// has the device's one music channel.
TEST_F(ModeTest, OnlyTheLoudestPositionalMusicSourcePlays) {
  const uint32_t rock = ModeTrackId("STREAM_ROCK");
  const uint32_t jazz = ModeTrackId("STREAM_JAZZ");
  SoundEventFile radio = EventSettings({});
  radio.controlGroup = 2;
  radio.a2 = 1;
  radio.c3 = 120;
  // The stream's id takes the first place of the pair; the 0 in the second means that there is no
  // sample.
  radio.hitLists = {{{rock, 0}}};
  ERSoundEvent* rockEvent = AddEvent("RADIO_ROCK", radio, "noteon\nset r8, 30000\nwait r8\n");
  radio.hitLists = {{{jazz, 0}}};
  AddEvent("RADIO_JAZZ", radio, "noteon\nset r8, 30000\nwait r8\n");
  m_world.m_positions[11] = EVec3(0.0f, 5.0f, 0.0f);   // 2 from the listener
  m_world.m_positions[12] = EVec3(0.0f, 15.0f, 0.0f);  // 12 from it
  Frame();  // the music fade of entering the live mode ends while nothing plays
  ASSERT_FALSE(Modes().IsFadingMusic());
  ASSERT_TRUE(m_player->PlayBySource("RADIO_ROCK", 11, -400, false));
  Frame(3);
  // The rock stream has had three frames alone, so this checks that a quieter newcomer does not
  // displace a running stream.
  ASSERT_TRUE(m_player->PlayBySource("RADIO_JAZZ", 12, -400, false));
  Frame(3);
  ASSERT_FALSE(m_audio->m_played.empty());
  EXPECT_EQ(m_audio->m_played.back(), rock);
  EXPECT_TRUE(m_audio->m_playing);
  EXPECT_EQ(g_pBoxX->CurrentMusicSource().event, rockEvent);
  // The jazz radio comes close: it takes the channel.
  m_world.m_positions[12] = EVec3(0.0f, 3.5f, 0.0f);
  // The listener is at y = 3, so the jazz is now 0.5 away and the rock 11.
  m_world.m_positions[11] = EVec3(0.0f, 14.0f, 0.0f);
  Frame(3);
  EXPECT_EQ(m_audio->m_played.back(), jazz);
  EXPECT_TRUE(m_audio->m_playing);
  // The instance is the source number that was passed to PlayBySource.
  EXPECT_EQ(g_pBoxX->CurrentMusicSource().instance, 12);
}

// With no mixer the mode reads as loading and a play request is refused, but the pause flag and
// the volume settings belong to the player and work without Initialize.
TEST(SoundPlayerAlone, WithoutInitialisingPauseAndModeStillAnswer) {
  cSoundPlayer player;
  player.PauseSounds();
  EXPECT_TRUE(player.IsPaused());
  player.ResumeSounds();
  EXPECT_FALSE(player.IsPaused());
  EXPECT_EQ(player.GetGameMode(), snd::kModeLoading);
  EXPECT_FALSE(player.PlayBySource("ANYTHING", 1, 0, false));
  player.SetMusicVolume(40);  // stored even so
  EXPECT_EQ(player.GetMusicVolume(), 40);
}

}  // namespace
