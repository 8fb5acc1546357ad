// What the tile world is served by the layers above it: the world layout's size, the town's
// logical lots (in the layout's order, by position, the active and the player's lot) and, of each
// logical lot, its tile data set, room manager, minimum position and stream; and the few steps of
// the level and the house that a world load or a room rebuild takes. The level layer implements
// it and installs it with cFixedWorld::SetServices; without one there are no lots and the world
// answers every tile question neutrally.
#pragma once

#include <memory>
#include <vector>

#include "base/EVec2.h"

class AbstractLot;
class CTilePt;
class EVec3;
class LogicalLot;
class LotWaypointList;
class ReconBuffer;
class cXObject;
class RoomManager;
class TileDataSet;
class cXPerson;
struct RaycastLastHit;

// The house's collision map (CollisionMap), which the world presentation installs
// (CollisionMap::InstallHooks): the persons' animators stop or slide a directly controlled step
// with it and object placement asks it whether a person may stand on a tile. Points are ground
// points in tile units in world order (x and y of the tile grid exchanged). Members left null:
// nothing collides, every tile is good, nothing is reset.
struct CollisionMapHooks {
  // The step from -> to of a circle of the radius against walls, doors, the world's edge and
  // not-routable ground; on a collision `out` receives the corrected end point.
  bool (*collideEnvironment)(const EVec2& from, const EVec2& to, cXPerson* person, float radius,
                             bool slide, bool ignoreWalls, bool checkMesh, EVec2& out,
                             RaycastLastHit* lastHit) = nullptr;
  // The same step against the footprints of the objects on the level.
  bool (*collideObject)(const EVec2& from, const EVec2& to, int level, float radius, bool slide,
                        EVec2& out) = nullptr;
  // Whether a person may stand on the tile.
  bool (*isLocationGood)(const CTilePt& tile, bool skipFlags, bool checkMesh) = nullptr;
  // Forgets the shared ground-probe record (after a world load).
  void (*reset)() = nullptr;
};
CollisionMapHooks& GetCollisionMapHooks();

class TileWorldServices {
 public:
  virtual ~TileWorldServices() = default;

  // WorldLayout::GetWorldSizeX, GetWorldSizeY: the world's size in tiles.
  virtual int GetWorldSizeX() const = 0;
  virtual int GetWorldSizeY() const = 0;

  // The logical lots of the town layout (LotsLayout), positions in tiles (x, y).
  virtual int GetNumLogicalLots() const = 0;
  virtual LogicalLot* GetLogicalLotFromIndex(int index) const = 0;
  // Null outside every logical lot.
  virtual LogicalLot* GetLogicalLotPtrFromPosition(const EVec2& position) const = 0;
  virtual LogicalLot* GetActiveLogicalLot() const = 0;
  virtual LogicalLot* GetPlayerLogicalLot() const = 0;

  // Of one logical lot: its data set (may be empty), a fresh data set of that many levels, its
  // room manager, its minimum position in tiles, and its stream with its data set. A null lot in
  // DoStream is a temporary lot whose stream is read and dropped.
  virtual std::shared_ptr<TileDataSet> GetTileDataSet(LogicalLot* lot) const = 0;
  virtual void InitTileDataSet(LogicalLot* lot, int levels) = 0;
  virtual RoomManager* GetRoomManager(LogicalLot* lot) const = 0;
  virtual EVec2 GetMinPos(LogicalLot* lot) const = 0;
  virtual void DoStream(LogicalLot* lot, ReconBuffer* b, int version) = 0;

  // The room render object (the house's wall manager) of a logical lot while it is active; null
  // for none. Default: none.
  virtual void* GetWallManager(LogicalLot* lot) const {
    (void)lot;
    return nullptr;
  }

  // The current level's three bit masks: when it holds all three, the first mask's four header
  // bytes become the level's mask rectangle, and the masks are destroyed when asked. Default: no
  // level.
  virtual void TakeLevelMaskRectangle(bool destroyMasks) { (void)destroyMasks; }
  // CollisionMap::ResetCollisionMap after a world load, through the collision-map hooks.
  virtual void ResetCollisionMap() {
    if (GetCollisionMapHooks().reset != nullptr) GetCollisionMapHooks().reset();
  }
  // The kind of the floor set's entry (EGlobal::GetFloorSet); -1 when the index lies outside the
  // set. Default: an empty set.
  virtual int GetFloorKind(unsigned char floor) const {
    (void)floor;
    return -1;
  }
  // The end-of-game globals' switch that allows editing every tile (GetZEMGlobals). Default off.
  virtual bool MayEditEveryTile() const { return false; }

  // Of one logical lot: its building shell and its swimming pool (null for none), and the
  // position of its main entrance way point (false without one). Default: nothing is kept.
  virtual void SetShell(LogicalLot* lot, cXObject* shell) { (void)lot, (void)shell; }
  virtual cXObject* GetShell(LogicalLot* lot) const {
    (void)lot;
    return nullptr;
  }
  virtual void SetSwimmingPool(LogicalLot* lot, cXObject* pool) { (void)lot, (void)pool; }
  virtual cXObject* GetSwimmingPool(LogicalLot* lot) const {
    (void)lot;
    return nullptr;
  }
  virtual bool GetMainEntrancePoint(LogicalLot* lot, EVec3* position) const {
    (void)lot, (void)position;
    return false;
  }

  // The neighbourhood's way points ask for: the lot under a position and the logical lot nearest
  // one (positions in tiles, x then y), and a logical lot's list of entrance way points. Default:
  // no lots.
  virtual AbstractLot* GetLotAt(const EVec2& position) const {
    (void)position;
    return nullptr;
  }
  virtual LogicalLot* GetClosestLogicalLot(const EVec2& position) const {
    (void)position;
    return nullptr;
  }
  virtual LotWaypointList* GetLotWaypointList(LogicalLot* lot) const {
    (void)lot;
    return nullptr;
  }

  // An object's registration on a lot: the lot's object map, and the lot id that the lot's
  // objects carry (of an abstract lot, and of the lot owning a logical lot). A logical lot's
  // portals gathered again. Default: nothing is kept; id 0.
  virtual void AddObjectToLOM(AbstractLot* lot, cXObject* object) { (void)lot, (void)object; }
  virtual void RemoveObjectFromLOM(AbstractLot* lot, cXObject* object) { (void)lot, (void)object; }
  virtual short GetLotID(const AbstractLot* lot) const {
    (void)lot;
    return 0;
  }
  virtual short GetLotID(const LogicalLot* lot) const {
    (void)lot;
    return 0;
  }
  virtual void InitPortals(LogicalLot* lot) { (void)lot; }
  // The lot tree's way points out of the camera's view near the selected person, in world order
  // (the far way-point search of a good location). Default: none.
  virtual void FindWaypointsOutsideScreen(std::vector<EVec3>& out) { (void)out; }
};
