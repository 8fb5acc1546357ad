/*
 * Finds neighbourhood paths over the way point graph for persons and vehicles. Starting a search
 * picks a way point for each end and sets up the A* solver held in the caller's context; each
 * advance then runs a bounded number of expansions until the state leaves in-progress. Everything
 * belonging to one search lives in the context, so the two search objects hold no data and several
 * searches can take turns. Finished node lists run from the goal back to the start. Lots keep
 * pointers to entrance way points, so those lists are emptied before the way points are replaced
 * or destroyed.
 */
#include "game/simulator/routing/WorldPathPlanner.h"

#include "game/simulator/routing/LotWaypointList.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"

namespace {

WorldPathPlanner* s_worldPathPlanner = nullptr;

// Only x and y count, so the height never affects which lot is found. Null stands for being off
// the lots, and also for tile world services that are not installed.
LogicalLot* WorldPathPlannerLotUnder(const EVec3& position) {
  const TileWorldServices* lots = cFixedWorld::GetServices();
  return lots != nullptr ? lots->GetLogicalLotPtrFromPosition(EVec2(position.x, position.y))
                         : nullptr;
}

// Accepts a null lot, so the result of the lot lookup can be passed straight in.
LotWaypointList* WorldPathPlannerEntrances(LogicalLot* lot) {
  const TileWorldServices* lots = cFixedWorld::GetServices();
  return lot != nullptr && lots != nullptr ? lots->GetLotWaypointList(lot) : nullptr;
}

// Starts the context's solver from its start way point towards its goal way point.
void WorldPathPlannerStartSolver(PathSearchContext& context) {
  AStarState_InitData data{context.GetStartWayPoint(), context.GetGoalWayPoint(),
                           context.GetUserCostFunction(), &context.GetAStarEnvironment(),
                           context.GetWaypointType()};
  context.GetAStarState().Init(data);
  context.GetAStarSolver().Init(&context.GetAStarState());
}

// Empties every logical lot's entrance list: its way points are about to go.
void WorldPathPlannerForgetEntrances() {
  const TileWorldServices* lots = cFixedWorld::GetServices();
  if (lots == nullptr) return;
  for (int i = 0; i < lots->GetNumLogicalLots(); ++i)
    if (LotWaypointList* list = lots->GetLotWaypointList(lots->GetLogicalLotFromIndex(i)))
      list->Clear();
}

}  // namespace

// ---- Person search ----------------------------------------------------------------------------

const WayPoint* AStarPathSearch::GetClosestWaypoint(LogicalLot* lot, const EVec3& reference,
                                                    const EVec3& position, bool use3d,
                                                    unsigned char mask) {
  // A lot with entrances ignores the mask, the 3D flag and the position itself: the distance is
  // measured from the reference, which for a goal lot is the start of the journey.
  if (const LotWaypointList* list = WorldPathPlannerEntrances(lot);
      list != nullptr && list->HasEntrancePoints())
    return list->GetClosestEntrancePoint(reference);
  // A main entrance carries both bits, so both are cleared; a mask of 0x85 becomes 0x04 and
  // matches no entrance.
  if (lot == nullptr)
    mask &= static_cast<unsigned char>(~(WayPoint::kTypeLotEntrance | WayPoint::kTypeMainEntrance));
  const WorldSpacePartition* partition = WorldPathPlanner::GetInstance()->GetSpacePartition();
  if (partition == nullptr) return nullptr;
  const float side = WorldSpacePartition::kRTREE_QUERY_SQUARE_LENGTH;
  const WayPoint* w = partition->GetClosestWayPoint(position, use3d, mask, side, nullptr, 25);
  if (w == nullptr) w = partition->GetClosestWayPoint(position, false, mask, side, nullptr, 25);
  return w;
}

int AStarPathSearch::InitFindPath(PathSearchContext& context, const EVec3& start,
                                  const EVec3& goal) {
  LogicalLot* startLot = WorldPathPlannerLotUnder(start);
  LogicalLot* goalLot = WorldPathPlannerLotUnder(goal);
  const bool use3d = context.Use3dRouting();
  const unsigned char mask = context.GetWaypointType();
  const WayPoint* from = GetClosestWaypoint(startLot, start, start, use3d, mask);
  // A goal lot's entrance is chosen nearest the start.
  const WayPoint* to = GetClosestWaypoint(goalLot, start, goal, use3d, mask);
  // On failure only the search state changes; the context keeps the way points and lots of its
  // previous search.
  if (from == nullptr || to == nullptr) {
    context.SetCurrentSearchState(PathSearchContext::kSearchFailed);
    return PathSearchContext::kSearchFailed;
  }
  context.Init(start, goal, from, to);
  context.SetStartLot(startLot);
  context.SetGoalLot(goalLot);
  WorldPathPlannerStartSolver(context);
  context.SetCurrentSearchState(PathSearchContext::kSearchInProgress);
  return PathSearchContext::kSearchInProgress;
}

// The node list is replaced only when the search completes. Calling again after completion or
// failure just returns the stored state and leaves the nodes alone.
int AStarPathSearch::AdvanceFindPath(PathSearchContext& context, PathNodeList& nodes) {
  if (context.GetCurrentSearchState() != PathSearchContext::kSearchInProgress)
    return context.GetCurrentSearchState();
  std::vector<AStar_State> states;
  if (context.GetGoalWayPoint() == context.GetStartWayPoint()) {
    context.SetCurrentSearchState(PathSearchContext::kSearchComplete);
    // With one way point for both ends there is nothing to solve. Different lots still need that
    // way point as the crossing between them, so it becomes the only state; on the same lot the
    // path is the goal node alone. Two positions off the lots both have a null lot and count as
    // the same.
    if (context.GetStartLot() != context.GetGoalLot()) {
      AStar_State only;
      AStarState_InitData data{context.GetStartWayPoint(), context.GetGoalWayPoint(),
                               context.GetUserCostFunction(), &context.GetAStarEnvironment(),
                               context.GetWaypointType()};
      only.Init(data);
      states.push_back(only);
    }
  } else {
    context.SetCurrentSearchState(context.GetAStarSolver().solve(states, kStepsPerAdvance));
  }
  if (context.GetCurrentSearchState() == PathSearchContext::kSearchComplete) {
    nodes.clear();
    nodes.push_back(std::make_shared<PathNode>(context.GetGoalPos(), false, true));
    for (const AStar_State& s : states) {
      // A main entrance, 0x81, includes the lot entrance bit and is marked as well.
      const bool entrance = (s.GetWayPoint()->GetWayPointType() & WayPoint::kTypeLotEntrance) != 0;
      nodes.push_back(std::make_shared<PathNode>(s.GetWayPoint(), entrance, false));
    }
  }
  return context.GetCurrentSearchState();
}

// ---- Vehicle search ---------------------------------------------------------------------------

int VehiclePathSearch::InitFindPath(PathSearchContext& context, const EVec3& start,
                                    const EVec3& goal) {
  const WorldSpacePartition* partition = WorldPathPlanner::GetInstance()->GetSpacePartition();
  const bool use3d = context.Use3dRouting();
  EVec3 target = goal;
  // From here on the main entrance replaces the goal, both for choosing the street way point and
  // as the goal position stored in the context, which the final projection uses.
  if (const LotWaypointList* list = WorldPathPlannerEntrances(WorldPathPlannerLotUnder(goal));
      list != nullptr && list->HasEntrancePoints())
    target = list->GetMainEntrancePoint()->GetPosition();
  const WayPoint* from = nullptr;
  const WayPoint* to = nullptr;
  // Without a partition both pointers stay null and the search fails below.
  if (partition != nullptr) {
    from =
        partition->GetClosestWayPoint(start, use3d, WayPoint::kTypeRoad, kQuerySide, nullptr, 25);
    to = partition->GetClosestWayPoint(target, use3d, WayPoint::kTypeRoad, kQuerySide, nullptr, 25);
  }
  if (from == nullptr || to == nullptr) {
    context.SetCurrentSearchState(PathSearchContext::kSearchFailed);
    return PathSearchContext::kSearchFailed;
  }
  context.Init(start, target, from, to);
  WorldPathPlannerStartSolver(context);
  context.SetCurrentSearchState(PathSearchContext::kSearchInProgress);
  return PathSearchContext::kSearchInProgress;
}

int VehiclePathSearch::AdvanceFindPath(PathSearchContext& context, PathNodeList& nodes) {
  if (context.GetCurrentSearchState() != PathSearchContext::kSearchInProgress)
    return context.GetCurrentSearchState();
  // A single way point gives no segment to project onto, so the vehicle path completes with no
  // nodes.
  if (context.GetGoalWayPoint() == context.GetStartWayPoint()) {
    nodes.clear();
    context.SetCurrentSearchState(PathSearchContext::kSearchComplete);
    return PathSearchContext::kSearchComplete;
  }
  std::vector<AStar_State> states;
  context.SetCurrentSearchState(context.GetAStarSolver().solve(states, kStepsPerAdvance));
  if (context.GetCurrentSearchState() != PathSearchContext::kSearchComplete)
    return context.GetCurrentSearchState();
  nodes.clear();
  const size_t n = states.size();
  // A lone state becomes the goal node; the projections below need at least two.
  if (n == 1) nodes.push_back(std::make_shared<PathNode>(states[0].GetWayPoint(), false, true));
  if (n < 2) return PathSearchContext::kSearchComplete;
  const auto position = [&](size_t i) { return states[i].GetWayPoint()->GetPosition(); };
  EVec3 projection;
  size_t first = 0;
  // The goal end (states run from the goal back to the start): join the first segment where the
  // target projects onto it.
  if (GetClosestPointOnLine(position(0), position(1), context.GetGoalPos(), projection)) {
    // The projected point replaces the first way point. For a target at (17, 16) and a first
    // segment from (20, 14) to (10, 14), the node is (17, 14) and the loop goes on from (10, 14).
    nodes.push_back(std::make_shared<PathNode>(projection, false, true));
    first = 1;
  }
  // Stops short of the last state, which the start end handles below. With two states and a
  // projected goal it adds nothing, leaving just the two end points.
  for (size_t i = first; i + 1 < n; ++i)
    nodes.push_back(std::make_shared<PathNode>(states[i].GetWayPoint(), false, false));
  if (GetClosestPointOnLine(position(n - 2), position(n - 1), context.GetStartPos(), projection)) {
    // Projected points carry the goal flag at this end too, so in a vehicle's path the flag does
    // not single out the destination.
    nodes.push_back(std::make_shared<PathNode>(projection, false, true));
  } else {
    nodes.push_back(std::make_shared<PathNode>(states[n - 1].GetWayPoint(), false, false));
  }
  return PathSearchContext::kSearchComplete;
}

// ---- Planner ----------------------------------------------------------------------------------

WorldPathPlanner::WorldPathPlanner() : m_partition(std::make_unique<WorldSpacePartition>()) {}

// The body runs before the members are destroyed, so the entrance lists are emptied while the
// partition still exists.
WorldPathPlanner::~WorldPathPlanner() { WorldPathPlannerForgetEntrances(); }

// Creating the planner does not call Init; registering the entrances is a separate step for the
// caller.
WorldPathPlanner* WorldPathPlanner::GetInstance() {
  if (s_worldPathPlanner == nullptr) s_worldPathPlanner = new WorldPathPlanner();
  return s_worldPathPlanner;
}

// Resetting the pointer lets the next GetInstance build a new planner; pointers to the old one or
// its searches must not be kept.
void WorldPathPlanner::DestroySingleton() {
  delete s_worldPathPlanner;
  s_worldPathPlanner = nullptr;
}

// Repeated calls do nothing until SetSpacePartition resets the flag. A null partition still counts
// as initialised.
void WorldPathPlanner::Init() {
  if (m_initialised) return;
  m_initialised = true;
  if (m_partition != nullptr) m_partition->RegisterEntrancePoints();
}

void WorldPathPlanner::SetSpacePartition(std::unique_ptr<WorldSpacePartition> partition) {
  // Must come before the move, which destroys the old partition while the lots' lists may still
  // point at its way points.
  WorldPathPlannerForgetEntrances();
  m_partition = std::move(partition);
  m_initialised = false;
}

// The returned search is a member of the planner and lives only as long as it does.
PathSearch* WorldPathPlanner::GetPathSearchObject(PathSearchContext::eObjectType type) {
  if (type == PathSearchContext::kVehicle) return &m_vehicleSearch;
  return &m_personSearch;
}

// The context's object type picks the search here and again on each advance, so it must not change
// while a search is in progress.
int WorldPathPlanner::InitFindPath(PathSearchContext& context, const EVec3& start,
                                   const EVec3& goal) {
  return GetPathSearchObject(context.GetObjectType())->InitFindPath(context, start, goal);
}

int WorldPathPlanner::AdvanceFindPath(PathSearchContext& context, PathNodeList& nodes) {
  return GetPathSearchObject(context.GetObjectType())->AdvanceFindPath(context, nodes);
}
