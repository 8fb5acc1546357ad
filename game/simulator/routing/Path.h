// One route search inside a room: an A* over the free rectangles of its SpacePartition, advanced
// one step per AdvancePath so that the route can spread it over several ticks, then smoothing that
// slides the path's points along the shared edges of consecutive rectangles.
#pragma once

#include <vector>

#include "game/simulator/routing/SpacePartition.h"

class Path : public SpacePartition {
 public:
  enum State { kComplete = 0, kSearching = 1, kSmoothing = 2, kUninitialised = -1 };

  Path() = default;

  void InitPath(const RoutingParams* params);
  // One search or smoothing step.
  void AdvancePath();
  bool PathComplete() const { return m_state == kComplete; }
  int GetState() const { return m_state; }
  int GetIterations() const { return m_iterations; }
  // The goal the path leads to; -1 for none (no path).
  int GetChosenGoal() const { return m_chosenGoal; }
  const std::vector<IPoint>& GetFinalPath() const { return m_finalPath; }
  // The nodes of the path in walking order, one per rectangle.
  const ASTNodeRefList& GetRectanglePath() const { return m_rectPath; }
  // The nodes from the goal terminal back to the start.
  const ASTNodeRefList& GetNodePath() const { return m_nodePath; }

 protected:
  void InitAST();
  // One A* step; true when the search is over (with or without a path).
  bool OpenANode();
  // One smoothing pass; true when smoothing is over.
  bool DoOneSmooth();
  int FindSmallestOpenNode() const;
  void BuildResult();

  const RoutingParams* m_pathParams = nullptr;
  ASTNodeRefList m_nodePath;
  ASTNodeRefList m_rectPath;
  std::vector<IPoint> m_finalPath;
  int m_state = kUninitialised;
  int m_iterations = 0;
  ASTNodeRefList m_open;
  ASTNodeRefList m_closed;
  int m_startNode = kStartTerminal;
  int m_goalNode = kGoalTerminal;
  int m_currentNode = kStartTerminal;
  int m_chosenGoal = -1;
  int m_smoothRound = 0;
};
