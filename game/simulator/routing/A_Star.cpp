/*
 * Finds a way between two way points by an A* search over their connections. An Environment holds
 * the target, the cost function, the type mask and the way points already expanded; each
 * AStar_State stands for one way point reached by one route, and A_Star keeps these states in a
 * tree whose parent links spell out the route. Init must come before solve, which works through
 * the open queue in portions of maxSteps and can be called again while it returns kSearching. Tree
 * elements come from one pool shared by all solvers, so each solver tracks its own in m_live and
 * gives them back.
 */
#include "game/simulator/routing/A_Star.h"

#include <cmath>
#include <new>

#include "base/memory/TFixedPool.h"
#include "game/simulator/routing/WayPoint.h"

namespace {

// The tree elements of every solver, made on first use and never freed.
TFixedPool<Tree_Element, A_Star::kPoolSize>& AStarGetPool() {
  static TFixedPool<Tree_Element, A_Star::kPoolSize> s_pool;
  return s_pool;
}

}  // namespace

// ---- Environment ------------------------------------------------------------------------------

void Environment::Init(Location start, Location target, WayPointCostFunction cost,
                       unsigned char mask) {
  m_start = start;
  m_target = target;
  m_cost = cost;
  m_mask = mask;
}

// Keyed by name, so two way points with the same name count as one.
void Environment::visit(const WayPoint* wayPoint) {
  m_visited[wayPoint->GetWayPointName()] = wayPoint;
}

bool Environment::wasVisited(const WayPoint* wayPoint) const {
  return m_visited.count(wayPoint->GetWayPointName()) != 0;
}

// Without a cost function, or when either state has no way point, the step costs nothing.
float Environment::NodeToNodeCost(const AStar_State* a, const AStar_State* b) const {
  if (m_cost == nullptr || a->GetWayPoint() == nullptr || b->GetWayPoint() == nullptr) return 0.0f;
  return m_cost(a->GetWayPoint(), b->GetWayPoint());
}

// ---- AStar_State ------------------------------------------------------------------------------

AStar_State::AStar_State() { calculate_f(nullptr); }

// Copies the parent, then replaces what differs. The costs come last because calculate_g and
// calculate_h read the way point's location and the environment set just before.
AStar_State::AStar_State(AStar_State& parent, const WayPoint* wayPoint, Environment* environment)
    : AStar_State(parent) {
  m_wayPoint = wayPoint;
  m_location = Location(wayPoint->GetPosition());
  m_environment = environment;
  calculate_f(&parent);
}

void AStar_State::Init(AStarState_InitData& data) {
  m_environment = data.environment;
  m_environment->Init(Location(data.start->GetPosition()), Location(data.goal->GetPosition()),
                      data.cost, data.mask);
  m_wayPoint = data.start;
  m_location = Location(data.start->GetPosition());
  calculate_f(nullptr);
}

// Writes one successor for each connected way point whose type shares a bit with the mask and that
// is not yet expanded. Connections beyond max are left out.
unsigned int AStar_State::Branch(AStar_State* out, unsigned int max) {
  unsigned int written = 0;
  if (m_wayPoint == nullptr || m_environment == nullptr) return 0;
  const unsigned char mask = m_environment->GetWaypointMask();
  for (WayPoint* next : m_wayPoint->GetConnectedWayPoints()) {
    if (written >= max) break;
    if ((next->GetWayPointType() & mask) == 0 || m_environment->wasVisited(next)) continue;
    out[written++] = AStar_State(*this, next, m_environment);
  }
  return written;
}

float AStar_State::calculate_g(AStar_StateBase* parent) {
  if (parent == nullptr) return g = 0.0f;
  auto* from = static_cast<AStar_State*>(parent);
  const float link = m_environment != nullptr ? m_environment->NodeToNodeCost(this, from) : 0.0f;
  return g = from->get_g() + link;
}

// The distance along x plus the distance along y: from (2, 3) to (5, 1) that is 3 + 2 = 5. It is 0
// only at the target's x and y, which solve uses as its goal test. A state without a parent gets
// 1, so the start never passes that test.
float AStar_State::calculate_h(AStar_StateBase* parent) {
  if (parent == nullptr || m_environment == nullptr) return h = 1.0f;
  const EVec3& target = m_environment->get_target().position;
  return h = std::fabs(m_location.position.x - target.x) +
             std::fabs(m_location.position.y - target.y);
}

void AStar_State::SetAsVisited() {
  if (m_wayPoint != nullptr && m_environment != nullptr) m_environment->visit(m_wayPoint);
}

// ---- A_Star -----------------------------------------------------------------------------------

A_Star::~A_Star() { ClearDataStructures(); }

int A_Star::GetPoolElementsInUse() { return AStarGetPool().InUse(); }

void A_Star::Init(AStar_State* start) {
  Clear();
  Tree_Element* root = CreateTreeElement(start, nullptr);
  if (root != nullptr) {
    m_open.push(root);
  } else {
    Halted();
  }
}

void A_Star::Clear() {
  m_state = kSearching;
  ClearDataStructures();
}

void A_Star::ClearDataStructures() {
  m_open = decltype(m_open)();
  // Every element goes, so no parent's child count needs keeping.
  for (auto& entry : m_live) entry.first->parent = nullptr;
  // Elements go in the map's order, so a parent may be freed before its child. With the parent
  // links cleared, Destroy never touches a freed parent.
  while (!m_live.empty()) {
    Tree_Element* element = m_live.begin()->first;
    m_live.erase(m_live.begin());
    Destroy(element);
  }
}

// Returns null when this solver has reached its own limit or the shared pool is empty. The storage
// is raw, so the state is built in place and the other fields are assigned by hand.
Tree_Element* A_Star::CreateTreeElement(AStar_StateBase* state, Tree_Element* parent) {
  if (m_live.size() >= kMaxLiveElements) return nullptr;
  void* storage = AStarGetPool().Alloc();
  if (storage == nullptr) return nullptr;
  auto* element = static_cast<Tree_Element*>(storage);
  element->parent = parent;
  new (&element->state) AStar_State(*static_cast<AStar_State*>(state));
  element->childCount = 0;
  if (parent != nullptr) ++parent->childCount;
  m_live[element] = 1;
  return element;
}

// Elements not in m_live are ignored, so an element already given back is not freed twice.
void A_Star::DeleteTreeElement(Tree_Element* element) {
  const auto found = m_live.find(element);
  if (found == m_live.end()) return;
  m_live.erase(found);
  Destroy(element);
}

void A_Star::Destroy(Tree_Element* element) {
  if (element == nullptr) return;
  if (element->parent != nullptr) --element->parent->childCount;
  element->state.~AStar_State();
  AStarGetPool().Free(element);
}

// Every element taken from the queue counts as a step, dropped copies included. When the steps run
// out, the queue and the tree stay as they are for the next call.
int A_Star::solve(std::vector<AStar_State>& path, unsigned int maxSteps) {
  if (m_state != kSearching) return m_state;
  unsigned int steps = 0;
  while (!m_open.empty() && steps < maxSteps) {
    Tree_Element* element = m_open.top();
    m_open.pop();
    ++steps;
    if (element->state.get_h() == 0.0f) {
      if (Environment* env = element->state.get_env()) env->Clear();
      path.clear();
      // Follows the parent links, so the path runs from the goal back to the start. The states are
      // copied because the tree is freed right after.
      for (const Tree_Element* e = element; e != nullptr; e = e->parent) path.push_back(e->state);
      ClearDataStructures();
      m_state = kSolved;
      return kSolved;
    }
    // A later copy of a way point that was already expanded is dropped unexpanded: its successors
    // could only reach, at a greater cost, way points the first copy queued already, and on towns
    // with many equal ways their copies would multiply until the search ran out of elements.
    const WayPoint* wayPoint = element->state.GetWayPoint();
    const Environment* env = element->state.get_env();
    if (wayPoint != nullptr && env != nullptr && env->wasVisited(wayPoint)) {
      DeleteTreeElement(element);
      continue;
    }
    const unsigned int n = element->state.Branch(m_successors, kMaxSuccessors);
    for (unsigned int i = 0; i < n; ++i) {
      Tree_Element* child = CreateTreeElement(&m_successors[i], element);
      if (child == nullptr) {
        Halted();
        // Running out of elements throws the whole search away. The queue is then empty, so the
        // next call returns kNoPath unless Init runs first.
        Clear();
        m_state = kSearching;
        return kSearching;
      }
      m_open.push(child);
    }
    // Marked when expanded, not when queued, so several copies of a way point can wait in the
    // queue and only the first one taken out is expanded.
    element->state.SetAsVisited();
    // A dead end has no child pointing to it and can go at once. Elements with children must stay,
    // since the path is read through them.
    if (element->childCount == 0) DeleteTreeElement(element);
  }
  m_state = m_open.empty() ? kNoPath : kSearching;
  return m_state;
}
