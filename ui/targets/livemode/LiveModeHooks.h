// The live-mode screens' answers to the simulation: the live-mode service (speed, moodlets,
// notifications), the behaviour dialogs' notifications, the action queue's upper-left panel, the
// household's funds and the panel's super-mood start for the mood bar. InstallGameUi adds them; tests install them the same way.
#pragma once

struct HouseholdServices;

void AddLiveModeHooks(HouseholdServices* household);
// Removes the services again (for tests).
void RemoveLiveModeHooks();
