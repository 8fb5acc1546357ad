/*
 * Reads and writes the walls of single tiles when the edge between two tiles is recorded in both.
 * The tile on the far side of an x + 1 or y + 1 edge holds its style and placement, while each
 * tile keeps the pattern of its own face. Reading therefore completes a tile from two neighbours,
 * and writing updates up to four so that the segment bits on both sides agree. Neighbours beyond
 * the layer come back as null and are skipped.
 */
#include "game/simulator/routing/CWallArray.h"

#include "game/simulator/objects/ObjectSimLink.h"

namespace {

// The stored record of a local tile, or null outside the layer.
TileWallStorage* WallRecord(cArray<TileWallStorage>& level, int x, int y) {
  // The check has to come before the address is formed: x picks the row and y the record in it, so
  // a y out of range could land in another row.
  if (!level.Contains(x, y)) return nullptr;
  return reinterpret_cast<TileWallStorage*>(level.GetRow(x) + size_t(y) * sizeof(TileWallStorage));
}

bool NeighbourHasDiagonal(const cArray<TileWallStorage>& level, int x, int y) {
  return level.Contains(x, y) && level.GetValue(x, y).HasDiagonal();
}

}  // namespace

bool CWallArray::IsInside(const CTilePt& local) const {
  return local.GetX() >= 0 && local.GetY() >= 0 && local.GetX() < GetXSize() &&
         local.GetY() < GetYSize() && local.GetLevel() >= 1 && local.GetLevel() <= GetZSize();
}

TileWalls CWallArray::GetWallTile(const CTilePt& local) const {
  if (!IsInside(local)) return TileWalls();
  // Levels count from 1 but the array from 0, so level 1 is entry 0.
  const cArray<TileWallStorage>& level = (*this)[local.GetLevel() - 1];
  const int x = local.GetX();
  const int y = local.GetY();
  TileWalls walls(level.GetValue(x, y), NeighbourHasDiagonal(level, x - 1, y),
                  NeighbourHasDiagonal(level, x, y - 1), NeighbourHasDiagonal(level, x, y + 1),
                  NeighbourHasDiagonal(level, x + 1, y));
  if (level.Contains(x, y + 1)) {
    const TileWallStorage below = level.GetValue(x, y + 1);
    // The lower tile's y - 1 edge is this tile's y + 1 edge. Its placement sits in bits 2 and 3 of
    // byte 1: a byte of 0x08 gives (8 >> 2) & 3 = 2.
    if (below.bytes[0] & kWallYMinus) {
      walls.m_segments |= kWallYPlus;
      walls.m_styles[3] = below.bytes[3];
      walls.SetPlacement((below.bytes[1] >> 2) & 3, kWallYPlus);
    }
  }
  if (level.Contains(x + 1, y)) {
    const TileWallStorage right = level.GetValue(x + 1, y);
    if (right.bytes[0] & kWallXMinus) {
      walls.m_segments |= kWallXPlus;
      walls.m_styles[2] = right.bytes[2];
      walls.SetPlacement(right.bytes[1] & 3, kWallXPlus);
    }
  }
  return walls;
}

void CWallArray::SetWallTile(const CTilePt& local, TileWalls walls) {
  if (!IsInside(local)) return;
  // A tool moving the object in hand (a door picked up or carried along a wall) leaves the
  // stored walls as they are.
  if (GetObjectSimLink()->IsHandlingPlacementObject()) return;
  // Records are in world orientation, so this must precede every segment test below. The walls
  // came by value, so the caller's copy is not turned.
  walls.ConvertToWorldCoords();
  cArray<TileWallStorage>& level = (*this)[local.GetLevel() - 1];
  const int x = local.GetX();
  const int y = local.GetY();
  TileWallStorage* record = WallRecord(level, x, y);
  if (record == nullptr) return;
  uint8_t* b = record->bytes;
  // The edges this tile held before the write: a removed edge is taken out of its neighbour too.
  const uint8_t stored = b[0];
  TileWallStorage* left = WallRecord(level, x - 1, y);
  TileWallStorage* above = WallRecord(level, x, y - 1);
  TileWallStorage* right = WallRecord(level, x + 1, y);
  TileWallStorage* below = WallRecord(level, x, y + 1);

  if (walls.HasWall(kWallDiagonal10)) {
    // Plain assignment drops all edge bits at once. Edges still wanted are set again below, and
    // the missing ones are found through the saved bits, not through this byte.
    b[0] = kWallDiagonal10;
    b[3] = uint8_t(walls.GetStyle(kWallDiagonal10));
    b[6] = uint8_t(walls.GetPattern(kWallDiagonal10, 2));
    b[7] = uint8_t(walls.GetPattern(kWallDiagonal10, 4));
    b[2] = walls.GetFloorValue(2);
    b[4] = walls.GetFloorValue(4);
  } else {
    b[0] &= ~kWallDiagonal10;
  }
  if (walls.HasWall(kWallDiagonal20)) {
    b[0] = kWallDiagonal20;
    b[3] = uint8_t(walls.GetStyle(kWallDiagonal20));
    // This diagonal has sides 1 and 3, the other one 2 and 4; both use the same bytes, so a record
    // describes one diagonal at a time.
    b[6] = uint8_t(walls.GetPattern(kWallDiagonal20, 1));
    b[7] = uint8_t(walls.GetPattern(kWallDiagonal20, 3));
    b[2] = walls.GetFloorValue(1);
    b[4] = walls.GetFloorValue(3);
  } else {
    b[0] &= ~kWallDiagonal20;
  }

  if (walls.HasWall(kWallXMinus)) {
    b[0] |= kWallXMinus;
    b[2] = uint8_t(walls.GetStyle(kWallXMinus));
    b[4] = uint8_t(walls.GetPattern(kWallXMinus, 0));
    b[1] |= uint8_t(walls.GetPlacement(kWallXMinus));
    // The left tile gets only the segment bit, because style and placement are stored here and its
    // own face pattern is not this tile's to set.
    if (left != nullptr) left->bytes[0] |= kWallXPlus;
  } else if (stored & kWallXMinus) {
    b[0] &= ~kWallXMinus;
    // Byte 7 is the left tile's face on the shared edge, which goes with the wall.
    if (left != nullptr) left->bytes[0] &= ~kWallXPlus, left->bytes[7] = 0;
  }

  if (walls.HasWall(kWallYMinus)) {
    b[0] |= kWallYMinus;
    b[3] = uint8_t(walls.GetStyle(kWallYMinus));
    b[5] = uint8_t(walls.GetPattern(kWallYMinus, 0));
    b[1] |= uint8_t(walls.GetPlacement(kWallYMinus) << 2);
    if (above != nullptr) above->bytes[0] |= kWallYPlus;
  } else if (stored & kWallYMinus) {
    b[0] &= ~kWallYMinus;
    if (above != nullptr) above->bytes[0] &= ~kWallYPlus, above->bytes[6] = 0;
  }

  if (walls.HasWall(kWallXPlus)) {
    b[0] |= kWallXPlus;
    b[7] = uint8_t(walls.GetPattern(kWallXPlus, 0));
    // Style and placement belong to the right tile's record. On the last column there is none, so
    // just the bit and this side's pattern are stored.
    if (right != nullptr) {
      right->bytes[0] |= kWallXMinus;
      right->bytes[2] = uint8_t(walls.GetStyle(kWallXPlus));
      right->bytes[1] |= uint8_t(walls.GetPlacement(kWallXPlus));
    }
  } else if (stored & kWallXPlus) {
    b[0] &= ~kWallXPlus;
    if (right != nullptr) right->bytes[0] &= ~kWallXMinus, right->bytes[4] = 0;
  }

  if (walls.HasWall(kWallYPlus)) {
    b[0] |= kWallYPlus;
    b[6] = uint8_t(walls.GetPattern(kWallYPlus, 0));
    if (below != nullptr) {
      below->bytes[0] |= kWallYMinus;
      below->bytes[3] = uint8_t(walls.GetStyle(kWallYPlus));
      // Shifted by 2 to share the byte with the x edge: placement 2 is stored as 8.
      below->bytes[1] |= uint8_t(walls.GetPlacement(kWallYPlus) << 2);
    }
  } else if (stored & kWallYPlus) {
    b[0] &= ~kWallYPlus;
    if (below != nullptr) below->bytes[0] &= ~kWallYMinus, below->bytes[5] = 0;
  }
}

void CWallArray::ClearWalls() { Clear(TileWallStorage()); }
