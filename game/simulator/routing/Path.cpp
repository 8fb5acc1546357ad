/*
 * Runs a stepwise A* over the nodes supplied by the base class and turns the parent chain into a
 * list of points. InitPath must come first: it puts the start terminal on the open list, and each
 * AdvancePath call then does one unit of work, moving m_state from searching through optional
 * smoothing to complete. OpenANode expands nodes until BuildResult can follow the parents back
 * from the goal. DoOneSmooth relies on m_finalPath and m_rectPath sharing their indexes.
 */
#include "game/simulator/routing/Path.h"

void Path::InitPath(const RoutingParams* params) {
  m_pathParams = params;
  Init(params);
  m_nodePath.clear();
  m_rectPath.clear();
  m_finalPath.clear();
  // InitAST returns early when there is no start node, so complete is the resting state:
  // AdvancePath then does nothing and the chosen goal stays -1.
  m_state = kComplete;
  m_smoothRound = 0;
  m_iterations = 0;
  m_chosenGoal = -1;
  InitAST();
}

void Path::InitAST() {
  m_open.clear();
  m_closed.clear();
  GetTerminals(&m_startNode, &m_goalNode);
  ASTNode* start = GetNode(m_startNode);
  if (start == nullptr) return;  // no parameters: nothing to search
  start->entry = m_pathParams->start;
  start->g = 0.0f;
  start->h = EstimateDistanceToGoal(m_startNode);
  start->f = start->h;
  start->parent = -1;
  m_currentNode = m_startNode;
  m_open.push_back(m_startNode);
  m_state = kSearching;
}

void Path::AdvancePath() {
  if (m_state == kSearching) {
    ++m_iterations;
    // A failed search also returns true. With smoothing on, it takes one more call, in which
    // DoOneSmooth finds no rectangles and finishes.
    if (OpenANode()) m_state = m_pathParams->smooth ? kSmoothing : kComplete;
  } else if (m_state == kSmoothing) {
    ++m_iterations;
    if (DoOneSmooth()) m_state = kComplete;
  }
}

int Path::FindSmallestOpenNode() const {
  int best = -1;
  float bestF = 0.0f;
  for (int32_t n : m_open) {
    const float f = m_nodes[size_t(n)].f;
    // The strict comparison keeps the earliest entry of the list on a tie.
    if (best < 0 || f < bestF) best = n, bestF = f;
  }
  return best;
}

void Path::BuildResult() {
  // Back from the goal terminal; a path is never longer than the graph.
  m_chosenGoal = -1;
  for (int n = m_currentNode, steps = 0; n != -1 && size_t(steps) <= m_nodes.size();
       n = m_nodes[size_t(n)].parent, ++steps) {
    m_nodePath.push_back(n);
    if (m_chosenGoal == -1 && m_nodes[size_t(n)].goal != -1) m_chosenGoal = m_nodes[size_t(n)].goal;
  }
  int32_t lastRect = -1;
  for (auto it = m_nodePath.rbegin(); it != m_nodePath.rend(); ++it) {
    const ASTNode& node = m_nodes[size_t(*it)];
    // Skips nodes without a rectangle and repeats of the last one: rectangles -1, 0, 0, 3, -1
    // leave one node for 0 and one for 3.
    if (node.rect == -1 || (!m_rectPath.empty() && node.rect == lastRect)) continue;
    m_rectPath.push_back(*it);
    lastRect = node.rect;
  }
  for (int32_t n : m_rectPath) m_finalPath.push_back(m_nodes[size_t(n)].entry);
  if (!m_pathParams->goalPointOmitted && !m_rectPath.empty()) {
    const int goal = m_nodePath.size() > 1 ? m_nodes[size_t(m_nodePath[1])].goal : m_chosenGoal;
    if (const PenaltyRect* q = GetGoalRect(goal))
      m_finalPath.push_back(IPoint{(q->left + q->right) / 2, (q->top + q->bottom) / 2});
  }
}

bool Path::OpenANode() {
  if (m_currentNode == m_goalNode) {
    BuildResult();
    return true;
  }
  const int count = CountSuccessors(m_currentNode);
  for (int k = 0; k < count; ++k) {
    const int s = GetNthSuccessor(m_currentNode, k);
    if (s < 0) continue;
    // A copy, because MeasureDistance may change the point, which becomes the successor's entry
    // and must not alter the current node's.
    IPoint entry = m_nodes[size_t(m_currentNode)].entry;
    const float cost = MeasureDistance(m_currentNode, s, &entry) + m_nodes[size_t(m_currentNode)].g;
    ASTNode& next = m_nodes[size_t(s)];
    // Only a strictly cheaper way reopens a closed node, so an equal cost keeps the parent found
    // first.
    if (m_closed.ContainsValue(s)) {
      if (cost >= next.g) continue;
      m_closed.RemoveValue(s);
    }
    if (m_open.ContainsValue(s)) {
      if (cost >= next.g) continue;
    } else {
      m_open.push_back(s);
    }
    next.g = cost;
    next.entry = entry;
    next.h = EstimateDistanceToGoal(s);
    next.f = next.g + next.h;
    next.parent = m_currentNode;
  }
  m_open.RemoveValue(m_currentNode);
  m_closed.push_back(m_currentNode);
  // Nothing is left to expand and the goal terminal was not reached, so the search ends without a
  // path.
  if (m_open.empty()) {
    m_chosenGoal = -1;
    m_finalPath.clear();
    return true;
  }
  m_currentNode = FindSmallestOpenNode();
  return false;
}

bool Path::DoOneSmooth() {
  if (m_rectPath.size() < 2) return true;
  for (;;) {
    const int roundSq = (m_smoothRound + 1) * (m_smoothRound + 1);
    // The step shrinks with the round: 100, 25, 11, 6, 4, 2, 2, 1.
    int step = 100 / roundSq;
    if (step < 1) step = 1;
    bool improved = false;
    for (size_t i = 1; i < m_rectPath.size() && i < m_finalPath.size(); ++i) {
      IRect face;
      FindInterfaceRect(m_rectPath[i - 1], m_rectPath[i], &face);
      // Points are moved in place, so this one may already have shifted in the same pass.
      const IPoint previous = m_finalPath[i - 1];
      const IPoint current = m_finalPath[i];
      const IPoint next = i + 1 < m_finalPath.size() ? m_finalPath[i + 1] : current;
      IPoint best = current;
      float bestDistance = Distance3(previous, current, next);
      if (face.right - face.left > 2) {
        // The strict test keeps the moved point inside the edge: with right at 40 and step 25, x =
        // 14 may go to 39 but 15 may not.
        if (current.x < face.right - step)
          improved |= EvalPoint(previous, IPoint{current.x + step, current.y}, next, &best,
                                &bestDistance);
        if (current.x > face.left + step)
          improved |= EvalPoint(previous, IPoint{current.x - step, current.y}, next, &best,
                                &bestDistance);
      }
      if (face.bottom - face.top > 2) {
        if (current.y < face.bottom - step)
          improved |= EvalPoint(previous, IPoint{current.x, current.y + step}, next, &best,
                                &bestDistance);
        if (current.y > face.top + step)
          improved |= EvalPoint(previous, IPoint{current.x, current.y - step}, next, &best,
                                &bestDistance);
      }
      m_finalPath[i] = best;
    }
    // The next call repeats the same step size. A pass that improves nothing goes on to the next
    // round within this call, until step 1 brings no gain either.
    if (improved) return false;
    ++m_smoothRound;
    if (step <= 1) return true;
  }
}
