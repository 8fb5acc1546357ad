#include "game/simulator/routing/Room.h"

#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/RoomPartition.h"
#include "game/simulator/routing/TileDataSet.h"

Room::Room(unsigned char id, RoomManager* manager) : m_id(id), m_manager(manager) {}

std::vector<PenaltyRect>* Room::GetPartition() {
  if (m_partition.empty()) BuildRoomPartition(m_manager, m_id, &m_partition, false);
  return &m_partition;
}

bool Room::IsTileInRoom(const CTilePt& tile) const {
  for (const CTilePt& t : m_tiles)
    if (t == tile && t.GetLevel() == tile.GetLevel()) return true;
  return false;
}

void Room::AbsorbNewRoomList(const std::vector<CTilePt>& tiles) {
  const bool first = m_tiles.empty();
  m_tiles.insert(m_tiles.end(), tiles.begin(), tiles.end());
  if (!m_outsideKnown && !tiles.empty()) {
    m_level = tiles.front().GetLevel();
    bool found = false;
    const TileDataSet* data = m_manager != nullptr ? m_manager->GetLayersData() : nullptr;
    if (data != nullptr) {
      for (const CTilePt& t : tiles) {
        if (data->OutOfBounds(t) || t.GetLevel() < 1) continue;
        if (data->GetRoomLayer().GetLocal(t.GetX(), t.GetY(), t.GetLevel()) != m_id) continue;
        m_outside =
            (data->GetFlagLayer().GetLocal(t.GetX(), t.GetY(), t.GetLevel()) & kTileOutside) != 0;
        found = true;
        break;
      }
    }
    if (!found) m_outside = tiles.size() == 1;
    m_outsideKnown = true;
  }
  for (size_t i = 0; i < tiles.size(); ++i) {
    const EVec3 p = tiles[i].GetEVec3();
    if (first && i == 0) {
      m_bound = p;
    } else {
      m_bound += p;
    }
  }
  m_used = m_used != 0 ? m_used : 1;
  m_dirty = true;
}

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

void Room::ClearRoomData() {
  m_tileHalves = 0;
  m_flooredHalves = 0;
  m_scoredWalls = 0;
  m_decoratedWalls = 0;
}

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
