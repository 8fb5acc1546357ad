/*
 * Keeps the installed sound callbacks in one file-local table; each wrapper tests its own pointer
 * before calling, so a partly filled table works.
 */
#include "game/app/GameSound.h"

#include "engine/resource/EResourceManager.h"

namespace {
GameSound s_gameSound;
}  // namespace

// Replaces the whole table by copy, so a member left null drops the answer installed before.
void SetGameSound(const GameSound& sound) { s_gameSound = sound; }
// The reference shows later installs too; copy the struct to restore it afterwards.
const GameSound& GetGameSound() { return s_gameSound; }

void PlayUISound(const char* name) {
  if (s_gameSound.playUISound != nullptr) {
    s_gameSound.playUISound(EResourceManager::CalcId(name, true));
  }
}

void GameSoundSetMode(int32_t mode) {
  if (s_gameSound.setGameMode != nullptr) s_gameSound.setGameMode(mode);
}

void GameSoundQuietAll() {
  if (s_gameSound.quietAll != nullptr) s_gameSound.quietAll();
}

void GameSoundEnable(bool on) {
  if (s_gameSound.enableSound != nullptr) s_gameSound.enableSound(on);
}

void GameSoundSetOldFXVolume(int percent) {
  if (s_gameSound.setOldFXVolume != nullptr) s_gameSound.setOldFXVolume(percent);
}

void GameSoundFadeOutMusicAndSFX(unsigned int time) {
  if (s_gameSound.fadeOutMusicAndSFX != nullptr) s_gameSound.fadeOutMusicAndSFX(time);
}

void GameSoundFreeUnusedSounds() {
  if (s_gameSound.freeUnusedSounds != nullptr) s_gameSound.freeUnusedSounds();
}
