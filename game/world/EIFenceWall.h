// Fences: one fence part (EIFenceWall) per fence segment 4, 8 or diagonal, each held alone by a
// fence run (EFenceWall) in the wall manager's fence list. A fence part takes its model from its
// fence style alone, loads it at once, is never opaque and draws as a plain static model; segments
// 1 and 2 make none (the neighbour's 4 or 8 draws that fence).
#pragma once

#include "game/world/EIWallPart.h"
#include "game/world/ERoom.h"

class EIFenceWall : public EIWallPart {
 public:
  EIFenceWall();
  EIFenceWall(TileWallsSegment segment, const CTilePt& tile, WallStyle style, LogicalLot* lot,
              DiagonalSideSelector side);
  ~EIFenceWall() override;
  ESTORABLE_DECLARE_TYPE(EIFenceWall)

  int VisibilityTest(E3DWindow& window) override;
  void Draw(ELevelDrawData& drawData) override;
  bool IsOpaque() override { return false; }

  // The fence model of a style, straight or diagonal; 0 for a style without fences.
  static uint32_t FenceModelId(WallStyle style, bool diagonal);
  // The fence parts alive.
  static int m_nInstances;
};

class EFenceWall : public ERoomWall {
 public:
  EFenceWall(TileWallsSegment segment, const CTilePt& tile, WallStyle style, LogicalLot* lot,
             DiagonalSideSelector side);
  ~EFenceWall() override = default;
  bool IsWallsOpaque(int) override { return false; }
  bool CalWallsOpaque(int context) override { return m_bWallsOpaque[context & 1]; }
};

extern ETypeInfo* gpTypeInfo_EIFenceWall;
