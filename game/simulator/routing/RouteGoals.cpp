// The goals of a lot route: the scored places around the destination where the mover may end up,
// standing along the routing slot's approach directions or sitting on a chair beside them, each
// tested by the mover's own placement test; what blocked them becomes the route's result.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/EMat4.h"
#include "base/EVec3.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/objects/IsoConversions.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/XRoute.h"
#include "game/simulator/routing/cFixedWorld.h"

namespace {

// Index of the mover's data word that holds its facing. The search overwrites it for each slot
// direction, and BuildGoalList puts the old value back.
constexpr int kGoalsFacingData = 1;
constexpr int kGoalsFootprintField = 33;
// A person in a room with more than this area gets at most kGoalsLargeRoomMaxGoals as the goal
// limit that ThinGoals works to.
constexpr int kGoalsLargeRoomArea = 250;
constexpr uint32_t kGoalsLargeRoomMaxGoals = 8;
constexpr int kGoalsOnTopScore = 100;
constexpr int kGoalsPersonType = 2;
constexpr int kGoalsMaxDistance = 512;
constexpr int kGoalsDirectionBonus = 25;
constexpr int kGoalsStartBonus = 20;
// Placement error codes the verdict reads.
constexpr int kGoalsPlaceWall = 7;
constexpr int kGoalsPlaceConflict = 11;

// The chair definition's sitting-sides mask, one bit per direction; none without a definition.
int ChairSittingSides(const cXObject* chair) {
  // Bit i stands for the side i eighths of a turn from the chair's own facing, not for a world
  // direction. With the chair facing 2, bit 2 is world direction 4.
  const ObjDefinition* def = chair != nullptr ? chair->GetDef() : nullptr;
  return def != nullptr ? ObjDefFields::Word(*def, ObjDefFields::kChairSides) & 0xFF : 0;
}

// Brings any sum of directions into 0..7. The second step is needed because the C++ remainder
// keeps the sign: -1 % 8 is -1, which becomes 7.
int GoalsWrap(int d) { return ((d % 8) + 8) % 8; }

int32_t TruncToward0(float v) { return static_cast<int32_t>(v); }

}  // namespace

// ---- Blockers -----------------------------------------------------------------------------------

void RouteBlockers::ProcessTile(int verdict) {
  // Flags only accumulate over the candidates of one search, so the order of the verdicts does not
  // matter. A free tile sets nothing.
  switch (verdict) {
    case kVerdictOutside:
      outOfBounds = true;
      break;
    case kVerdictObject:
      objectInWay = true;
      break;
    case kVerdictPerson:
      personInWay = true;
      break;
    case kVerdictOtherRoom:
    case kVerdictWall:
      wallOrRoomInWay = true;
      break;
    default:
      break;
  }
}

int RouteBlockers::ComputeRouteResult() const {
  // The order of these tests is the precedence of the reasons: after one wall verdict and one
  // object verdict the result is kObjectInWay, whichever came first.
  if (chairOccupied) return XRoute::kChairOccupied;
  if (personInWay) return XRoute::kPersonInWay;
  if (objectInWay) return XRoute::kObjectInWay;
  if (wallOrRoomInWay) return XRoute::kWallsInWay;
  if (sitOnly) return XRoute::kSitOnly;
  return XRoute::kSuccess;
}

// ---- Free helpers -------------------------------------------------------------------------------

void SetDirectionForGoalSearch(cXObject* mover, short objectDir, short goalDir,
                               const RoutingSlot* slot) {
  // The facing must be written before EvalTileForGoal runs, so that the mover is tested in the
  // pose it would take there. goalDir points from the object to the goal, which is why facing away
  // is goalDir itself and facing towards is the opposite, goalDir + 4.
  if (mover == nullptr || slot == nullptr) return;
  int d;
  if (slot->IsOnTopOfObject()) {
    d = objectDir + 4;
  } else if (slot->IsFacingAwayFromObject()) {
    d = goalDir;
  } else if (slot->IsFacingTowardsObject()) {
    d = goalDir + 4;
  } else if (slot->IsAnyFacingAllowed()) {
    // With any facing allowed the mover keeps the facing it has.
    return;
  } else {
    d = objectDir + slot->GetFacingDirection();
  }
  mover->SetData(kGoalsFacingData, static_cast<short>(GoalsWrap(d)));
}

// Turns an offset given in a frame whose front is -y by dir eighths of a turn, then adds it to the
// origin. Offset (3, -5) in direction 2 becomes (5, 3). Quarter turns need only swaps and sign
// changes, so they stay exact.
void TransformToWorldCoords(const FTilePt* origin, float dx, float dy, int dir, FTilePt* out) {
  if (origin == nullptr || out == nullptr) return;
  float ox, oy;
  switch (GoalsWrap(dir)) {
    case 0:
      ox = dx, oy = dy;
      break;
    case 2:
      ox = -dy, oy = dx;
      break;
    case 4:
      ox = -dx, oy = -dy;
      break;
    case 6:
      ox = dy, oy = -dx;
      break;
    default: {
      // Diagonal directions have no such exact form, so the offset goes through world space and
      // the object rotation matrix, and comes back in raw tile units.
      const EVec3 turned = ObjectRotationTf(GoalsWrap(dir)) * IsoFracsToWorld(dx, dy, 0.0f);
      const FTilePt raw = WorldToIso(turned);
      ox = float(raw.x.Raw()), oy = float(raw.y.Raw());
      break;
    }
  }
  // The sum is cut, not the offset: origin 200 with offset -2.75 gives 197.25 and so 197, while
  // cutting the offset first would give 198.
  out->x = FInt(TruncToward0(float(origin->x.Raw()) + ox));
  out->y = FInt(TruncToward0(float(origin->y.Raw()) + oy));
}

// Direction 0 is -y and the numbers go on through +x. A diagonal moves both axes by the full step,
// so it is longer than a straight one.
void OffsetCoordsInDirection(int dir, int& x, int& y, int step) {
  switch (GoalsWrap(dir)) {
    case 0:
      y -= step;
      break;
    case 1:
      x += step, y -= step;
      break;
    case 2:
      x += step;
      break;
    case 3:
      x += step, y += step;
      break;
    case 4:
      y += step;
      break;
    case 5:
      x -= step, y += step;
      break;
    case 6:
      x -= step;
      break;
    default:
      x -= step, y -= step;
      break;
  }
}

// ---- Goal construction --------------------------------------------------------------------------

void XRoute::BuildGoalList() {
  // Must come first, because the scoring gives a bonus to goals on the tile of m_startPt.
  ChooseStartingPoint();
  if (m_mover == nullptr) return;
  const bool person = m_mover->IsPerson();
  if (person) {
    cFixedWorld* world = GetFixedWorld();
    Room* room = world != nullptr ? world->GetRoomFromPosition(
                                        m_mover->GetLocation(),
                                        static_cast<unsigned char>(m_mover->GetRoom()))
                                  : nullptr;
    if (room != nullptr && room->GetArea() > kGoalsLargeRoomArea)
      m_maxGoals = kGoalsLargeRoomMaxGoals;
  }
  const short savedDir = m_mover->GetData(kGoalsFacingData);
  short* data = person ? m_mover->GetPersonDataArray() : nullptr;
  // The mask is in the person's data only while the goals are tested. Afterwards the field is set
  // to 0, not to its earlier value.
  if (data != nullptr) data[kGoalsFootprintField] = m_footprintMask;
  ConstructGoals();
  if (data != nullptr) data[kGoalsFootprintField] = 0;
  m_mover->SetData(kGoalsFacingData, savedDir);
}

void XRoute::ChooseStartingPoint() {
  // The mover's own location stays the start unless it sits on a chair with a usable side.
  m_startPt = m_mover != nullptr ? m_mover->GetLocation() : FTilePt(0, 0);
  m_exitDirFlag = 0;
  if (m_mover == nullptr) return;
  cXObject* chair = m_mover->GetContainer();
  if (chair == nullptr || !chair->IsChair() || chair->GetDef() == nullptr) return;
  const int sides = ChairSittingSides(chair);
  const FTilePt dest = GetDestLocation();
  bool found = false;
  int best = 0;
  for (int i = 0; i < 8; ++i) {
    if ((sides & (1 << i)) == 0) continue;
    // The mask bit is relative to the chair, so its facing is added to get the world direction of
    // the step off it.
    const int d = GoalsWrap(chair->GetDirection() + i);
    FTilePt candidate = m_mover->GetLocation();
    candidate += FTilePt(d);
    const int verdict = EvalTileForGoal(candidate, d);
    // A side with a person standing there still qualifies, unlike one blocked by an object, a wall
    // or another room.
    if (verdict != kVerdictPerson && verdict != kVerdictFree) continue;
    const int dist = candidate.SquareDist(dest);
    // The strict comparison lets the first side in bit order win a tie. With the chair at (6, 6)
    // facing 0, the destination at (8, 8) and (7, 7) blocked, (7, 6) and (6, 7) are equally near,
    // and bit 2, (7, 6), is kept.
    if (!found || dist < best) {
      found = true;
      best = dist;
      m_startPt = candidate;
      m_exitDirFlag = 1 << i;
    }
  }
}

// Tests run from bounds to room, walls and the mover's own placement test, and the first refusal
// is the verdict. dir points from the object or chair to the tile; -1 means there is no direction
// and skips the wall test.
int XRoute::EvalTileForGoal(FTilePt& tile, int dir) {
  cFixedWorld* world = GetFixedWorld();
  if (world == nullptr || world->OutOfBounds(tile)) return kVerdictOutside;
  const int level = m_mover != nullptr ? m_mover->GetLevel() : 1;
  // This slot flag drops both the room and the wall test, but the placement test below still
  // applies.
  if ((m_slot.GetFlags() & RoutingSlot::kIgnoreRooms) == 0) {
    const CTilePt at(tile, level);
    CTilePt resolved = at;
    const int room = world->GetRoomIdFromPoint(resolved);
    if (m_mover != nullptr && room != m_mover->GetRoom()) return kVerdictOtherRoom;
    if (dir != -1 && m_mover != nullptr) {
      // Looks back from the tile towards the object, hence dir + 4. The returned bits count from
      // the direction asked, so bit 0 is straight at the object.
      const int flags = m_mover->GetWallBlockFlagsAtTile(at, GoalsWrap(dir + 4));
      if (flags & 0x01) return kVerdictWall;
      // On a diagonal, 0x82 picks bits 1 and 7, the straight directions on either side, so a wall
      // beside the corner also refuses the tile.
      if ((dir & 1) != 0 && (flags & 0x82) != 0) return kVerdictWall;
    }
  }
  if (m_mover == nullptr) return kVerdictOutside;
  // Both globals are read after a refusal, so they are cleared to keep an earlier test's conflict
  // out of this verdict.
  gPlacementConflict = nullptr;
  gPlacementError = 0;
  if (m_mover->CanPlace(tile, level, nullptr, 0)) return kVerdictFree;
  switch (gPlacementError) {
    case kGoalsPlaceWall:
      return kVerdictWall;
    case kGoalsPlaceConflict: {
      cXObject* other = gPlacementConflict;
      // A conflict with the ignored person, or one that names no object, counts as free.
      if (other == nullptr || other == m_personToIgnore) return kVerdictFree;
      m_blockingObjectID = other->GetObjectID();
      return other->GetType() == kGoalsPersonType ? kVerdictPerson : kVerdictObject;
    }
    default:
      return kVerdictOutside;
  }
}

void XRoute::ConstructGoals() {
  ResetGoals();
  const bool absolute = (m_slot.GetFlags() & RoutingSlot::kAbsolute) != 0;
  // An absolute slot counts its directions from world direction 0 instead of the object's facing.
  const int objectDir = m_dest != nullptr && !absolute ? GoalsWrap(m_dest->GetDirection()) : 0;
  FTilePt origin = GetDestLocation();
  if ((m_slot.GetFlags() & RoutingSlot::kUseAverageObjectLocation) != 0 && m_dest != nullptr)
    origin = m_dest->GetAverageLocation();
  const int level = m_dest != nullptr ? m_dest->GetLevel() : 1;

  if (m_slot.IsOnTopOfObject()) {
    FTilePt goal;
    TransformToWorldCoords(&origin, m_slot.GetXOffset(), m_slot.GetYOffset(), objectDir, &goal);
    const bool sameTile = goal.x.Integer() == origin.x.Integer() &&
                          goal.y.Integer() == origin.y.Integer();
    // A goal on the origin's own tile has no direction from it, so -1 is passed and no wall is
    // looked for.
    const int facing = sameTile ? -1 : origin.GetApproximateDirection(goal);
    SetDirectionForGoalSearch(m_mover, static_cast<short>(objectDir), 0, &m_slot);
    RouteBlockers blockers(false);
    const int verdict = EvalTileForGoal(goal, facing);
    blockers.ProcessTile(verdict);
    if (verdict == kVerdictFree) {
      RouteGoal g;
      g.position = goal;
      g.score = kGoalsOnTopScore;
      g.portalID = m_dest != nullptr && m_dest->IsPortal() ? m_dest->GetObjectID() : 0;
      AddGoal(g);
      return;
    }
    m_result = blockers.ComputeRouteResult();
    return;
  }
  (void)level;
  ConstructSlotGoals(origin, objectDir, level);
}

void XRoute::ConstructSlotGoals(const FTilePt& origin, int objectDir, int level) {
  (void)level;
  // Distances are in raw units, 16 to a tile. When they are inconsistent, such as 16 to 32 with
  // optimum 40, no goal is built and m_result keeps its earlier value.
  const int minimum = m_slot.GetMinDist(), maximum = m_slot.GetMaxDist();
  const int optimal = m_slot.GetOptimalDist();
  if (!(minimum >= 0 && minimum <= kGoalsMaxDistance && maximum >= 1 &&
        maximum <= kGoalsMaxDistance && minimum <= maximum && optimal >= minimum &&
        optimal <= maximum))
    return;
  const int sitScore = m_slot.GetMultiplier(RoutingSlot::kPosition1) * 10;
  const int standScore = std::max(m_slot.GetMultiplier(RoutingSlot::kPosition0),
                                  m_slot.GetMultiplier(RoutingSlot::kPosition2)) *
                         10;
  const bool ignoreRooms = (m_slot.GetFlags() & RoutingSlot::kIgnoreRooms) != 0;
  // Bit i is a wall in slot direction i, counted from the object's facing.
  int blocked = 0;
  if (!ignoreRooms && m_dest != nullptr)
    blocked = m_dest->GetWallBlockFlagsAtTile(m_dest->GetCTilePt(), objectDir);
  // Widens each wall bit to its two neighbours: a wall in direction 2 marks 1, 2 and 3. Marked
  // directions lose the bonus, but only the wall's own direction is skipped.
  int spread = 0;
  for (int k = 0; k < 8; ++k)
    if (blocked & (1 << k))
      spread |= (1 << GoalsWrap(k - 1)) | (1 << k) | (1 << GoalsWrap(k + 1));
  // Chairs are sought a whole tile at a time, so any sitting score forces a grid of one tile. The
  // chair test below relies on k counting tiles.
  const int r = sitScore != 0 ? RoutingSlot::kOneTile : m_slot.GetResolution();
  if (r <= 0) return;
  RouteBlockers blockers(sitScore > 0 && standScore == 0);
  const bool random = m_slot.HasRandomScoring();
  cFixedWorld* world = GetFixedWorld();

  for (int i = 0; i < 8; ++i) {
    if (!m_slot.IsDirectionAllowed(i)) continue;
    if (blocked & (1 << i)) {
      blockers.wallOrRoomInWay = true;
      continue;
    }
    // g is the world direction from the object to the candidates, and c, its opposite, is how a
    // chair must face to look at the object.
    const int g = GoalsWrap(objectDir + i);
    const int c = GoalsWrap(g + 4);
    // Rows in front of the object have negative numbers: distances 32 to 48 at resolution 16 give
    // rows -2 to -3.
    int inner = -minimum / r, outer = -maximum / r;
    if (sitScore > 0) {
      // The distance is measured at the chair, which lies a tile from where the mover stands, so
      // the rows are widened by one at both ends, though not nearer than row -1.
      inner = std::min(inner + 1, -1);
      outer = outer - 1;
    }
    SetDirectionForGoalSearch(m_mover, static_cast<short>(objectDir), static_cast<short>(g),
                              &m_slot);
    bool wallStop = false;
    // A wall verdict lets the current row finish but keeps the search from going on to rows
    // farther out.
    for (int k = inner; k >= outer && !wallStop; --k) {
      // Each row is as wide as it is far, which makes a wedge: row -2 has the 5 candidates from -2
      // to 2.
      for (int j = k; j <= -k; ++j) {
        const float offX = float(j * r) + m_slot.GetXOffset();
        const float offY = float(k * r) + m_slot.GetYOffset();
        FTilePt candidate;
        TransformToWorldCoords(&origin, offX, offY, g, &candidate);
        // Steps 0 to 7 try a chair in each direction around the candidate. Standing is tried once,
        // at -1 when it scores at least as much as sitting, otherwise at 8, and the first success
        // ends the loop.
        for (int m = -1; m <= 8; ++m) {
          int base = 0;
          short chairID = 0;
          short dirBits = 0;
          FTilePt examined = candidate;
          int ox = static_cast<int>(offX), oy = static_cast<int>(offY);
          if (m == -1 || m == 8) {
            const bool standFirst = standScore >= sitScore;
            if ((m == -1) != standFirst) continue;
            base = standScore;
            dirBits = static_cast<short>(1 << i);
          } else {
            if (sitScore == 0) continue;
            int cxr = static_cast<int>(offX), cyr = static_cast<int>(offY);
            OffsetCoordsInDirection(m, cxr, cyr, RoutingSlot::kOneTile);
            // Rounds down instead of toward zero, so that -1 falls in tile -1 and not in tile 0.
            const int cx = cxr >= 0 ? cxr / 16 : -((-cxr + 15) / 16);
            const int cy = cyr >= 0 ? cyr / 16 : -((-cyr + 15) / 16);
            bool qualifies;
            // The chair must lie beyond the candidate's row or inside the wedge. For row -2 that
            // allows any x in row -3, -2 to 2 in row -2 and -1 to 1 in row -1.
            if (cy < k) {
              qualifies = true;
            } else if (cy == k) {
              qualifies = k <= cx && cx <= -k;
            } else {
              qualifies = k < cx && cx < -k;
            }
            if (!qualifies) continue;
            int wx = candidate.x.Raw(), wy = candidate.y.Raw();
            // The same step as above, now in world directions, since m counts from the wedge's own
            // direction g.
            OffsetCoordsInDirection(GoalsWrap(m + objectDir + i), wx, wy, RoutingSlot::kOneTile);
            FTilePt chairTile{FInt(wx), FInt(wy)};
            if (world == nullptr || world->OutOfBounds(chairTile) || m_mover == nullptr) continue;
            cXObject* chair = m_mover->GetObstacleAtLocation(chairTile, m_mover->GetLevel(), false);
            if (chair == nullptr || !chair->IsChair() || GoalsWrap(chair->GetDirection()) != c)
              continue;
            // m leads from the candidate to the chair, yet it also fits the mask. The chair faces
            // g + 4 and the way back to the candidate is m + g + 4, which is m eighths from its
            // facing.
            if ((ChairSittingSides(chair) & (1 << m)) == 0) continue;
            cXObject* sitter = chair->GetContainedObject(0);
            // The mover's own chair stays usable. Another sitter is noted as the blocker, but
            // other chairs or a standing place may still give a goal.
            if (sitter != nullptr && sitter != m_mover) {
              blockers.chairOccupied = true;
              m_blockingObjectID = sitter->GetObjectID();
              continue;
            }
            base = sitScore;
            chairID = chair->GetObjectID();
            dirBits = static_cast<short>(1 << m);
            // From here the distance limits, the score and the start bonus go by the chair's tile,
            // while the goal position stays the candidate.
            ox = cxr, oy = cyr;
            examined = chairTile;
          }
          if (base == 0) continue;
          // Squares are compared in 64 bits, with both limits included, so refused distances cost
          // no root and no placement test.
          const int64_t d2 = int64_t(ox) * ox + int64_t(oy) * oy;
          if (d2 < int64_t(minimum) * minimum || d2 > int64_t(maximum) * maximum) continue;
          // The penalty is cut to a whole number. At distance 45 with optimum 32 and gradient
          // 0.1875 it is 2.4, cut to 2, so a standing base of 10 gives 108, or 133 with the
          // direction bonus.
          int score = base + 100 -
                      static_cast<int>(std::fabs(float(static_cast<int>(std::sqrt(double(d2))) -
                                                       optimal)) *
                                       m_slot.GetGradient());
          // Drawn before the placement test, so refused candidates use up a random number too;
          // moving this line would change the scores of later goals.
          if (random) score += static_cast<int>(SRand(20)) - 10;
          if ((spread & (1 << i)) == 0) score += kGoalsDirectionBonus;
          if (examined.x.Integer() == m_startPt.x.Integer() &&
              examined.y.Integer() == m_startPt.y.Integer())
            score += kGoalsStartBonus;
          // The candidate is tested even for a sitting goal, because that is where the mover
          // stands before it sits down.
          const int verdict = EvalTileForGoal(candidate, g);
          blockers.ProcessTile(verdict);
          if (verdict == kVerdictWall) wallStop = true;
          if (verdict != kVerdictFree) continue;
          // Only slots with random scoring turn down places that have a door on them.
          if (random && m_mover != nullptr) {
            cXObject* door = m_mover->GetObstacleAtLocation(examined, m_mover->GetLevel(), true);
            if (door != nullptr && door->IsDoor()) continue;
          }
          RouteGoal goal;
          goal.position = candidate;
          goal.score = score;
          goal.chairID = chairID;
          goal.directionBits = dirBits;
          AddGoal(goal);
          break;
        }
      }
    }
  }
  ThinGoals();
  // The blockers matter only when nothing was found; thinning cannot empty a list that had goals.
  if (m_goals.empty()) m_result = blockers.ComputeRouteResult();
}

// Keeps goals evenly spread over the list in their old order, not the best scored ones. Limits
// below 2 are left alone, as the step divides by n - 1.
void XRoute::ThinGoals() {
  const uint32_t n = m_maxGoals;
  if (m_goals.size() <= n || n < 2) return;
  const std::vector<RouteGoal> all = m_goals;
  m_goals.clear();
  // 100 goals with a limit of 48 give a step of 100 / 47, about 2.13. Indices 0, 3, 5, 7 and so on
  // up to 98 are kept, 47 in all, and the last goal makes 48.
  const float step = float(all.size()) / float(n - 1);
  float threshold = 0.0f;
  float counter = 0.0f;
  for (size_t q = 0; q < all.size(); ++q) {
    // Portal goals are kept wherever they stand and move the threshold on as well, so a list with
    // many portals can end up above the limit.
    if (counter >= threshold || all[q].portalID > 0 || q + 1 == all.size()) {
      m_goals.push_back(all[q]);
      threshold += step;
    }
    counter += 1.0f;
  }
}
