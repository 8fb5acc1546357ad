// The sample movies of build/buy mode and their texts:
// - "BAB", the menu bar: eight first-level buttons (shells, build, buy, grab, sell, floors, day and
//   night, grid) along the top with the funds and the path of the selection under them, the buy
//   sub-menu (by room, by category, inventory) and, along the bottom, the catalogue: eight cells
//   of a page with the entry's icon ("BAB_catalogIcon_<buffer slot>") and, at the last level, its
//   price, the highlighted item's name and price above them. The keys: the D-pad moves the
//   highlight (on the bar, in the sub-menu or in the catalogue, where moving past the page's end
//   turns the page), A chooses ("BAB_Choice": "lvl0_N", "buy_N", "catalog_<buffer slot>"), B goes
//   back ("BAB_Back": "catalog" inside the catalogue, "lvl0" out of it) and on the bar leaves
//   build/buy mode ("BAB_Choice" = "-1"). While the game suspends the catalogue (a tool runs) the
//   movie takes no keys.
// - "BBI", the instruction panel: the instruction lines the game adds and the house meter.
#pragma once

#include <string>
#include <vector>

#include "tools/sampledata/SampleTexts.h"

struct SampleResource;

std::string SampleBuildBuyMovieSource();
std::string SampleBuildBuyInstructionsMovieSource();
// The build/buy screens' texts (menu names, categories, instructions, warnings) and the catalogue
// names of the catalogue's plants.
const std::vector<SampleText>& SampleBuildBuyTexts();
// Adds the UI bundles "BAB" and "BBI" to the set.
void SampleAddBuildBuyScreens(std::vector<SampleResource>* out);
