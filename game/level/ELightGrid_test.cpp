// The light grid: filing lights by group, the nearest lights at vertices, the weights at a point,
// the outer-lot set, the group capacity, and the instance lighting read from it.
#include "game/level/ELightGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/level/EILight.h"
#include "game/level/ERLevel.h"
#include "game/level/LevelTestSupport.h"
#include "game/level/WorldLighting.h"

namespace {

using leveltest::ProbeInstance;

// Lights placed in lighting groups, owned by the fixture.
class LightGridTest : public ::testing::Test {
 protected:
  EIPointLight* Point(int group, const EVec3& at, float falloffEnd = 20.0f) {
    auto* l = new EIPointLight();
    l->RegisterThisSideFn(uint32_t(group), &ProbeInstance::GroupOf);
    l->SetPosition(at);
    l->SetFalloff(0.0f, falloffEnd);
    Own(l);
    return l;
  }
  template <typename T>
  T* Light(int group) {
    auto* l = new T();
    l->RegisterThisSideFn(uint32_t(group), &ProbeInstance::GroupOf);
    Own(l);
    return l;
  }
  void Own(EILight* l) {
    m_owned.emplace_back(l);
    m_list.AddTail(l);
  }
  void TearDown() override { EILight::SetHaveLightsChanged(false); }

  std::vector<std::unique_ptr<EILight>> m_owned;
  TNodeList<EILight*> m_list;
  ELightGrid m_grid;
};

TEST_F(LightGridTest, LightsAreFiledByGroupAndKind) {
  auto* amb0 = Light<EIAmbLight>(0);
  amb0->SetColor(EVec3(0.5f));
  auto* amb0b = Light<EIAmbLight>(0);  // a later ambient light replaces the first
  amb0b->SetColor(EVec3(0.25f));
  for (int i = 0; i < 5; ++i) Light<EIDirLight>(0)->SetIntensity(float(i == 2 ? 3 : 1));
  Point(1, EVec3(5.0f, 5.0f, 1.0f))->SetColor(EVec3(3.0f, -1.0f, 1.0f));
  Point(5, EVec3(6.0f, 6.0f, 1.0f));
  Light<EISpotLight>(1);
  m_grid.Update(m_list, 5);
  const ELightGrid::RoomData& outside = m_grid.GetRoomData(0);
  EXPECT_EQ(outside.ambient.light, amb0b);
  EXPECT_EQ(outside.ambient.colour, EVec3(0.25f));
  EXPECT_EQ(outside.dirCount, 4);
  EXPECT_EQ(outside.GetStrongestDirectionalLightIndex(), 2);
  const ELightGrid::RoomData& room1 = m_grid.GetRoomData(1);
  ASSERT_EQ(room1.pointEnd - room1.pointFirst, 1);
  // Colours are clamped to 0..2.
  EXPECT_EQ(m_grid.GetLights()[room1.pointFirst].colour, EVec3(2.0f, 0.0f, 1.0f));
  // Group 5 with a room count of 5 is not filed anywhere.
  EXPECT_EQ(m_grid.GetPointEnd(), ELightGrid::kFirstPointLight + 1);
  // The outer-lot set takes group 0's ambient and directional lights.
  EXPECT_EQ(m_grid.GetOuterLotLights().ambient.colour, EVec3(0.25f));
  EXPECT_EQ(m_grid.GetOuterLotLights().numDirLights, 4);
  // Group 251 (a split tile) and unknown groups read group 0.
  EXPECT_EQ(&m_grid.GetRoomData(251), &outside);
  EXPECT_EQ(&m_grid.GetRoomData(69), &outside);
  EXPECT_EQ(&m_grid.GetRoomData(-3), &outside);
}

TEST_F(LightGridTest, RoomCountsAboveTheRecordsEvaluateOnlyTheRecords) {
  auto* high = Point(68, EVec3(5.0f, 5.0f, 1.0f));
  Point(200, EVec3(6.0f, 5.0f, 1.0f));
  m_grid.Update(m_list, 251);
  EXPECT_EQ(m_grid.GetRoomCount(), ELightGrid::kMaxRooms);
  const ELightGrid::RoomData& last = m_grid.GetRoomData(68);
  ASSERT_EQ(last.pointEnd - last.pointFirst, 1);
  EXPECT_EQ(m_grid.GetLights()[last.pointFirst].light, high);
  EXPECT_EQ(m_grid.GetPointEnd(), ELightGrid::kFirstPointLight + 1);
}

TEST_F(LightGridTest, WithRoomCountZeroTheOuterLotSetStays) {
  Light<EIAmbLight>(0)->SetColor(EVec3(0.75f));
  m_grid.Update(m_list, 1);
  EXPECT_EQ(m_grid.GetOuterLotLights().ambient.colour, EVec3(0.75f));
  m_grid.Flush();
  m_grid.Update(m_list, 0);
  EXPECT_EQ(m_grid.GetOuterLotLights().ambient.colour, EVec3(0.75f));
}

TEST_F(LightGridTest, ReEvaluationShowsColourChangesWithoutARebuild) {
  auto* amb = Light<EIAmbLight>(0);
  m_grid.Update(m_list, 1);
  EXPECT_FALSE(m_grid.IsOutdated());
  amb->SetIntensity(0.5f);
  m_grid.Update(m_list, 1);
  EXPECT_EQ(m_grid.GetRoomData(0).ambient.colour, EVec3(0.5f));
}

TEST_F(LightGridTest, VerticesKeepTheFourNearestLightsOfTheirGroup) {
  // Light A exactly at vertex (10, 10); B and C at equal distance; two more further away.
  Point(2, EVec3(10.0f, 10.0f, 1.0f), 4.0f);  // range 1
  Point(2, EVec3(12.0f, 10.0f, 1.0f), 8.0f);  // range 2, d2 4: weight 1
  Point(2, EVec3(10.0f, 12.0f, 1.0f), 8.0f);  // the same weight, later in the list
  Point(2, EVec3(30.0f, 30.0f, 1.0f), 8.0f);
  Point(2, EVec3(40.0f, 40.0f, 1.0f), 8.0f);
  m_grid.AddRoomToVertex(2, 10, 10);
  m_grid.AddRoomToVertex(2, 1, 1);     // rows 0, 1 and 64 are left as they are
  m_grid.AddRoomToVertex(2, -1, 5);    // negative vertices are ignored
  m_grid.AddRoomToVertex(2, 65, 5);
  m_grid.AddRoomToVertex(0, 20, 20);   // room 0 is ignored
  m_grid.Update(m_list, 3);
  const std::vector<int16_t>& at = m_grid.GetLightsAtLocation(EVec3(10.2f, 9.7f, 0.0f), 2);
  ASSERT_EQ(at.size(), 4u);
  const int16_t first = ELightGrid::kFirstPointLight;
  EXPECT_EQ(at[0], first);  // range^2 / 0.0001
  EXPECT_EQ(at[1], first + 1);
  EXPECT_EQ(at[2], first + 2);
  EXPECT_EQ(at[3], first + 3);
  ELightGrid::LightWeight w[4];
  ELightGrid::RoomData::FindClosestLights(EVec3(10.0f, 10.0f, 0.0f), first, first + 1,
                                          m_grid.GetLights(), w, 4);
  EXPECT_FLOAT_EQ(w[0].weight, 1.0f / 0.0001f);
  EXPECT_TRUE(m_grid.GetVertex(1, 1).groups.at(2).empty());
  EXPECT_EQ(m_grid.GetVertex(20, 20).groups.count(0), 0u);
  // An unregistered group gives the empty list; group 0 gives all of group 0's point lights.
  EXPECT_TRUE(m_grid.GetLightsAtLocation(EVec3(10.0f, 10.0f, 0.0f), 7).empty());
  EXPECT_TRUE(m_grid.GetLightsAtLocation(EVec3(10.0f, 10.0f, 0.0f), 0).empty());
}

TEST_F(LightGridTest, WeightsOfATriangleAtMostTwelve) {
  for (int i = 0; i < 6; ++i) Point(3, EVec3(10.0f + float(i), 10.0f, 1.0f));
  for (int x = 9; x <= 12; ++x)
    for (int y = 9; y <= 12; ++y) m_grid.AddRoomToVertex(3, x, y);
  m_grid.Update(m_list, 4);
  ELightGrid::LightWeight w[ELightGrid::kMaxWeights];
  // fx + fy = 1: the upper triangle, whose first corner has weight 0.
  m_grid.GetLightWeightsAtLocation(EVec3(10.25f, 10.75f, 0.0f), 3, w);
  int count = 0;
  float sum = 0.0f;
  while (count < ELightGrid::kMaxWeights && w[count].index != -1) sum += w[count++].weight;
  // The three corners share their four nearest lights: merged, each gains every corner's weight.
  EXPECT_EQ(count, 4);
  EXPECT_FLOAT_EQ(sum, 4.0f);
  // Outside the grid nothing is written.
  ELightGrid::LightWeight untouched[ELightGrid::kMaxWeights];
  m_grid.GetLightWeightsAtLocation(EVec3(-0.5f, 3.0f, 0.0f), 3, untouched);
  m_grid.GetLightWeightsAtLocation(EVec3(64.0f, 3.0f, 0.0f), 3, untouched);
  EXPECT_EQ(untouched[0].index, -1);
  EXPECT_FLOAT_EQ(untouched[0].weight, -1.0f);
}

TEST_F(LightGridTest, TwelveWeightsFillTheArrayWithoutAnEndMarker) {
  // Each corner of the triangle at (10, 10) has a cluster of four lights of its own.
  const float corners[3][2] = {{10.0f, 10.0f}, {11.0f, 10.0f}, {10.0f, 11.0f}};
  for (const auto& c : corners)
    for (int k = 0; k < 4; ++k)
      Point(4, EVec3(c[0] + 0.01f * float(k & 1), c[1] + 0.01f * float(k >> 1), 1.0f));
  for (const auto& c : corners) m_grid.AddRoomToVertex(4, int(c[0]), int(c[1]));
  m_grid.Update(m_list, 5);
  ELightGrid::LightWeight w[ELightGrid::kMaxWeights];
  m_grid.GetLightWeightsAtLocation(EVec3(10.25f, 10.25f, 0.0f), 4, w);
  for (const ELightGrid::LightWeight& entry : w) EXPECT_NE(entry.index, -1);
  EXPECT_FLOAT_EQ(w[0].weight, 0.5f);
  EXPECT_FLOAT_EQ(w[4].weight, 0.25f);
  EXPECT_FLOAT_EQ(w[8].weight, 0.25f);
}

// ---- instance lighting ---------------------------------------------------------------------------

TEST(InstanceLightingTest, TruncationLowersAndKeepsAHorizontalDirectionDown) {
  EVec3 none(0.0f);
  TruncateLightDirection(none);
  EXPECT_FLOAT_EQ(none.x, 0.0f);
  EXPECT_FLOAT_EQ(none.z, -1.0f);
  EVec3 horizontal(1.0f, 0.0f, 0.8f);
  TruncateLightDirection(horizontal);
  EXPECT_FLOAT_EQ(horizontal.x, 1.0f);
  EXPECT_FLOAT_EQ(horizontal.z, -0.2f);
  EXPECT_FLOAT_EQ(CalcColorIntensity(EVec3(1.0f, 1.0f, 1.0f)), 1.0f);
}

TEST(InstanceLightingTest, AnInstanceIsLitByTheLightsOfItsGroup) {
  ERLevel level;
  WorldLighting lighting;
  level.SetWorldLighting(&lighting);
  EIAmbLight roomAmbient;
  roomAmbient.RegisterThisSideFn(2, &ProbeInstance::GroupOf);
  roomAmbient.SetColor(EVec3(0.1f, 0.2f, 0.3f));
  EIDirLight roomDir;
  roomDir.RegisterThisSideFn(2, &ProbeInstance::GroupOf);
  roomDir.SetDir(EVec3(0.0f, 1.0f, 0.0f));
  roomDir.SetIntensity(2.0f);
  lighting.InsertLight(&roomAmbient);
  lighting.InsertLight(&roomDir);
  lighting.GetLightGrid().SetOutdated(true);
  lighting.GetLightGrid().Update(lighting.GetLightList(), 3);
  lighting.GetAmbient()->SetColor(EVec3(0.9f));
  lighting.GetLightGrid().Update(lighting.GetLightList(), 3);

  ProbeInstance inRoom(2);
  level.InsertInstance(&inRoom, nullptr);
  ELights lights;
  ASSERT_TRUE(inRoom.CalcLights(EVec3(5.0f, 5.0f, 0.0f), lights, false, false));
  EXPECT_EQ(lights.ambient.colour, EVec3(0.1f, 0.2f, 0.3f));
  ASSERT_EQ(lights.numDirLights, 1);
  EXPECT_EQ(lights.dir[0].direction, EVec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(lights.numPointLights, 0);
  // Outside: group 0, the sky's ambient and the sun and moon.
  ASSERT_TRUE(inRoom.CalcLights(EVec3(5.0f, 5.0f, 0.0f), lights, false, true));
  EXPECT_EQ(lights.ambient.colour, EVec3(0.9f));
  EXPECT_EQ(lights.numDirLights, 2);
  // A negative group is lit as outside, and its shadow direction is not computed.
  ProbeInstance lost(-4);
  level.InsertInstance(&lost, nullptr);
  ASSERT_TRUE(lost.CalcLights(EVec3(0.0f), lights, false, false));
  EXPECT_EQ(lights.ambient.colour, EVec3(0.9f));
  EVec3 shadow(7.0f, 7.0f, 7.0f);
  lost.CalcShadowLight(shadow, -4);
  EXPECT_EQ(shadow, EVec3(7.0f, 7.0f, 7.0f));
  // The strongest directional light gives the shadow: (0, 2, 0) lowered and normalised.
  inRoom.CalcShadowLight(shadow, 2);
  EXPECT_FLOAT_EQ(shadow.x, 0.0f);
  EXPECT_NEAR(shadow.y, 2.0f / std::sqrt(4.64f), 1e-6f);
  // A room without lights: no light gives straight down.
  inRoom.CalcShadowLight(shadow, 1);
  EXPECT_EQ(shadow, EVec3(0.0f, 0.0f, -1.0f));
  lighting.RemoveLight(&roomAmbient);
  lighting.RemoveLight(&roomDir);
  level.RemoveInstance(&inRoom);
  level.RemoveInstance(&lost);
  level.SetWorldLighting(nullptr);
}

}  // namespace
