// The search graph of a lot route inside one room. Obstacles are penalty rectangles (the room's
// fixed ones and the objects and persons of this search, both held by the collision grid); the
// free space between them is cut, as the search reaches it, into maximal free rectangles, each of
// which lies inside one obstacle rectangle's area or in no obstacle at all. A node is a free
// rectangle in the copy of the graph that belongs to one goal, so that one search chooses the
// cheapest of many goals; node 0 is the start terminal and node 1 the goal terminal.
//
// All coordinates are raw 1/16-tile units in world tile space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/simulator/files/IRect.h"
#include "game/simulator/routing/PenaltyRect.h"

class CCollisionGrid;

// What one search is asked: its goals (one 1 x 1 rectangle each, the penalty the goal's cost), the
// obstacles, where it starts and how it cuts and smooths.
struct RoutingParams {
  const std::vector<PenaltyRect>* goalRects = nullptr;
  const std::vector<PenaltyRect>* objectRects = nullptr;
  // The room's partition; null for none.
  const std::vector<PenaltyRect>* roomRects = nullptr;
  IPoint start{0, 0};
  // False: the final path ends with the chosen goal's point.
  bool goalPointOmitted = false;
  bool limitRectSize = false;
  int32_t maxRectSide = 0;
  // The penalty of free space that lies in no obstacle rectangle.
  int32_t defaultPenalty = 0;
  bool smooth = false;
  // Holds the object rectangles, then the room rectangles; without one they are searched in turn.
  const CCollisionGrid* collisionGrid = nullptr;
};

struct ASTNode {
  // The goal whose copy of the graph the node belongs to; -1 for the terminals.
  int32_t goal = -1;
  // The node's free rectangle; -1 for the goal terminal.
  int32_t rect = -1;
  // -1 until the successors are built.
  int32_t successorCount = -1;
  int32_t firstSuccessor = 0;
  int32_t penalty = 0;
  // Where the path enters the node's rectangle.
  IPoint entry{0, 0};
  int32_t parent = -1;
  float f = 0.0f;
  float g = 0.0f;
  float h = 0.0f;

  bool operator==(const ASTNode& other) const { return goal == other.goal && rect == other.rect; }
};

class ASTNodeRefList : public std::vector<int32_t> {
 public:
  bool ContainsValue(int32_t value) const;
  // Removes the first occurrence.
  void RemoveValue(int32_t value);
};

class SpacePartition {
 public:
  static constexpr int kStartTerminal = 0;
  static constexpr int kGoalTerminal = 1;
  // The room the graph reserves so that a search rarely reallocates.
  static constexpr size_t kReservedFreeRects = 1000;
  static constexpr size_t kReservedNodes = 6000;
  static constexpr size_t kReservedSuccessors = 20000;

  SpacePartition();
  virtual ~SpacePartition() = default;
  SpacePartition(const SpacePartition&) = delete;
  SpacePartition& operator=(const SpacePartition&) = delete;

  // Builds the start rectangle, the terminals and each reachable goal's goal and entry nodes.
  void Init(const RoutingParams* params);
  void Clear();
  ASTNode* GetNode(int index);
  const ASTNode* GetNode(int index) const;
  void GetTerminals(int* start, int* goal) const;
  // Builds the node's successors once and gives their number.
  int CountSuccessors(int node);
  // The n-th successor (a node index); -1 when n is out of range.
  int GetNthSuccessor(int node, int n) const;
  // The cost of stepping from one node into the next and where the step enters it.
  float MeasureDistance(int from, int to, IPoint* entry) const;
  float EstimateDistanceToGoal(int node) const;
  // Grows r into a maximal free rectangle inside one obstacle rectangle's area; whether r became
  // a usable rectangle.
  bool ExpandRect(PenaltyRect* r) const;
  // Adds the nodes of the free rectangles met walking round the node's rectangle.
  void BuildSpatialSuccessorList(int node);
  // The first impassable obstacle overlapping r, else the last overlapping one, else null.
  const PenaltyRect* GetIntersectingPartitionRect(const IRect* r) const;
  // The first free rectangle overlapping r; -1 for none.
  int GetIntersectingFreeRect(const IRect* r) const;
  // The overlap of the two nodes' rectangles each grown by 1; the zero rectangle for a missing
  // node or no overlap.
  void FindInterfaceRect(int a, int b, IRect* out) const;
  IPoint FindInterfacePoint(const ASTNode* a, const ASTNode* b) const;

  const std::vector<PenaltyRect>& GetFreeRects() const { return m_freeRects; }
  const std::vector<ASTNode>& GetNodes() const { return m_nodes; }
  const ASTNodeRefList& GetGoalNodes() const { return m_goalNodes; }
  const ASTNodeRefList& GetEntryNodes() const { return m_entryNodes; }

 protected:
  // The node with that goal and rectangle, added when missing.
  int FindOrAddNode(int32_t goal, int32_t rect, int32_t penalty);
  int AddNode(int32_t goal, int32_t rect, int32_t penalty);
  const PenaltyRect* GetGoalRect(int goal) const;

  const RoutingParams* m_params = nullptr;
  const std::vector<PenaltyRect>* m_objectRects = nullptr;
  const std::vector<PenaltyRect>* m_roomRects = nullptr;
  std::vector<PenaltyRect> m_freeRects;
  ASTNodeRefList m_goalNodes;
  ASTNodeRefList m_entryNodes;
  std::vector<int32_t> m_successors;
  std::vector<ASTNode> m_nodes;
};

// The index of the first rectangle overlapping r; -1 for none.
int FindIntersectingRect(const IRect* r, const std::vector<PenaltyRect>* rects);
// True when b is null or a lies within b, edges included.
bool IsRectInside(const IRect* a, const IRect* b);
float Distance2(const IPoint& a, const IPoint& b);
float Distance3(const IPoint& a, const IPoint& b, const IPoint& c);
// Takes the candidate when the way a - candidate - c is strictly shorter than the best so far.
bool EvalPoint(const IPoint& a, const IPoint& candidate, const IPoint& c, IPoint* best,
               float* bestDistance);
