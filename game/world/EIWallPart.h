// One face of a house wall: the face of segment s of one tile, drawn as a static model. It picks
// its model from the wall tables by kind (plain, door, window, diagonal) and by how its two ends
// meet other walls (end caps), orients itself on the tile, keeps the rooms on both sides, draws
// the shader slots its display state selects (walls up or down), casts a shadow and answers the
// visibility and opacity questions of the camera and the wall fade. The room wall lists build one
// per face per tile from the lot's tile data and delete it with their run.
#pragma once

#include <cstdint>
#include <memory>

#include "base/EVec2.h"
#include "base/EVec3.h"
#include "game/level/EIStaticModel.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/routing/TileWalls.h"

class CameraWallFade;
class ESubModelShader;
class E3DWindow;
class ERModel;
class ERShader;
class ERoomWall;
class LogicalLot;
class TileDataSet;

class EIWallPart : public EIStaticModel {
 public:
  // Segments of a tile's walls: edges 1, 2, 4 and 8, diagonals 16 and 32.
  static constexpr unsigned kDiagonalSegments = 16 | 32;
  // The display-state masks of "walls up" and "walls down" (bit i draws shader slot i); -1 before
  // any state is set, when every present slot is drawn.
  static constexpr int kMaskWallsUp = 0x25F;
  static constexpr int kMaskWallsDown = 0x221;

  // Fields cleared, masks -1 (the type registry's factory).
  EIWallPart();
  // Builds the face of the segment and side on the lot-local tile: into the level, its model,
  // orientation, rooms and whether it is drawn (see EIWallPart.cpp).
  EIWallPart(TileWalls& walls, TileWallsSegment segment, DiagonalSideSelector side,
             const CTilePt& tile, LogicalLot* lot);
  // A face at a tile without tile data or model (rigs of the level and the pointer): only its
  // segment, side, tile and collision flag.
  EIWallPart(unsigned segment, int side, const CTilePt& tile, bool collisionWallOnly);
  // Leaves its level; the shadow model and the wallpaper shader are released.
  ~EIWallPart() override;
  ESTORABLE_DECLARE_TYPE(EIWallPart)

  // ---- the model ----
  // Chooses the model id and the face's turn (radians); whether the model manager knows the id.
  bool SetWallModelId(const CTilePt& tile, TileWalls& walls, TileWallsSegment segment,
                      DiagonalSideSelector side, float& angle,
                      const std::shared_ptr<TileDataSet>& tiles);
  uint32_t GetWallModelId() const { return m_wallModelId; }
  void SetWallModelId(uint32_t id) { m_wallModelId = id; }
  // Model id 0, then the static model's deallocation.
  void DeallocateWallModel();
  // False (collision only) when the face stands outside the tile data or a room-layer 0 tile,
  // or where the lot's shell draws the wall itself; always true with the debug option
  // "render_shell_ext_dyn_walls" or in author mode.
  bool ShouldRenderWall(const CTilePt& p, const CTilePt& q, TileWallsSegment segment,
                        LogicalLot* lot);
  // The wallpaper: the shader for the lit face names; the kept one (else the model's first).
  void ChangeWallpaper(unsigned shaderId);
  ERShader* GetWallpaperShader() const;
  // The resource id of the face's wallpaper shader (0: none) by which the level keeps the faces
  // of one wallpaper and model together.
  uint32_t GetWallpaperShaderId() const { return m_wallpaperShaderId; }
  void SetWallpaperShaderId(uint32_t id) { m_wallpaperShaderId = id; }
  void GetShadowModel();
  ERModel* GetShadow() const { return m_shadowModel; }
  void OptimizeOrderTable();
  void FinalizeStupidWall();
  void AddWallPartToLevel(const EVec3& position);

  // ---- the face ----
  TileWallsSegment GetSegments() const { return m_segment; }
  DiagonalSideSelector GetSide() const { return m_side; }
  // The wall's tile; for a diagonal face with the flag set, the tile offset by its side: 1 gives
  // (x+1, y-1), 2 (x-1, y-1), 3 (x-1, y+1), 4 (x+1, y+1), the level kept.
  void GetPoint(CTilePt& tile, bool bySide) const;
  // p = GetPoint; q = the tile across the face.
  void GetPoints(CTilePt& p, CTilePt& q, bool bySide) const;
  // The wall part on the other face of the same wall (from the active wall manager), or null.
  EIWallPart* GetAdjacentWall() const;
  const EVec3& GetNormal() const { return m_normal; }
  float GetPlaneDist() const { return m_planeDist; }
  const EVec3& GetEndA() const { return m_endA; }
  const EVec3& GetEndB() const { return m_endB; }
  short GetNearRoom() const { return m_roomId[0]; }
  short GetAdjacentRoom() const { return m_roomId[1]; }
  bool IsDoor() const { return m_bDoor; }
  bool IsWindow() const { return m_bWindow; }
  bool IsFaceCulled() const { return m_bFaceCulled; }
  bool IsCollisionWallOnly() const { return m_bCollisionWallOnly; }
  bool IsForceFadeOff() const { return m_bForceFadeOff; }
  void SetForceFadeOff(bool on) { m_bForceFadeOff = on; }

  // ---- display state ----
  // State 0 puts the walls up, 2 down, for the instance's draw context.
  void SetWallState(int state);
  int GetStateMask(int context = 0) const { return m_stateMask[context & 1]; }
  bool IsDown() const { return m_stateMask[GetContext()] == kMaskWallsDown; }
  // Bit 0 of the instance flags is the visibility in context 0, bit 1 in context 1.
  void SetVisible(bool visible);
  bool GetVisible(int context) const;
  virtual bool IsOpaque();

  // ---- the level's operations ----
  int VisibilityTest(E3DWindow& window) override;
  void Draw(ELevelDrawData& drawData) override;
  void DrawShadow(ELevelDrawData& drawData) override;
  void SetOrient(const EMat4& m) override;
  void RealizeShaderTuning() override {}
  void SetupNoModelBounds(EBound3& box, EBoundSphere& sphere) override;

  // ---- the camera wall fade ----
  static void DoFadeCollisonForList(CameraWallFade& fade, const std::vector<ERoomWall*>& runs);
  static void DoFadeCollisonWallList(CameraWallFade& fade, EVec3& unused,
                                     const std::vector<EIWallPart*>& parts);

  // The location function each face registers for its near room.
  static void WallLocation(uint32_t roomId, bool side, short& room, short& lightingGroup);

  // The index of the shader of each slot in the model's first sub-model, -1 when absent.
  int GetOrderedShaderIndex(int slot) const { return m_orderedShaderIndex[slot]; }

 protected:
  // The shared part of the constructors.
  void ClearFields();

  TileWallsSegment m_segment = 0;
  DiagonalSideSelector m_side = 0;
  CTilePt m_tile;
  int m_stateMask[2] = {-1, -1};
  ESubModelShader* m_orderedShaders[10] = {};
  int8_t m_orderedShaderIndex[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  uint32_t m_wallModelId = 0;
  short m_roomId[2] = {0, 0};
  EVec2 m_localNormal{0.0f, 0.0f};
  EVec2 m_localPlanePoint{0.0f, 0.0f};
  EVec2 m_localEndA{0.0f, 0.0f};
  EVec2 m_localEndB{0.0f, 0.0f};
  EVec3 m_normal{0.0f, 0.0f, 0.0f};
  float m_planeDist = 0.0f;
  EVec3 m_endA{0.0f, 0.0f, 0.0f};
  EVec3 m_endB{0.0f, 0.0f, 0.0f};
  ERShader* m_wallpaperShader = nullptr;
  uint32_t m_wallpaperShaderId = 0;
  ERModel* m_shadowModel = nullptr;
  bool m_bForceFadeOff = false;
  bool m_bDoor = false;
  bool m_bWindow = false;
  bool m_bFaceCulled = false;
  bool m_bCollisionWallOnly = false;
  bool m_bFinalized = false;
  bool m_bModelRequested = false;  // an asynchronous model request is outstanding or taken
};

extern ETypeInfo* gpTypeInfo_EIWallPart;
