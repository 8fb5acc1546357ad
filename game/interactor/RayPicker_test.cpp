// The ray picker: the slab test (exit point, parallel rays, boxes behind the ray), the identifier
// colours and how a texel's green resolves to a candidate, where the pointer is sampled, the render
// state guard, and the wall and bounding-box searches on a small scene built here.
#include "game/interactor/RayPicker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "base/ByteOrder.h"
#include "base/EBound3.h"
#include "base/EVec2.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/EWindow.h"
#include "game/app/EGlobal.h"
#include "game/level/ERLevel.h"
#include "game/world/EHouse.h"
#include "game/world/EIWallPart.h"
#include "game/world/ETuksCam.h"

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

// A pick image in host memory: rows of texels of the given depth, big-endian as the console stores
// them, with a row pitch wider than the row.
class PickImageTexture : public ETexture {
 public:
  PickImageTexture(int width, int height, int bits) {
    m_def.m_width = uint16_t(width);
    m_def.m_height = uint16_t(height);
    m_def.m_bitsPerImagePixel = uint8_t(bits);
    m_pitch = width * bits / 8 + 16;
    m_pixels.assign(size_t(m_pitch) * size_t(height), 0xEE);
  }
  void UpdateBegin(ETextureUpdateType) override { ++m_begun; }
  void* UpdateMipLevel(int level, int& pitch, int& rows) override {
    pitch = m_pitch;
    rows = m_def.m_height;
    return m_pixels.data();
  }
  void UpdateEnd() override { ++m_ended; }
  uint8_t* Texel(int x, int y) {
    return m_pixels.data() + size_t(y) * size_t(m_pitch) + size_t(x) * (GetBitsPerImagePixel() / 8);
  }

  int m_begun = 0;
  int m_ended = 0;

 private:
  int m_pitch;
  std::vector<uint8_t> m_pixels;
};

std::string Rgba(const unsigned char* c) {
  return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," +
         std::to_string(c[3]);
}

TEST(RayPickerImage, TexelsOfBothDepthsBecomeBytesAndOutsideReadsZero) {
  RayPicker picker;
  PickImageTexture image32(256, 256, 32);
  StoreBE32(image32.Texel(7, 9), 0x11223344u);
  StoreBE32(image32.Texel(255, 255), 0x00C0FFEEu);
  unsigned char rgba[4] = {1, 1, 1, 1};
  picker.GetColorFromFrameBuffer(&image32, 7, 9, rgba);
  EXPECT_EQ(Rgba(rgba), "17,34,51,68");
  picker.GetColorFromFrameBuffer(&image32, 255, 255, rgba);  // the last texel
  EXPECT_EQ(Rgba(rgba), "0,192,255,238");
  EXPECT_EQ(image32.m_begun, 2);
  EXPECT_EQ(image32.m_ended, 2);
  for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {256, 0}, {0, 256}}) {
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 9;
    picker.GetColorFromFrameBuffer(&image32, x, y, rgba);
    EXPECT_EQ(Rgba(rgba), "0,0,0,0") << x << "," << y;
  }
  EXPECT_EQ(image32.m_begun, 2);  // outside the image the texture is not touched
  // A texture smaller than the image has no texel there.
  PickImageTexture small(8, 8, 32);
  picker.GetColorFromFrameBuffer(&small, 100, 3, rgba);
  EXPECT_EQ(Rgba(rgba), "0,0,0,0");
  picker.GetColorFromFrameBuffer(nullptr, 3, 3, rgba);
  EXPECT_EQ(Rgba(rgba), "0,0,0,0");

  PickImageTexture image16(256, 256, 16);
  StoreBE16(image16.Texel(1, 2), uint16_t(0x8000u | (31u << 10) | (16u << 5) | 1u));
  StoreBE16(image16.Texel(3, 4), uint16_t((5u << 12) | (15u << 8) | (8u << 4) | 1u));
  StoreBE16(image16.Texel(5, 6), 0x7FFFu);
  picker.GetColorFromFrameBuffer(&image16, 1, 2, rgba);
  EXPECT_EQ(Rgba(rgba), "247,127,7,255");  // 5 bits: x 255 >> 5
  picker.GetColorFromFrameBuffer(&image16, 3, 4, rgba);
  EXPECT_EQ(Rgba(rgba), "239,127,15,159");  // 4 bits: x 255 >> 4; alpha 3 bits: x 255 >> 3
  picker.GetColorFromFrameBuffer(&image16, 5, 6, rgba);
  EXPECT_EQ(Rgba(rgba), "239,239,239,223");
  // The identifier green of candidate 9 survives the 16-bit image within the tolerance.
  const unsigned green5 = unsigned(RayPicker::GetIdentifierColorEntry(9)) >> 3;
  StoreBE16(image16.Texel(128, 128), uint16_t(0x8000u | (green5 << 5)));
  picker.GetColorFromFrameBuffer(&image16, 128, 128, rgba);
  EXPECT_EQ(RayPicker::ResolveIdentifierGreen(rgba[1], 10), 9);
}

class StateRecordingRC : public ERC {
 public:
  void SaveState() override { log += "save;"; }
  void RestoreState() override { log += "restore;"; }
  std::string log;
};

TEST(RayPickerRenderState, TheGuardSavesOnceAndRestoresOnce) {
  StateRecordingRC rc;
  {
    ScopedRenderStateGuard guard(&rc);
    EXPECT_EQ(rc.log, "save;");
    guard.Reset();
    EXPECT_EQ(rc.log, "save;restore;");
    guard.Reset();  // the context is forgotten: nothing more
  }
  EXPECT_EQ(rc.log, "save;restore;");
  { ScopedRenderStateGuard guard(&rc); }
  EXPECT_EQ(rc.log, "save;restore;save;restore;");
  ScopedRenderStateGuard none(nullptr);
  none.Reset();
}

bool HiddenWhenSet(uint32_t user) { return user != 0; }

// A small scene: the eye at (0, 0, 1.5) looks along +x over a row of walls standing across the
// ray, each 1.0 thick in x and 4 wide in y, on story 1 unless given another.
class RayPickerScene : public ::testing::Test {
 protected:
  void SetUp() override {
    m_win = std::make_unique<E3DWindow>();
    m_win->SetProjection(60.0f, 1.0f, 0.5f, 100.0f);
    m_win->SetLookAt(EVec3(0.0f, 0.0f, 1.5f), EVec3(10.0f, 0.0f, 1.5f), EVec3(0.0f, 0.0f, 1.0f));
    m_house.SetCurrentERLevel(&m_level);
    _globals.SetWin(m_win.get());
    _globals.SetCurHouseRoot(&m_house);
  }
  void TearDown() override {
    _globals.SetWin(nullptr);
    _globals.SetCurHouseRoot(nullptr);
  }

  // A wall whose near face stands at x = nearX.
  EIWallPart* AddWall(float nearX, int story = 1, bool collisionOnly = false) {
    m_walls.push_back(
        std::make_unique<EIWallPart>(1u, 0, CTilePt(int(nearX), 0, story), collisionOnly));
    EIWallPart* wall = m_walls.back().get();
    wall->SetBounds(EBound3(EVec3(nearX, -2.0f, 0.0f), EVec3(nearX + 1.0f, 2.0f, 3.0f)));
    m_level.AppendVisibleInstance(wall);
    return wall;
  }

  std::unique_ptr<E3DWindow> m_win;
  ETuksCam m_cam;  // near plane 1.0
  ERLevel m_level;
  EHouse m_house;
  std::vector<std::unique_ptr<EIWallPart>> m_walls;
  const EVec3 m_ahead{1.0f, 0.0f, 0.0f};
};

TEST_F(RayPickerScene, FindsTheNearestWallOfTheStoryThatCounts) {
  EIWallPart* far = AddWall(8.0f);
  EIWallPart* near = AddWall(4.0f);
  AddWall(2.0f, 2);                                   // another story
  AddWall(3.0f, 1, true);                             // collision only
  AddWall(3.5f)->SetWallState(2);                     // lowered
  AddWall(2.5f)->RegisterHiddenFn(1, HiddenWhenSet);  // hidden
  EIWallPart* shadow = AddWall(1.5f);
  shadow->SetShadowOwner(near);
  AddWall(0.0f);  // the eye on its face: left at 1.0, exactly the near plane, which is not beyond
  RayPicker picker;
  float distance = -1.0f;
  std::vector<EInstance*> hits;
  EXPECT_EQ(picker.FindClosestArchitectureHit(&m_cam, m_ahead, 1, distance, hits, true), near);
  EXPECT_FLOAT_EQ(distance, 5.0f);  // where the ray leaves the wall, not where it enters
  // Without multisampling only each nearer wall in turn is listed.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0], far);
  EXPECT_EQ(hits[1], near);
  // The other story holds only the wall at 2.
  hits.clear();
  EXPECT_EQ(picker.FindClosestArchitectureHit(&m_cam, m_ahead, 2, distance, hits, false),
            m_walls[2].get());
  EXPECT_FLOAT_EQ(distance, 3.0f);
  // A wall that is raised again counts.
  m_walls[4]->SetWallState(0);
  hits.clear();
  EXPECT_EQ(picker.FindClosestArchitectureHit(&m_cam, m_ahead, 1, distance, hits, false),
            m_walls[4].get());
}

TEST_F(RayPickerScene, WideningMakesThinWallsEasierToHitAndListsTheNearestTwice) {
  // Thin walls beside the ray: 1.0 thick in x (near face at x = 5), or in y (along the ray).
  EIWallPart* beside = AddWall(5.0f);
  beside->SetBounds(EBound3(EVec3(5.0f, 0.5f, 0.0f), EVec3(6.0f, 4.0f, 3.0f)));
  EIWallPart* far = AddWall(9.0f);
  RayPicker picker;
  const EVec3 passing(1.0f, 0.0f, 0.0f);
  float distance = -1.0f;
  std::vector<EInstance*> hits;
  // The ray passes 0.5 beside the thin wall: it finds only the far one, even when widening is
  // asked without multisampling.
  EXPECT_EQ(picker.FindClosestArchitectureHit(&m_cam, passing, 1, distance, hits, true), far);
  picker.SetMultisamplingOn(true);
  EXPECT_EQ(picker.FindClosestArchitectureHit(&m_cam, passing, 1, distance, hits, false), far);
  // With both flags the wall is grown by 1.0 in x only (it is 1.0 thick in x): still missed.
  hits.clear();
  EXPECT_EQ(picker.FindClosestArchitectureHit(&m_cam, passing, 1, distance, hits, true), far);
  // A wall 1.0 thick in y beside the ray grows in y and is hit from up to 1.0 beside it.
  beside->SetBounds(EBound3(EVec3(5.0f, 1.0f, 0.0f), EVec3(6.5f, 2.0f, 3.0f)));
  hits.clear();
  EXPECT_EQ(picker.FindClosestArchitectureHit(&m_cam, passing, 1, distance, hits, true), beside);
  EXPECT_FLOAT_EQ(distance, 6.5f);
  ASSERT_EQ(hits.size(), 3u);  // the nearest twice, then the far one once
  EXPECT_EQ(hits[0], beside);
  EXPECT_EQ(hits[1], beside);
  EXPECT_EQ(hits[2], far);
  // Just beyond 1.0 beside it: missed.
  beside->SetBounds(EBound3(EVec3(5.0f, 1.0001f, 0.0f), EVec3(6.5f, 2.0001f, 3.0f)));
  hits.clear();
  EXPECT_EQ(picker.FindClosestArchitectureHit(&m_cam, passing, 1, distance, hits, true), far);
}

TEST_F(RayPickerScene, ThePointerPixelBecomesTheRayThroughTheWindow) {
  EIWallPart* wall = AddWall(4.0f);
  RayPicker picker;
  float distance = -1.0f;
  std::vector<EInstance*> hits;
  // The centre of the screen looks straight ahead.
  EXPECT_EQ(picker.FindClosestArchitectureHit(&m_cam, 320u, 224u, 1, distance, hits, false), wall);
  EXPECT_NEAR(distance, 5.0f, 1e-4f);
  // The top-left corner looks up and to the side, over the wall (3.0 high, 4 wide).
  EXPECT_EQ(picker.FindClosestArchitectureHit(&m_cam, 0u, 0u, 1, distance, hits, false), nullptr);
  // A pixel beyond the screen has no ray.
  EXPECT_EQ(picker.FindClosestArchitectureHit(&m_cam, 2000u, 224u, 1, distance, hits, false),
            nullptr);
}

TEST_F(RayPickerScene, WallSearchNeedsAWindowACameraAndALevel) {
  AddWall(4.0f);
  RayPicker picker;
  float distance = -1.0f;
  std::vector<EInstance*> hits;
  EXPECT_EQ(picker.FindClosestArchitectureHit(nullptr, m_ahead, 1, distance, hits, false), nullptr);
  m_house.SetCurrentERLevel(nullptr);
  EXPECT_EQ(picker.FindClosestArchitectureHit(&m_cam, m_ahead, 1, distance, hits, false), nullptr);
  m_house.SetCurrentERLevel(&m_level);
  _globals.SetCurHouseRoot(nullptr);
  EXPECT_EQ(picker.FindClosestArchitectureHit(&m_cam, m_ahead, 1, distance, hits, false), nullptr);
  _globals.SetCurHouseRoot(&m_house);
  _globals.SetWin(nullptr);
  EXPECT_EQ(picker.FindClosestArchitectureHit(&m_cam, m_ahead, 1, distance, hits, false), nullptr);
  EXPECT_TRUE(hits.empty());
  EXPECT_EQ(distance, -1.0f);
}

TEST_F(RayPickerScene, FindsTheNearestBoxAndWhereTheRayLeavesIt) {
  EInstance chair;
  chair.SetBounds(EBound3(EVec3(3.0f, -0.5f, 0.0f), EVec3(4.0f, 0.5f, 2.0f)));
  EInstance table;
  table.SetBounds(EBound3(EVec3(6.0f, -1.0f, 0.0f), EVec3(8.0f, 1.0f, 2.0f)));
  EInstance lamp;  // off the ray
  lamp.SetBounds(EBound3(EVec3(1.5f, 2.0f, 0.0f), EVec3(2.0f, 3.0f, 2.0f)));
  EInstance rug;  // around the eye: it leaves at 1.0, exactly the near plane, which is not beyond
  rug.SetBounds(EBound3(EVec3(-1.0f, -1.0f, 1.0f), EVec3(1.0f, 1.0f, 2.0f)));
  RayPicker picker;
  float distance = -1.0f;
  EVec3 point(0.0f, 0.0f, 0.0f);
  const std::vector<EInstance*> instances = {&table, &lamp, &rug, nullptr, &chair};
  EXPECT_EQ(picker.FindClosestBasedOnBBox(instances, &m_cam, m_ahead, distance, point), &chair);
  EXPECT_FLOAT_EQ(distance, 4.0f);
  EXPECT_EQ(point, EVec3(4.0f, 0.0f, 1.5f));
  // The first of two equally near boxes stays the answer.
  EInstance twin;
  twin.SetBounds(chair.GetBounds());
  EXPECT_EQ(picker.FindClosestBasedOnBBox({&chair, &twin}, &m_cam, m_ahead, distance, point),
            &chair);
  // Nothing on the ray, no camera or no window: null, and the outputs stay.
  distance = -1.0f;
  EXPECT_EQ(picker.FindClosestBasedOnBBox({&lamp, &rug}, &m_cam, m_ahead, distance, point),
            nullptr);
  EXPECT_EQ(picker.FindClosestBasedOnBBox(instances, nullptr, m_ahead, distance, point), nullptr);
  _globals.SetWin(nullptr);
  EXPECT_EQ(picker.FindClosestBasedOnBBox(instances, &m_cam, m_ahead, distance, point), nullptr);
  EXPECT_EQ(distance, -1.0f);
}

}  // namespace
}  // namespace InteractorModule
