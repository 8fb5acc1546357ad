// The screens' answers to what the engine asks of the layers above it. The game program installs
// them once at start-up, before the game's main runs and before the console's event thread starts.
#pragma once

// Installs the event thread's hooks: whether a background save runs (the save screen's flag) and
// the HOME menu's drawing over a disc-error message.
void InstallEngineHooks();
