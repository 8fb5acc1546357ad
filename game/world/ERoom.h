// The wall manager of the active logical lot. It turns the walls of the lot's tile data into wall
// runs (ERoomWall): maximal stretches of consecutive tiles carrying a wall on the same segment face,
// each run owning one wall part per tile; fences go to fence runs of their own. It groups the runs
// by room, works out per room whether its walls and roof are opaque and how near the camera they
// come, switches every wall up or down, previews a wall build against the lot's limits, and finds
// and deletes walls for the build tools. A lot without a building shell gets no walls unless the
// debug option "render_shell_ext_dyn_walls" asks for them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "base/EVec2.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/routing/TileWalls.h"

class EIWallPart;
class ERC;
class LogicalLot;
class TileDataSet;
class WallFadeParms;

// One run of wall faces of one segment and side.
class ERoomWall {
 public:
  // A run starting at the tile (its room from the room layer); with create, its first wall part.
  ERoomWall(TileWallsSegment segment, LogicalLot* lot, DiagonalSideSelector side,
            const CTilePt& tile, bool create);
  // An empty run of the lot (fence runs).
  explicit ERoomWall(LogicalLot* lot);
  virtual ~ERoomWall();
  ERoomWall(const ERoomWall&) = delete;
  ERoomWall& operator=(const ERoomWall&) = delete;
  virtual void SafeDelete() { delete this; }
  virtual bool IsWallsOpaque(int context) { return m_bWallsOpaque[context & 1]; }
  virtual bool CalWallsOpaque(int context);
  virtual float CalShortDistToCam(int context);

  void AddTile(const CTilePt& tile, TileWalls& walls, TileWallsSegment segment,
               DiagonalSideSelector side, bool create);
  void SetWallUpDownMode(int state);
  int CountWalls() const;
  EIWallPart* GetWallAtTile(const CTilePt& tile) const;
  bool HasSegment(TileWallsSegment segment, const CTilePt& p, const CTilePt& q) const;
  int DeleteWallAtTile(const CTilePt& tile);
  void RemoveWallsFromWorld();
  bool IsCollisionWallOnly() const { return m_bCollisionWallOnly; }
  // The ends of the wallpaper preview of a run along `segment` (on `side` of a diagonal): `a` and
  // `b`, the world positions of the run's end tiles, get the house offset and are moved to the
  // face's edges.
  static void GetWallDims(TileWallsSegment segment, DiagonalSideSelector side, EVec3& a, EVec3& b);
  // The unit normal of the line a-b turned a quarter to the left, facing the run's room (negated
  // for segments 2 and 4 and for diagonal sides 1 and 2); the cursor is not used.
  static EVec3 GetWallNormalOnSideOfCursor(TileWallsSegment segment, DiagonalSideSelector side,
                                           const EVec3& a, const EVec3& b, const EVec2& cursor);
  // Draws the run's wallpaper preview (one quad of the interior wall height, the pattern repeated
  // once a unit); its length in whole tiles.
  int DrawWallpaperPreview(ERC* rc, const EVec2& cursor);

  const CTilePt& GetStart() const { return m_start; }
  const CTilePt& GetEnd() const { return m_end; }
  TileWallsSegment GetSegment() const { return m_segment; }
  DiagonalSideSelector GetSide() const { return m_side; }
  short GetRoomId() const { return m_roomId; }
  const std::vector<EIWallPart*>& GetParts() const { return m_parts; }
  float GetShortDistToCam(int context) const { return m_shortDistToCam[context & 1]; }

  // The run and tile counts of the last complete build.
  static int m_wallCount;
  static int m_tileCount;

 protected:
  CTilePt m_start;
  CTilePt m_end;
  std::vector<EIWallPart*> m_parts;  // owned
  TileWallsSegment m_segment = 0;
  DiagonalSideSelector m_side = 0;
  short m_roomId = 0;
  bool m_bWallsOpaque[2] = {false, false};
  float m_shortDistToCam[2] = {10000.0f, 10000.0f};
  LogicalLot* m_pLot = nullptr;
  bool m_bCollisionWallOnly = false;
};

// Holds one run while the scan builds it.
class ERoomWallPtr {
 public:
  void SetPtr(ERoomWall* run) { m_run = run; }
  ERoomWall* GetPtr() const { return m_run; }
  void Delete() {
    if (m_run != nullptr) m_run->SafeDelete();
    m_run = nullptr;
  }

 private:
  ERoomWall* m_run = nullptr;
};

// Per room and draw context: the camera distance and fade, and whether walls and roof are opaque.
struct ERoomOcclude {
  float m_shortDistToCam[2] = {10000.0f, 10000.0f};
  float m_fade[2] = {0.0f, 0.0f};
  bool m_bWallsOpaque[2] = {false, false};
  bool m_bRoofOpaque[2] = {false, false};
};

// A functor over every wall segment of a lot (ForAllLotWalls).
class WallFtor {
 public:
  virtual ~WallFtor() = default;
  virtual void operator()(TileWalls walls, TileWallsSegment segment, const CTilePt& worldTile) {}
};
void ForAllLotWalls(WallFtor& ftor, LogicalLot* lot);

class ERoom {
 public:
  static constexpr int kListCount = 9;
  static constexpr int kFenceList = 8;
  // PreviewWallBuild's answers.
  enum PreviewResult { kPreviewOk = 0, kPreviewTooManyRooms = 1, kPreviewTooManyFences = 2,
                       kPreviewTooManyWalls = 3 };

  ERoom();
  ~ERoom();
  ERoom(const ERoom&) = delete;
  ERoom& operator=(const ERoom&) = delete;

  // The wall manager of the active logical lot, or null.
  static ERoom* GetActive();
  // Installs the wall manager as the lots' room render object and the tile world's wall services.
  static void InstallServices();

  void SetLogicalLot(LogicalLot* lot) { m_pLot = lot; }
  LogicalLot* GetLogicalLot() const { return m_pLot; }

  // Rebuilds every wall of the lot.
  void Init();
  // Deletes every run with its wall parts (the house is taken down).
  void DestroyWalls() { ClearLists(); }
  void ProcStandardWalls(bool rows, int& wallCount, int& tileCount, bool create);
  void ProcDiagonalWalls(int& wallCount, int& tileCount, bool create);
  void ProcessCell(std::vector<ERoomWall*>& list, ERoomWallPtr& run, const CTilePt& tile,
                   TileWallsSegment segment, DiagonalSideSelector side, TileWalls& walls,
                   int splitTest, int& wallCount, int& tileCount, bool create);
  void InitRoomLookupTab();
  // 0 or 1 puts every wall run up, anything else down.
  void SetWallState(int state);
  void UpdateWallFade(int context);
  void CalAllRoomOpaque(int context);
  void CalRoofOpaque(int context);
  void CalShortDistToCam(int context);
  bool IsRoomWallsOpaque(int roomId, int context) const;
  bool IsRoomRoofOpaque(int roomId, int context) const;
  const ERoomOcclude* GetOccluder(int roomId) const;
  int GetNumWalls(unsigned short roomId) const;
  int PreviewWallBuild(bool fences);
  // The wallpaper preview of every run of the room that is not collision-only; the sum of their
  // lengths.
  int DrawWallpaperPreview(ERC* rc, unsigned short roomId, const EVec2& cursor);
  EIWallPart* GetWallFromTileAndSegmentAndSide(TileWallsSegment segment, DiagonalSideSelector side,
                                               const CTilePt& tile) const;
  EIWallPart* GetWallFromTileAndSegment(TileWallsSegment segment, const CTilePt& tile) const {
    return GetWallFromTileAndSegmentAndSide(segment, 0, tile);
  }
  ERoomWall* FindWallContainingSegment(const std::vector<ERoomWall*>& list,
                                       TileWallsSegment segment, const CTilePt& p,
                                       const CTilePt& q) const;
  void DeleteERoomWallContainingSegment(TileWallsSegment segment, const CTilePt& p,
                                        const CTilePt& q);
  // Removes the segment's wall at the world tile; a door or window standing in it is not taken
  // down: its definition's GUID is returned and nothing changes. 0 otherwise.
  int DeleteWallAtTile(const std::shared_ptr<TileDataSet>& tiles, const CTilePt& worldTile,
                       TileWalls& walls, TileWallsSegment segment);
  // The architectural object (doors, windows) standing in the segment's wall at the world tile.
  static bool KillArchitecturalObject(const CTilePt& worldTile, TileWallsSegment segment, int& guid,
                                      bool kill);

  const std::vector<ERoomWall*>& GetList(int i) const { return m_wallLists[i]; }
  const std::map<int, std::vector<ERoomWall*>>& GetWallsByRoom() const { return m_wallsByRoom; }

  // The wall fade's tuning: direct control and classic, and the one in force.
  static WallFadeParms s_wallFadeParmsDC;
  static WallFadeParms s_wallFadeParmsClassic;
  static WallFadeParms* s_wallFadeParms;

 private:
  void ClearLists();
  bool SplitTest(int index, const TileWalls& walls, const CTilePt& tile) const;

  LogicalLot* m_pLot = nullptr;
  std::vector<ERoomWall*> m_wallLists[kListCount];  // owning
  std::map<int, std::vector<ERoomWall*>> m_wallsByRoom;
  std::map<int, ERoomOcclude> m_occluders;
  float m_fadeFar = 300.0f;
  float m_fadeNear = 200.0f;
};
