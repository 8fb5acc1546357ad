/*
 * Implements a lot that covers a rectangle of world tiles. It reaches its objects through the
 * world-layout chunks under its bound, while floors, walls and heights live in a tile data set
 * that is absent until InitTileDataSet or a stream makes one; the height and story queries give 0
 * until then. Emptying follows a fixed order: protected objects are lifted first, the ground is
 * cleared, and they are placed again last. The bound is in tile order, so positions handed out to
 * the world have x and y swapped.
 */
#include "game/level/lots/LogicalLot.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LotsServices.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/WorldPathPlanner.h"
#include "game/simulator/routing/WorldSpacePartition.h"
#include "game/simulator/routing/cFixedWorld.h"

// The trailing 0 ends the loop in PickupProtectedObjects, so a new GUID goes before it and the
// array size grows here and in the header.
const uint32_t LogicalLot::PROTECTED_OBJS_ARRAY[3] = {kMailboxGuid, 0x01D60D23u, 0};

// One table of service callbacks, built on the first call and shared by reference. Callers test a
// callback for null before using it, so a service left null is skipped.
LotsServices& GetLotsServices() {
  static LotsServices s_services;
  return s_services;
}

LogicalLot::LogicalLot(const char* name, unsigned x0, unsigned y0, unsigned x1, unsigned y1,
                       AbstractLot* owner, unsigned elevationX, unsigned elevationY,
                       int terrainPrice)
    : m_bound(EVec3(float(x0), float(y0), 1.0f), EVec3(float(x1), float(y1), 1.0f)),
      m_owner(owner),
      m_elevationTile(int(elevationX), int(elevationY), 1),
      m_terrainPrice(terrainPrice * 10) {
  if (name != nullptr) m_name.assign(name, std::min<size_t>(std::strlen(name), 63));
  // The room manager is given its lot before Init, because InitPortals already looks up rooms in
  // it.
  m_roomManager.SetLogicalLot(this);
  Init();
}

// Takes a size instead of a far corner: position 8 with size 16 spans 8 to 24. Only the chunks are
// gathered here; portals wait for a later InitPortals, and name, price and elevation tile keep
// their defaults.
LogicalLot::LogicalLot(AbstractLot* owner, int xPos, int yPos, int xSize, int ySize)
    : m_bound(EVec3(float(xPos), float(yPos), 1.0f),
              EVec3(float(xPos + xSize), float(yPos + ySize), 1.0f)),
      m_owner(owner) {
  m_roomManager.SetLogicalLot(this);
  WorldLayout::GetInstance()->GetLotChunks(m_chunks, m_bound);
}

// With m_makeRoomObject at 0, activating such a lot would make no render object.
LogicalLot::LogicalLot() : m_makeRoomObject(0) { m_roomManager.SetLogicalLot(this); }

LogicalLot::~LogicalLot() {
  // The registered manager is a member of this lot, so the registration has to go before the
  // member is destroyed. Another lot's registration is left alone.
  if (RoomManager::GetRoomManager() == &m_roomManager) RoomManager::SetPlayerLotInstance(nullptr);
  DeactivateLot();
}

void LogicalLot::Init() {
  m_chunks.clear();
  WorldLayout::GetInstance()->GetLotChunks(m_chunks, m_bound);
  InitPortals();
}

void LogicalLot::InitTileDataSet(int stories) {
  if (m_dataSet) return;
  // The set takes the bound in whole tiles: 8 to 24 by 16 to 48 gives 16 by 32 tiles with the
  // origin at 8, 16.
  m_dataSet = std::make_shared<TileDataSet>(
      int(m_bound.max.x - m_bound.min.x), int(m_bound.max.y - m_bound.min.y), int(m_bound.min.x),
      int(m_bound.min.y), stories, m_elevationTile);
}

void LogicalLot::DoStream(ReconBuffer* b, int version) {
  int stories = m_dataSet ? m_dataSet->GetNbLevel() : 1;
  b->ReconInt(&stories);
  // After a failed transfer the count cannot be relied on, so the lot is left as it was.
  if (b->Failed()) return;
  if (b->IsReading()) {
    if (stories < 1 || stories > TileDataSet::kMaxLevels) {
      b->Fail();
      return;
    }
    // A set with the same count is kept and read into, so holders of the shared pointer see the
    // new contents. After a reset they keep the old set, and InitTileDataSet makes the new one.
    if (m_dataSet && m_dataSet->GetNbLevel() != stories) m_dataSet.reset();
    InitTileDataSet(stories);
  } else if (!m_dataSet) {
    // A lot without a data set writes an empty one-story set, which reads back as such.
    InitTileDataSet(1);
  }
  m_dataSet->DoStream(b, version);
}

void LogicalLot::StreamDropped(ReconBuffer* b, int version) {
  // A temporary lot does the reading, which moves the buffer past the record without changing a
  // lot of the town.
  LogicalLot dropped;
  dropped.DoStream(b, version);
}

void LogicalLot::ActivateLot() {
  const LotsServices& s = GetLotsServices();
  // A second activation finds the render object in place and does not make another.
  if (m_makeRoomObject != 0 && m_roomRender == nullptr && s.makeRoomRenderObject != nullptr)
    m_roomRender = s.makeRoomRenderObject(this);
  RoomManager::SetPlayerLotInstance(&m_roomManager);
}

// Only the render object goes. The room manager stays registered until another activation, a
// clearing of the layout or the destructor changes that.
void LogicalLot::DeactivateLot() {
  const LotsServices& s = GetLotsServices();
  if (m_roomRender != nullptr && s.deleteRoomRenderObject != nullptr)
    s.deleteRoomRenderObject(m_roomRender);
  m_roomRender = nullptr;
}

void LogicalLot::GetObjects(std::vector<const std::vector<cXObject*>*>& lists) const {
  for (ELotChunk* chunk : m_chunks) lists.push_back(&chunk->GetObjects());
}

void LogicalLot::GetObjects(std::vector<cXObject*>& out) const {
  for (ELotChunk* chunk : m_chunks)
    out.insert(out.end(), chunk->GetObjects().begin(), chunk->GetObjects().end());
}

int LogicalLot::ComputeCurrentValue() const {
  int value = m_terrainPrice;
  // The parts of a multi-tile object are passed over except for the lead, so a group of four adds
  // its value once.
  for (ELotChunk* chunk : m_chunks)
    for (cXObject* o : chunk->GetObjects())
      if (o != nullptr && (!o->IsMultiTile() || o->GetLeadObject() == o))
        value += o->GetCurrentValue();
  return value;
}

cXObject* LogicalLot::GetMailBoxOnLot() const {
  if (m_owner == nullptr) return nullptr;
  std::vector<cXObject*> found;
  m_owner->GetObjectsByGUID(found, kMailboxGuid);
  return found.empty() ? nullptr : found.front();
}

EVec3 LogicalLot::GetMailBoxPosition() const {
  if (cXObject* mailbox = GetMailBoxOnLot()) return mailbox->GetLocationVec();
  // The centre is in tile order and is swapped on return: a bound of (8, 16) to (24, 48) has its
  // centre at (16, 32) and yields (32, 16).
  const EVec3 centre = (m_bound.min + m_bound.max) * 0.5f;
  return EVec3(centre.y, centre.x, 1.0f);
}

EVec3 LogicalLot::GetEntrancePosition() const {
  // The entrance way point closest to the lot's centre (a main entrance first, else any lot
  // entrance) among those on the owning lot, in world order; without one, the mailbox.
  WorldSpacePartition* partition = WorldPathPlanner::GetInstance()->GetSpacePartition();
  if (partition != nullptr) {
    const EVec3 centre = (m_bound.min + m_bound.max) * 0.5f;
    // Lot entrances are searched only when no main entrance was found, even if one lies closer.
    // The half-size of 128 is passed as a full side of 256.
    for (const unsigned char mask : {WayPoint::kTypeMainEntrance, WayPoint::kTypeLotEntrance}) {
      const WayPoint* found = partition->GetClosestWayPoint(
          centre, false, mask, 2.0f * kEntranceSearchHalfSize, m_owner, kEntranceSearchCount);
      if (found == nullptr) continue;
      const EVec3& p = found->GetPosition();
      return EVec3(p.y, p.x, p.z);
    }
  }
  return GetMailBoxPosition();
}

void LogicalLot::PickupProtectedObjects(ProtectedMap& map) {
  if (m_owner == nullptr) return;
  for (const uint32_t* guid = PROTECTED_OBJS_ARRAY; *guid != 0; ++guid) {
    std::vector<cXObject*> found;
    m_owner->GetObjectsByGUID(found, *guid);
    for (cXObject* o : found) {
      // The tile has to be read before Pickup, which takes the object off it.
      const CTilePt tile = o->GetCTilePt();
      o->Pickup();
      map[{std::make_tuple(tile.GetX(), tile.GetY(), tile.GetLevel()), *guid}] = o;
    }
  }
}

void LogicalLot::RepositionProtectedObjects(const ProtectedMap& map) {
  for (const auto& [key, object] : map) {
    const auto& [x, y, level] = key.first;
    // The centre of the tile: half a tile is 8 sixteenths.
    const FTilePt centre(FInt(x * 16 + 8), FInt(y * 16 + 8));
    object->Place(centre, level, nullptr, -1);
  }
}

bool LogicalLot::ResetToEmpty(bool keepProtected) {
  const LotsServices& s = GetLotsServices();
  // The refusal comes before the first change, so a false result means an untouched lot.
  if (s.placementToolHoldsObject != nullptr && s.placementToolHoldsObject()) return false;
  ProtectedMap kept;
  // Lifted objects are no longer within the bounds swept by KillBoundedObjects below, which is
  // what spares them.
  if (keepProtected) PickupProtectedObjects(kept);
  m_pool = nullptr;
  if (m_dataSet) {
    if (ObjectModule* module = GetObjectSimLink()->GetObjectModule())
      module->KillBoundedObjects(m_dataSet->GetWorldBounds(), true, false, true);
  }
  m_shell = nullptr;
  if (m_dataSet) m_dataSet->ResetLayers(m_roomManager);
  if (s.destroyFloorsAndWalls != nullptr) s.destroyFloorsAndWalls();
  if (m_dataSet) m_dataSet->ResetLevelHeights();
  // Placed only after layers, walls and heights are reset, so that the objects land on the cleared
  // ground.
  if (keepProtected) RepositionProtectedObjects(kept);
  return true;
}

bool LogicalLot::RemoveShell(bool keepProtected) {
  if (!ResetToEmpty(keepProtected)) return false;
  if (cFixedWorld* world = GetFixedWorld()) world->CommitWallChanges();
  return true;
}

bool LogicalLot::ResetToDefault(bool keepProtected) {
  const LotsServices& s = GetLotsServices();
  // Stays true on the shell path; only a refused emptying turns it false, and the portals are
  // gathered even then.
  bool done = true;
  if (m_shell != nullptr) {
    if (s.resetShellToRecipe != nullptr) s.resetShellToRecipe(m_shell, keepProtected);
  } else {
    done = ResetToEmpty(true);
  }
  InitPortals();
  return done;
}

float LogicalLot::GetInsideHeightFromGroundOfStory(const CTilePt& local) const {
  return m_dataSet ? m_dataSet->GetInsideHeightFromGroundOfLevel(local) : 0.0f;
}
float LogicalLot::GetHeightFromGroundOfStory(const CTilePt& local) const {
  return m_dataSet ? m_dataSet->GetHeightFromGroundOfLevel(local) : 0.0f;
}
int LogicalLot::GetInsideStoryFromHeight(const EVec3& position) const {
  return m_dataSet ? m_dataSet->GetInsideLevelFromHeight(position) : 0;
}
int LogicalLot::GetStoryFromHeight(const float& height) const {
  return m_dataSet ? m_dataSet->GetLevelFromHeight(height) : 0;
}
float LogicalLot::GetElevation() const { return m_dataSet ? m_dataSet->GetElevation() : 0.0f; }
float LogicalLot::GetElevatedHeightOfStory(const CTilePt& local) const {
  return m_dataSet ? m_dataSet->GetElevatedHeightOfLevel(local) : 0.0f;
}
float LogicalLot::GetInsideElevatedHeightOfStory(const CTilePt& local) const {
  return m_dataSet ? m_dataSet->GetInsideElevatedHeightOfLevel(local) : 0.0f;
}
