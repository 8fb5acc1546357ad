// The ray picker: the slab test (exit point, parallel rays, boxes behind the ray), the identifier
// colours and how a texel's green resolves to a candidate, and where the pointer is sampled.
#include "game/interactor/RayPicker.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/EBound3.h"

namespace InteractorModule {
namespace {

TEST(RayPickerSlab, HitsGiveTheExitPointAndMissesLeaveTheOutputs) {
  const EBound3 box(EVec3(1.0f, 1.0f, 1.0f), EVec3(3.0f, 3.0f, 3.0f));
  struct SlabCase {
    EVec3 origin, direction;
    bool hit;
    float t;
  };
  const SlabCase cases[] = {
      {EVec3(0.0f, 2.0f, 2.0f), EVec3(1.0f, 0.0f, 0.0f), true, 3.0f},      // leaves at x = 3
      {EVec3(2.0f, 2.0f, 2.0f), EVec3(0.0f, 0.0f, -2.0f), true, 0.5f},     // from inside: exit
      {EVec3(0.0f, 0.0f, 0.0f), EVec3(1.0f, 1.0f, 1.0f), true, 3.0f},      // corner to corner
      {EVec3(5.0f, 2.0f, 2.0f), EVec3(1.0f, 0.0f, 0.0f), false, 0.0f},     // box behind
      {EVec3(0.0f, 4.0f, 2.0f), EVec3(1.0f, 0.0f, 0.0f), false, 0.0f},     // parallel, outside y
      {EVec3(0.0f, 3.0f, 2.0f), EVec3(1.0f, 0.00005f, 0.0f), true, 3.0f},  // parallel, on face
      {EVec3(0.0f, 0.0f, 2.0f), EVec3(1.0f, -1.0f, 0.0f), false, 0.0f},    // slabs do not overlap
  };
  for (const SlabCase& c : cases) {
    float t = -7.0f;
    EVec3 point(-7.0f, -7.0f, -7.0f);
    EXPECT_EQ(RayPicker::IntersectRayAABB(c.origin, c.direction, box, t, point), c.hit)
        << c.origin.x << "," << c.origin.y;
    if (c.hit) {
      EXPECT_FLOAT_EQ(t, c.t);
      const EVec3 exit = c.origin + c.direction * c.t;
      EXPECT_NEAR(point.x, exit.x, 1e-5f);
      EXPECT_NEAR(point.y, exit.y, 1e-5f);
      EXPECT_NEAR(point.z, exit.z, 1e-5f);
    } else {
      EXPECT_EQ(t, -7.0f);
      EXPECT_EQ(point, EVec3(-7.0f, -7.0f, -7.0f));
    }
  }
}

// The green byte a candidate's identifier colour becomes in the image.
uint8_t PickImageGreen(int candidate) {
  const float green = std::min(RayPicker::GetIdentifierGreen(candidate), 1.0f);
  return uint8_t(green * 255.0f + 0.5f);
}

TEST(RayPickerIdentifiers, CandidatesFromTheThirtySecondOnResolveToIt) {
  EXPECT_EQ(RayPicker::GetIdentifierColorEntry(0), 8);
  EXPECT_EQ(RayPicker::GetIdentifierColorEntry(63), 512);
  const int count = 70;
  for (int k = 0; k < 31; ++k) {
    EXPECT_EQ(RayPicker::ResolveIdentifierGreen(PickImageGreen(k), count), k);
    // 16-bit texels lose the low bits of the green: the tolerance still resolves them.
    EXPECT_EQ(RayPicker::ResolveIdentifierGreen(uint8_t(PickImageGreen(k) & 0xF8), count), k);
  }
  // The saturated green: the 32nd (index 31) and every later candidate read as the 32nd.
  for (int k : {31, 32, 50, 63, 69}) {
    EXPECT_EQ(RayPicker::ResolveIdentifierGreen(PickImageGreen(k), count), 31) << k;
  }
  EXPECT_EQ(RayPicker::ResolveIdentifierGreen(0, count), -1);              // the background
  EXPECT_EQ(RayPicker::ResolveIdentifierGreen(PickImageGreen(5), 5), -1);  // no such candidate
  EXPECT_EQ(RayPicker::ResolveIdentifierGreen(PickImageGreen(5), 0), -1);  // empty list
}

TEST(RayPickerIdentifiers, DefaultsAndThePointerSampleNearTheEdges) {
  RayPicker picker;
  EXPECT_FALSE(picker.IsMultisamplingOn());
  EXPECT_EQ(picker.GetImageWidth(), 256);
  EXPECT_EQ(picker.GetImageDepth(), 32);
  int x = 0;
  int y = 0;
  picker.GetSampleTexel(320, 224, x, y);
  EXPECT_EQ(x, 128);
  EXPECT_EQ(y, 128);
  picker.GetSampleTexel(5, 600, x, y);  // within 5 texels of the left edge
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 342);
  picker.GetSampleTexel(639, 0, x, y);
  EXPECT_EQ(x, 255);
  EXPECT_EQ(y, 5);
}

}  // namespace
}  // namespace InteractorModule
