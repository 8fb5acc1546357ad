// The sample town screens' movies:
// - "TV1", the town view: a banner with the household's name and funds (entry and moving maps), a
//   filter bar (the in-game map) and a line of help at the bottom; up to 16 flags, each a pin with
//   its text, that the game creates ("Engine_setFlag_Flash"), places in screen fractions
//   ("Engine_setFlagPosition_Flash") and removes ("Engine_removeFlags_Flash"); a pie menu with one
//   entry. Up and down (key codes 38, 40) move the highlight over the flags; left and right (37,
//   39) change the filter ("TV1_Choice" = "filter_N"); A (88) chooses the highlighted flag
//   ("flag_N") or, with the pie menu shown, its entry ("pieMenu_0"); B (84) leaves ("-1"), or
//   closes the pie menu ("TV1_Back" = "-1").
// - "TVW", the town view's lot window: the lot's name, size, description and terrain price; A
//   buys ("TVW_Choice" = "choice_0"), B cancels ("-1").
// - "SSW", the person switcher: the household's names, the highlighted one marked; up and down
//   report "SSW_Highlight", A "SSW_Choice" with the highlighted index, B "SSW_Choice" = "-1"; the
//   closing clip ("Engine_outro_ssw_Flash") answers "SSW_outroFinished" the next frame.
// - "HPW", the lifetime happiness window: the instructions, the points and the statistics; A
//   reports "HPW_Choice".
// Each makes itself "_root.<code>", asks "<code>_exists" and, answered "loaded", reports its ready
// name.
#pragma once

#include <string>
#include <vector>

struct SampleResource;

std::string SampleTownViewMovieSource();
std::string SampleTownViewWindowMovieSource();
std::string SampleTukSwitcherMovieSource();
std::string SampleLifetimeHappinessMovieSource();

// Adds the UI bundles "TV1", "TVW", "SSW" and "HPW" to the set.
void SampleAddTownScreens(std::vector<SampleResource>* out);
