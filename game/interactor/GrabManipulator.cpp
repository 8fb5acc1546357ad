/*
 * Picks up, clones, turns, drops, cancels and removes lot objects in response to numbered
 * commands. OnCommandPressed is the hub: it sends a selection to TryGrabbingWorldObject with an
 * empty hand and to DropCurrentObject with a full one, while cancelling and removing have their
 * own commands. A grab moves the object into m_placementObject, and m_params.clone then says
 * whether it is a copy or the lot's own object, which decides how a drop is recorded and how a
 * cancel ends. Dropping or destroying fills m_UndoRedoCommand, which undo can use once the hand is
 * empty. SelectCursorState has to run after the hand changes, because it reads the hand to decide
 * whether the cursor is shown.
 */
#include "game/interactor/GrabManipulator.h"

#include "engine/core/EControllerManager.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/EController.h"
#include "game/app/EGlobal.h"
#include "game/app/ZEMCheats.h"
#include "game/interactor/CursorUi.h"
#include "game/interactor/InteractorCamera.h"
#include "game/interactor/InteractorModule.h"
#include "game/interactor/RayPicker.h"
#include "game/level/EInstance.h"
#include "game/simulator/objects/IBaseTukInstance.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/world/EHouse.h"
#include "game/world/instances/ITukInstance.h"

namespace InteractorModule {

namespace {

// The largest squared distance at which a highlighted object still counts as under the cursor.
constexpr float kGrabNearestLimit = 100000000.0f;
// The grab offset's ray starts this far beyond the object and comes back.
constexpr float kGrabRayLength = 1000.0f;
constexpr int kGrabCursorState = 2;
constexpr int kGrabDestroyedCursorState = 3;
// Passed to both the add and the delete hook, so that the reference is released under the name it
// was taken with.
constexpr const char* kGrabCursorOwner = "GrabManipulator::SelectCursorState";

// Gives 0 when there is no selected person, neighbor record or family, so a clone with a price
// above 0 is then refused.
int GrabHouseholdFunds() {
  cXPerson* person = _globals.GetSelectedPerson();
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  Family* family = record != nullptr ? record->GetFamily() : nullptr;
  return family != nullptr ? family->GetFunds() : 0;
}

// Without a price hook or a selector the price is 0, which also becomes the amount in a clone's
// undo step.
int GrabCatalogPrice(ObjSelector* selector) {
  const auto price = GetCursorUi().catalogPrice;
  return price != nullptr && selector != nullptr ? price(selector) : 0;
}

// Player 0's controller holds the blueprint button (no filter).
bool BlueprintButtonHeld() {
  EController* controller = _pCtrlMan != nullptr ? _pCtrlMan->GetController(0) : nullptr;
  return controller != nullptr &&
         controller->GetBtnDown(GrabManipulator::kBlueprintToggleMask, EController::kNoFilter);
}

}  // namespace

GrabManipulator::GrabManipulator() {
  m_interestFadeType = 2;
  m_toolName = kToolName;
}

void GrabManipulator::Notify(int state, CallbackData& data) {
  if (m_params.notifyCallback != nullptr)
    NotifyClient(ClientNotificationState(state), data, m_params);
}

// Asking uses up the frame, even if the caller then does nothing. Commands 1 and 4 share the one
// counter, so whichever comes first in a frame blocks the other.
bool GrabManipulator::FirstThisFrame() {
  if (m_lastCommandFrame == _framecount) return false;
  m_lastCommandFrame = _framecount;
  return true;
}

// Full grab parameters replace the stored ones. Parameters of another type overwrite just the
// InteractorParams part, leaving clone, canMove and the start position as they were, and null
// changes nothing. The base class is then started with the merged copy, which lives as long as the
// tool.
void GrabManipulator::OnStart(const InteractorParams* params) {
  if (const auto* grab = dynamic_cast<const GrabManipulatorParams*>(params))
    m_params = *grab;
  else if (params != nullptr)
    static_cast<InteractorParams&>(m_params) = *params;
  m_toolName = kToolName;
  ObjectManipulator::OnStart(&m_params);
  CallbackData started(false);
  Notify(kNotifyStarted, started);
  // Applied after the base start and the started notification, so a given start position overrides
  // what either of them left in m_position.
  if (m_params.startPositionGiven) m_position = m_params.startPosition;
  SelectCursorState(false);
  m_placementObject.CanMoveObject(m_params.canMove);
  m_UndoRedoCommand.Erase();
}

void GrabManipulator::OnStop() {
  SelectCursorState(true);
  ObjectManipulator::OnStop();
}

// Command 0 flips the blueprint mode without touching the cursor; the change is noticed here and
// the cursor shown or released to match.
void GrabManipulator::Update(float dt) {
  if (m_blueprintMode != m_lastBlueprintMode) SelectCursorState(false);
  ObjectManipulator::Update(dt);
}

// Refused while an object is in hand, so an undo step cannot run in the middle of a move.
bool GrabManipulator::OnUndoButton() {
  return !HasObjectInHand() && ObjectManipulator::OnUndoButton();
}

void GrabManipulator::OnCommandPressed(InteractorCommand command, float value) {
  (void)value;
  if (command > 27) return;
  const bool inHand = HasObjectInHand();
  switch (command) {
    // An open dialog takes the press first, then the blueprint button, and only then the grab or
    // drop.
    case 0: {
      const auto dialog = GetCursorUi().dialogSpawned;
      if (dialog != nullptr && dialog()) return;
      if (BlueprintButtonHeld()) {
        m_blueprintMode = !m_blueprintMode;
        PlayToolSound("UI_MODE_CHANGE");
        return;
      }
      m_moved = true;
      if (inHand) {
        DropCurrentObject();
      } else {
        // A clone attempt with command 27 that fails leaves the flag set; clearing it here makes a
        // plain selection take the object itself.
        m_params.clone = false;
        TryGrabbingWorldObject();
      }
      return;
    }
    case 1:
      // The frame test comes first, so command 1 uses up the frame even with an empty hand. A
      // clone is cancelled, while an object from the lot is offered to the screen for removal.
      if (!FirstThisFrame() || !inHand) return;
      m_moved = true;
      if (m_params.clone) {
        PlayToolSound("UI_CANCEL");
        CancelCurrentGrab();
      } else {
        TryRemoveCurrentObjectFromWorld();
      }
      return;
    case 3:
    case 5:
    case 6: {
      // Command 5 turns counterclockwise and is ignored while 35 is down; 3 and 6 turn clockwise
      // and are ignored while 34 is down.
      const unsigned int held = command == 5 ? 35u : 34u;
      if (!inHand || IsCmdDown(held)) return;
      PlayToolSound("UI_ROTATE_OBJECT");
      m_placementObject.Rotate(command == 5 ? PlacementObject::kRotateCounterClockwise
                                            : PlacementObject::kRotateClockwise);
      m_lastTile = FTilePt(0, 0);
      return;
    }
    case 4:
      if (!FirstThisFrame()) return;
      if (inHand) {
        PlayToolSound("UI_CANCEL");
        CancelCurrentGrab();
      } else {
        // With nothing in hand, cancelling becomes command 24 and finishes the tool.
        OnCommandPressed(24, 0.0f);
      }
      return;
    case 9:
    case 10:
    case 12: {
      // The state sent is not the command number: command 9 sends 13, 10 sends 14 and 12 sends 12.
      CallbackData data(false);
      Notify(command == 9 ? kNotifyPad9 : command == 10 ? kNotifyPad10 : kNotifyPad12, data);
      return;
    }
    case 11:
      // The screen hears of the undo only if it succeeded. Command 25 runs the same undo without a
      // notification.
      if (OnUndoButton()) {
        CallbackData data(false);
        Notify(kNotifyUndone, data);
      }
      return;
    case 24:
      if (inHand) {
        PlayToolSound("UI_OUT_OF_BOUNDS");
      } else {
        // The undo step is dropped before the screen is told, so nothing is left to undo once the
        // tool has finished.
        m_UndoRedoCommand.Erase();
        CallbackData data(m_params.clone);
        Notify(kNotifyFinished, data);
      }
      return;
    case 25:
      OnUndoButton();
      return;
    case 27:
      if (m_params.restricted || inHand) return;
      m_params.clone = true;
      TryGrabbingWorldObject();
      return;
    default:
      return;
  }
}

// A single highlighted object is grabbed without measuring its distance. Among several, the one
// whose tile is nearest the snapped cursor wins.
void GrabManipulator::TryGrabbingWorldObject() {
  ObjectModule* objects = GetObjectModule();
  if (objects == nullptr) return;
  std::vector<cXObject*> highlighted;
  for (cXObject* o = objects->GetFirst(); o != nullptr; o = o->GetNext())
    if ((o->GetCurFlags() & cXObject::kCurPointedAt) != 0) highlighted.push_back(o);
  if (highlighted.empty()) return;
  if (highlighted.size() == 1) {
    TryGrabbingWorldObjectFromId(highlighted.front()->GetObjectID());
    return;
  }
  // Taking off the house offset brings the cursor into the tiles' coordinates. With an offset of
  // (0.5, 0.5), a cursor at (12.5, 10.5) becomes (12, 10).
  EVec3 reference = m_snappedPosition;
  if (const EHouse* house = EHouse::GetCurrentHouse()) {
    reference.x -= house->GetHouseOff().x;
    reference.y -= house->GetHouseOff().y;
  }
  cXObject* nearest = nullptr;
  float best = kGrabNearestLimit;
  for (cXObject* o : highlighted) {
    const CTilePt tile = o->GetCTilePt();
    // World x runs along tile y and world y along tile x, hence the crossed pairs. For a reference
    // of (12, 10), a tile with GetYf() 13 and GetXf() 10 gives dx 1, dy 0 and a squared distance
    // of 1.
    const float dx = tile.GetYf() - reference.x, dy = tile.GetXf() - reference.y;
    const float d = dx * dx + dy * dy;
    // The strict comparison keeps the earlier object in the list on a tie. The limit is squared,
    // so objects 10,000 units away or more are not picked.
    if (d < best) {
      best = d;
      nearest = o;
    }
  }
  if (nearest != nullptr) TryGrabbingWorldObjectFromId(nearest->GetObjectID());
}

void GrabManipulator::TryGrabbingWorldObjectFromId(short id) {
  cXObject* object = GetObjectFromInt16(id);
  if (object != nullptr) {
    // The lead object serves for the grab offset and for cloning, while a plain grab below still
    // passes on the id it was given.
    object = GetLeadObjectImpl(object);
    m_justGrabbed = true;
    E3DWindow* window = InteractorWindow();
    if (window == nullptr) return;
    IBaseTukInstance* base = object->GetBaseTukInstance();
    if (ITukInstance* instance = base != nullptr ? base->GetTukInstance() : nullptr) {
      EVec3 direction(0.0f, 0.0f, 0.0f);
      _globals.TransformToWorld(GetArrowPos(), direction);
      const EVec3 eye = window->GetLookPos();
      const EBound3& box = instance->GetBounds();
      const EVec3 location = object->GetLocationVec();
      // One ray runs back from beyond the object to find the far side of its box, the other runs
      // from the eye to find the near side. The midpoint of the hits stands for the point held.
      // With the location at x 10 and hits at x 9 and 10.5, the middle is 9.75 and the offset
      // 0.25. Height is left out, and if either ray misses the offset is zero.
      const EVec3 beyond = location + direction * kGrabRayLength;
      float t = 0.0f;
      EVec3 back(0.0f, 0.0f, 0.0f), front(0.0f, 0.0f, 0.0f);
      const bool hitBack = RayPicker::IntersectRayAABB(beyond, direction * -1.0f, box, t, back);
      const bool hitFront = RayPicker::IntersectRayAABB(eye, direction, box, t, front);
      if (hitBack && hitFront) {
        const EVec3 middle = (back + front) * 0.5f;
        UpdateObjectGrabOffset(EVec3(location.x - middle.x, location.y - middle.y, 0.0f));
      } else {
        UpdateObjectGrabOffset(EVec3(0.0f, 0.0f, 0.0f));
      }
    }
  }
  if (m_params.clone) {
    if (!is_object_cloneable(object)) {
      PlayToolSound("UI_OUT_OF_BOUNDS");
      m_lastTile = FTilePt(0, 0);
      return;
    }
    // The copy is priced and created from the master selector. Without one the attempt ends
    // silently, unlike the other refusals, which play a sound.
    ObjSelector* selector = object->GetSelector();
    ObjSelector* master = selector != nullptr ? selector->GetMasterSelector() : nullptr;
    if (master == nullptr) {
      m_lastTile = FTilePt(0, 0);
      return;
    }
    const int price = GrabCatalogPrice(master);
    // Funds equal to the price are enough: at a price of 100, funds of 100 pass and 99 are
    // refused.
    if (!_globals.GetCheatRecord().enable_free_items && price > GrabHouseholdFunds()) {
      PlayToolSound("UI_OUT_OF_BOUNDS");
      m_lastTile = FTilePt(0, 0);
      return;
    }
    if (m_params.fireMarshall != nullptr && !m_params.fireMarshall->AllowPlacement()) {
      PlayToolSound("UI_OUT_OF_BOUNDS");
      m_lastTile = FTilePt(0, 0);
      return;
    }
    if (!m_placementObject.CreateNewPlacementObjectFromGuid(master->GetGUID(), 0, true)) {
      PlayToolSound("UI_OUT_OF_BOUNDS");
    } else {
      cXObject* copy = m_placementObject.GetObjectInHand();
      copy->SetWasPlacedByPlayer(true);
      const short facing = object->GetData(kDataDirection);
      // Turns the copy until it faces as the source does. A copy that already matches is not
      // turned, and the limit of four ends the loop if the facing is never reached.
      for (int n = 0; n < 4 && copy->GetData(kDataDirection) != facing; ++n)
        m_placementObject.Rotate(PlacementObject::kRotateClockwise);
      m_moved = true;
      PlayToolSound("UI_CLONE");
      // Called once the copy is in hand, so that it releases the cursor instead of showing it.
      SelectCursorState(false);
      SetIsCursorModelEnabled(false);
      CallbackData data(true);
      data.object = copy;
      Notify(kNotifyGrabbed, data);
    }
  } else if (m_placementObject.GrabExistingObjectInstanceFromId(id)) {
    SetIsCursorModelEnabled(false);
    SelectCursorState(false);
    PlayToolSound("UI_GRAB");
    CallbackData data(false);
    data.object = m_placementObject.GetObjectInHand();
    Notify(kNotifyGrabbed, data);
    m_moved = true;
  } else {
    PlayToolSound("UI_OUT_OF_BOUNDS");
  }
  m_lastTile = FTilePt(0, 0);
}

// The object pointer is taken before the drop because the undo step, the notification and the fade
// below still need it afterwards.
void GrabManipulator::DropCurrentObject() {
  cXObject* object = m_placementObject.GetObjectInHand();
  PlacementData none;
  const bool dropped = object != nullptr && m_placementObject.Drop(&none);
  if (dropped) {
    m_UndoRedoCommand.Erase();
    if (m_params.clone) {
      // A purchase records where the object now stands and its price; a move, below, records the
      // position, level and direction it had before the grab, so that undo can put it back.
      m_UndoRedoCommand.command = UndoRedoCommand::kObjectBought;
      m_UndoRedoCommand.objectId = object->GetObjectID();
      m_UndoRedoCommand.direction = object->GetData(kDataDirection);
      m_UndoRedoCommand.position = object->GetLocation();
      m_UndoRedoCommand.level = object->GetLevel();
      m_UndoRedoCommand.amount = GrabCatalogPrice(object->GetSelector());
    } else {
      m_UndoRedoCommand.command = UndoRedoCommand::kObjectMoved;
      m_UndoRedoCommand.objectId = object->GetObjectID();
      m_UndoRedoCommand.direction = m_placementObject.GetOriginalDir();
      m_placementObject.GetOriginalPos(m_UndoRedoCommand.position);
      m_UndoRedoCommand.level = m_placementObject.GetOriginalLevel();
    }
    CallbackData data(m_params.clone);
    data.object = object;
    Notify(kNotifyDropped, data);
    UpdateObjectGrabOffset(EVec3(0.0f, 0.0f, 0.0f));
    IBaseTukInstance* base = object->GetBaseTukInstance();
    if (ITukInstance* instance = base != nullptr ? base->GetTukInstance() : nullptr)
      instance->ShouldInterestFade(true);
    SetBaseCursorState(kGrabCursorState);
    SetIsCursorModelEnabled(true);
    if (m_params.fireMarshall != nullptr) m_params.fireMarshall->UpdateFireCode();
    // Cleared last, since the undo step and the notification above depend on it. A failed drop
    // leaves it set, so a later drop still counts as a purchase.
    m_params.clone = false;
  } else if (object != nullptr) {
    // The drop was refused: the object is placed again at its present location and the undo step
    // is left untouched.
    PlacementData data;
    m_placementObject.Place(object->GetLocation(), data);
  }
  SelectCursorState(false);
}

void GrabManipulator::CancelCurrentGrab() {
  if (!HasObjectInHand()) return;
  CallbackData data(m_params.clone);
  // Sent before the object is destroyed or put back; the data carries the clone flag but no
  // object.
  Notify(kNotifyCancelled, data);
  UpdateObjectGrabOffset(EVec3(0.0f, 0.0f, 0.0f));
  if (m_params.clone)
    m_placementObject.Destroy();
  else
    m_placementObject.Reset();
  m_params.clone = false;
  SelectCursorState(false);
  SetIsCursorModelEnabled(true);
}

// Nothing is destroyed here. The object is only offered to the screen, and DestroyObjectInHand
// does the removal. Input and panning are reset first so that they do not carry on during the
// offer.
void GrabManipulator::TryRemoveCurrentObjectFromWorld() {
  if (!m_placementObject.CanObjectBeDestroyed()) {
    PlayToolSound("UI_OUT_OF_BOUNDS");
    return;
  }
  ResetInputState();
  m_pan = EVec2(0.0f, 0.0f);
  CallbackData data(m_params.clone);
  data.object = m_placementObject.GetObjectInHand();
  data.flag = false;
  Notify(kNotifyRemoveOffered, data);
}

// The undo step is filled before Destroy, while the object can still be read. With an empty hand
// the previous step is erased all the same.
void GrabManipulator::DestroyObjectInHand(eDestroyObjectContext context) {
  m_UndoRedoCommand.Erase();
  cXObject* object = m_placementObject.GetObjectInHand();
  if (object != nullptr) {
    ObjSelector* selector = object->GetSelector();
    m_UndoRedoCommand.objectValue = selector != nullptr ? int(selector->GetGUID()) : 0;
    if (context == kDestroyRemoved) {
      m_UndoRedoCommand.command = UndoRedoCommand::kObjectRemoved;
    } else if (context == kDestroySold) {
      m_UndoRedoCommand.command = UndoRedoCommand::kObjectSold;
      const auto value = GetCursorUi().objectValue;
      m_UndoRedoCommand.amount = value != nullptr ? value(object) : 0;
    } else {
      m_UndoRedoCommand.command = UndoRedoCommand::kObjectDeleted;
    }
    m_UndoRedoCommand.direction = object->GetData(kDataDirection);
    // The place the object was grabbed from is recorded, not the place where it was held.
    m_placementObject.GetOriginalPos(m_UndoRedoCommand.position);
    m_UndoRedoCommand.level = m_placementObject.GetOriginalLevel();
    if (const auto notify = GetCursorUi().notifyInventoryOfObjectDeletion) notify(object);
  }
  m_placementObject.Destroy();
  SetIsCursorModelEnabled(true);
  m_params.clone = false;
  SetBaseCursorState(kGrabDestroyedCursorState);
}

// m_cursorShown keeps the visibility references balanced: however often this is called, at most
// one is held, and it is released once. Blueprint mode, leaving or an object in hand releases it
// and leaves the base cursor state alone.
void GrabManipulator::SelectCursorState(bool leaving) {
  const CursorUi& ui = GetCursorUi();
  auto release = [this, &ui]() {
    if (!m_cursorShown) return;
    m_cursorShown = false;
    if (ui.delCursorVisibilityRef != nullptr)
      ui.delCursorVisibilityRef(m_cursorVisibilityRef, kGrabCursorOwner);
  };
  if (m_blueprintMode || leaving || HasObjectInHand()) {
    release();
    return;
  }
  if (!m_cursorShown) {
    m_cursorShown = true;
    if (ui.addCursorVisibilityRef != nullptr)
      ui.addCursorVisibilityRef(m_cursorVisibilityRef, kGrabCursorOwner);
  }
  SetBaseCursorState(kGrabCursorState);
}

}  // namespace InteractorModule
