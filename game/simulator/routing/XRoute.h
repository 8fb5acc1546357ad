// One leg of a person's route: where it goes (an object or a point, through a routing slot), its
// goals, the path search that fills the person's path, and the bookkeeping the person's routing
// keeps on it (result code, trap count, waits, the person asked to move aside, the portal).
// PENDING(XRoute): real lot routes, goal lists and portals (routing issue); until then a search
// finds at once a two-point path from the start to the goal (instant arrival).
#pragma once

#include <vector>

#include "game/simulator/objects/Slot.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/objects/cXObject.h"

using TileList = std::vector<FTilePt>;

// A goal of a leg: where to stand, a value, the chair to sit on (0 none), a second value and the
// exit direction.
struct RouteGoal {
  FTilePt location{0, 0};
  int value = 0;
  short chairID = 0;
  short value2 = 0;
  short exitDirection = 0;
};

class XRoute {
 public:
  enum Result {
    kSuccess = 0,
    kFailure = 1,
    kRoomFailed = 2,
    kInterrupted = 4,
    kSitFailed = 5,
    kStandFailed = 6,
    kUnset = -1
  };
  XRoute() = default;
  XRoute(cXObject* start, cXObject* dest, const FTilePt& destLocation, const RoutingSlot& slot)
      : m_start(start), m_dest(dest), m_destLocation(destLocation), m_slot(slot) {}
  virtual ~XRoute() = default;

  cXObject* GetStart() const { return m_start; }
  cXObject* GetDest() const { return m_dest; }
  void SetDest(cXObject* dest) { m_dest = dest; }
  const FTilePt& GetDestLocation() const { return m_destLocation; }
  void SetDestLocation(const FTilePt& p) { m_destLocation = p; }
  RoutingSlot& GetRoutingSlot() { return m_slot; }
  int GetDestRoom() const { return m_destRoom; }
  void SetDestRoom(int room) { m_destRoom = room; }
  short GetFootprintMask() const { return m_footprint; }
  void SetFootprintMask(short mask) { m_footprint = mask; }
  short GetExitDirectionFlag() const { return m_exitFlag; }

  int GetResult() const { return m_result; }
  void SetResult(int code) { m_result = code; }
  bool IsValid() const { return m_valid; }
  void SetValid(bool on) { m_valid = on; }
  bool IsLotRoute() const { return m_lotRoute; }
  void SetLotRoute(bool on) { m_lotRoute = on; }
  int GetTrapCount() const { return m_trapCount; }
  void SetTrapCount(int n) { m_trapCount = n; }
  const FTilePt& GetLastLocation() const { return m_lastLocation; }
  void SetLastLocation(const FTilePt& p) { m_lastLocation = p; }
  int GetWaitStart() const { return m_waitStart; }
  void SetWaitStart(int tick) { m_waitStart = tick; }
  cXObject* GetCurrentPortal() const { return m_portal; }
  void SetCurrentPortal(cXObject* portal) { m_portal = portal; }
  cXObject* GetMovingPerson() const { return m_moving; }
  int GetMovingInteractionID() const { return m_movingID; }
  void SetMovingPerson(cXObject* person, int interactionID) {
    m_moving = person;
    m_movingID = interactionID;
  }
  bool GetMoveSuccess() const { return m_moveSuccess; }
  void SetMoveSuccess(bool on) { m_moveSuccess = on; }

  // The goals: one at the destination location.
  void BuildGoalList() {
    RouteGoal g;
    g.location = m_destLocation;
    m_goals.assign(1, g);
    m_goal = 0;
  }
  void ResetGoals() { m_goals.clear(), m_goal = 0; }
  void AddGoal(const RouteGoal& goal) { m_goals.push_back(goal); }
  const std::vector<RouteGoal>& GetGoals() const { return m_goals; }
  const RouteGoal* GetCurrentGoal() const {
    return m_goal < m_goals.size() ? &m_goals[m_goal] : nullptr;
  }
  void SetCurrentGoal(unsigned i) { m_goal = i; }
  bool IsPersonSittingOnChairGoal() const {
    const RouteGoal* g = GetCurrentGoal();
    return g != nullptr && g->chairID != 0 && m_start != nullptr &&
           m_start->GetContainerID() == g->chairID;
  }
  // Whether the search has more of its slice to run next tick.
  virtual bool ShallContinueFindingPath() const { return false; }
  virtual bool ContinueFindingPath(TileList& path, bool flag) { return FindPath(path, 0, flag); }
  // PENDING(XRoute): the path search; the path is the start and the first goal.
  virtual bool FindPath(TileList& path, int budget, bool flag) {
    (void)budget, (void)flag;
    if (m_goals.empty() || m_start == nullptr) return false;
    path = {m_start->GetLocation(), m_goals[0].location};
    return true;
  }

 private:
  cXObject* m_start = nullptr;
  cXObject* m_dest = nullptr;
  FTilePt m_destLocation{0, 0};
  RoutingSlot m_slot;
  int m_destRoom = -1;
  short m_footprint = 0;
  short m_exitFlag = 0;
  int m_result = kUnset;
  bool m_valid = true;
  bool m_lotRoute = true;
  int m_trapCount = 0;
  FTilePt m_lastLocation{0, 0};
  int m_waitStart = 0;
  cXObject* m_portal = nullptr;
  cXObject* m_moving = nullptr;
  int m_movingID = 0;
  bool m_moveSuccess = false;
  std::vector<RouteGoal> m_goals;
  unsigned m_goal = 0;
};
