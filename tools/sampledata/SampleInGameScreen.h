// The sample in-game screen's movie "IGO": the invisible screen the in-game arbiter loads while a
// level runs, which turns the player's keys into requests for the in-game screens. It keeps the
// movie side of the arbiter's names:
// - once up it makes itself "_root.IGO", asks "IGO_exists" and, answered "loaded", reports
//   "pvn7_inGame_ready";
// - the remote's PLUS (key code 301, the viewer's code of the pause command) asks for the pause
//   menu: "IGO_Pause" = "1";
// - the remote's 1 (key code 300) asks for the person menu ("IGO_TukMenu" = "1"), its 2 (key code
//   310) for the town view ("IGO_TownView" = "1") and its MINUS (key code 311) for build/buy mode
//   ("IGO_BuildBuy" = "1").
// The movie's own state: "opened".
#pragma once

#include <string>
#include <vector>

struct SampleResource;

// The movie's source in tools/kelmovie's assembler language.
std::string SampleInGameScreenMovieSource();

// Adds the UI bundle "IGO" (the movie, its constants and its geometry) to the set.
void SampleAddInGameScreen(std::vector<SampleResource>* out);
