// The fixed world: the simulation's map of the town's buildable ground, one singleton covering
// the whole world grid in tiles, reached through GetFixedWorld() (null when there is no world).
// The tiles belong to the logical lots of the town layout: each logical lot owns one TileDataSet,
// and the world routes every per-tile question (walls, floors, flags, rooms, bounds, editing) to
// the data set of the lot that covers the tile, converting world tiles to the data set's local
// tiles. It also saves and loads all lots' layers. The lots come from the layer above through
// TileWorldServices; tiles no lot covers give neutral answers and ignore writes.
//
// While the world exists it answers the world objects' tile questions (cXObject::sWorldHooks).
#pragma once

#include <map>
#include <memory>
#include <utility>

#include "base/EBound3.h"
#include "game/simulator/objects/Commander.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/routing/TileWalls.h"

class CFlagArray;
class CFloorArray;
class CWallArray;
class InfluenceMap;
class LogicalLot;
class PassiveInfluenceMap;
class ReconBuffer;
class RoomManager;
class Room;
class TileDataSet;
class TileWorldServices;
class iResFile;

class cFixedWorld : public Commander {
 public:
  // The world's resources in a house file, all of type 'Arry'.
  static constexpr uint32_t kArrayResourceType = 0x41727279;
  static constexpr short kWorldResID = 1;
  static constexpr short kStoryRsrcID = 0x1000;
  static constexpr short kExtFloorRsrcID_new = 0x4000;
  static constexpr short kExtWallRsrcID_new = 0x2000;
  static constexpr short kFlagLayrerRsrcID_new = -32768;  // 0x8000
  static constexpr short kExtFloorRsrcID = 0x000B;
  static constexpr short kExtWallRsrcID = 0x000C;
  static constexpr short kFlagLayrerRsrcID = 0x0008;
  // From this save version the world is one streamed object; before it, the older layer layout.
  static constexpr int kWorldStreamVersion = 175;
  // The older layout: four levels and the "_new" identifiers from this version, the "LotIdArray"
  // from the next.
  static constexpr int kFourLevelLayerVersion = 134;
  static constexpr int kLotIdArrayVersion = 155;

  // Creates the singleton with the world layout's size, publishes it and installs its answers to
  // the world objects' tile questions; DestroyTheWorld takes both away.
  static void CreateTheWorld();
  static void DestroyTheWorld();
  // Counts the worlds CreateTheWorld has made: a world that replaced another can take its
  // address, so an owner tells its own world by this count, not by the pointer alone.
  static uint32_t WorldSerial();
  // The services of the layers above (the town's lots); null for none.
  static void SetServices(TileWorldServices* services);
  static TileWorldServices* GetServices();

  cFixedWorld(int xSize, int ySize);
  ~cFixedWorld() override;

  // Accepts every command and does nothing.
  bool DoCommand(short command, int argument) override;

  // Refused (false, nothing changes) above the world layout's size or below GetMinSize().
  bool SetSize(int xSize, int ySize, bool);
  // The influence map and the passive influence map go.
  void DeleteArrays();
  InfluenceMap* GetInfluenceMap() const { return m_influenceMap.get(); }
  PassiveInfluenceMap* GetPassiveInfluenceMap() const { return m_passiveInfluenceMap.get(); }
  int ComputeArchValue(bool* out) {
    *out = false;
    return 0;
  }

  int GetXSize() const { return m_xSize; }
  int GetYSize() const { return m_ySize; }
  static int GetMinSize() { return 8; }
  EBound3 GetBounds() const;
  // Out unless 0 < x < X - 1 and 0 < y < Y - 1.
  bool OutOfGrid(const CTilePt& tile) const;
  // Out unless 1 < x < X - 2 and 1 < y < Y - 2.
  bool OutOfBounds(const CTilePt& tile) const;
  bool OutOfBounds(const FTilePt& point) const;
  // Out unless 2 <= x < X - 2 and 2 <= y < Y - 2.
  bool OutOfBuildingBounds(const CTilePt& tile, bool) const;
  bool IsInsideLogicalLot(const CTilePt& tile) const;

  LogicalLot* GetLogicalLotFromTile(const CTilePt& tile) const;
  std::shared_ptr<TileDataSet> GetTileDataSetFromTile(const CTilePt& tile) const;
  std::shared_ptr<TileDataSet> GetTileDataSetFromActiveLot() const;
  CFloorArray* GetFloorLayer() const;
  CWallArray* GetWallLayer() const;
  CFlagArray* GetFlagLayer() const;
  // Positions in world space (world x is tile y).
  RoomManager* GetRoomManagerFromPosition(const EVec3& position) const;
  Room* GetRoomFromPosition(const FTilePt& point, unsigned char roomId) const;
  void ComputeRoomsOnAllLogicalLot();
  // The player's lot's rooms, then the house's derived values and its stored lot data.
  void RebuildRoomsOnPlayerLot();

  TileWalls GetWall(const CTilePt& tile) const;
  void SetWall(const CTilePt& tile, TileWalls walls);
  bool HasWalls(const CTilePt& tile) const;
  unsigned char GetFloor(const CTilePt& tile) const;
  // Writes only a changed value; gives the previous one.
  unsigned char SetFloor(const CTilePt& tile, unsigned char floor);
  bool IsGrassAt(const CTilePt& tile) const;
  unsigned char GetFlags(const CTilePt& tile) const;
  void SetFlags(const CTilePt& tile, unsigned char flags);
  bool IsBuildable(const CTilePt& tile) const;
  bool IsPlaceable(const CTilePt& tile) const;
  bool HasRoof(const CTilePt& tile) const;
  bool IsOutside(const CTilePt& tile) const;
  bool MayEditTile(const CTilePt& tile) const;
  // 0 for levels other than 1 to 4, without a lot, or above the lot's levels.
  unsigned char GetRoom(const CTilePt& tile) const;
  // The room byte with a split diagonal tile resolved to the first room of its pair (0 when the
  // tile is not in the pair map or there is no room manager).
  int GetRoomIdFromPoint(CTilePt& tile);
  int ResolveRoomID(const FTilePt& point, int level) const;

  // The build tools' one level of undo. The wall buffer: CreateWallUndoBuffer gives a new copy
  // of the active lot's wall layer (null without one; the caller owns it); Prepare makes the
  // world's buffer when there is none and copies the source (the active wall layer when null)
  // into it; Undo exchanges the active wall layer and the buffer, committing the walls between,
  // so that a second undo gives back the undone state; Destroy destroys the given array, or the
  // world's buffer when given none. Commit recomputes the rooms of the player's lot.
  CWallArray* CreateWallUndoBuffer();
  void PrepareWallUndoBuffer(CWallArray* source);
  void DestroyWallUndoBuffer(CWallArray* array);
  void UndoWallChanges();
  void CommitWallChanges();
  CWallArray* GetWallUndoBuffer() const { return m_wallUndo.get(); }
  // The floor buffer: Prepare makes it shaped like the active floor layer when there is none and
  // copies that layer into it; Undo exchanges the two (the rooms are not recomputed).
  void PrepareFloorUndoBuffer();
  void UndoFloorChanges();
  void DestroyFloorUndoBuffer();
  CFloorArray* GetFloorUndoBuffer() const { return m_floorUndo.get(); }

  // The world's layers in a house file; the file's error code (0 for success).
  int Save(iResFile* file, int version);
  int Load(iResFile* file, int version);
  // A 32-bit lot count, then each lot's stream; lots beyond the stored count get a fresh one-level
  // data set, stored lots beyond the layout's are read and dropped.
  void DoStream(ReconBuffer* b, int version);
  int SaveLayerInfo(iResFile* file, int version);
  int LoadLayerInfo(iResFile* file, int version);
  int SaveStoryCountInfo(iResFile* file, int version);
  // The "LotIdArray": each stored lot's number of levels by its (x position, y position).
  int LoadStoryCountInfo(iResFile* file, int version, std::map<std::pair<int, int>, int>* levels);

 private:
  int m_xSize = 0;
  int m_ySize = 0;
  std::unique_ptr<CWallArray> m_wallUndo;
  std::unique_ptr<CFloorArray> m_floorUndo;
  std::unique_ptr<InfluenceMap> m_influenceMap;
  std::unique_ptr<PassiveInfluenceMap> m_passiveInfluenceMap;
};

// The fixed world, or null.
cFixedWorld* GetFixedWorld();

// The object wall flags of placement data: the walls an object needs, allows or may not stand
// beside on sides 0 to 3 of its own frame (side i is segment 0x02, 0x01, 0x04, 0x08 of the turned
// tile), corners and diagonals.
enum ObjectWallFlags : int {
  kWallNeededSide0 = 0x0001,
  kWallNeededSide2 = 0x0002,
  kWallNeededSide3 = 0x0004,
  kWallNeededSide1 = 0x0008,
  kWallNoCorner = 0x0010,
  kWallNeedsCorner = 0x0020,
  kWallNeedsDiagonal = 0x0040,
  kWallDiagonalAllowed = 0x0080,
  kWallForbiddenSide0 = 0x0100,
  kWallForbiddenSide2 = 0x0200,
  kWallForbiddenSide3 = 0x0400,
  kWallForbiddenSide1 = 0x0800,
  kWallFenceCounts = 0x1000,
};
// Whether an object with those wall flags may stand at the position with the facing (0, 2, 4 or
// 6); false with the cause in gPlacementError: 4 no corner, 5 a corner, 6 a needed wall missing,
// 7 a diagonal or a wall where none may be or the tile across out of bounds, 22 a needed wall of a
// style that does not count, 23 no diagonal.
bool CheckWallFlags(const FTilePt& position, int level, int facing, int flags);
// Whether a wall that is not door-like cuts through the inside of the rectangle (sixteenths of a
// tile); a wall on its edge does not.
bool SectWall(FTileRect* rect, int level);
