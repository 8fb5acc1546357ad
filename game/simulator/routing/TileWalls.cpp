/*
 * Unpacks a tile's stored wall record into separate slots for segments, styles, patterns and
 * placements, and answers queries, edits and quarter turns on that working copy. Segments are
 * bits; the static helpers translate them to slot and face indices, neighbours and directions.
 * Rotation goes through two lookup tables shared by all instances and filled on first use. The
 * neighbour flags stay in world orientation while the walls turn, so CanAdd has to turn a segment
 * back before testing them. The edits do not call CanAdd; asking first is up to the caller.
 */
#include "game/simulator/routing/TileWalls.h"

#include <initializer_list>

namespace {

// One flag covers both tables, since GenerateRotationLookups fills them together and sets it last.
bool s_rotationLookupsBuilt = false;

// The segment index (style slot) of a single segment, -1 for anything else.
int WallSegmentIndex(TileWallsSegment segment) {
  // Matches exact values, so a combined mask such as 0x05 gives -1; GetStyle and GetPlacement then
  // answer 0.
  switch (segment) {
    case kWallXMinus:
      return 0;
    case kWallYMinus:
      return 1;
    case kWallXPlus:
      return 2;
    case kWallYPlus:
      return 3;
    case kWallDiagonal10:
      return 4;
    case kWallDiagonal20:
      return 5;
    default:
      return -1;
  }
}

// One quarter turn of a mask: 0x01 to 0x02 to 0x04 to 0x08 to 0x01, the diagonals swap.
TileWallsSegment QuarterTurn(TileWallsSegment mask) {
  // The tests read the untouched input and write to a separate mask; turning in place would move a
  // bit several times. 0x09 becomes 0x03.
  TileWallsSegment out = 0;
  if (mask & kWallXMinus) out |= kWallYMinus;
  if (mask & kWallYMinus) out |= kWallXPlus;
  if (mask & kWallXPlus) out |= kWallYPlus;
  if (mask & kWallYPlus) out |= kWallXMinus;
  if (mask & kWallDiagonal10) out |= kWallDiagonal20;
  if (mask & kWallDiagonal20) out |= kWallDiagonal10;
  return out;
}

int PopCount(uint32_t v) {
  int n = 0;
  // Each step clears the lowest set bit: 0x15, 0x14, 0x10, 0 counts 3.
  for (; v != 0; v &= v - 1) ++n;
  return n;
}

}  // namespace

// Indexed by quarter turns, then by any combination of the six segment bits, so a whole mask turns
// in one read.
TileWallsSegment TileWalls::sRotateSegmentLookup[4][64];
DiagonalSideSelector TileWalls::sRotateDiagonalLookup[4][5];

bool IsNormalStyle(WallStyle style) { return style == 1; }

bool IsFenceStyle(WallStyle style) {
  return style == 2 || style == 12 || style == 13 || style == 14 || style == 16;
}

bool IsDoorStyle(WallStyle style) {
  return (style >= 3 && style <= 6) || style == 15 || style == 23;
}

bool IsWindowStyle(WallStyle style) { return style == 22; }

// Gate styles 17 to 21 are doorlike but do not score, and neither do fences.
bool IsScoredStyle(WallStyle style) {
  return IsNormalStyle(style) || IsDoorStyle(style) || IsWindowStyle(style);
}

bool IsDoorlikeStyle(WallStyle style) {
  const bool door = (style >= 3 && style <= 6) || style == 15 || style == 23;
  const bool gate = style >= 17 && style <= 21;
  return door || gate;
}

TileWalls::TileWalls(const TileWallStorage& storage, bool blockedXminus, bool blockedYminus,
                     bool blockedYplus, bool blockedXplus) {
  const uint8_t* b = storage.bytes;
  // The slots of 0x04 and 0x08 get no style here, because the record carries none for them; they
  // stay 0. Edge slots are filled on a diagonal tile too, so only the segment mask tells which
  // slots mean a wall.
  m_segments = b[0];
  m_placement = b[1];
  m_styles[0] = b[2];
  m_styles[1] = b[3];
  m_styles[4] = m_styles[5] = b[3];
  m_patterns[0] = b[4];
  m_patterns[1] = b[5];
  // Bytes 6 and 7 are crossed against the slots: byte 7 is the face of edge 0x04 (slot 2), byte 6
  // that of edge 0x08 (slot 3).
  m_patterns[2] = b[7];
  m_patterns[3] = b[6];
  if (m_segments & kWallDiagonal10) m_patterns[4] = b[6], m_patterns[5] = b[7];
  if (m_segments & kWallDiagonal20) m_patterns[6] = b[6], m_patterns[7] = b[7];
  // The flags are stored in the order y + 1, x + 1, x - 1, y - 1, which differs from the parameter
  // order.
  m_blocked[0] = blockedYplus;
  m_blocked[1] = blockedXplus;
  m_blocked[2] = blockedXminus;
  m_blocked[3] = blockedYminus;
}

// Meant for one segment: for a combined mask GetStyle gives 0, which is no fence style, so this is
// true whenever all the bits are present and HasFenceNotWall is false.
bool TileWalls::HasWallNotFence(TileWallsSegment segment) const {
  return HasWall(segment) && !IsFenceStyle(GetStyle(segment));
}

bool TileWalls::HasFenceNotWall(TileWallsSegment segment) const {
  return HasWall(segment) && IsFenceStyle(GetStyle(segment));
}

bool TileWalls::CanAdd(TileWallsSegment segment) const {
  const TileWallsSegment result = (m_segments | segment) & kWallAll;
  // Existing and new walls are counted together, so adding a diagonal that is already there
  // passes.
  if ((result & kWallDiagonals) != 0 && PopCount(result) > 1) return false;
  if (!m_blocked[0] && !m_blocked[1] && !m_blocked[2] && !m_blocked[3]) return true;
  // Turning on by 4 - m_rotation undoes the rotation: at rotation 1 the tile's 0x04 turns three
  // times to the world's 0x02. Diagonals stay diagonals and so never meet a flag.
  const TileWallsSegment world = m_rotation != 0 ? RotateSegment(segment, 4 - m_rotation) : segment;
  if ((world & kWallYPlus) && m_blocked[0]) return false;
  if ((world & kWallXPlus) && m_blocked[1]) return false;
  if ((world & kWallXMinus) && m_blocked[2]) return false;
  if ((world & kWallYMinus) && m_blocked[3]) return false;
  return true;
}

void TileWalls::AddWall(TileWallsSegment segment) {
  m_segments |= segment & kWallAll;
  if (segment & kWallDiagonals) {
    // On a diagonal tile these two slots of edge 0x01 hold the halves' floor values, so a style or
    // pattern left from an edge would read as a floor. Adding the same diagonal again clears them
    // too.
    m_styles[0] = 0;
    m_patterns[0] = 0;
  }
}

WallStyle TileWalls::GetStyle(TileWallsSegment segment) const {
  const int i = WallSegmentIndex(segment);
  return i < 0 ? 0 : m_styles[i];
}

// Bit i belongs to slot i, the numbering of WallSegmentIndex. Writing edge 0x01 on a diagonal tile
// would overwrite a floor value.
void TileWalls::SetStyle(WallStyle style, TileWallsSegment segment) {
  for (int i = 0; i < 6; ++i)
    if (segment & (1u << i)) m_styles[i] = style;
}

WallPattern TileWalls::GetPattern(TileWallsSegment segment, DiagonalSideSelector side) const {
  const int i = SegmentToIndex(segment, side);
  return i < 0 ? 0 : m_patterns[i];
}

void TileWalls::SetPattern(WallPattern pattern, TileWallsSegment segment,
                           DiagonalSideSelector side) {
  for (int face = 0; face < 8; ++face) {
    const TileWallsSegment faceSegment = IndexToSegment(face);
    if ((segment & faceSegment) == 0) continue;
    DiagonalSideSelector wanted = side;
    // Side 0 picks the same default face as in SegmentToIndex. With mask 0x3F and side 0 the four
    // edge faces and faces 5 and 6 are written; with side 2 only face 4.
    if (side == 0 && faceSegment == kWallDiagonal10) wanted = 4;
    if (side == 0 && faceSegment == kWallDiagonal20) wanted = 1;
    if (IndexToSide(face) == wanted) m_patterns[face] = pattern;
  }
}

TileWalls::SheerPlacement TileWalls::GetPlacement(TileWallsSegment segment) const {
  const int i = WallSegmentIndex(segment);
  if (i < 0 || i > 3) return 0;
  return (m_placement >> (2 * i)) & 3;
}

void TileWalls::SetPlacement(SheerPlacement placement, TileWallsSegment segment) {
  const int i = WallSegmentIndex(segment);
  if (i < 0 || i > 3) return;
  // Clears the edge's two bits before setting them; for 0x02 these are bits 2-3, so placement 2 is
  // stored as 8.
  m_placement = (m_placement & ~(3u << (2 * i))) | ((placement & 3u) << (2 * i));
}

// Sides 1 and 2 can share a slot because they belong to different diagonals, and a tile has at
// most one; the same goes for 3 and 4. Without a diagonal the result is edge 0x01's style or
// pattern, so check HasDiagonal first.
uint8_t TileWalls::GetFloorValue(DiagonalSideSelector side) const {
  if (side == 1 || side == 2) return uint8_t(m_styles[0] & 0xFF);
  if (side == 3 || side == 4) return uint8_t(m_patterns[0] & 0xFF);
  return 0;
}

uint8_t TileWalls::SetFloorValue(uint8_t value, DiagonalSideSelector side) {
  const uint8_t previous = GetFloorValue(side);
  if (side == 1 || side == 2) m_styles[0] = uint16_t((m_styles[0] & 0xFF00) | value);
  if (side == 3 || side == 4) m_patterns[0] = uint16_t((m_patterns[0] & 0xFF00) | value);
  return previous;
}

TileWallsSegment TileWalls::Next(TileWallsSegment segment) const {
  // Starts one bit above the given segment: with walls 0x09 the walk is 0, 0x01, 0x08, 0.
  for (TileWallsSegment bit = segment == 0 ? 1 : segment << 1; bit <= kWallDiagonal20; bit <<= 1)
    if (m_segments & bit) return bit;
  return 0;
}

void TileWalls::Rotate(int quarterTurns) {
  // The remainder of a negative number is negative in C++; adding 4 turns -1 into 3.
  const int n = ((quarterTurns % 4) + 4) % 4;
  // Built in a fresh object, since a segment's new slot may be the old slot of one not yet read.
  // Slots of absent segments are dropped.
  TileWalls turned;
  turned.m_rotation = (m_rotation + n) & 3;
  for (int i = 0; i < 4; ++i) turned.m_blocked[i] = m_blocked[i];
  for (TileWallsSegment b = First(); b != 0; b = Next(b)) {
    const TileWallsSegment to = RotateSegment(b, n);
    // Must come before the floor values are set, because adding a diagonal clears them.
    turned.AddWall(to);
    turned.SetStyle(GetStyle(b), to);
    if (b & kWallEdges) {
      turned.SetPattern(GetPattern(b, 0), to, 0);
    } else {
      // Diagonal 0x20 has sides 1 and 3, 0x10 has 2 and 4; the second is always the first plus 2.
      const DiagonalSideSelector first = b == kWallDiagonal20 ? 1 : 2;
      for (DiagonalSideSelector side : {first, first + 2}) {
        const DiagonalSideSelector toSide = RotateDiagonal(side, n);
        turned.SetPattern(GetPattern(b, side), to, toSide);
        turned.SetFloorValue(GetFloorValue(side), toSide);
      }
    }
    turned.SetPlacement(GetPlacement(b), to);
  }
  *this = turned;
}

void TileWalls::ConvertToWorldCoords() {
  if (m_rotation != 0) Rotate(4 - m_rotation);
}

void TileWalls::GetAdjacentTile(TileWallsSegment segment, CTilePt* tile) {
  switch (segment) {
    case kWallXMinus:
      tile->SetX(tile->GetX() - 1);
      break;
    case kWallYMinus:
      tile->SetY(tile->GetY() - 1);
      break;
    case kWallXPlus:
      tile->SetX(tile->GetX() + 1);
      break;
    case kWallYPlus:
      tile->SetY(tile->GetY() + 1);
      break;
    default:
      break;
  }
}

TileWallsSegment TileWalls::DirToWallSeg(eCTilePtDir direction) {
  switch (direction) {
    case kCTilePtDir0:
    case kCTilePtDir1:
      // Only the x - 1 and y - 1 edges are given for straight steps, never the opposite ones; an
      // unknown direction also gets 0x01.
      return kWallXMinus;
    case kCTilePtDir2:
    case kCTilePtDir3:
      return kWallYMinus;
    case kCTilePtNorth:
    case kCTilePtSouth:
      return kWallDiagonal20;
    case kCTilePtEast:
    case kCTilePtWest:
      return kWallDiagonal10;
    default:
      return kWallXMinus;
  }
}

bool TileWalls::GetWallSegsBetweenTiles(CTilePt* a, CTilePt* b, TileWallsSegment& onA,
                                        TileWallsSegment& onB) {
  // Cleared before the null check, so the caller reads 0 after every false result.
  onA = onB = 0;
  if (a == nullptr || b == nullptr) return false;
  const int dx = b->GetX() - a->GetX();
  const int dy = b->GetY() - a->GetY();
  if (dx == 0 && dy > 0) {
    onA = kWallYPlus, onB = kWallYMinus;
  } else if (dx == 0 && dy < 0) {
    onA = kWallYMinus, onB = kWallYPlus;
  } else if (dy == 0 && dx > 0) {
    onA = kWallXPlus, onB = kWallXMinus;
  } else if (dy == 0 && dx < 0) {
    onA = kWallXMinus, onB = kWallXPlus;
  } else {
    return false;
  }
  return true;
}

bool TileWalls::IsSingleWall(TileWallsSegment segment) {
  // A power of two shares no bit with its predecessor: 0x04 & 0x03 is 0, but 0x05 & 0x04 is not.
  return segment != 0 && segment <= kWallDiagonal20 && (segment & (segment - 1)) == 0;
}

TileWallsSegment TileWalls::GetOppositeSegment(TileWallsSegment segment) {
  switch (segment) {
    case kWallXMinus:
      return kWallXPlus;
    case kWallXPlus:
      return kWallXMinus;
    case kWallYMinus:
      return kWallYPlus;
    case kWallYPlus:
      return kWallYMinus;
    case kWallDiagonal10:
      return kWallDiagonal10;
    case kWallDiagonal20:
      return kWallDiagonal20;
    default:
      return 0;
  }
}

// Edges ignore the side, so 0x01 with side 3 is still face 0. IndexToSegment and IndexToSide are
// the inverse and must keep the same numbering.
int TileWalls::SegmentToIndex(TileWallsSegment segment, DiagonalSideSelector side) {
  switch (segment) {
    case kWallXMinus:
      return 0;
    case kWallYMinus:
      return 1;
    case kWallXPlus:
      return 2;
    case kWallYPlus:
      return 3;
    case kWallDiagonal10:
      return side == 2 ? 4 : side == 4 || side == 0 ? 5 : -1;
    case kWallDiagonal20:
      return side == 1 || side == 0 ? 6 : side == 3 ? 7 : -1;
    default:
      return -1;
  }
}

TileWallsSegment TileWalls::IndexToSegment(int index) {
  static const TileWallsSegment kFaces[8] = {kWallXMinus,     kWallYMinus,     kWallXPlus,
                                             kWallYPlus,      kWallDiagonal10, kWallDiagonal10,
                                             kWallDiagonal20, kWallDiagonal20};
  return index >= 0 && index < 8 ? kFaces[index] : 0;
}

DiagonalSideSelector TileWalls::IndexToSide(int index) {
  static const DiagonalSideSelector kSides[8] = {0, 0, 0, 0, 2, 4, 1, 3};
  return index >= 0 && index < 8 ? kSides[index] : 0;
}

void TileWalls::GenerateRotationLookups() {
  for (int r = 0; r < 4; ++r) {
    for (TileWallsSegment mask = 0; mask < 64; ++mask) {
      TileWallsSegment turned = mask;
      for (int i = 0; i < r; ++i) turned = QuarterTurn(turned);
      sRotateSegmentLookup[r][mask] = turned;
    }
    sRotateDiagonalLookup[r][0] = 0;
    // The sides cycle 1, 2, 3, 4, 1: side 4 turned once is (3 + 1) % 4 + 1 = 1. An odd turn swaps
    // even and odd sides, in step with the diagonals swapping.
    for (int s = 1; s <= 4; ++s) sRotateDiagonalLookup[r][s] = ((s - 1 + r) % 4) + 1;
  }
  s_rotationLookupsBuilt = true;
}

TileWallsSegment TileWalls::RotateSegment(TileWallsSegment segment, int rotation) {
  // The tables are the world's; a turn asked for before any world was made builds them.
  if (!s_rotationLookupsBuilt) GenerateRotationLookups();
  // The masks keep both indices in range: four turns read as none, and bits above 0x20 are
  // dropped.
  return sRotateSegmentLookup[rotation & 3][segment & kWallAll];
}

DiagonalSideSelector TileWalls::RotateDiagonal(DiagonalSideSelector side, int rotation) {
  if (!s_rotationLookupsBuilt) GenerateRotationLookups();
  return side >= 0 && side <= 4 ? sRotateDiagonalLookup[rotation & 3][side] : 0;
}
