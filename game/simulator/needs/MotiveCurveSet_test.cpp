#include "game/simulator/needs/MotiveCurveSet.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/simulator/objects/ObjectDataTestSupport.h"

namespace {

class MotiveCurveSetTest : public ObjectDataTest {
 protected:
  // The points of a curve as (x, y) pairs.
  static std::vector<std::pair<float, float>> Points(const MotiveCurve& curve) {
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < curve.GetCount(); ++i)
      points.push_back({curve.GetPoint(i).x, curve.GetPoint(i).y});
    return points;
  }
};

// String i fills curve i - 1; curves are emptied first, so one without a string (or with an empty
// one) ends up empty; strings beyond the curves are not read.
TEST_F(MotiveCurveSetTest, EachCurveIsReadFromItsStringOfTheSet) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.Namespace("hud").AddStrings(7, {"(0;10) (100;0)", "", "(50;5)(0;1)", "(1;1)"});
  ASSERT_TRUE(Start(db));

  MotiveCurve curves[4];
  for (MotiveCurve& curve : curves) {
    curve.SetMaxPoints(4);
    curve.AddPoint({3.0f, 3.0f});  // an earlier load's point
  }
  MotiveCurveSet set(curves, 3);
  EXPECT_EQ(set.size(), 3);
  set.LoadFromFile(Namespace("hud"), 7);
  using P = std::vector<std::pair<float, float>>;
  EXPECT_EQ(Points(curves[0]), (P{{0, 10}, {100, 0}}));
  EXPECT_EQ(Points(curves[1]), P{});
  EXPECT_EQ(Points(curves[2]), (P{{0, 1}, {50, 5}}));
  EXPECT_EQ(Points(curves[3]), (P{{3, 3}}));  // not one of the set's curves

  // A set that is not there empties every curve.
  set.LoadFromFile(Namespace("hud"), 8);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(curves[i].GetCount(), 0) << i;
  set.LoadFromFile(ObjectFolder::kNoNamespace, 7);
  EXPECT_EQ(curves[0].GetCount(), 0);
}

}  // namespace
