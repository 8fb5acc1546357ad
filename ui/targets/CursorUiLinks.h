// The screens' answers to the interactors' cursor service (the UI cursor, UI sounds, the in-game
// pie menu and the HUD), installed by InstallGameUi.
#pragma once

void InstallCursorUi();
