// What the appearance code asks of the game-wide state above the simulation: the game's quick-data
// database, the UI texts of the default names, whether a creation screen is open, the UI database's
// integers, the debug option that shows game-state textures in person creation, and the author-mode
// flag that makes every clothing set choosable. The application installs its answers once at
// start-up; a member left null means that part is absent and the default noted beside it holds.
#pragma once

class ERQuickdata;
class TukModelPVN6;

struct RuqServices {
  // The game's quick-data database (the game-wide state's); default null, which makes the tables
  // come from "CREATEATUK" when the quick-data manager has it loaded.
  const ERQuickdata* (*quickdata)() = nullptr;
  // The UI text of a key into out (count units, ended with 0); default the key itself.
  void (*uiText)(const char* key, unsigned short* out, int count) = nullptr;
  // Whether the game data holds a family-creation target, and a person-creation target; default
  // false.
  bool (*familyCreationOpen)() = nullptr;
  bool (*personCreationOpen)() = nullptr;
  // UIDB::UIDBGetInt; default 0.
  int (*uidbGetInt)(const char* name) = nullptr;
  // UIDB::UIDBSetInt; default: nothing is written.
  void (*uidbSetInt)(const char* name, int value) = nullptr;
  // The debug option "display_game_assets_in_ruq"; default off.
  bool (*displayGameAssets)() = nullptr;
  // The game-wide flag that lists every clothing set in person creation; default off.
  bool (*allClothingChoosable)() = nullptr;
  // Whether a description is randomised as a non-player person: the game flow is in neither
  // person-creation state, or a person-editing debug option is on. Default: false (the looks of
  // the person-creation screens).
  bool (*randomizeAsNonPlayer)() = nullptr;
  // The debug option "enable_tuk_npc_editing": randomised persons keep their traits. Default off.
  bool (*npcEditing)() = nullptr;
  // Re-morphs a person's character model (torso and lower body) after the description's belly
  // morph changed; the model draws, so it lives above the simulation. Default: nothing.
  void (*reapplyBellyMorph)(TukModelPVN6* model) = nullptr;
};

// Installed at start-up (null restores the defaults); read on the application thread.
void SetRuqServices(const RuqServices* services);
const RuqServices& GetRuqServices();
