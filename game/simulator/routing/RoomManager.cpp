/*
 * Keeps a lot's rooms in a map that owns them, and its split tiles in a second map keyed by tile.
 * ComputeRooms passes the manager to the lot's data set, whose computation fills both maps; the
 * lookups then answer from them. ResolveDiagonal gives the room on each half of a split tile, and
 * its Room form falls back on the room layer for a whole one. Both resets destroy the rooms, so a
 * Room pointer taken earlier must not be used after them.
 */
#include "game/simulator/routing/RoomManager.h"

#include <new>

#include "base/EVec3.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"

namespace {

// Sides 1 and 3 face each other across one diagonal, 2 and 4 across the other.
Room::Sides OppositeSide(Room::Sides side) {
  switch (side) {
    case Room::kSide1:
      return Room::kSide3;
    case Room::kSide3:
      return Room::kSide1;
    case Room::kSide2:
      return Room::kSide4;
    case Room::kSide4:
      return Room::kSide2;
    default:
      return Room::kSideNone;
  }
}

}  // namespace

RoomManager* RoomManager::s_playerLot = nullptr;

// The static pointer does not own the manager, so it is dropped here, but only when it still names
// this one; another lot's manager stays registered.
RoomManager::~RoomManager() {
  if (s_playerLot == this) s_playerLot = nullptr;
}

void RoomManager::ComputeRooms() {
  if (std::shared_ptr<TileDataSet> data = GetTileData()) data->ComputeLayersData(*this);
}

Room* RoomManager::GetRoom(unsigned char id) {
  if (!VALIDROOMID(id)) return nullptr;
  auto it = m_rooms.find(id);
  return it == m_rooms.end() ? nullptr : it->second.get();
}

const Room* RoomManager::GetRoom(unsigned char id) const {
  if (!VALIDROOMID(id)) return nullptr;
  auto it = m_rooms.find(id);
  return it == m_rooms.end() ? nullptr : it->second.get();
}

// The range is checked before narrowing: 256 cast to a byte would be 0 and give the outside room.
Room* RoomManager::GetRoom(short id) {
  if (id < 0 || !VALIDROOMID(unsigned(id))) return nullptr;
  return GetRoom(static_cast<unsigned char>(id));
}

Room* RoomManager::GetNewRoom(unsigned char id) {
  if (!VALIDROOMID(id)) return nullptr;
  // The index operator inserts an empty slot for a new id. If the allocation fails the slot is
  // erased again, because the loops over the map dereference every room without a null test.
  std::unique_ptr<Room>& slot = m_rooms[id];
  if (!slot) {
    slot.reset(new (std::nothrow) Room(id, this));
    if (!slot) {
      m_rooms.erase(id);
      return nullptr;
    }
  }
  // This also runs for a room that already existed, so asking for it again clears its statistics
  // and data.
  slot->SetUsed(1);
  return slot.get();
}

int RoomManager::GetRoomCount() const {
  int count = 0;
  for (const auto& [id, room] : m_rooms)
    if (room->Used() != 0) ++count;
  return count;
}

int RoomManager::GetMaxRoomId() const {
  int highest = 0;
  // The outside flag is tested as well as the id, since a room takes it from its tiles: with
  // indoor rooms 1 and 3 and an outside room 7 the result is 3.
  for (const auto& [id, room] : m_rooms)
    if (room->Used() != 0 && id != 0 && !room->IsOutside() && id > highest) highest = id;
  return highest;
}

void RoomManager::ResetRooms() {
  for (auto& [id, room] : m_rooms)
    if (room->Used() != 0) room->ClearRoomData();
  m_rooms.clear();
  m_diagonals.clear();
}

void RoomManager::ResetRoomManager() {
  if (!m_rooms.empty()) m_rooms.clear();
}

void RoomManager::ClearRoomPartitions() {
  for (auto& [id, room] : m_rooms) room->ClearPartition();
}

void RoomManager::ResetRoomStyles() {
  for (auto& [id, room] : m_rooms) {
    const int flag = id == 0 ? 0 : 4;
    room->SetLightingFlags(flag, flag);
  }
}

bool RoomManager::ProcessDegenerateTile(const CTilePt& tile, unsigned char roomId,
                                        Room::Sides side) {
  auto it = m_diagonals.find(tile);
  if (it == m_diagonals.end()) {
    // The other half starts as 255, with its side already known. If room 3 reaches side 1, the
    // entry is (3, side 1) and (255, side 3); room 4 arriving at side 3 then replaces the second
    // half, while room 3 arriving again erases the entry.
    m_diagonals.emplace(
        tile, std::make_pair(DiagonalNode(roomId, side), DiagonalNode(255, OppositeSide(side))));
    return true;
  }
  if (it->second.first.roomId == roomId) {
    m_diagonals.erase(it);
    return false;
  }
  it->second.second = DiagonalNode(roomId, side);
  return true;
}

bool RoomManager::ResolveDiagonal(const CTilePt& tile, unsigned char* firstRoom,
                                  unsigned char* secondRoom, Room::Sides* firstSide,
                                  Room::Sides* secondSide) const {
  auto it = m_diagonals.find(tile);
  if (it == m_diagonals.end()) {
    *firstRoom = *secondRoom = 0;
    *firstSide = *secondSide = Room::kSideNone;
    return false;
  }
  *firstRoom = it->second.first.roomId;
  *secondRoom = it->second.second.roomId;
  *firstSide = it->second.first.side;
  *secondSide = it->second.second.side;
  return true;
}

bool RoomManager::ResolveDiagonal(const CTilePt& tile, Room** firstRoom, Room** secondRoom,
                                  Room::Sides* firstSide, Room::Sides* secondSide) {
  unsigned char first = 0;
  unsigned char second = 0;
  if (!ResolveDiagonal(tile, &first, &second, firstSide, secondSide)) {
    unsigned char byte = 0;
    if (std::shared_ptr<TileDataSet> data = GetTileData())
      byte = data->GetRoomLayer().GetLocal(tile.GetX(), tile.GetY(), tile.GetLevel());
    *firstRoom = *secondRoom = GetRoom(byte);
    return false;
  }
  *firstRoom = GetRoom(first);
  // A second half still at 255 was reached by no other room, so callers get the first room for
  // both halves and need not handle a null second one.
  if (!VALIDROOMID(second)) {
    *secondRoom = *firstRoom;
    *firstSide = *secondSide = Room::kSideNone;
  } else {
    *secondRoom = GetRoom(second);
  }
  return true;
}

void RoomManager::ChangeLightingGroup(unsigned char fromRoom, unsigned char toGroup) {
  const Room* from = GetRoom(fromRoom);
  if (from == nullptr) return;
  // The group is copied before the loop, which also changes the room it was read from. With rooms
  // 2 and 5 in group 2, a call with room 5 and group 1 moves both.
  const unsigned char group = from->GetLightingGroup();
  for (auto& [id, room] : m_rooms)
    if (room->GetLightingGroup() == group) room->SetLightingGroup(toGroup);
}

bool RoomManager::IsRoomConnectedToPortal(unsigned char id) const {
  if (id == 0) return true;
  const Room* room = GetRoom(id);
  return room != nullptr && room->Used() != 0 && room->IsConnectedWithPortal();
}

std::shared_ptr<TileDataSet> RoomManager::GetTileData() const {
  TileWorldServices* services = cFixedWorld::GetServices();
  if (services == nullptr || m_lot == nullptr) return TileDataSet::m_SharedNullDataSet;
  return services->GetTileDataSet(m_lot);
}

const TileDataSet* RoomManager::GetLayersData() const {
  if (m_computing != nullptr) return m_computing;
  return GetTileData().get();
}

void RoomManager::SetRoomIntensityScale(int id, bool allOthers, float value) {
  for (auto& [roomId, room] : m_rooms) {
    // The comparison skips a room when its match with the id equals allOthers: with id 3, false
    // leaves only room 3 to change and true leaves every used room except 3.
    if (room->Used() == 0 || (roomId == id) == allOthers) continue;
    room->SetRoomIntensityScale(EVec3(value, value, value));
  }
}

void RoomManager::SetRoomIntensityColorScale(int id, bool allOthers, int channel, float value) {
  if (channel < 0 || channel > 2) return;
  for (auto& [roomId, room] : m_rooms) {
    if (room->Used() == 0 || (roomId == id) == allOthers) continue;
    // The change is made on a copy and stored through the setter, which raises the mark for the
    // renderer. Channel 1 with 0.5 turns (1, 1, 1) into (1, 0.5, 1).
    EVec3 scale = room->GetRoomIntensityScale();
    (channel == 0 ? scale.x : channel == 1 ? scale.y : scale.z) = value;
    room->SetRoomIntensityScale(scale);
  }
}
