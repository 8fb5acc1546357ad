// What the households and the neighbourhood ask of the game-wide state above the simulation: the
// player's selection, the neighbourhood family name, the in-game screen, the house presentation
// and the player's interactor. The application installs its answers once at start-up; a member
// left null means that part is absent and the default noted beside it holds.
#pragma once

class Neighbor;
class ReconBuffer;
class StringBuffer2;

struct HouseholdServices {
  // The number of the selected family (GameData::GetSelectedFamily); default -1, none.
  int (*selectedFamilyNumber)() = nullptr;
  // The record of the player's selected person (Player::GetSelectedNeighbor); default null, no
  // player or no selection.
  Neighbor* (*selectedNeighbor)() = nullptr;
  // The neighbourhood family name of the engine-wide globals (EGlobal::GetNghFamilyName): turns
  // the family name read from a save, in place, into the name the family goes by (a leading '#'
  // comes off); default the name as read.
  void (*nghFamilyName)(StringBuffer2* name) = nullptr;
  // The in-game screen hears that the selected family's funds changed; default nothing.
  void (*fundsChanged)() = nullptr;
  // GameData::UnloadPlayerFamilyThumbnails; default nothing.
  void (*unloadPlayerFamilyThumbnails)() = nullptr;
  // Whether the house presentation (the game-wide state's current EHouse) exists; default false.
  bool (*housePresentationExists)() = nullptr;
  // The player's interactor (InteractorManager::GetPlayerInteractor(0, -1)), when there is one,
  // hears OnChangeStory(story); default nothing.
  void (*changeStory)(int story) = nullptr;
  // The neighbourhood's load and save ask the game-wide state:
  // the override byte (0 or 1) of the engine-wide globals for neighbourhood variable 1 or 2;
  // default 255, no override.
  unsigned char (*neighborhoodVarOverride)(int which) = nullptr;
  // Whether the game runs in author mode (GameData::IsAuthorMode); default false.
  bool (*isAuthorMode)() = nullptr;
  // The game-wide person-creation flag; default false.
  bool (*isCreatingPerson)() = nullptr;
  // The flag that a game is being started from the main menu; default false.
  bool (*isStartingFromMainMenu)() = nullptr;
  // The record of the first member of the player's family (Player::GetPrimaryNeighbor); default
  // null, none.
  Neighbor* (*primaryNeighbor)() = nullptr;
  // The memory meter's state inside the neighbourhood record (EMemoryMeterWin::DoStream); default
  // nothing streamed.
  void (*memoryMeterDoStream)(ReconBuffer* stream, int version) = nullptr;
};

// Installed at start-up (null restores the defaults); read on the application thread.
void SetHouseholdServices(const HouseholdServices* services);
const HouseholdServices& GetHouseholdServices();
