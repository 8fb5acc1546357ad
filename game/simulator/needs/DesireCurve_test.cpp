/*
 * Checks piecewise linear curves against values that can be worked out by hand. Curves come from a
 * point vector or a flat list of floats and are asked for heights, slopes and areas; two of them
 * are then subtracted into a third. A curve without points must answer 0 to the queries tried
 * here.
 */
#include "game/simulator/needs/DesireCurve.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Simulation::DesireCurve;

DesireCurve CurveOf(std::vector<EVec2> points) { return DesireCurve(points); }

TEST(DesireCurveTest, EvaluationSlopesChangesAndAreas) {
  const DesireCurve ramp = CurveOf({{0.0f, 0.0f}, {10.0f, 100.0f}});
  const struct {
    // At x = 10 the expected slope 5 lies halfway between 10 on the left and 0 beyond the end.
    float x, y, slope;
  } cases[] = {{-5, 0, 0}, {5, 50, 10}, {10, 100, 5}, {11, 100, 0}, {20, 100, 0}};
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(ramp.GetYFromX(c.x), c.y) << c.x;
    EXPECT_FLOAT_EQ(ramp.SlopeAt(c.x), c.slope) << c.x;
  }
  // The curve is flat past x = 10, so going from 5 to 15 gains only 100 - 50.
  EXPECT_FLOAT_EQ(ramp.GetDYFromDX(5, 10), 50);
  EXPECT_FLOAT_EQ(ramp.GetDYFromDX(5, -10), -50);
  EXPECT_FLOAT_EQ(ramp.RegionUnder(), 500);
  // The integral of (10x)^2 from 0 to 10 is 100 * 1000 / 3.
  EXPECT_NEAR(ramp.RegionUnderHeightSquared(), 33333.3f, 0.5f);

  const DesireCurve one = CurveOf({{3.0f, 7.0f}});
  EXPECT_FLOAT_EQ(one.GetYFromX(-100), 7);
  EXPECT_FLOAT_EQ(one.GetYFromX(100), 7);
  EXPECT_EQ(one.GetSlopes(), std::vector<float>{0.0f});

  const DesireCurve step = CurveOf({{0, 0}, {5, 0}, {5, 100}, {10, 100}});
  EXPECT_FLOAT_EQ(step.GetYFromX(5), 100);  // the later point of a step
  EXPECT_FLOAT_EQ(step.GetYFromX(4.9f), 0);
  EXPECT_FLOAT_EQ(step.GetDYFromDX(0, 10), 0);  // steps contribute nothing

  const DesireCurve empty;
  EXPECT_EQ(empty.GetYFromX(1), 0);
  EXPECT_EQ(empty.GetDYFromDX(1, 1), 0);
  EXPECT_EQ(empty.RegionUnder(), 0);

  const float list[] = {0, 1, 2, 3, 4};  // five values: two points
  DesireCurve fromList;
  // x is scaled by 2 and y by 10, so the pair (2, 3) becomes (4, 30); the fifth value has no
  // partner.
  fromList.Initialize(list, 5, 2.0f, 10.0f);
  ASSERT_EQ(fromList.GetPoints().size(), 2u);
  EXPECT_FLOAT_EQ(fromList.GetPoints()[1].x, 4.0f);
  EXPECT_FLOAT_EQ(fromList.GetPoints()[1].y, 30.0f);
}

TEST(DesireCurveTest, DeltaAndDistance) {
  DesireCurve a = CurveOf({{0, 0}, {10, 100}});
  DesireCurve b = CurveOf({{5, 20}, {15, 20}});
  EXPECT_FLOAT_EQ(DesireCurve::Distance(&a, &a, 1.0f, 1.0f), 0.0f);
  std::unique_ptr<DesireCurve> d(DesireCurve::Delta(&a, &b, 2.0f, 1.0f));
  // The outlines (0,0) (0,0) (10,200) (10,0) and (5,0) (5,20) (15,20) (15,0) merge in x order;
  // the very first point is dropped.
  const std::vector<EVec2>& p = d->GetPoints();
  ASSERT_EQ(p.size(), 6u);
  // Heights are 2a - b: at x = 5, 100 - 0 and then 100 - 20; at x = 10, 200 - 20 and then 0 - 20.
  const float want[][2] = {{0, 0}, {5, 100}, {5, 80}, {10, 180}, {10, -20}, {15, -20}};
  for (size_t i = 0; i < p.size(); ++i) {
    EXPECT_FLOAT_EQ(p[i].x, want[i][0]) << i;
    EXPECT_FLOAT_EQ(p[i].y, want[i][1]) << i;
  }
  std::unique_ptr<DesireCurve> clone(a.Clone());
  EXPECT_EQ(clone->GetPoints().size(), 2u);
  EXPECT_FLOAT_EQ(clone->GetYFromX(5), 50);
}

}  // namespace
