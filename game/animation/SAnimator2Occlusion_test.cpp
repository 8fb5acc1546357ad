// The walls that hide a Tuk from the camera: the nearest shown opaque wall on the ray, a Tuk hidden
// only behind a wall at least one unit nearer the camera, the list rebuilt only once marked dirty.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "game/animation/SAnimator2.h"

namespace {

struct TestWall {
  EVec3 min, max;
  bool hidden = false;
  bool opaque = true;
};
std::vector<TestWall> s_walls;
int s_collects = 0;

class OcclusionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = SAnimator2::GetWallServices();
    SAnimator2::WallServices& services = SAnimator2::GetWallServices();
    services.collect = [](std::vector<const void*>& out) {
      ++s_collects;
      for (const TestWall& w : s_walls) out.push_back(&w);
    };
    services.bounds = [](const void* wall, EVec3& min, EVec3& max) {
      min = static_cast<const TestWall*>(wall)->min;
      max = static_cast<const TestWall*>(wall)->max;
    };
    services.isHidden = [](const void* wall) { return static_cast<const TestWall*>(wall)->hidden; };
    services.isOpaque = [](const void* wall) { return static_cast<const TestWall*>(wall)->opaque; };
    s_walls.clear();
    s_collects = 0;
    SAnimator2::InitStaticAnimationElements();
  }
  void TearDown() override {
    SAnimator2::GetWallServices() = saved;
    SAnimator2::DeallocateStaticAnimationElements();
    s_walls.clear();
  }
  // A thin wall across the x axis from x to x + 0.2, 4 wide and 3 high.
  static TestWall WallAt(float x) {
    TestWall w;
    w.min = EVec3(x, -2.0f, 0.0f);
    w.max = EVec3(x + 0.2f, 2.0f, 3.0f);
    return w;
  }
  // The camera 10 units along x from a Tuk at the origin, at the height tested.
  static bool Hidden() {
    EVec3 point(10.0f, 0.0f, 0.0f);
    return SAnimator2::IsTukOccluded(EVec3(0.0f, 0.0f, 2.0f), point);
  }

  SAnimator2::WallServices saved;
};

TEST_F(OcclusionTest, AWallHidesATukOnlyWhenItIsAtLeastAUnitNearerTheCamera) {
  EXPECT_FALSE(Hidden()) << "no walls";
  const struct {
    float x;
    bool hidden;
  } cases[] = {{5.0f, true}, {9.0f, true}, {9.01f, false}, {12.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    s_walls = {WallAt(c.x)};
    SAnimator2::SetWallArrayDirty();
    EXPECT_EQ(Hidden(), c.hidden);
  }
}

TEST_F(OcclusionTest, HiddenOrSeeThroughWallsNeverHide) {
  const struct {
    bool hidden, opaque, occludes;
  } cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
  for (const auto& c : cases) {
    s_walls = {WallAt(4.0f)};
    s_walls[0].hidden = c.hidden;
    s_walls[0].opaque = c.opaque;
    SAnimator2::SetWallArrayDirty();
    EXPECT_EQ(Hidden(), c.occludes) << c.hidden << c.opaque;
  }
}

TEST_F(OcclusionTest, TheNearestWallWinsAndOfEqualOnesTheFirst) {
  s_walls = {WallAt(6.0f), WallAt(3.0f), WallAt(3.0f), WallAt(8.0f)};
  SAnimator2::SetWallArrayDirty();
  float dist = 0.0f;
  const void* wall = SAnimator2::FindClosestWall(EVec3(0.0f, 0.0f, 2.0f), EVec3(1.0f, 0.0f, 0.0f),
                                                 dist, 100.0f);
  EXPECT_EQ(wall, &s_walls[1]);
  EXPECT_FLOAT_EQ(dist, 3.0f);
  // A wall whose both corners lie beyond the tested distance is not looked at.
  wall = SAnimator2::FindClosestWall(EVec3(0.0f, 0.0f, 2.0f), EVec3(1.0f, 0.0f, 0.0f), dist, 4.0f);
  EXPECT_EQ(wall, nullptr);
  EXPECT_EQ(dist, std::numeric_limits<float>::max());
}

TEST_F(OcclusionTest, TheListIsGatheredAgainOnlyAfterItWasMarkedDirty) {
  s_walls.reserve(8);  // the listed walls stay where they are
  s_walls = {WallAt(5.0f)};
  EXPECT_TRUE(Hidden());
  EXPECT_TRUE(Hidden());
  EXPECT_EQ(s_collects, 1);
  EXPECT_FALSE(SAnimator2::ShouldUpdateWallArray());
  s_walls.push_back(WallAt(2.0f));
  EXPECT_TRUE(Hidden());
  EXPECT_EQ(SAnimator2::GetWallCount(), 1u) << "the old list until it is marked dirty";
  SAnimator2::SetWallArrayDirty();
  EXPECT_TRUE(Hidden());
  EXPECT_EQ(s_collects, 2);
  EXPECT_EQ(SAnimator2::GetWallCount(), 2u);
  // A wall's state is read when asked: hidden walls stop hiding without a new list.
  s_walls[0].hidden = s_walls[1].hidden = true;
  EXPECT_FALSE(Hidden());
  EXPECT_EQ(s_collects, 2);
}

}  // namespace
