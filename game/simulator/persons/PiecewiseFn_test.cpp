/*
 * Checks the curve's text reading through its results: sorting, reciprocals, skipped tokens and
 * the capacity limit. One function object is reset and refilled between the cases, so each count
 * starts from 0 while the room for 8 points remains.
 */
#include "game/simulator/persons/PiecewiseFn.h"

#include <gtest/gtest.h>

namespace {

TEST(PiecewiseFnTest, PointsFromTextStaySortedWithTheirReciprocals) {
  PiecewiseFn fn;
  fn.SetMaxPoints(8);
  fn.AddPointsFromText("(50;20) (0;10)(100;0)");
  ASSERT_EQ(fn.GetCount(), 3);
  EXPECT_FLOAT_EQ(fn.GetPoint(0).x, 0);
  EXPECT_FLOAT_EQ(fn.GetPoint(0).y, 10);
  EXPECT_FLOAT_EQ(fn.GetPoint(2).x, 100);
  // Both segments are 50 wide, from 0 to 50 and from 50 to 100, so each reciprocal is 1 / 50 =
  // 0.02.
  EXPECT_FLOAT_EQ(fn.GetReciprocal(0), 0.02f);
  EXPECT_FLOAT_EQ(fn.GetReciprocal(1), 0.02f);

  fn.Reset();
  EXPECT_EQ(fn.GetMaxPoints(), 8);
  fn.AddPointsFromText("(0;10) (0;20) (a;b) (7;8) (9;1");  // same x, letters, unclosed
  ASSERT_EQ(fn.GetCount(), 2);
  EXPECT_FLOAT_EQ(fn.GetPoint(0).y, 10);
  EXPECT_FLOAT_EQ(fn.GetPoint(1).x, 7);

  std::string longToken = "(" + std::string(300, '1') + ";2) (3;4)";
  fn.Reset();
  fn.AddPointsFromText(longToken.c_str());  // a token over 255 characters is skipped
  ASSERT_EQ(fn.GetCount(), 1);
  EXPECT_FLOAT_EQ(fn.GetPoint(0).x, 3);

  PiecewiseFn small;
  small.SetMaxPoints(2);
  small.AddPointsFromText("(1;1)(2;2)(3;3)");
  EXPECT_EQ(small.GetCount(), 2);  // beyond the maximum: ignored
  small.SetMaxPoints(0);
  small.AddPoint({1, 1});
  EXPECT_EQ(small.GetCount(), 0);
}

}  // namespace
