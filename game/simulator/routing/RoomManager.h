// The rooms of one logical lot: the rooms by id (0 the outside room, 1 to 250 rooms) and the
// tiles split by a diagonal wall between two rooms, with the room that holds each half. The room
// computation (TileDataSet::ComputeLayersData) fills them from the lot's walls; the manager of the
// player's lot is reached through GetRoomManager().
#pragma once

#include <map>
#include <memory>
#include <utility>

#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/routing/Room.h"

class LogicalLot;
class RoomScoreServices;
class TileDataSet;

// One half of a split tile: the room that holds it (255 none yet) and its diagonal side.
struct DiagonalNode {
  unsigned char roomId = 255;
  Room::Sides side = Room::kSideNone;
  DiagonalNode() = default;
  DiagonalNode(unsigned char id, Room::Sides s) : roomId(id), side(s) {}
};

// Orders tiles by x, then y, then level.
struct LessTileWithLevel {
  bool operator()(const CTilePt& a, const CTilePt& b) const {
    if (a.GetX() != b.GetX()) return a.GetX() < b.GetX();
    if (a.GetY() != b.GetY()) return a.GetY() < b.GetY();
    return a.GetLevel() < b.GetLevel();
  }
};

// Whether an id names a room (ids from 251 are working values of the room computation).
inline bool VALIDROOMID(unsigned id) { return id < 251; }

class RoomManager {
 public:
  typedef std::map<unsigned char, std::unique_ptr<Room>> RoomCollection;
  typedef std::map<CTilePt, std::pair<DiagonalNode, DiagonalNode>, LessTileWithLevel> DiagonalMap;

  RoomManager() = default;
  ~RoomManager();
  RoomManager(const RoomManager&) = delete;
  RoomManager& operator=(const RoomManager&) = delete;

  // The room computation on the lot's data set; nothing without one.
  void ComputeRooms();

  // The room, or null (also for ids of 251 and above).
  Room* GetRoom(unsigned char id);
  const Room* GetRoom(unsigned char id) const;
  Room* GetRoom(short id);
  Room* GetRoom(RoomCollection::iterator it) {
    return it == m_rooms.end() ? nullptr : it->second.get();
  }
  // The room with that id, made when missing, marked used; null for an id of 251 and above.
  Room* GetNewRoom(unsigned char id);
  RoomCollection& GetRoomCollection() { return m_rooms; }
  const DiagonalMap& GetDiagonals() const { return m_diagonals; }
  // The number of used rooms.
  int GetRoomCount() const;
  // The highest id among used rooms that are not outside; 0 when none.
  int GetMaxRoomId() const;

  // Every used room clears its data, then every room goes; both maps are emptied.
  void ResetRooms();
  // Every room goes (the diagonal map is kept).
  void ResetRoomManager();
  void ClearRoomPartitions();
  // Every room's two lighting flags become 4, the outside room's 0.
  void ResetRoomStyles();

  // Records that a region reached one side of a split tile. True when the tile stays split (251):
  // its first half was recorded now, or another room holds the other half; false when the region
  // already held the other half, so that the whole tile is the region's (the entry goes).
  bool ProcessDegenerateTile(const CTilePt& tile, unsigned char roomId, Room::Sides side);
  // The split tile's two halves; false and all zero when the tile is not split.
  bool ResolveDiagonal(const CTilePt& tile, unsigned char* firstRoom, unsigned char* secondRoom,
                       Room::Sides* firstSide, Room::Sides* secondSide) const;
  // The same as rooms. A tile that is not split gives the room of its room byte twice, sides 0,
  // and false; a second half without a valid room gives the first room twice, sides 0.
  bool ResolveDiagonal(const CTilePt& tile, Room** firstRoom, Room** secondRoom,
                       Room::Sides* firstSide, Room::Sides* secondSide);

  // Every room of the lighting group of the room fromRoom joins the group toGroup.
  void ChangeLightingGroup(unsigned char fromRoom, unsigned char toGroup);
  // True for room 0; otherwise the room exists, is used and is connected with a portal.
  bool IsRoomConnectedToPortal(unsigned char id) const;
  // The intensity scale (value, value, value) of the used room with the id, or of every used room
  // but it (allOthers); the colour form replaces only one channel (0 to 2) of each room's scale.
  // Each room changed is marked for the renderer.
  void SetRoomIntensityScale(int id, bool allOthers, float value);
  void SetRoomIntensityColorScale(int id, bool allOthers, int channel, float value);

  // Score and lighting changes: the room (every used room) is marked dirty, and the manager.
  void RoomScoreChanged(int id);
  void RoomLightingChanged(int id);
  void AllRoomsScoreChanged();
  void AllRoomsLightingChanged();
  // Each live-mode frame and after room computation: nothing unless the manager is dirty; then
  // every used room is updated, the outside score and the indoor area are worked out.
  void UpdateRoomsData();
  // A dirty room's statistics are collected again and its score and light computed.
  void UpdateRoomData(Room* room);
  // The outside score for the outside room, the room's basic score for another, 0 for no room.
  float GetRoomEnvironmentScore(unsigned char id) const;
  float GetRoomEnvironmentScore(const Room* room) const;
  // The sum of the environment scores of the rooms other than the outside room.
  float GetHouseScore() const;
  // 1.0 by day, 0.5 at dawn or dusk, 0.0 at night, times the daylight level.
  static float GetOutsideAmbientLevel();
  float GetOutsideScore() const { return m_outsideScore; }
  float GetOutsideBasicScore() const { return m_outsideBasicScore; }
  bool IsDirty() const { return m_dirty; }
  static void SetScoreServices(RoomScoreServices* services) { s_scoreServices = services; }
  static RoomScoreServices* GetScoreServices() { return s_scoreServices; }
  // Whether the score constants were read (they are read once, by the first update).
  static bool AreConstantsLoaded() { return s_constantsLoaded; }
  static void SetConstantsLoaded(bool loaded) { s_constantsLoaded = loaded; }
  bool AreLightsInitialised() const { return m_lightsInitialised; }

  void SetLogicalLot(LogicalLot* lot) { m_lot = lot; }
  LogicalLot* GetLogicalLot() const { return m_lot; }
  // The lot's data set (through the world's services); empty without one.
  std::shared_ptr<TileDataSet> GetTileData() const;
  // The data set whose rooms are being computed, else the lot's; null without either.
  const TileDataSet* GetLayersData() const;
  // Set by the room computation for its length.
  void SetComputingDataSet(const TileDataSet* data) { m_computing = data; }

  static void SetPlayerLotInstance(RoomManager* manager) { s_playerLot = manager; }
  static RoomManager* GetRoomManager() { return s_playerLot; }

 private:
  RoomCollection m_rooms;
  DiagonalMap m_diagonals;
  bool m_dirty = false;
  bool m_lightsInitialised = false;
  float m_outsideScore = 0.0f;
  float m_outsideBasicScore = 0.0f;
  LogicalLot* m_lot = nullptr;
  const TileDataSet* m_computing = nullptr;

  static RoomManager* s_playerLot;
  static RoomScoreServices* s_scoreServices;
  static bool s_constantsLoaded;
};
