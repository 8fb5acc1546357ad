// One face of a house wall, as a level instance: its tile, segment and diagonal side, its up or
// down state and whether it only collides.
// PENDING(EIWallPart): the static-model base (EIStaticModel), the model choice (SetWallModelId),
// the shaders and wallpaper, the face geometry and normal, the shadow model, the draw and
// visibility operations and the construction from a tile's walls. What exists is what the pointer
// cursors read of a wall.
#pragma once

#include <cstdint>

#include "game/level/EInstance.h"
#include "game/simulator/objects/TileCoordinates.h"

class EIWallPart : public EInstance {
 public:
  // Segments of a tile's walls: edges 1, 2, 4 and 8, diagonals 16 and 32.
  static constexpr unsigned kDiagonalSegments = 16 | 32;
  // The display-state masks of "walls up" and "walls down"; -1 before any state is set.
  static constexpr int kMaskWallsUp = 0x25F;
  static constexpr int kMaskWallsDown = 0x221;

  // PENDING(EIWallPart): stands for the construction from a tile's walls, which also sets the
  // bounds, the model and inserts the face into the level.
  EIWallPart(unsigned segment, int side, const CTilePt& tile, bool collisionWallOnly);
  ~EIWallPart() override;

  unsigned GetSegments() const { return m_segment; }
  int GetSide() const { return m_side; }
  // The wall's tile; for a diagonal face with the flag set, the tile offset by its side: 1 gives
  // (x+1, y-1), 2 (x-1, y-1), 3 (x-1, y+1), 4 (x+1, y+1), the level kept.
  void GetPoint(CTilePt& tile, bool bySide) const;
  bool IsCollisionWallOnly() const { return m_bCollisionWallOnly; }
  // State 0 puts the walls up, 2 down; the mask of draw context 0 is kept.
  void SetWallState(int state);
  bool IsDown() const { return m_stateMask[0] == kMaskWallsDown; }
  // The resource id of the face's wallpaper shader (0: the face has none) and of its model; the
  // level keeps the faces of one wallpaper and model together in its wall run.
  // PENDING(EIWallPart): set from the wall's style and wallpaper when the face is built.
  uint32_t GetWallpaperShaderId() const { return m_wallpaperShaderId; }
  void SetWallpaperShaderId(uint32_t id) { m_wallpaperShaderId = id; }
  uint32_t GetWallModelId() const { return m_wallModelId; }
  void SetWallModelId(uint32_t id) { m_wallModelId = id; }

 private:
  unsigned m_segment;
  int m_side;
  CTilePt m_tile;
  int m_stateMask[2] = {-1, -1};
  bool m_bCollisionWallOnly;
  uint32_t m_wallpaperShaderId = 0;
  uint32_t m_wallModelId = 0;
};
