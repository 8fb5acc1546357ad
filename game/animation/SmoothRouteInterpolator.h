// Route smoothing: before a person walks a route, points that lie almost on top of each other are
// merged, middle points of almost straight stretches are dropped when the straight line between
// their neighbours is free, and sharp corners are rounded slightly outwards. A simple walker with
// momentum (constant speed, limited turning rate) is then simulated along the route; the segments
// it cannot follow without entering an impassable area are recorded, and the person's animator
// walks those without smoothing.
//
// Positions are in tiles (a route point's raw coordinates / 16); headings are radians in (-pi, pi],
// the heading of (dx, dy) being atan2(-dy, dx). Placeability is the persons' shared collision grid
// (impassable rectangles of the last route search).
#pragma once

#include <vector>

#include "base/EVec2.h"

class FTilePt;
class SAnimator2;
class SmoothRouteTester;
class TileList;

class SmoothRouteInterpolator {
 public:
  // Two consecutive points closer than this (tiles) are merged.
  static constexpr float kMergeDistance = 0.1875f;
  // Below this turn a middle point is tested with the exact clear-path test (6 degrees).
  static constexpr float kStraightAngle = 0.10472f;
  // Above this turn a kept middle point is moved (45 degrees).
  static constexpr float kCornerAngle = 0.785398f;
  // The removal lists of one pass of each trimming step.
  static constexpr int kMaxMerged = 28;
  static constexpr int kMaxDropped = 26;

  explicit SmoothRouteInterpolator(SAnimator2* animator);
  ~SmoothRouteInterpolator();
  SmoothRouteInterpolator(const SmoothRouteInterpolator&) = delete;
  SmoothRouteInterpolator& operator=(const SmoothRouteInterpolator&) = delete;

  // Smooths the route in place from the animator's first movable index on; the momentum pass's
  // answer (false for a route too short for it).
  bool SmoothRouteList(TileList* route);
  bool SmoothRouteList(TileList* route, std::vector<int>& segments, int first);
  // False for a segment the walker could not follow (segment i runs from point i + 1 to i + 2).
  bool SmoothThisSegment(int segment) const;
  const std::vector<int>& GetUnsmoothedSegments() const { return m_segments; }

  void TrimTileList(int first, TileList* route);
  void TrimNearPoints(int first, TileList* route);
  void TrimNearLinearSegments(int first, TileList* route);
  // Whether B can go; a kept sharp corner B may be moved outwards.
  bool ShouldRemoveMiddle(const EVec2& a, EVec2& b, const EVec2& c);
  // B moved 0.1 tile away from the inside of the corner ABC when there is room and a walker can
  // go on from there to C; else B.
  EVec2 MoveMiddlePoint(const EVec2& a, const EVec2& b, const EVec2& c);
  // The band of one fifth of the chord around the middle point's share of the path is free.
  bool ClearPathBetweenEndPoints(const EVec2& a, const EVec2& c, float ratio);
  // Samples every `spacing` tiles along the chord are free.
  bool ClearPathBetweenEndPointsApproximateTest(const EVec2& a, const EVec2& c, float spacing);
  bool CanPlace(const EVec2& p) const;
  static EVec2 ConvertFTilePtToEVec2(const FTilePt& p);
  SmoothRouteTester* GetTester() const { return m_tester; }

 private:
  SAnimator2* m_animator;
  SmoothRouteTester* m_tester;
  std::vector<int> m_segments;
};

class SmoothRouteTester {
 public:
  // The walker's time steps (seconds) of the momentum pass and of a moved corner's check.
  static constexpr float kMomentumTimeStep = 0.1f;
  static constexpr float kCornerTimeStep = 0.2f;

  explicit SmoothRouteTester(SAnimator2* animator) : m_animator(animator) {}
  ~SmoothRouteTester() { m_animator = nullptr; }

  // Walks the route's segments from `first` + 1 on with momentum; each one the walker cannot
  // follow is appended to `segments` by its number. False for fewer than 3 points from `first`.
  bool MomentumSmooth(TileList* route, std::vector<int>& segments, int first);
  // Walks from start towards target with the walker's speed and turning rate; the heading at the
  // end. ok becomes false when the walker cannot turn sharply enough, is blocked, has no speed or
  // wanders without arriving.
  float SimulateWalk(const EVec2& start, const EVec2& target, float heading, bool& ok,
                     float timeStep);
  // The turning rate (rad/s) the walker needs to reach a point `distance` away at `turn` from its
  // heading; ok becomes false above 2 pi.
  float GetAngularVelocity(float speed, float distance, float turn, bool& ok) const;
  // The walker's speed in tiles per second.
  float WalkerSpeed() const;
  static void FixAngle(float& angle);
  static float Heading(const EVec2& d);
  bool CanPlace(const EVec2& p) const;
  static EVec2 ConvertFTilePtToEVec2(const FTilePt& p);
  static FTilePt GetFTilePt(const EVec2& p);

 private:
  SAnimator2* m_animator;
};
