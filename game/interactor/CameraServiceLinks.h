// The game's answers to the game camera's services (the selected person and its animator, player
// 0's interactor, the simulator's pause and clock, the game-wide director and modes, the lots
// layout), installed once at start-up.
#pragma once

void InstallCameraServiceLinks();
