/*
 * Cuts the ground into free rectangles on demand and offers them as a graph for a path search.
 * Init lays down the start's rectangle, the two terminals and a pair of nodes for each goal that
 * can be reached; CountSuccessors then finds a node's neighbours the first time it is asked,
 * growing new rectangles as it goes. Each goal has its own layer of nodes, so a path runs from the
 * start terminal to an entry node, through nodes of the same goal, to that goal's node and the
 * goal terminal. Rectangles, nodes and successors sit in growing vectors and refer to one another
 * by index.
 */
#include "game/simulator/routing/SpacePartition.h"

#include <algorithm>
#include <cmath>

#include "game/simulator/objects/CCollisionGrid.h"

namespace {

// Strict on both axes: rectangles that only touch do not overlap.
bool SearchRectsOverlap(const IRect& a, const IRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

IRect UnitRect(int32_t x, int32_t y) {
  IRect r;
  r.Set(x, y, x + 1, y + 1);
  return r;
}

// Integer halves: a unit rectangle from 10 to 11 has its centre at 10, its own tile.
IPoint CentreOf(const IRect& r) { return IPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The collision grid's answer, asked of the rectangle lists in the grid's order.
const PenaltyRect* ScanObstacles(const IRect* r, const std::vector<PenaltyRect>* lists[2]) {
  const PenaltyRect* last = nullptr;
  for (int l = 0; l < 2; ++l) {
    if (lists[l] == nullptr) continue;
    for (const PenaltyRect& p : *lists[l]) {
      if (!SearchRectsOverlap(*r, p)) continue;
      // An impassable rectangle ends the scan at once. Among passable ones the last found wins, so
      // a room rectangle overrides an object rectangle under the same spot.
      if (p.IsImpassable()) return &p;
      last = &p;
    }
  }
  return last;
}

}  // namespace

bool ASTNodeRefList::ContainsValue(int32_t value) const {
  return std::find(begin(), end(), value) != end();
}

void ASTNodeRefList::RemoveValue(int32_t value) {
  auto it = std::find(begin(), end(), value);
  if (it != end()) erase(it);
}

int FindIntersectingRect(const IRect* r, const std::vector<PenaltyRect>* rects) {
  if (r == nullptr || rects == nullptr) return -1;
  for (size_t i = 0; i < rects->size(); ++i)
    if (SearchRectsOverlap(*r, (*rects)[i])) return int(i);
  return -1;
}

bool IsRectInside(const IRect* a, const IRect* b) {
  // No outer rectangle means no bound; ExpandRect relies on this on ground without a penalty zone.
  if (b == nullptr) return true;
  return a->left >= b->left && a->top >= b->top && a->right <= b->right && a->bottom <= b->bottom;
}

// The 2 counts the points and is no power: the result is the plain distance, 5 from (0, 0) to (3,
// 4).
float Distance2(const IPoint& a, const IPoint& b) {
  const float dx = float(b.x - a.x);
  const float dy = float(b.y - a.y);
  return std::sqrt(dx * dx + dy * dy);
}

float Distance3(const IPoint& a, const IPoint& b, const IPoint& c) {
  return Distance2(a, b) + Distance2(b, c);
}

bool EvalPoint(const IPoint& a, const IPoint& candidate, const IPoint& c, IPoint* best,
               float* bestDistance) {
  const float d = Distance3(a, candidate, c);
  // A tie keeps the earlier candidate.
  if (!(d < *bestDistance)) return false;
  *best = candidate;
  *bestDistance = d;
  return true;
}

SpacePartition::SpacePartition() {
  m_freeRects.reserve(kReservedFreeRects);
  m_nodes.reserve(kReservedNodes);
  m_successors.reserve(kReservedSuccessors);
}

void SpacePartition::Clear() {
  m_freeRects.clear();
  m_goalNodes.clear();
  m_entryNodes.clear();
  m_successors.clear();
  m_nodes.clear();
}

ASTNode* SpacePartition::GetNode(int index) {
  return index >= 0 && size_t(index) < m_nodes.size() ? &m_nodes[size_t(index)] : nullptr;
}

const ASTNode* SpacePartition::GetNode(int index) const {
  return index >= 0 && size_t(index) < m_nodes.size() ? &m_nodes[size_t(index)] : nullptr;
}

void SpacePartition::GetTerminals(int* start, int* goal) const {
  *start = kStartTerminal;
  *goal = kGoalTerminal;
}

const PenaltyRect* SpacePartition::GetGoalRect(int goal) const {
  if (m_params == nullptr || m_params->goalRects == nullptr || goal < 0 ||
      size_t(goal) >= m_params->goalRects->size())
    return nullptr;
  return &(*m_params->goalRects)[size_t(goal)];
}

int SpacePartition::AddNode(int32_t goal, int32_t rect, int32_t penalty) {
  ASTNode node;
  node.goal = goal;
  node.rect = rect;
  node.penalty = penalty;
  // Appending may move the whole vector, so an ASTNode pointer held across this call can go stale.
  // Keep the index instead.
  m_nodes.push_back(node);
  return int(m_nodes.size()) - 1;
}

int SpacePartition::FindOrAddNode(int32_t goal, int32_t rect, int32_t penalty) {
  // A node is known by its goal and rectangle together; the penalty is used only when a new one is
  // made. Returning the old node lets a search notice that it has come back to a place.
  for (size_t i = 0; i < m_nodes.size(); ++i)
    if (m_nodes[i].goal == goal && m_nodes[i].rect == rect) return int(i);
  return AddNode(goal, rect, penalty);
}

void SpacePartition::Init(const RoutingParams* params) {
  // The parameters and their rectangle lists are kept by pointer, so they must outlive the use of
  // this partition.
  m_params = params;
  Clear();
  m_objectRects = params != nullptr ? params->objectRects : nullptr;
  m_roomRects = params != nullptr ? params->roomRects : nullptr;
  if (params == nullptr) return;

  PenaltyRect start(params->start.x, params->start.y, params->start.x + 1, params->start.y + 1, 0);
  ExpandRect(&start);  // a start inside an obstacle keeps its 1 x 1 rectangle
  m_freeRects.push_back(start);
  // The terminals are added before all other nodes, start first, because their indices are fixed
  // constants. The start terminal refers to free rectangle 0, pushed just above.
  AddNode(-1, 0, 0);
  m_nodes[0].entry = params->start;
  AddNode(-1, -1, 0);

  if (params->goalRects == nullptr) return;
  for (size_t i = 0; i < params->goalRects->size(); ++i) {
    const PenaltyRect& q = (*params->goalRects)[i];
    // Both lists get a slot for each goal, and -1 stays in it when the goal is blocked or its
    // rectangle cannot be grown. This keeps the slots in step with goalRects.
    m_goalNodes.push_back(-1);
    m_entryNodes.push_back(-1);
    const PenaltyRect* obstacle = GetIntersectingPartitionRect(&q);
    if (obstacle != nullptr && obstacle->IsImpassable()) continue;
    int free = GetIntersectingFreeRect(&q);
    if (free < 0) {
      PenaltyRect grown(q.left, q.top, q.right, q.bottom, obstacle != nullptr ? obstacle->penalty : 0);
      if (!ExpandRect(&grown)) continue;
      m_freeRects.push_back(grown);
      free = int(m_freeRects.size()) - 1;
    }
    const int32_t penalty = m_freeRects[size_t(free)].penalty;
    m_goalNodes.back() = AddNode(int32_t(i), free, penalty);
    // The entry node lies on the start's rectangle but carries the goal's own penalty. It is a
    // separate node even when the goal shares that rectangle; CountSuccessors joins the two.
    m_entryNodes.back() = AddNode(int32_t(i), m_nodes[kStartTerminal].rect, q.penalty);
  }
}

const PenaltyRect* SpacePartition::GetIntersectingPartitionRect(const IRect* r) const {
  // A collision grid, when given, answers in place of the lists.
  if (m_params != nullptr && m_params->collisionGrid != nullptr)
    return m_params->collisionGrid->GetIntersectingRect(r);
  const std::vector<PenaltyRect>* lists[2] = {m_objectRects, m_roomRects};
  return ScanObstacles(r, lists);
}

int SpacePartition::GetIntersectingFreeRect(const IRect* r) const {
  return FindIntersectingRect(r, &m_freeRects);
}

// Grows the rectangle in place, one side per turn. A step that does not fit is undone and halved,
// and the same side tries again. With 5 free rows above and a first step of 32, the top fails at
// 32, 16 and 8, gains 4, and on its next turn fails at 4 and 2 and gains 1. It ends when all four
// steps are zero or after 200 turns.
bool SpacePartition::ExpandRect(PenaltyRect* r) const {
  const bool limit = m_params != nullptr && m_params->limitRectSize;
  const int32_t maxSide = m_params != nullptr ? m_params->maxRectSide : 0;
  auto withinLimit = [&]() {
    return !limit || (r->right - r->left <= maxSide && r->bottom - r->top <= maxSide);
  };
  if (!withinLimit()) return false;
  const PenaltyRect* base = GetIntersectingPartitionRect(r);
  // Refusing ground that is already covered keeps the free rectangles from overlapping one
  // another.
  if ((base != nullptr && base->IsImpassable()) || GetIntersectingFreeRect(r) >= 0) return false;

  const int32_t s = limit ? std::max<int32_t>(1, maxSide / 4) : 32;
  // Top, left, bottom, right.
  int32_t steps[4] = {-s, -s, s, s};
  int32_t* edges[4] = {&r->top, &r->left, &r->bottom, &r->right};
  int edge = 0;
  int idleInARow = 0;
  for (int turns = 0; turns < 200 && idleInARow < 4;) {
    if (steps[edge] == 0) {
      ++idleInARow;
      ++turns;
      edge = (edge + 1) & 3;
      continue;
    }
    *edges[edge] += steps[edge];
    bool keep = withinLimit();
    if (keep) {
      const PenaltyRect* hit = GetIntersectingPartitionRect(r);
      // The grown rectangle must meet the same penalty zone as at the start, or none, and stay
      // inside it, so that one penalty holds for its whole area.
      keep = hit == base && (hit == nullptr || !hit->IsImpassable()) &&
             GetIntersectingFreeRect(r) < 0 && IsRectInside(r, base);
    }
    if (keep) {
      idleInARow = 0;
      ++turns;
      edge = (edge + 1) & 3;
    } else {
      *edges[edge] -= steps[edge];
      // Division rounds towards zero, so -1 becomes 0 and the side goes idle. A right shift would
      // leave -1 as it is and the loop would not end.
      steps[edge] /= 2;
    }
  }
  return !r->IsEmpty();
}

int SpacePartition::CountSuccessors(int node) {
  ASTNode* n = GetNode(node);
  if (n == nullptr) return 0;
  // A negative count marks a node whose successors are not built yet.
  if (n->successorCount >= 0) return n->successorCount;
  n->successorCount = 0;
  // A node's successors form one unbroken run from here, so nothing else may append to the vector
  // until this node is done.
  n->firstSuccessor = int32_t(m_successors.size());
  auto add = [this, node](int32_t successor) {
    m_successors.push_back(successor);
    // Goes through the index because building the spatial successors can add nodes and leave n
    // pointing at old memory.
    ++m_nodes[size_t(node)].successorCount;
  };
  if (node == kStartTerminal) {
    for (int32_t entry : m_entryNodes)
      if (entry != -1) add(entry);
  } else if (node != kGoalTerminal) {
    BuildSpatialSuccessorList(node);
    if (m_goalNodes.ContainsValue(node)) add(kGoalTerminal);
    // When the start and a goal share a rectangle, the walk round its outside cannot link the
    // entry node to the goal node, so the link is added here.
    if (m_entryNodes.ContainsValue(node)) {
      const ASTNode self = m_nodes[size_t(node)];
      for (int32_t g : m_goalNodes) {
        if (g == -1) continue;
        const ASTNode& other = m_nodes[size_t(g)];
        if (other.rect == self.rect && other.goal == self.goal) add(g);
      }
    }
  }
  return m_nodes[size_t(node)].successorCount;
}

int SpacePartition::GetNthSuccessor(int node, int n) const {
  const ASTNode* a = GetNode(node);
  // A node that CountSuccessors has not seen still has a negative count, so every n gives -1.
  if (a == nullptr || n < 0 || n >= a->successorCount) return -1;
  return m_successors[size_t(a->firstSuccessor + n)];
}

void SpacePartition::BuildSpatialSuccessorList(int node) {
  const ASTNode* n = GetNode(node);
  if (n == nullptr || n->rect < 0 || size_t(n->rect) >= m_freeRects.size()) return;
  const int32_t goal = n->goal;
  // A copy, since new rectangles pushed during the walk may move the vector. The walk sends unit
  // probes along the outside, clockwise from the top left corner, and skips to the end of whatever
  // each one finds. If R spans 0 to 10 and the first find ends at x = 4, the next probe is at x =
  // 4.
  const PenaltyRect R = m_freeRects[size_t(n->rect)];
  enum { kTop, kRight, kBottom, kLeft } side = kTop;
  int32_t x = R.left, y = R.top - 1;
  const int32_t defaultPenalty = m_params != nullptr ? m_params->defaultPenalty : 0;
  for (;;) {
    const IRect probe = UnitRect(x, y);
    IRect found = probe;
    const PenaltyRect* obstacle = GetIntersectingPartitionRect(&probe);
    if (obstacle != nullptr && obstacle->IsImpassable()) {
      found = *obstacle;
    } else {
      int free = GetIntersectingFreeRect(&probe);
      if (free < 0) {
        PenaltyRect grown(probe.left, probe.top, probe.right, probe.bottom,
                          obstacle != nullptr ? obstacle->penalty : defaultPenalty);
        // If growing fails, the find remains the single probed tile and the walk moves on by one.
        if (ExpandRect(&grown)) {
          m_freeRects.push_back(grown);
          free = int(m_freeRects.size()) - 1;
        }
      }
      if (free >= 0) {
        found = m_freeRects[size_t(free)];
        const int successor = FindOrAddNode(goal, free, m_freeRects[size_t(free)].penalty);
        m_successors.push_back(successor);
        ++m_nodes[size_t(node)].successorCount;
      }
    }
    // Along the side to the end of what was found, else round the corner; corners are never
    // probed diagonally.
    if (side == kTop) {
      if (probe.right <= R.right && found.right < R.right) {
        x = found.right;
      } else {
        side = kRight, x = R.right, y = R.top;
      }
    } else if (side == kRight) {
      if (probe.bottom <= R.bottom && found.bottom < R.bottom) {
        y = found.bottom;
      } else {
        side = kBottom, x = R.right - 1, y = R.bottom;
      }
    } else if (side == kBottom) {
      if (probe.left >= R.left && found.left > R.left) {
        x = found.left - 1;
      } else {
        side = kLeft, x = R.left - 1, y = R.bottom - 1;
      }
    } else {
      if (probe.top >= R.top && found.top > R.top) {
        y = found.top - 1;
      } else {
        return;
      }
    }
  }
}

float SpacePartition::MeasureDistance(int from, int to, IPoint* entry) const {
  const ASTNode* a = GetNode(from);
  const ASTNode* b = GetNode(to);
  if (a == nullptr || b == nullptr) return 0.0f;
  *entry = a->entry;
  if (from == kStartTerminal) {
    // The goal's penalty is charged on the very first step, so goals compete by penalty before any
    // ground is covered.
    const PenaltyRect* goal = GetGoalRect(b->goal);
    return goal != nullptr ? float(goal->penalty) : 0.0f;
  }
  if (to == kGoalTerminal) return 0.0f;
  if (a->rect != b->rect) *entry = FindInterfacePoint(a, b);
  // The factor is the mean penalty plus one, summed in 64 bits to avoid overflow. Penalties 0 and
  // 6 give 4, so a crossing 5 away costs (1 + 5) * 4 = 24. The added 1 gives even a crossing of no
  // length a cost.
  const int64_t factor = (int64_t(a->penalty) + int64_t(b->penalty) + 2) >> 1;
  return (1.0f + Distance2(a->entry, *entry)) * float(factor);
}

float SpacePartition::EstimateDistanceToGoal(int node) const {
  if (node == kStartTerminal || node == kGoalTerminal) return 0.0f;
  const ASTNode* n = GetNode(node);
  if (n == nullptr) return 0.0f;
  const PenaltyRect* goal = GetGoalRect(n->goal);
  if (goal == nullptr || n->rect < 0 || size_t(n->rect) >= m_freeRects.size()) return 0.0f;
  // Measured from the node's entry point, so that point must be stored in the node before the
  // estimate is asked for.
  return Distance2(n->entry, CentreOf(*goal));
}

void SpacePartition::FindInterfaceRect(int a, int b, IRect* out) const {
  out->Set(0, 0, 0, 0);
  const ASTNode* na = GetNode(a);
  const ASTNode* nb = GetNode(b);
  if (na == nullptr || nb == nullptr || na->rect < 0 || nb->rect < 0 ||
      size_t(na->rect) >= m_freeRects.size() || size_t(nb->rect) >= m_freeRects.size())
    return;
  IRect ra = m_freeRects[size_t(na->rect)];
  IRect rb = m_freeRects[size_t(nb->rect)];
  // Neighbours only touch, so each is widened by one to make them overlap. With 0 to 10 square
  // beside x 10 to 20, y 4 to 8, the shared part is x 9 to 11, y 3 to 9, and its centre (10, 6)
  // lies on the common edge.
  ra.Inflate(1, 1);
  rb.Inflate(1, 1);
  if (!SearchRectsOverlap(ra, rb)) return;
  out->Set(std::max(ra.left, rb.left), std::max(ra.top, rb.top), std::min(ra.right, rb.right),
           std::min(ra.bottom, rb.bottom));
}

IPoint SpacePartition::FindInterfacePoint(const ASTNode* a, const ASTNode* b) const {
  IRect r;
  r.Set(0, 0, 0, 0);
  // The indices come from pointer differences, so both nodes must be elements of m_nodes and not
  // copies. Nodes that do not touch give the point (0, 0).
  if (a != nullptr && b != nullptr)
    FindInterfaceRect(int(a - m_nodes.data()), int(b - m_nodes.data()), &r);
  return CentreOf(r);
}
