// One leg of a route on a lot: a mover (in practice a person) goes to a destination object through
// one of its routing slots, or to a plain point. The leg turns the destination into scored goals
// (the places the mover may end up), then runs the rectangle search in the mover's room to the
// cheapest reachable goal, in slices of at most 10 ms of platform time per tick. The person's
// routing states keep their bookkeeping on it (result code, traps, waits, the person asked to move
// aside, the portal being passed).
//
// Units: positions are FTilePt (16 steps a tile); the search works in the raw sixteenths.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/simulator/objects/Slot.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/routing/PenaltyRect.h"

class CCollisionGrid;
class Path;
class cXObject;
class cXPortal;
struct RoutingParams;

// A route's path: its points in walking order.
class TileList : public std::vector<FTilePt> {
 public:
  using std::vector<FTilePt>::vector;
  TileList() = default;
  TileList(const std::vector<FTilePt>& points) : std::vector<FTilePt>(points) {}

  // Replaces the point by the nearest point on part of the path: segment k runs from point k to
  // point k + 1; segment > 0 examines segment - 1, 0 examines the first, < 0 every segment but the
  // last. A list with fewer than two points, or a segment past the list, leaves the point as it is.
  void FindNearestPoint(FTilePt* point, int segment) const;
};

// A place where the mover may end up.
struct RouteGoal {
  FTilePt position{0, 0};
  // Higher is better; 0 or less: the search skips the goal.
  int32_t score = 0;
  // The chair the goal sits down on, the portal it uses; 0 for none.
  int16_t chairID = 0;
  int16_t portalID = 0;
  // The bit of the approach direction; for a chair goal of the direction from the goal to the
  // chair.
  int16_t directionBits = 0;
};

// What blocked the candidate goals while a leg's goals were built.
class RouteBlockers {
 public:
  explicit RouteBlockers(bool sitOnly) : sitOnly(sitOnly) {}
  // The flag of a tile verdict: 0 out of bounds, 1 object, 4 person, 2 and 3 wall or room.
  void ProcessTile(int verdict);
  // 9 chair occupied, 13 person, 8 object, 11 wall or room, 10 sit only, else 0.
  int ComputeRouteResult() const;

  bool sitOnly;
  bool chairOccupied = false;
  bool outOfBounds = false;
  bool objectInWay = false;
  bool personInWay = false;
  bool wallOrRoomInWay = false;
};

// Tile verdicts of EvalTileForGoal.
enum RouteTileVerdict {
  kVerdictOutside = 0,
  kVerdictObject = 1,
  kVerdictOtherRoom = 2,
  kVerdictWall = 3,
  kVerdictPerson = 4,
  kVerdictFree = 5,
};

// Turns the mover (object data 1) to the way it will face at a goal before its verdict is asked.
void SetDirectionForGoalSearch(cXObject* mover, short objectDir, short goalDir,
                               const RoutingSlot* slot);
// Rotates an offset in the destination object's frame by the direction and adds it to the
// origin; each result coordinate truncated toward zero.
void TransformToWorldCoords(const FTilePt* origin, float dx, float dy, int dir, FTilePt* out);
// Moves the point step units in the direction.
void OffsetCoordsInDirection(int dir, int& x, int& y, int step);
// Merges rectangles of equal rows (then of equal columns) whose spans touch or overlap; penalty
// 10000 rectangles stay as they are.
void CollapsePenaltyRects(std::vector<PenaltyRect>& rects);

class XRoute {
 public:
  // Route result codes.
  enum Result {
    kSuccess = 0,
    kFailure = 1,
    kRoomFailed = 2,
    kNoPath = 3,
    kInterrupted = 4,
    kSitFailed = 5,
    kStandFailed = 6,
    kNoGoalsAgain = 7,
    kObjectInWay = 8,
    kChairOccupied = 9,
    kSitOnly = 10,
    kWallsInWay = 11,
    kPersonInWay = 13,
  };
  // The search's real-time budget per tick, in seconds.
  static constexpr float kTimeSlice = 0.01f;
  static constexpr uint32_t kMaxGoals = 48;

  // Through a slot of the destination (the any-direction slot when none); the slot's own
  // failure-tree flag, or the argument's.
  XRoute(cXObject* mover, cXObject* dest, const RoutingSlot* slot);
  XRoute(cXObject* mover, cXObject* dest, const RoutingSlot* slot, bool allowFailureTrees);
  // To a tile's point through the any-direction slot.
  XRoute(cXObject* mover, CTilePt* tile, bool allowFailureTrees);
  // To the destination object when there is one, else to the point, through the slot.
  XRoute(cXObject* mover, cXObject* dest, const FTilePt& point, const RoutingSlot& slot);
  virtual ~XRoute();
  XRoute(const XRoute&) = delete;
  XRoute& operator=(const XRoute&) = delete;

  // --- Goals.
  void BuildGoalList();
  virtual void ConstructGoals();
  void ChooseStartingPoint();
  int EvalTileForGoal(FTilePt& tile, int dir);
  void ResetGoals();
  void AddGoal(const RouteGoal& goal);
  int CountGoals() const { return static_cast<int>(m_goals.size()); }
  RouteGoal* GetNthGoal(int n) {
    return n >= 0 && n < CountGoals() ? &m_goals[static_cast<size_t>(n)] : nullptr;
  }
  const std::vector<RouteGoal>& GetGoals() const { return m_goals; }
  bool HasCurrentGoal() const { return m_currentGoal != -1; }
  const RouteGoal* GetCurrentGoal() const {
    return m_currentGoal >= 0 && m_currentGoal < CountGoals()
               ? &m_goals[static_cast<size_t>(m_currentGoal)]
               : nullptr;
  }
  void SetCurrentGoal(int n) { m_currentGoal = n; }
  int GetCurrentGoalIndex() const { return m_currentGoal; }
  int GetBestGoalScore() const { return m_bestScore; }
  // Zeroes the current goal's score (the search skips it from now on); no current goal, best
  // score -1.
  void ClearCurrentGoal();
  bool IsPersonSittingOnChairGoal(cXObject* person);
  uint32_t GetMaxGoalCount() const { return m_maxGoals; }
  void SetMaxGoalCount(uint32_t n) { m_maxGoals = n; }

  // --- Search.
  // Starts a search: true when a path was produced in this call.
  virtual bool FindPath(TileList& out, int maxIterations, bool timeSliced);
  // Runs or resumes the search; a resumed search first refills the shared collision grid with
  // its own rectangles, which another person's search may have replaced.
  bool ContinueFindingPath(TileList& out, bool timeSliced);
  void CleanupRoutingStructures();
  bool ShallContinueFindingPath() const { return m_continue; }
  int GetIterationLimit() const { return m_iterationLimit; }
  const Path* GetPathSearch() const { return m_path.get(); }
  const std::vector<PenaltyRect>& GetObjectPartition() const { return m_objectRects; }
  const std::vector<PenaltyRect>& GetGoalRects() const { return m_goalRects; }

  // --- Queries and settings of the person's routing states.
  cXObject* GetStart() const { return m_mover; }
  cXObject* GetDest() const { return m_dest; }
  void SetDest(cXObject* dest) { m_dest = dest; }
  RoutingSlot& GetRoutingSlot() { return m_slot; }
  FTilePt GetDestLocation() const;
  void SetDestLocation(const FTilePt& p) { m_destPoint = p; }
  FTilePt GetStartLocation() const;
  // The destination object's room, else the room of the point's tile on level 1.
  int GetDestinationRoom() const;
  const FTilePt& GetStartPt() const { return m_startPt; }
  void SetStartPt(const FTilePt& p) { m_startPt = p; }
  int GetExitDirFlag() const { return m_exitDirFlag; }
  void SetExitDirFlag(int flag) { m_exitDirFlag = flag; }
  int GetResult() const { return m_result; }
  void SetResult(int code) { m_result = code; }
  bool GetValid() const { return m_valid; }
  bool IsValid() const { return m_valid; }
  void SetValid(bool on) { m_valid = on; }
  cXPortal* GetCurPortal() const { return m_curPortal; }
  void SetCurPortal(cXPortal* portal) { m_curPortal = portal; }
  cXObject* GetMovingPerson() const { return m_movingPerson; }
  int GetMovingInteractionID() const { return m_movingInteraction; }
  void SetMovingPerson(cXObject* person, int interactionID) {
    m_movingPerson = person;
    m_movingInteraction = interactionID;
  }
  bool GetMoveSuccess() const { return m_moveSuccess; }
  void SetMoveSuccess(bool on) { m_moveSuccess = on; }
  int GetTrapCount() const { return m_trapCount; }
  void SetTrapCount(int n) { m_trapCount = n; }
  const FTilePt& GetLastLocation() const { return m_lastLocation; }
  void SetLastLocation(const FTilePt& p) { m_lastLocation = p; }
  int GetWaitStartTicks() const { return m_waitStartTicks; }
  void SetWaitStartTicks(int tick) { m_waitStartTicks = tick; }
  short GetBlockingObjectID() const { return m_blockingObjectID; }
  short GetFootprintMask() const { return m_footprintMask; }
  void SetFootprintMask(short mask) { m_footprintMask = mask; }
  void SetIgnoreAllPeople(bool on) { m_ignoreAllPeople = on; }
  void SetPersonToIgnore(cXObject* person) { m_personToIgnore = person; }
  void SetIgnoreRooms(bool on) { m_ignoreRooms = on; }
  bool IgnoreRooms() const { return m_ignoreRooms; }
  bool IsLotRoute() const { return m_lotRoute; }
  void SetLotRoute(bool on) { m_lotRoute = on; }
  float GetPersonVisibilityRadius() const { return 3.0f; }

  // Whether the search leaves the object out of its obstacles.
  bool ShouldIgnore(cXObject* obj);

 protected:
  void Construct(cXObject* mover, cXObject* dest, const RoutingSlot* slot);
  // The obstacles of the mover's room for a search, merged.
  void BuildObjectRects(const IRect& moverRect, const IPoint& start);
  // Refills the shared collision grid with this search's rectangles.
  void FillCollisionGrid();
  // The steps of ConstructGoals for a slot beside the object (not on top of it).
  void ConstructSlotGoals(const FTilePt& origin, int objectDir, int level);
  void ThinGoals();

  std::vector<RouteGoal> m_goals;
  RoutingSlot m_slot;
  cXObject* m_dest = nullptr;
  FTilePt m_destPoint{0, 0};
  cXObject* m_mover = nullptr;
  int m_currentGoal = -1;
  int m_bestScore = -1;
  int m_trapCount = 0;
  int m_waitStartTicks = 0;
  FTilePt m_lastLocation{0, 0};
  cXPortal* m_curPortal = nullptr;
  FTilePt m_startPt{0, 0};
  int m_exitDirFlag = 0;
  bool m_valid = true;
  cXObject* m_personToIgnore = nullptr;
  cXObject* m_movingPerson = nullptr;
  int m_movingInteraction = 0;
  bool m_moveSuccess = false;
  int m_result = kSuccess;
  short m_blockingObjectID = 0;
  bool m_ignoreAllPeople = false;
  short m_footprintMask = 0;
  uint32_t m_maxGoals = kMaxGoals;
  std::vector<PenaltyRect> m_objectRects;
  bool m_ignoreRooms = false;
  bool m_lotRoute = true;
  CCollisionGrid* m_collisionGrid = nullptr;
  std::unique_ptr<Path> m_path;
  bool m_continue = false;
  std::vector<int32_t> m_goalIndexMap;
  std::vector<PenaltyRect> m_goalRects;
  int m_iterationLimit = 0;
  std::unique_ptr<RoutingParams> m_params;
  // Of the search in progress: whether it is a ghost's (no object rectangles in the grid), and
  // the room partition it searches (null when ignoring rooms).
  bool m_searchGhost = false;
  const std::vector<PenaltyRect>* m_searchRoomRects = nullptr;
  RouteBlockers* m_blockers = nullptr;
};

// A leg on a lot, made by the neighbourhood router.
class LotRoute : public XRoute {
 public:
  using XRoute::XRoute;
};

// A straight leg between way points: to a tile, ignoring rooms, no search.
class WorldRoute : public XRoute {
 public:
  WorldRoute(cXObject* mover, CTilePt* tile, bool allowFailureTrees);
  // With a goal: the last goal becomes current and the path is the start location and the
  // destination location; without one, false.
  bool FindPath(TileList& out, int maxIterations, bool timeSliced) override;
};
