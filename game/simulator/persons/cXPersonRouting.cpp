// The person's routing state machine: every go-to primitive drives it one tick at a time, keeping
// its state in the tree frame's primitive state word; it plans a route, walks it, waits for
// portals, chairs, blocked paths and other persons, and ends in success or failure with feedback.
#include <memory>

#include "game/animation/SAnimator2.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/WayPoint.h"
#include "game/simulator/routing/cXPortal.h"
#include "game/simulator/vm/TreeStack.h"
#include "game/simulator/vm/TreeTuk.h"

namespace {

// Object attributes of the person the routing reads and writes.
constexpr int kRouteAttrFacing = 1;
constexpr int kRouteAttrRoutingKey = 6;
// A bit field: Routing_Initial fails the route when kRoutableFlag is not set in it.
constexpr int kRouteAttrFlags = 8;
// While this is 0, arrival takes the facing from the last path segment; CleanUpAfterFinishingRoute
// sets it back to 0 when a leg ends.
constexpr int kRouteAttrArrivalFacing = 9;
// A nonzero value keeps GenerateRoute from dropping a lone leg that starts and ends at the same
// object.
constexpr int kRouteAttrTurnOnly = 17;
constexpr short kRoutableFlag = 0x8;
// Person-data fields of the routing.
constexpr int kRouteExitDirection = 18;
// Carries the XRoute result code out of the leg, where it outlives the leg's removal from the
// stack.
constexpr int kRouteResultField = 28;
constexpr int kRouteArrivalClear = 29;
// A portal object's type.
constexpr short kPortalType = 8;
// Stand-up entry of a chair, behaviour error of a seated person without a chair.
constexpr int kStandUpEntry = 27;
constexpr short kErrNoChair = 53;

// Gives 0 when there is no simulator. The wait states compare this against the leg's start tick,
// in which 0 means that no wait has begun.
int RoutingNow() {
  const cSimulator* sim = GetSimulator();
  return sim != nullptr ? sim->GetTicks() : 0;
}

// A null object, or one without a behaviour, gives 0, which the callers take as "no such tree" and
// skip the push.
short RouteTreeByName(cXObject* object, const char* name) {
  Behavior* b = object != nullptr ? object->GetBehavior() : nullptr;
  return b != nullptr ? b->GetTreeIDByName(name) : short(0);
}

}  // namespace

// The person owns its animator, so the previous one is deleted here. The equality test comes first
// because setting the same pointer again would otherwise delete the animator being kept. Null just
// drops the current one.
void cXPerson::SetSAnimator(SAnimator2* animator) {
  if (animator == m_animator) return;
  delete m_animator;
  m_animator = animator;
}

int cXPerson::GetCurrentSurfaceType() const {
  return m_animator != nullptr ? m_animator->GetCurrentSurfaceType() : 0;
}

// The back of the stack is the leg being routed now; legs below it wait their turn. Returning a
// shared pointer by value keeps the leg alive for a handler even after cleanup has erased it from
// the stack.
std::shared_ptr<XRoute> cXPerson::GetCurrentRoute() const {
  return m_routeStack.empty() ? std::shared_ptr<XRoute>() : m_routeStack.back();
}

// Each waypoint has one entry. Adding a known one overwrites its expiry, even with an earlier one:
// 10 minutes followed at once by 2 minutes leaves 2.
void cXPerson::AddKnownWaypoint(const WayPoint* wayPoint, unsigned int minutes) {
  if (wayPoint == nullptr) return;
  const GameTime until = GameTime::Now() + int(minutes) * GameTime::SecondsInAMinute;
  for (auto& [known, time] : m_knownWaypoints) {
    if (known == wayPoint) {
      time = until;
      return;
    }
  }
  m_knownWaypoints.emplace_back(wayPoint, until);
}

// The exclusion list belongs to WayPoint, not to the person, so it is emptied and refilled from
// this person's entries. Expired entries go first; one whose time equals the present moment still
// counts.
void cXPerson::UpdateWaypointExclusionList() {
  WayPoint::ClearWaypointExclusionList();
  const int now = GameTime::Now();
  std::erase_if(m_knownWaypoints, [now](const auto& entry) { return now > int(entry.second); });
  for (const auto& [wayPoint, time] : m_knownWaypoints) WayPoint::AddToWaypointExclusionList(wayPoint);
}

void cXPerson::CleanupRoutingStructures() {
  if (const std::shared_ptr<XRoute> current = GetCurrentRoute()) current->CleanupRoutingStructures();
}

// Marks the legs without touching the running state. GotoRoutingSlot acts on the mark when a leg
// is the current one, so a lower leg keeps it until it reaches the top.
void cXPerson::InvalidateRoutes() {
  for (const auto& leg : m_routeStack)
    if (leg != nullptr) leg->SetValid(false);
}

// True when all legs agree with the current one on being lot routes or not; an empty stack also
// counts as the same lot.
bool cXPerson::IsRouteOnSameLot() const {
  const std::shared_ptr<XRoute> current = GetCurrentRoute();
  if (current == nullptr) return true;
  for (const auto& leg : m_routeStack)
    if (leg != nullptr && leg->IsLotRoute() != current->IsLotRoute()) return false;
  return true;
}

// Has a side effect: a true answer also records kInterrupted on the current leg, so the failure
// that follows keeps its cause. An animator that cannot be interrupted just now puts the
// interruption off to a later tick.
bool cXPerson::RoutingInterrupted() {
  if (!ShouldInterrupt() || (m_animator != nullptr && !m_animator->IsInterruptable())) return false;
  if (const auto leg = GetCurrentRoute()) leg->SetResult(XRoute::kInterrupted);
  return true;
}

// Without a position, the slot itself decides whether failure trees may run; a null slot means
// they may not.
int cXPerson::GotoRoutingSlot(cXObject* target, const RoutingSlot* slot, int& state) {
  return GotoRoutingSlot(target, nullptr, slot, slot != nullptr && slot->GetAllowFailureTrees(),
                         state);
}

// Leaves the state alone on failure, so the caller sees kTreeFalse with the state it passed in. On
// success the state becomes kRouteComputing and the work goes on in the next call.
int cXPerson::InitRoutingStateMachine(cXObject* target, EVec3* position, const RoutingSlot* slot,
                                      bool allowFailureTrees, int& state) {
  if (target != nullptr && !target->IsInWorld()) return kTreeFalse;
  // The router works in tile order; the position comes in world order.
  EVec3 goal(0.0f, 0.0f, 0.0f);
  // Swaps the first two coordinates: a world position (3, 7, 0) becomes the goal (7, 3, 0).
  if (position != nullptr) goal = EVec3(position->y, position->x, position->z);
  const int r = m_routing.InitRoute(this, target, position != nullptr ? &goal : nullptr, slot,
                                    allowFailureTrees);
  if (r != 1 && r != 2) return kTreeFalse;
  state = kRouteComputing;
  return kTreeYield;
}

// Reports through the state as much as through the return value: the caller goes on to
// GenerateRoute if the state is kRouteComputed, and otherwise returns this result as it is.
int cXPerson::ComputeRoute(std::vector<std::shared_ptr<XRoute>>& legs, int& state) {
  if (ShouldInterrupt() && (m_animator == nullptr || m_animator->IsInterruptable())) {
    // The new legs are not on the stack yet, so the interruption is written straight to the
    // person's data instead of to a leg.
    m_personData[kRouteResultField] = XRoute::kInterrupted;
    state = kRouteFailed;
    return kTreeFalse;
  }
  if (!CanRouteThisFrame()) return kTreeYield;
  const int r = m_routing.ComputeRoute(legs);
  // The computation needs more ticks; the state stays kRouteComputing, so the next call resumes
  // here.
  if (r == 2) return kTreeYield;
  if (r != 1) return kTreeFalse;
  state = kRouteComputed;
  return kTreeYield;
}

// Pushes the legs in list order, so the last one ends on top and is routed first. With legs A, B,
// C the person routes C, and A stays at the bottom.
int cXPerson::GenerateRoute(std::vector<std::shared_ptr<XRoute>>& legs, int& state) {
  const size_t n = legs.size();
  for (size_t i = 0; i < n; ++i) {
    const std::shared_ptr<XRoute>& leg = legs[static_cast<uint8_t>(i)];
    if (leg == nullptr) continue;
    if (IsGhost()) leg->GetRoutingSlot().SetIgnoreRooms();
    // A bottom leg that forbids failure trees passes the ban on to the legs stacked above it.
    if (!m_routeStack.empty() && !m_routeStack.front()->GetRoutingSlot().GetAllowFailureTrees())
      leg->GetRoutingSlot().SetAllowFailureTrees(false);
    if (i + 1 < n) {
      m_routeStack.push_back(leg);
      continue;
    }
    // The last leg: a lone turn on the spot is dropped.
    if (m_routeStack.empty() && GetData(kRouteAttrTurnOnly) == 0 && leg->GetDest() != nullptr &&
        leg->GetStart() == leg->GetDest() && leg->GetRoutingSlot().IsFacingTowardsObject())
      return kTreeFalse;
    if (m_routeStack.empty() && m_animator != nullptr) m_animator->SetPortalMode(0);
    m_routeStack.push_back(leg);
  }
  // The selected person next to a destination on top of its object is placed on it directly.
  if (!m_routeStack.empty() && GetGameFlowService()->GetSelectedPerson() == this) {
    const std::shared_ptr<XRoute>& first = m_routeStack.front();
    if (first->GetRoutingSlot().IsOnTopOfObject()) {
      // The goals are built before the placement is tried. If it succeeds, the legs above the
      // first are dropped, which makes the first leg the current one.
      first->BuildGoalList();
      if (TryToPlaceOnDestination(first)) m_routeStack.erase(m_routeStack.begin() + 1, m_routeStack.end());
    }
  }
  state = kRouteInitial;
  return kTreeYield;
}

// Called once per tick with the state kept by the caller. It starts or plans the route if needed,
// then adjusts the state for a deleted destination or an invalidated leg, and last runs the state
// handlers. When planning completes, the handlers already run in the same call.
int cXPerson::GotoRoutingSlot(cXObject* target, EVec3* position, const RoutingSlot* slot,
                              bool allowFailureTrees, int& state) {
  if (state == kRouteNone || state == kRouteRestart)
    return InitRoutingStateMachine(target, position, slot, allowFailureTrees, state);
  if (state == kRouteComputing) {
    std::vector<std::shared_ptr<XRoute>> legs;
    const int r = ComputeRoute(legs, state);
    if (state != kRouteComputed) return r;
    const int g = GenerateRoute(legs, state);
    if (state != kRouteInitial) return g;
  }
  const std::shared_ptr<XRoute> leg = GetCurrentRoute();
  if (leg == nullptr) {
    RemoveAllFromRoutingQueue(this);
    return kTreeFalse;
  }
  // A person who is walking must first have its walk ended, hence the separate state; from other
  // states the route goes directly to its deleted-object ending.
  if (leg->GetDest() != nullptr && !leg->GetDest()->IsInWorld())
    state = state == kRouteWalking ? kRouteObjectDeletedWhileWalking : kRouteObjectDeleted;
  if (!leg->IsValid()) {
    // Forgetting the portal keeps Routing_WaitingForPortal from reading the last tree result as a
    // failed attempt at it.
    if (state == kRouteWaitingForPortal) leg->SetCurPortal(nullptr);
    if (state == kRouteWalking) state = kRouteInvalidatedWhileWalking;
    // The mark is used up here, so one invalidation restarts the leg once and not on each tick.
    leg->SetValid(true);
  }
  // Handlers return the next state and run back to back within this tick until one sets stop. The
  // result is kTreeYield unless a handler changes it.
  int result = kTreeYield;
  bool stop = false;
  while (!stop) state = RunRoutingState(state, stop, result);
  // This includes kTreeContinue, where a subtree was pushed and the go-to resumes after it. The
  // queue is left below just for results that end the go-to.
  if (result != kTreeYield) ClearIgnoringObject();
  // A go-to that ends here, however it ends, leaves the routing queue so the others may route.
  if (result != kTreeYield && result != kTreeContinue) RemoveAllFromRoutingQueue(this);
  return result;
}

// Maps each state to its handler. The four walk endings and the deleted-while-walking state share
// Routing_EndWalk, whose first argument is the state to enter once the animator has finished: a
// failed walk, for example, goes on to kRouteTrapped.
int cXPerson::RunRoutingState(int state, bool& stop, int& result) {
  switch (state) {
    case kRouteInitial:
      return Routing_Initial(stop, result);
    case kRouteWaitingForPortal:
      return Routing_WaitingForPortal(stop, result);
    case kRouteWalking:
      return Routing_Walking(stop, result);
    case kRouteWaitingForSit:
      return Routing_WaitingForSit(stop, result);
    case kRouteWaitingForStand:
      return Routing_WaitingForStand(stop, result);
    case kRouteTrapped:
      return Routing_Trapped(stop, result);
    case kRouteFailed:
      return Routing_Failed(stop, result);
    case kRouteSucceeded:
      return Routing_Succeeded(stop, result);
    case kRouteWalkingSucceeded:
      return Routing_EndWalk(kRouteSucceeded, stop);
    case kRouteWalkingFailed:
      return Routing_EndWalk(kRouteTrapped, stop);
    case kRouteWalkTerminated:
      return Routing_EndWalk(kRouteFailed, stop);
    case kRouteFoundPath:
      return Routing_FoundPath(stop, result);
    case kRouteWaiting:
      return Routing_Waiting(stop, result);
    case kRouteWaitingForPersonToMove:
      return Routing_WaitingForPersonToMove(stop, result);
    case kRouteInvalidatedWhileWalking:
      return Routing_EndWalk(kRouteInitial, stop);
    case kRouteNeedFailureFeedback:
      return Routing_NeedFailureFeedback(stop, result);
    case kRouteWaitingForFailureFeedback:
      return Routing_WaitingForFailureFeedback(stop, result);
    case kRouteFoundGoals:
      return Routing_FoundGoals(stop, result);
    case kRouteObjectDeleted:
      return Routing_ObjectDeleted(stop, result);
    case kRouteObjectDeletedWhileWalking:
      return Routing_EndWalk(kRouteObjectDeleted, stop);
    // A state of 0 (not started) or one outside the table reaching the loop would spin for ever:
    // it fails the route.
    default:
      return kRouteFailed;
  }
}

// Entry point of every attempt at a leg, also reached again after portals, waits and standing up.
// It checks the room first, then builds goals, and gets a seated person out of the chair before
// any path search.
int cXPerson::Routing_Initial(bool& stop, int& result) {
  const std::shared_ptr<XRoute> leg = GetCurrentRoute();
  if ((GetData(kRouteAttrFlags) & kRoutableFlag) == 0) return kRouteFailed;
  // Ghosts skip the room check and so are not sent through portals.
  if (!IsGhost() && leg->GetDestinationRoom() != GetRoom()) {
    cXObject* dest = leg->GetDest();
    if (dest != nullptr && dest->GetType() == kPortalType)
      for (const auto& other : m_routeStack)
        if (other != nullptr && other->GetCurPortal() == dest) return kRouteFailed;
    return kRouteWaitingForPortal;
  }
  if (RoutingInterrupted()) return kRouteFailed;
  leg->BuildGoalList();
  if (GetIdleState() != 1) {
    // Stops with the result still kTreeYield, so the path search begins on the next tick.
    stop = true;
    return kRouteFoundGoals;
  }
  // Already seated on a goal chair: there is nothing to walk, and standing up would be wasted.
  if (leg->IsPersonSittingOnChairGoal(this)) return kRouteSucceeded;
  cXObject* chair = GetContainer();
  if (chair == nullptr || !chair->IsChair()) {
    RaiseError(kErrNoChair);
    result = kTreeError;
    stop = true;
    return kRouteFailed;
  }
  short params[4] = {static_cast<short>(leg->GetExitDirFlag()), 0, 0, 0};
  const short tree = chair->GetTreeID(static_cast<ObjEntryPoint>(kStandUpEntry));
  if (tree != 0 && GosubObjectTree(chair, params, tree, false, false)) {
    m_personData[kRouteExitDirection] = static_cast<short>(leg->GetExitDirFlag());
    // The footprint is zeroed while the chair's tree runs; Routing_WaitingForStand restores it
    // from the leg.
    m_personData[kRoutingFootprintA] = 0;
    result = kTreeContinue;
    stop = true;
    return kRouteWaitingForStand;
  }
  return kRouteFailed;
}

// Runs again each time a portal tree returns. Reaching the destination room sends the leg back to
// kRouteInitial; otherwise the portal just tried is marked as failed if its tree returned false,
// and another is sought.
int cXPerson::Routing_WaitingForPortal(bool& stop, int& result) {
  const std::shared_ptr<XRoute> leg = GetCurrentRoute();
  if (leg == nullptr) {
    result = kTreeError;
    return kRouteFailed;
  }
  if (RoutingInterrupted()) return kRouteFailed;
  if (leg->GetDestinationRoom() == GetRoom()) {
    m_personData[kRoutingFootprintA] = leg->GetFootprintMask();
    return kRouteInitial;
  }
  // The portal tree pushed last time came back false: the attempt at that portal failed.
  if (leg->GetCurPortal() != nullptr && !GetLastResult())
    cXPortal::FailedPortalTree(GetObjectModule(), this, leg->GetCurPortal());
  // The state stays the same while the pushed tree runs, so its outcome is judged by this handler
  // on return.
  if (TryRoomRouting(leg)) {
    m_personData[kRoutingFootprintA] = 0;
    result = kTreeContinue;
    stop = true;
    return kRouteWaitingForPortal;
  }
  leg->SetResult(XRoute::kRoomFailed);
  return kRouteNeedFailureFeedback;
}

// One animator step per tick: 2 means still under way, 1 means arrived, and other values mean the
// walk failed. Interruptions go through kRouteWalkTerminated, so the walk is ended before the
// route fails.
int cXPerson::Routing_Walking(bool& stop, int& result) {
  (void)result;
  if (RoutingInterrupted()) return kRouteWalkTerminated;
  if (m_routeStack.empty() || m_path.empty() || m_animator == nullptr) return kRouteWalkTerminated;
  const int step = m_animator->FollowOneStep();
  if (step == 2) {
    stop = true;
    return kRouteWalking;
  }
  // The animator moved the person along the path and placed it at the path's end.
  return step == 1 ? kRouteWalkingSucceeded : kRouteWalkingFailed;
}

// Repeats each tick until the animator reports that following has ended, then enters the given
// state. Without an animator it goes on at once.
int cXPerson::Routing_EndWalk(int ended, bool& stop) {
  if (m_animator == nullptr || m_animator->EndFollow()) return ended;
  stop = true;
  // The state stays: the caller's state is the one that ran.
  switch (ended) {
    case kRouteSucceeded:
      return kRouteWalkingSucceeded;
    case kRouteTrapped:
      return kRouteWalkingFailed;
    case kRouteFailed:
      return kRouteWalkTerminated;
    case kRouteInitial:
      return kRouteInvalidatedWhileWalking;
    default:
      return kRouteObjectDeletedWhileWalking;
  }
}

// The transition result decides. On failure a code already in the person's result field wins over
// the general kSitFailed.
int cXPerson::Routing_WaitingForSit(bool& stop, int& result) {
  (void)stop, (void)result;
  if (GetLastTransition()) return kRouteSucceeded;
  const std::shared_ptr<XRoute> leg = GetCurrentRoute();
  if (leg != nullptr)
    leg->SetResult(m_personData[kRouteResultField] != 0 ? int(m_personData[kRouteResultField])
                                                        : int(XRoute::kSitFailed));
  return kRouteNeedFailureFeedback;
}

int cXPerson::Routing_WaitingForStand(bool& stop, int& result) {
  (void)stop, (void)result;
  const std::shared_ptr<XRoute> leg = GetCurrentRoute();
  // Restored before the outcome is judged, so the footprint is right both for a new attempt and
  // for the failure path.
  if (leg != nullptr) m_personData[kRoutingFootprintA] = leg->GetFootprintMask();
  if (GetLastTransition() && IsIdling()) return kRouteInitial;
  if (leg != nullptr) leg->SetResult(XRoute::kStandFailed);
  return kRouteNeedFailureFeedback;
}

// Escalates with the leg's trap count: 0 checks whether the person has moved on, 1 asks a blocker
// to move, 2 allows one more attempt, and 3 gives up with feedback. Each pass takes up this tick's
// turn, so the person queues when none is free.
int cXPerson::Routing_Trapped(bool& stop, int& result) {
  const std::shared_ptr<XRoute> leg = GetCurrentRoute();
  if (!CanAskOthersToMoveThisFrame()) {
    JoinRoutingQueue();
    result = kTreeYield;
    stop = true;
    return kRouteTrapped;
  }
  ++s_nNumRoutedThisFrame;
  PopFromRoutingQueue(this);
  result = kTreeYield;
  if (m_animator != nullptr) m_animator->SetPortalMode(0);
  switch (leg->GetTrapCount()) {
    case 0: {
      const int d = leg->GetLastLocation().SquareDist(GetLocation());
      leg->SetLastLocation(GetLocation());
      // Real progress since the last trap earns a fresh start: an offset of 6 and 6 gives 72 and
      // restarts, while 8 and 0 gives 64 and does not.
      if (d > 64) {
        leg->SetTrapCount(0);
        return kRouteInitial;
      }
      leg->SetTrapCount(1);
      return kRouteTrapped;
    }
    case 1:
      // Raised before asking, so the request is made once per round of trapping, whether or not
      // somebody agrees to move.
      leg->SetTrapCount(2);
      if (leg->GetMovingPerson() == nullptr && AskOthersToMove(leg))
        return kRouteWaitingForPersonToMove;
      return kRouteNeedFailureFeedback;
    case 2:
      leg->SetTrapCount(3);
      return kRouteInitial;
    case 3:
      return kRouteNeedFailureFeedback;
    default:
      return kRouteFailed;
  }
}

int cXPerson::Routing_Failed(bool& stop, int& result) {
  if (const std::shared_ptr<XRoute> leg = GetCurrentRoute()) {
    // The leg still reads as successful if no handler recorded a cause, so a general failure is
    // put in.
    if (leg->GetResult() == XRoute::kSuccess) leg->SetResult(XRoute::kFailure);
    CleanUpAfterFinishingRoute(kRouteFailed);
    // Tested after cleanup has removed the failed leg: if the legs left mix lot and non-lot
    // routes, the rest of the journey is abandoned too.
    if (!IsRouteOnSameLot()) ClearRouteStack();
  }
  // The failed route has ended: the person waits in no queue any more.
  RemoveAllFromRoutingQueue(this);
  // False, unless a behaviour error was latched on the way here.
  if (result != kTreeError || GetTreeError() == 0) result = kTreeFalse;
  stop = true;
  return kRouteFailed;
}

// Claims the arrival place, sets the facing, and then either ends the go-to or carries on with the
// next leg.
int cXPerson::Routing_Succeeded(bool& stop, int& result) {
  const std::shared_ptr<XRoute> leg = GetCurrentRoute();
  if (leg == nullptr) {
    result = kTreeError;
    return kRouteFailed;
  }
  const short footprint = m_personData[kRoutingFootprintA];
  // Applied before the placement test below, which it may affect; it is cleared again if the place
  // is refused.
  if (footprint != 0) m_personData[kRoutingFootprint] = footprint;
  const FTilePt here = GetLocation();
  if (CanPlace(here, GetLevel(), nullptr, 0)) {
    Place(here, GetLevel(), nullptr, 0);
    if (m_path.size() >= 2 && GetData(kRouteAttrArrivalFacing) == 0) {
      // The facing follows the last segment, from the second-last point to the last, which is why
      // at least two points are required.
      const FTilePt& a = m_path[m_path.size() - 2];
      SetData(kRouteAttrFacing, static_cast<short>(a.GetApproximateDirection(m_path.back())));
      m_personData[kRouteArrivalClear] = 0;
    }
    leg->SetResult(XRoute::kSuccess);
    result = kTreeTrue;
    stop = true;
  } else {
    if (footprint != 0) m_personData[kRoutingFootprint] = 0;
    if (m_personData[kIdleState] == 0) {
      leg->SetResult(XRoute::kFailure);
    } else {
      leg->SetResult(XRoute::kSuccess);
      result = kTreeTrue;
      stop = true;
    }
  }
  cXObject* dest = leg->GetDest();
  if (m_routeStack.size() > 1 && !IsRouteOnSameLot() &&
      (dest == nullptr || dest->GetType() != kPortalType)) {
    // On a journey mixing lot and non-lot legs, the finished leg gives way to the one below, and
    // the stop and result set above are undone so that it starts within this tick. A leg ending at
    // a portal does not continue this way.
    m_routeStack.pop_back();
    stop = false;
    result = kTreeYield;
    return kRouteInitial;
  }
  CleanUpAfterFinishingRoute(kRouteSucceeded);
  stop = true;
  return kRouteSucceeded;
}

int cXPerson::Routing_FoundPath(bool& stop, int& result) {
  (void)result;
  const std::shared_ptr<XRoute> leg = GetCurrentRoute();
  const FTilePt to = leg->GetDestLocation();
  if (m_animator != nullptr) m_animator->BeginFollow(CalcShortDistance(&to));
  stop = true;
  return kRouteWalking;
}

// Replays the waiting animation until kRouteWaitTicks have passed since the first visit, then
// tries the leg again. With no such tree the wait ends at once.
int cXPerson::Routing_Waiting(bool& stop, int& result) {
  (void)result;
  if (RoutingInterrupted()) return kRouteFailed;
  const std::shared_ptr<XRoute> leg = GetCurrentRoute();
  const int now = RoutingNow();
  if (leg->GetWaitStartTicks() == 0) leg->SetWaitStartTicks(now);
  const short tree = RouteTreeByName(this, "sg_route waiting animation");
  if (now - leg->GetWaitStartTicks() < kRouteWaitTicks && tree != 0) {
    GosubObjectTree(this, nullptr, tree, false, false);
    stop = true;
    return kRouteWaiting;
  }
  leg->SetWaitStartTicks(0);
  if (m_animator != nullptr) m_animator->SetPortalMode(0);
  return kRouteInitial;
}

// Ends in one of two ways: the mover's own cleanup clears it from this leg, or the wait runs out
// and the leg returns to kRouteTrapped, whose count of 2 still allows another attempt.
int cXPerson::Routing_WaitingForPersonToMove(bool& stop, int& result) {
  (void)result;
  if (RoutingInterrupted()) return kRouteFailed;
  if (m_animator != nullptr) m_animator->SetPortalMode(0);
  const std::shared_ptr<XRoute> leg = GetCurrentRoute();
  if (leg->GetMovingPerson() == nullptr) {
    leg->SetWaitStartTicks(0);
    // The blocker did step aside, so earlier trapping no longer counts; after a failed move the
    // count stays and the next trap escalates.
    if (leg->GetMoveSuccess()) leg->SetTrapCount(0);
    return kRouteInitial;
  }
  const int now = RoutingNow();
  if (leg->GetWaitStartTicks() == 0) {
    const short tree = RouteTreeByName(this, "sg_route ask to move animation");
    if (tree != 0 && GosubObjectTree(this, nullptr, tree, false, false)) {
      // The top frame is now the tree just pushed, and its stack object becomes the person being
      // asked.
      if (StackElem* top = GetCurElem()) top->SetStackObject(leg->GetMovingPerson()->GetObjectID());
      leg->SetWaitStartTicks(now);
      stop = true;
      return kRouteWaitingForPersonToMove;
    }
    return kRouteTrapped;
  }
  const short tree = RouteTreeByName(this, "sg_route waiting animation");
  if (now - leg->GetWaitStartTicks() < kRouteMoveWaitTicks && tree != 0) {
    GosubObjectTree(this, nullptr, tree, false, false);
    stop = true;
    return kRouteWaitingForPersonToMove;
  }
  leg->SetWaitStartTicks(0);
  return kRouteTrapped;
}

int cXPerson::Routing_NeedFailureFeedback(bool& stop, int& result) {
  const std::shared_ptr<XRoute> leg = GetCurrentRoute();
  if (leg->GetResult() == XRoute::kSuccess) leg->SetResult(XRoute::kFailure);
  // Stored before the feedback tree is pushed, so the code is in the person's data while that tree
  // runs.
  m_personData[kRouteResultField] = static_cast<short>(leg->GetResult());
  cXObject* dest = leg->GetDest();
  const bool allow = leg->GetRoutingSlot().GetAllowFailureTrees();
  if (allow && dest != nullptr) {
    // The ct_ tree is preferred and the gl_ tree is the fallback. Either gets the result code and
    // the blocking object's ID as its first two parameters.
    short tree = RouteTreeByName(dest, "ct_route failure feedback");
    if (tree == 0) tree = RouteTreeByName(dest, "gl_route failure feedback");
    short params[4] = {static_cast<short>(leg->GetResult()), leg->GetBlockingObjectID(), 0, 0};
    if (tree != 0 && GosubObjectTree(dest, params, tree, false, false)) {
      m_personData[kRoutingFootprintA] = 0;
      result = kTreeContinue;
      stop = true;
      return kRouteWaitingForFailureFeedback;
    }
  } else if (!allow && m_animator != nullptr && !m_animator->EndFollow()) {
    // With failure trees forbidden, the same state is retried each tick until the animator has
    // ended its walk.
    stop = true;
    return kRouteNeedFailureFeedback;
  }
  if (m_animator != nullptr) m_animator->SetPortalMode(0);
  return kRouteFailed;
}

// Writes the leg's result again, since the feedback tree ran in between and the field may have
// changed.
int cXPerson::Routing_WaitingForFailureFeedback(bool& stop, int& result) {
  (void)stop, (void)result;
  if (const auto leg = GetCurrentRoute())
    m_personData[kRouteResultField] = static_cast<short>(leg->GetResult());
  if (m_animator != nullptr) m_animator->SetPortalMode(0);
  return kRouteFailed;
}

// Runs the path search under the shared limit of one per tick.
int cXPerson::Routing_FoundGoals(bool& stop, int& result) {
  if (!CanRouteThisFrame()) {
    JoinRoutingQueue();
    result = kTreeYield;
    stop = true;
    return kRouteFoundGoals;
  }
  ++s_nNumRoutedThisFrame;
  const std::shared_ptr<XRoute> leg = GetCurrentRoute();
  const int code = InitRoute(leg);
  // An unfinished search keeps its state and leaves the queue untouched, so a person at the head
  // stays there for the next tick.
  if (leg->ShallContinueFindingPath()) {
    result = kTreeYield;
    stop = true;
    return kRouteFoundGoals;
  }
  PopFromRoutingQueue(this);
  // No path (0) leads to the trap handling instead of straight to failure, and 1 means there is
  // nothing left to walk.
  switch (code) {
    case 2:
      return kRouteFoundPath;
    case 3:
      m_personData[kRoutingFootprintA] = 0;
      stop = true;
      return kRouteWaitingForSit;
    case 0:
      return kRouteTrapped;
    case 1:
      return kRouteSucceeded;
    default:
      return kRouteFailed;
  }
}

int cXPerson::Routing_ObjectDeleted(bool& stop, int& result) {
  (void)stop, (void)result;
  if (m_animator != nullptr) m_animator->SetPortalMode(0);
  return kRouteFailed;
}

// Ends the current leg: publishes its result, settles move requests in both directions, and takes
// it off the stack. Callers must set the leg's result beforehand. Without a leg, just the walk is
// ended.
void cXPerson::CleanUpAfterFinishingRoute(int finalState) {
  if (m_animator != nullptr && m_animator->IsFollowing()) m_animator->EndFollow();
  const std::shared_ptr<XRoute> leg = GetCurrentRoute();
  if (leg == nullptr) return;
  m_personData[kRouteResultField] = static_cast<short>(leg->GetResult());
  if (m_routeStack.size() == 1 && m_personData[kStackObjectA] == 0) {
    // The portal attempts of this person's routing key are forgotten.
    if (GetData(kRouteAttrRoutingKey) != 0)
      cXPortal::ClearRouteScores(GetObjectModule(), GetData(kRouteAttrRoutingKey));
    m_personData[kStackObjectB] = 1;
  }
  SetData(kRouteAttrArrivalFacing, 0);
  // If the action now ending is a move that another person asked for, that person's leg is told
  // how it went. Clearing its mover is what releases it from Routing_WaitingForPersonToMove.
  const int id = GetCurrentAction().GetID();
  if (id != 0) {
    if (SpawnerManager* spawner = SpawnerManager::GetCurrent()) {
      for (cXObject* o : spawner->GetAllPeople()) {
        if (o == this || !o->IsPerson()) continue;
        const std::shared_ptr<XRoute> other = static_cast<cXPerson*>(o)->GetCurrentRoute();
        if (other != nullptr && other->GetMovingPerson() == this &&
            other->GetMovingInteractionID() == id) {
          other->SetMoveSuccess(finalState == kRouteSucceeded);
          other->SetMovingPerson(nullptr, 0);
        }
      }
    }
  }
  if (cXObject* mover = leg->GetMovingPerson(); mover != nullptr && mover->IsPerson())
    static_cast<cXPerson*>(mover)->RemoveAction(leg->GetMovingInteractionID());
  for (auto it = m_routeStack.begin(); it != m_routeStack.end(); ++it)
    if (*it == leg) {
      // Erasing invalidates the iterator, so the loop must stop here; the local pointer still
      // holds the leg.
      m_routeStack.erase(it);
      break;
    }
  // The route has ended, however: the person leaves the routing queue so others may route.
  RemoveAllFromRoutingQueue(this);
}
