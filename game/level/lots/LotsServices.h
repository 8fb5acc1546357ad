// What the town's lots need of the world above the simulation: the house render root and its
// room render objects, the selected person, the spawner's limbo, localised texts and the tutorial
// windows. The game installs them (game/app); each unset entry answers neutrally.
#pragma once

#include <cstdint>
#include <string>

#include "base/EVec2.h"
#include "base/EVec3.h"

class LogicalLot;
class cXObject;

struct LotsServices {
  // Whether the house render root is built (activation waits for it). Default: built.
  bool (*houseBuilt)() = nullptr;
  // Makes and deletes the room render object of the lot being activated (its walls and rooms);
  // the result is the object's handle, null for none.
  void* (*makeRoomRenderObject)(LogicalLot* lot) = nullptr;
  void (*deleteRoomRenderObject)(void* object) = nullptr;
  // The selected person's location in tile order; false when no person is selected.
  bool (*selectedPersonTile)(EVec2* tile) = nullptr;
  // Activation: with a selected person the house's render data is recomputed; without one the
  // current house record (rooms, house and lot values) is refreshed.
  void (*recomputeHouseRenderData)() = nullptr;
  void (*refreshCurrentHouse)() = nullptr;
  // Whether a world position projects onto the screen through the game camera. Default: off the
  // screen (nothing is seen without a camera).
  bool (*projectsOnScreen)(const EVec3& position) = nullptr;
  // The spawner's limbo position (world order, height 0).
  bool (*isLimboPosition)(const EVec3& position) = nullptr;
  // The localised text of a name key; empty for none.
  std::u16string (*localizedText)(uint32_t key) = nullptr;
  // The tutorials of the player's lot: whether the plumb bob exists, whether a tutorial was
  // played, marking it played, and showing a two-button tutorial window whose answer (0
  // continue) goes to the callback.
  bool (*plumbBobExists)() = nullptr;
  bool (*tutorialPlayed)(int id) = nullptr;
  void (*markTutorialPlayed)(int id) = nullptr;
  void (*showTutorial)(const char* text, int buttons, void (*answer)(int)) = nullptr;
  // The build/buy screen opened on a first-level item.
  void (*openBuildBuy)(int item) = nullptr;
  // Whether a player holds an object with a placement tool (emptying a lot waits).
  bool (*placementToolHoldsObject)() = nullptr;
  // Puts a lot's shell back as its recipe builds it (keeping the protected objects when asked).
  void (*resetShellToRecipe)(cXObject* shell, bool keepProtected) = nullptr;
  // Destroys the floors and the walls of the house render root (a lot being emptied).
  void (*destroyFloorsAndWalls)() = nullptr;
};

LotsServices& GetLotsServices();
