#include "game/world/EIWallPart.h"

EIWallPart::EIWallPart(unsigned segment, int side, const CTilePt& tile, bool collisionWallOnly)
    : m_segment(segment), m_side(side), m_tile(tile), m_bCollisionWallOnly(collisionWallOnly) {
  SetWall(true);
}

EIWallPart::~EIWallPart() = default;

void EIWallPart::GetPoint(CTilePt& tile, bool bySide) const {
  tile = m_tile;
  if (!bySide || (m_segment & kDiagonalSegments) == 0) return;
  switch (m_side) {
    case 1:
      tile.Set(m_tile.GetX() + 1, m_tile.GetY() - 1);
      break;
    case 2:
      tile.Set(m_tile.GetX() - 1, m_tile.GetY() - 1);
      break;
    case 3:
      tile.Set(m_tile.GetX() - 1, m_tile.GetY() + 1);
      break;
    case 4:
      tile.Set(m_tile.GetX() + 1, m_tile.GetY() + 1);
      break;
    default:
      break;
  }
}

void EIWallPart::SetWallState(int state) {
  // Only states 0 and 2 are ever given; the instance's draw context is 0.
  if (state == 0) m_stateMask[0] = kMaskWallsUp;
  if (state == 2) m_stateMask[0] = kMaskWallsDown;
}
