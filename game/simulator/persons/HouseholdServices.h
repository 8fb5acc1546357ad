// What the households and the neighbourhood ask of the game-wide state above the simulation: the
// player's selection, the neighbourhood family name, the in-game screen, the house presentation
// and the player's interactor. The application installs its answers once at start-up; a member
// left null means that part is absent and the default noted beside it holds.
#pragma once

class Neighbor;
class StringBuffer2;

struct HouseholdServices {
  // The number of the selected family (GameData::GetSelectedFamily); default -1, none.
  int (*selectedFamilyNumber)() = nullptr;
  // The record of the player's selected person (Player::GetSelectedNeighbor); default null, no
  // player or no selection.
  Neighbor* (*selectedNeighbor)() = nullptr;
  // The neighbourhood family name of the engine-wide globals (EGlobal::GetNghFamilyName); default
  // the empty name.
  void (*nghFamilyName)(StringBuffer2* out) = nullptr;
  // The in-game screen hears that the selected family's funds changed; default nothing.
  void (*fundsChanged)() = nullptr;
  // GameData::UnloadPlayerFamilyThumbnails; default nothing.
  void (*unloadPlayerFamilyThumbnails)() = nullptr;
  // Whether the house presentation (the game-wide state's current EHouse) exists; default false.
  bool (*housePresentationExists)() = nullptr;
  // The player's interactor (InteractorManager::GetPlayerInteractor(0, -1)), when there is one,
  // hears OnChangeStory(story); default nothing.
  void (*changeStory)(int story) = nullptr;
};

// Installed at start-up (null restores the defaults); read on the application thread.
void SetHouseholdServices(const HouseholdServices* services);
const HouseholdServices& GetHouseholdServices();
