// The interactor module's answers to the game flow's interactor service (player 0's interactor,
// the module's start-up, shut-down and frame), installed once at start-up.
#pragma once

void InstallInteractorServiceLinks();
