#include "game/audio/GameSoundHooks.h"

#include "engine/core/EApp.h"
#include "game/app/BG.h"
#include "game/app/GameSound.h"
#include "game/app/GameUi.h"
#include "game/audio/SoundTestBits.h"
#include "game/audio/cAudioInfo.h"
#include "game/audio/cBoxX.h"
#include "game/audio/cGZSndSys.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/objects/TransportHooks.h"
#include "game/statemachine/StateMachineFlow.h"

namespace {

class GameSoundHooksTest : public SoundSceneTest {
 protected:
  void SetUp() override {
    SoundSceneTest::SetUp();
    m_saved = GetGameSound();
    m_savedPresentation = cXObject::sPresentationHooks;
    InstallGameSound();
  }
  void TearDown() override {
    GetTransportHooks().playSound = nullptr;
    GetTransportHooks().quietSource = nullptr;
    SetGameSound(m_saved);
    cXObject::sPresentationHooks = m_savedPresentation;
    SoundSceneTest::TearDown();
  }
  GameSound m_saved;
  PresentationHooks m_savedPresentation;
};

// An application whose full-screen movie starts or plays, on its own terms.
class MovieApp : public EApp {
 public:
  bool starting = false;
  bool playing = false;
  bool IsMovieStarting() override { return starting; }
  bool IsMoviePlaying() override { return playing; }
};

// The game tells the mixer that a full-screen movie holds the sound, whether the movie is still
// starting or already playing; without an application there is no movie.
TEST_F(GameSoundHooksTest, TheMixerHearsOfAFullScreenMovieStartingOrPlaying) {
  EApp* saved = _pApp;
  _pApp = nullptr;
  EXPECT_FALSE(cAudioInfo::World().IsMovieStartingOrPlaying());
  {
    MovieApp app;
    EXPECT_FALSE(cAudioInfo::World().IsMovieStartingOrPlaying());
    app.starting = true;
    EXPECT_TRUE(cAudioInfo::World().IsMovieStartingOrPlaying());
    app.starting = false;
    app.playing = true;
    EXPECT_TRUE(cAudioInfo::World().IsMovieStartingOrPlaying());
  }
  _pApp = saved;
}

// The mixer's person creation: only in the family-creation and wardrobe flow states; the person
// made there is female when the creation screens' gender flags are 0x2000 (male 0x1000, none 0).
TEST_F(GameSoundHooksTest, PersonCreationIsTheTwoCreationStatesWithTheScreensGender) {
  static uint32_t s_flags = 0;
  const GameUi savedUi = GetGameUi();
  GameUi ui = savedUi;
  ui.creationGenderFlags = [] { return s_flags; };
  SetGameUi(ui);
  const StateMachineFlow::eGameState savedState = StateMachineFlow::GetCurrentState();
  const StateMachineFlow::eGameState savedRequest = StateMachineFlow::GetFlowRequest();
  struct Case {
    StateMachineFlow::eGameState state;
    bool creating;
  } cases[] = {{StateMachineFlow::GAMESTATE_CREATE_FAMILY, true},
               {StateMachineFlow::GAMESTATE_WARDROBE, true},
               {StateMachineFlow::GAMESTATE_LIVE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.state));
    StateMachineFlow::SetFlowRequest(c.state);
    StateMachineFlow::AcceptFlowRequest();
    EXPECT_EQ(cAudioInfo::World().IsInPersonCreation(), c.creating);
  }
  for (uint32_t flags : {0x2000u, 0x1000u, 0u}) {
    s_flags = flags;
    EXPECT_EQ(cAudioInfo::World().IsCreatedPersonFemale(), flags == 0x2000u) << flags;
  }
  ui.creationGenderFlags = nullptr;
  SetGameUi(ui);
  EXPECT_FALSE(cAudioInfo::World().IsCreatedPersonFemale()) << "no creation screens";
  StateMachineFlow::SetFlowRequest(savedState);
  StateMachineFlow::AcceptFlowRequest();
  StateMachineFlow::SetFlowRequest(savedRequest);
  SetGameUi(savedUi);
}

// The end of a lot's load: the paused sound in the loading mode comes back in the live mode.
TEST_F(GameSoundHooksTest, TheEndOfALoadResumesTheSoundPlayerInLiveMode) {
  const uint32_t tone = AddToneSample("LOAD_TONE", 450.0);
  AddEvent("LOAD_HUM", EventSettings({{tone}}), "noteon\nset r8, 30000\nwait r8\n");
  ASSERT_TRUE(m_player->PlayBySource("LOAD_HUM", 0, -400, false));
  Frame(4);
  m_player->SetGameMode(snd::kModeLoading);
  m_player->PauseSounds();
  Frame(4);
  AXHostTakeCapture();
  Frame(4);
  ASSERT_EQ(SideHz(AXHostTakeCapture(), 0), 0.0);  // a paused effect holds still
  BGCall_SetGameModeAndResumeSounds();
  EXPECT_EQ(m_player->GetGameMode(), snd::kModeLive);
  EXPECT_FALSE(m_player->IsPaused());
  Frame(4);
  AXHostTakeCapture();
  Frame(4);
  EXPECT_NEAR(SideHz(AXHostTakeCapture(), 0), 450.0, 25.0);
}

TEST_F(GameSoundHooksTest, TheSoundSystemExistsWhileThePlayerHasOne) {
  const GameSound& sound = GetGameSound();
  ASSERT_NE(sound.soundSystemExists, nullptr);
  EXPECT_TRUE(sound.soundSystemExists());
  StopSound();
  EXPECT_FALSE(sound.soundSystemExists());
  // No player: the mode change and the resume do nothing.
  BGCall_SetGameModeAndResumeSounds();
}

// The behaviour machine's sound primitives reach the player; without one they do nothing.
TEST_F(GameSoundHooksTest, TheSoundPrimitivesReachThePlayer) {
  const uint32_t tone = AddToneSample("PRIM_TONE", 450.0);
  AddEvent("PRIM_HUM", EventSettings({{tone}}), "noteon\nset r8, 30000\nwait r8\n");
  const PresentationHooks& hooks = cXObject::sPresentationHooks;
  ASSERT_NE(hooks.playBySource, nullptr);
  ASSERT_NE(hooks.quietBySourceID, nullptr);
  ASSERT_TRUE(m_player->PlayBySource("PRIM_HUM", 9, -400, false));
  ASSERT_EQ(m_player->PendingList().size(), 1u);
  hooks.quietBySourceID(9);
  EXPECT_EQ(m_player->PendingList().size(), 0u);
  StopSound();
  hooks.playBySource(1, 9, -400, false, nullptr);
  hooks.quietBySourceID(9);
}

// The game states' fade reaches the mixer's sound-mode manager, music and effects alike; without
// a mixer it does nothing.
TEST_F(GameSoundHooksTest, TheStatesFadeReachesTheMixersModeManager) {
  ASSERT_NE(g_pBoxX, nullptr);
  cSoundModeManager& modes = g_pBoxX->ModeManager();
  for (int i = 0; i < 200 && (modes.IsFadingMusic() || modes.IsFadingSFX()); ++i) Frame();
  ASSERT_FALSE(modes.IsFadingMusic());
  ASSERT_FALSE(modes.IsFadingSFX());
  GameSoundFadeOutMusicAndSFX(kGameSoundStateFadeTime);
  EXPECT_TRUE(modes.IsFadingMusic());
  EXPECT_TRUE(modes.IsFadingSFX());
  StopSound();
  ASSERT_EQ(g_pBoxX, nullptr);
  GameSoundFadeOutMusicAndSFX(kGameSoundStateFadeTime);
}

// An effect nobody references is freed at once, even while its last fade runs; one still held
// stays.
TEST_F(GameSoundHooksTest, FreeingUnusedSoundsDeletesOnlyTheUnreferencedEffects) {
  class Watched : public cGZSnd {
   public:
    Watched(uint32_t sampleId, bool* gone) : cGZSnd(sampleId, 0.0f, false), m_gone(gone) {}
    ~Watched() override { *m_gone = true; }

   private:
    bool* m_gone;
  };
  const uint32_t tone = AddToneSample("UNUSED_TONE", 300.0);
  bool releasedGone = false;
  bool heldGone = false;
  auto* released = new Watched(tone, &releasedGone);
  auto* held = new Watched(tone, &heldGone);
  for (cGZSnd* e : {static_cast<cGZSnd*>(released), static_cast<cGZSnd*>(held)}) {
    e->SetVolume(1024);
    e->Play();
  }
  _gzSndSys->Update();
  released->Release();
  ASSERT_FALSE(releasedGone);  // still fading
  GameSoundFreeUnusedSounds();
  EXPECT_TRUE(releasedGone);
  EXPECT_FALSE(heldGone);
  held->Release();
  StopSound();  // the watched flags outlive every effect
}

// A vehicle's engine sound goes to the sound player as a request for the vehicle.
TEST_F(GameSoundHooksTest, VehiclesPlayTheirSoundsThroughTheSoundPlayer) {
  ASSERT_NE(nullptr, GetTransportHooks().playSound);
  const uint32_t tone = AddToneSample("ENGINE_TONE", 220.0);
  AddEvent("veh_start_loop_sedan", EventSettings({{tone}}), "noteon\nset r8, 30000\nwait r8\n");
  const size_t before = m_player->PendingList().size();
  GetTransportHooks().playSound("veh_start_loop_sedan", 12);
  ASSERT_EQ(before + 1, m_player->PendingList().size());
  EXPECT_EQ(12, m_player->PendingList().back().source);
  GetTransportHooks().quietSource(12);
}

}  // namespace
