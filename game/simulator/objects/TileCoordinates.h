// Tile positions, the values that carry every position on a lot:
//   FInt       a signed 32-bit fixed-point number with 4 fraction bits (one unit is 1/16 tile);
//   FTilePt    a fractional tile position (x, y as FInt; the level is kept beside it);
//   CTilePt    a whole-tile position: x, y and level as signed 16-bit values (level 1 is the
//              ground floor);
//   TilePt     a plain pair of ints;
//   FTileRect  a half-open rectangle of FInts: left <= x < right, top <= y < bottom.
//
// Object directions 0-7 run clockwise from 0 = (0, -1) with y growing downwards; the compass steps
// of CTilePt (eCTilePtDir) are a second numbering. Arithmetic wraps where the value type is too
// small (two's complement), never overflows.
#pragma once

#include <cstdint>

#include "base/EVec2.h"
#include "base/EVec3.h"

struct IPoint;
class IRect;

class FInt {
 public:
  FInt() {}  // leaves the value unset
  FInt(int raw) : m_value(raw) {}
  FInt(const FInt&) = default;
  FInt& operator=(const FInt&) = default;

  int Raw() const { return m_value; }
  // The whole part, rounding towards minus infinity (raw -1 gives -1).
  int Integer() const { return m_value >> 4; }
  // The low 4 bits, 0-15.
  int Frac() const { return m_value & 15; }
  // Replaces the whole part and keeps the fraction.
  void SetInteger(int whole);
  // Replaces the fraction with the argument's low 4 bits.
  void SetFrac(int frac) { m_value = (m_value & ~15) | (frac & 15); }
  // The float times 16, truncated towards zero (out-of-range values saturate, NaN gives 0).
  void SetFromFloat(const float& value);
  float ToFloat() const { return float(m_value) / 16.0f; }
  bool operator==(const FInt& other) const { return m_value == other.m_value; }
  bool operator!=(const FInt& other) const { return m_value != other.m_value; }

 private:
  int32_t m_value;
};

class FTilePt {
 public:
  FInt x;
  FInt y;

  FTilePt() {}  // leaves both unset
  FTilePt(const FTilePt&) = default;
  FTilePt& operator=(const FTilePt&) = default;
  // Whole tiles, fractions 0.
  FTilePt(int wholeX, int wholeY) { Set(wholeX, wholeY); }
  FTilePt(FInt fx, FInt fy) : x(fx), y(fy) {}
  // The unit step of an object direction (its low 3 bits) in sixteenths.
  explicit FTilePt(int direction);
  // Each raw coordinate truncate(a + t * (b - a) + 0.5), in floats.
  FTilePt(const FTilePt& a, const FTilePt& b, float t);

  void Set(int wholeX, int wholeY);
  void Set(const FInt& fx, const FInt& fy) { x = fx, y = fy; }
  void Set(const FTilePt& other) { *this = other; }
  // The raw values, no scaling.
  void SetWholePoint(const IPoint& point);
  void GetWholePoint(IPoint* point) const;
  // x from the vector's y and y from its x, each by SetFromFloat (one tile is one unit).
  void SetFromWorldSpace(const EVec3& v);
  // Both fractions 8.
  void CenterOnTile();

  FTilePt& operator+=(const FTilePt& other);
  FTilePt& operator-=(const FTilePt& other);
  FTilePt& operator*=(int factor);
  bool operator==(const FTilePt& other) const { return x == other.x && y == other.y; }
  bool operator!=(const FTilePt& other) const { return !(*this == other); }

  // dx * dx + dy * dy of the raw values, in 1/256 tile squared (32-bit, wrapping).
  int SquareDist(const FTilePt& other) const;
  // Absolute raw differences.
  int GetWholeXDelta(const FTilePt& other) const;
  int GetWholeYDelta(const FTilePt& other) const;

  // The object direction from this point to the other; sector borders at slopes 2 and 1/2. Equal
  // points give 3.
  int GetApproximateDirection(const FTilePt& to) const;
  // The direction of this point taken as a vector from (0, 0).
  int GetApproximateDirection() const;

  // World vectors in tiles: world x is tile y and world y is tile x; the "Inverted" forms keep the
  // order.
  EVec2 ToWorldSpace2() const { return EVec2(y.ToFloat(), x.ToFloat()); }
  EVec2 ToWorldSpace2Inverted() const { return EVec2(x.ToFloat(), y.ToFloat()); }
  EVec3 ToWorldSpace3() const { return EVec3(y.ToFloat(), x.ToFloat(), 0.0f); }
  EVec3 ToWorldSpace3Inverted() const { return EVec3(x.ToFloat(), y.ToFloat(), 0.0f); }
};

// The compass steps of CTilePt; 8 is none.
enum eCTilePtDir {
  kCTilePtDir0 = 0,   // (0, -1)
  kCTilePtDir1 = 1,   // (0, +1)
  kCTilePtDir2 = 2,   // (-1, 0)
  kCTilePtDir3 = 3,   // (+1, 0)
  kCTilePtNorth = 4,  // (-1, -1)
  kCTilePtSouth = 5,  // (+1, +1)
  kCTilePtEast = 6,   // (+1, -1)
  kCTilePtWest = 7,   // (-1, +1)
  kCTilePtNone = 8,
};

class CTilePt {
 public:
  CTilePt() : m_x(0), m_y(0), m_level(0) {}
  CTilePt(const CTilePt&) = default;
  CTilePt& operator=(const CTilePt&) = default;
  // An x or y outside the signed 16-bit range is stored as 0 (each on its own).
  CTilePt(int x, int y, int level);
  // Truncated towards zero, then the same 16-bit rule.
  CTilePt(float x, float y, int level);
  // The first two components truncated (wrapping to 16 bits), level 1.
  explicit CTilePt(const EVec3& v);
  // The whole parts (rounding towards minus infinity).
  CTilePt(const FTilePt& point, int level);
  // The compass step with the level; (0, 0) for none.
  CTilePt(eCTilePtDir direction, int level);

  int GetX() const { return m_x; }
  int GetY() const { return m_y; }
  int GetLevel() const { return m_level; }
  // The setters wrap to 16 bits.
  void SetX(int x) { m_x = int16_t(x); }
  void SetY(int y) { m_y = int16_t(y); }
  void SetLevel(int level) { m_level = int16_t(level); }
  void Set(int x, int y) { SetX(x), SetY(y); }
  void Set(int x, int y, int level) { SetX(x), SetY(y), SetLevel(level); }
  void Set(float x, float y, int level);
  float GetXf() const { return float(m_x); }
  float GetYf() const { return float(m_y); }
  EVec3 GetEVec3() const { return EVec3(float(m_x), float(m_y), float(m_level)); }
  EVec3 GetEVec3M() const { return EVec3(float(m_y), float(m_x), float(m_level)); }
  // The centre of the tile: whole parts x and y, both fractions 8.
  FTilePt ToFTilePt() const;

  // x and y only, wrapping to 16 bits.
  CTilePt& operator+=(const CTilePt& other);
  CTilePt& operator-=(const CTilePt& other);
  // Through the range-limited constructor, with this level.
  CTilePt operator+(const CTilePt& other) const;
  CTilePt operator-(const CTilePt& other) const;

  // x and y only; the level is ignored.
  bool operator==(const CTilePt& other) const { return m_x == other.m_x && m_y == other.m_y; }
  bool operator!=(const CTilePt& other) const { return !(*this == other); }
  bool operator<(const CTilePt& other) const {
    return m_x != other.m_x ? m_x < other.m_x : m_y < other.m_y;
  }
  static bool HaveSameDirection(const CTilePt& a, const CTilePt& b) { return a == b; }

  int GetRow() const { return m_x + m_y; }
  int GetColumn() const { return m_x - m_y; }
  bool IsNorthOf(const CTilePt& other) const { return GetRow() < other.GetRow(); }
  bool IsSouthOf(const CTilePt& other) const { return GetRow() > other.GetRow(); }
  bool IsWestOf(const CTilePt& other) const { return GetColumn() < other.GetColumn(); }
  bool IsEastOf(const CTilePt& other) const { return GetColumn() > other.GetColumn(); }

  // The line direction of two neighbouring tiles (wall blocking): 3 along x (also for equal
  // tiles), 1 along y, else the compass word of a against b, else 8.
  static int GetDirection(CTilePt& a, CTilePt& b);
  // The compass step (0-7) that best leads from one tile to the other; 8 for the same tile.
  static int GetTileDirection(const CTilePt& from, const CTilePt& to);

  static CTilePt sDirections[8];

 private:
  int16_t m_x;
  int16_t m_y;
  int16_t m_level;
};

struct TilePt {
  int x;
  int y;
  TilePt() {}
  TilePt(int px, int py) : x(px), y(py) {}
};

class FTileRect {
 public:
  FInt bottom;  // y end, exclusive
  FInt right;   // x end, exclusive
  FInt top;
  FInt left;

  FTileRect() {}  // leaves the edges unset
  FTileRect(const FTileRect&) = default;
  FTileRect& operator=(const FTileRect&) = default;

  // Whole tiles.
  void Set(int l, int t, int r, int b);
  // Raw values.
  void SetWhole(int l, int t, int r, int b);
  void GetWholeRect(IRect* rect) const;
  FTileRect& operator+=(const FTilePt& offset);
  bool ContainsPt(const FTilePt& point) const;
  // True when the two overlap with a non-empty area.
  bool Sect(const FTileRect& other) const;
  // Quarter turns by an object direction (2, 4, 6); other values leave the rectangle as it is.
  void Rotate(int direction);
};

// Adds the step of the object direction (its low 3 bits) to x and y.
void OffsetCoordsInDirection(int direction, int& x, int& y);
// Rotates the pair about the origin by the direction's quarter turns: 0 (x, y), 2 (-y, x),
// 4 (-x, -y), 6 (y, -x); an odd direction sets both to 0.
void CardinalRotateCoords(int direction, int& x, int& y);
void CardinalRotateCoords(int direction, float& x, float& y);
