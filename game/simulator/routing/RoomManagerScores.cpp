// The room and house scores and the rooms' lighting of a room manager.
#include <algorithm>

#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/RoomScoreConstants.h"
#include "game/simulator/routing/RoomScoreServices.h"
#include "game/simulator/routing/TileDataSet.h"

RoomScoreServices* RoomManager::s_scoreServices = nullptr;
bool RoomManager::s_constantsLoaded = false;

namespace {

constexpr float kRoomScoreLimit = 100.0f;

}  // namespace

void RoomManager::RoomScoreChanged(int id) {
  // Ids 251 to 255 pass this test but find no room. The manager still becomes dirty, so the next
  // update works out the outside score and indoor area again.
  if (id < 0 || id > 255) return;
  if (Room* room = GetRoom(static_cast<unsigned char>(id))) room->SetDirty(true);
  m_dirty = true;
}

// Light and score are computed in the same pass, so one dirty mark serves both.
void RoomManager::RoomLightingChanged(int id) { RoomScoreChanged(id); }

void RoomManager::AllRoomsScoreChanged() {
  for (auto& [id, room] : m_rooms)
    if (room->Used() != 0) room->SetDirty(true);
  m_dirty = true;
}

void RoomManager::AllRoomsLightingChanged() { AllRoomsScoreChanged(); }

// Without services it counts as full day, 1.0. At time 1 with a daylight level of 0.8 the result
// is 0.5 x 0.8 = 0.4.
float RoomManager::GetOutsideAmbientLevel() {
  const int timeOfDay = s_scoreServices != nullptr ? s_scoreServices->GetTimeOfDay() : 0;
  const float daylight = s_scoreServices != nullptr ? s_scoreServices->GetDaylightLevel() : 1.0f;
  float level = 1.0f;
  if (timeOfDay == 1 || timeOfDay == 3) level = 0.5f;
  if (timeOfDay == 2) level = 0.0f;
  return level * daylight;
}

void RoomManager::UpdateRoomsData() {
  if (!m_dirty) return;
  // Cleared before the rooms are updated, because UpdateRoomData can mark the manager dirty again;
  // clearing it afterwards would lose that request.
  m_dirty = false;
  if (!s_constantsLoaded) {
    RoomScoreConstants::sTheClient.UpdateConstants();
    s_constantsLoaded = true;
  }
  m_lightsInitialised = true;
  int indoorArea = 0;
  float outsideBasic = 0.0f;
  for (auto& [id, room] : m_rooms) {
    if (room->Used() == 0) continue;
    // A clean room returns from this at once, but its stored score or area still enters the sums
    // below.
    UpdateRoomData(room.get());
    if (room->IsOutside()) {
      outsideBasic += room->BasicScore();
    } else {
      // Each room's area is halved and rounded down before adding: two rooms of 7 tile halves give
      // 3 + 3 = 6.
      indoorArea += room->GetArea();
    }
  }
  const RoomScoreConstants& c = RoomScoreConstants::sTheClient;
  m_outsideBasicScore = outsideBasic;
  float bonus = c.outdoorDaylightBonus;
  const int timeOfDay = s_scoreServices != nullptr ? s_scoreServices->GetTimeOfDay() : 0;
  if (timeOfDay == 2) bonus = c.outdoorNighttimeBonus;
  if (timeOfDay == 1 || timeOfDay == 3) bonus = c.outdoorDawnDuskBonus;
  // With a basic score of 62, a divisor of 3 and a bonus of -50 this is about -29.3.
  m_outsideScore = std::clamp(outsideBasic / c.outdoorObjectDivisor + bonus, -kRoomScoreLimit,
                              kRoomScoreLimit);
  if (s_scoreServices != nullptr) s_scoreServices->IndoorAreaChanged(indoorArea);
}

void RoomManager::UpdateRoomData(Room* room) {
  if (room == nullptr || !room->IsDirty()) return;
  // Read before ClearData, which resets the ambient light.
  const float before = room->GetComputedAmbientLight();
  room->ClearRoomData();
  room->ClearData();
  // Must follow ClearData, which marks the room dirty.
  room->SetDirty(false);
  const std::shared_ptr<TileDataSet> lotData = GetTileData();
  // The shared pointer above keeps the lot's data set alive through the loop. During a room
  // computation the set being computed takes precedence.
  const TileDataSet* data = m_computing != nullptr ? m_computing : lotData.get();
  if (!room->GetTileList().empty() && data != nullptr) {
    room->SetIsPool(false);
    for (const CTilePt& local : room->GetTileList()) {
      if (data->OutOfBounds(local)) continue;
      room->CollectTileStats(local, *data);
      for (ObjectIterator it(LocalToWorldFromTileData(*data, local), ObjectIterator::kIterateAll);
           !it.finished(); ++it)
        room->CollectObjectStats(*it);
    }
  }
  // A room without tiles is computed too, from the cleared statistics.
  room->ComputeRoom(RoomScoreConstants::sTheClient, GetOutsideAmbientLevel());
  // On the player's lot a changed light makes the room dirty again for the next update. That pass
  // finds the same light if nothing else changed, and the marking stops.
  if (room->GetComputedAmbientLight() != before) {
    if (RoomManager* player = GetRoomManager()) player->RoomLightingChanged(room->GetRoomID());
  }
}

float RoomManager::GetRoomEnvironmentScore(unsigned char id) const {
  return GetRoomEnvironmentScore(GetRoom(id));
}

float RoomManager::GetRoomEnvironmentScore(const Room* room) const {
  if (room == nullptr) return 0.0f;
  if (room->GetRoomID() == 0) return m_outsideScore;
  return room->BasicScore();
}

float RoomManager::GetHouseScore() const {
  float sum = 0.0f;
  for (const auto& [id, room] : m_rooms)
    if (room->Used() != 0 && !room->IsOutside()) sum += GetRoomEnvironmentScore(room.get());
  return sum;
}
