/*
 * Checks the fade decision against a pyramid simple enough to work out by hand. The fixture sets
 * up one fade that is ready to use, and the tests then vary the box, the instance, the fade type
 * and the switches. Several cases run with the point test on and off, because the two settings
 * take different branches that must agree on them.
 */
#include "engine/utility/PyramidFade.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/graphics/Quad.h"

namespace {

// The camera stands 10 behind and 5 above a 2 x 2 interest area in the plane y = 0, looking along
// +y.
class PyramidFadeTest : public ::testing::Test {
 protected:
  // Corners 0 and 1 form the bottom edge, whose midpoint (0, 0) feeds the point test; corners 2
  // and 3 lie above 1 and 0. Another order would turn the plane normals round.
  void SetUp() override {
    m_quad.SetCorner(0, EVec3(-1, 0, 0));
    m_quad.SetCorner(1, EVec3(1, 0, 0));
    m_quad.SetCorner(2, EVec3(1, 0, 2));
    m_quad.SetCorner(3, EVec3(-1, 0, 2));
    m_fade.SetInterestFade(PyramidFade::kInterestFadeAll);
    m_fade.SetTukPos(EVec3(0, 0, 1));
    m_fade.Setup(EVec3(0, -10, 5), m_quad.GetCorners());
  }
  // Makes a pointer from a plain number. The fade only compares instance pointers and never
  // follows them, so no real object is needed.
  EInstance* Instance(uintptr_t v) { return reinterpret_cast<EInstance*>(v); }

  Quad m_quad;
  PyramidFade m_fade;
  // Between the camera and the interest area, inside the pyramid.
  const EBound3 m_inside{EVec3(-0.3f, -5.2f, 2.6f), EVec3(0.3f, -4.8f, 3.4f)};
};

TEST_F(PyramidFadeTest, ConstructionDefaults) {
  PyramidFade f;
  EXPECT_TRUE(f.IsEnabled());
  EXPECT_FALSE(f.GetInstantFade());
  EXPECT_EQ(PyramidFade::kInterestFadeNone, f.GetInterestFade());
  f.SetAlphaMin(0.5f);
  f.SetExcludeFromFadeHeight(1.75f);
  f.SetInstantFade(true);
  EXPECT_EQ(0.5f, f.GetAlphaMin());
  EXPECT_EQ(1.75f, f.GetExcludeFromFadeHeight());
  EXPECT_TRUE(f.GetInstantFade());
}

// Halfway to the area, at y = -5, the pyramid spans x from -0.5 to 0.5 and z from 2.5 to 3.5, so
// the box fits inside with a little room.
TEST_F(PyramidFadeTest, BoxesInsideThePyramidFade) {
  EXPECT_FALSE(m_fade.IsOutsideFadeVolume(Instance(0x100), m_inside, false));
  m_fade.SetPointTest(false);
  EXPECT_FALSE(m_fade.IsOutsideFadeVolume(Instance(0x100), m_inside, false));
}

TEST_F(PyramidFadeTest, BoxesOutsideThePyramidDoNotFade) {
  struct Case {
    const char* name;
    EBound3 box;
  };
  // The first four boxes each lie wholly past one side plane. The last is inside all four of those
  // and is caught by the point test (minimum y 1 is past midpoint y 0) or, with that off, by the
  // far plane.
  const Case cases[] = {
      {"far right", EBound3(EVec3(5, -5, 2.6f), EVec3(6, -4, 3.4f))},
      {"far left", EBound3(EVec3(-6, -5, 2.6f), EVec3(-5, -4, 3.4f))},
      {"above", EBound3(EVec3(-0.3f, -5.2f, 8), EVec3(0.3f, -4.8f, 9))},
      {"below", EBound3(EVec3(-0.3f, -5.2f, -3), EVec3(0.3f, -4.8f, -2))},
      {"beyond the area", EBound3(EVec3(-0.3f, 1, 0), EVec3(0.3f, 2, 1))},
  };
  for (bool pointTest : {true, false}) {
    m_fade.SetPointTest(pointTest);
    for (const Case& c : cases)
      EXPECT_TRUE(m_fade.IsOutsideFadeVolume(Instance(0x100), c.box, false))
          << c.name << " " << pointTest;
  }
}

TEST_F(PyramidFadeTest, FadeTypesAndExcludedInstances) {
  m_fade.SetInterestFade(PyramidFade::kInterestFadeNone);
  EXPECT_TRUE(m_fade.IsOutsideFadeVolume(Instance(0x100), m_inside, false));
  EXPECT_TRUE(m_fade.IsOutsideFadeVolume(nullptr, m_inside, false));

  m_fade.SetInterestFade(PyramidFade::kInterestFadeSkipInteractive);
  EXPECT_TRUE(m_fade.IsOutsideFadeVolume(Instance(0x100), m_inside, true));
  EXPECT_FALSE(m_fade.IsOutsideFadeVolume(Instance(0x100), m_inside, false));
  EXPECT_FALSE(
      m_fade.IsOutsideFadeVolume(Instance(~uintptr_t(0)), m_inside, true));  // the all-ones value

  m_fade.SetInterestFade(PyramidFade::kInterestFadeAll);
  EXPECT_FALSE(m_fade.IsOutsideFadeVolume(Instance(0x100), m_inside, true));
  m_fade.SetExcludedInstances(Instance(0x100), Instance(0x200));
  for (bool pointTest : {true, false}) {
    m_fade.SetPointTest(pointTest);
    EXPECT_TRUE(m_fade.IsOutsideFadeVolume(Instance(0x100), m_inside, false));
    EXPECT_TRUE(m_fade.IsOutsideFadeVolume(Instance(0x200), m_inside, false));
    // A third instance in the same box still fades, so it is the pointer match that exempts the
    // other two.
    EXPECT_FALSE(m_fade.IsOutsideFadeVolume(Instance(0x300), m_inside, false));
  }
}

TEST_F(PyramidFadeTest, PointTestComparesDistancesToThePerson) {
  // The person stands closer to the camera than the box: the box is behind the person.
  m_fade.SetTukPos(EVec3(0, -8, 5));
  // The box centre is about 5.4 from the eye and the person 2, so 5.4 exceeds the limit of 1.1 x 2
  // = 2.2.
  EXPECT_TRUE(m_fade.IsOutsideFadeVolume(Instance(0x100), m_inside, false));
  m_fade.SetPointTest(false);  // without the point test the distance does not count
  EXPECT_FALSE(m_fade.IsOutsideFadeVolume(Instance(0x100), m_inside, false));
}

TEST_F(PyramidFadeTest, DisabledFadeTreatsEveryBoxAsBeyondTheMidpoint) {
  m_fade.SetEnabled(false);
  // The box has not moved: the disabled point test alone turns the answer.
  EXPECT_TRUE(m_fade.IsOutsideFadeVolume(Instance(0x100), m_inside, false));
  m_fade.SetEnabled(true);  // the point test is derived again
  EXPECT_FALSE(m_fade.IsOutsideFadeVolume(Instance(0x100), m_inside, false));
  // Disabled before the set-up: the set-up derives the disabled point test.
  PyramidFade f;
  f.SetInterestFade(PyramidFade::kInterestFadeAll);
  f.SetEnabled(false);
  f.SetTukPos(EVec3(0, 0, 1));
  f.Setup(EVec3(0, -10, 5), m_quad.GetCorners());
  EXPECT_TRUE(f.IsOutsideFadeVolume(Instance(0x100), m_inside, false));
  f.SetPointTest(false);  // the plane tests still work
  EXPECT_FALSE(f.IsOutsideFadeVolume(Instance(0x100), m_inside, false));
}

}  // namespace
