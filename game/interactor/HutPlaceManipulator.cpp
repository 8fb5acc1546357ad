/*
 * Carries a preview of a building shell over the lot and swaps it for the built shell on a valid
 * drop. OnStart copies the caller's parameters into m_params, and StartPlacement adds the preview
 * object, the reader and the recipes that the legality test, the clamping and the drop share. The
 * preview recipe decides where the shell may go, while the final recipe is what gets built. Recipe
 * work goes through the callbacks of ShellRecipeService, each checked for null before use.
 * Building or cancelling ends only the preview; recipes and protected objects are held until
 * OnStop.
 */
#include "game/interactor/HutPlaceManipulator.h"

#include "engine/core/EControllerManager.h"
#include "engine/ngc/EController.h"
#include "engine/resource/EBinaryManager.h"
#include "engine/resource/ERBinary.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/ZEMCheats.h"
#include "game/interactor/CursorUi.h"
#include "game/interactor/InteractorModule.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/objects/IBaseTukInstance.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/cXObject.h"
#include "game/world/ETuksCam.h"
#include "game/world/instances/ITukInstance.h"

namespace InteractorModule {

namespace {

LogicalLot* ShellToolLot() { return LotsLayout::GetInstance()->GetPlayerLogicalLot(); }

// With no manager or no controller the button counts as not held, so a select then goes on to
// place the shell.
bool ShellBlueprintButtonHeld() {
  EController* controller = _pCtrlMan != nullptr ? _pCtrlMan->GetController(0) : nullptr;
  return controller != nullptr && controller->GetBtnDown(0x400, EController::kNoFilter);
}

// Null when the folder or the selector is missing; GetRecipeIdsForPlacement turns that into recipe
// id 0.
const char* ShellSelectorName(uint32_t guid) {
  ObjectFolder* folder = GetObjectFolder();
  ObjSelector* selector = folder != nullptr ? folder->GetSelectorByGUID(int(guid)) : nullptr;
  return selector != nullptr ? selector->GetName() : nullptr;
}

}  // namespace

HutPlaceManipulator::HutPlaceManipulator() { m_toolName = kToolName; }

// The guid and object of the data stay 0 and null here; the notice of a finished build fills them
// in itself.
void HutPlaceManipulator::Notify(int state) {
  if (m_params.notifyCallback == nullptr) return;
  CallbackData data;
  NotifyClient(ClientNotificationState(state), data, m_params);
}

void HutPlaceManipulator::OnCreate() {
  ObjectManipulator::OnCreate();
  m_toolName = kToolName;
}

void HutPlaceManipulator::OnStart(const InteractorParams* params) {
  m_moved = true;
  ObjectManipulator::OnStart(params);
  // Outside author mode the shell stays off the lot's outer ring of tiles.
  if (!_gd.IsAuthorMode()) m_inset = true;
  RayManipulator::Update(0.1f);
  // Set after the ray update, so the camera's target wins over the position the ray found. The
  // clamp that follows must come after m_inset is set, because the inset narrows the bound.
  if (ETuksCam* camera = _gd.GetPlayerCamera()) m_position = camera->GetTarget();
  GetBound().Clamp2DExclusive(m_position);
  // Parameters of the shell's own type are copied whole, working fields included. Of any other
  // type only the common base part is taken, and the guid, colour and direction keep their earlier
  // values.
  if (const auto* hut = dynamic_cast<const HutPlaceManipulatorParams*>(params))
    m_params = *hut;
  else if (params != nullptr)
    static_cast<InteractorParams&>(m_params) = *params;
  Notify(kNotifyStarted);
  StartPlacement();
}

// Each pointer is nulled once released, so a second call finds nothing to do. The reference
// dropped on finalData is the one TryPlacingCurrentObject took with GetRef.
void HutPlaceManipulator::ReleaseRecipes() {
  const ShellRecipeService& recipes = GetShellRecipeService();
  for (ShellRecipe** recipe : {&m_params.previewRecipe, &m_params.finalRecipe}) {
    if (*recipe != nullptr && recipes.deleteRecipe != nullptr) recipes.deleteRecipe(*recipe);
    *recipe = nullptr;
  }
  if (m_params.reader != nullptr && recipes.deleteReader != nullptr)
    recipes.deleteReader(m_params.reader);
  m_params.reader = nullptr;
  if (m_params.finalData != nullptr) m_params.finalData->DelRef();
  m_params.finalData = nullptr;
}

void HutPlaceManipulator::OnStop() {
  // The lot needs the filled map to put the objects back, so it is cleared only afterwards. A
  // repeated stop then hands over an empty one.
  if (LogicalLot* lot = ShellToolLot()) lot->RepositionProtectedObjects(m_protected);
  m_protected.clear();
  if (const auto teleport = GetShellRecipeService().teleportTuksToMailbox) teleport();
  ReleaseRecipes();
  ObjectManipulator::OnStop();
}

bool HutPlaceManipulator::IsLegalToPlaceAtLocation(FTilePt& tile, PlacementData& data) {
  (void)data;
  // The preview is lifted before the test, as it is again before a drop, so it is not standing on
  // the lot while the place is judged. The target tile is stored even when the answer is no, and
  // the drop judges that stored tile again.
  m_placementObject.Pickup();
  m_params.targetTile = CTilePt(tile, 1);
  cXObject* object = m_placementObject.GetObjectInHand();
  const auto valid = GetShellRecipeService().isValidFinalHutLocation;
  const bool legal = valid != nullptr && object != nullptr &&
                     valid(m_params.reader, m_params.previewRecipe, m_params.targetTile,
                           object->GetData(kDataDirection));
  ShadeModelToShowValidState(object, legal);
  return legal;
}

// Shifts the position so that the shell's whole footprint lies in the bound. With unrotated recipe
// bounds of (0, 0) to (2, 1) and a lot of 0 to 32, the point (10.5, 29.5) has its high corner at
// (12.5, 32.5), so y drops by 0.5 to 29.0.
EVec3 HutPlaceManipulator::ClampObjectPos(const EVec3& p) {
  const auto bounds = GetShellRecipeService().recipeBounds;
  cXObject* object = m_placementObject.GetObjectInHand();
  if (m_params.previewRecipe == nullptr || bounds == nullptr || object == nullptr) return p;
  const EBound3 bound = GetBound();
  const int direction = object->GetData(kDataDirection);
  EVec3 low(0.0f, 0.0f, 0.0f), high(0.0f, 0.0f, 0.0f);
  bounds(m_params.previewRecipe, low, high);
  CardinalRotateCoords(direction, low.x, low.y);
  CardinalRotateCoords(direction, high.x, high.y);
  // Turning can make coordinates negative or swap which corner is the lower, so both are added to
  // a box that sorts them into min and max again. The box starts as a point at the origin, which
  // therefore always belongs to it.
  EBound3 box(EVec3(0.0f, 0.0f, 0.0f), EVec3(0.0f, 0.0f, 0.0f));
  box.Add(&low, 1);
  box.Add(&high, 1);
  // The recipe's tile order swapped into world order; the high corner one tile further.
  const EVec3 lowCorner(box.min.y + p.x, box.min.x + p.y, 0.0f);
  const EVec3 highCorner(box.max.y + p.x + 1.0f, box.max.x + p.y + 1.0f, 0.0f);
  EVec3 result = p;
  // Each side is moved by just the amount it sticks out: a low corner at x -0.5 adds 0.5. A corner
  // exactly on the limit may enter this branch but shifts nothing.
  if (!bound.Overlap2DExclusive(lowCorner) || !bound.Overlap2DExclusive(highCorner)) {
    if (lowCorner.x < bound.min.x) result.x += bound.min.x - lowCorner.x;
    if (lowCorner.y < bound.min.y) result.y += bound.min.y - lowCorner.y;
    if (highCorner.x > bound.max.x) result.x -= highCorner.x - bound.max.x;
    if (highCorner.y > bound.max.y) result.y -= highCorner.y - bound.max.y;
  }
  return result;
}

void HutPlaceManipulator::GetRecipeIdsForPlacement(uint32_t guid, uint32_t alternative,
                                                   uint32_t& finalId, uint32_t& previewId) const {
  const auto recipeId = GetShellRecipeService().getHutRecipeId;
  const char* name = ShellSelectorName(guid);
  finalId = recipeId != nullptr && name != nullptr ? recipeId(name, m_params.furnished) : 0;
  previewId = finalId;
  // The alternative replaces only the preview id, so the place is judged by that shell while the
  // chosen one is built. Its recipe is asked for unfurnished, and an id of 0 means there is none.
  if (finalId != 0 && alternative != 0 && _globals.GetCheatRecord().place_with_upgraded_recipe) {
    const char* upgraded = ShellSelectorName(alternative);
    previewId = recipeId != nullptr && upgraded != nullptr ? recipeId(upgraded, false) : 0;
  }
}

bool HutPlaceManipulator::StartPlacement() {
  // Lifted before the preview is created, so even when that fails and the function returns early,
  // OnStop has them to put back.
  if (LogicalLot* lot = ShellToolLot()) lot->PickupProtectedObjects(m_protected);
  if (!m_placementObject.CreateNewPlacementObjectFromGuid(m_params.guid, m_params.colour, true))
    return false;
  if (m_params.turnOnStart) {
    cXObject* object = m_placementObject.GetObjectInHand();
    // Limited to four turns, so a direction that no turn produces cannot keep the loop running.
    for (int n = 0; n < 4 && object->GetData(kDataDirection) != m_params.direction; ++n)
      m_placementObject.Rotate(PlacementObject::kRotateClockwise);
  }
  const ShellRecipeService& recipes = GetShellRecipeService();
  if (recipes.newReader != nullptr) m_params.reader = recipes.newReader();
  if (recipes.newRecipe != nullptr) {
    m_params.previewRecipe = recipes.newRecipe();
    m_params.finalRecipe = recipes.newRecipe();
  }
  GetRecipeIdsForPlacement(m_params.guid, m_params.alternativeGuid, m_params.finalRecipeId,
                           m_params.previewRecipeId);
  // Only the preview recipe is read now. The final one stays empty until a drop, and its resource
  // is merely preloaded below.
  if (recipes.readRecipe != nullptr)
    recipes.readRecipe(m_params.reader, m_params.previewRecipe, m_params.previewRecipeId);
  if (recipes.setGridObject != nullptr)
    recipes.setGridObject(m_params.reader, m_placementObject.GetGridObject());
  if (recipes.setObjectInHand != nullptr)
    recipes.setObjectInHand(m_params.reader, m_placementObject.GetObjectInHand());
  if (recipes.makeHutPlacementObject != nullptr)
    recipes.makeHutPlacementObject(m_params.reader, m_params.previewRecipe);
  if (m_params.finalRecipeId != 0) _binaryman.PreloadResource(m_params.finalRecipeId);
  SetIsCursorModelEnabled(false);
  return true;
}

void HutPlaceManipulator::OnCommandPressed(InteractorCommand command, float value) {
  (void)value;
  if (command > 24) return;
  const bool inHand = HasObjectInHand();
  switch (command) {
    case 0:
      // With the blueprint button held, select switches the view and the shell stays in hand.
      if (ShellBlueprintButtonHeld())
        m_blueprintMode = !m_blueprintMode;
      else if (inHand)
        TryPlacingCurrentObject();
      return;
    case 4:
      if (inHand) CancelSession();
      return;
    case 5:
    case 6:
      m_moved = true;
      PlayToolSound("UI_ROTATE_OBJECT");
      m_placementObject.Rotate(command == 5 ? PlacementObject::kRotateCounterClockwise
                                            : PlacementObject::kRotateClockwise);
      // Legality and footprint both depend on the direction, so the remembered tile is dropped
      // along with the old facing.
      m_lastTile = FTilePt(0, 0);
      return;
    case 9:
      Notify(kNotifyPad9);
      return;
    case 10:
      Notify(kNotifyPad10);
      return;
    case 12:
      Notify(kNotifyPad12);
      return;
    case 24:
      // The session cannot finish with a shell still in hand; it has to be built or cancelled
      // first.
      if (inHand) {
        PlayToolSound("UI_OUT_OF_BOUNDS");
      } else {
        m_UndoRedoCommand.Erase();
        Notify(kNotifyFinished);
      }
      return;
    default:
      return;
  }
}

void HutPlaceManipulator::TryPlacingCurrentObject() {
  cXObject* object = m_placementObject.GetObjectInHand();
  if (object == nullptr || object->GetBaseTukInstance() == nullptr) return;
  if (m_params.fireMarshall != nullptr && !m_params.fireMarshall->AllowPlacement()) return;
  // Kept before the pickup, so a refused or failed build can put the preview back where it stood.
  const FTilePt location = object->GetLocation();
  EVec2 arrow(0.0f, 0.0f);
  // Worked out while the preview still exists, for use once the shell is built.
  if (ITukInstance* instance = object->GetBaseTukInstance()->GetTukInstance()) {
    EVec3 centre(0.0f, 0.0f, 0.0f);
    instance->GetObCenter(centre);
    arrow = CalculateArrowPos(centre);
  }
  m_placementObject.Pickup();
  const ShellRecipeService& recipes = GetShellRecipeService();
  const int direction = object->GetData(kDataDirection);
  const bool valid = recipes.isValidFinalHutLocation != nullptr &&
                     recipes.isValidFinalHutLocation(m_params.reader, m_params.previewRecipe,
                                                     m_params.targetTile, direction);
  if (!valid) {
    PlacementData data;
    m_placementObject.Place(location, data);
    return;
  }
  // The reference is kept in m_params, so another try after a failed build does not take a second
  // one.
  if (m_params.finalData == nullptr && m_params.finalRecipeId != 0)
    m_params.finalData = static_cast<ERBinary*>(_binaryman.GetRef(m_params.finalRecipeId));
  if (m_params.finalData != nullptr && recipes.readRecipeFromData != nullptr)
    recipes.readRecipeFromData(m_params.reader, m_params.finalRecipe, m_params.finalData);
  // A shell that could not be built is put back in hand: nothing is built, nothing charged.
  if (recipes.placeHut == nullptr ||
      !recipes.placeHut(m_params.reader, m_params.finalRecipe, m_params.targetTile, direction,
                        object->GetDefinitionGUID(), m_protected)) {
    PlayToolSound("UI_OUT_OF_BOUNDS");
    PlacementData data;
    m_placementObject.Place(location, data);
    return;
  }
  // Sent before the preview is destroyed, because the data points the client at that object.
  if (m_params.notifyCallback != nullptr) {
    CallbackData data;
    data.guid = m_params.guid;
    data.object = object;
    NotifyClient(ClientNotificationState(kNotifyBuilt), data, m_params);
  }
  SetNewArrowPosition(arrow);
  m_placementObject.Destroy();
  m_blueprintMode = false;
  UpdateCameraMode(false);
}

void HutPlaceManipulator::CancelSession() {
  Notify(kNotifyCancelled);
  if (cXObject* object = m_placementObject.GetObjectInHand()) {
    EVec2 arrow(0.0f, 0.0f);
    IBaseTukInstance* base = object->GetBaseTukInstance();
    if (ITukInstance* instance = base != nullptr ? base->GetTukInstance() : nullptr) {
      EVec3 centre(0.0f, 0.0f, 0.0f);
      instance->GetObCenter(centre);
      arrow = CalculateArrowPos(centre);
    }
    SetNewArrowPosition(arrow);
    // Asked before the object is destroyed, while it can still answer. The lighting is recomputed
    // only afterwards, so that the removed light or window no longer counts.
    const bool lights = object->GetObjectLightSource() != 0 || object->IsWindow();
    m_placementObject.Destroy();
    if (lights) RecomputeLightingGrid(nullptr);
  }
  SetIsCursorModelEnabled(true);
  m_blueprintMode = false;
  UpdateCameraMode(false);
}

}  // namespace InteractorModule
