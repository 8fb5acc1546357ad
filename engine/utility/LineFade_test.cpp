#include "engine/utility/LineFade.h"

#include <gtest/gtest.h>

#include "engine/utility/HeightFade.h"

namespace {

EBound3 Box(float x0, float y0, float z0, float x1, float y1, float z1) {
  return EBound3(EVec3(x0, y0, z0), EVec3(x1, y1, z1));
}

TEST(LineFade, SegmentAgainstBoxes) {
  LineFade f;
  f.Setup(EVec3(0, 0, 0), EVec3(10, 4, 2));
  struct Case {
    const char* name;
    EBound3 box;
    bool hit;
  };
  const Case cases[] = {
      {"across the middle", Box(4, 1, 0, 6, 3, 2), true},
      {"beyond the end", Box(11, 4, 1, 12, 5, 3), false},
      {"before the start", Box(-3, -2, -2, -1, 0, 0), false},
      {"beside the segment", Box(4, 5, 0, 6, 7, 2), false},
      {"touching the end point", Box(10, 4, 2, 11, 5, 3), true},
      {"containing the start", Box(-1, -1, -1, 1, 1, 1), false},  // only entering faces count
  };
  for (const Case& c : cases) EXPECT_EQ(c.hit, f.IsLineIntersected(c.box)) << c.name;

  // Going the other way the box maxima are the entering faces.
  LineFade back;
  back.Setup(EVec3(10, 4, 2), EVec3(0, 0, 0));
  EXPECT_TRUE(back.IsLineIntersected(Box(4, 1, 0, 6, 3, 2)));
}

TEST(LineFade, FlatComponentsUseTheLargeInverse) {
  // The segment runs along x at y = 0. With 10000 as the inverse for y, a box whose minimum y lies
  // within 1e-4 of the segment is entered through its y face halfway along.
  LineFade f;
  f.Setup(EVec3(0, 0, 0), EVec3(10, 0, 0));
  EXPECT_TRUE(f.IsLineIntersected(Box(4, 0.00005f, -1, 6, 1, 1)));
  EXPECT_FALSE(f.IsLineIntersected(Box(4, 0.001f, -1, 6, 1, 1)));
  EXPECT_TRUE(f.IsLineIntersected(Box(4, -1, -1, 6, 1, 1)));
  // A component just above the threshold is a real direction.
  LineFade g;
  g.Setup(EVec3(0, 0, 0), EVec3(10, 0.00001f, 0));
  EXPECT_FALSE(g.IsLineIntersected(Box(4, 0.00005f, -1, 6, 1, 1)));
}

TEST(LineFade, InterestPointAndDisabling) {
  LineFade f;
  f.Setup(EVec3(0, -10, 5), EVec3(2, 3, 0.5f));
  EXPECT_TRUE(f.IsInterestPointInside2D(Box(1, 2, 10, 3, 4, 20)));  // height does not count
  EXPECT_FALSE(f.IsInterestPointInside2D(Box(2, 2, 0, 3, 4, 1)));   // strictly inside only
  EXPECT_TRUE(f.IsLineIntersected(Box(0, -5, 0, 2, -4, 4)));

  f.SetEnabled(false);  // sets the stored segment up again
  EXPECT_FALSE(f.IsEnabled());
  EXPECT_FALSE(f.IsInterestPointInside2D(Box(1, 2, 10, 3, 4, 20)));
  EXPECT_FALSE(f.IsLineIntersected(Box(0, -5, 0, 2, -4, 4)));
  EXPECT_TRUE(f.IsInterestPointInside2D(Box(-10001, -10001, 0, -9999, -9999, 1)));
  f.SetEnabled(true);
  EXPECT_TRUE(f.IsInterestPointInside2D(Box(1, 2, 10, 3, 4, 20)));
  EXPECT_TRUE(f.IsLineIntersected(Box(0, -5, 0, 2, -4, 4)));
}

TEST(HeightFade, CeilingAlphaFollowsTheHeight) {
  HeightFade h;
  EXPECT_EQ(1, h.GetStoryToDisplay());
  EXPECT_EQ(0.0f, h.GetCeilingAlpha());
  struct Case {
    float height, alpha;
  };
  const Case cases[] = {{-1.0f, 1.0f}, {2.49f, 1.0f}, {2.5f, 1.0f}, {2.75f, 0.5f},
                        {2.9f, 0.2f},  {3.0f, 0.0f},  {40.0f, 0.0f}};
  for (const Case& c : cases) {
    h.Setup(EVec3(7, 8, c.height), 2);
    EXPECT_NEAR(c.alpha, h.GetCeilingAlpha(), 1e-6f) << c.height;
    EXPECT_EQ(c.height, h.GetHeight());
    EXPECT_EQ(2, h.GetStoryToDisplay());
  }
  h.Setup(EVec3(0, 0, 1), 3);
  h.SetCeilingForceInvisible(true);
  EXPECT_EQ(0.0f, h.GetCeilingAlpha());
  h.SetCeilingForceInvisible(false);
  EXPECT_EQ(1.0f, h.GetCeilingAlpha());
}

}  // namespace
