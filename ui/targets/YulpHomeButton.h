// The HOME-button menu of the system screens. What exists of it is the entry the console's
// disc-error loop calls, through the engine's hook (EngineHooks.h), and the switch the loading
// screen turns off while a load shows.
// PENDING(YulpHomeButton): the menu itself (its driver, layout, sounds and the icon that tells that
// the menu is not available).
#pragma once

#include <cstdint>

// Called on every pass of the disc-error loop: draws the not-available icon into the frame buffer
// after a HOME press and answers 1 while it did (the caller then shows the frame buffer again), 0
// otherwise. The HOME-button layer is not initialised yet, so it draws nothing and answers 0.
int HomeButton_DiskEjectUpdate();

class YulpHomeButton {
 public:
  static void Enable() { s_enabled = true; }
  // Switches the menu off; the arguments are the menu's (the loading screen passes 0 and 200).
  static void Disable(int32_t a, int32_t b) { s_enabled = false; }
  static bool IsEnabled() { return s_enabled; }

 private:
  static bool s_enabled;
};
