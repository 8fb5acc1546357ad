/*
 * Turns a dragged wall line, given as two world points, into tiles, a facing side and a room, and
 * tallies what is removed along it. World points become tile pairs first. The pair can then be put
 * in one fixed order, so that a line gives the same tiles whichever way it was dragged. The
 * functions keep no state of their own; the room lookup alone reads the current fixed world.
 */
#include "game/interactor/WallGeometry.h"

#include <cmath>
#include <utility>

#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/ETuksCam.h"

namespace InteractorModule {

namespace {

// The compass direction a quarter turn from each direction (8 stays none).
constexpr int kPerpendicular[9] = {2, 3, 1, 0, 7, 6, 4, 5, 8};

}  // namespace

// A linear search, so entries stay in first-seen order: patterns 5, 7, 5 leave 5 counted twice,
// then 7 once.
void IncrementSellCountForPattern(int pattern, std::vector<PatternSellCount>& counts) {
  for (PatternSellCount& entry : counts) {
    if (entry.pattern == pattern) {
      ++entry.count;
      return;
    }
  }
  counts.push_back({pattern, 1});
}

void IncrementSellCountForStyle(int style, std::vector<FenceSellCount>& counts) {
  for (FenceSellCount& entry : counts) {
    if (entry.style == style) {
      ++entry.count;
      return;
    }
  }
  counts.push_back({style, 1});
}

int GetVisibleSideOfWall(const EVec3& view, const EVec3& a, const EVec3& b, EVec3* offset) {
  // The ends are ordered first so that the normal, and with it the side number, does not depend on
  // the drag direction.
  float ax = a.x, ay = a.y, bx = b.x, by = b.y;
  if (ax == bx) {
    if (ay > by) std::swap(ay, by);
  } else if (ay == by) {
    if (ax > bx) std::swap(ax, bx);
  } else {
    const float slope = (by - ay) / (bx - ax);
    if ((slope > 0.0f && bx < ax) || (slope <= 0.0f && ay > by)) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
  }
  // For a wall from (10, 12) to (14, 12) the normal is (0, -1): a view vector with negative y
  // gives side 1 and offset (0, -0.25). A wall of no length has a zero normal and gives side 0.
  float nx = by - ay, ny = -(bx - ax);
  const float nl = std::sqrt(nx * nx + ny * ny);
  if (nl > 0.0f) nx /= nl, ny /= nl;
  float vx = view.x, vy = view.y;
  const float vl = std::sqrt(view.x * view.x + view.y * view.y + view.z * view.z);
  if (vl > 0.0f) vx /= vl, vy /= vl;
  const int side = vx * nx + vy * ny > 0.0f ? 1 : 0;
  if (offset != nullptr) {
    *offset = EVec3(-0.25f * nx, -0.25f * ny, 0.0f);
    if (side == 1) *offset = EVec3(0.25f * nx, 0.25f * ny, 0.0f);
  }
  return side;
}

int GetVisibleSideOfWall(const ETuksCam* camera, const EVec3& a, const EVec3& b, EVec3* offset) {
  // The vector runs from target to eye. Without a camera it is vertical, which always gives side
  // 0.
  const EVec3 view = camera != nullptr ? camera->GetEye() - camera->GetTarget()
                                       : EVec3(0.0f, 0.0f, 1.0f);
  return GetVisibleSideOfWall(view, a, b, offset);
}

void ConvertVertsToTiles(const EVec3& a, const EVec3& b, CTilePt& ta, CTilePt& tb) {
  float px = a.x - 0.5f, py = a.y + 0.5f, qx = b.x - 0.5f, qy = b.y + 0.5f;
  const float dx = b.x - a.x, dy = b.y - a.y;
  const int sx = dx < 0.0f ? -1 : 1, sy = dy < 0.0f ? -1 : 1;
  // Both ends shift alike, into the tiles the drag enters: along x from 10 to 14, px becomes 10.5,
  // but from 14 to 10 it stays 13.5.
  if (dx == 0.0f) {
    if (sy > 0) py += 1.0f, qy += 1.0f;
    px += 1.0f, qx += 1.0f, py -= 1.0f, qy -= 1.0f;
  } else if (dy == 0.0f) {
    if (sx <= 0) px -= 1.0f, qx -= 1.0f;
    px += 1.0f, qx += 1.0f;
  } else if (sx < 0 && sy < 0) {
    py -= 1.0f, qy -= 1.0f;
  } else if (sx > 0 && sy < 0) {
    px += 1.0f, qx += 1.0f, py -= 1.0f, qy -= 1.0f;
  } else if (sx > 0 && sy > 0) {
    px += 1.0f, qx += 1.0f;
  }
  // The axes swap here: world y becomes tile x, and world x becomes tile y.
  ta.Set(py, px, 1);
  tb.Set(qy, qx, 1);
}

void GetAdjacentTileCoordinates(int direction, int n, EVec3& p) {
  const float d = float(n);
  switch (direction) {
    case 0: p.x -= d; break;
    case 1: p.x += d; break;
    case 2: p.y -= d; break;
    case 3: p.y += d; break;
    case 4: p.x -= d, p.y -= d; break;
    case 5: p.x += d, p.y += d; break;
    case 6: p.x -= d, p.y += d; break;
    case 7: p.x += d, p.y -= d; break;
    default: break;
  }
}

unsigned char GetRoomIdFromPoint(CTilePt& tile) {
  cFixedWorld* world = GetFixedWorld();
  if (world == nullptr) return 0;
  if (world->GetRoomManagerFromPosition(tile.GetEVec3M()) == nullptr) return 0;
  return static_cast<unsigned char>(world->GetRoomIdFromPoint(tile));
}

void ForcePointDir(CTilePt& a, CTilePt& b) {
  const CTilePt old = a;
  if (a.GetX() == b.GetX()) {
    if (a.GetY() > b.GetY()) std::swap(a, b);
    // A changed first point means the ends were swapped. The shift of one then matches a forward
    // drag: tile y 13 to 9 becomes 10 to 14.
    if (a != old) a.SetY(a.GetY() + 1), b.SetY(b.GetY() + 1);
  } else if (a.GetY() == b.GetY()) {
    if (a.GetX() > b.GetX()) std::swap(a, b);
    if (a != old) a.SetX(a.GetX() + 1), b.SetX(b.GetX() + 1);
  } else {
    const float slope = float(b.GetY() - a.GetY()) / float(b.GetX() - a.GetX());
    if (slope > 0.0f) {
      if (a.GetX() > b.GetX()) {
        std::swap(a, b);
        a.Set(a.GetX() + 1, a.GetY() + 1), b.Set(b.GetX() + 1, b.GetY() + 1);
      }
    } else if (a.GetY() > b.GetY()) {
      std::swap(a, b);
      a.Set(a.GetX() - 1, a.GetY() + 1), b.Set(b.GetX() - 1, b.GetY() + 1);
    }
  }
}

void ZemGetAdjacentTile(TileWallsSegment& segment, bool sideIsZero, DiagonalSideSelector& side,
                        CTilePt& a, CTilePt& b) {
  // Diagonals only set the side and leave both tiles alone; straight segments never write it, so
  // the caller's value stands.
  if (segment == kWallDiagonal10) {
    side = sideIsZero ? 2 : 4;
    return;
  }
  if (segment == kWallDiagonal20) {
    side = sideIsZero ? 1 : 3;
    return;
  }
  const int dir = CTilePt::GetTileDirection(a, b);
  const int perpendicular = kPerpendicular[dir >= 0 && dir <= 8 ? dir : 8];
  const CTilePt step = perpendicular < 8 ? CTilePt::sDirections[perpendicular] : CTilePt();
  // The same wall is renamed from the tile across it, so segment and tiles must change together.
  if (segment == 1 && !sideIsZero) {
    segment = TileWalls::GetOppositeSegment(segment);
    a -= step, b -= step;
  } else if (segment == 2 && sideIsZero) {
    segment = TileWalls::GetOppositeSegment(segment);
    a += step, b += step;
  }
}

}  // namespace InteractorModule
