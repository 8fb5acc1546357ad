// What the shell placement tool asks of the shell recipes, which live with the build/buy screens
// (the recipe reader and builder, its recipe records and their file format): the screens install
// the answers once at start-up. The tool holds the reader and the recipes as handles it never
// looks into. Without an installed service no recipe is read, no place is valid and no shell is
// built.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <utility>

#include "base/EVec3.h"
#include "game/simulator/objects/TileCoordinates.h"

class ERBinary;
class cXMTObject;
class cXObject;

namespace InteractorModule {

using ShellRecipeReader = void;
using ShellRecipe = void;
// The objects lifted off the lot while a shell is placed, by (tile, level) and GUID.
using ProtectedObjects = std::map<std::pair<std::tuple<int, int, int>, uint32_t>, cXObject*>;

struct ShellRecipeService {
  ShellRecipeReader* (*newReader)() = nullptr;
  void (*deleteReader)(ShellRecipeReader* reader) = nullptr;
  ShellRecipe* (*newRecipe)() = nullptr;
  void (*deleteRecipe)(ShellRecipe* recipe) = nullptr;
  // The recipe id of a shell's name, furnished or not; 0 for none.
  uint32_t (*getHutRecipeId)(const char* name, bool furnished) = nullptr;
  // Reads the recipe of the id, or from a loaded data resource.
  bool (*readRecipe)(ShellRecipeReader* reader, ShellRecipe* recipe, uint32_t id) = nullptr;
  bool (*readRecipeFromData)(ShellRecipeReader* reader, ShellRecipe* recipe,
                             ERBinary* data) = nullptr;
  // The reader learns the footprint and the object in hand, and shapes the preview object.
  void (*setGridObject)(ShellRecipeReader* reader, cXMTObject* grid) = nullptr;
  void (*setObjectInHand)(ShellRecipeReader* reader, cXObject* object) = nullptr;
  void (*makeHutPlacementObject)(ShellRecipeReader* reader, ShellRecipe* recipe) = nullptr;
  bool (*isValidFinalHutLocation)(ShellRecipeReader* reader, ShellRecipe* recipe,
                                  const CTilePt& tile, int direction) = nullptr;
  // Builds the whole shell, given the objects lifted off the lot; false when nothing was built
  // (no recipe, or the shell object could not be made).
  bool (*placeHut)(ShellRecipeReader* reader, ShellRecipe* recipe, const CTilePt& tile,
                   int direction, uint32_t guid, ProtectedObjects& kept) = nullptr;
  // The recipe's corners in tiles (tile order), before any turn.
  void (*recipeBounds)(ShellRecipe* recipe, EVec3& low, EVec3& high) = nullptr;
  // The persons on the player's lot go to its mailbox.
  void (*teleportTuksToMailbox)() = nullptr;
};

void SetShellRecipeService(const ShellRecipeService& service);
const ShellRecipeService& GetShellRecipeService();

}  // namespace InteractorModule
