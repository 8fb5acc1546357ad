#include "game/app/GameSound.h"

#include "engine/resource/EResourceManager.h"

namespace {
GameSound s_gameSound;
}  // namespace

void SetGameSound(const GameSound& sound) { s_gameSound = sound; }
const GameSound& GetGameSound() { return s_gameSound; }

void PlayUISound(const char* name) {
  if (s_gameSound.playUISound != nullptr) {
    s_gameSound.playUISound(EResourceManager::CalcId(name, true));
  }
}
