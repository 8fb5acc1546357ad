// The sample person menu's movie "SM1" (screen 25): the ten categories down the left
// ("getloc:SM1_lvl0_title_N"), the rows of the selected one beside them
// ("getloc:SM1_lvl1_title_N", as many as "SM1_lvl1_maxItems"), and the panel of the current row
// on the right, by "SM1_menuType":
// - 1, the needs: six names ("getloc:SM1_needsNameN") over bars filled to
//   "SM1_needsPercentage_N" (a need "Engine_setNeedEnable" turned off stays empty);
// - 2, the moodlets: up to twelve rows of name, hours left and points ("SM1_needsMoodletsMax");
// - 0, a grid panel: once the game has filled its page ("Engine_updateGrid1List_Flash" and
//   "Engine_updateGrid1ListProperties_Flash" with the sub-menu type) the five cells of the page
//   on show, each a name and a detail (the relationships' name and family text for type 4), or
//   the no-item text.
// Keys: up and down move within the column in focus; right or A goes into the rows, A on a row
// enters its panel ("SM1_Choice" "lvl1_N"), where up, down, A, left and right pick and page the
// cells; B steps back a level and, on the categories, closes the menu ("SM1_Choice" "-1").
// After each move it reports "SM1_0_ready" on the next frame, so a grid panel fills its first
// page. Up, it reports "pvn7_main_tuk_menu_ready".
#pragma once

#include <string>
#include <vector>

struct SampleResource;

std::string SampleTukMenuMovieSource();

// Adds the UI bundle "SM1".
void SampleAddTukMenu(std::vector<SampleResource>* out);
