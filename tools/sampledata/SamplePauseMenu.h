// The sample pause menu's movie "PA1": the menu the game opens over live mode, loaded by the root
// movie as the screen "PA1". It shows the six page buttons in a row (quit, controls, save, camera,
// audio, life span), a highlight over the current one, the current page's panel, the save page's
// three slots, the audio page's volume bar and, inside a page, a highlight over its current entry.
// It keeps the movie side of the menu's names:
// - once up it makes itself "_root.PA1", asks "PA1_exists" and, answered "loaded", reads the page
//   to open ("PA1_lvl0_selected"), reports "pvn7_pause_ready" and then that page's
//   "PA1_N_ready" (the page's sub-screen is up, the game fills it);
// - on the buttons: left and up (key codes 37, 38) and right and down (39, 40) move to the
//   nearest enabled button, report "PA1_Highlight" = "lvl0_N" and then "PA1_N_ready"; A (88)
//   goes into a page that has entries (quit, save, camera, audio, life span); B (84) reports
//   "PA1_Choice" = "-1" (leave the menu);
// - inside a page: the keys move the entry highlight within the page's entries and A reports
//   "PA1_Choice" = "quit", "save_N", "camera_N" or "lifespan_N"; on the audio page left and down
//   lower the volume by 10, right and up raise it, each step reported as "PA1_audio_value_0"
//   (kept within 0 to 100); B goes back to the buttons and reports "PA1_Back" = "lvl0_N";
// - keys count only while the game lets the menu take input ("Engine_setMouseEnable_Flash");
// - the game's functions: "Engine_openMenuType_Flash" opens the current page's entries at once,
//   "Engine_updateMenuType_Flash" reads the page and its type, "Engine_setLvl0Enable_Flash"
//   enables or disables a button, "Engine_setSaveMenuProperties_Flash" and
//   "Engine_refreshSaveMenuProperties_Flash" read the slots' enabled flags (the first also the
//   slot offered first), the camera, audio and life-span functions read their page's value.
// The movie's own state: "page", "type", "level" (0 on the buttons, 1 inside a page), "entry",
// "audio", "inputOn", "en0".."en5" and "slotEn0".."slotEn2".
#pragma once

#include <string>
#include <vector>

struct SampleResource;

// The movie's source in tools/kelmovie's assembler language.
std::string SamplePauseMenuMovieSource();

// Adds the UI bundle "PA1" (the movie, its constants and its geometry) to the set.
void SampleAddPauseMenu(std::vector<SampleResource>* out);
