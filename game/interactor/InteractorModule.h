// The interactors' helpers that turn what the player or a behaviour tree picks into live objects,
// destroy them again, and decide where the build/buy tools may put an object: the placement
// legality tests in their order and the final placement.
#pragma once

#include "base/EVec3.h"
#include "base/ENodeList.h"

class FTilePt;
class ITukInstance;
class InventoryItems;
class Neighbor;
class ObjSelector;
class cXObject;

namespace InteractorModule {

struct PlacementData;

// Definition GUIDs the placement rules single out.
constexpr unsigned int kGroundLevelOnlyGuid = 0x5D20ADCD;
constexpr unsigned int kWaterOnlyGuid = 0xD0B69E46;
constexpr unsigned int kWaterTestExemptGuids[] = {0x6E170C35, 0xABB032BB, 0x9AD05862};
// The placement codes the tools read and write: the tile is taken (the slots may be tried), and
// the object only goes onto slots and none fits.
constexpr int kPlacementTileTaken = 11;
constexpr int kPlacementNeedsSlot = 36;
// The object's data slots the tools use.
constexpr int kDataDirection = 1;
constexpr int kDataSlotHeights = 4;
constexpr int kDataTurnStep = 23;
constexpr int kDataHidden = 34;
constexpr int kDataUserFlags = 43;
constexpr int kDataSize = 49;
constexpr short kUserFlagMovable = 0x8;
constexpr short kUserFlagNoClone = 0x20;

// A new out-of-world object of the selector's master selector; null when none could be made.
cXObject* CreateObjectFromSelector(ObjSelector* selector);
// The same for the selector with the GUID; null when there is none.
cXObject* CreateObjectFromGUID(unsigned int guid);
// The live object made from the inventory's item at the index (the item's MakeObject with the
// person record and the index); null without an inventory or when the index names no item.
cXObject* CreateObjectFromInventory(Neighbor* record, InventoryItems* inventory, short index);
// Kills the object when CanObjectBeDestroyed allows, or while player 0's active tool is the place
// tool or the shell place tool; the house's lot data is computed again and unused object data
// freed. True when it destroyed.
bool DestroyObject(cXObject* object);
// The movable flag (or the debug option "enable_all_objects_moveable"), and nothing held in slot 0
// (of any part of a static multi-tile object; a dynamic multi-tile object needs nothing more).
bool CanObjectBeDestroyed(cXObject* object);
bool is_object_cloneable(cXObject* object);
cXObject* GetObjectFromInt16(short id);
// The first part of a multi-tile object, else the object itself.
cXObject* GetLeadObjectImpl(cXObject* object);
// The object's tile lies inside the fixed world.
bool IsObjectInRange(cXObject* object);

// The legality tests, in their order. The location is moved to the centre of its tile.
bool CoreIsLegalToPlace(cXObject* object, FTilePt& location, int level, bool userCheck);
bool IsLegalToPlaceMultiTileAtLocation(cXObject* object, FTilePt& location, int level,
                                       bool userCheck);
// A taken tile (code 11) lets a single-tile object try the slots of the objects on the tile.
bool IsLegalToPlaceSingleTileAtLocation(cXObject* object, FTilePt& location, int level,
                                        bool userCheck, PlacementData* data);
// Refuses an object already in the world; with the user check, the vehicle, shell and water rules.
bool IsLegalToPlaceAtLocation(cXObject* object, FTilePt& location, int level, bool userCheck,
                              PlacementData* data);
// The final placement by the player: false (the object stays out of the world) when the place is
// not legal or the object was not in range.
bool FinalUserPlaceObject(cXObject* object, PlacementData* data);
// The room scores of the object's lot change; the house is recalculated for portals, lights and
// zero-extent overrides.
void UpdateAllObjectsInWorldAfterFirstPickupOrFinalPlace(cXObject* object);
// Kept for its callers: the lighting grid needs nothing after a placement.
void RecomputeLightingGrid(cXObject* object);
// Turns the object one step at a time (at most 8) to the direction, picked up and put back at its
// place; it stays out of the world when the place refuses it.
void SetDirection(int direction, cXObject* object);
// The render instances of every part of a static multi-tile object (each once), else the object's.
void GetObjectInstancesList(cXObject* object, TNodeList<ITukInstance*>& list);
// Shades the object (and what it holds on slot 0) valid or invalid.
void ShadeModelToShowValidState(cXObject* object, bool valid);
// Brings the render instance of the object (of every part of a group) to the object's current
// direction and location; objects without one are left alone.
void OrientObjectInstance(cXObject* object);
// The spread of the elevations of a multi-tile object's parts on level 1; 0 for other objects.
float ComputeZSpanOnFirstLevel(cXObject* object);

// Whether the lot surface under a world position (searched downwards over 100 units) is water.
// The game asks the current house's level; tests install their own answer.
using WaterProbe = bool (*)(const EVec3& worldPosition);
void SetWaterProbe(WaterProbe probe);
bool IsOverWater(const EVec3& worldPosition);

}  // namespace InteractorModule
