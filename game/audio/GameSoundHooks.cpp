#include "game/audio/GameSoundHooks.h"

#include "game/app/GameSound.h"
#include "game/audio/SyncAudio.h"
#include "game/audio/cIGZSnd.h"
#include "game/audio/cSoundPlayer.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/objects/TransportHooks.h"
#include "game/simulator/persons/Globs.h"

void InstallGameSound() {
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
