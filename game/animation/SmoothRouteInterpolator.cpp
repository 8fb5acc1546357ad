/*
 * Shortens a tile route in place and finds out which of its segments a walker with momentum can
 * follow. Near points are merged first, then middle points are dropped or moved, and only then is
 * the walk simulated, so the recorded segment numbers refer to the trimmed route. Both classes ask
 * the same static collision grid for room, so the grid must already hold the obstacles when
 * smoothing starts. Results of the one-argument call stay in m_segments, where SmoothThisSegment
 * looks them up until the next such call clears them.
 */
#include "game/animation/SmoothRouteInterpolator.h"

#include <algorithm>
#include <cmath>

#include "game/animation/SAnimator2.h"
#include "game/simulator/objects/CCollisionGrid.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/XRoute.h"

namespace {

constexpr float kSmoothPi = 3.14159265358979f;
// The exact clear-path test: half-width of its band (fraction of the chord), its step and samples.
constexpr float kBandHalfWidth = 0.1f;
// Ten steps of 0.02 between the 11 samples span exactly twice kBandHalfWidth; change the three
// together.
constexpr float kBandStep = 0.02f;
constexpr int kBandSamples = 11;
// The approximate clear-path test's sample spacing (tiles).
constexpr float kApproximateSpacing = 0.25f;
// A moved corner: the two placement tests' distances and the offset (tiles).
constexpr float kCornerRoomAhead = 0.5f;
constexpr float kCornerRoomStraight = 1.0f;
constexpr float kCornerOffset = 0.1f;
// The walker's turning rates (rad/s): lowest, and above which a turn is impossible.
constexpr float kMinTurnRate = kSmoothPi;
constexpr float kMaxTurnRate = 2.0f * kSmoothPi;
// At or below this 1 - cos(2 turn) the target is straight ahead or behind.
constexpr float kStraightTurn = 0.01f;

float SmoothLength(const EVec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// A zero vector stays zero instead of dividing by zero. MoveMiddlePoint relies on this to detect
// that there is no outward direction.
EVec2 SmoothUnit(const EVec2& v) {
  const float m = SmoothLength(v);
  return m > 0.0f ? v * (1.0f / m) : EVec2(0.0f, 0.0f);
}

// The position is cut to sixteenths of a tile before the lookup, so the test sees the point as the
// route would store it.
bool SmoothGridPlaceable(const EVec2& p) {
  const FTilePt point = SmoothRouteTester::GetFTilePt(p);
  return !cXPerson::GetStaticCollisionGrid()->PointIsWithinImpassableRect(&point);
}

// Removes the recorded indices, the highest first.
void SmoothRemoveRecorded(TileList* route, const int* indices, int count) {
  std::vector<int> sorted(indices, indices + count);
  std::sort(sorted.begin(), sorted.end());
  // Erasing from the back keeps the lower recorded indices valid.
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
    if (*it >= 0 && static_cast<size_t>(*it) < route->size()) route->erase(route->begin() + *it);
}

}  // namespace

// ---- SmoothRouteInterpolator ----

SmoothRouteInterpolator::SmoothRouteInterpolator(SAnimator2* animator)
    : m_animator(animator), m_tester(new SmoothRouteTester(animator)) {}

// The tester is owned here; the animator is only borrowed and must outlive both objects.
SmoothRouteInterpolator::~SmoothRouteInterpolator() { delete m_tester; }

bool SmoothRouteInterpolator::SmoothRouteList(TileList* route) {
  return SmoothRouteList(route, m_segments, m_animator != nullptr ? m_animator->GetMinMovementIndex() : 0);
}

bool SmoothRouteInterpolator::SmoothRouteList(TileList* route, std::vector<int>& segments,
                                              int first) {
  // Cleared before the null check, so a missing route also leaves no segments from an earlier run.
  segments.clear();
  if (route == nullptr) return false;
  TrimTileList(first, route);
  return m_tester->MomentumSmooth(route, segments, first);
}

// Any number that was not recorded gives true, including one beyond the end of the route.
bool SmoothRouteInterpolator::SmoothThisSegment(int segment) const {
  return std::find(m_segments.begin(), m_segments.end(), segment) == m_segments.end();
}

void SmoothRouteInterpolator::TrimTileList(int first, TileList* route) {
  TrimNearPoints(first, route);
  TrimNearLinearSegments(first, route);
}

// Pairs closer than 3/16 tile become their midpoint: raw x 160 and 162 are 0.125 apart and turn
// into 161. The end points take part too, so the first or last point can shift slightly.
void SmoothRouteInterpolator::TrimNearPoints(int first, TileList* route) {
  const int n = static_cast<int>(route->size());
  int remain = n;
  int removed[kMaxMerged];
  int count = 0;
  for (int i = std::max(first, 0); i < n - 1; ++i) {
    // The whole route is counted, including points before first, and merging stops at three
    // because the momentum pass needs that many.
    if (remain <= 3) break;
    const EVec2 a = ConvertFTilePtToEVec2((*route)[i]);
    const EVec2 b = ConvertFTilePtToEVec2((*route)[i + 1]);
    if (SmoothLength(b - a) >= kMergeDistance) continue;
    // A full list ends the pass: what it holds is removed, nothing is written past it.
    if (count == kMaxMerged) break;
    EVec2 m = (a + b) * 0.5f;
    // The midpoint is pushed outwards only when it has a neighbour on each side and the far one is
    // not the route's last point.
    if (i > first && i + 2 < n - 1)
      m = MoveMiddlePoint(ConvertFTilePtToEVec2((*route)[i - 1]), m,
                          ConvertFTilePtToEVec2((*route)[i + 2]));
    (*route)[i + 1] = SmoothRouteTester::GetFTilePt(m);
    // Index i is only recorded, so indices stay those of the untrimmed list. The merged point sits
    // at i + 1 and is compared with i + 2 next, which folds a run of near points together.
    removed[count++] = i;
    --remain;
  }
  SmoothRemoveRecorded(route, removed, count);
}

void SmoothRouteInterpolator::TrimNearLinearSegments(int first, TileList* route) {
  const int n = static_cast<int>(route->size());
  int removed[kMaxDropped];
  int count = 0;
  int a = std::max(first, 0), b = a + 1, c = a + 2;
  // c stops before the last point, so the last two points are never candidates. With four points
  // in a line only index 1 is tested.
  while (c < n - 1) {
    const EVec2 pa = ConvertFTilePtToEVec2((*route)[a]);
    EVec2 pb = ConvertFTilePtToEVec2((*route)[b]);
    const EVec2 pc = ConvertFTilePtToEVec2((*route)[c]);
    if (ShouldRemoveMiddle(pa, pb, pc)) {
      if (count == kMaxDropped) break;
      removed[count++] = b;
      // a stays, so the next middle point is judged against the same start.
      ++b, ++c;
    } else {
      // The kept point may have been moved outwards.
      (*route)[b] = SmoothRouteTester::GetFTilePt(pb);
      ++a, ++b, ++c;
    }
  }
  SmoothRemoveRecorded(route, removed, count);
}

bool SmoothRouteInterpolator::ShouldRemoveMiddle(const EVec2& a, EVec2& b, const EVec2& c) {
  const EVec2 d1 = b - a, d2 = c - b;
  const float l1 = SmoothLength(d1), l2 = SmoothLength(d2);
  // The middle point's share of the path length, used to centre the exact test's band on the chord
  // near it.
  const float ratio = l1 + l2 > 0.0f ? l1 / (l1 + l2) : 0.0f;
  // Rounding can push the product of two unit vectors just past 1, where acos would give NaN.
  const float dot = std::clamp(SmoothUnit(d1) * SmoothUnit(d2), -1.0f, 1.0f);
  const float turn = std::acos(dot);
  if (turn < kStraightAngle && ClearPathBetweenEndPoints(a, c, ratio)) return true;
  // This test ignores the turn, so even a right-angle corner goes when its chord is free.
  if (ClearPathBetweenEndPointsApproximateTest(a, c, kApproximateSpacing)) return true;
  if (turn > kCornerAngle) b = MoveMiddlePoint(a, b, c);
  return false;
}

EVec2 SmoothRouteInterpolator::MoveMiddlePoint(const EVec2& a, const EVec2& b, const EVec2& c) {
  const EVec2 u = b - a, v = b - c;
  // The sum is 2b - a - c, pointing from the chord's midpoint to b. For (10,10), (14,10), (14,14)
  // it is (4,-4), so the corner moves up and to the right.
  const EVec2 dir = SmoothUnit(u + v);
  if (dir.x == 0.0f && dir.y == 0.0f) return b;
  if (!CanPlace(b + dir * kCornerRoomAhead) || !CanPlace(b + SmoothUnit(u) * kCornerRoomStraight)) return b;
  const EVec2 p = b + dir * kCornerOffset;
  bool ok = true;
  // Only ok matters here; the final heading is dropped.
  m_tester->SimulateWalk(p, c, SmoothRouteTester::Heading(p - a), ok,
                         SmoothRouteTester::kCornerTimeStep);
  return ok ? p : b;
}

bool SmoothRouteInterpolator::ClearPathBetweenEndPoints(const EVec2& a, const EVec2& c,
                                                        float ratio) {
  // A ratio of 0.5 samples the chord from 0.4 to 0.6; a ratio below 0.1 starts the band at a.
  const float t0 = std::max(ratio, kBandHalfWidth) - kBandHalfWidth;
  const EVec2 chord = c - a;
  for (int k = 0; k < kBandSamples; ++k)
    if (!CanPlace(a + chord * (t0 + kBandStep * static_cast<float>(k)))) return false;
  return true;
}

bool SmoothRouteInterpolator::ClearPathBetweenEndPointsApproximateTest(const EVec2& a,
                                                                       const EVec2& c,
                                                                       float spacing) {
  const float length = SmoothLength(c - a);
  const EVec2 u = SmoothUnit(c - a);
  // The end points are not sampled: a chord of 4 tiles gets 15 samples, from 0.25 to 3.75. One
  // shorter than two spacings gets none and counts as free.
  const int n = static_cast<int>(length / spacing);
  for (int k = 1; k < n; ++k)
    if (!CanPlace(a + u * (spacing * static_cast<float>(k)))) return false;
  return true;
}

bool SmoothRouteInterpolator::CanPlace(const EVec2& p) const { return SmoothGridPlaceable(p); }

EVec2 SmoothRouteInterpolator::ConvertFTilePtToEVec2(const FTilePt& p) {
  return SmoothRouteTester::ConvertFTilePtToEVec2(p);
}

// ---- SmoothRouteTester ----

bool SmoothRouteTester::MomentumSmooth(TileList* route, std::vector<int>& segments, int first) {
  const int n = static_cast<int>(route->size());
  const int last = n - 1;
  if (first < 0 || last - first < 2) return false;
  float heading = Heading(ConvertFTilePtToEVec2((*route)[first + 1]) -
                          ConvertFTilePtToEVec2((*route)[first]));
  for (int i = first + 1; i < n - 2; ++i) {
    const EVec2 from = ConvertFTilePtToEVec2((*route)[i]);
    const EVec2 to = ConvertFTilePtToEVec2((*route)[i + 1]);
    bool ok = true;
    const float end = SimulateWalk(from, to, heading, ok, kMomentumTimeStep);
    if (ok) {
      heading = end;
    } else {
      // Segment numbers are one below their starting point's index: the walk from point 1 to 2 is
      // segment 0.
      segments.push_back(i - 1);
      // After a failure the walker restarts facing along the failed segment, so its unusable
      // heading does not spoil the next one.
      heading = Heading(to - from);
    }
  }
  return true;
}

// ok is only ever lowered, so callers must set it to true first.
float SmoothRouteTester::SimulateWalk(const EVec2& start, const EVec2& target, float heading,
                                      bool& ok, float timeStep) {
  const float speed = WalkerSpeed();
  // A walker without speed would never arrive: the walk fails at once.
  if (!(speed > 0.0f) || !(timeStep > 0.0f)) {
    ok = false;
    return heading;
  }
  FixAngle(heading);
  float desired = Heading(target - start);
  float turn = desired - heading;
  FixAngle(turn);
  const float distance = SmoothLength(target - start);
  const float rate = GetAngularVelocity(speed, distance, turn, ok);
  if (!ok) return heading;
  const float step = timeStep * speed;
  const float turnStep = turn != 0.0f ? timeStep * rate : 0.0f;
  float sign = turn < 0.0f ? -1.0f : 1.0f;
  // A walker that circles without arriving is stopped: room for four times the distance and a
  // full circle at its turning rate.
  const float circle = rate > 0.0f ? 2.0f * kSmoothPi / rate / timeStep : 0.0f;
  // For 4 tiles at 1.8 tiles a second, a 0.1 s step and a rate of pi, this is 16 + int(88.9 + 20)
  // = 124 steps.
  const int limit = 16 + static_cast<int>(4.0f * distance / step + circle);
  EVec2 position = start;
  for (int steps = 0;; ++steps) {
    // Arrival means being less than one step away, and it is checked before the limit and before
    // the next placement test.
    if (step > SmoothLength(target - position)) return heading;
    if (steps >= limit) {
      ok = false;
      return heading;
    }
    // The sine is negated because Heading measures angles with y flipped.
    position += EVec2(std::cos(heading), -std::sin(heading)) * step;
    if (!CanPlace(position)) {
      ok = false;
      return heading;
    }
    // The last part of a turn snaps to the desired heading, so the walker does not swing back and
    // forth across it.
    if (std::fabs(turn) <= turnStep)
      heading = desired;
    else
      heading += sign * turnStep;
    FixAngle(heading);
    turn = desired - heading;
    FixAngle(turn);
    sign = turn < 0.0f ? -1.0f : 1.0f;
    desired = Heading(target - position);
  }
}

float SmoothRouteTester::GetAngularVelocity(float speed, float distance, float turn,
                                            bool& ok) const {
  const float c = 1.0f - std::cos(2.0f * turn);
  if (c <= kStraightTurn) return kMaxTurnRate;
  // c equals 2 sin²(turn), so this is distance / (2 |sin turn|), the circle tangent to the heading
  // that passes through the target. At 0.28 tile, turn 2.3 and speed 1.8 the radius is about 0.19
  // and the rate about 9.6, which is too sharp.
  const float radius = distance / std::sqrt(2.0f * c);
  const float rate = radius > 0.0f ? speed / radius : kMaxTurnRate * 2.0f;
  if (rate > kMaxTurnRate) {
    ok = false;
    return rate;
  }
  // The extra 0.1 turns the walker slightly tighter than the exact arc.
  if (rate >= kMinTurnRate) return rate + 0.1f;
  return kMinTurnRate;
}

// Style velocities are in sixteenths of a tile per second, hence the division.
float SmoothRouteTester::WalkerSpeed() const {
  if (m_animator == nullptr) return 0.0f;
  return m_animator->GetTrackScaleVelocityFactor() *
         m_animator->GetMovementVelocityFromStyle(m_animator->GetWalkRunStyle()) / 16.0f;
}

void SmoothRouteTester::FixAngle(float& angle) {
  while (angle <= -kSmoothPi) angle += 2.0f * kSmoothPi;
  while (angle > kSmoothPi) angle -= 2.0f * kSmoothPi;
}

// Due west can come out as -pi, since atan2 keeps the sign of a negated zero; FixAngle maps that
// to pi.
float SmoothRouteTester::Heading(const EVec2& d) { return std::atan2(-d.y, d.x); }

bool SmoothRouteTester::CanPlace(const EVec2& p) const { return SmoothGridPlaceable(p); }

EVec2 SmoothRouteTester::ConvertFTilePtToEVec2(const FTilePt& p) {
  return EVec2(static_cast<float>(p.x.Raw()) / 16.0f, static_cast<float>(p.y.Raw()) / 16.0f);
}

// The cast truncates: 14.07 tiles becomes raw 225, which is 14.0625.
FTilePt SmoothRouteTester::GetFTilePt(const EVec2& p) {
  return FTilePt(FInt(static_cast<int>(p.x * 16.0f)), FInt(static_cast<int>(p.y * 16.0f)));
}
