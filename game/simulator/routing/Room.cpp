/*
 * Keeps a room's tiles and running totals of its floors, walls, objects and light, and turns them
 * into an ambient light level and a score. Tiles arrive in batches, which also settle whether the
 * room is outside and mark it dirty. The collecting methods only add to the totals, so these must
 * be cleared before a new count, and ComputeRoom must run after it. People are not stored: they
 * are looked up through the score services at each call.
 */
#include "game/simulator/routing/Room.h"

#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"

#include <algorithm>

#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/IsoConversions.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/RoomScoreConstants.h"
#include "game/simulator/routing/RoomScoreServices.h"

#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/RoomPartition.h"
#include "game/simulator/routing/TileDataSet.h"

Room::Room(unsigned char id, RoomManager* manager) : m_id(id), m_manager(manager) {}

// Built on the first request and then reused; an empty result is built again at the next call. The
// vector stays the room's own.
std::vector<PenaltyRect>* Room::GetPartition() {
  if (m_partition.empty()) BuildRoomPartition(m_manager, m_id, &m_partition, false);
  return &m_partition;
}

// Scans the whole tile list and compares the level in addition to the tiles' own equality.
bool Room::IsTileInRoom(const CTilePt& tile) const {
  for (const CTilePt& t : m_tiles)
    if (t == tile && t.GetLevel() == tile.GetLevel()) return true;
  return false;
}

void Room::AbsorbNewRoomList(const std::vector<CTilePt>& tiles) {
  // Must be read before the insert, which would make the list non-empty and leave the bound
  // starting from its old value.
  const bool first = m_tiles.empty();
  m_tiles.insert(m_tiles.end(), tiles.begin(), tiles.end());
  // Decided by the first non-empty batch only; later batches keep the answer until SetUsed(0)
  // forgets it.
  if (!m_outsideKnown && !tiles.empty()) {
    m_level = tiles.front().GetLevel();
    bool found = false;
    const TileDataSet* data = m_manager != nullptr ? m_manager->GetLayersData() : nullptr;
    if (data != nullptr) {
      for (const CTilePt& t : tiles) {
        if (data->OutOfBounds(t) || t.GetLevel() < 1) continue;
        // Only a tile that the room layer already assigns to this room may answer; the first such
        // tile decides through its outside flag.
        if (data->GetRoomLayer().GetLocal(t.GetX(), t.GetY(), t.GetLevel()) != m_id) continue;
        m_outside =
            (data->GetFlagLayer().GetLocal(t.GetX(), t.GetY(), t.GetLevel()) & kTileOutside) != 0;
        found = true;
        break;
      }
    }
    // Without such a tile the size of the batch decides: one tile means outside, two or more mean
    // inside.
    if (!found) m_outside = tiles.size() == 1;
    m_outsideKnown = true;
  }
  for (size_t i = 0; i < tiles.size(); ++i) {
    const EVec3 p = tiles[i].GetEVec3();
    // The very first tile replaces the bound, the others extend it.
    if (first && i == 0) {
      m_bound = p;
    } else {
      m_bound += p;
    }
  }
  // A use value set earlier is kept; only 0 becomes 1.
  m_used = m_used != 0 ? m_used : 1;
  m_dirty = true;
}

// Zero retires the room but leaves its tiles and totals in place. Any other value clears the
// totals, and ClearData leaves the room dirty, so it is due for a new count.
void Room::SetUsed(int used) {
  if (used == 0) {
    m_used = 0;
    m_dirty = false;
    m_outsideKnown = false;
    m_connectedWithPortal = false;
    return;
  }
  ClearRoomData();
  ClearData();
  m_used = used;
}

// Resets what CollectTileStats gathers, apart from the object totals, so either group can be
// counted again alone.
void Room::ClearRoomData() {
  m_tileHalves = 0;
  m_flooredHalves = 0;
  m_scoredWalls = 0;
  m_decoratedWalls = 0;
}

// Resets what CollectObjectStats gathers together with the results of ComputeRoom, and marks the
// room dirty.
void Room::ClearData() {
  m_objectCount = 0;
  m_windowLight = 0;
  m_lampLight = 0;
  m_dirtyTotal = 0;
  m_roomImpact = 0;
  m_goodObjects = 0;
  m_categoryCounts[0] = m_categoryCounts[1] = 0;
  m_lightContributors = 0;
  m_type2Objects = 0;
  m_score = 0.0f;
  m_ambientLight = 0.0f;
  m_lightPositions.clear();
  m_dirty = true;
}

// Null without a manager or tile data, as with the three getters below. The pointer refers into
// the tile data and does not keep it alive.
CFloorArray* Room::GetFloorLayer() const {
  TileDataSet* data = m_manager != nullptr ? m_manager->GetTileData().get() : nullptr;
  return data != nullptr ? &data->GetFloorLayer() : nullptr;
}

CRoomArray* Room::GetRoomLayer() const {
  TileDataSet* data = m_manager != nullptr ? m_manager->GetTileData().get() : nullptr;
  return data != nullptr ? &data->GetRoomLayer() : nullptr;
}

CWallArray* Room::GetWallLayer() const {
  TileDataSet* data = m_manager != nullptr ? m_manager->GetTileData().get() : nullptr;
  return data != nullptr ? &data->GetWallLayer() : nullptr;
}

CFlagArray* Room::GetFlagLayer() const {
  TileDataSet* data = m_manager != nullptr ? m_manager->GetTileData().get() : nullptr;
  return data != nullptr ? &data->GetFlagLayer() : nullptr;
}

namespace {

// The face pattern of an undecorated wall.
constexpr WallPattern kRoomPlainPattern = 116;
constexpr float kRoomLitLevel = 0.8f;
// Object kinds (cXObject::GetType) the scores tell apart.
constexpr short kRoomTypeTwoObject = 2;
constexpr short kRoomPortalObject = 8;

}  // namespace

// A pool has the fixed level whatever was computed. Overhead lights only raise the level, and only
// in a room with a type 2 object and no contributing light: 0.3 becomes 0.8, 0.9 stays.
float Room::GetAmbientLight() const {
  if (m_pool) return kRoomLitLevel;
  if (m_overheadLights && m_lightContributors == 0 && m_type2Objects > 0 &&
      m_ambientLight < kRoomLitLevel)
    return kRoomLitLevel;
  return m_ambientLight;
}

void Room::SetOverheadLights(bool on) {
  if (m_id == 0 || IsOutside() || m_pool || on == m_overheadLights) return;
  m_overheadLights = on;
  // With a contributing light, or at 0.8 and above, the switch makes no difference to
  // GetAmbientLight, so no change is announced.
  if (m_lightContributors == 0 && m_ambientLight < kRoomLitLevel) {
    if (RoomManager* player = RoomManager::GetRoomManager()) player->RoomLightingChanged(m_id);
  }
}

// Grows from 1 to 1.25 with the share of tiles holding a portal object: 5 such tiles in an area of
// 20 give 1 + 0.25 * 0.25 = 1.0625.
float Room::GetAmbientLightMultiplier() const {
  const int area = GetArea();
  const TileDataSet* data = m_manager != nullptr ? m_manager->GetLayersData() : nullptr;
  if (area <= 0 || data == nullptr) return 1.0f;
  int lit = 0;
  for (const CTilePt& local : m_tiles) {
    ObjectIterator it(LocalToWorldFromTileData(*data, local), ObjectIterator::kIterateAll);
    // Looks only at the first object the iterator yields for the tile, so a tile counts once at
    // most.
    if (!it.finished() && (*it)->GetType() == kRoomPortalObject) ++lit;
  }
  const float r = std::clamp(float(lit) / float(area), 0.0f, 1.0f);
  return 1.0f + r * (1.25f - 1.0f);
}

// Counts in half tiles, because a tile cut by a diagonal wall adds one half and a whole tile two.
// Room 0 on level 1 adds area only; its walls and floors are not looked at.
void Room::CollectTileStats(const CTilePt& local, const TileDataSet& data) {
  if (m_id == 0 && local.GetLevel() == 1) {
    m_tileHalves += 2;
    return;
  }
  const TileWalls walls = data.GetWallLayer().GetWallTile(local);
  if (walls.HasDiagonal()) {
    const TileWallsSegment diagonal = walls.HasWall(kWallDiagonal10) ? kWallDiagonal10
                                                                     : kWallDiagonal20;
    m_tileHalves += 1;
    if (IsScoredStyle(walls.GetStyle(diagonal))) {
      ++m_scoredWalls;
      // Reads patterns 1 and 3 for one diagonal, 2 and 4 for the other. A single changed face is
      // enough, and the wall still counts once.
      const DiagonalSideSelector first = diagonal == kWallDiagonal20 ? 1 : 2;
      if (walls.GetPattern(diagonal, first) != kRoomPlainPattern ||
          walls.GetPattern(diagonal, first + 2) != kRoomPlainPattern)
        ++m_decoratedWalls;
    }
    if (walls.GetFloorValue(1) != 0 || walls.GetFloorValue(3) != 0) ++m_flooredHalves;
    return;
  }
  m_tileHalves += 2;
  if (data.GetFloorLayer().GetLocal(local.GetX(), local.GetY(), local.GetLevel()) != 0)
    m_flooredHalves += 2;
  // A tile with two scored walls, one of them with pattern 116, adds 2 to the scored walls and 1
  // to the decorated ones.
  for (TileWallsSegment edge : {kWallXMinus, kWallYMinus, kWallXPlus, kWallYPlus}) {
    if (!walls.HasWall(edge) || !IsScoredStyle(walls.GetStyle(edge))) continue;
    ++m_scoredWalls;
    if (walls.GetPattern(edge, 0) != kRoomPlainPattern) ++m_decoratedWalls;
  }
}

void Room::CollectObjectStats(cXObject* object) {
  ++m_objectCount;
  const short category = object->GetData(59);
  if (category >= 5 && category <= 7) ++m_categoryCounts[1];
  if (category == 4) ++m_categoryCounts[0];
  const short type = object->GetType();
  if (type == kRoomTypeTwoObject) ++m_type2Objects;
  if (object->CanContributeLight()) {
    // Portal objects are left out here, so a room lit only through them can still get the overhead
    // level.
    if (type != kRoomPortalObject) ++m_lightContributors;
    // The two sums stay apart because ComputeRoom scales window light by the outside level and
    // lamp light not.
    if (const short light = object->GetLightingContribution(); light != 0)
      (type == kRoomPortalObject ? m_windowLight : m_lampLight) += light;
    if (object->GetObjectLightSource() == 1) {
      EVec3 position = IsoToWorld(object->GetLocation(), 0.0f);
      position.y += 5.0f;
      m_lightPositions.push_back(position);
    }
  }
  m_dirtyTotal += object->GetData(39);
  const short impact = object->GetData(7);
  m_roomImpact += impact;
  // An impact of zero counts as good too.
  if (impact >= 0) ++m_goodObjects;
}

// Uses the totals as they stand. Outside, the light is the outside level and only the good objects
// and the impact score; inside, five terms are added up.
void Room::ComputeRoom(const RoomScoreConstants& c, float outsideLevel) {
  if (IsOutside()) {
    m_ambientLight = outsideLevel;
    m_score = float(m_goodObjects) * c.outdoorGoodObjectCountFactor +
              float(m_roomImpact) * c.outdoorRoomImpactFactor;
    return;
  }
  const float area = float(m_tileHalves) / 2.0f;
  // A room without tile halves has no light of its own (the shares would divide by zero).
  float artificial = 0.0f;
  float daylight = 0.0f;
  if (area > 0.0f) {
    artificial = (float(m_lampLight) / 100.0f) / area * c.objectLightContributionFactor;
    // Capped so that windows never make a room brighter than outside. A window total of 400 over
    // 20 tiles gives 4 / 20 = 0.2 before the two factors.
    daylight = std::min((float(m_windowLight) / 100.0f) / area * outsideLevel *
                            c.objectLightContributionFactor,
                        outsideLevel);
  }
  float ambient = artificial + daylight;
  // Snaps near-dark to 0 and near-full to 1, which also bounds a sum of lamps and daylight above
  // 1.
  if (ambient < 0.01f) ambient = 0.0f;
  if (ambient > 0.99f) ambient = 1.0f;
  m_ambientLight = ambient;

  // Rises in a straight line up to areaClipToScore tiles and stays flat beyond; that constant must
  // not be zero.
  const float areaScore = std::min(area, c.areaClipToScore) / c.areaClipToScore *
                              (c.areaScoreForClipTile - c.areaScoreForZeroTiles) +
                          c.areaScoreForZeroTiles;
  // Takes the computed light, not GetAmbientLight, so the fixed level of pools and overhead lights
  // does not enter the score.
  const float lightScore = ambient * (c.lightScoreFor1 - c.lightScoreFor0) + c.lightScoreFor0;
  const float impactScore =
      float(m_roomImpact) * c.roomImpactMultiplier /
      std::clamp(area, c.roomImpactEffectiveAreaMin, c.roomImpactEffectiveAreaMax);
  // A room without tile halves or without scored walls gives nothing for that term.
  const float floorScore =
      m_tileHalves > 0 ? float(m_flooredHalves) / float(m_tileHalves) *
                                 (c.floorScoreFor100 - c.floorScoreFor0) +
                             c.floorScoreFor0
                       : 0.0f;
  const float wallScore =
      m_scoredWalls > 0 ? float(m_decoratedWalls) / float(m_scoredWalls) *
                                  (c.wallScoreFor100 - c.wallScoreFor0) +
                              c.wallScoreFor0
                        : 0.0f;
  m_score = areaScore + lightScore + impactScore + floorScore + wallScore;
}

namespace {

// The object data slot of the logical lot an object belongs to.
constexpr int kRoomLotData = 72;

}  // namespace

void Room::GetPeople(std::vector<cXObject*>& out) const {
  out.clear();
  const RoomScoreServices* services = RoomManager::GetScoreServices();
  if (services == nullptr) return;
  const LogicalLot* lot = m_manager != nullptr ? m_manager->GetLogicalLot() : nullptr;
  const TileWorldServices* lots = cFixedWorld::GetServices();
  // Without a lot or its services the ID is 0, and only people whose lot slot holds 0 match.
  const short lotID = lot != nullptr && lots != nullptr ? lots->GetLotID(lot) : short(0);
  std::vector<cXObject*> spawned;
  services->GetSpawnedPeople(spawned);
  for (cXObject* person : spawned) {
    if (person == nullptr || person->IsGhost()) continue;
    // Lot and room must both match; the room number alone does not admit a person.
    if (person->GetData(kRoomLotData) != lotID) continue;
    if (services->GetCurrentRoom(person) != m_id) continue;
    out.push_back(person);
  }
}

int Room::GetPeopleCount() const {
  std::vector<cXObject*> people;
  GetPeople(people);
  return static_cast<int>(people.size());
}

// Writes the flag to everyone present in both directions, so it is also taken back once the count
// drops below kCrowdedPeople.
void Room::TestForTooManyPeople() const {
  RoomScoreServices* services = RoomManager::GetScoreServices();
  if (services == nullptr) return;
  std::vector<cXObject*> people;
  GetPeople(people);
  const bool crowded = static_cast<int>(people.size()) >= kCrowdedPeople;
  for (cXObject* person : people) services->SetCrowded(person, crowded);
}
