/*
 * Carries one session of putting a new object on the lot, from making it in hand to paying for it.
 * OnStart copies the parameters and calls StartPlacement; button commands then turn the object,
 * cancel it or hand it to TryPlacingCurrentObject. A successful drop fills the undo record, takes
 * the money or the inventory item, tells the client and may call StartPlacement again for the next
 * copy. m_params is therefore session state as well as input: a repeat writes the last copy's
 * direction into it.
 */
#include "game/interactor/PlaceManipulator.h"

#include "engine/core/EControllerManager.h"
#include "engine/ngc/EController.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/OptionsRecon.h"
#include "game/app/ZEMCheats.h"
#include "game/interactor/CursorUi.h"
#include "game/interactor/InteractorModule.h"
#include "game/simulator/objects/IBaseTukInstance.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/LifeEventScreens.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/world/ETuksCam.h"
#include "game/world/instances/ITukInstance.h"

namespace InteractorModule {

namespace {

// Data slot 59: the object's kind; doors are kind 11.
constexpr int kDataObjectKind = 59;
// The placement codes that mean a door found no wall.
constexpr int kDoorNeedsWallCodes[] = {22, 6};
// The byte of the master's definition record the neighbourhood hears as the purchase's kind.
constexpr int kPurchaseKindField = 10;

// Null when no person is selected or a link on the way to the family is missing. A purchase is
// then not charged, and the two money flags keep their default of true.
Family* PlaceHousehold() {
  cXPerson* person = _globals.GetSelectedPerson();
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  return record != nullptr ? record->GetFamily() : nullptr;
}

bool PlaceBlueprintButtonHeld() {
  EController* controller = _pCtrlMan != nullptr ? _pCtrlMan->GetController(0) : nullptr;
  return controller != nullptr && controller->GetBtnDown(0x400, EController::kNoFilter);
}

}  // namespace

PlaceManipulator::PlaceManipulator() {
  m_interestFadeType = 2;
  m_toolName = kToolName;
}

// Pass the tool's own CallbackData even though the parameter is the base type: a client may cast
// it down to read the money and fire flags.
void PlaceManipulator::Notify(int state, Interactor::CallbackData& data) {
  if (m_params.notifyCallback != nullptr)
    NotifyClient(ClientNotificationState(state), data, m_params);
}

void PlaceManipulator::OnCreate() {
  ObjectManipulator::OnCreate();
  m_toolName = kToolName;
}

void PlaceManipulator::OnStart(const InteractorParams* params) {
  // Parameters of another type fill just the base part, so the GUID, colour and inventory index
  // keep their earlier values; null keeps the whole earlier set.
  if (const auto* place = dynamic_cast<const PlaceManipulatorParams*>(params))
    m_params = *place;
  else if (params != nullptr)
    static_cast<InteractorParams&>(m_params) = *params;
  ObjectManipulator::OnStart(&m_params);
  CallbackData started;
  // Sent before the object is made, so a client hears of the start even when StartPlacement then
  // fails.
  Notify(kNotifyStarted, started);
  m_blueprintMode = false;
  RayManipulator::Update(0.1f);
  if (ETuksCam* camera = _gd.GetPlayerCamera()) {
    m_position = camera->GetTarget();
    GetBound().Clamp2DExclusive(m_position);
  }
  StartPlacement();
}

bool PlaceManipulator::StartPlacement() {
  const bool made =
      m_params.inventoryIndex == kNoInventoryIndex
          ? m_placementObject.CreateNewPlacementObjectFromGuid(m_params.guid, m_params.colour, true)
          : m_placementObject.CreateNewPlacementObjectFromFamilyInventory(m_params.inventoryIndex,
                                                                          m_params.colour, true);
  if (!made) return false;
  if (m_params.turnOnStart) {
    // Stops as soon as the direction matches: an object that matches after one turn is rotated
    // once. The limit of four ends the loop for a direction the object never takes.
    for (int n = 0; n < 4 && m_placementObject.GetObjectInHand()->GetData(kDataDirection) !=
                                 m_params.direction;
         ++n) {
      m_placementObject.Rotate(PlacementObject::kRotateClockwise);
    }
  }
  OnChangeStory(GetActualStory());
  SetIsCursorModelEnabled(false);
  m_moved = true;
  return true;
}

void PlaceManipulator::OnCommandPressed(InteractorCommand command, float value) {
  (void)value;
  if (command > 24) return;
  const bool inHand = HasObjectInHand();
  switch (command) {
    case 0:
      // With the blueprint button held, the press switches the mode and places nothing.
      if (PlaceBlueprintButtonHeld()) {
        m_blueprintMode = !m_blueprintMode;
      } else if (inHand) {
        TryPlacingCurrentObject();
      }
      return;
    case 3:
      if (inHand) CancelSession();
      return;
    // Unlike command 3, this one obeys cancelAllowed. With an empty hand it acts as command 24 and
    // asks to end the tool.
    case 4:
      if (inHand) {
        if (m_params.cancelAllowed) CancelSession();
      } else {
        OnCommandPressed(24, 0.0f);
      }
      return;
    case 5:
    case 6:
      m_moved = true;
      PlayToolSound("UI_ROTATE_OBJECT");
      m_placementObject.Rotate(command == 5 ? PlacementObject::kRotateCounterClockwise
                                            : PlacementObject::kRotateClockwise);
      m_lastTile = FTilePt(0, 0);
      return;
    case 9:
    case 10:
    case 12: {
      CallbackData data;
      Notify(command == 9 ? kNotifyPad9 : command == 10 ? kNotifyPad10 : kNotifyPad12, data);
      return;
    }
    case 11:
      if (OnUndoButton()) {
        CallbackData data;
        Notify(kNotifyUndone, data);
      }
      return;
    case 24:
      if (inHand) {
        PlayToolSound("UI_OUT_OF_BOUNDS");
      } else {
        // Erased before the client hears of the end, so the last purchase cannot be undone once
        // the tool has finished.
        m_UndoRedoCommand.Erase();
        CallbackData data;
        Notify(kNotifyFinished, data);
      }
      return;
    default:
      return;
  }
}

void PlaceManipulator::TryPlacingCurrentObject() {
  // Comes before any check, so a refused attempt also gives up the undo of the placement before
  // it.
  m_UndoRedoCommand.Erase();
  cXObject* object = m_placementObject.GetObjectInHand();
  if (object == nullptr) return;
  if (object->GetBaseTukInstance() == nullptr) {
    CallbackData data;
    data.guid = m_params.guid;
    data.object = object;
    Notify(kNotifyNoInstance, data);
    return;
  }
  // Without a fire marshall placement is allowed. When he refuses, Drop is not called at all, and
  // the object stays in hand.
  const bool allowed = m_params.fireMarshall == nullptr || m_params.fireMarshall->AllowPlacement();
  PlacementData none;
  if (!allowed || !m_placementObject.Drop(&none)) {
    PlacementData data;
    m_placementObject.Place(object->GetLocation(), data);
    OptionsRecon* options = _globals.GetOptions();
    bool doorCode = false;
    // The tutorial needs a door, one of the two wall codes and a tutorial flag not yet set;
    // setting the flag keeps later refusals silent.
    for (const int code : kDoorNeedsWallCodes) doorCode = doorCode || gPlacementError == code;
    if (object->GetData(kDataObjectKind) == kDoorKind && doorCode && options != nullptr &&
        !options->GetTutorialPlayed(kDoorTutorial)) {
      if (const auto show = GetLifeEventScreens().showTutorialWindow)
        show("Tutorial_PlaceDoors", nullptr);
      options->SetTutorialPlayed(kDoorTutorial, true);
    }
    return;
  }
  ObjSelector* selector = object->GetSelector();
  ObjSelector* master = selector != nullptr ? selector->GetMasterSelector() : nullptr;
  const auto priceOf = GetCursorUi().catalogPrice;
  const int price = priceOf != nullptr && selector != nullptr ? priceOf(selector) : 0;
  m_UndoRedoCommand.command =
      m_params.restricted ? UndoRedoCommand::kObjectRestricted : UndoRedoCommand::kObjectBought;
  // Read after Drop has succeeded, so the record describes the object as it was put down.
  m_UndoRedoCommand.objectId = object->GetObjectID();
  m_UndoRedoCommand.direction = object->GetData(kDataDirection);
  m_UndoRedoCommand.position = object->GetLocation();
  m_UndoRedoCommand.level = object->GetLevel();
  m_UndoRedoCommand.amount = price;
  object->SetWasPlacedByPlayer(true);
  const ObjDefinition* def = master != nullptr ? master->GetDefinition() : nullptr;
  if (Neighborhood* town = GetNeighborhood(); town != nullptr && def != nullptr)
    town->NotifyBuyObject(ObjDefFields::Word(*def, kPurchaseKindField), price);
  CallbackData data;
  data.guid = m_params.guid;
  data.object = object;
  if (m_params.inventoryIndex == kNoInventoryIndex) {
    Family* household = PlaceHousehold();
    // With free items on, nothing is charged and both money flags stay true, so copies go on until
    // the fire value stops them.
    if (!_globals.GetCheatRecord().enable_free_items && household != nullptr) {
      const int funds = household->GetFunds();
      // At a price of 100, funds of 250 leave 150 and allow another copy; 199 leave 99 and do not;
      // 80 become 0 with couldAfford false, yet the object stays placed.
      data.couldAfford = funds >= price;
      // The funds never go below 0: a purchase the household cannot pay empties them.
      const int left = data.couldAfford ? funds - price : 0;
      household->SetFunds(left, nullptr);
      data.canAffordAnother = left >= price;
    }
    const auto fire = GetCursorUi().compositeFireValue;
    // A missing fire function counts as 0 and allows another copy. The comparison is strict, so a
    // value of exactly kRepeatFireValue stops the repeat.
    data.fireCodeAllowsAnother = (fire != nullptr ? fire() : 0.0f) < kRepeatFireValue;
  } else {
    Family* household = PlaceHousehold();
    if (InventoryItems* inventory = household != nullptr ? household->GetInventory() : nullptr)
      inventory->RemoveObjectItemFromIndex(m_params.inventoryIndex);
  }
  // The client is told before the next copy is made, so this notice still belongs to the object
  // just placed.
  Notify(kNotifyPlaced, data);
  if (m_params.inventoryIndex == kNoInventoryIndex && data.couldAfford && data.canAffordAnother &&
      data.fireCodeAllowsAnother) {
    // The next copy faces the way this one was put down, including turns the player made in hand.
    m_params.turnOnStart = true;
    m_params.direction = object->GetData(kDataDirection);
    StartPlacement();
    return;
  }
  SetIsCursorModelEnabled(true);
  PutArrowOnObject(object);
}

void PlaceManipulator::PutArrowOnObject(cXObject* object) {
  IBaseTukInstance* base = object != nullptr ? object->GetBaseTukInstance() : nullptr;
  ITukInstance* instance = base != nullptr ? base->GetTukInstance() : nullptr;
  if (instance == nullptr) {
    SetNewArrowPosition(EVec2(0.0f, 0.0f));
    return;
  }
  EVec3 centre(0.0f, 0.0f, 0.0f);
  instance->GetObCenter(centre);
  SetNewArrowPosition(CalculateArrowPos(centre));
}

// Also works with an empty hand: the client is still notified, the cursor model returns and
// blueprint mode ends.
void PlaceManipulator::CancelSession() {
  CallbackData data;
  Notify(kNotifyCancelled, data);
  if (cXObject* object = m_placementObject.GetObjectInHand()) {
    PutArrowOnObject(object);
    // Asked before Destroy, since the object is gone afterwards; the lighting grid is recomputed
    // after it, so that the removed object no longer counts.
    const bool lights = object->GetObjectLightSource() != 0 || object->IsWindow();
    m_placementObject.Destroy();
    if (lights) RecomputeLightingGrid(nullptr);
  }
  SetIsCursorModelEnabled(true);
  m_blueprintMode = false;
  UpdateCameraMode(false);
}

}  // namespace InteractorModule
