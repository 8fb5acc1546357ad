// One room of a logical lot: the connected tiles of one level (or, for the outside room 0, of
// every level) that walls enclose, as the room computation found them, with the data that scoring,
// lighting and routing keep on it.
#pragma once

#include <vector>

#include "base/EBound3.h"
#include "base/EVec3.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/routing/PenaltyRect.h"

class CFloorArray;
class CFlagArray;
class CRoomArray;
class CWallArray;
class RoomManager;
class RoomScoreConstants;
class TileDataSet;
class cXObject;

class Room {
 public:
  // The diagonal sides of a split tile (as TileWalls numbers them).
  enum Sides { kSideNone = 0, kSide1 = 1, kSide2 = 2, kSide3 = 3, kSide4 = 4 };

  Room(unsigned char id, RoomManager* manager);
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;

  unsigned char GetRoomID() const { return m_id; }
  int GetLevel() const { return m_level; }
  const std::vector<CTilePt>& GetTileList() const { return m_tiles; }
  const EBound3& GetBound() const { return m_bound; }
  // Tile halves / 2.
  int GetArea() const { return m_tileHalves / 2; }
  // False unless used and outside.
  bool IsOutside() const { return m_used != 0 && m_outside; }
  // A linear search of the tile list (x, y and level).
  bool IsTileInRoom(const CTilePt& tile) const;

  // Appends the tiles. The first tiles a room takes decide its level and whether it is outside:
  // from the outside flag of the first of them whose room byte is the room's id, else outside
  // exactly when one tile was taken. The bound grows by every tile; the room becomes used and
  // dirty.
  void AbsorbNewRoomList(const std::vector<CTilePt>& tiles);
  // 0: not used, not dirty, outside not known, not connected; else its statistics and data are
  // cleared and it is used.
  void SetUsed(int used);
  int Used() const { return m_used; }
  // The statistics of the tiles (tile halves, floored halves, scored and decorated walls).
  void ClearRoomData();
  // The object statistics, score, ambient light and light positions; marks the room dirty.
  void ClearData();

  CFloorArray* GetFloorLayer() const;
  CRoomArray* GetRoomLayer() const;
  CWallArray* GetWallLayer() const;
  CFlagArray* GetFlagLayer() const;
  RoomManager* GetManager() const { return m_manager; }

  void SetLightingGroup(unsigned char group) { m_lightingGroup = group; }
  unsigned char GetLightingGroup() const { return m_lightingGroup; }
  void SetLightingFlags(int first, int second) {
    m_lightingFlags[0] = first, m_lightingFlags[1] = second;
  }
  int GetLightingFlag(int index) const { return m_lightingFlags[index & 1]; }

  void SetIsConnectedWithPortal(bool on) { m_connectedWithPortal = on; }
  bool IsConnectedWithPortal() const { return m_connectedWithPortal; }
  void SetDirty(bool on) { m_dirty = on; }
  bool IsDirty() const { return m_dirty; }
  void SetIsPool(bool on) { m_pool = on; }
  bool IsPool() const { return m_pool; }

  void SetRoomIntensityScale(const EVec3& scale) {
    m_intensityScale = scale, m_intensityScaleDirty = true;
  }
  const EVec3& GetRoomIntensityScale() const { return m_intensityScale; }
  bool IsRoomIntensityScaleDirty() const { return m_intensityScaleDirty; }
  void ClearRoomIntensityScaleDirty() { m_intensityScaleDirty = false; }
  void SetPointLightDimmer(float dimmer) { m_pointLightDimmer = dimmer; }
  float GetPointLightDimmer() const { return m_pointLightDimmer; }

  // The room's obstacles for routing (walls, blocked tiles, the border of its bound), built by
  // BuildRoomPartition when empty and kept until ClearPartition.
  std::vector<PenaltyRect>* GetPartition();
  void ClearPartition() { m_partition.clear(); }

  int GetDirtyTotal() const { return m_dirtyTotal; }
  float BasicScore() const { return m_score; }
  // Object count / tile halves (0 for a room without tiles).
  float GetObjectDensity() const {
    return m_tileHalves > 0 ? float(m_objectCount) / float(m_tileHalves) : 0.0f;
  }
  // 0.8 for a pool room, and for a room with overhead lights on, no light contributors, at least
  // one object of type 2 and an ambient light below 0.8; otherwise the computed ambient light.
  float GetAmbientLight() const;
  // Ignored for the outside room, a pool room or an unchanged value; otherwise stored, and a room
  // without light contributors whose ambient light is below 0.8 is relit on the player's lot.
  void SetOverheadLights(bool on);
  bool GetOverheadLights() const { return m_overheadLights; }
  // 1.0 to 1.25 by the share of the room's area whose tile object is of type 8 (read by the
  // renderer).
  float GetAmbientLightMultiplier() const;
  // The ambient light as computed, without the overhead-light and pool rules.
  float GetComputedAmbientLight() const { return m_ambientLight; }
  const std::vector<EVec3>& GetLightPositions() const { return m_lightPositions; }
  int GetTileHalves() const { return m_tileHalves; }
  int GetFlooredHalves() const { return m_flooredHalves; }
  int GetScoredWalls() const { return m_scoredWalls; }
  int GetDecoratedWalls() const { return m_decoratedWalls; }
  int GetObjectCount() const { return m_objectCount; }
  int GetRoomImpact() const { return m_roomImpact; }
  int GetGoodObjects() const { return m_goodObjects; }
  int GetCategoryCount(int index) const { return m_categoryCounts[index & 1]; }
  int GetLightContributors() const { return m_lightContributors; }

  // The statistics of one local tile of the room in the lot's data set: its halves, floored
  // halves, scored and decorated walls.
  void CollectTileStats(const CTilePt& local, const TileDataSet& data);
  // The statistics of one object on a tile of the room.
  void CollectObjectStats(cXObject* object);
  // The ambient light and score from the statistics, with the outside ambient level.
  void ComputeRoom(const RoomScoreConstants& constants, float outsideLevel);

  // The spawned persons, ghosts left out, whose logical lot (object data 72) is this room's lot and
  // whose current room is this room; the list is emptied first. Nobody without the rooms'
  // services.
  void GetPeople(std::vector<cXObject*>& out) const;
  int GetPeopleCount() const;
  // With 4 or more persons in the room, each of them who minds crowds gets the crowding moodlet;
  // otherwise each loses it.
  void TestForTooManyPeople() const;
  static constexpr int kCrowdedPeople = 4;

 private:
  int m_lightingFlags[2] = {0, 0};
  unsigned char m_id;
  unsigned char m_lightingGroup = 0;
  std::vector<CTilePt> m_tiles;
  EBound3 m_bound;
  std::vector<EVec3> m_lightPositions;
  std::vector<PenaltyRect> m_partition;
  int m_used = 0;
  int m_level = 0;
  bool m_connectedWithPortal = false;
  EVec3 m_intensityScale{1.0f, 1.0f, 1.0f};
  bool m_intensityScaleDirty = false;
  float m_pointLightDimmer = 1.0f;
  // Statistics.
  int m_tileHalves = 0;
  int m_flooredHalves = 0;
  int m_objectCount = 0;
  int m_windowLight = 0;
  int m_lampLight = 0;
  int m_dirtyTotal = 0;
  int m_roomImpact = 0;
  int m_goodObjects = 0;
  int m_categoryCounts[2] = {0, 0};
  int m_scoredWalls = 0;
  int m_decoratedWalls = 0;
  float m_score = 0.0f;
  float m_ambientLight = 0.0f;
  bool m_dirty = false;
  bool m_outsideKnown = false;
  bool m_outside = false;
  bool m_overheadLights = false;
  bool m_pool = false;
  RoomManager* m_manager;
  int m_lightContributors = 0;
  int m_type2Objects = 0;
};
