// The sample main menu's movie "AMM": the screen the main menu's target drives through the clip
// "_root.AMM". It shows a backdrop, the three entries (dimmed when the game says an entry is not
// enabled, yet more than half opaque: the viewer's alpha test drops fainter fills), a highlight
// over the current entry, a credits panel and the bonus badge, and it keeps the movie side of the
// menu's names:
// - up and down (key codes 38, 40) move the highlight between entries 0..2 and report
//   "AMM_Highlight" = "mainMenu_N"; A (88) on an enabled entry reports "AMM_Choice" = "mainMenu_N";
//   B (84) on the save-slot page reports "AMM_Back"; C (67) on the main page shows the credits
//   ("AMM_Credits" = "1") and B while they show hides them ("0");
// - once up it asks "AMM_exists" and, answered "loaded", reports "pvn7_animated_main_menu_ready";
// - the game's functions on the clip: "Engine_updateMainMenu_Flash" reads "AMM_mainMenu_selected"
//   and "AMM_grid1Enable_0..2"; "Engine_playMenuTransition_Flash" turns to the save-slot page and
//   reports "AMM_menuTransitionEnd"; "Engine_backFirstMenu_Flash" turns back and reports
//   "AMM_menuOutEnd"; "Engine_setSavedGameDescription_Flash" reads "AMM_tukNum";
//   "Engine_showCredits_Flash" reads "AMM_creditsNumBlocks" and shows the panel,
//   "Engine_hideCredits_Flash" hides it; "Engine_showKarmaUnlock_Flash" shows the badge;
//   "Engine_setMenuTitle_Flash" counts the titles asked for.
// The clip makes itself "_root.AMM" (a member of level 0) as it starts, whatever level the root
// movie loads it into; the root movie forgets the name when it removes the screen.
#pragma once

#include <string>
#include <vector>

struct SampleResource;

// The movie's source in tools/kelmovie's assembler language.
std::string SampleMenuScreenMovieSource();

// Adds the UI bundle "AMM" (the movie, its constants and its geometry) to the set.
void SampleAddMainMenu(std::vector<SampleResource>* out);
