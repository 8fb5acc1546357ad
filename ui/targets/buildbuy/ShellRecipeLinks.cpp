/*
 * Fills the game's shell recipe service with small functions, so that the interactor side can hold
 * a reader and a recipe as plain handles and need not know HUTIO or HutRecipe. The handles are
 * cast back here on each call, and the work goes to HUTIO. The same install call also hooks up the
 * level's lot reset and the destruction of the build/buy utilities.
 */
#include "ui/targets/buildbuy/ShellRecipeLinks.h"

#include "engine/resource/ERBinary.h"
#include "game/interactor/ShellRecipeService.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/LotsServices.h"
#include "game/simulator/objects/cXMTObject.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "ui/targets/buildbuy/BuildBuyUtils.h"
#include "ui/targets/buildbuy/HUTIO.h"

namespace {

// The casts here are unchecked, so a handle must come from this service's own newReader or
// newRecipe. Null stays null through the cast.
HUTIO* Reader(InteractorModule::ShellRecipeReader* reader) { return static_cast<HUTIO*>(reader); }
HutRecipe* Recipe(InteractorModule::ShellRecipe* recipe) { return static_cast<HutRecipe*>(recipe); }

// Finds the lot under the object's tile by x and y alone; the tile's level plays no part. Null
// when there is no object or no layout yet.
LogicalLot* LotOf(cXObject* object) {
  LotsLayout* layout = LotsLayout::GetInstance();
  if (layout == nullptr || object == nullptr) return nullptr;
  const CTilePt at = object->GetCTilePt();
  return layout->GetLogicalLotPtrFromPosition(EVec2(float(at.GetX()), float(at.GetY())));
}

}  // namespace

void InstallShellRecipeLinks() {
  InteractorModule::ShellRecipeService service;
  service.newReader = []() -> InteractorModule::ShellRecipeReader* { return new HUTIO; };
  // The cast before delete gives the concrete type, so that the HUTIO destructor runs;
  // deleteRecipe does the same for HutRecipe and its lists.
  service.deleteReader = [](InteractorModule::ShellRecipeReader* reader) {
    delete Reader(reader);
  };
  service.newRecipe = []() -> InteractorModule::ShellRecipe* { return new HutRecipe; };
  service.deleteRecipe = [](InteractorModule::ShellRecipe* recipe) { delete Recipe(recipe); };
  service.getHutRecipeId = &HUTIO::GetHutRecipeId;
  // The reader goes unused because ReadHutRecipe is called on the class. The null test must come
  // first, since the recipe is then bound to a reference.
  service.readRecipe = [](InteractorModule::ShellRecipeReader*,
                          InteractorModule::ShellRecipe* recipe, uint32_t id) {
    return recipe != nullptr && HUTIO::ReadHutRecipe(*Recipe(recipe), id);
  };
  service.readRecipeFromData = [](InteractorModule::ShellRecipeReader*,
                                  InteractorModule::ShellRecipe* recipe, ERBinary* data) {
    return recipe != nullptr && HUTIO::ReadHutRecipe(*Recipe(recipe), data);
  };
  service.setGridObject = [](InteractorModule::ShellRecipeReader* reader, cXMTObject* grid) {
    if (reader != nullptr) Reader(reader)->SetGridObject(grid);
  };
  service.setObjectInHand = [](InteractorModule::ShellRecipeReader* reader, cXObject* object) {
    if (reader != nullptr) Reader(reader)->SetObjectInHand(object);
  };
  service.makeHutPlacementObject = [](InteractorModule::ShellRecipeReader* reader,
                                      InteractorModule::ShellRecipe* recipe) {
    if (reader != nullptr) Reader(reader)->MakeHutPlacementObject(Recipe(recipe));
  };
  service.isValidFinalHutLocation = [](InteractorModule::ShellRecipeReader* reader,
                                       InteractorModule::ShellRecipe* recipe, const CTilePt& tile,
                                       int direction) {
    return reader != nullptr &&
           Reader(reader)->IsValidFinalHutLocation(Recipe(recipe), tile, direction);
  };
  // The placement tool keeps the stairs of the recipe.
  service.placeHut = [](InteractorModule::ShellRecipeReader* reader,
                        InteractorModule::ShellRecipe* recipe, const CTilePt& tile, int direction,
                        uint32_t guid, InteractorModule::ProtectedObjects& kept) {
    return reader != nullptr &&
           Reader(reader)->PlaceHut(Recipe(recipe), tile, direction, guid, kept, true);
  };
  service.recipeBounds = [](InteractorModule::ShellRecipe* recipe, EVec3& low, EVec3& high) {
    // Without a recipe, low and high keep whatever the caller put in them.
    if (recipe == nullptr) return;
    low = Recipe(recipe)->bounds.min;
    high = Recipe(recipe)->bounds.max;
  };
  service.teleportTuksToMailbox = [] {
    LotsLayout* layout = LotsLayout::GetInstance();
    TeleportTuksToMailbox(layout != nullptr ? layout->GetPlayerLogicalLot() : nullptr);
  };
  InteractorModule::SetShellRecipeService(service);

  // The level's reset of a lot passes its flag on as the furnished choice.
  GetLotsServices().resetShellToRecipe = [](cXObject* shell, bool furnished) {
    HUTIO::ResetShellToRecipe(LotOf(shell), furnished);
  };

  // Reads the present set of makers, changes one entry and writes the set back, so that entries
  // installed elsewhere survive.
  GameSingletonMakers makers = GetGameSingletonMakers();
  makers.deleteBuildBuyUtils = &UI::BuildBuyUtils::DestroySingleton;
  SetGameSingletonMakers(makers);
}
