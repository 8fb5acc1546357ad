/*
 * Carries, highlights and restores objects for the player holding the tool. Commands only write
 * stick and pointer values and mark movement; Update then turns the resulting position into a tile
 * and has the placement object put the carried object there. With an empty hand,
 * UpdateObjectHighlights marks what could be grabbed, by ray in the normal view and by a flat box
 * in the blueprint view. OnStart must run before input arrives, because it opens the input session
 * that OnStop closes. A single undo step is shared by all instances, and undoing it stores its
 * opposite.
 */
#include "game/interactor/ObjectManipulator.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/ZEMCheats.h"
#include "game/interactor/BluePrintGrid.h"
#include "game/interactor/CursorGeometry.h"
#include "game/interactor/CursorUi.h"
#include "game/interactor/InteractorCamera.h"
#include "game/interactor/InteractorInputManager.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/InteractorModule.h"
#include "game/interactor/InteractorVisualizer.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXMTObject.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/world/instances/EIObjectMan.h"
#include "game/world/instances/ITukInstance.h"

namespace InteractorModule {

namespace {

// The input table of the object tools (and the karma tool).
constexpr InteractorInputManager::ButtonSemantic kObjectToolButtons[] = {
    {5, 0},
    {6, 4},
    {79, 5},
    {32, 2},
    {57, 9},
    {58, 10},
    {59, 11},
    {60, 12},
    {InteractorInputManager::kPointerXCommand, 29},
    {InteractorInputManager::kPointerYCommand, 30},
};
// The last value of a row is the command number that OnCommandUpdate and OnCommandReleased switch
// on, so a change here has to be matched there.
constexpr InteractorInputManager::StickSemantic kObjectToolSticks[] = {
    {0, 0, 7},
    {0, 1, 8},
    {1, 0, 17},
    {1, 1, 18},
};
// Data slot 30 of a carried object: 0 on the ground story, 2 above it.
constexpr int kDataStoryPlacement = 30;
// Data slot 41: the price the object was bought for.
constexpr int kDataBoughtPrice = 41;
// The grab offset shrinks by this factor a frame outside the blueprint view.
constexpr float kGrabOffsetDecay = 0.9f;

// Gives null when there is no selected person, no neighbor record or no family; OnUndoButton then
// leaves the funds alone.
Family* SelectedHousehold() {
  cXPerson* person = _globals.GetSelectedPerson();
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  return record != nullptr ? record->GetFamily() : nullptr;
}

// The box around an object that the blueprint view's selection box is tested against: its render
// instance's bounds, else the object's tile.
EBound3 ObjectToolBox(cXObject& object) {
  IBaseTukInstance* base = object.GetBaseTukInstance();
  if (ITukInstance* instance = base != nullptr ? base->GetTukInstance() : nullptr)
    return instance->GetBounds();
  const EVec3 location = object.GetLocationVec();
  // Rounds down in plan, so a location of (5.7, 3.2) gives the box from (5, 3) to (6, 4), the
  // whole tile and not a unit box around the point.
  const EVec3 low(std::floor(location.x), std::floor(location.y), location.z);
  return EBound3(low, low + EVec3(1.0f, 1.0f, 1.0f));
}

// Height is ignored, which lets the selection box be flat at z 0. Touching edges count: a box
// ending at x 5 overlaps one starting at x 5.
bool Overlap2D(const EBound3& a, const EBound3& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}

}  // namespace

// Static, so the pending step belongs to the tools together, and constructing any
// ObjectManipulator discards it.
UndoRedoCommand ObjectManipulator::m_UndoRedoCommand;

ObjectManipulator::ObjectManipulator() { m_UndoRedoCommand.Erase(); }

void ObjectManipulator::PlayToolSound(const char* name) const {
  // The hook is optional; without it the tool stays silent.
  if (const auto play = GetCursorUi().playSound) play(EResourceManager::CalcId(name, true));
}

void ObjectManipulator::OnCreate() {
  if (InteractorVisualizer* visualizer = InteractorManager::GetVisualizer())
    visualizer->CreateResources(*this);
}

void ObjectManipulator::OnDestroy() {
  if (InteractorVisualizer* visualizer = InteractorManager::GetVisualizer())
    visualizer->DestroyResources(*this);
}

void ObjectManipulator::OnStart(const InteractorParams* params) {
  m_playerId = params != nullptr && params->playerId >= 0 ? params->playerId : 0;
  // The cast yields null both for null params and for params of another type, and either way the
  // tool starts unrestricted.
  const auto* objectParams = dynamic_cast<const ObjectManipulatorParams*>(params);
  m_restricted = objectParams != nullptr && objectParams->restricted;
  // Forgets the last placed tile and story. Values left from an earlier session could match the
  // current ones and make Update skip the first placement.
  m_lastTile = FTilePt(-1, -1);
  m_lastStory = 0;
  BluePrintGrid::SetObjectInHand(nullptr);
  if (InteractorInputManager* input = InteractorManager::GetInputManager()) {
    // The result is kept so that OnStop closes a session only if this tool really opened one.
    m_sessionOpen = input->OpenSession(m_playerId, this, int(std::size(kObjectToolButtons)),
                                       kObjectToolButtons, int(std::size(kObjectToolSticks)),
                                       kObjectToolSticks, m_toolName, kSessionPriority);
  }
  SetCameraFilter(m_playerId);
  ClampActualStoryToLot();
  SetExtents(EVec2(1.0f, 1.0f));
  m_inset = false;
  m_blueprintMode = false;
  UpdateCameraMode(true);
  EnableShowGrid(true);
}

void ObjectManipulator::OnStop() {
  if (m_blueprintMode) {
    SetBlueprintModeInteractorChanging();
    // Only a restricted tool drops the blueprint flag itself here and refreshes the camera mode at
    // once.
    if (m_restricted) {
      m_blueprintMode = false;
      UpdateCameraMode(false);
    }
  }
  ClearCameraFilter(m_playerId);
  if (m_sessionOpen) {
    if (InteractorInputManager* input = InteractorManager::GetInputManager())
      input->CloseSession(m_playerId);
  }
  // Cleared even when there was no input manager to close the session, so a second OnStop does not
  // try again.
  m_sessionOpen = false;
}

void ObjectManipulator::Update(float dt) {
  if (InteractorWindow() == nullptr || m_attachedCamera == nullptr) return;
  // Sampled before the camera and base updates run, so the test further down sees the input that
  // arrived before this frame, whatever those calls do to the flag.
  const bool moved = m_moved;
  UpdateCameraMode(false);
  RayManipulator::Update(dt);
  if (m_blueprintMode) {
    SnapPositionToTile(m_position, m_snappedPosition, kSnapTileCenter);
  } else {
    // The offset fades geometrically: 1.0 becomes 0.9, then 0.81, and is about 0.35 after ten
    // frames, so a grabbed object glides to the pointer and does not jump.
    UpdateObjectGrabOffset(m_grabOffset * kGrabOffsetDecay);
  }
  m_justGrabbed = false;
  cXObject* object = m_placementObject.GetObjectInHand();
  if (object == nullptr) return;
  // The placement cheat lifts the clamp, so the position may then leave the bound.
  if (!_globals.GetCheatRecord().can_place_without_restriction)
    m_position = ClampObjectPos(m_position);
  // Tile x comes from the position's y and tile y from its x: position (10.6, 3.2) gives tile (3,
  // 10). Swapping them would mirror the placement.
  FTilePt tile(int(m_position.y), int(m_position.x));
  if (tile == m_lastTile && GetActualStory() == m_lastStory) return;
  // A tile change without player input is not acted on. The remembered tile stays old, so the
  // change is picked up on the first frame that does have input.
  if (!moved) return;
  EVec3 world = tile.ToWorldSpace3();
  GetBound().Clamp2DExclusive(world);
  m_lastTile.SetFromWorldSpace(world);
  m_lastStory = GetActualStory();
  PlacementData data;
  // An object sitting in a container does not turn with its slot; a free one does.
  data.turnWithSlot = object->GetContainer() == nullptr;
  // The verdict does not gate the placement here. The tile and data go in by reference, and Place
  // uses them as the check leaves them.
  IsLegalToPlaceAtLocation(tile, data);
  m_placementObject.Place(tile, data);
  m_placementObject.ValidateCoplanarity();
}

bool ObjectManipulator::IsLegalToPlaceAtLocation(FTilePt& tile, PlacementData& data) {
  return m_placementObject.IsLegalToPlaceAtLocation(tile, data);
}

// Keeps the whole footprint of a multi-tile object inside the bound, not just the point under the
// cursor. With an empty hand, a single-tile object or no definition, clamping the point is enough.
EVec3 ObjectManipulator::ClampObjectPos(const EVec3& p) {
  EVec3 result = p;
  const EBound3 bound = GetBound();
  cXObject* object = m_placementObject.GetObjectInHand();
  const ObjDefinition* def = object != nullptr ? object->GetDef() : nullptr;
  if (object == nullptr || !object->IsMultiTile() || def == nullptr) {
    bound.Clamp2DExclusive(result);
    return result;
  }
  int w = 1, h = 1, ox = 0, oy = 0;
  object->GetNumTiles(w, h);
  ObjDefFields::GetMultiTileOffsets(*def, &ox, &oy);
  FTileRect rect;
  rect.Set(-ox, -oy, w - ox, h - oy);
  // This shift and the opposite one after Rotate move the pivot of the turn. They must stay equal
  // and opposite, or the footprint would end up displaced from the object.
  rect += FTilePt(FInt(-8), FInt(-8));
  rect.Rotate(object->GetData(kDataDirection));
  rect += FTilePt(FInt(8), FInt(8));
  // Tile x runs along the position's second component, tile y along its first.
  const int px = int(p.x), py = int(p.y);
  const int lowY = py + rect.left.Integer(), highY = py + rect.right.Integer();
  const int lowX = px + rect.top.Integer(), highX = px + rect.bottom.Integer();
  const int minX = int(bound.min.x), minY = int(bound.min.y);
  const int maxX = int(bound.max.x), maxY = int(bound.max.y);
  // Moves the position by whole tiles and so keeps its fraction. With a footprint reaching from 0
  // to 2 along tile x, position y 31.4 and a bound ending at 32, highY is 33, one too far, and y
  // becomes 30.4.
  if (lowY < minY) result.y += float(minY - lowY);
  if (lowX < minX) result.x += float(minX - lowX);
  if (highY > maxY) result.y -= float(highY - maxY);
  if (highX > maxX) result.x -= float(highX - maxX);
  return result;
}

void ObjectManipulator::UpdateObjectHighlights(EIObjectMan* objectManager) {
  if (HasObjectInHand()) return;
  if (!m_blueprintMode) {
    RaySceneObjectsIntersectTest(objectManager);
    return;
  }
  // Resets the nearest match before the scan; otherwise a closer object from the previous call
  // would keep winning.
  UpdateOverlapIntersection(nullptr);
  const float r = GetSelectionRadius();
  const EBound3 box(EVec3(m_position.x - r, m_position.y - r, 0.0f),
                    EVec3(m_position.x + r, m_position.y + r, 0.0f));
  std::vector<cXObject*> objects;
  if (objectManager != nullptr) {
    std::vector<ITukInstance*> instances;
    objectManager->GetObjects(instances);
    for (ITukInstance* instance : instances)
      if (instance != nullptr && instance->GetXOb() != nullptr) objects.push_back(instance->GetXOb());
  } else if (ObjectModule* module = GetObjectModule()) {
    // The game's manager hands no instance list: every live object in the world stands for its
    // instance.
    for (cXObject* object : module->GetObjects())
      if (object != nullptr && object->IsInWorld() && !object->IsPerson()) objects.push_back(object);
  }
  for (cXObject* object : objects) {
    const EBound3 bounds = ObjectToolBox(*object);
    // To be grabbable an object must be on the tool's story, overlap the box in plan, not be
    // hidden and be deletable by the user.
    const bool grabbable = object->GetLevel() == GetActualStory() && Overlap2D(bounds, box) &&
                           object->GetData(kDataHidden) == 0 && object->UserCanDelete();
    // Set for each object whether or not it qualifies, which also takes the highlight off those
    // the box has left.
    object->SetHighlight(cXObject::kCurPointedAt, grabbable);
    if (grabbable) {
      OverlapData data;
      data.bound = bounds;
      data.object = object;
      UpdateOverlapIntersection(&data);
    }
  }
}

// Null starts a new search at the cursor, and data offers a candidate. With the cursor model
// disabled both are ignored and the last point stays.
void ObjectManipulator::UpdateOverlapIntersection(OverlapData* data) {
  if (!m_cursorModelEnabled) return;
  if (data == nullptr) {
    m_overlapPoint = EVec3(m_position.x, m_position.y, 0.0f);
    m_bestOverlapDistance = kNoOverlap;
    return;
  }
  const EVec3 centre((data->bound.min.x + data->bound.max.x) * 0.5f,
                     (data->bound.min.y + data->bound.max.y) * 0.5f, data->bound.max.z);
  const float dx = centre.x - m_position.x, dy = centre.y - m_position.y;
  // The squared distance is enough for comparing. With the cursor at (5, 5), centres at (6, 5) and
  // (5, 7) give 1 and 4, so the first wins; on a tie the earlier object stays.
  const float d = dx * dx + dy * dy;
  if (d < m_bestOverlapDistance) {
    m_overlapPoint = centre;
    m_bestOverlapDistance = d;
  }
}

// The first stick and the pointer raise m_moved, which Update requires before it places anything.
// The second stick does not, so using it alone leaves the carried object where it is.
void ObjectManipulator::OnCommandUpdate(InteractorCommand command, float value) {
  switch (command) {
    case 7: m_stick0.x = value; m_moved = true; break;
    case 8: m_stick0.y = value; m_moved = true; break;
    case 17: m_stick1.x = value; break;
    case 18: m_stick1.y = value; break;
    case 29: m_pointer.x = value; m_moved = true; break;
    case 30: m_pointer.y = value; m_moved = true; break;
    default: break;
  }
}

// Zeroes the axis but leaves m_moved alone, so letting go neither counts as movement nor cancels
// movement already noted.
void ObjectManipulator::OnCommandReleased(InteractorCommand command) {
  switch (command) {
    case 7: m_stick0.x = 0.0f; break;
    case 8: m_stick0.y = 0.0f; break;
    case 17: m_stick1.x = 0.0f; break;
    case 18: m_stick1.y = 0.0f; break;
    case 29: m_pointer.x = 0.0f; break;
    case 30: m_pointer.y = 0.0f; break;
    default: break;
  }
}

void ObjectManipulator::OnCommandRepeated(InteractorCommand command, float value) {
  (void)value;
  StepOneTile(command);
}

// Turns a direction command into a push of the first stick, so a step takes the same path through
// Update as real stick input. Outside the blueprint view it does nothing.
void ObjectManipulator::StepOneTile(InteractorCommand command) {
  if (!m_blueprintMode) return;
  switch (command) {
    case 9: m_stick0.y = kOneTileStepAxis; break;
    case 10: m_stick0.y = -kOneTileStepAxis; break;
    case 11: m_stick0.x = -kOneTileStepAxis; break;
    case 12: m_stick0.x = kOneTileStepAxis; break;
    // Returns before m_moved is raised, so other repeated commands do not pass for movement.
    default: return;
  }
  m_moved = true;
}

void ObjectManipulator::PreDraw(InteractorVisualizer& visualizer) { visualizer.PreDraw(*this); }

void ObjectManipulator::Draw(InteractorVisualizer& visualizer) { visualizer.Draw(*this); }

void ObjectManipulator::OnChangeStory(int story) {
  Interactor::OnChangeStory(story);
  cXObject* object = m_placementObject.GetObjectInHand();
  if (object == nullptr) return;
  // Read back after the base call and not taken from the argument, because the requested story may
  // have been refused.
  const int actual = GetActualStory();
  object->SetData(kDataStoryPlacement, actual == 1 ? 0 : 2);
  object->SetLevel(short(actual));
  if (cXMTObject* grid = m_placementObject.GetGridObject()) grid->SetLevel(short(actual));
  FTilePt tile(int(m_position.y), int(m_position.x));
  PlacementData data;
  m_placementObject.IsLegalToPlaceAtLocation(tile, data);
  // Placed again straight away: Update would wait for player input, leaving the object at its old
  // placement until then.
  m_placementObject.Place(tile, data);
}

EVec3 ObjectManipulator::GetObjectPos() {
  cXObject* object = m_placementObject.GetObjectInHand();
  if (object != nullptr && object->GetBaseTukInstance() != nullptr) {
    EVec3 position = object->GetLocationVec();
    // Plan position comes from the object but height from the story, so the result does not follow
    // the object's own elevation.
    position.z = GetElevatedHeightOfStory(*this);
    return position;
  }
  return GetRayIntersectPos();
}

void ObjectManipulator::UpdateObjectGrabOffset(const EVec3& offset) {
  // Height is dropped to keep the offset in the ground plane.
  m_grabOffset = EVec3(offset.x, offset.y, 0.0f);
}

bool ObjectManipulator::CanPickupObject(cXObject* object) {
  // The lead object decides, whichever part was passed in; no lead means no pickup.
  cXObject* lead = GetLeadObjectImpl(object);
  return lead != nullptr && lead->UserCanPickup();
}

// Reverses the pending step and stores its opposite, so pressing again redoes it. Undoing a sale
// of 200 charges 200 and stores a purchase of 200; the next press refunds 200 and stores the sale
// again. Returns false when nothing was pending.
bool ObjectManipulator::OnUndoButton() {
  if (m_UndoRedoCommand.command == UndoRedoCommand::kEmpty) return false;
  const UndoRedoCommand step = m_UndoRedoCommand;
  // Emptied before the work starts, so a step whose object can't be picked up is used up and not
  // retried on the next press.
  m_UndoRedoCommand.Erase();
  PlacementObject scratch;
  Family* household = SelectedHousehold();
  UndoRedoCommand inverse;
  // Moves the object in the scratch hand to the recorded direction and place, then drops it.
  auto putBack = [this, &scratch, &step]() {
    m_moved = true;
    scratch.SetDirection(step.direction);
    if (cXObject* object = scratch.GetObjectInHand()) object->SetLevel(short(step.level));
    scratch.Pickup();
    PlacementData data;
    // Goes directly to the recorded place without asking IsLegalToPlaceAtLocation.
    scratch.Place(step.position, data);
  };
  switch (step.command) {
    case UndoRedoCommand::kObjectMoved: {
      cXObject* object = GetObjectFromInt16(step.objectId);
      if (!CanPickupObject(object)) break;
      cXObject* lead = GetLeadObjectImpl(object);
      inverse.command = UndoRedoCommand::kObjectMoved;
      inverse.objectId = lead->GetObjectID();
      inverse.direction = lead->GetData(kDataDirection);
      // The present place has to be read before putBack moves the object, or the redo would lead
      // to where it already stands.
      inverse.position = lead->GetLocation();
      inverse.level = lead->GetLevel();
      m_UndoRedoCommand = inverse;
      scratch.GrabExistingObjectInstanceFromId(lead->GetObjectID());
      putBack();
      scratch.Drop(nullptr);
      break;
    }
    case UndoRedoCommand::kObjectRemoved: {
      inverse.command = UndoRedoCommand::kObjectAdded;
      inverse.direction = step.direction;
      inverse.position = step.position;
      inverse.level = step.level;
      if (scratch.CreateNewPlacementObjectFromGuid(unsigned(step.objectValue), 0, true)) {
        putBack();
        // The object has been created anew, so its id is taken from the scratch hand for the next
        // undo to find it.
        inverse.objectId = scratch.GetObjectInHand()->GetObjectID();
      }
      m_UndoRedoCommand = inverse;
      scratch.Drop(nullptr);
      break;
    }
    case UndoRedoCommand::kObjectAdded: {
      cXObject* object = GetObjectFromInt16(step.objectId);
      if (!CanPickupObject(object)) break;
      cXObject* lead = GetLeadObjectImpl(object);
      inverse.command = UndoRedoCommand::kObjectRemoved;
      // The definition is saved before Destroy, since the redo has to build a new object from it.
      inverse.objectValue = int(lead->GetDefinitionGUID());
      inverse.direction = lead->GetData(kDataDirection);
      inverse.position = lead->GetLocation();
      inverse.level = lead->GetLevel();
      m_UndoRedoCommand = inverse;
      scratch.GrabExistingObjectInstanceFromId(lead->GetObjectID());
      scratch.Destroy();
      break;
    }
    case UndoRedoCommand::kObjectSold: {
      // Buying back charges only when an object was made: with none (something in hand, or the
      // lot over the fire code) the money would go and a second undo would refund nothing.
      if (scratch.CreateNewPlacementObjectFromGuid(unsigned(step.objectValue), 0, true)) {
        putBack();
        cXObject* object = scratch.GetObjectInHand();
        inverse.command = UndoRedoCommand::kObjectBought;
        inverse.objectId = object->GetObjectID();
        inverse.direction = step.direction;
        inverse.position = step.position;
        inverse.level = step.level;
        inverse.amount = step.amount;
        // Stored only once the object exists; if none could be made, the slot stays empty and no
        // money moves.
        m_UndoRedoCommand = inverse;
        object->SetWasPlacedByPlayer(true);
        // A new object does not carry the earlier purchase, so its price and the placed-by-player
        // mark are written again.
        object->SetData(kDataBoughtPrice, short(step.amount));
        scratch.Drop(nullptr);
        if (household != nullptr) household->SetFunds(household->GetFunds() - step.amount, nullptr);
      }
      PlayToolSound("UI_PLACE_OBJECT");
      break;
    }
    case UndoRedoCommand::kObjectBought: {
      cXObject* object = GetObjectFromInt16(step.objectId);
      if (!CanPickupObject(object)) break;
      cXObject* lead = GetLeadObjectImpl(object);
      inverse.command = UndoRedoCommand::kObjectSold;
      inverse.objectValue = int(lead->GetDefinitionGUID());
      inverse.direction = step.direction;
      inverse.position = step.position;
      inverse.level = step.level;
      inverse.amount = step.amount;
      m_UndoRedoCommand = inverse;
      scratch.GrabExistingObjectInstanceFromId(lead->GetObjectID());
      scratch.Destroy();
      // Refunds the recorded amount, the same one a following redo will charge.
      if (household != nullptr) household->SetFunds(household->GetFunds() + step.amount, nullptr);
      break;
    }
    // These steps have no reversal: the slot is used up, the cancel sound plays and the press
    // counts as handled.
    case UndoRedoCommand::kObjectRestricted:
    case UndoRedoCommand::kObjectDeleted:
      break;
    default:
      return false;
  }
  // Also reached by the cases that broke off early, so the player hears the press even when no
  // object changed.
  PlayToolSound("UI_CANCEL");
  return true;
}

}  // namespace InteractorModule
