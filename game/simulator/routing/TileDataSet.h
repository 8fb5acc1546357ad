// The tile data of one logical lot: its floor, room, wall and flag layers (x size by y size tiles
// on one to four levels, placed at the lot's world tile position), the height of the ground under
// the lot and the height of each level's floor above it. The logical lot holds it through a
// shared pointer and hands out copies; holders keep a replaced data set alive until they drop it.
//
// Local and world tiles differ by the data set's x and y position; the level is the same in both
// and counts from 1.
#pragma once

#include <memory>
#include <vector>

#include "base/EBound3.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/routing/CWallArray.h"
#include "game/simulator/routing/MultiLevelArray.h"

class ReconBuffer;
class RoomManager;

class TileDataSet {
 public:
  static constexpr int kMaxLevels = 4;
  static constexpr float kLevelHeight = 3.0f;

  // The four layers of that shape (the number of levels clamped to 1 to 4), the elevation from
  // the local tile and the default level heights.
  TileDataSet(int xSize, int ySize, int xPos, int yPos, int levels, CTilePt elevationTile);
  TileDataSet(const TileDataSet&) = delete;
  TileDataSet& operator=(const TileDataSet&) = delete;

  // The empty pointer lookups give when no lot covers a tile.
  static std::shared_ptr<TileDataSet> m_SharedNullDataSet;

  int GetXSize() const { return m_xSize; }
  int GetYSize() const { return m_ySize; }
  int GetXPos() const { return m_xPos; }
  int GetYPos() const { return m_yPos; }
  int GetNbLevel() const { return m_levels; }
  CFloorArray& GetFloorLayer() { return m_floor; }
  CRoomArray& GetRoomLayer() { return m_room; }
  CWallArray& GetWallLayer() { return m_wall; }
  CFlagArray& GetFlagLayer() { return m_flag; }
  const CFloorArray& GetFloorLayer() const { return m_floor; }
  const CRoomArray& GetRoomLayer() const { return m_room; }
  const CWallArray& GetWallLayer() const { return m_wall; }
  const CFlagArray& GetFlagLayer() const { return m_flag; }
  float GetElevation() const { return m_elevation; }

  // The floor, room, wall and flag layers, in this order.
  void DoStream(ReconBuffer* b, int version);

  // Every floor byte 0 and every wall record empty on every level, then the rooms recomputed.
  void ResetLayers(RoomManager& manager);
  // The room computation: fills the room layer, the outside and buildable flags and the manager's
  // rooms from the walls.
  void ComputeLayersData(RoomManager& manager);
  // Clears the roof flag of every tile, then resets the room styles of the player lot's manager.
  void UpdateRoomStyles();

  // Out when the level is above the number of levels or x, y lie outside the lot.
  bool OutOfBounds(const CTilePt& local) const;
  bool WorldPosOutOfBounds(const CTilePt& world) const;
  EBound3 GetBounds() const;
  EBound3 GetWorldBounds() const;

  // The room of a local fractional point; a split diagonal tile (251) is resolved by the point's
  // side of the diagonal through the neighbour rooms. 0 outside the data set.
  int ResolveRoomID(const FTilePt& local, int level) const;

  // Heights: levels are clamped to 1 to the number of levels.
  void SetLevelHeights(std::vector<float>& heights);
  void ResetLevelHeights();
  const std::vector<float>& GetLevelHeights() const { return m_levelHeights; }
  float GetHeightFromGroundOfLevel(int level) const;
  float GetHeightFromGroundOfLevel(const CTilePt& local) const;
  // 0.0 for the outside room on level 1, else the level's height.
  float GetInsideHeightFromGroundOfLevel(unsigned char roomId, int level) const;
  float GetInsideHeightFromGroundOfLevel(const CTilePt& local) const;
  float GetElevatedHeightOfLevel(const CTilePt& local) const;
  float GetInsideElevatedHeightOfLevel(const CTilePt& local) const;
  float GetInsideElevatedHeightOfLevel(unsigned char roomId, int level) const;
  // The highest level whose floor lies at or below the height (with 0.001 of slack), 1 when none.
  int GetLevelFromHeight(const float& height) const;
  // The level from the position's height; 1 when the world's room there is the outside room.
  int GetInsideLevelFromHeight(const EVec3& position) const;
  // The ground height under the local tile: a downward ray from the tile meeting the outer lot
  // surface within 100.0, else 0.0.
  void SetElevation(CTilePt local);
  static float GetWallHeight() { return 3.0f; }
  static float GetInteriorWallHeight() { return GetWallHeight() - 0.3f; }

 private:
  int m_xSize;
  int m_ySize;
  int m_xPos;
  int m_yPos;
  int m_levels;
  CFloorArray m_floor;
  CRoomArray m_room;
  CWallArray m_wall;
  CFlagArray m_flag;
  float m_elevation = 0.0f;
  std::vector<float> m_levelHeights;
};

CTilePt LocalToWorldFromTileData(const TileDataSet& data, const CTilePt& local);
CTilePt WorldToLocalFromTileData(const TileDataSet& data, const CTilePt& world);
FTilePt WorldToLocalFromTileData(const TileDataSet& data, const FTilePt& world);
