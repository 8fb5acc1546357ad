// The sample opportunity offer's movie "PPO": the pop-up the in-game arbiter opens when a Tuk offers
// the selected Tuk an opportunity, through the clip "_root.PPO". It shows a dimmed backdrop, a
// window with the opportunity's title and text, and two buttons, "Yes" (button 0, accept) and
// "No" (button 1), with a highlight over the current one:
// - once up it asks "PPO_exists" and, answered "loaded", reports
//   "pvn7_popup_opportunities_ready";
// - left and up (key codes 37, 38) and right and down (39, 40) move the highlight; A (88) reports
//   "PPO_Choice" = the highlighted button; B (84) reports "PPO_Choice" = 1.
// The clip makes itself "_root.PPO" (a member of level 0) as it starts.
#pragma once

#include <string>
#include <vector>

struct SampleResource;

// The movie's source in tools/kelmovie's assembler language.
std::string SampleOpportunityScreenMovieSource();

// Adds the UI bundle "PPO" (the movie, its constants and its geometry) to the set.
void SampleAddOpportunityScreen(std::vector<SampleResource>* out);
