/*
 * Moves positions between whole tiles, raw sixteenths of a tile and world-space floats, and
 * answers distance, direction and overlap questions about them. Floats enter through
 * TruncateToInt, and sums and products of raw values go through the Wrap helpers, so out-of-range
 * input has a defined result. Building a CTilePt from an FTilePt drops the fraction, and ToFTilePt
 * returns to the middle of the tile. Two direction numberings live side by side, kObjectSteps and
 * sDirections, and must not be mixed: 1 is (1, -1) in the first and (0, 1) in the second.
 */
#include "game/simulator/objects/TileCoordinates.h"

#include <cmath>

#include "game/simulator/files/IRect.h"

namespace {

// The steps of the object directions 0-7.
constexpr int kObjectSteps[8][2] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                    {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};

// Two's-complement wrapping arithmetic on 32-bit values.
inline int32_t WrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t WrapSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
inline int32_t WrapMul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
// INT32_MIN has no positive counterpart and stays INT32_MIN.
inline int32_t WrapNeg(int32_t a) { return int32_t(0u - uint32_t(a)); }

// Truncation towards zero of a float, saturating at the 32-bit range (NaN gives 0).
int32_t TruncateToInt(float value) {
  // NaN is the one value unequal to itself. The range tests have to come before the cast, because
  // converting an out-of-range float to an integer is undefined in C++.
  if (!(value == value)) return 0;
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return int32_t(value);
}

bool FitsInt16(int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

// An x or y for the range-limited constructors: 0 when outside 16 bits.
int16_t Limit16(int64_t v) { return FitsInt16(v) ? int16_t(v) : int16_t(0); }

}  // namespace

// FInt ------------------------------------------------------------------------------------------

void FInt::SetInteger(int whole) { m_value = int32_t(uint32_t(whole) << 4) | (m_value & 15); }

// Truncation here differs from the flooring in Integer(): -0.05 becomes raw 0, so it lands in tile
// 0, not tile -1.
void FInt::SetFromFloat(const float& value) { m_value = TruncateToInt(value * 16.0f); }

// FTilePt ---------------------------------------------------------------------------------------

FTilePt::FTilePt(int direction)
    : x(kObjectSteps[direction & 7][0] * 16), y(kObjectSteps[direction & 7][1] * 16) {}

// For results that are not negative, the added 0.5 turns truncation into rounding to the nearest
// sixteenth: raw 16 and 33 at t = 0.5 give 24.5 + 0.5, stored as 25.
FTilePt::FTilePt(const FTilePt& a, const FTilePt& b, float t) {
  const float ax = float(a.x.Raw()), ay = float(a.y.Raw());
  x = FInt(TruncateToInt(ax + t * (float(b.x.Raw()) - ax) + 0.5f));
  y = FInt(TruncateToInt(ay + t * (float(b.y.Raw()) - ay) + 0.5f));
}

void FTilePt::Set(int wholeX, int wholeY) {
  x = FInt(WrapMul(wholeX, 16));
  y = FInt(WrapMul(wholeY, 16));
}

// Unlike Set, which multiplies by 16, this takes sixteenths: a point of 16 is one tile.
void FTilePt::SetWholePoint(const IPoint& point) {
  x = FInt(point.x);
  y = FInt(point.y);
}

void FTilePt::GetWholePoint(IPoint* point) const {
  point->x = x.Raw();
  point->y = y.Raw();
}

void FTilePt::SetFromWorldSpace(const EVec3& v) {
  x.SetFromFloat(v.y);
  y.SetFromFloat(v.x);
}

void FTilePt::CenterOnTile() {
  x.SetFrac(8);
  y.SetFrac(8);
}

FTilePt& FTilePt::operator+=(const FTilePt& other) {
  x = FInt(WrapAdd(x.Raw(), other.x.Raw()));
  y = FInt(WrapAdd(y.Raw(), other.y.Raw()));
  return *this;
}

FTilePt& FTilePt::operator-=(const FTilePt& other) {
  x = FInt(WrapSub(x.Raw(), other.x.Raw()));
  y = FInt(WrapSub(y.Raw(), other.y.Raw()));
  return *this;
}

FTilePt& FTilePt::operator*=(int factor) {
  x = FInt(WrapMul(x.Raw(), factor));
  y = FInt(WrapMul(y.Raw(), factor));
  return *this;
}

// Large distances wrap: 32768 raw (2048 tiles) apart on both axes sums to 2^31, which comes back
// as INT32_MIN.
int FTilePt::SquareDist(const FTilePt& other) const {
  const int32_t dx = WrapSub(x.Raw(), other.x.Raw());
  const int32_t dy = WrapSub(y.Raw(), other.y.Raw());
  return WrapAdd(WrapMul(dx, dx), WrapMul(dy, dy));
}

// The result is in sixteenths despite the name: tiles 1 and 3 give 32. The 64-bit subtraction
// keeps the absolute value exact until the final cast.
int FTilePt::GetWholeXDelta(const FTilePt& other) const {
  const int64_t d = int64_t(x.Raw()) - other.x.Raw();
  return int32_t(uint32_t(d < 0 ? -d : d));
}

int FTilePt::GetWholeYDelta(const FTilePt& other) const {
  const int64_t d = int64_t(y.Raw()) - other.y.Raw();
  return int32_t(uint32_t(d < 0 ? -d : d));
}

// Works out the sector as if both deltas were positive (2, 3 or 4), then mirrors it for negative x
// and then negative y. The second mirror relies on the first: (-16, -10) starts as 3 since 2 * 10
// >= 16, becomes 5, then 7.
int FTilePt::GetApproximateDirection(const FTilePt& to) const {
  const int64_t dx = int64_t(to.x.Raw()) - x.Raw();
  const int64_t dy = int64_t(to.y.Raw()) - y.Raw();
  const int64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  int direction = ay > 2 * ax ? 4 : (2 * ay >= ax ? 3 : 2);
  if (dx < 0) {
    if (direction == 2) direction = 6;
    if (direction == 3) direction = 5;
  }
  if (dy < 0) {
    if (direction == 3) {
      direction = 1;
    } else if (direction == 4) {
      direction = 0;
    } else if (direction == 5) {
      direction = 7;
    }
  }
  return direction;
}

int FTilePt::GetApproximateDirection() const {
  return FTilePt(0, 0).GetApproximateDirection(*this);
}

// CTilePt ---------------------------------------------------------------------------------------

CTilePt CTilePt::sDirections[8] = {
    CTilePt(0, -1, 0),  CTilePt(0, 1, 0), CTilePt(-1, 0, 0), CTilePt(1, 0, 0),
    CTilePt(-1, -1, 0), CTilePt(1, 1, 0), CTilePt(1, -1, 0), CTilePt(-1, 1, 0),
};

// 40000 is stored as 0, not wrapped to -25536. The level has no such check and simply keeps its
// low 16 bits.
CTilePt::CTilePt(int x, int y, int level)
    : m_x(Limit16(x)), m_y(Limit16(y)), m_level(int16_t(level)) {}

CTilePt::CTilePt(float x, float y, int level)
    : m_x(Limit16(TruncateToInt(x))), m_y(Limit16(TruncateToInt(y))), m_level(int16_t(level)) {}

// Keeps x as x and y as y, unlike FTilePt::SetFromWorldSpace, which swaps them.
CTilePt::CTilePt(const EVec3& v)
    : m_x(int16_t(TruncateToInt(v.x))), m_y(int16_t(TruncateToInt(v.y))), m_level(1) {}

CTilePt::CTilePt(const FTilePt& point, int level)
    : m_x(int16_t(point.x.Integer())), m_y(int16_t(point.y.Integer())), m_level(int16_t(level)) {}

// The direction is range-checked rather than masked, so 8 or a negative value leaves (0, 0). The
// step is read from sDirections, so that table must be initialised before this constructor runs.
CTilePt::CTilePt(eCTilePtDir direction, int level) : m_x(0), m_y(0), m_level(int16_t(level)) {
  if (direction >= 0 && direction < 8) {
    m_x = sDirections[direction].m_x;
    m_y = sDirections[direction].m_y;
  }
}

// Wraps where the float constructor would store 0: a huge x saturates to INT32_MAX, whose low 16
// bits store -1.
void CTilePt::Set(float x, float y, int level) { Set(TruncateToInt(x), TruncateToInt(y), level); }

// The int arguments pick the constructor that scales by 16, so tile 3 becomes raw 48 + 8 = 56.
FTilePt CTilePt::ToFTilePt() const {
  FTilePt point{int(m_x), int(m_y)};
  point.CenterOnTile();
  return point;
}

// Past the range this differs from operator+: 32767 + 1 becomes -32768 here and 0 there.
CTilePt& CTilePt::operator+=(const CTilePt& other) {
  Set(m_x + other.m_x, m_y + other.m_y);
  return *this;
}

CTilePt& CTilePt::operator-=(const CTilePt& other) {
  Set(m_x - other.m_x, m_y - other.m_y);
  return *this;
}

CTilePt CTilePt::operator+(const CTilePt& other) const {
  return CTilePt(m_x + other.m_x, m_y + other.m_y, int(m_level));
}

CTilePt CTilePt::operator-(const CTilePt& other) const {
  return CTilePt(m_x - other.m_x, m_y - other.m_y, int(m_level));
}

// Rows are compared before columns, once tiles sharing a y or an x are handled. A diagonal result
// is the step leading from a to b: a = (1, 1), b = (0, 0) gives 4, the step (-1, -1).
int CTilePt::GetDirection(CTilePt& a, CTilePt& b) {
  if (b.m_y == a.m_y) return 3;
  if (b.m_x == a.m_x) return 1;
  if (a.IsSouthOf(b)) return 4;
  if (a.IsNorthOf(b)) return 5;
  if (a.IsEastOf(b)) return 7;
  if (a.IsWestOf(b)) return 6;
  return 8;
}

// Compares how far the target lies off each axis (ax, ay) and each diagonal (hc, hr), and takes
// the line it strays from least. One diagonal step changes a row or column by 2, hence the
// halving. From (0, 0) to (1, -5), ax = 1, hc = 3 and hr = 2, so the answer is 0, straight along
// y.
int CTilePt::GetTileDirection(const CTilePt& from, const CTilePt& to) {
  if (from == to) return 8;
  const int dx = to.m_x - from.m_x, dy = to.m_y - from.m_y;
  const int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  const int dc = to.GetColumn() - from.GetColumn(), dr = to.GetRow() - from.GetRow();
  const int hc = (dc < 0 ? -dc : dc) / 2, hr = (dr < 0 ? -dr : dr) / 2;
  if (ax < ay && ax <= hc && ax <= hr) return dy < 0 ? 0 : 1;
  if (ay < ax && ay <= hc && ay <= hr) return dx < 0 ? 2 : 3;
  if (hc < ax && hc < ay && hc < hr) return to.GetRow() < from.GetRow() ? 4 : 5;
  return to.GetColumn() >= from.GetColumn() ? 6 : 7;
}

// FTileRect -------------------------------------------------------------------------------------

void FTileRect::Set(int l, int t, int r, int b) {
  SetWhole(WrapMul(l, 16), WrapMul(t, 16), WrapMul(r, 16), WrapMul(b, 16));
}

void FTileRect::SetWhole(int l, int t, int r, int b) {
  left = FInt(l);
  top = FInt(t);
  right = FInt(r);
  bottom = FInt(b);
}

void FTileRect::GetWholeRect(IRect* rect) const {
  rect->top = top.Raw();
  rect->left = left.Raw();
  rect->bottom = bottom.Raw();
  rect->right = right.Raw();
}

FTileRect& FTileRect::operator+=(const FTilePt& offset) {
  left = FInt(WrapAdd(left.Raw(), offset.x.Raw()));
  right = FInt(WrapAdd(right.Raw(), offset.x.Raw()));
  top = FInt(WrapAdd(top.Raw(), offset.y.Raw()));
  bottom = FInt(WrapAdd(bottom.Raw(), offset.y.Raw()));
  return *this;
}

bool FTileRect::ContainsPt(const FTilePt& point) const {
  return left.Raw() <= point.x.Raw() && point.x.Raw() < right.Raw() && top.Raw() <= point.y.Raw() &&
         point.y.Raw() < bottom.Raw();
}

// The comparisons are strict, so rectangles that merely share an edge do not intersect.
bool FTileRect::Sect(const FTileRect& other) const {
  return top.Raw() < other.bottom.Raw() && bottom.Raw() > other.top.Raw() &&
         left.Raw() < other.right.Raw() && other.left.Raw() < right.Raw();
}

// Negating an edge reverses the order, so opposite edges trade places to keep left below right:
// left 0, top 0, right 32, bottom 16 turned by 2 becomes left -16, top 0, right 0, bottom 32. The
// direction is not masked, so 10 does nothing here, although CardinalRotateCoords treats it as 2.
void FTileRect::Rotate(int direction) {
  const int32_t l = left.Raw(), t = top.Raw(), r = right.Raw(), b = bottom.Raw();
  switch (direction) {
    case 2:
      SetWhole(WrapNeg(b), l, WrapNeg(t), r);
      break;
    case 4:
      SetWhole(WrapNeg(r), WrapNeg(b), WrapNeg(l), WrapNeg(t));
      break;
    case 6:
      SetWhole(t, WrapNeg(r), b, WrapNeg(l));
      break;
    default:
      break;
  }
}

// Free functions --------------------------------------------------------------------------------

void OffsetCoordsInDirection(int direction, int& x, int& y) {
  // The step is 1 in the caller's own unit, whereas FTilePt(direction) steps by 16 raw.
  x = WrapAdd(x, kObjectSteps[direction & 7][0]);
  y = WrapAdd(y, kObjectSteps[direction & 7][1]);
}

void CardinalRotateCoords(int direction, int& x, int& y) {
  // Both inputs are copied first because x is overwritten before y is computed from it.
  const int32_t ox = x, oy = y;
  switch (direction & 7) {
    case 0:
      break;
    case 2:
      x = WrapNeg(oy), y = ox;
      break;
    case 4:
      x = WrapNeg(ox), y = WrapNeg(oy);
      break;
    case 6:
      x = oy, y = WrapNeg(ox);
      break;
    default:
      x = 0, y = 0;
      break;
  }
}

void CardinalRotateCoords(int direction, float& x, float& y) {
  const float ox = x, oy = y;
  switch (direction & 7) {
    case 0:
      break;
    case 2:
      x = -oy, y = ox;
      break;
    case 4:
      x = -ox, y = -oy;
      break;
    case 6:
      x = oy, y = -ox;
      break;
    default:
      x = 0, y = 0;
      break;
  }
}
