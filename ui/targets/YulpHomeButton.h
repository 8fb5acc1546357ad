// The HOME-button menu of the system screens. What exists of it is the entry the console's
// disc-error loop calls, through the engine's hook (EngineHooks.h).
// PENDING(YulpHomeButton): the menu itself (its driver, layout, sounds and the icon that tells that
// the menu is not available).
#pragma once

// Called on every pass of the disc-error loop: draws the not-available icon into the frame buffer
// after a HOME press and answers 1 while it did (the caller then shows the frame buffer again), 0
// otherwise. The HOME-button layer is not initialised yet, so it draws nothing and answers 0.
int HomeButton_DiskEjectUpdate();
