// A best-first (A*) search over a tree of search states, advanced a bounded number of expansions
// per call so that a search spreads over ticks. The states know the way-point graph and the costs;
// the solver only orders, expands and reports. Tree elements come from one pool of 48000 shared by
// every solver; a solver keeps at most 24000 live, and an expanded element without children goes
// back at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <queue>
#include <vector>

#include "base/EVec3.h"

class WayPoint;

// A position of the search.
struct Location {
  Location() : position(0.0f, 0.0f, 0.0f) {}
  explicit Location(const EVec3& p) : position(p) {}
  EVec3 position;
};

class AStar_StateBase {
 public:
  // Compute, store and return the cost so far and the estimate left, from the parent (null for
  // the start).
  virtual float calculate_g(AStar_StateBase* parent) = 0;
  virtual float calculate_h(AStar_StateBase* parent) = 0;
  virtual ~AStar_StateBase() = default;
  virtual void print() {}
  virtual void SetAsVisited() = 0;

  // h, then g, then f = g + h.
  void calculate_f(AStar_StateBase* parent) {
    calculate_h(parent);
    calculate_g(parent);
    f = g + h;
  }
  float get_f() const { return f; }
  float get_g() const { return g; }
  float get_h() const { return h; }

 protected:
  float f = 0.0f;
  float g = 0.0f;
  float h = 0.0f;
};

// The cost of a link: the way point reached and the way point it is reached from.
using WayPointCostFunction = float (*)(const WayPoint* from, const WayPoint* to);

class Environment {
 public:
  void Init(Location start, Location target, WayPointCostFunction cost, unsigned char mask);
  void visit(const WayPoint* wayPoint);
  bool wasVisited(const WayPoint* wayPoint) const;
  void Clear() { m_visited.clear(); }
  const Location& get_target() const { return m_target; }
  const Location& get_start() const { return m_start; }
  // The cost function applied to (a's way point, b's way point); 0 without a function.
  float NodeToNodeCost(const class AStar_State* a, const class AStar_State* b) const;
  unsigned char GetWaypointMask() const { return m_mask; }
  size_t GetVisitedCount() const { return m_visited.size(); }

 private:
  Location m_start;
  Location m_target;
  std::map<uint32_t, const WayPoint*> m_visited;
  WayPointCostFunction m_cost = nullptr;
  unsigned char m_mask = 0xFF;
};

struct AStarState_InitData {
  const WayPoint* start;
  const WayPoint* goal;
  WayPointCostFunction cost;
  Environment* environment;
  unsigned char mask;
};

class AStar_State : public AStar_StateBase {
 public:
  // No way point; f computed without a parent.
  AStar_State();
  // A copy of the parent at the way point, in the environment, costed from the parent.
  AStar_State(AStar_State& parent, const WayPoint* wayPoint, Environment* environment);
  AStar_State(const AStar_State&) = default;
  AStar_State& operator=(const AStar_State&) = default;

  // Initialises the environment (start and target at the two way points' positions, the cost
  // function and the mask) and makes this the start state.
  void Init(AStarState_InitData& data);
  // Writes the states of the way points this one links to, in link order, that the mask allows
  // and that were not visited, at most max of them; their number.
  unsigned int Branch(AStar_State* out, unsigned int max);

  // 0 without a parent, else the parent's g plus the link cost.
  float calculate_g(AStar_StateBase* parent) override;
  // 1 without a parent, else |x - target x| + |y - target y|.
  float calculate_h(AStar_StateBase* parent) override;
  void SetAsVisited() override;

  const WayPoint* GetWayPoint() const { return m_wayPoint; }
  Environment* get_env() const { return m_environment; }
  const Location& GetLocation() const { return m_location; }

 private:
  Environment* m_environment = nullptr;
  Location m_location;
  const WayPoint* m_wayPoint = nullptr;
};

struct Tree_Element {
  Tree_Element* parent;
  AStar_State state;
  int32_t childCount;
};

using Queue_Element = Tree_Element*;

// The open queue's order: the element of smallest f first.
struct Prioritize_Queue_Elements {
  bool operator()(const Queue_Element& a, const Queue_Element& b) const {
    return b->state.get_f() < a->state.get_f();
  }
};

class A_Star {
 public:
  enum State { kNoPath = 0, kSolved = 1, kSearching = 2 };
  static constexpr unsigned int kMaxSuccessors = 10;
  static constexpr int kPoolSize = 48000;
  static constexpr size_t kMaxLiveElements = 24000;
  using HaltedCallback = void (*)(void* user);

  A_Star() = default;
  ~A_Star();
  A_Star(const A_Star&) = delete;
  A_Star& operator=(const A_Star&) = delete;

  // Clears, then queues the root element of the start state; when it cannot be made the halted
  // callback is told and the first solve reports no path.
  void Init(AStar_State* start);
  // Takes at most maxSteps elements off the queue, expanding each whose way point was not
  // expanded before (a later copy is dropped): kSolved with the path written (goal first, start
  // last), kNoPath when the queue ran empty, kSearching otherwise. Any state but kSearching is
  // returned unchanged.
  int solve(std::vector<AStar_State>& path, unsigned int maxSteps);
  // Back to kSearching with nothing queued and every live element destroyed.
  void Clear();
  // A new element holding a copy of the state under the parent; null when kMaxLiveElements are
  // live or the pool is empty.
  Tree_Element* CreateTreeElement(AStar_StateBase* state, Tree_Element* parent);
  void DeleteTreeElement(Tree_Element* element);
  void Destroy(Tree_Element* element);
  void SetRoutingHaltedCallback(HaltedCallback callback, void* user) {
    m_halted = callback;
    m_haltedUser = user;
  }
  int GetState() const { return m_state; }
  size_t GetLiveElementCount() const { return m_live.size(); }
  // The pool's elements in use by every solver.
  static int GetPoolElementsInUse();

 private:
  void ClearDataStructures();
  void Halted() {
    if (m_halted != nullptr && m_haltedUser != nullptr) m_halted(m_haltedUser);
  }

  std::priority_queue<Queue_Element, std::vector<Queue_Element>, Prioritize_Queue_Elements> m_open;
  int32_t m_state = kNoPath;
  AStar_State m_successors[kMaxSuccessors];
  std::map<Tree_Element*, uint8_t> m_live;
  HaltedCallback m_halted = nullptr;
  void* m_haltedUser = nullptr;
};
