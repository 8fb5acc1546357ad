// The sample movies of the screens an object's behaviour opens and waits for:
// - "PHO", the person picker: a title, five names of the page with their relationship progress in
//   the text, the highlighted one marked, "no contacts" when nobody is listed. Up and down (key
//   codes 38, 40) move over the page ("PHO_Highlight" = "phone_<cell>"), left and right (37, 39)
//   turn the page ("PHO_ScrollPrev", "PHO_ScrollNext"), A (88) chooses ("PHO_Choice" =
//   "phone_<cell>"), B (84) cancels ("-1").
// - "KO1", the kick-out screen: the household's grown members with their action ("KO1_kickout" or
//   "KO1_keep") and a done line below. Up and down move, A chooses ("KO1_Choice" = "kickout_<n>",
//   the done line "kickout_5"), B cancels ("-1").
// - "SHP", the shopping screen: the title, the stock's actions (left and right: "SHP_Highlight" =
//   "lvl0_<n>"), five items of the page with their quantities, the funds and the running total.
//   Up and down move over the items ("shopping_<cell>"), A moves the item ("SHP_Choice") or, on
//   the done action, validates ("validate"), B quits ("-1").
// Each makes itself "_root.<code>", asks "<code>_exists" and, answered "loaded", reports its ready
// name.
#pragma once

#include <string>
#include <vector>

struct SampleResource;

std::string SamplePhoneMovieSource();
std::string SampleKickOutMovieSource();
std::string SampleShoppingMovieSource();

// Adds the UI bundles "PHO", "KO1" and "SHP" to the set.
void SampleAddShoppingScreens(std::vector<SampleResource>* out);
