/*
 * Carries one world object for the object tools, from the moment it is made or grabbed until it is
 * dropped, destroyed or put back. Taking an object up builds a footprint of grid tiles. A cursor
 * move then runs IsLegalToPlaceAtLocation, which lifts object and footprint out of the world and
 * fills a PlacementData, followed by Place, which consumes that same PlacementData and puts both
 * down for display. Drop makes the placement final, while Reset returns to the position stored by
 * the grab. The held object, the footprint and the list of hidden indoor objects are the state
 * these steps share.
 */
#include "game/interactor/PlacementObject.h"

#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/interactor/BluePrintGrid.h"
#include "game/interactor/CursorUi.h"
#include "game/interactor/InteractorModule.h"
#include "game/simulator/objects/Commander.h"
#include "game/simulator/objects/IBaseTukInstance.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXMTObject.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/EIFloor.h"
#include "game/world/instances/ITukInstance.h"

namespace InteractorModule {

namespace {

// Marks a move or turn of the object in hand as the tool's own for the object module.
class PlacementGuard {
 public:
  // The flag is a plain bool, not a count: when guards nest, the end of the inner one clears it
  // for the rest of the outer scope. Copying is deleted because a copy's destructor would clear it
  // early too.
  PlacementGuard() { Globs::s_handlingPlacementObject = true; }
  ~PlacementGuard() { Globs::s_handlingPlacementObject = false; }
  PlacementGuard(const PlacementGuard&) = delete;
  PlacementGuard& operator=(const PlacementGuard&) = delete;
};

void PlayToolSound(const char* name) {
  // The sound hook may be unset, in which case the tool stays silent.
  if (const auto play = GetCursorUi().playSound) play(EResourceManager::CalcId(name, true));
}

}  // namespace

EVec3 PlacementObject::GetObjectInHandPos() const {
  return m_object != nullptr ? m_object->GetLocationVec() : EVec3(0.0f, 0.0f, 0.0f);
}

bool PlacementObject::CanCreateNewPlacementObject() const {
  // A missing fire hook counts as no fire, and a value of exactly 1.0 still passes.
  const auto fire = GetCursorUi().compositeFireValue;
  return m_object == nullptr && (fire == nullptr || fire() <= 1.0f);
}

bool PlacementObject::CreateNewPlacementObjectFromGuid(unsigned int guid, unsigned char colour,
                                                       bool withGrid) {
  // The check comes before anything changes, so a refused request leaves the hand and the hidden
  // objects as they were.
  if (!CanCreateNewPlacementObject()) return false;
  ShowHiddenObjects();
  m_object = CreateObjectFromGUID(guid);
  return CreateNewPlacementObject(colour, withGrid);
}

bool PlacementObject::CreateNewPlacementObjectFromFamilyInventory(short index,
                                                                 unsigned char colour,
                                                                 bool withGrid) {
  if (!CanCreateNewPlacementObject()) return false;
  ShowHiddenObjects();
  // The household is reached from the selected person through the neighbour record to the family.
  // A missing link gives a null record or inventory, which is handed on; a null object in return
  // makes the whole call answer false.
  cXPerson* person = _globals.GetSelectedPerson();
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  Family* family = record != nullptr ? record->GetFamily() : nullptr;
  m_object =
      CreateObjectFromInventory(record, family != nullptr ? family->GetInventory() : nullptr, index);
  return CreateNewPlacementObject(colour, withGrid);
}

bool PlacementObject::CreateNewPlacementObject(unsigned char colour, bool withGrid) {
  if (m_object != nullptr) {
    SetObjectColor(m_object, colour);
    // Without a footprint m_grid stays null, and Place then tests the object itself instead of the
    // tiles.
    if (withGrid) CreateGridObject(m_object->GetLocation(), m_object);
    RecomputeLightingGrid(m_object);
  }
  return m_object != nullptr;
}

bool PlacementObject::SetObjectColor(cXObject* object, unsigned char colour) {
  if (object == nullptr) return false;
  // Colours one part: the render instance when there is one, and the stored colour index in either
  // case, so a part without an instance still keeps its colour.
  auto colourOne = [colour](cXObject* o) {
    IBaseTukInstance* base = o->GetBaseTukInstance();
    if (ITukInstance* instance = base != nullptr ? base->GetTukInstance() : nullptr)
      instance->ModifyColor(colour);
    o->SetColorIndex(colour);
  };
  colourOne(object);
  if (object->IsReallyMultiTile()) {
    object->AnyGroupPart([&colourOne, object](cXObject* part) {
      if (part != object) colourOne(part);
      // AnyGroupPart stops at the first true, so returning false is what makes it visit every
      // part. ForEachPart works the other way round and goes on while the callback returns true.
      return false;
    });
  }
  return true;
}

bool PlacementObject::GrabExistingObjectInstanceFromId(short id) {
  ShowHiddenObjects();
  cXObject* lead = GetLeadObjectImpl(GetObjectFromInt16(id));
  if (lead == nullptr || !lead->UserCanPickup()) return false;
  m_object = lead;
  // Position, direction and level must be saved before CreateGridObject, because that call picks
  // the object up out of the world. Reset relies on these three values, and nothing but a grab
  // writes them.
  m_pickupPos = lead->GetLocation();
  m_pickupDir = lead->GetData(kDataDirection);
  m_pickupLevel = lead->GetLevel();
  CreateGridObject(m_pickupPos, lead);
  UpdateAllObjectsInWorldAfterFirstPickupOrFinalPlace(lead);
  return true;
}

void PlacementObject::CreateGridObject(const FTilePt& location, cXObject* object) {
  (void)location;
  BluePrintGrid::SetObjectInHand(object);
  if (object == nullptr) return;
  ObjectFolder* folder = GetObjectFolder();
  ObjSelector* selector = folder != nullptr ? folder->GetSelectorByGUID(int(kGridTileGuid)) : nullptr;
  // Without the grid tile's definition the object is still taken up; it has no footprint.
  if (object->IsReallyMultiTile()) {
    cXObject* lead = object->GetLeadObject();
    if (selector != nullptr) {
      // One tile is made per part of the object; the part itself is not looked at. The first tile
      // that succeeds becomes m_grid, and the later ones are constructed with it as their lead.
      object->AnyGroupPart([this, selector](cXObject*) {
        cXMTObject* tile = CreateGridTile(selector);
        if (m_grid == nullptr) m_grid = tile;
        return false;
      });
    }
    // The pickup happens before the null test on the footprint, so the object leaves the world
    // even when no tile could be made.
    lead->UserPickup(false);
    if (m_grid == nullptr) return;
    m_grid->Reset(true);
    m_grid->SetLevel(lead->GetLevel());
    AssignOffsetsToGridObject(m_grid, lead);
  } else {
    if (selector != nullptr) m_grid = CreateGridTile(selector);
    if (m_grid != nullptr) m_grid->SetLevel(object->GetLevel());
    object->UserPickup(false);
    if (m_grid == nullptr) return;
    m_grid->Reset(true);
    m_grid->SetOffsets(0, 0, 0);
  }
  m_grid->ForEachPart([](cXMTObject* tile) {
    tile->SetMiscFlag(kGridTileMiscFlag, true);
    return true;
  });
  GlobalDispatch(kGridObjectCommand, m_grid->GetObjectID());
}

cXMTObject* PlacementObject::CreateGridTile(ObjSelector* selector) {
  ObjectModule* objects = GetObjectModule();
  if (selector == nullptr || objects == nullptr) return nullptr;
  // m_grid is still null for the first tile, which therefore starts a new group; later tiles join
  // the group of m_grid.
  auto* tile = new cXMTObject(selector, m_grid);
  objects->Adopt(tile);
  // An ID of 0 means the tile was not added. It is taken out again and null is returned, so the
  // caller carries on without this tile.
  if (objects->AddObject(tile, 0) == 0) {
    objects->RemoveObject(tile);
    return nullptr;
  }
  InitializeGridObject(tile);
  return tile;
}

void PlacementObject::InitializeGridObject(cXMTObject* grid) {
  if (grid != nullptr) grid->Initialize();
}

void PlacementObject::AssignOffsetsToGridObject(cXMTObject* grid, cXObject* object) {
  auto* lead = dynamic_cast<cXMTObject*>(object);
  if (grid == nullptr || lead == nullptr || !object->IsReallyMultiTile()) return;
  // The object's own offsets are brought up to date first, since the loop below copies them. Tiles
  // and parts are then walked in step, and the walk ends early if the parts run out before the
  // tiles.
  lead->AssignOffsets();
  cXMTObject* part = lead->GetFirstMultiTileObject();
  grid->ForEachPart([&part](cXMTObject* tile) {
    if (part == nullptr) return false;
    tile->SetOffsets(part->GetOffsetX(), part->GetOffsetY(), part->GetLevelOff());
    part = part->GetNextMultiTileObject();
    return true;
  });
}

// The pointer is taken by reference so that the caller's member becomes null along with the killed
// tile and cannot dangle. The blueprint grid is told first, even when there is no footprint to
// remove.
void PlacementObject::DestroyGridObject(cXMTObject*& grid) {
  BluePrintGrid::SetObjectInHand(nullptr);
  if (grid == nullptr) return;
  if (ObjectModule* objects = GetObjectModule()) objects->KillObject(grid->GetObjectID());
  grid = nullptr;
}

void PlacementObject::HideIndoorObjects() {
  m_hidden.clear();
  ObjectModule* objects = GetObjectModule();
  if (objects == nullptr) return;
  for (cXObject* o = objects->GetFirst(); o != nullptr; o = o->GetNext()) {
    // Room 0 is outdoors and stays visible. The carried object is skipped too, so a shell never
    // hides itself.
    if (o == m_object || o->GetRoom() == 0) continue;
    o->SetData(kDataHidden, 1);
    // These are bare pointers, kept so that exactly the objects hidden here are shown again. Empty
    // the list through ShowHiddenObjects before any of them can be deleted.
    m_hidden.push_back(o);
  }
}

void PlacementObject::ShowHiddenObjects() {
  for (cXObject* o : m_hidden) o->SetData(kDataHidden, 0);
  m_hidden.clear();
}

void PlacementObject::Pickup() {
  // Object and footprint are tested separately for being in the world, so calling this twice in a
  // row is harmless and does not rebuild the hidden list.
  if (m_object != nullptr && m_object->IsInWorld()) {
    PlacementGuard guard;
    if (m_object->IsShell()) HideIndoorObjects();
    m_object->Pickup();
  }
  if (m_grid != nullptr && m_grid->IsInWorld()) m_grid->Pickup();
}

bool PlacementObject::IsLegalToPlaceAtLocation(FTilePt& location, PlacementData& data) {
  if (m_object == nullptr) return false;
  // Both leave the world before the test and stay out afterwards, whatever the answer. The caller
  // has to place them again to make them visible.
  Pickup();
  const bool legal = InteractorModule::IsLegalToPlaceAtLocation(m_object, location,
                                                                 m_object->GetLevel(), true, &data);
  SetShaderToValidState(legal);
  return legal;
}

void PlacementObject::Place(const FTilePt& location, PlacementData& data) {
  if (m_object == nullptr) return;
  if (m_grid != nullptr) {
    // With a footprint, the tiles decide and m_canMove must be set; without one, the object's own
    // test decides and m_canMove is not consulted. A refusal returns silently and leaves the
    // object out of the world if it was lifted before.
    if (!m_canMove || !m_grid->CanPlace(location, m_grid->GetLevel(), nullptr, 0)) return;
  } else if (!m_object->CanPlace(location, m_object->GetLevel(), nullptr, 0)) {
    return;
  }
  {
    PlacementGuard guard;
    cXObject* container = data.onSlot ? GetObjectFromInt16(data.containerId) : nullptr;
    m_object->Place(location, m_object->GetLevel(), container, data.onSlot ? data.slot : 0);
  }
  // The footprint is put on the tile itself even when the object goes into a container's slot.
  if (m_grid != nullptr) m_grid->Place(location, m_grid->GetLevel(), nullptr, 0);
  // The object in hand shows at the cursor's tile.
  OrientObjectInstance(m_object);
}

bool PlacementObject::Drop(PlacementData* data) {
  ShowHiddenObjects();
  // The slope test comes after the final placement because it measures the heights of the parts
  // where they now stand. An object refused for its slope therefore remains in the world while
  // still in hand.
  if (m_object != nullptr && FinalUserPlaceObject(m_object, data) && IsObjectHorizontal()) {
    // The type must be read before the hand is emptied. Types 13 and 14 make the floors rebuild.
    const short kind = m_object->GetType();
    if (kind == 13 || kind == 14) EIFloor::m_bRebuildFloors = true;
    m_object = nullptr;
    DestroyGridObject(m_grid);
    return true;
  }
  PlayToolSound("UI_OUT_OF_BOUNDS");
  return false;
}

void PlacementObject::Rotate(int direction) {
  if (m_object == nullptr) return;
  const int current = m_object->GetData(kDataDirection);
  int target = current;
  if (direction == kRotateCounterClockwise) target = current - 2;
  else if (direction == kRotateClockwise) target = current + 2;
  // Directions run from 0 to 7 and a quarter turn is two steps. Going below 0 lands on 6 and going
  // above 6 lands on 0, so from 7 clockwise gives 9 and then 0, and from 0 counter-clockwise gives
  // -2 and then 6.
  if (target < 0) target = 6;
  if (target > 6) target = 0;
  if (target == current) return;
  FTilePt location = m_object->GetLocation();
  {
    PlacementGuard guard;
    if (m_object->IsInWorld()) m_object->Pickup();
    if (m_grid != nullptr && m_grid->IsInWorld()) m_grid->Pickup();
    // Objects standing in the holder's slots are turned along with it, so they keep their facing
    // relative to it. Empty slots and multi-tile contents are skipped.
    auto turnHeld = [](cXObject* holder) {
      for (int n = holder->CountObjectSlots() - 1; n >= 0; --n) {
        cXObject* held = holder->GetContainedObject(n);
        if (held != nullptr && !held->IsMultiTile()) held->Turn(1);
      }
    };
    // Single turns are repeated until the direction reads as the target. The limit of eight, a
    // full circle, ends the loop if the target is never reached.
    for (int n = 0; n < 8 && m_object->GetData(kDataDirection) != target; ++n) {
      m_object->Turn(1);
      if (m_grid != nullptr) m_grid->Turn(1);
      if (m_object->IsReallyMultiTile()) {
        m_object->AnyGroupPart([&turnHeld](cXObject* part) {
          turnHeld(part);
          return false;
        });
      } else {
        turnHeld(m_object);
      }
    }
    PlacementData data;
    const auto turnsWithSlot = GetCursorUi().turnsWithSlot;
    data.turnWithSlot = turnsWithSlot != nullptr && turnsWithSlot(m_object->GetSelector());
    // A legal spot, possibly a slot, is used directly and the location is then forced. Otherwise
    // Place applies its own, less strict display test and may leave the object out of the world.
    if (IsLegalToPlaceAtLocation(location, data)) {
      cXObject* container = data.onSlot ? GetObjectFromInt16(data.containerId) : nullptr;
      m_object->Place(location, m_object->GetLevel(), container, data.onSlot ? data.slot : 0);
      m_object->ForceLocation();
    } else {
      Place(location, data);
    }
  }
  if (m_grid != nullptr && m_grid->CanPlace(location, m_grid->GetLevel(), nullptr, 0))
    m_grid->Place(location, m_grid->GetLevel(), nullptr, 0);
  // The turn has moved the parts around the lead, so the tiles copy the new offsets.
  AssignOffsetsToGridObject(m_grid, m_object);
  OrientObjectInstance(m_object);
}

bool PlacementObject::IsObjectHorizontal() const {
  // The comparison is strict: parts at heights 1.0 and 1.09 count as level, parts at 1.0 and 1.1
  // do not.
  return m_object == nullptr || ComputeZSpanOnFirstLevel(m_object) < 0.1f;
}

void PlacementObject::ValidateCoplanarity() {
  // This can only turn the shading to invalid and never restores it, so it belongs after the call
  // that sets the shading from the legality test.
  if (!IsObjectHorizontal()) ForceShaderToValidState(false);
}

void PlacementObject::SetTileHighlights(cXMTObject* tile, bool valid) {
  (void)this;
  // The two bits are written together so that a tile shows exactly one of them.
  tile->SetHighlight(kValidTile, valid);
  tile->SetHighlight(kInvalidTile, !valid);
}

void PlacementObject::ForceShaderToValidState(bool valid) {
  ShadeModelToShowValidState(m_object, valid);
  if (m_grid == nullptr) return;
  m_grid->ForEachPart([this, valid](cXMTObject* tile) {
    SetTileHighlights(tile, valid);
    return true;
  });
}

void PlacementObject::SetShaderToValidState(bool valid) {
  ShadeModelToShowValidState(m_object, valid);
  if (m_grid == nullptr || m_object == nullptr) return;
  // A valid result, or a single-tile object, gives all tiles the same highlight. Only a refused
  // multi-tile object goes on to the test of each tile.
  if (!m_object->IsMultiTile() || valid) {
    m_grid->ForEachPart([this, valid](cXMTObject* tile) {
      SetTileHighlights(tile, valid);
      return true;
    });
    return;
  }
  // Each tile of a multi-tile footprint shows whether its own tile could be built on.
  const FTilePt origin = m_object->GetLocation();
  const int level = m_object->GetLevel();
  const cFixedWorld* world = GetFixedWorld();
  m_grid->ForEachPart([&](cXMTObject* tile) {
    // With the object at (10, 10) on level 1, a tile with offsets (0, 1) and level offset 0 is
    // tested at (10, 11) on level 1.
    const CTilePt at(origin.x.Integer() + tile->GetOffsetX(), origin.y.Integer() + tile->GetOffsetY(),
                     level + tile->GetLevelOff());
    // The bounds are checked before IsBuildable is asked, and without a world the tile shows as
    // invalid. The tiles may all show valid while the object is shaded invalid, when something
    // other than the ground caused the refusal.
    const bool ok = world != nullptr && !world->OutOfBounds(at) && world->IsBuildable(at);
    SetTileHighlights(tile, ok);
    return true;
  });
}

bool PlacementObject::CanObjectBeDestroyed() const {
  return m_object != nullptr && InteractorModule::CanObjectBeDestroyed(m_object);
}

bool PlacementObject::Destroy() {
  ShowHiddenObjects();
  bool destroyed = false;
  if (m_object != nullptr) {
    PlacementGuard guard;
    destroyed = DestroyObject(m_object);
    // The hand is emptied whatever DestroyObject answers; the answer only becomes the return
    // value.
    m_object = nullptr;
    // The grid forgets the deleted object even when it had no footprint.
    BluePrintGrid::SetObjectInHand(nullptr);
  }
  if (m_grid != nullptr) DestroyGridObject(m_grid);
  return destroyed;
}

void PlacementObject::Reset() {
  ShowHiddenObjects();
  // Direction comes before location, so that the legality test and the placement in ResetLocation
  // see the object turned as it was when grabbed.
  ResetDirection();
  ResetLocation();
  if (m_object != nullptr &&
      (m_object->IsStructure() || m_object->IsDoor() || m_object->IsWindow() || m_object->IsGate()) &&
      m_object->IsMultiTile()) {
    // Runs once the object is back in place, for every part of a multi-tile structure, door,
    // window or gate.
    m_object->AnyGroupPart([](cXObject* part) {
      part->RunTree(11, 0, nullptr);
      return false;
    });
  }
  DestroyGridObject(m_grid);
  m_object = nullptr;
}

void PlacementObject::ResetDirection() { SetDirection(m_pickupDir); }

void PlacementObject::SetDirection(int direction) {
  if (m_object == nullptr) return;
  PlacementGuard guard;
  InteractorModule::SetDirection(direction, m_object);
}

void PlacementObject::ResetLocation() {
  if (m_object == nullptr) return;
  PlacementData data;
  // The test gets a copy because it takes the location by reference, which keeps the stored pickup
  // position intact. Since turnWithSlot is false in the fresh data, a slot does not turn the
  // object away from its restored direction.
  FTilePt location = m_pickupPos;
  const bool legal = IsLegalToPlaceAtLocation(location, data);
  Pickup();
  if (legal && m_object->IsMultiTile()) {
    m_object->AnyGroupPart([](cXObject* part) {
      part->EnableTuk(true);
      // Clears the lowest highlight bit and keeps the others.
      part->SetHilite(part->GetHilite() & ~1);
      return false;
    });
  }
  cXObject* container = data.onSlot ? GetObjectFromInt16(data.containerId) : nullptr;
  {
    PlacementGuard guard;
    // The object goes back even when the test failed; the test mainly serves to find the slot it
    // stood in. With no slot found it is placed on the tile without a container.
    m_object->Place(m_pickupPos, m_pickupLevel, container, data.onSlot ? data.slot : 0);
  }
  OrientObjectInstance(m_object);
  UpdateAllObjectsInWorldAfterFirstPickupOrFinalPlace(m_object);
  // The legality test may have left the object shaded invalid, so the normal look is restored
  // last.
  ShadeModelToShowValidState(m_object, true);
}

}  // namespace InteractorModule
