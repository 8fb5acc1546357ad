// What the application asks of sound, which lives in the layers above it: the game's sound player
// (its sound mode, resuming every sound, whether its sound system exists) and the user interface's
// sound player (a UI sound by resource id). The layers install their answers at start-up, the
// game's sound player's through InstallGameSound of game/audio; a member left null does nothing and
// answers false.
#pragma once

#include <cstdint>

struct GameSound {
  // cSoundPlayer::SetGameMode and cSoundPlayer::ResumeSounds.
  void (*setGameMode)(int32_t mode) = nullptr;
  void (*resumeSounds)() = nullptr;
  // Whether the game's sound system was created (g_pSndSys).
  bool (*soundSystemExists)() = nullptr;
  // UIAUDIO::PlaySound: a UI sound by the resource id of its sample.
  void (*playUISound)(uint32_t soundId) = nullptr;
  // The sound player's per-frame update (cSoundPlayer::Update), when there is a player.
  void (*updateSoundPlayer)() = nullptr;
  // cSoundPlayer::QuietAll and EnableSound: every sound silenced; sound on or off.
  void (*quietAll)() = nullptr;
  void (*enableSound)(bool on) = nullptr;
  // cSoundPlayer::SetOldFXVolume: the effects (and ambient) volume, a percentage 0 to 100.
  void (*setOldFXVolume)(int percent) = nullptr;
  // cSoundPlayer::NotifyViewChange: the game camera's view changed this frame.
  void (*notifyViewChange)() = nullptr;
  // The mixer's sound-mode manager (cSoundModeManager::FadeOutMusic and FadeOutSFX): music and
  // effects fade out over the given time value; nothing when there is no mixer.
  void (*fadeOutMusicAndSFX)(unsigned int time) = nullptr;
  // cGZSndSys::FreeUnusedSounds: the sound effects nothing references any more are freed.
  void (*freeUnusedSounds)() = nullptr;
};

// The fade the game states ask for when a lot is reset or a house is unloaded or loaded.
constexpr unsigned int kGameSoundStateFadeTime = 0x20;

// The same calls on the installed answers; each does nothing where none is installed.
void GameSoundSetMode(int32_t mode);
void GameSoundQuietAll();
void GameSoundEnable(bool on);
void GameSoundSetOldFXVolume(int percent);
void GameSoundFadeOutMusicAndSFX(unsigned int time);
void GameSoundFreeUnusedSounds();

// Installed at start-up, before the game runs; read on the application thread.
void SetGameSound(const GameSound& sound);
const GameSound& GetGameSound();

// Plays the UI sound of that name (the case-folded name hash) when a player is installed.
void PlayUISound(const char* name);
