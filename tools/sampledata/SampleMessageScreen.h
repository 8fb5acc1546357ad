// The sample message screen's movie "TRC": the screen the system message queue shows its messages
// on through the clip "_root.TRC". It shows a dimmed backdrop over the screen below, the message's
// window, up to two buttons and a highlight over the current button, and it keeps the movie side
// of the queue's names:
// - once up it asks "TRC_exists" and, answered "loaded", reports "pvn7_trc_window_ready";
// - "Engine_init_flash" reads "TRC_nbButtons", "TRC_lvl0_selected" and "TRC_windowMode", shows
//   that many buttons (side by side, or one above the other and wider in mode 2), puts the
//   highlight on the selected one, and reports "TRC_showTRC" (its show animation is complete);
// - left and up (key codes 37, 38) and right and down (39, 40) move the highlight between the
//   buttons and report "TRC_Highlight" = "lvl0_trc_N"; A (88) reports "TRC_Choice" =
//   "lvl0_trc_N"; a message without buttons takes no key;
// - "Engine_setScreenToTop_Flash" counts the times the game put the message above a new screen.
// The clip makes itself "_root.TRC" (a member of level 0) as it starts, whatever level the root
// movie loads it into; the root movie forgets the name when it removes the screen.
#pragma once

#include <string>
#include <vector>

struct SampleResource;

// The movie's source in tools/kelmovie's assembler language.
std::string SampleMessageScreenMovieSource();

// Adds the UI bundle "TRC" (the movie, its constants and its geometry) to the set.
void SampleAddMessageScreen(std::vector<SampleResource>* out);
