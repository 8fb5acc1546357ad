// The sample pie menu's movie "PM1": the interaction menu live mode opens over a piece of
// furniture, loaded by the root movie as the screen "PM1" when a level starts. Eight buttons stand
// in a ring around the middle of the screen, each with its label, a dimmed look when the entry is
// not enabled and a marker when it opens a sub-menu, and a highlight over the current one.
// It keeps the movie side of the menu's names:
// - once up it makes itself "_root.PM1", asks "PM1_exists" and, answered "loaded", reports
//   "pvn7_pie_menu_ready" and the longest plain label it shows ("PM1_maxChar");
// - every frame while it shows nothing it asks "PM1_isEnable_0", which the game answers only while
//   its menu is active; an answer reports "PM1_Show" and the game draws the menu;
// - "Engine_ShowPieMenu_Flash" (slots, and two numbers the movie keeps) shows that many buttons,
//   reading each one's "PM1_isEnable_N", "PM1_subMenu_N" and label "PM1_btnLabel_N";
//   "Engine_HidePieMenu_Flash" hides them, and the movie shows nothing again until the game's menu
//   has gone inactive once;
// - keys while it shows: left and up (37, 38) and right and down (39, 40) move the highlight round
//   the ring and report "PM1_mouseOver" = N; A (88) reports "PM1_Choice" = N; B (84) reports
//   "PM1_Choice" = "-1" (back, or away at the top).
// - a key on the frame the menu came up or the next is not taken: the press that opened the menu
//   is not also a choice in it.
// The movie's own state: "shown", "count", "arg1", "arg2", "hi", "shows", "latched", "tick" (the
// frames since it loaded), "shownAt" (the tick it last showed), "en0".."en7" and "sub0".."sub7".
#pragma once

#include <string>
#include <vector>

#include "tools/kelmovie/KelGeometryWriter.h"

struct SampleResource;

// The movie's source in tools/kelmovie's assembler language.
std::string SamplePieMenuMovieSource();
// The shapes of its buttons, highlight and markers.
std::vector<KelGeoEntry> SamplePieMenuGeometry();

// Adds the UI bundle "PM1" (the movie, its constants and its geometry) to the set.
void SampleAddPieMenu(std::vector<SampleResource>* out);
