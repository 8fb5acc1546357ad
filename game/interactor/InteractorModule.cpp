/*
 * Creates, tests, places and shades the objects that the build/buy tools handle. A placement runs
 * through FinalUserPlaceObject, which picks the object up if needed, asks
 * IsLegalToPlaceAtLocation, places it, then refreshes its picture, its shading and the world. The
 * legality tests are layered: the core tile test first, slots on the tile as a fallback for
 * single-tile objects, then the level, vehicle, shell and water rules. They share the global
 * gPlacementError, which the core test's failure leaves behind and the slot search reads. The
 * water test goes through one replaceable function pointer.
 */
#include "game/interactor/InteractorModule.h"

#include "game/app/EGlobal.h"
#include "game/app/ZEMCheats.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/PlacementData.h"
#include "game/level/ERLevel.h"
#include "game/world/EHouse.h"
#include "game/world/instances/EIObjectMan.h"
#include "engine/graphics/EQuadTree.h"
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXMTObject.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/InventoryItem.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/simulator/objects/IBaseTukInstance.h"

namespace InteractorModule {

namespace {

// Finding no surface within the 100 units counts as dry, so a missing lot surface reads the same
// as land.
bool LevelWaterProbe(const EVec3& worldPosition) {
  RaycastLastHit hit{};
  float z = 0.0f;
  if (!ERLevel::FindOuterLotIntersectionDown(worldPosition, 100.0f, z, &hit, false)) return false;
  return IsWaterShader(hit.shaderId);
}

// Holds a callable function at all times, because SetWaterProbe swaps null for the level probe;
// IsOverWater relies on this and calls it unchecked.
WaterProbe s_waterProbe = &LevelWaterProbe;

// A multi-tile object that is not a cXMTObject counts as static, so only one that reports itself
// dynamic is left out.
bool IsStaticMultiTile(cXObject* object) {
  if (!object->IsMultiTile()) return false;
  const auto* part = dynamic_cast<cXMTObject*>(object);
  return part == nullptr || !part->IsDynamic();
}

// Shades one object and re-orients its render instance.
void ShadeOne(cXObject* object, bool valid) {
  if (IBaseTukInstance* instance = object->GetBaseTukInstance()) instance->SetObjOrient();
  object->SetPlacementError(!valid);
}

// The chain of objects held on slot 0 from the object up.
void ShadeSlotZeroChain(cXObject* holder, bool valid) {
  // The counter ends the walk after 32768 objects, so a chain that loops back on itself cannot
  // hang the game. The holder itself is not shaded here; the caller does that.
  int guard = 0;
  for (cXObject* held = holder->GetContainedObject(0); held != nullptr && guard < 0x8000;
       held = held->GetContainedObject(0), ++guard) {
    ShadeOne(held, valid);
  }
}

}  // namespace

// Passing null puts the level probe back, which is how a replacement is undone.
void SetWaterProbe(WaterProbe probe) { s_waterProbe = probe != nullptr ? probe : &LevelWaterProbe; }

bool IsOverWater(const EVec3& worldPosition) { return s_waterProbe(worldPosition); }

cXObject* CreateObjectFromSelector(ObjSelector* selector) {
  if (selector == nullptr) return nullptr;
  ObjSelector* master = selector->GetMasterSelector();
  ObjectModule* objects = GetObjectModule();
  if (master == nullptr || objects == nullptr) return nullptr;
  // An id of 0 means that no object was made, so it is not looked up.
  const short id = objects->MakeNewOutOfWorldObject(master, nullptr);
  cXObject* object = id != 0 ? objects->GetObjectFromID(id) : nullptr;
  // The object in hand shows (and can be placed) with a render instance of its own.
  EHouse* house = _globals.GetCurHouse();
  if (EIObjectMan* instances = house != nullptr ? house->GetObjectManager() : nullptr)
    instances->GiveObjectItsInstance(object);
  return object;
}

cXObject* CreateObjectFromGUID(unsigned int guid) {
  ObjectFolder* folder = GetObjectFolder();
  if (folder == nullptr) return nullptr;
  ObjSelector* selector = folder->GetSelectorByGUID(int(guid));
  return selector != nullptr ? CreateObjectFromSelector(selector) : nullptr;
}

cXObject* CreateObjectFromInventory(Neighbor* record, InventoryItems* inventory, short index) {
  if (inventory == nullptr) return nullptr;
  InventoryItem* item = inventory->GetItem(index);
  return item != nullptr ? item->MakeObject(record, index) : nullptr;
}

bool CanObjectBeDestroyed(cXObject* object) {
  if (object == nullptr) return false;
  // Bit 0x8 decides: flags of 0x28 pass, while 0x20 fails unless the cheat is on.
  if ((object->GetData(kDataUserFlags) & kUserFlagMovable) == 0 &&
      !_globals.GetCheatRecord().enable_all_objects_moveable) {
    return false;
  }
  if (!object->IsMultiTile()) return object->GetContainedObject(0) == nullptr;
  if (!IsStaticMultiTile(object)) return true;
  // AnyGroupPart reports whether the test held for some part, so one part with something in slot 0
  // is enough to refuse.
  return !object->AnyGroupPart([](cXObject* part) { return part->GetContainedObject(0) != nullptr; });
}

bool DestroyObject(cXObject* object) {
  if (object == nullptr) return false;
  const InteractorType tool = InteractorManager::GetSingleton().GetPlayerInteractorType(0);
  // The two placing tools skip the check, so an object in hand can be destroyed even if it is not
  // movable or still holds something.
  if (!CanObjectBeDestroyed(object) && tool != kPlaceManipulator && tool != kHutPlaceManipulator)
    return false;
  // The kill comes first so that the lot data is computed without the object and the folder frees
  // data afterwards. The object is not touched again from here on.
  if (ObjectModule* objects = GetObjectModule()) objects->KillObject(object->GetObjectID());
  if (House* house = GetHouse()) house->ComputeAndStoreLotData();
  if (ObjectFolder* folder = GetObjectFolder()) folder->FreeUnusedData();
  return true;
}

bool is_object_cloneable(cXObject* object) {
  return object != nullptr && (object->GetData(kDataUserFlags) & kUserFlagNoClone) == 0;
}

cXObject* GetObjectFromInt16(short id) {
  ObjectModule* objects = GetObjectModule();
  return objects != nullptr ? objects->GetObjectFromID(id) : nullptr;
}

cXObject* GetLeadObjectImpl(cXObject* object) {
  return object != nullptr ? object->GetLeadObject() : nullptr;
}

bool IsObjectInRange(cXObject* object) {
  const cFixedWorld* world = GetFixedWorld();
  if (object == nullptr || world == nullptr) return false;
  const int x = object->GetLocation().x.Integer();
  const int y = object->GetLocation().y.Integer();
  // Both edges are inclusive: a world 64 tiles wide accepts x from 0 to 63.
  return x >= 0 && y >= 0 && x <= world->GetXSize() - 1 && y <= world->GetYSize() - 1;
}

bool CoreIsLegalToPlace(cXObject* object, FTilePt& location, int level, bool userCheck) {
  if (object == nullptr) return false;
  // The location is the caller's own, so it stays centred even when the tests below refuse the
  // place.
  location.CenterOnTile();
  if (!object->CanPlace(location, level, nullptr, 0)) return false;
  return !userCheck || object->UserCanPlace(location, level, nullptr, 0);
}

bool IsLegalToPlaceMultiTileAtLocation(cXObject* object, FTilePt& location, int level,
                                       bool userCheck) {
  // The tests run on the lead object, so a caller may pass whichever part it has.
  return CoreIsLegalToPlace(GetLeadObjectImpl(object), location, level, userCheck);
}

bool IsLegalToPlaceSingleTileAtLocation(cXObject* object, FTilePt& location, int level,
                                        bool userCheck, PlacementData* data) {
  if (CoreIsLegalToPlace(object, location, level, userCheck)) return true;
  // Slots are tried only when the tile was taken; after another error the refusal stands with its
  // code untouched.
  if (gPlacementError != kPlacementTileTaken || object->IsMultiTile()) return false;
  // Kept because the slot tests below can overwrite the global, and a failed search must report
  // the original reason.
  const int keptError = gPlacementError;
  const int heights = object->GetData(kDataSlotHeights);
  const int size = object->GetData(kDataSize);
  const CTilePt tile(location.x.Integer(), location.y.Integer(), level);
  for (ObjectIterator it(tile, ObjectIterator::kIterateAll); !it.finished(); ++it) {
    cXObject* container = *it;
    if (container == nullptr) continue;
    for (int n = 0; n < container->CountObjectSlots(); ++n) {
      ObjectSlot* slot = container->GetObjectSlot(n);
      // A slot is a candidate when its maximum size is at least the object's size and its height
      // bit is among the object's allowed heights. With heights 6, a slot mask of 2 fits and a
      // mask of 1 does not.
      if (slot == nullptr || size > slot->GetMaxSize()) continue;
      if ((ObjectSlot::GetHeightMask(slot->GetHeight()) & heights) == 0) continue;
      if (!object->UserCanPlace(location, level, container, n)) continue;
      // The first slot that passes wins, and its container and number go back through data for the
      // final placement to use.
      if (data != nullptr) {
        data->containerId = container->GetObjectID();
        data->slot = short(n);
        data->onSlot = true;
      }
      int facing = container->GetData(kDataDirection);
      if (container->IsMultiTile()) {
        bool open = false;
        // Looks for an unobstructed neighbouring tile in four directions, two units apart:
        // starting from 0 it tries 0, 2, 4 and 6. If all are blocked, the object's own direction
        // is kept and the turn below comes to zero.
        for (int tries = 0; tries < 4; ++tries) {
          FTilePt next = container->GetLocation();
          next += FTilePt(facing);
          if (object->GetObstacleAtLocation(next, level, false) == nullptr) {
            open = true;
            break;
          }
          facing += 2;
        }
        if (!open) facing = object->GetData(kDataDirection);
      } else {
        // Directions wrap at 8: a container facing 6 with a slot facing 4 gives 10 % 8 = 2.
        facing = (container->GetData(kDataDirection) + slot->GetFacingDirection()) % 8;
      }
      // A turn step of 0 turns nothing (the step is the divisor).
      const int step = object->GetData(kDataTurnStep);
      // This test can turn the object itself, but only when the caller asked for it with
      // turnWithSlot. From direction 2 to facing 6 with a step of 2, that is (6 - 2) / 2 = 2
      // turns.
      if (data != nullptr && data->turnWithSlot && step != 0)
        object->Turn((facing - object->GetData(kDataDirection)) / step);
      return true;
    }
  }
  gPlacementError = keptError;
  const int standard = ObjectSlot::GetHeightMask(4);
  // True when the object allows some height and none outside the mask for height 4; the error then
  // says that it needs a slot, not that the tile is taken.
  if (heights != 0 && (heights & ~standard) == 0) gPlacementError = kPlacementNeedsSlot;
  return false;
}

bool IsLegalToPlaceAtLocation(cXObject* object, FTilePt& location, int level, bool userCheck,
                              PlacementData* data) {
  if (object == nullptr || object->IsInWorld()) return false;
  bool legal;
  if (!object->IsMultiTile()) {
    legal = IsLegalToPlaceSingleTileAtLocation(object, location, level, userCheck, data);
  } else {
    legal = IsLegalToPlaceMultiTileAtLocation(object, location, level, userCheck) &&
            !(object->GetDefinitionGUID() == kGroundLevelOnlyGuid && level != 1);
  }
  if (!legal || !userCheck) return legal;
  // Vehicles are decided here and never reach the water test.
  if (object->IsVehicle()) return object->GetRoom() == 0 && level == 1;
  if (object->IsShell()) return true;
  const unsigned int guid = object->GetDefinitionGUID();
  for (const unsigned int exempt : kWaterTestExemptGuids)
    if (guid == exempt) return true;
  EVec3 position = location.ToWorldSpace3();
  // The downward search starts from height zero whatever the level, so upper storeys get the same
  // answer as the ground below them.
  position.z = 0.0f;
  const bool water = IsOverWater(position);
  return guid == kWaterOnlyGuid ? water : !water;
}

bool FinalUserPlaceObject(cXObject* object, PlacementData* data) {
  if (object == nullptr) return false;
  FTilePt location = object->GetLocation();
  // Location and range are both read before the pickup, while the object still reports the place
  // it stood at.
  const bool inRange = IsObjectInRange(object);
  if (object->IsInWorld()) {
    // The flag is raised only around the pickup, and the pickup must come first because the
    // legality test refuses an object that is in the world.
    Globs::s_handlingPlacementObject = true;
    object->Pickup();
    Globs::s_handlingPlacementObject = false;
  }
  location.CenterOnTile();
  // A working copy carries the caller's turnWithSlot in and the chosen slot out, so the caller's
  // own data is not changed.
  PlacementData working;
  if (data != nullptr) working = *data;
  if (!IsLegalToPlaceAtLocation(object, location, object->GetLevel(), true, &working) || !inRange)
    return false;
  cXObject* container = working.onSlot ? GetObjectFromInt16(working.containerId) : nullptr;
  object->UserPlace(location, object->GetLevel(), container, working.onSlot ? working.slot : 0);
  // The picture shows the object where it now stands.
  OrientObjectInstance(object);
  // The object now stands in the world for good: it (every part of a group) is no longer the
  // out-of-world object it was made as or picked up into.
  object->AnyGroupPart([](cXObject* part) {
    part->SetMiscFlag(cXObject::kMiscOutOfWorld, false);
    return false;
  });
  ShadeModelToShowValidState(object, true);
  UpdateAllObjectsInWorldAfterFirstPickupOrFinalPlace(object);
  return true;
}

void UpdateAllObjectsInWorldAfterFirstPickupOrFinalPlace(cXObject* object) {
  if (object == nullptr) return;
  if (TileWorldServices* services = cFixedWorld::GetServices()) {
    const int lotId = object->GetLogicalLotFromObjData();
    // Lot ids start at 1 and indexes at 0, so lot 1 is looked up as index 0; ids outside the range
    // are skipped.
    if (lotId >= 1 && lotId <= services->GetNumLogicalLots()) {
      if (RoomManager* rooms = services->GetRoomManager(services->GetLogicalLotFromIndex(lotId - 1)))
        rooms->AllRoomsScoreChanged();
    }
  }
  const auto& hooks = cXObject::sWorldHooks;
  const bool zeroExtent = _globals.CheckForZeroExtentOverride(object);
  if ((object->IsPortal() || object->GetObjectLightSource() == 1 || zeroExtent) &&
      hooks.reCalcHouse != nullptr) {
    hooks.reCalcHouse();
  }
}

void RecomputeLightingGrid(cXObject* object) { (void)object; }

void SetDirection(int direction, cXObject* object) {
  if (object == nullptr || object->GetData(kDataDirection) == direction) return;
  // Saved before the pickup so that the object can be put back on the same spot after turning.
  const FTilePt location = object->GetLocation();
  const int level = object->GetLevel();
  const bool inWorld = object->IsInWorld();
  if (inWorld) object->Pickup();
  // The limit of 8 ends the loop when the object's turns never land on the wanted direction.
  for (int n = 0; n < 8 && object->GetData(kDataDirection) != direction; ++n) object->Turn(1);
  if (inWorld && object->CanPlace(location, level, nullptr, 0))
    object->Place(location, level, nullptr, 0);
}

void GetObjectInstancesList(cXObject* object, TNodeList<ITukInstance*>& list) {
  list.RemoveAll();
  if (object == nullptr) return;
  auto add = [&list](cXObject* o) {
    IBaseTukInstance* base = o->GetBaseTukInstance();
    ITukInstance* instance = base != nullptr ? base->GetTukInstance() : nullptr;
    // Parts may share one render instance, so it is added only if the list does not hold it yet.
    if (instance != nullptr && list.Search(instance) == nullptr)
      list.AddTail(instance);
  };
  if (IsStaticMultiTile(object)) {
    object->AnyGroupPart([&add](cXObject* part) {
      add(part);
      return false;
    });
  } else {
    add(object);
  }
}

void OrientObjectInstance(cXObject* object) {
  if (object == nullptr) return;
  // Returning false keeps the walk going, so that every part is visited.
  object->AnyGroupPart([](cXObject* part) {
    if (IBaseTukInstance* instance = part->GetBaseTukInstance()) instance->SetObjOrient();
    return false;
  });
}

void ShadeModelToShowValidState(cXObject* object, bool valid) {
  if (object == nullptr) return;
  IBaseTukInstance* instance = object->GetBaseTukInstance();
  if (instance == nullptr) return;
  // When the instance is not a multi-tile part, the error flag goes on the object alone, and what
  // it holds is shaded through the slot 0 chains. Otherwise each part is shaded and re-oriented
  // itself, without its chain.
  if (!instance->IsMultiTilePart()) {
    object->SetPlacementError(!valid);
    if (!object->IsMultiTile()) {
      ShadeSlotZeroChain(object, valid);
    } else if (IsStaticMultiTile(object)) {
      object->AnyGroupPart([valid](cXObject* part) {
        ShadeSlotZeroChain(part, valid);
        return false;
      });
    }
    return;
  }
  object->AnyGroupPart([valid](cXObject* part) {
    ShadeOne(part, valid);
    return false;
  });
}

float ComputeZSpanOnFirstLevel(cXObject* object) {
  if (object == nullptr || !object->IsReallyMultiTile()) return 0.0f;
  // The span starts from the object's own elevation, whatever its level, and level 1 parts widen
  // it. An object at 1.0 with such parts at 0.5 and 2.0 gives 1.5.
  float low = object->GetElevation();
  float high = low;
  object->AnyGroupPart([&low, &high](cXObject* part) {
    if (part->GetLevel() == 1) {
      if (part->GetElevation() < low) low = part->GetElevation();
      if (part->GetElevation() > high) high = part->GetElevation();
    }
    return false;
  });
  return high - low;
}

}  // namespace InteractorModule
