// What the world objects ask of the lot, the world and the presentation above them: the world's
// size, the fixed world's tiles and rooms, the ray cast down at the lots, the passive-influence
// map, the world layout, the pie menu, the room manager, the house and the viewable-region manager.
// Those live in higher layers, which install their answers into `cXObject::sWorldHooks`; a member
// left null means that part is absent and the default noted beside it holds.
#pragma once

#include <cstdint>

#include "base/EBound3.h"
#include "base/EVec3.h"
#include "game/simulator/objects/TileCoordinates.h"

class AbstractLot;
class ObjSelector;
class RoomManager;
class cXObject;

struct ObjectWorldHooks {
  // The world's size in tiles (the live-object manager's tile map and the lot's bounds), which
  // WorldLayout::GetWorldSizeX/GetWorldSizeY keep here.
  int worldSizeX = 0;
  int worldSizeY = 0;

  // The fixed world's answers, installed while it exists (cFixedWorld::CreateTheWorld).
  // Defaults: a tile lies on the lot when its x and y lie inside the world's size; no flags;
  // every tile may be edited; no roof; not grass; outside; no wall crossed; the wall flags pass;
  // room 0.
  bool (*outOfBounds)(const CTilePt& tile) = nullptr;
  uint32_t (*tileFlags)(const CTilePt& tile) = nullptr;
  bool (*mayEditTile)(const CTilePt& tile) = nullptr;
  bool (*hasRoof)(const CTilePt& tile) = nullptr;
  bool (*isGrass)(const CTilePt& tile) = nullptr;
  bool (*isInside)(const CTilePt& tile) = nullptr;
  bool (*sectWall)(const FTileRect& rect, int level) = nullptr;
  // CheckWallFlags: false with its own code in gPlacementError.
  bool (*checkWallFlags)(const FTilePt& location, int level, int direction, int flags) = nullptr;
  int (*resolveRoomID)(const FTilePt& location, int level) = nullptr;
  // Whether an object on the tile other than `except` keeps zero-extent objects off it (the
  // game-wide state's CheckForZeroExtentOverride); default none.
  bool (*zeroExtentOverride)(const CTilePt& tile, const cXObject* except) = nullptr;
  // Whether the tile holds a diagonal wall (the fixed world's); default none.
  bool (*hasDiagonalWall)(const CTilePt& tile) = nullptr;
  // The wall segments (1, 2, 4, 8, 16, 32) of the tile in the wall layer of its logical lot (the
  // fixed world's); false when no logical lot holds the tile. Default: no walls, every tile of the
  // world on a lot.
  bool (*tileWallSegments)(const CTilePt& tile, int* segments) = nullptr;
  // The tile's wall segments turned by quarter turns (negative turns the other way; the fixed
  // world's); the default leaves them as they are (there are no walls without a wall layer).
  int (*rotateWalls)(int segments, int quarterTurns) = nullptr;
  // The facing segments of two tiles that share an edge (the fixed world's); false (the default)
  // when they share none.
  bool (*wallSegsBetweenTiles)(const CTilePt& a, const CTilePt& b, int* segmentA,
                               int* segmentB) = nullptr;
  // The style of the tile's wall segment, stored back in the fixed world; default nothing.
  void (*setWallStyle)(const CTilePt& tile, int segment, int style) = nullptr;
  // IsRoomConnectedToPortal of the tile's room manager (the fixed world's); default no room
  // manager, which asks nothing of the room.
  bool (*roomConnectedToPortal)(const CTilePt& tile, int room) = nullptr;
  // The two shelter flags (enclosed, roofed) of the room in the room manager at the world
  // position: the room's two lighting flags; false without a room manager there (the default:
  // neither).
  bool (*roomShelter)(const EVec3& position, int room, bool* enclosed, bool* roofed) = nullptr;
  // The lot at the tile's world position (the fixed world's town layout); default none.
  AbstractLot* (*lotAtTile)(const CTilePt& tile) = nullptr;
  // The game-wide state's GetCursorPosAsFtile; false (the default) when there is no cursor.
  bool (*cursorTile)(FTilePt* point) = nullptr;

  // ERLevel::FindOuterLotIntersectionDown from a world position with a search height (the flag
  // skips the building shells); true on a hit with its height (world units) and the surface flags
  // of the piece hit. Default: the ground at height 0. The game installs the current house's level.
  bool (*rayDown)(const EVec3& from, float searchHeight, bool withLotGeometry, float* hitHeight,
                  uint32_t* hitFlags) = nullptr;

  // Whether the level's outer-lot geometry (ERLevel::FindOuterLotInteresection of the current
  // house's level) lies on the segment between two world points. Default: nothing is in the way
  // (no level). The game installs the current house's level.
  bool (*outerLotBlocks)(const EVec3& from, const EVec3& to) = nullptr;

  // MoveObjectInWorld of the published passive influence system, installed while it exists.
  void (*moveInfluence)(cXObject* object) = nullptr;
  // WorldLayout::OnInstancesMoveCB with the world position the object left, and the world
  // layout's chunk lists as an object enters and leaves the world; installed by the game.
  void (*instancesMoved)(cXObject* object, const EVec3& from) = nullptr;
  void (*layoutAddObject)(cXObject* object) = nullptr;
  void (*layoutRemoveObject)(cXObject* object) = nullptr;
  // The in-game pie menu: NotifyRemoveObj when an object leaves the world; SetSelectedObject(null)
  // when the menu was opened on an object that is killed; CloseMenu when the selected person
  // leaves the lot. Installed by the screens; default nothing.
  void (*pieMenuRemoveObj)(cXObject* object) = nullptr;
  void (*pieMenuForget)(cXObject* object) = nullptr;
  void (*pieMenuClose)() = nullptr;
  // RoomScoreChanged and RoomLightingChanged of a room (the fixed world's: the player lot's
  // rooms, or those of the lot under the object); default nothing.
  void (*roomScoreChanged)(int room) = nullptr;
  void (*roomLightingChanged)(cXObject* object, int room) = nullptr;
  // The current house's render side of an object entering and leaving the world, and its
  // ReCalcHouse (installed by the game). The house's own AddObject and RemoveObject are the world
  // layout's chunk lists, which layoutAddObject and layoutRemoveObject already keep: the game
  // leaves these two empty.
  void (*houseAddObject)(cXObject* object) = nullptr;
  void (*houseRemoveObject)(cXObject* object) = nullptr;
  void (*reCalcHouse)() = nullptr;
  // The streaming region takes over a removed object (ViewableRegionMgr::RemoveDeletedObject): its
  // instance is unloaded and the streamer destroys the object afterwards. Default: the live-object
  // manager destroys the objects it made itself after the tick; so does a hook that answers false
  // (no region to take the object over).
  bool (*removeDeletedObject)(cXObject* object) = nullptr;
  // The object's destructor tells the streaming region to forget it
  // (ViewableRegionMgr::ObjectBailingOut); default nothing.
  void (*objectBailingOut)(cXObject* object) = nullptr;
  // Every streaming load is cancelled and the streamer drained (StreamerMgr::
  // CancelAllLoadingRequest), before and after every object is killed; default nothing.
  void (*cancelStreaming)() = nullptr;
  // Neighborhood::PostTuk, the neighbourhood's work after the first ticks of a load; default
  // nothing. The persons layer installs it.
  void (*neighborhoodPostTuk)() = nullptr;
  // The persons layer makes the person of a person definition; default none.
  cXObject* (*makePerson)(ObjSelector* selector) = nullptr;
  // The number of levels of the lot tile data (TileDataSet) that holds the tile; 0 (the
  // default) when no lot's tile data holds it.
  int (*lotLevelCount)(const CTilePt& tile) = nullptr;
  // The game-wide state's free-placement override, which lifts the placement and pick-up limits
  // (the debug option "can_place_without_restriction"); default off.
  bool (*freePlacement)() = nullptr;
  // IsMultiTilePart of a render instance (default false), and a render
  // instance taking its object's new current flags (default nothing).
  bool (*instanceIsMultiTilePart)(void* instance) = nullptr;
  // Whether a render instance may go now (ITukInstance::CanDestroy: a person's instance holds
  // its object back while it builds a change of clothes); default true.
  bool (*instanceCanDestroy)(void* instance) = nullptr;
  void (*instanceSetCursFlags)(void* instance, uint16_t flags) = nullptr;
  // A render instance's position and bounds (its box in the world); without them an object
  // counts as standing at the world position of its average location, in a box of half-size 0.5.
  void (*instancePosition)(void* instance, EVec3& position) = nullptr;
  void (*instanceBounds)(void* instance, EBound3& bounds) = nullptr;
  // ERLevel::FindOuterLotIntersectionDown from a world point over a range, classified by
  // GetRaycastSurfaceType (3 water, 2 wet sand); -1 (the default) when nothing is hit. The game
  // installs the current house's level.
  int (*outerLotSurfaceDown)(const EVec3& from, float range) = nullptr;
  // Whether the wall on the tile's segment has a door style (IsDoorStyle); default none. The tile
  // world installs its answer.
  bool (*wallHasDoorStyle)(const CTilePt& tile, int segment) = nullptr;
  // The fixed world's room manager at a world position (GetRoomManagerFromPosition); default none.
  RoomManager* (*roomManagerAt)(const EVec3& position) = nullptr;
  // The generic calls' edits of the fixed world: a tile's flags written back (default nothing;
  // the flag layer ignores tiles it does not hold); a wall segment added to a tile with its style
  // (none when negative) and its pattern on side 0, or deleted (ERoom::DeleteWallAtTile), and the
  // wall changes committed (default nothing).
  void (*setTileFlags)(const CTilePt& tile, uint32_t flags) = nullptr;
  void (*addWallSegment)(const CTilePt& tile, int segment, int style, int pattern) = nullptr;
  void (*deleteWallAtTile)(const CTilePt& tile, int segment) = nullptr;
  void (*commitWallChanges)() = nullptr;
  // The way points of the lot with the ID, as world positions in the list's order of axes: the
  // entrance closest to a point, the main entrance, and the first way point connected to the main
  // entrance. False (the default) when the lot has none.
  bool (*closestEntrancePoint)(int lot, const EVec3& to, EVec3* position) = nullptr;
  bool (*mainEntrancePoint)(int lot, EVec3* position) = nullptr;
  bool (*mainExitPoint)(int lot, EVec3* position) = nullptr;
};
