/*
 * Keeps the one tile world and answers questions about the walls, floors, flags and rooms of its
 * tiles. A question goes from the tile to the logical lot under it, from there to the lot's tile
 * data set or room manager, and for a layer on to coordinates local to that data set. The lots
 * come from the installed services; without them no lot is found and the lookups fall back to
 * default answers. Creating the world also points the hooks of cXObject at functions here that
 * forward to it, and destroying it puts the earlier hooks back. The services should be set before
 * the world is created, because its size is taken from them at that moment.
 */
#include "game/simulator/routing/cFixedWorld.h"

#include "game/simulator/routing/WallRenderServices.h"

#include "game/simulator/objects/PrimitiveHooks.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/CWallArray.h"
#include "game/simulator/routing/LotWaypointList.h"
#include "game/simulator/routing/MultiLevelArray.h"
#include "game/simulator/routing/InfluenceMap.h"
#include "game/simulator/routing/PassiveInfluenceMap.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/WayPoint.h"

namespace {

// Null except between CreateTheWorld and DestroyTheWorld. The hook functions below use it without
// a test, so they may be installed only while it is set.
cFixedWorld* s_pFixedWorld = nullptr;
// Borrowed, not owned: nothing here deletes it, and null is a valid state that the lookups test
// for.
TileWorldServices* s_worldServices = nullptr;
// The objects' tile questions as they were before the world installed its answers.
ObjectWorldHooks s_objectHooksBefore;

// The room value of a tile shared by two rooms. It is not a room itself; GetRoomIdFromPoint turns
// it into one of the two.
constexpr unsigned char kSplitTileRoom = 251;
// The floor kinds that are grass.
constexpr int kGrassFloorKind = 7;
constexpr int kGrassFloorKindToo = 13;

// The hooks' own size is the fallback when no services are set. Installing the world's answers
// leaves that field alone, so it stays usable while a world exists.
int WorldLayoutSizeX() {
  return s_worldServices != nullptr ? s_worldServices->GetWorldSizeX()
                                    : cXObject::sWorldHooks.worldSizeX;
}

int WorldLayoutSizeY() {
  return s_worldServices != nullptr ? s_worldServices->GetWorldSizeY()
                                    : cXObject::sWorldHooks.worldSizeY;
}

// The world's answers to the world objects.
bool WorldOutOfBounds(const CTilePt& tile) { return GetFixedWorld()->OutOfBounds(tile); }
uint32_t WorldTileFlags(const CTilePt& tile) { return GetFixedWorld()->GetFlags(tile); }
bool WorldMayEditTile(const CTilePt& tile) { return GetFixedWorld()->MayEditTile(tile); }
bool WorldHasRoof(const CTilePt& tile) { return GetFixedWorld()->HasRoof(tile); }
bool WorldIsGrass(const CTilePt& tile) { return GetFixedWorld()->IsGrassAt(tile); }
// A tile without tile data counts as outside, so the answer here is false for it.
bool WorldIsInside(const CTilePt& tile) { return !GetFixedWorld()->IsOutside(tile); }
int WorldResolveRoomID(const FTilePt& point, int level) {
  return GetFixedWorld()->ResolveRoomID(point, level);
}
bool WorldHasDiagonalWall(const CTilePt& tile) {
  return GetFixedWorld()->GetWall(tile).HasDiagonal();
}
// Whether the wall on the tile's segment has one of the door styles (no wall: none).
bool WorldWallHasDoorStyle(const CTilePt& tile, int segment) {
  if (!GetFixedWorld()->GetTileDataSetFromTile(tile)) return false;
  const TileWalls walls = GetFixedWorld()->GetWall(tile);
  const TileWallsSegment wall = TileWallsSegment(segment);
  // The wall is tested before its style, so a style value on a segment without a wall does not
  // count.
  return walls.HasWall(wall) && IsDoorStyle(walls.GetStyle(wall));
}
// The output is written only when the tile has data; on false the caller's value is unchanged.
bool WorldTileWallSegments(const CTilePt& tile, int* segments) {
  if (!GetFixedWorld()->GetTileDataSetFromTile(tile)) return false;
  *segments = int(GetFixedWorld()->GetWall(tile).getTileWallSegments());
  return true;
}
int WorldRotateWalls(int segments, int quarterTurns) {
  return int(TileWalls::RotateSegment(TileWallsSegment(segments), quarterTurns));
}
bool WorldWallSegsBetweenTiles(const CTilePt& a, const CTilePt& b, int* segmentA, int* segmentB) {
  // The tiles are copied because the call takes them by non-const pointer, and the caller's tiles
  // must not change. Both segments are written back even when the answer is false.
  CTilePt first = a, second = b;
  TileWallsSegment onA = 0, onB = 0;
  const bool shared = TileWalls::GetWallSegsBetweenTiles(&first, &second, onA, onB);
  *segmentA = int(onA);
  *segmentB = int(onB);
  return shared;
}
void WorldSetWallStyle(const CTilePt& tile, int segment, int style) {
  cFixedWorld* world = GetFixedWorld();
  if (!world->GetTileDataSetFromTile(tile)) return;
  // GetWall hands out a copy, so the change reaches the layer only through the SetWall at the end.
  TileWalls walls = world->GetWall(tile);
  walls.SetStyle(WallStyle(style), TileWallsSegment(segment));
  world->SetWall(tile, walls);
}
void WorldSetTileFlags(const CTilePt& tile, uint32_t flags) {
  // The flag layer holds one byte per tile, so only the low 8 bits are kept: 0x1FF is stored as
  // 0xFF.
  GetFixedWorld()->SetFlags(tile, static_cast<unsigned char>(flags));
}
void WorldAddWallSegment(const CTilePt& tile, int segment, int style, int pattern) {
  cFixedWorld* world = GetFixedWorld();
  if (!world->GetTileDataSetFromTile(tile)) return;
  TileWalls walls = world->GetWall(tile);
  walls.AddWall(TileWallsSegment(segment));
  // A negative style means the caller has none to give, and the segment keeps whatever style it
  // has after AddWall. The pattern has no such exception and is set on every call that reaches
  // this point.
  if (style >= 0) walls.SetStyle(WallStyle(style), TileWallsSegment(segment));
  walls.SetPattern(WallPattern(pattern), TileWallsSegment(segment), 0);
  world->SetWall(tile, walls);
}
// The house's wall manager deletes the wall (a door or window standing in it keeps it); without
// one the segment goes from the tile.
void WorldDeleteWallAtTile(const CTilePt& tile, int segment) {
  cFixedWorld* world = GetFixedWorld();
  if (!world->GetTileDataSetFromTile(tile)) return;
  const WallRenderServices& render = GetWallRenderServices();
  int guid = 0;
  // True from the callback means that the request has been dealt with, whether or not the wall
  // went, and nothing more is done here. On false, or with no callback, the segment is taken off
  // the tile below.
  if (render.deleteWallAtTile != nullptr && render.deleteWallAtTile(tile, unsigned(segment), &guid))
    return;
  TileWalls walls = world->GetWall(tile);
  walls.RemoveWall(TileWallsSegment(segment));
  world->SetWall(tile, walls);
}
bool WorldRoomConnectedToPortal(const CTilePt& tile, int room) {
  const EVec3 position = tile.ToFTilePt().ToWorldSpace3();
  RoomManager* manager = GetFixedWorld()->GetRoomManagerFromPosition(position);
  // Where there is no room manager the room counts as connected, so a missing lot does not cut it
  // off.
  return manager == nullptr || manager->IsRoomConnectedToPortal(static_cast<unsigned char>(room));
}

// Score and light changes go to the player's lot, or for an object to the lot it stands on.
void WorldRoomScoreChanged(int room) {
  if (RoomManager* manager = RoomManager::GetRoomManager()) manager->RoomScoreChanged(room);
}
// An object's shelter: the two lighting flags of its room in the room manager at its position
// (non-zero for an indoor room); false, neither set, without a manager or a room there.
bool WorldRoomShelter(const EVec3& position, int room, bool* enclosed, bool* roofed) {
  RoomManager* manager = GetFixedWorld()->GetRoomManagerFromPosition(position);
  // The range is tested before the ID is narrowed to a byte; otherwise 256 would silently ask for
  // room 0.
  if (manager == nullptr || room < 0 || room > 255) return false;
  const Room* found = manager->GetRoom(static_cast<unsigned char>(room));
  if (found == nullptr) return false;
  *enclosed = found->GetLightingFlag(0) != 0;
  *roofed = found->GetLightingFlag(1) != 0;
  return true;
}

void WorldRoomLightingChanged(cXObject* object, int room) {
  RoomManager* manager =
      object != nullptr ? GetFixedWorld()->GetRoomManagerFromPosition(object->GetLocationVec())
                        : nullptr;
  // The fallback serves two cases: no object was given, or the object stands where no room manager
  // is found.
  if (manager == nullptr) manager = RoomManager::GetRoomManager();
  if (manager != nullptr) manager->RoomLightingChanged(room);
}

bool WorldSectWall(const FTileRect& rect, int level) {
  // SectWall takes a pointer to a rectangle it may change, so it works on a copy and the cut
  // result is dropped.
  FTileRect cut = rect;
  return SectWall(&cut, level);
}
void WorldCommitWallChanges() { GetFixedWorld()->CommitWallChanges(); }

// The entrance way points of the logical lot with the ID (counted from 1); null for none.
LotWaypointList* WorldLotEntrances(int lot) {
  // Lot IDs start at 1 but the services index from 0: ID 3 is index 2, while ID 0 and any ID above
  // the number of lots give null.
  if (s_worldServices == nullptr || lot < 1 || lot > s_worldServices->GetNumLogicalLots())
    return nullptr;
  return s_worldServices->GetLotWaypointList(s_worldServices->GetLogicalLotFromIndex(lot - 1));
}
// The position is written only when an entrance is found, so the caller must look at the result
// before using it. The two functions that follow keep the same rule.
bool WorldClosestEntrancePoint(int lot, const EVec3& to, EVec3* position) {
  const LotWaypointList* list = WorldLotEntrances(lot);
  const WayPoint* entrance = list != nullptr ? list->GetClosestEntrancePoint(to) : nullptr;
  if (entrance == nullptr) return false;
  *position = entrance->GetPosition();
  return true;
}
bool WorldMainEntrancePoint(int lot, EVec3* position) {
  const LotWaypointList* list = WorldLotEntrances(lot);
  const WayPoint* entrance = list != nullptr ? list->GetMainEntrancePoint() : nullptr;
  if (entrance == nullptr) return false;
  *position = entrance->GetPosition();
  return true;
}
// The first way point connected to the lot's main entrance.
bool WorldMainExitPoint(int lot, EVec3* position) {
  const LotWaypointList* list = WorldLotEntrances(lot);
  const WayPoint* entrance = list != nullptr ? list->GetMainEntrancePoint() : nullptr;
  // An entrance with no connected way point has no exit, and the test must come before front(),
  // which needs a non-empty list.
  if (entrance == nullptr || entrance->GetConnectedWayPoints().empty()) return false;
  *position = entrance->GetConnectedWayPoints().front()->GetPosition();
  return true;
}

// Saves the complete hook table, then replaces the entries the world can answer. It must not run
// twice without RemoveWorldAnswers between, or the saved table would hold the world's own
// functions and the earlier ones would be lost.
void InstallWorldAnswers() {
  ObjectWorldHooks& hooks = cXObject::sWorldHooks;
  s_objectHooksBefore = hooks;
  hooks.outOfBounds = &WorldOutOfBounds;
  hooks.tileFlags = &WorldTileFlags;
  hooks.mayEditTile = &WorldMayEditTile;
  hooks.hasRoof = &WorldHasRoof;
  hooks.isGrass = &WorldIsGrass;
  hooks.isInside = &WorldIsInside;
  hooks.resolveRoomID = &WorldResolveRoomID;
  hooks.hasDiagonalWall = &WorldHasDiagonalWall;
  hooks.tileWallSegments = &WorldTileWallSegments;
  hooks.wallHasDoorStyle = &WorldWallHasDoorStyle;
  hooks.roomConnectedToPortal = &WorldRoomConnectedToPortal;
  hooks.rotateWalls = &WorldRotateWalls;
  hooks.wallSegsBetweenTiles = &WorldWallSegsBetweenTiles;
  hooks.setWallStyle = &WorldSetWallStyle;
  hooks.setTileFlags = &WorldSetTileFlags;
  hooks.addWallSegment = &WorldAddWallSegment;
  hooks.deleteWallAtTile = &WorldDeleteWallAtTile;
  hooks.roomScoreChanged = &WorldRoomScoreChanged;
  hooks.sectWall = &WorldSectWall;
  hooks.checkWallFlags = &CheckWallFlags;
  hooks.commitWallChanges = &WorldCommitWallChanges;
  hooks.roomLightingChanged = &WorldRoomLightingChanged;
  hooks.roomShelter = &WorldRoomShelter;
  hooks.lotLevelCount = [](const CTilePt& tile) {
    const std::shared_ptr<TileDataSet> data = GetFixedWorld()->GetTileDataSetFromTile(tile);
    // A tile without tile data has 0 levels.
    return data != nullptr ? data->GetNbLevel() : 0;
  };
  hooks.roomManagerAt = [](const EVec3& position) {
    return GetFixedWorld()->GetRoomManagerFromPosition(position);
  };
  hooks.closestEntrancePoint = &WorldClosestEntrancePoint;
  hooks.mainEntrancePoint = &WorldMainEntrancePoint;
  hooks.mainExitPoint = &WorldMainExitPoint;
  // The lot is looked up by the tile's x and y alone, so its level makes no difference.
  hooks.lotAtTile = [](const CTilePt& tile) -> AbstractLot* {
    return s_worldServices != nullptr ? s_worldServices->GetLotAt(EVec2(tile.GetXf(), tile.GetYf()))
                                      : nullptr;
  };
}

// Restores entry by entry instead of copying the saved table back, so that hooks the world never
// replaced, such as reCalcHouse or the world size, keep any value they were given in the meantime.
// An entry added to InstallWorldAnswers has to be added here too, or it would go on calling into a
// world that is gone.
void RemoveWorldAnswers() {
  ObjectWorldHooks& hooks = cXObject::sWorldHooks;
  hooks.outOfBounds = s_objectHooksBefore.outOfBounds;
  hooks.tileFlags = s_objectHooksBefore.tileFlags;
  hooks.mayEditTile = s_objectHooksBefore.mayEditTile;
  hooks.hasRoof = s_objectHooksBefore.hasRoof;
  hooks.isGrass = s_objectHooksBefore.isGrass;
  hooks.isInside = s_objectHooksBefore.isInside;
  hooks.resolveRoomID = s_objectHooksBefore.resolveRoomID;
  hooks.hasDiagonalWall = s_objectHooksBefore.hasDiagonalWall;
  hooks.tileWallSegments = s_objectHooksBefore.tileWallSegments;
  hooks.wallHasDoorStyle = s_objectHooksBefore.wallHasDoorStyle;
  hooks.roomConnectedToPortal = s_objectHooksBefore.roomConnectedToPortal;
  hooks.rotateWalls = s_objectHooksBefore.rotateWalls;
  hooks.wallSegsBetweenTiles = s_objectHooksBefore.wallSegsBetweenTiles;
  hooks.setWallStyle = s_objectHooksBefore.setWallStyle;
  hooks.setTileFlags = s_objectHooksBefore.setTileFlags;
  hooks.addWallSegment = s_objectHooksBefore.addWallSegment;
  hooks.deleteWallAtTile = s_objectHooksBefore.deleteWallAtTile;
  hooks.roomScoreChanged = s_objectHooksBefore.roomScoreChanged;
  hooks.sectWall = s_objectHooksBefore.sectWall;
  hooks.checkWallFlags = s_objectHooksBefore.checkWallFlags;
  hooks.commitWallChanges = s_objectHooksBefore.commitWallChanges;
  hooks.roomLightingChanged = s_objectHooksBefore.roomLightingChanged;
  hooks.roomShelter = s_objectHooksBefore.roomShelter;
  hooks.lotLevelCount = s_objectHooksBefore.lotLevelCount;
  hooks.roomManagerAt = s_objectHooksBefore.roomManagerAt;
  hooks.lotAtTile = s_objectHooksBefore.lotAtTile;
  hooks.closestEntrancePoint = s_objectHooksBefore.closestEntrancePoint;
  hooks.mainEntrancePoint = s_objectHooksBefore.mainEntrancePoint;
  hooks.mainExitPoint = s_objectHooksBefore.mainExitPoint;
}

}  // namespace

// Gives null before the first CreateTheWorld and after DestroyTheWorld.
cFixedWorld* GetFixedWorld() { return s_pFixedWorld; }

// The new services are used from the next lookup on, but the size of an existing world does not
// follow them. The object must outlive its use here, until other services or null are set.
void cFixedWorld::SetServices(TileWorldServices* services) { s_worldServices = services; }

CollisionMapHooks& GetCollisionMapHooks() {
  // One table shared by all callers, built on the first call; changes made through the returned
  // reference are seen by the next caller.
  static CollisionMapHooks s_hooks;
  return s_hooks;
}

TileWorldServices* cFixedWorld::GetServices() { return s_worldServices; }

namespace {
// Counts the worlds created so far, so it is 0 until the first one. Destroying a world does not
// change it; a kept value that no longer matches means that a new world has been created since.
uint32_t s_worldSerial = 0;
}  // namespace

uint32_t cFixedWorld::WorldSerial() { return s_worldSerial; }

void cFixedWorld::CreateTheWorld() {
  // The old world goes first, so its hooks are already removed when the size is read and when
  // InstallWorldAnswers saves the table. The new pointer is set before the hooks are installed,
  // since they use it untested.
  DestroyTheWorld();
  s_pFixedWorld = new cFixedWorld(WorldLayoutSizeX(), WorldLayoutSizeY());
  ++s_worldSerial;
  InstallWorldAnswers();
}

void cFixedWorld::DestroyTheWorld() {
  if (s_pFixedWorld == nullptr) return;
  // The hooks are put back before the delete, so that no object's question can reach a deleted
  // world. With no world the function has returned by now, and the hooks stay as they are.
  RemoveWorldAnswers();
  delete s_pFixedWorld;
  s_pFixedWorld = nullptr;
}

cFixedWorld::cFixedWorld(int xSize, int ySize) {
  SetSize(xSize, ySize, false);
  TileWalls::GenerateRotationLookups();
}

cFixedWorld::~cFixedWorld() { DeleteArrays(); }

bool cFixedWorld::DoCommand(short, int) { return false; }

bool cFixedWorld::SetSize(int xSize, int ySize, bool) {
  // Asking for the present size succeeds at once and keeps the influence maps with their contents.
  if (xSize == m_xSize && ySize == m_ySize) return true;
  // A size may run from GetMinSize() up to the layout size, both included. A refused size returns
  // before anything is released, so the old size and maps stay in use.
  if (xSize > WorldLayoutSizeX() || ySize > WorldLayoutSizeY() || xSize < GetMinSize() ||
      ySize < GetMinSize()) {
    return false;
  }
  DeleteArrays();
  m_xSize = xSize;
  m_ySize = ySize;
  // Both maps are made anew for the new size; nothing is carried over from the old ones.
  m_influenceMap = std::make_unique<InfluenceMap>(xSize, ySize);
  m_passiveInfluenceMap = std::make_unique<PassiveInfluenceMap>(xSize, ySize);
  return true;
}

void cFixedWorld::DeleteArrays() {
  m_influenceMap.reset();
  m_passiveInfluenceMap.reset();
}

EBound3 cFixedWorld::GetBounds() const {
  // The far corner is the last tile index, not the size, and the height is zero: a 64 by 64 world
  // spans (0, 0, 0) to (63, 63, 0).
  return EBound3(EVec3(0.0f, 0.0f, 0.0f), EVec3(float(m_xSize - 1), float(m_ySize - 1), 0.0f));
}

bool cFixedWorld::OutOfGrid(const CTilePt& tile) const {
  const int x = tile.GetX();
  const int y = tile.GetY();
  // The outermost ring of tiles is off the grid: with a size of 64, x and y from 1 to 62 are
  // inside. The level is not looked at.
  return !(x > 0 && x < m_xSize - 1 && y > 0 && y < m_ySize - 1);
}

bool cFixedWorld::OutOfBounds(const CTilePt& tile) const {
  const int x = tile.GetX();
  const int y = tile.GetY();
  // One ring stricter than OutOfGrid: with a size of 64, x and y from 2 to 61 are inside.
  return !(x > 1 && x < m_xSize - 2 && y > 1 && y < m_ySize - 2);
}

// Level 1 is just a value to build the tile with, as the test uses x and y alone.
bool cFixedWorld::OutOfBounds(const FTilePt& point) const { return OutOfBounds(CTilePt(point, 1)); }

bool cFixedWorld::OutOfBuildingBounds(const CTilePt& tile, bool) const {
  const int x = tile.GetX();
  const int y = tile.GetY();
  // For whole tile coordinates this is the same range as OutOfBounds, written with the first tile
  // included.
  return !(x >= 2 && x < m_xSize - 2 && y >= 2 && y < m_ySize - 2);
}

bool cFixedWorld::IsInsideLogicalLot(const CTilePt& tile) const {
  return GetLogicalLotFromTile(tile) != nullptr;
}

// Only x and y go to the services, so the tiles above one another share a lot. Null means no
// services or no lot there.
LogicalLot* cFixedWorld::GetLogicalLotFromTile(const CTilePt& tile) const {
  if (s_worldServices == nullptr) return nullptr;
  return s_worldServices->GetLogicalLotPtrFromPosition(EVec2(tile.GetXf(), tile.GetYf()));
}

std::shared_ptr<TileDataSet> cFixedWorld::GetTileDataSetFromTile(const CTilePt& tile) const {
  LogicalLot* lot = GetLogicalLotFromTile(tile);
  if (lot == nullptr) return TileDataSet::m_SharedNullDataSet;
  // A lot can only have come from the services, so they need no second test here.
  return s_worldServices->GetTileDataSet(lot);
}

// Follows the active lot, not a position, so the three layer getters below give other arrays once
// another lot becomes active.
std::shared_ptr<TileDataSet> cFixedWorld::GetTileDataSetFromActiveLot() const {
  LogicalLot* lot = s_worldServices != nullptr ? s_worldServices->GetActiveLogicalLot() : nullptr;
  if (lot == nullptr) return TileDataSet::m_SharedNullDataSet;
  return s_worldServices->GetTileDataSet(lot);
}

CFloorArray* cFixedWorld::GetFloorLayer() const {
  std::shared_ptr<TileDataSet> data = GetTileDataSetFromActiveLot();
  // The plain pointer does not keep the data set alive after this shared pointer goes. Callers
  // should fetch it when needed and not hold on to it across a change of lot.
  return data ? &data->GetFloorLayer() : nullptr;
}

CWallArray* cFixedWorld::GetWallLayer() const {
  std::shared_ptr<TileDataSet> data = GetTileDataSetFromActiveLot();
  return data ? &data->GetWallLayer() : nullptr;
}

CFlagArray* cFixedWorld::GetFlagLayer() const {
  std::shared_ptr<TileDataSet> data = GetTileDataSetFromActiveLot();
  return data ? &data->GetFlagLayer() : nullptr;
}

RoomManager* cFixedWorld::GetRoomManagerFromPosition(const EVec3& position) const {
  if (s_worldServices == nullptr) return nullptr;
  FTilePt point;
  point.SetFromWorldSpace(position);
  // The level serves only to build the tile, because lots are found by x and y; a position at any
  // height gives the same manager.
  const CTilePt tile(point, 1);
  LogicalLot* lot = GetLogicalLotFromTile(tile);
  return lot != nullptr ? s_worldServices->GetRoomManager(lot) : nullptr;
}

// The room ID is looked up in the manager of the lot under the point, so the same ID at another
// lot may name another room.
Room* cFixedWorld::GetRoomFromPosition(const FTilePt& point, unsigned char roomId) const {
  RoomManager* manager = GetRoomManagerFromPosition(point.ToWorldSpace3());
  return manager != nullptr ? manager->GetRoom(roomId) : nullptr;
}

void cFixedWorld::ComputeRoomsOnAllLogicalLot() {
  if (s_worldServices == nullptr) return;
  for (int i = 0; i < s_worldServices->GetNumLogicalLots(); ++i) {
    LogicalLot* lot = s_worldServices->GetLogicalLotFromIndex(i);
    // A lot without a room manager is passed over and the walk goes on with the next one.
    if (RoomManager* manager = lot != nullptr ? s_worldServices->GetRoomManager(lot) : nullptr)
      manager->ComputeRooms();
  }
}

void cFixedWorld::RebuildRoomsOnPlayerLot() {
  LogicalLot* lot = s_worldServices != nullptr ? s_worldServices->GetPlayerLogicalLot() : nullptr;
  if (RoomManager* manager = lot != nullptr ? s_worldServices->GetRoomManager(lot) : nullptr)
    manager->ComputeRooms();
  // These two hooks run after the rooms are computed, so they find the new rooms. They run even
  // when there is no player lot, and either may be unset.
  if (cXObject::sWorldHooks.reCalcHouse != nullptr) cXObject::sWorldHooks.reCalcHouse();
  if (cXObject::sPrimitiveHooks.computeLotData != nullptr)
    cXObject::sPrimitiveHooks.computeLotData();
}

TileWalls cFixedWorld::GetWall(const CTilePt& tile) const {
  std::shared_ptr<TileDataSet> data = GetTileDataSetFromTile(tile);
  // Without tile data the caller gets a default TileWalls, which cannot be told apart from a tile
  // that holds one; callers that care ask for the data set first, as the hook functions above do.
  if (!data) return TileWalls();
  return data->GetWallLayer().GetWallTile(WorldToLocalFromTileData(*data, tile));
}

void cFixedWorld::SetWall(const CTilePt& tile, TileWalls walls) {
  std::shared_ptr<TileDataSet> data = GetTileDataSetFromTile(tile);
  // The layers are addressed relative to their data set, so the world tile is made local first. A
  // tile without tile data drops the change silently.
  if (data) data->GetWallLayer().SetWallTile(WorldToLocalFromTileData(*data, tile), walls);
}

bool cFixedWorld::HasWalls(const CTilePt& tile) const {
  std::shared_ptr<TileDataSet> data = GetTileDataSetFromTile(tile);
  if (!data) return false;
  const CTilePt local = WorldToLocalFromTileData(*data, tile);
  return data->GetWallLayer().GetLocal(local.GetX(), local.GetY(), local.GetLevel()).Segments() !=
         0;
}

unsigned char cFixedWorld::GetFloor(const CTilePt& tile) const {
  std::shared_ptr<TileDataSet> data = GetTileDataSetFromTile(tile);
  if (!data) return 0;
  const CTilePt local = WorldToLocalFromTileData(*data, tile);
  return data->GetFloorLayer().GetLocal(local.GetX(), local.GetY(), local.GetLevel());
}

// Returns the floor that was there before. Setting 5 on a tile that holds 3 returns 3; setting 5
// again returns 5 and writes nothing. A tile without data also returns 0, so 0 does not prove that
// the floor was set.
unsigned char cFixedWorld::SetFloor(const CTilePt& tile, unsigned char floor) {
  std::shared_ptr<TileDataSet> data = GetTileDataSetFromTile(tile);
  if (!data) return 0;
  const CTilePt local = WorldToLocalFromTileData(*data, tile);
  CFloorArray& layer = data->GetFloorLayer();
  const unsigned char previous = layer.GetLocal(local.GetX(), local.GetY(), local.GetLevel());
  if (previous != floor) layer.SetLocal(local.GetX(), local.GetY(), local.GetLevel(), floor);
  return previous;
}

bool cFixedWorld::IsGrassAt(const CTilePt& tile) const {
  if (s_worldServices == nullptr) return false;
  // A tile without tile data reads as floor 0, so the answer there is that of floor 0's kind.
  const int kind = s_worldServices->GetFloorKind(GetFloor(tile));
  return kind == kGrassFloorKind || kind == kGrassFloorKindToo;
}

unsigned char cFixedWorld::GetFlags(const CTilePt& tile) const {
  std::shared_ptr<TileDataSet> data = GetTileDataSetFromTile(tile);
  // A tile can belong to a lot and still lie outside the data set's bounds; it then reads as 0,
  // with no flag set.
  if (!data || data->WorldPosOutOfBounds(tile)) return 0;
  const CTilePt local = WorldToLocalFromTileData(*data, tile);
  return data->GetFlagLayer().GetLocal(local.GetX(), local.GetY(), local.GetLevel());
}

void cFixedWorld::SetFlags(const CTilePt& tile, unsigned char flags) {
  std::shared_ptr<TileDataSet> data = GetTileDataSetFromTile(tile);
  if (!data) return;
  const CTilePt local = WorldToLocalFromTileData(*data, tile);
  data->GetFlagLayer().SetLocal(local.GetX(), local.GetY(), local.GetLevel(), flags);
}

bool cFixedWorld::IsBuildable(const CTilePt& tile) const {
  const unsigned char f = GetFlags(tile);
  // The buildable bit must be set and both the locked and blocked bits clear. A tile without data
  // has flags 0, so it is not buildable.
  return (f & kTileBuildable) != 0 && (f & (kTileLocked | kTileBlocked)) == 0;
}

bool cFixedWorld::IsPlaceable(const CTilePt& tile) const {
  // Unlike IsBuildable this does not ask for the buildable bit, so flags of 0 pass, including
  // those of a tile without data.
  return (GetFlags(tile) & (kTileLocked | kTileBlocked)) == 0;
}

bool cFixedWorld::HasRoof(const CTilePt& tile) const { return (GetFlags(tile) & kTileRoof) != 0; }

bool cFixedWorld::IsOutside(const CTilePt& tile) const {
  // This case needs its own test: GetFlags gives 0 without tile data, and a clear outside bit
  // would read as inside.
  if (!GetTileDataSetFromTile(tile)) return true;
  return (GetFlags(tile) & kTileOutside) != 0;
}

bool cFixedWorld::MayEditTile(const CTilePt& tile) const {
  // This permission comes first, so it also covers locked tiles and tiles without any data.
  if (s_worldServices != nullptr && s_worldServices->MayEditEveryTile()) return true;
  if (!GetTileDataSetFromTile(tile)) return false;
  return (GetFlags(tile) & kTileLocked) == 0;
}

unsigned char cFixedWorld::GetRoom(const CTilePt& tile) const {
  // Levels count from 1. The fixed limit is tested before any lookup and the lot's own level count
  // after it, so a level the lot does not have gives room 0.
  if (tile.GetLevel() < 1 || tile.GetLevel() > TileDataSet::kMaxLevels) return 0;
  std::shared_ptr<TileDataSet> data = GetTileDataSetFromTile(tile);
  if (!data || tile.GetLevel() > data->GetNbLevel()) return 0;
  const CTilePt local = WorldToLocalFromTileData(*data, tile);
  return data->GetRoomLayer().GetLocal(local.GetX(), local.GetY(), local.GetLevel());
}

// Gives the tile's room, or for a tile split between two rooms the first of them. Any failure on
// the way, such as no manager or a diagonal that does not resolve, gives 0. A caller that must
// know on which side a point lies should use ResolveRoomID, which takes the point itself.
int cFixedWorld::GetRoomIdFromPoint(CTilePt& tile) {
  const unsigned char room = GetRoom(tile);
  if (room != kSplitTileRoom) return room;
  LogicalLot* lot = GetLogicalLotFromTile(tile);
  RoomManager* manager = lot != nullptr ? s_worldServices->GetRoomManager(lot) : nullptr;
  std::shared_ptr<TileDataSet> data = GetTileDataSetFromTile(tile);
  if (manager == nullptr || !data) return 0;
  unsigned char first = 0;
  // The second room and the two sides are filled in by the call but not used for the result.
  unsigned char second = 0;
  Room::Sides firstSide = Room::kSideNone;
  Room::Sides secondSide = Room::kSideNone;
  if (!manager->ResolveDiagonal(WorldToLocalFromTileData(*data, tile), &first, &second, &firstSide,
                                &secondSide)) {
    return 0;
  }
  return first;
}

int cFixedWorld::ResolveRoomID(const FTilePt& point, int level) const {
  // The tile serves only to find the data set; the point itself, made local, is what gets
  // resolved.
  std::shared_ptr<TileDataSet> data = GetTileDataSetFromTile(CTilePt(point, level));
  if (!data) return 0;
  return data->ResolveRoomID(WorldToLocalFromTileData(*data, point), level);
}

WallRenderServices& GetWallRenderServices() {
  // One table for the program, built on first use. Its callbacks may be null, so test an entry
  // before calling it, as WorldDeleteWallAtTile does.
  static WallRenderServices services;
  return services;
}
