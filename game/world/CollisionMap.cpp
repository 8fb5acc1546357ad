/*
 * Moves a circle from one world point to another and finds where walls, unroutable ground or
 * objects stop it. DoesCollideEnvironment scans the tiles around the step, asks IsMoveBlocked
 * about each facing edge and keeps the closest hit; if the ground at the destination is bad,
 * FindRoutingBoundary looks for the edge of the good ground instead. DoesCollideObject does the
 * same for objects. The ground probes share m_lastHit, which a later probe overwrites, so the
 * order of calls matters. Tile x is world y and tile y is world x throughout.
 */
#include "game/world/CollisionMap.h"

#include <algorithm>
#include <cmath>

#include "game/level/EIStaticModel.h"
#include "game/level/ERLevel.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/PresentationHooks.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/EHouse.h"
#include "game/world/SweptCircle.h"
#include "game/world/WallIds.h"

// Written by IsMeshUnroutable and read straight afterwards as the bad hit of the boundary search.
RaycastLastHit CollisionMap::m_lastHit;

namespace {

// Bit of a ground triangle's flags, and of a tile's flags, for ground persons may not walk on.
constexpr uint32_t kNotRoutable = 0x10;
constexpr float kProbeHeight = 2.0f;

bool ProbeLevel(const EVec3& point, float height, float& z, RaycastLastHit* hit) {
  return ERLevel::FindOuterLotIntersectionDown(point, height, z, hit, false);
}

// Goes through the replaceable s_groundProbe. The height found is dropped; callers work from the
// hit record.
bool Probe(const EVec3& point, RaycastLastHit* hit) {
  float z = 0.0f;
  return CollisionMap::s_groundProbe(point, kProbeHeight, z, hit);
}

bool NotRoutable(const RaycastLastHit& hit) { return (hit.surfaceFlags & kNotRoutable) != 0; }

// The tile's segment as a world-order segment A -> B (one-sided tests meet it from the side its
// normal faces: the edges from outside the tile's own half-plane in the direction of travel).
void SegmentEnds(TileWallsSegment segment, int tx, int ty, EVec2& a, EVec2& b) {
  const float x = static_cast<float>(tx), y = static_cast<float>(ty);
  switch (segment) {
    case kWallYMinus: a = EVec2(y, x + 1.0f), b = EVec2(y, x); break;
    case kWallYPlus: a = EVec2(y + 1.0f, x), b = EVec2(y + 1.0f, x + 1.0f); break;
    // Tile (2, 3) gives the segment (3, 2) to (4, 2) here: tile y becomes world x. Swapping the
    // ends would turn the side from which a one-sided test meets it.
    case kWallXMinus: a = EVec2(y, x), b = EVec2(y + 1.0f, x); break;
    case kWallXPlus: a = EVec2(y + 1.0f, x + 1.0f), b = EVec2(y, x + 1.0f); break;
    case kWallDiagonal10: a = EVec2(y, x + 1.0f), b = EVec2(y + 1.0f, x); break;
    // Takes the other diagonal; callers pass only the four edges and the two diagonals.
    default: a = EVec2(y, x), b = EVec2(y + 1.0f, x + 1.0f); break;
  }
}

// A door locked against the person: the locked style, when the debug option that opens every
// door is off, for a person of the selected person's family.
bool LockedAgainst(WallStyle style, cXPerson* person) {
  const auto& hooks = cXObject::sPresentationHooks;
  if (hooks.debugOption != nullptr && hooks.debugOption("enable_allow_piemenu_for_object_in_other_room"))
    return false;
  if (!IsDoorLocked(style) || person == nullptr) return false;
  GameFlowService* flow = GetGameFlowService();
  // Casting a null person gives null, so a missing flow service, no selection and a selection of
  // another class all end in the door not being locked.
  auto* selected = dynamic_cast<cXPerson*>(flow != nullptr ? flow->GetSelectedPerson() : nullptr);
  if (selected == nullptr) return false;
  const Neighbor* mine = person->GetNeighbor();
  const Neighbor* theirs = selected->GetNeighbor();
  if (mine == nullptr || theirs == nullptr) return false;
  return mine->GetFamily() == theirs->GetFamily();
}

// The low and high tile index a coordinate range covers, grown by the radius and one tile.
void TileRange(float a, float b, float r, int& low, int& high) {
  // The 0.01 keeps a circle that just touches a tile border from counting the next tile.
  // Coordinates 2.5 and 3.2 with radius 0.3 cover 2.2 to 3.5, tiles 2 to 3, and the extra tile on
  // each side makes it 1 to 4.
  low = static_cast<int>(std::min(a, b) - r + 0.01f) - 1;
  high = static_cast<int>(std::max(a, b) + r - 0.01f) + 1;
}

EVec2 Slide(const EVec2& to, const EVec2& d, const Intersection& hit) {
  const EVec2& n = hit.normal;
  // Pushes the destination back along the normal by the part of the step that went into the wall,
  // so the movement along the wall is kept. For step (1, 1), normal (-1, 0) and time 0.5 the push
  // is 0.505: x ends at 0.495 instead of 1, y is unchanged. The factor 1.01 leaves a small gap to
  // the wall.
  return to + n * (((-d) * n) * (1.0f - hit.time) * 1.01f);
}

// The model the ground triangles of hit records are read from: the current level's first instance
// after its sky domes.
// The current house's level (null without one).
const ERLevel* HouseLevel() {
  // Without a current house there is no level, and the boundary test then finds no shared
  // vertices.
  EHouse* house = EHouse::GetCurrentHouse();
  return house != nullptr ? house->GetCurrentERLevel() : nullptr;
}

}  // namespace

// A pointer rather than a direct call, so the ground query can be exchanged without touching its
// users.
CollisionMap::GroundProbe CollisionMap::s_groundProbe = ProbeLevel;

void CollisionMap::InstallHooks() {
  CollisionMapHooks& hooks = GetCollisionMapHooks();
  hooks.collideEnvironment = DoesCollideEnvironment;
  hooks.collideObject = DoesCollideObject;
  hooks.isLocationGood = IsLocationGood;
  hooks.reset = ResetCollisionMap;
}

bool CollisionMap::IsMeshUnroutable(const EVec3& pos) {
  // No ground at all counts as unroutable. The record stays in m_lastHit for the boundary search.
  if (!Probe(pos, &m_lastHit)) return true;
  return NotRoutable(m_lastHit);
}

bool CollisionMap::IsMoveBlocked(const EVec3& pos, int tileX, int tileY, int level,
                                 bool ignoreWalls, bool checkMesh, bool& blocked,
                                 TileWallsSegment segment, cXPerson* person) {
  const cFixedWorld* world = GetFixedWorld();
  // Without a world nothing blocks, whereas a tile outside the world blocks even when walls are
  // ignored.
  if (world == nullptr) return false;
  const CTilePt tile(tileX, tileY, level);
  if (world->OutOfBounds(tile)) return true;
  if ((world->GetFlags(tile) & kNotRoutable) != 0 && !ignoreWalls) {
    // Returning true with blocked still false makes the caller treat the edge as solid and test
    // the circle against it. Setting blocked means the destination itself is bad, and no edge is
    // tested.
    if (!checkMesh) return true;
    // The probe is at the destination, not in this tile: the flagged tile only prompts the look at
    // the ground triangles.
    blocked = IsMeshUnroutable(pos);
    return blocked;
  }
  if (ignoreWalls) return false;
  const TileWalls walls = world->GetWall(tile);
  if (!walls.HasWall(segment)) return false;
  const WallStyle style = walls.GetStyle(segment);
  // An ordinary wall stops everyone; a door only the persons it is locked against.
  if (!IsDoorlikeStyle(style)) return true;
  return LockedAgainst(style, person);
}

bool CollisionMap::DoesCollideEnvironment(const EVec2& from, const EVec2& to, cXPerson* person,
                                          float radius, bool slide, bool ignoreWalls,
                                          bool checkMesh, EVec2& out, RaycastLastHit* lastHit) {
  // Without a person the ground story is tested.
  const int level = person != nullptr ? person->GetLevel() : 1;
  if (from == to) return false;
  const cFixedWorld* world = GetFixedWorld();
  const EVec2 d = to - from;
  Intersection closest;
  bool result = false, diagonalHit = false, blocked = false;
  int xLow, xHigh, yLow, yHigh;
  // Tile x is covered by the world y range, and the other way round.
  TileRange(from.y, to.y, radius, xLow, xHigh);
  TileRange(from.x, to.x, radius, yLow, yHigh);
  const EVec3 destination(to.x, to.y, 0.0f);
  // Tests the circle's path against one segment and keeps the hit if it is nearer than those
  // before. The final position depends on the closest hit, not on the order of the tiles.
  const auto testSegment = [&](TileWallsSegment segment, int tx, int ty, bool twoSided) {
    EVec2 a, b;
    SegmentEnds(segment, tx, ty, a, b);
    Intersection hit;
    if (!GetCircleSegmentClosedIX(from, radius, d, a, b, hit, twoSided)) return false;
    closest.AssignIfCloser(hit);
    return true;
  };
  for (int tx = xLow; tx <= xHigh && !blocked; ++tx) {
    for (int ty = yLow; ty <= yHigh && !blocked; ++ty) {
      // Only the two edges facing the movement are tested. Moving towards larger world x meets the
      // low tile y side; the opposite edge would be met from behind.
      const TileWallsSegment edges[2] = {d.x > 0.0f ? kWallYMinus : kWallYPlus,
                                         d.y > 0.0f ? kWallXMinus : kWallXPlus};
      for (TileWallsSegment segment : edges) {
        if (blocked) break;
        if (!IsMoveBlocked(destination, tx, ty, level, ignoreWalls, checkMesh, blocked, segment,
                           person)) {
          continue;
        }
        result |= blocked;
        // A blocking edge counts only if the circle reaches it during this step.
        if (!blocked && testSegment(segment, tx, ty, false)) result = true;
      }
      const CTilePt tile(tx, ty, level);
      // IsMoveBlocked covers the straight edges alone, so the diagonals need their own pass, with
      // the bounds checked again before the wall is read.
      if (world == nullptr || ignoreWalls || world->OutOfBounds(tile)) continue;
      const TileWalls walls = world->GetWall(tile);
      TileWallsSegment diagonal = 0;
      if (walls.HasWall(kWallDiagonal10)) {
        diagonal = kWallDiagonal10;
      } else if (walls.HasWall(kWallDiagonal20)) {
        diagonal = kWallDiagonal20;
      }
      // Tested from both sides, since a mover can stand on either side of a diagonal inside the
      // tile.
      if (diagonal != 0 && testSegment(diagonal, tx, ty, true)) result = diagonalHit = true;
    }
  }
  if (!result) return false;
  // Comes before the segment result because closest may hold no hit at all in this case.
  if (blocked) {
    // The ground below the destination is not routable: the step ends at the edge of the good
    // ground when the mover's last good ground hit lies in the world, else where it began.
    const WorldLayout* layout = WorldLayout::GetInstance();
    if (lastHit != nullptr && lastHit->vector.x < static_cast<float>(layout->GetWorldSizeX()) &&
        lastHit->vector.y < static_cast<float>(layout->GetWorldSizeY())) {
      // m_lastHit still holds the probe at the destination that set blocked; another probe in
      // between would replace the bad end of the search.
      FindRoutingBoundary(4, *lastHit, m_lastHit, radius, EVec3(d.x, d.y, 0.0f), out);
    } else {
      out = from;
    }
    return true;
  }
  // Sliding starts from the destination and takes back the blocked part; stopping goes along the
  // step to the time of contact.
  out = slide ? Slide(to, d, closest) : from + d * closest.time;
  if (diagonalHit) HandleDiagonalCollision(out, radius);
  return true;
}

bool CollisionMap::DoesCollideObject(const EVec2& from, const EVec2& to, int level, float radius,
                                     bool slide, EVec2& out) {
  // The step is turned into tile order, the order in which the object rectangles are given.
  const EVec2 F(from.y, from.x), T(to.y, to.x);
  const EVec2 low(std::min(F.x, T.x) - radius, std::min(F.y, T.y) - radius);
  const EVec2 high(std::max(F.x, T.x) + radius, std::max(F.y, T.y) + radius);
  ObjectSimLink* link = GetObjectSimLink();
  ObjectModule* objects = link != nullptr ? link->GetObjectModule() : nullptr;
  if (objects == nullptr) return false;
  Intersection closest;
  bool collided = false;
  for (int x = static_cast<int>(low.x); x <= static_cast<int>(high.x); ++x) {
    for (int y = static_cast<int>(low.y); y <= static_cast<int>(high.y); ++y) {
      const CTilePt tile(x, y, level);
      for (cXObject* object = objects->GetObjectFromID(objects->GetTileObjectID(tile));
           object != nullptr; object = object->GetNextObjectSibling()) {
        // Filtered out before the rectangle is computed: doors are left to the wall test, and
        // persons are not obstacles here.
        if (object->CanIntersectPeople() || !object->IsInWorld() || object->GetLevel() != level ||
            object->IsPerson() || object->IsDoor()) {
          continue;
        }
        FTileRect rect;
        object->ComputeRect(object->GetLocation(), &rect);
        const EVec2 c0(rect.left.ToFloat(), rect.top.ToFloat());
        const EVec2 c1(rect.right.ToFloat(), rect.bottom.ToFloat());
        Intersection hit;
        if (GetCircleRectangleIX(F, radius, T - F, c0, c1, hit)) {
          collided = true;
          closest.AssignIfCloser(hit);
        }
      }
    }
  }
  if (!collided) return false;
  const EVec2 d = to - from;
  if (slide) {
    Intersection world = closest;
    // The normal is still in tile order and is swapped back for the slide in world order. The
    // hit's time is a fraction of the step and needs no change.
    world.normal = EVec2(closest.normal.y, closest.normal.x);
    out = Slide(to, d, world);
  } else {
    out = from + d * closest.time;
  }
  return true;
}

void CollisionMap::HandleDiagonalCollision(EVec2& pos, float radius) {
  // Moves each axis clear of the nearest tile border or middle line, with one correction at most
  // and borders before the middle. With radius 0.2, 2.1 becomes 2.2, 2.4 becomes 2.3 and 2.6
  // becomes 2.7.
  for (int i = 0; i < 2; ++i) {
    float& c = pos[i];
    const float f = std::floor(c);
    const float middle = f + 0.5f;
    if (c - radius < f) {
      c = f + radius;
    } else if (c + radius > f + 1.0f) {
      c = f + 1.0f - radius;
    } else if (c > middle && c - radius < middle) {
      c = middle + radius;
    } else if (c < middle && c + radius > middle) {
      c = middle - radius;
    }
  }
}

bool CollisionMap::IsLocationGood(const CTilePt& tile, bool skipFlags, bool checkMesh) {
  const cFixedWorld* world = GetFixedWorld();
  // The bounds are tested even when the flags are to be skipped.
  if (world == nullptr || world->OutOfBounds(tile)) return false;
  if (skipFlags) return true;
  if ((world->GetFlags(tile) & kNotRoutable) == 0) return true;
  // Without the ground check a flagged tile is bad as a whole; with it the ground at the tile's
  // point decides.
  if (!checkMesh) return false;
  // The ground is probed at the tile's point in world order, as every other probe here.
  return !IsMeshUnroutable(EVec3(tile.GetYf(), tile.GetXf(), 0.0f));
}

void CollisionMap::FindRoutingBoundary(int rounds, const RaycastLastHit& goodHit,
                                       RaycastLastHit& badHit, float radius, const EVec3& dir,
                                       EVec2& out) {
  (void)dir;
  // Set first, so the early return below leaves the mover at its last good point.
  out = EVec2(goodHit.vector.x, goodHit.vector.y);
  if (!goodHit.valid || !badHit.valid || NotRoutable(goodHit)) return;
  // Copied because badHit may be m_lastHit itself, which the boundary test overwrites with its own
  // probe.
  RaycastLastHit probe = badHit;
  RaycastLastHit latest = badHit;
  bool found = false;
  // Halves the way between good and bad ground until two triangles with a common boundary are
  // found or the rounds run out. With good at 0 and bad at 8 it probes 4, then 2 if 4 is bad or 6
  // if 4 is good.
  for (; rounds > 0 && !found; --rounds) {
    bool probeRoutable = true;
    if (NotRoutable(probe)) {
      probeRoutable = false;
      latest = probe;
      // The good ground against the nearest not-routable ground found so far.
      found = TestForRoutingBoundary(goodHit, latest, radius, out);
    }
    if (found) {
      // Leaves the unroutable record in m_lastHit, not the probe the successful test took at its
      // result.
      m_lastHit = latest;
      break;
    }
    const EVec3& other = probeRoutable ? probe.vector : goodHit.vector;
    const EVec3 middle = (other + latest.vector) * 0.5f;
    Probe(middle, &probe);
  }
}

bool CollisionMap::CrossingOfSharedVertices(const EVec3* shared, int count, const EVec2& A,
                                            const EVec2& B, EVec2& crossing) {
  // Two shared vertices form the edge between the triangles, and it is crossed with the line from
  // A to B. For A (0, 0), B (4, 0) and an edge from (1, -1) to (1, 1), denom is 8, ua 0.25 and ub
  // 0.5, giving (1, 0).
  if (count == 2) {
    const EVec3& P = shared[0];
    const EVec3& Q = shared[1];
    const float denom = (Q.y - P.y) * (B.x - A.x) - (Q.x - P.x) * (B.y - A.y);
    // Zero means the edge and the path are parallel, and dividing by it has to be avoided.
    if (denom == 0.0f) return false;
    const float ua = ((Q.x - P.x) * (A.y - P.y) - (Q.y - P.y) * (A.x - P.x)) / denom;
    const float ub = ((B.x - A.x) * (A.y - P.y) - (B.y - A.y) * (A.x - P.x)) / denom;
    const auto inside = [](float u) { return u >= -0.001f && u < 1.001f; };
    if (!inside(ua) || !inside(ub)) return false;
    // The tolerance admits values slightly outside 0 to 1; clamping keeps the point between A and
    // B.
    crossing = A + (B - A) * std::clamp(ua, 0.0f, 1.0f);
    return true;
  }
  if (count == 1) {
    // A line of constant x has no finite slope.
    if (B.x == A.x) return false;
    const EVec3& P = shared[0];
    const float m = (B.y - A.y) / (B.x - A.x);
    const float c = A.y - m * A.x;
    // A single shared vertex is accepted when its y is less than 0.001 off the line through A and
    // B.
    if (std::fabs(P.y - (c + m * P.x)) >= 0.001f) return false;
    crossing = EVec2(P.x, P.y);
    return true;
  }
  // Any other count gives no crossing, for instance 0 when there is no current level.
  return false;
}

bool CollisionMap::TestForRoutingBoundary(const RaycastLastHit& goodHit,
                                          const RaycastLastHit& badHit, float& radius,
                                          EVec2& out) {
  (void)radius;
  EVec3 shared[9];
  const ERLevel* level = HouseLevel();
  const int count = level != nullptr ? level->CoincidenceTest(goodHit, badHit, shared) : 0;
  const EVec2 A(goodHit.vector.x, goodHit.vector.y);
  const EVec2 B(badHit.vector.x, badHit.vector.y);
  EVec2 crossing;
  if (!CrossingOfSharedVertices(shared, count, A, B, crossing)) return false;
  // Stops at nine tenths of the way to the crossing, on the good side: from (0, 0) with a crossing
  // at (1, 0) the result is (0.9, 0).
  out = A + (crossing - A) * 0.9f;
  // Success also needs ground below the new point; otherwise the search goes on.
  return Probe(EVec3(out.x, out.y, 0.0f), &m_lastHit);
}
