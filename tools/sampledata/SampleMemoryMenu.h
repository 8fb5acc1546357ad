// The sample memory-device menu's movie "M2M": a root movie whose "cmdProc" plays the movie side
// of the menu's widget screen, and which draws the list page it is told about:
// - "LoadWidget" with the "M2M" layout: keeps each entry's text source (the markup's "gi" of
//   "M2M_button0..2", read by the game through the menu's localizable names), asks "M2M_exists"
//   and, answered "loaded", reports "M2M_loaded";
// - "Reflow" blocks: "M2M" shown or hidden (variable "shown"), each entry's "Enable" /
//   "DisableWithError" ("en0..2"), shown or hidden ("vis0..2"), and "Select" / "Unselect" (the
//   highlighted entry "sel", -1 when none);
// - "Tween" blocks report their callback name as set; "SetHandlesInput" for "M2M" turns the keys
//   on or off; "RemoveScreen" forgets the screen and, on the next frame, reports
//   "USM_screen_unloaded";
// - the player's keys while the screen is loaded and takes input: up (key code 38) and down (40)
//   report "M2M_DPAD_UP" / "M2M_DPAD_DOWN", A (88) "M2M_X_BUTTON", B (84) "M2M_CANCEL_BUTTON".
// It reports "pvn7_root_ready" as it starts, as a root movie does.
#pragma once

#include <string>
#include <vector>

struct SampleResource;

// The movie's source in tools/kelmovie's assembler language.
std::string SampleMemoryMenuMovieSource();

// Adds the UI bundle "M2M" (the movie, its constants and its geometry) to the set.
void SampleAddMemoryMenu(std::vector<SampleResource>* out);
