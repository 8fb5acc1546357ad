// A person's route search. A route on one logical lot is one lot route at once; a selected person
// whose goal is within 2 units goes straight; otherwise a way-point search (a few dozen A*
// expansions per poll) gives a chain of way points that becomes a stack of routes: lot routes
// where the person walks on a lot, world routes between way points outside. The routes are built
// goal first, so the last one is walked first.
#pragma once

#include <memory>
#include <vector>

#include "base/EVec3.h"
#include "game/simulator/routing/PathSearchContext.h"
#include "game/simulator/routing/WorldPathPlanner.h"
#include "game/simulator/routing/XRoute.h"

class LogicalLot;

// The owner's memory of way points it used lately: the exclusion list is filled from it before a
// search starts, and the search's start way point is remembered for some game minutes.
class WaypointMemory {
 public:
  virtual ~WaypointMemory() = default;
  virtual void UpdateWaypointExclusionList() = 0;
  virtual void AddKnownWaypoint(const WayPoint* wayPoint, unsigned int minutes) = 0;
};

class RoutingManager : public PathSearchContext {
 public:
  enum RouteState { kRouteNone = 0, kRouteReady = 1, kRouteSearching = 2 };
  // Everything a walker may use: lot entrances and kinds 0x04, 0x08, 0x20, 0x40.
  static constexpr unsigned char kWalkerWayPointMask = 0x6D;
  // How near (squared) a selected person's goal must be to go straight.
  static constexpr float max_dist_sq = 4.0f;
  static constexpr unsigned int kKnownWaypointMinutes = 5;
  using HaltedCallback = A_Star::HaltedCallback;

  RoutingManager();

  void SetOwner(cXObject* owner) { m_owner = owner; }
  cXObject* GetOwner() const { return m_owner; }
  // Told when the solver runs out of search memory, with the person.
  void SetRoutingHaltedCallback(HaltedCallback callback, void* person) {
    GetAStarSolver().SetRoutingHaltedCallback(callback, person);
  }
  void SetWaypointMemory(WaypointMemory* memory) { m_memory = memory; }
  // Route state 0, path nodes cleared, context cleared.
  void Reset();

  // To the destination object or to the position (tile order, as GetLocationVecInverted gives):
  // the route state, 0 when there is neither.
  int InitRoute(cXObject* mover, cXObject* dest, const RoutingSlot* slot, bool allowFailureTrees);
  int InitRoute(cXObject* mover, EVec3* position, const RoutingSlot* slot, bool allowFailureTrees);
  int InitRoute(cXObject* mover, cXObject* dest, EVec3* position, const RoutingSlot* slot,
                bool allowFailureTrees);
  // 1: the routes filled (goal first); 2: still searching; 0: failed.
  int ComputeRoute(std::vector<std::shared_ptr<XRoute>>& routes);
  int GetRouteState() const { return m_routeState; }
  bool IsStraight() const { return m_straight; }
  // The path nodes while the route state is 1, else null.
  const PathNodeList* GetPathNodeList() const {
    return m_routeState == kRouteReady ? &m_nodes : nullptr;
  }

  bool CanGoStraightToDestination(EVec3& target);
  void GenerateSolution(const PathNodeList& nodes, std::vector<std::shared_ptr<XRoute>>& routes);
  void GenerateStraightSolution(std::vector<std::shared_ptr<XRoute>>& routes);
  // k^2 |from - to|^2, k = 4 when `from` (the way point reached) is a lot entrance, else 1.
  static float PathSearchCostFunction(const WayPoint* from, const WayPoint* to);

  // A lot route to the destination object through the slot (or to the point); what makes it is
  // installed in s_makeLeg, null (the default) making a LotRoute. Tests of the persons' routing
  // states install their own legs.
  using LegMaker = std::shared_ptr<XRoute> (*)(cXObject* owner, cXObject* target,
                                               const FTilePt& point, const RoutingSlot& slot);
  static inline LegMaker s_makeLeg = nullptr;
  static std::shared_ptr<XRoute> MakeLeg(cXObject* owner, cXObject* target, const FTilePt& point,
                                         const RoutingSlot& slot) {
    return s_makeLeg != nullptr ? s_makeLeg(owner, target, point, slot)
                                : std::make_shared<LotRoute>(owner, target, point, slot);
  }

 private:
  // Both route ends on one logical lot (every position counts as one lot in a world without a
  // lot layout).
  bool OnOneLot() const;
  std::shared_ptr<XRoute> RouteToDestination() const;

  LogicalLot* m_routeStartLot = nullptr;
  LogicalLot* m_routeGoalLot = nullptr;
  cXObject* m_mover = nullptr;
  cXObject* m_dest = nullptr;
  EVec3 m_routeStart{0.0f, 0.0f, 0.0f};
  EVec3 m_routeGoal{0.0f, 0.0f, 0.0f};
  RoutingSlot m_slot;
  bool m_allowFailureTrees = false;
  PathNodeList m_nodes;
  int m_routeState = kRouteNone;
  bool m_straight = false;
  EVec3 m_straightTarget{0.0f, 0.0f, 0.0f};
  cXObject* m_owner = nullptr;
  WaypointMemory* m_memory = nullptr;
};

// A new LotRoute to the tile when on a lot, else a new WorldRoute to it.
std::shared_ptr<XRoute> CreateRoute(bool onLot, cXObject* mover, CTilePt& tile,
                                    bool allowFailureTrees);
