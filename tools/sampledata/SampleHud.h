// The sample HUD's movie "H2D": the level's HUD screen, which the root movie loads for the HUD's
// widget layout. It shows a clock panel and keeps the movie side of the HUD's names:
// - once up it makes itself "_root.H2D", asks "H2D_exists" and, answered "loaded", opens;
// - every frame while open it reads the UI database's clock values "uidb:i:hours", "uidb:i:mins",
//   "uidb:s:meridian" and "uidb:s:dayofweek" into its texts "clock" ("8:05 am") and "day";
// - it gives the root movie the functions the HUD calls on it: "showHud" and "hideHud" ("hud" 1
//   or 0), "setHUDMode" (value, mode: "modeValue", "mode"), "hudShowButtons" and "hudHideButtons"
//   (the clock panel shown or hidden, "buttons"), "hudSetAlpha" (the panel's alpha, "alpha"),
//   "rspSetAlpha" ("rspAlpha"), "hudSel" (column, row: "sel" "C:R") and "hudDeSelectAll" ("sel"
//   empty);
// - the layout's one button, the remote's B (key code 84, the back command), reports
//   "H2D_CANCEL" while the screen takes input ("inputOn", which the root movie sets) and is not
//   suspended under another screen ("screenCommand" hears "SuspendScreen" and "RestoreScreen").
// The HUD's speed is the held fast command, which the game reads from the controller itself; the
// movie has no speed key.
#pragma once

#include <string>
#include <vector>

struct SampleResource;

// The movie's source in tools/kelmovie's assembler language.
std::string SampleHudMovieSource();

// Adds the UI bundle "H2D" (the movie, its constants and its geometry) to the set.
void SampleAddHud(std::vector<SampleResource>* out);
