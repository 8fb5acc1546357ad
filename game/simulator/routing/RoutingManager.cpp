/*
 * Turns a mover and a goal into a stack of routes in two stages. InitRoute records both ends and
 * settles on one of three ways: a single lot, a straight walk, or a way-point search that it only
 * begins. ComputeRoute then polls a begun search and, once the state is ready, builds the routes
 * from what InitRoute stored, so InitRoute has to come first. The ends are kept as positions in
 * tile order and become tiles or points only when a route is made.
 */
#include "game/simulator/routing/RoutingManager.h"

#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"

namespace {

LogicalLot* RoutingManagerLotUnder(const EVec3& position) {
  const TileWorldServices* lots = cFixedWorld::GetServices();
  return lots != nullptr ? lots->GetLogicalLotPtrFromPosition(EVec2(position.x, position.y))
                         : nullptr;
}

// The tile under a position (tile order) on the ground level.
CTilePt RoutingManagerTileOf(const EVec3& position) { return CTilePt(position.x, position.y, 1); }

// The point of a position (tile order).
FTilePt RoutingManagerPointOf(const EVec3& position) {
  FTilePt point(0, 0);
  // The axes go in swapped because positions here are in tile order, while world space has them
  // the other way round.
  point.SetFromWorldSpace(EVec3(position.y, position.x, position.z));
  return point;
}

}  // namespace

std::shared_ptr<XRoute> CreateRoute(bool onLot, cXObject* mover, CTilePt& tile,
                                    bool allowFailureTrees) {
  if (onLot) return std::make_shared<LotRoute>(mover, &tile, allowFailureTrees);
  return std::make_shared<WorldRoute>(mover, &tile, allowFailureTrees);
}

RoutingManager::RoutingManager() {
  SetUserCostFunction(&PathSearchCostFunction);
  SetWaypointType(kWalkerWayPointMask);
}

float RoutingManager::PathSearchCostFunction(const WayPoint* from, const WayPoint* to) {
  const bool entrance =
      (from->GetWayPointType() & (WayPoint::kTypeLotEntrance | WayPoint::kTypeMainEntrance)) != 0;
  // The weight is squared along with the distance: a hop of 3 units costs 9, or 144 when it starts
  // from an entrance. Added up, two hops of 5 cost 50 where one of 10 costs 100, so chains of
  // short hops win.
  const float k = entrance ? 4.0f : 1.0f;
  const EVec3 d = from->GetPosition() - to->GetPosition();
  return k * k * (d * d);
}

void RoutingManager::Reset() {
  m_routeState = kRouteNone;
  m_nodes.clear();
  Clear();
}

bool RoutingManager::OnOneLot() const {
  if (cFixedWorld::GetServices() == nullptr) return true;
  // Two ends off the lots have equal null pointers; the null test keeps them from passing as one
  // lot.
  return m_routeStartLot != nullptr && m_routeStartLot == m_routeGoalLot;
}

int RoutingManager::InitRoute(cXObject* mover, cXObject* dest, const RoutingSlot* slot,
                              bool allowFailureTrees) {
  return InitRoute(mover, dest, nullptr, slot, allowFailureTrees);
}

int RoutingManager::InitRoute(cXObject* mover, EVec3* position, const RoutingSlot* slot,
                              bool allowFailureTrees) {
  return InitRoute(mover, nullptr, position, slot, allowFailureTrees);
}

int RoutingManager::InitRoute(cXObject* mover, cXObject* dest, EVec3* position,
                              const RoutingSlot* slot, bool allowFailureTrees) {
  if (mover == nullptr || (dest == nullptr && position == nullptr)) return kRouteNone;
  m_mover = mover;
  m_dest = dest;
  m_allowFailureTrees = allowFailureTrees;
  // The slot is copied, so the failure-tree flag set below does not reach the caller's slot.
  m_slot = slot != nullptr ? *slot : RoutingSlot::GetSlotAnyDirection();
  if (allowFailureTrees) m_slot.SetAllowFailureTrees();
  m_routeStart = mover->GetLocationVecInverted();
  m_routeGoal = dest != nullptr ? dest->GetLocationVecInverted() : *position;
  m_routeStartLot = RoutingManagerLotUnder(m_routeStart);
  m_routeGoalLot = RoutingManagerLotUnder(m_routeGoal);
  m_nodes.clear();
  m_straight = false;

  if (OnOneLot()) return m_routeState = kRouteReady;
  if (CanGoStraightToDestination(m_straightTarget)) {
    m_straight = true;
    return m_routeState = kRouteReady;
  }
  // The exclusion list belongs to the WayPoint class, not to this search. It is filled just before
  // the search starts and emptied right after, or one person's exclusions would carry over to the
  // next search.
  if (m_memory != nullptr) m_memory->UpdateWaypointExclusionList();
  WorldPathPlanner::GetInstance()->InitFindPath(*this, m_routeStart, m_routeGoal);
  WayPoint::ClearWaypointExclusionList();
  if (m_memory != nullptr && GetStartWayPoint() != nullptr)
    m_memory->AddKnownWaypoint(GetStartWayPoint(), kKnownWaypointMinutes);
  return m_routeState = kRouteSearching;
}

int RoutingManager::ComputeRoute(std::vector<std::shared_ptr<XRoute>>& routes) {
  if (m_routeState == kRouteSearching)
    m_routeState = WorldPathPlanner::GetInstance()->AdvanceFindPath(*this, m_nodes);
  if (m_routeState != kRouteReady) return m_routeState;
  if (m_straight) {
    GenerateStraightSolution(routes);
  } else {
    GenerateSolution(m_nodes, routes);
  }
  return kRouteReady;
}

bool RoutingManager::CanGoStraightToDestination(EVec3& target) {
  target = EVec3(0.0f, 0.0f, 0.0f);
  if (m_owner == nullptr || m_owner != GetGameFlowService()->GetSelectedPerson()) return false;
  const EVec3 d = m_routeStart - m_routeGoal;
  if (d * d > max_dist_sq) return false;
  target = m_routeGoal;
  if (m_dest != nullptr) {
    // A throwaway route finds where the person would stand, and its first goal replaces the
    // object's own position. With an object this point serves only the geometry test below, as the
    // route itself is made to the object.
    LotRoute probe(m_mover, m_dest, &m_slot);
    probe.BuildGoalList();
    if (probe.CountGoals() > 0) {
      const FTilePt& goal = probe.GetNthGoal(0)->position;
      target = EVec3(goal.x.ToFloat(), goal.y.ToFloat(), m_routeGoal.z);
    }
  }
  // The level's outer-lot geometry between the start and the target forbids the straight walk.
  const ObjectWorldHooks& hooks = cXObject::sWorldHooks;
  return hooks.outerLotBlocks == nullptr || !hooks.outerLotBlocks(m_routeStart, target);
}

std::shared_ptr<XRoute> RoutingManager::RouteToDestination() const {
  return MakeLeg(m_mover, m_dest, m_dest->GetLocation(), m_slot);
}

void RoutingManager::GenerateSolution(const PathNodeList& nodes,
                                      std::vector<std::shared_ptr<XRoute>>& routes) {
  routes.clear();
  if (OnOneLot()) {
    // A position keeps the caller's slot: the route ends on the point itself.
    routes.push_back(m_dest != nullptr
                         ? RouteToDestination()
                         : MakeLeg(m_mover, nullptr, RoutingManagerPointOf(m_routeGoal), m_slot));
    return;
  }
  bool onLot = m_routeGoalLot != nullptr;
  if (nodes.empty()) return;
  if (m_dest != nullptr) {
    routes.push_back(RouteToDestination());
  } else {
    CTilePt tile = RoutingManagerTileOf(nodes[0]->GetPosition());
    routes.push_back(CreateRoute(onLot, m_mover, tile, m_allowFailureTrees));
  }
  for (size_t i = 1; i < nodes.size(); ++i) {
    // The flag flips before the route is made because the route ending at an entrance is walked on
    // the side away from the goal. From lot A to lot B it starts true for the goal, turns false
    // for B's entrance and the pavement, and true again for A's entrance.
    if (nodes[i]->IsLotEntrance()) onLot = !onLot;
    CTilePt tile = RoutingManagerTileOf(nodes[i]->GetPosition());
    routes.push_back(CreateRoute(onLot, m_mover, tile, m_allowFailureTrees));
  }
}

void RoutingManager::GenerateStraightSolution(std::vector<std::shared_ptr<XRoute>>& routes) {
  routes.clear();
  std::shared_ptr<XRoute> route;
  if (m_dest != nullptr) {
    route = RouteToDestination();
  } else {
    route = MakeLeg(m_mover, nullptr, RoutingManagerPointOf(m_straightTarget), m_slot);
  }
  // Rooms are ignored only when the mover, and the destination object if there is one, are in room
  // 0; otherwise walls between rooms must still count.
  if (m_mover->GetRoom() == 0 && (m_dest == nullptr || m_dest->GetRoom() == 0))
    route->SetIgnoreRooms(true);
  routes.push_back(route);
}
