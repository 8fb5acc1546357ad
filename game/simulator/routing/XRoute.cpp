/*
 * Plans one leg of a walk on a lot and steps the search for its path. FindPath collects obstacles,
 * positive goals and limits, lends them by pointer to a Path, and leaves the stepping to
 * ContinueFindingPath, which can pause when its time slice is used up and be called again later.
 * Goals keep their list positions, since the search maps its choice back to an index, so a
 * rejected goal is zeroed and not erased. The collision grid is shared between routes, so a paused
 * search refills it before going on. WorldRoute skips the search and joins start and destination
 * directly.
 */
#include "game/simulator/routing/XRoute.h"

#include <algorithm>

#include "engine/core/QTimer.h"
#include "game/simulator/objects/CCollisionGrid.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/Path.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/simulator/routing/cXPortal.h"

namespace {

// Person data of a person mover: its footprint mask.
constexpr int kXRouteFootprintField = 32;
// Object data read by the search: may cross at a cost, forced walk style.
constexpr int kXRouteCrossableData = 10;
constexpr int kXRouteWalkStyleData = 17;
// The object's tree that decides whether a route ignores it.
constexpr ObjEntryPoint kXRouteIgnoreEntry = 5;
constexpr int32_t kXRouteObjectPenalty = 10;
// Also works as a mark: XRouteCollapsePass leaves a rectangle with exactly this penalty unmerged.
// BuildObjectRects gives it to portal strips and to impassable obstacles the mover already
// overlaps.
constexpr int32_t kXRoutePortalPenalty = 10000;
constexpr int32_t kXRoutePersonOverlapPenalty = 1000;
// In raw sixteenths, so 128 is 8 tiles.
constexpr int32_t kXRouteMaxRectSide = 128;
constexpr float kXRouteDenseRoom = 0.2f;
constexpr int kXRouteLargeRoom = 100;
constexpr int kXRouteIterationPerGoal = 5;
constexpr int kXRouteIterationBase = 50;

IRect RectOf(const FTileRect& r) {
  IRect out;
  r.GetWholeRect(&out);
  return out;
}

bool PointInRect(const IPoint& p, const IRect& r) { return r.PointIn(p); }

// The comparisons are strict, so rectangles that share only an edge do not overlap: spans 0 to 6
// and 6 to 12 give false. BuildObjectRects relies on this to keep a neighbour the mover merely
// touches impassable.
bool RectsOverlap(const IRect& a, const IRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// One merging pass over pairs of equal rows (alongX) or equal columns.
void XRouteCollapsePass(std::vector<PenaltyRect>& rects, bool alongX) {
  // The rectangle at k absorbs matches found after it and keeps its own penalty; the penalty of
  // the absorbed one is lost. A span of 0 to 10 at penalty 7 joined with 10 to 20 at 9 gives 0 to
  // 20 at 7.
  for (size_t k = 0; k < rects.size(); ++k) {
    for (size_t l = k + 1; l < rects.size();) {
      PenaltyRect& a = rects[k];
      const PenaltyRect& b = rects[l];
      if (a.penalty == kXRoutePortalPenalty || b.penalty == kXRoutePortalPenalty) {
        ++l;
        continue;
      }
      const bool sameLine =
          alongX ? (a.top == b.top && a.bottom == b.bottom) : (a.left == b.left && a.right == b.right);
      const int32_t aLo = alongX ? a.left : a.top, aHi = alongX ? a.right : a.bottom;
      const int32_t bLo = alongX ? b.left : b.top, bHi = alongX ? b.right : b.bottom;
      // True when an end of a lies within b's span, ends included. A b strictly inside a is not
      // matched: with a from 0 to 10 and b from 2 to 5, neither 10 nor 0 lies in 2 to 5, so both
      // stay.
      const bool touches = (aHi >= bLo && aHi <= bHi) || (aLo >= bLo && aLo <= bHi);
      if (!sameLine || !touches) {
        ++l;
        continue;
      }
      // b refers to the slot that is overwritten below, so the union has to be taken before the
      // removal.
      if (alongX) {
        a.left = std::min(a.left, b.left);
        a.right = std::max(a.right, b.right);
      } else {
        a.top = std::min(a.top, b.top);
        a.bottom = std::max(a.bottom, b.bottom);
      }
      // l is replaced by the last rectangle, which is examined next.
      rects[l] = rects.back();
      rects.pop_back();
    }
  }
}

}  // namespace

// ---- TileList ---------------------------------------------------------------------------------

void TileList::FindNearestPoint(FTilePt* point, int segment) const {
  const int n = static_cast<int>(size());
  // Fewer than two points have no segment: the point stays.
  if (point == nullptr || n < 2) return;
  int s, e;
  if (segment > 0) {
    s = e = segment - 1;
  } else if (segment == 0) {
    s = e = 0;
  } else {
    s = 0;
    // The final segment has index n - 2, so ending at n - 3 leaves it out. With two points e
    // becomes -1 and the next check returns.
    e = n - 3;
  }
  if (s < 0 || e < 0) return;
  // An explicitly chosen segment obeys the same bound: with four points, segment 3 gives s = 2,
  // which is past n - 3 = 1.
  if (n >= 3 && (s > n - 3 || e > n - 3)) return;
  // Two points: only their one segment (segment 0 or 1).
  if (n == 2 && (s > 0 || e > 0)) return;
  const FTilePt& p = *point;
  FTilePt best = (*this)[static_cast<size_t>(s)];
  int bestDist = best.SquareDist(p);
  for (int k = s; k <= e; ++k) {
    const FTilePt& a = (*this)[static_cast<size_t>(k)];
    const FTilePt& b = (*this)[static_cast<size_t>(k + 1)];
    // Both vectors start at b, so t is 0 at b and 1 at a. For a = (0, 0), b = (10, 0) and p = (3,
    // 4) the product is 70 and len2 is 100, so t = 0.7 and the candidate lies at (3, 0). Clamping
    // keeps it on the segment, and a segment of zero length uses b.
    const float abx = float(a.x.Raw() - b.x.Raw()), aby = float(a.y.Raw() - b.y.Raw());
    const float pbx = float(p.x.Raw() - b.x.Raw()), pby = float(p.y.Raw() - b.y.Raw());
    const float len2 = abx * abx + aby * aby;
    float t = len2 > 0.0f ? (pbx * abx + pby * aby) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const FTilePt candidate(b, a, t);
    const int d = candidate.SquareDist(p);
    if (d < bestDist) best = candidate, bestDist = d;
  }
  *point = best;
}

// ---- Construction -----------------------------------------------------------------------------

XRoute::XRoute(cXObject* mover, cXObject* dest, const RoutingSlot* slot) {
  Construct(mover, dest, slot);
}

XRoute::XRoute(cXObject* mover, cXObject* dest, const RoutingSlot* slot, bool allowFailureTrees) {
  Construct(mover, dest, slot);
  // Changes the route's own copy of the slot, not the caller's.
  if (slot != nullptr) m_slot.SetAllowFailureTrees(allowFailureTrees);
}

XRoute::XRoute(cXObject* mover, CTilePt* tile, bool allowFailureTrees) {
  (void)allowFailureTrees;  // the any-direction slot keeps its own flag
  Construct(mover, nullptr, nullptr);
  if (tile != nullptr) m_destPoint = tile->ToFTilePt();
}

XRoute::XRoute(cXObject* mover, cXObject* dest, const FTilePt& point, const RoutingSlot& slot) {
  Construct(mover, dest, &slot);
  m_destPoint = point;
}

// Defined here because the header only forward declares the types held by m_path and m_params, and
// unique_ptr needs them complete to delete them.
XRoute::~XRoute() = default;

void XRoute::Construct(cXObject* mover, cXObject* dest, const RoutingSlot* slot) {
  m_mover = mover;
  m_dest = dest;
  m_slot = slot != nullptr ? *slot : RoutingSlot::GetSlotAnyDirection();
  m_goals.clear();
  m_currentGoal = -1;
  m_bestScore = -1;
  m_trapCount = 0;
  m_waitStartTicks = 0;
  m_lastLocation = mover != nullptr ? mover->GetLocation() : FTilePt(0, 0);
  m_curPortal = nullptr;
  // The search starts from this stored point and not from where the mover stands when FindPath
  // runs; SetStartPt must follow if the mover has moved since.
  m_startPt = m_lastLocation;
  m_exitDirFlag = 0;
  m_valid = true;
  m_result = kSuccess;
  m_blockingObjectID = 0;
  m_maxGoals = kMaxGoals;
  m_ignoreRooms = false;
  m_lotRoute = true;
  m_footprintMask = 0;
  if (mover != nullptr && mover->IsPerson()) {
    if (short* data = mover->GetPersonDataArray()) m_footprintMask = data[kXRouteFootprintField];
    GetObjectSimLink()->SetIgnoringObject(mover, nullptr);
  }
}

// ---- Goals --------------------------------------------------------------------------------------

void XRoute::ResetGoals() {
  m_goals.clear();
  m_currentGoal = -1;
  m_bestScore = -1;
}

void XRoute::AddGoal(const RouteGoal& goal) {
  m_goals.push_back(goal);
  // The best score only rises here. A score changed later through GetNthGoal does not reach it,
  // which is one more reason FindPath takes the maximum again.
  if (goal.score > m_bestScore) m_bestScore = goal.score;
}

void XRoute::ClearCurrentGoal() {
  if (m_currentGoal == -1) return;
  // The goal stays in the list with score 0, so the indexes of the other goals remain valid.
  if (RouteGoal* g = GetNthGoal(m_currentGoal)) g->score = 0;
  m_currentGoal = -1;
  m_bestScore = -1;
}

bool XRoute::IsPersonSittingOnChairGoal(cXObject* person) {
  if (m_dest == nullptr || person == nullptr) return false;
  for (const RouteGoal& g : m_goals) {
    if (g.chairID == 0) continue;
    cXObject* chair = person->GetObjectFromID(g.chairID);
    // Goals are compared whatever their score, so a chair whose goal was zeroed still counts.
    if (chair != nullptr && person->GetContainer() == chair) return true;
  }
  return false;
}

FTilePt XRoute::GetDestLocation() const {
  return m_dest != nullptr ? m_dest->GetLocation() : m_destPoint;
}

FTilePt XRoute::GetStartLocation() const {
  return m_mover != nullptr ? m_mover->GetLocation() : FTilePt(0, 0);
}

int XRoute::GetDestinationRoom() const {
  if (m_dest != nullptr) return m_dest->GetRoom();
  cFixedWorld* world = GetFixedWorld();
  return world != nullptr ? world->GetRoom(CTilePt(m_destPoint, 1)) : 0;
}

// ---- Obstacles ----------------------------------------------------------------------------------

bool XRoute::ShouldIgnore(cXObject* obj) {
  if (obj == nullptr) return true;
  // An object people can walk through is dropped only if crossing it costs nothing; otherwise it
  // stays as an obstacle with a low penalty.
  if (obj->CanIntersectPeople() && obj->GetData(kXRouteCrossableData) == 0) return true;
  if (obj->GetContainer() != nullptr) return true;
  if (!obj->IsPerson()) {
    // Objects other than people decide for themselves: the tree gets the mover's ID, or 0 without
    // a mover, and a true result removes the object from the search.
    short params[4] = {0, 0, 0, 0};
    if (obj->GetTreeID(kXRouteIgnoreEntry) != 0 &&
        obj->RunTree(kXRouteIgnoreEntry, m_mover != nullptr ? m_mover->GetObjectID() : 0, params))
      return true;
    return false;
  }
  if (m_ignoreAllPeople || obj == m_personToIgnore) return true;
  // The limit is the value GetPersonVisibilityRadius returns. Without a mover no person is dropped
  // for distance.
  return m_mover != nullptr && obj->CalcShortDistance(m_mover) > 3.0f;
}

void XRoute::BuildObjectRects(const IRect& moverRect, const IPoint& start) {
  // Cleared before the early returns, so a missing world, module, mover or lot leaves no obstacles
  // from an earlier search.
  m_objectRects.clear();
  cFixedWorld* world = GetFixedWorld();
  ObjectModule* module = GetObjectSimLink()->GetObjectModule();
  if (world == nullptr || module == nullptr || m_mover == nullptr) return;
  LogicalLot* lot = world->GetLogicalLotFromTile(m_mover->GetCTilePt());
  if (lot == nullptr) return;
  // The search starts from a single point, so blocking rectangles are grown by half a person's
  // width to keep the mover's body clear of them.
  const int h = cXObject::gPersonWidth / 2;
  const int room = m_mover->GetRoom();
  for (cXObject* obj : module->GetObjects()) {
    if (obj == nullptr || obj == m_mover || !obj->IsInWorld()) continue;
    if (world->GetLogicalLotFromTile(obj->GetCTilePt()) != lot) continue;
    if (obj->GetRoom() != room || ShouldIgnore(obj)) continue;
    const IRect foot = RectOf(obj->GetRect());
    PenaltyRect r(foot.left, foot.top, foot.right, foot.bottom,
                  obj->GetData(kXRouteCrossableData) != 0 ? kXRouteObjectPenalty
                                                          : PenaltyRect::kImpassable);
    if (obj->IsPortal()) {
      // One unit-thick strip along the footprint's edge its wall-block flags name (the last
      // match wins); a portal that names no edge is left out.
      const int flags = obj->GetWallBlockFlags();
      bool strip = false;
      // For a footprint from (0, 0) to (16, 16), flag 0x04 gives the strip from x 15 to 16. With
      // 0x01 and 0x04 both set, the 0x04 strip replaces the first one.
      if (flags & 0x01) r.Set(foot.left, foot.top, foot.right, foot.top + 1), strip = true;
      if (flags & 0x04) r.Set(foot.right - 1, foot.top, foot.right, foot.bottom), strip = true;
      if (flags & 0x10) r.Set(foot.left, foot.bottom - 1, foot.right, foot.bottom), strip = true;
      if (flags & 0x40) r.Set(foot.left, foot.top, foot.left + 1, foot.bottom), strip = true;
      if (strip) r.penalty = kXRoutePortalPenalty;
      // Without a strip the penalty is still the one chosen above. At 10 the portal is dropped,
      // while an impassable one stays with its whole footprint.
      if (r.penalty == kXRouteObjectPenalty) continue;
    }
    const bool person = obj->IsPerson();
    if (person || r.IsImpassable()) r.Inflate(h, h);
    // The test uses the grown rectangle. If the start is inside one that is neither a person's nor
    // impassable, no branch below adds it, so it costs nothing.
    if (!PointInRect(start, r)) {
      m_objectRects.push_back(r);
      continue;
    }
    // The mover starts overlapping the obstacle.
    if (person) {
      // Shrinking back to the real size frees a start that was caught only in the margin. If the
      // bodies really overlap, the finite penalty of 1000 still lets the path lead out. The mover
      // is set to ignore the person in both cases.
      r.Inflate(-h, -h);
      if (RectsOverlap(r, moverRect)) r.penalty = kXRoutePersonOverlapPenalty;
      m_objectRects.push_back(r);
      GetObjectSimLink()->SetIgnoringObject(m_mover, obj);
    } else if (r.IsImpassable()) {
      // Unlike a person, an object is ignored only when its real footprint overlaps the mover's;
      // one caught only by the margin stays impassable at its true size.
      r.Inflate(-h, -h);
      if (RectsOverlap(r, moverRect)) {
        r.penalty = kXRoutePortalPenalty;
        GetObjectSimLink()->SetIgnoringObject(m_mover, obj);
      }
      m_objectRects.push_back(r);
    }
  }
  CollapsePenaltyRects(m_objectRects);
}

void CollapsePenaltyRects(std::vector<PenaltyRect>& rects) {
  // A rectangle passed over early in a pass may touch one that grows later in it, so each
  // direction runs twice.
  XRouteCollapsePass(rects, true);
  XRouteCollapsePass(rects, true);
  XRouteCollapsePass(rects, false);
  XRouteCollapsePass(rects, false);
}

// ---- Search -------------------------------------------------------------------------------------

void XRoute::CleanupRoutingStructures() {
  // m_objectRects and m_iterationLimit are kept, so they can still be read after the search has
  // ended.
  m_goalIndexMap.clear();
  m_goalRects.clear();
  m_continue = false;
  m_params.reset();
  m_path.reset();
}

void XRoute::FillCollisionGrid() {
  m_collisionGrid = GetObjectSimLink()->GetRouteCollisionGrid();
  if (m_collisionGrid == nullptr) return;
  // Another route may have filled the grid last, so it is emptied before this search's rectangles
  // go in.
  m_collisionGrid->ClearAllBuckets();
  if (!m_searchGhost) m_collisionGrid->AddRectsToBuckets(m_objectRects);
  if (m_searchRoomRects != nullptr) m_collisionGrid->AddRectsToBuckets(*m_searchRoomRects);
}

bool XRoute::FindPath(TileList& out, int maxIterations, bool timeSliced) {
  CleanupRoutingStructures();
  bool ignoreRooms = m_ignoreRooms;
  bool ghost = false;
  // Only the local flag changes; m_ignoreRooms keeps its value for later calls.
  if (m_mover != nullptr && m_mover->IsPerson() && m_mover->IsGhost()) ghost = ignoreRooms = true;
  const bool openSpaceCost = m_mover == nullptr || m_mover->GetData(kXRouteWalkStyleData) == 0;
  if (m_goals.empty()) {
    // Only kFailure turns into kNoGoalsAgain; other codes are left as they were.
    if (m_result == kFailure) m_result = kNoGoalsAgain;
    return false;
  }
  if (m_mover == nullptr) return false;
  cFixedWorld* world = GetFixedWorld();
  const FTilePt destLocation = GetDestLocation();
  if (!ignoreRooms) {
    LogicalLot* from = world != nullptr ? world->GetLogicalLotFromTile(m_mover->GetCTilePt()) : nullptr;
    LogicalLot* to = world != nullptr ? world->GetLogicalLotFromTile(CTilePt(destLocation, 1)) : nullptr;
    // A null world makes from null and returns here, so the code below may use world unchecked.
    // The current goal and m_result stay unchanged.
    if (from == nullptr || from != to) return false;
  }
  Room* room = nullptr;
  if (!ignoreRooms) {
    if (m_dest != nullptr && m_dest->GetRoom() != m_mover->GetRoom()) {
      // Zeroing the current goal makes the next attempt try another one. m_result is not written
      // on this path.
      ClearCurrentGoal();
      return false;
    }
    room = world->GetRoomFromPosition(destLocation, static_cast<unsigned char>(m_mover->GetRoom()));
    if (room == nullptr) {
      ClearCurrentGoal();
      return false;
    }
  }
  const bool outside = room == nullptr || room->IsOutside();
  IPoint start;
  m_startPt.GetWholePoint(&start);
  const IRect moverRect = RectOf(m_mover->GetRect());
  // With no room, as when rooms are ignored, the mover counts as outside, so the 3 can apply to
  // ghosts too.
  const int32_t defaultPenalty = openSpaceCost && outside ? 3 : 0;

  m_objectRects.clear();
  if (!ghost) BuildObjectRects(moverRect, start);

  m_params = std::make_unique<RoutingParams>();
  // The params hold pointers to these member vectors, so they must not change while a search is
  // paused. The goal rectangles are filled further down, before InitPath.
  m_params->goalRects = &m_goalRects;
  m_params->objectRects = &m_objectRects;
  m_searchRoomRects = ignoreRooms || room == nullptr ? nullptr : room->GetPartition();
  m_searchGhost = ghost;
  m_params->roomRects = m_searchRoomRects;
  m_params->start = start;
  m_params->defaultPenalty = defaultPenalty;
  m_params->smooth = true;
  // Sides are capped when rooms are ignored, or in a room of low density with area 100 or more. A
  // room with density 0.1 and area 64 has no cap, nor does a dense room of any size.
  if (ignoreRooms) {
    m_params->limitRectSize = true;
    m_params->maxRectSide = kXRouteMaxRectSide;
  } else if (room->GetObjectDensity() > kXRouteDenseRoom) {
    m_params->limitRectSize = false;
  } else {
    m_params->limitRectSize = room->GetArea() >= kXRouteLargeRoom;
    m_params->maxRectSide = m_params->limitRectSize ? kXRouteMaxRectSide : 0;
  }

  // Goal penalties count from the best score. After ClearCurrentGoal the best score is -1, which
  // would make every penalty negative; a negative penalty also prices every step of the goal's
  // copy of the graph, so the search would chase ever cheaper loops until its limit. The best of
  // the goals still searched is taken instead.
  int best = m_bestScore;
  for (const RouteGoal& g : m_goals) best = std::max(best, g.score);
  for (size_t q = 0; q < m_goals.size(); ++q) {
    const RouteGoal& g = m_goals[q];
    // Skipping goals makes rectangle and goal indexes differ, hence the map. Scores 0, 10 and 7
    // give rectangles for goals 1 and 2 with penalties 0 and (10 - 7) * 16 = 48, and the map {1,
    // 2}.
    if (g.score <= 0) continue;
    IPoint p;
    g.position.GetWholePoint(&p);
    m_goalRects.emplace_back(p.x, p.y, p.x + 1, p.y + 1, (best - g.score) * 16);
    m_goalIndexMap.push_back(static_cast<int32_t>(q));
  }
  const int area = room != nullptr ? room->GetArea() : kXRouteIterationPerGoal;
  // Area 64 with 4 goals allows 64 * 4 + 50 = 306 iterations, unless the caller's maximum is
  // lower.
  m_iterationLimit =
      std::min(area * static_cast<int>(m_goalRects.size()) + kXRouteIterationBase, maxIterations);

  // Needs m_objectRects, m_searchGhost and m_searchRoomRects set above, and must run before the
  // params take the grid pointer.
  FillCollisionGrid();
  m_params->collisionGrid = m_collisionGrid;
  m_path = std::make_unique<Path>();
  m_path->InitPath(m_params.get());
  return ContinueFindingPath(out, timeSliced);
}

bool XRoute::ContinueFindingPath(TileList& out, bool timeSliced) {
  if (m_path == nullptr || m_params == nullptr) {
    m_continue = false;
    return false;
  }
  // A search resumed on a later tick finds the shared grid as the last search of any person left
  // it: its own rectangles go back in first.
  if (m_continue) FillCollisionGrid();
  const float begin = QTimer::RealTime();
  while (!m_path->PathComplete()) {
    if (m_path->GetIterations() > m_iterationLimit) break;
    // The clock is read before each step, so a slice may end without a step. False then means
    // paused, not failed: the structures stay, m_result is untouched, and ShallContinueFindingPath
    // tells the two apart.
    if (timeSliced && QTimer::RealTime() - begin > kTimeSlice) {
      m_continue = true;
      return false;
    }
    m_path->AdvancePath();
  }
  const int chosen = m_path->GetChosenGoal();
  if (chosen == -1) {
    ClearCurrentGoal();
  } else if (chosen >= 0 && static_cast<size_t>(chosen) < m_goalIndexMap.size()) {
    // The choice is an index into the goal rectangles and has to be mapped back to m_goals.
    m_currentGoal = m_goalIndexMap[static_cast<size_t>(chosen)];
  }
  // Points are appended, so the caller must pass an empty list to get just this path.
  for (const IPoint& p : m_path->GetFinalPath()) {
    FTilePt t;
    t.SetWholePoint(p);
    out.push_back(t);
  }
  // Read before the cleanup, which frees m_path. A success leaves m_result as it was.
  const bool found = !m_path->GetFinalPath().empty();
  CleanupRoutingStructures();
  if (found) return true;
  m_result = kNoPath;
  return false;
}

// ---- World routes -------------------------------------------------------------------------------

WorldRoute::WorldRoute(cXObject* mover, CTilePt* tile, bool allowFailureTrees)
    : XRoute(mover, tile, allowFailureTrees) {
  m_ignoreRooms = true;
  m_lotRoute = false;
}

bool WorldRoute::FindPath(TileList& out, int maxIterations, bool timeSliced) {
  (void)maxIterations, (void)timeSliced;
  if (m_goals.empty()) return false;
  // The goal's position and score are not read; it only has to exist.
  m_currentGoal = CountGoals() - 1;
  out.push_back(GetStartLocation());
  out.push_back(GetDestLocation());
  return true;
}
