// The walls of one tile. Walls and fences stand on the four edges of a tile and on its two
// diagonals; the wall layer keeps one compact TileWallStorage record per tile, in which each wall
// between two tiles is owned by one of them, and TileWalls is the full working view of one tile's
// walls that build tools, routing and the room computation read and edit (CWallArray converts
// between the two).
//
// Segments (TileWallsSegment):
//   0x01 the edge towards x - 1      0x02 the edge towards y - 1
//   0x04 the edge towards x + 1      0x08 the edge towards y + 1
//   0x10 the diagonal along (1, -1): side 2 is the half at the x + 1 and y + 1 edges, side 4 the
//        half at the x - 1 and y - 1 edges
//   0x20 the diagonal along (1, 1): side 1 is the half at the x - 1 and y + 1 edges, side 3 the
//        half at the x + 1 and y - 1 edges
// A tile with a diagonal has no other wall.
//
// Faces (the patterns) are numbered 0 to 7: 0-3 the faces of edges 0x01, 0x02, 0x04, 0x08; 4 and 5
// the sides 2 and 4 of diagonal 0x10; 6 and 7 the sides 1 and 3 of diagonal 0x20. A face asked for
// with side 0 on a diagonal is side 4 of 0x10 and side 1 of 0x20.
#pragma once

#include <cstdint>

#include "game/simulator/objects/TileCoordinates.h"

typedef uint32_t TileWallsSegment;
typedef uint16_t WallStyle;
typedef uint16_t WallPattern;
// 0 for an edge's single face; 1 to 4 for the sides of a diagonal.
typedef int DiagonalSideSelector;

enum : TileWallsSegment {
  kWallXMinus = 0x01,
  kWallYMinus = 0x02,
  kWallXPlus = 0x04,
  kWallYPlus = 0x08,
  kWallDiagonal10 = 0x10,
  kWallDiagonal20 = 0x20,
  kWallEdges = 0x0F,
  kWallDiagonals = 0x30,
  kWallAll = 0x3F,
};

// The style predicates the tile world needs: style 1 is the normal wall; the fence styles are 2,
// 12, 13, 14 and 16.
bool IsNormalStyle(WallStyle style);
bool IsFenceStyle(WallStyle style);
// The openings persons walk through: the door styles 3, 4, 5, 6, 15, 23 and the gate styles 17 to
// 21.
bool IsDoorlikeStyle(WallStyle style);
// The door styles 3, 4, 5, 6, 15 and 23; the window style 22.
bool IsDoorStyle(WallStyle style);
bool IsWindowStyle(WallStyle style);
// The walls that count in a room's score: the normal wall, doors and windows.
bool IsScoredStyle(WallStyle style);

// The stored record of one tile in the wall layer, eight bytes in this order:
//   byte  edge tile                                   diagonal tile
//   0     segment mask (0x04 and 0x08 mirror the      0x10 or 0x20 alone
//         walls the x + 1 and y + 1 neighbours own)
//   1     placement of edge 0x01 (bits 0-1) and of edge 0x02 (bits 2-3)
//   2     style of edge 0x01                          floor value of side 2 (0x10) / 1 (0x20)
//   3     style of edge 0x02                          style of the diagonal
//   4     pattern of this tile's face of edge 0x01    floor value of side 4 (0x10) / 3 (0x20)
//   5     pattern of this tile's face of edge 0x02    not used
//   6     pattern of this tile's face of edge 0x08    pattern of side 2 (0x10) / 1 (0x20)
//   7     pattern of this tile's face of edge 0x04    pattern of side 4 (0x10) / 3 (0x20)
struct TileWallStorage {
  uint8_t bytes[8] = {};

  uint8_t Segments() const { return bytes[0]; }
  bool HasDiagonal() const { return (bytes[0] & kWallDiagonals) != 0; }
  bool HasDiagonalFence() const { return HasDiagonal() && IsFenceStyle(bytes[3]); }
  bool IsEmpty() const {
    for (uint8_t b : bytes)
      if (b != 0) return false;
    return true;
  }
  bool operator==(const TileWallStorage& other) const {
    for (int i = 0; i < 8; ++i)
      if (bytes[i] != other.bytes[i]) return false;
    return true;
  }
};
static_assert(sizeof(TileWallStorage) == 8, "a wall record is eight bytes in the layer");

class TileWalls {
 public:
  // The edge's sheer placement, two bits per edge.
  typedef uint32_t SheerPlacement;

  TileWalls() = default;
  // Expands a stored record; the flags tell which neighbours hold a diagonal.
  TileWalls(const TileWallStorage& storage, bool blockedXminus, bool blockedYminus,
            bool blockedYplus, bool blockedXplus);

  // All bits of the segment are present.
  bool HasWall(TileWallsSegment segment) const {
    return segment != 0 && (m_segments & segment) == segment;
  }
  bool HasWall() const { return (m_segments & kWallAll) != 0; }
  bool HasDiagonal() const { return (m_segments & kWallDiagonals) != 0; }
  bool HasWallNotFence(TileWallsSegment segment) const;
  bool HasFenceNotWall(TileWallsSegment segment) const;
  TileWallsSegment getTileWallSegments() const { return m_segments; }

  // Whether the segment may be added: never when a diagonal would stand with another wall, nor on
  // an edge (in world orientation) whose neighbour across holds a diagonal.
  bool CanAdd(TileWallsSegment segment) const;
  // Adding a diagonal also clears the halves' floor values.
  void AddWall(TileWallsSegment segment);
  void RemoveWall(TileWallsSegment segment) { m_segments &= ~segment; }
  void RemoveAllWalls() { m_segments = 0; }

  WallStyle GetStyle(TileWallsSegment segment) const;
  // Writes the style of every segment whose bit is in the argument.
  void SetStyle(WallStyle style, TileWallsSegment segment);
  WallPattern GetPattern(TileWallsSegment segment, DiagonalSideSelector side) const;
  // Writes only the faces whose segment bit is in the argument and whose side matches.
  void SetPattern(WallPattern pattern, TileWallsSegment segment, DiagonalSideSelector side);
  // An edge's two bits; a diagonal has none (0, and setting does nothing).
  SheerPlacement GetPlacement(TileWallsSegment segment) const;
  void SetPlacement(SheerPlacement placement, TileWallsSegment segment);
  // The floor value of a diagonal tile's half (sides 1 to 4); Set gives the previous value.
  uint8_t GetFloorValue(DiagonalSideSelector side) const;
  uint8_t SetFloorValue(uint8_t value, DiagonalSideSelector side);

  // The present segments in increasing bit order; 0 ends.
  TileWallsSegment First() const { return Next(0); }
  TileWallsSegment Next(TileWallsSegment segment) const;

  // Turns the walls by quarter turns: each segment moves to its turned place with its style,
  // patterns, floor values and placement.
  void Rotate(int quarterTurns);
  // Turns the walls back to world orientation.
  void ConvertToWorldCoords();
  int GetRotation() const { return m_rotation; }
  void SetRotation(int rotation) { m_rotation = rotation & 3; }

  // The neighbour flags in world orientation.
  bool IsBlockedYplus() const { return m_blocked[0] != 0; }
  bool IsBlockedXplus() const { return m_blocked[1] != 0; }
  bool IsBlockedXminus() const { return m_blocked[2] != 0; }
  bool IsBlockedYminus() const { return m_blocked[3] != 0; }

  // Moves the tile one step across an edge; a diagonal leaves it.
  static void GetAdjacentTile(TileWallsSegment segment, CTilePt* tile);
  // The wall that runs along a compass step.
  static TileWallsSegment DirToWallSeg(eCTilePtDir direction);
  // The walls between two tiles in a straight x or y line (only the direction counts); false and
  // both 0 otherwise.
  static bool GetWallSegsBetweenTiles(CTilePt* a, CTilePt* b, TileWallsSegment& onA,
                                      TileWallsSegment& onB);
  static bool IsSingleWall(TileWallsSegment segment);
  // 0x01 and 0x04, 0x02 and 0x08; a diagonal is its own opposite; 0 for anything else.
  static TileWallsSegment GetOppositeSegment(TileWallsSegment segment);
  // The face index 0 to 7 of a single segment and side; -1 for a side the segment does not have.
  static int SegmentToIndex(TileWallsSegment segment, DiagonalSideSelector side);
  static TileWallsSegment IndexToSegment(int index);
  static DiagonalSideSelector IndexToSide(int index);

  // The rotation tables, built once when the world is made.
  static void GenerateRotationLookups();
  static TileWallsSegment RotateSegment(TileWallsSegment segment, int rotation);
  static DiagonalSideSelector RotateDiagonal(DiagonalSideSelector side, int rotation);
  static TileWallsSegment sRotateSegmentLookup[4][64];
  static DiagonalSideSelector sRotateDiagonalLookup[4][5];

 private:
  friend class CWallArray;

  uint32_t m_segments = 0;
  SheerPlacement m_placement = 0;
  WallStyle m_styles[6] = {};
  WallPattern m_patterns[8] = {};
  int32_t m_rotation = 0;
  // Towards y + 1, x + 1, x - 1, y - 1.
  uint8_t m_blocked[4] = {};
};
