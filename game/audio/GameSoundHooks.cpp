#include "game/audio/GameSoundHooks.h"

#include "engine/core/EApp.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/GameSound.h"
#include "game/audio/cAudioInfo.h"
#include "game/audio/SyncAudio.h"
#include "game/audio/cIGZSnd.h"
#include "game/audio/cSoundPlayer.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/objects/TransportHooks.h"
#include "game/simulator/persons/Globs.h"

namespace {

// What the game's state tells the mixer: whether live mode exists, whether a lot is loaded (the
// in-game ambient score starts only then) and whether a full-screen movie holds the sound. The
// rest (persons and objects) keeps the empty world's answers.
class GameAudioWorld : public cAudioWorld {
 public:
  bool HasLiveMode() override { return _gd.GetLiveMode() != nullptr; }
  bool HasCurrentHouse() override { return _globals.GetCurHouse() != nullptr; }
  bool IsMovieStartingOrPlaying() override {
    return _pApp != nullptr && (_pApp->IsMovieStarting() || _pApp->IsMoviePlaying());
  }
};
GameAudioWorld s_gameAudioWorld;

}  // namespace

void InstallGameSound() {
  cAudioInfo::SetWorld(&s_gameAudioWorld);
  GameSound sound = GetGameSound();
  sound.setGameMode = [](int32_t mode) {
    if (cSoundPlayer* player = GetSoundPlayer()) player->SetGameMode(static_cast<snd::eMode>(mode));
  };
  sound.resumeSounds = [] {
    if (cSoundPlayer* player = GetSoundPlayer()) player->ResumeSounds();
  };
  sound.soundSystemExists = [] { return g_pSndSys != nullptr; };
  sound.updateSoundPlayer = [] {
    if (cSoundPlayer* player = GetSoundPlayer()) player->Update();
  };
  sound.quietAll = [] {
    if (cSoundPlayer* player = GetSoundPlayer()) player->QuietAll();
  };
  sound.enableSound = [](bool on) {
    if (cSoundPlayer* player = GetSoundPlayer()) player->EnableSound(on);
  };
  sound.setOldFXVolume = [](int percent) {
    if (cSoundPlayer* player = GetSoundPlayer()) player->SetOldFXVolume(percent);
  };
  // playUISound is the UI sound player's PlaySound, installed by the UI layer (InstallGameUi).
  SetGameSound(sound);
  InstallSyncAudioService();
  // The play-sound and kill-sounds primitives of the behaviour machine.
  PresentationHooks& presentation = cXObject::sPresentationHooks;
  presentation.playBySource = [](uint32_t event, short source, int delay, bool footstep,
                                 const char* name) {
    if (cSoundPlayer* player = GetSoundPlayer())
      player->PlayBySource(event, source, delay, footstep, name);
  };
  presentation.quietBySourceID = [](int source) {
    if (cSoundPlayer* player = GetSoundPlayer()) player->QuietBySourceID(source);
  };
  // The game singletons make the sound player at start-up and delete it at shutdown.
  GameSingletonMakers makers = GetGameSingletonMakers();
  makers.makeSoundPlayer = [] {
    auto* player = new cSoundPlayer;
    player->Initialize();
    SetSoundPlayer(player);
  };
  makers.deleteSoundPlayer = [] {
    cSoundPlayer* player = GetSoundPlayer();
    if (player == nullptr) return;
    player->Shutdown();
    SetSoundPlayer(nullptr);
    delete player;
  };
  SetGameSingletonMakers(makers);
  // Vehicles start and stop their engines through the sound player.
  TransportHooks& rides = GetTransportHooks();
  rides.playSound = [](const char* name, short source) {
    if (cSoundPlayer* player = GetSoundPlayer()) player->PlayBySource(name, source, cSoundPlayer::kDelayAtOnce, false);
  };
  rides.quietSource = [](short source) {
    if (cSoundPlayer* player = GetSoundPlayer()) player->QuietBySourceID(source);
  };
}
