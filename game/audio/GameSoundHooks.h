// The sound side's answers to what the application asks of sound (GameSound of game/app). The game
// program installs them once at start-up, before the game's main runs.
#pragma once

// Installs the sound player's mode change and resume, and whether the sound system exists; they act
// on the sound player of the moment (GetSoundPlayer) and do nothing without one. What another layer
// installed (the UI sound) stays. Also installs the sync-audio primitive's service and the sound
// player's maker among the game singletons' makers.
void InstallGameSound();
