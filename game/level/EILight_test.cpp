// The level lights: lighting parameters, full intensity on a point, portal lights, bounds, moving,
// lights from model records and the light records of a level file and stream.
#include "game/level/EILight.h"

#include <gtest/gtest.h>

#include "base/TuksLightInfo.h"
#include "game/level/ERLevel.h"
#include "game/level/LevelTestSupport.h"
#include "tools/levelres/LevelWriter.h"

namespace {

using leveltest::ProbeInstance;

TEST(EILightTest, FullIntensityOnAPointInTheGroundPlane) {
  EIPointLight light;
  light.SetPosition(EVec3(2.0f, 3.0f, 4.0f));
  light.SetFalloff(10.0f, 20.0f);
  float out = -1.0f;
  // Intensity 0 counts as 0.5; at its own position the value is not clamped or scaled.
  light.SetIntensity(0.0f);
  light.CalcFullIntensityLightOnPoint(EVec3(2.0f, 3.0f, 4.0f), out);
  EXPECT_FLOAT_EQ(out, 0.5f);
  // d = 10: f = (20 / 40)^2 = 0.25 -> 0.125.
  light.CalcFullIntensityLightOnPoint(EVec3(12.0f, 3.0f, 4.0f), out);
  EXPECT_FLOAT_EQ(out, 0.125f);
  // Two heights at one ground point get the same value.
  float low = 0.0f, high = 0.0f;
  light.SetIntensity(0.8f);
  light.CalcFullIntensityLightOnPoint(EVec3(8.0f, 3.0f, 0.0f), low);
  light.CalcFullIntensityLightOnPoint(EVec3(8.0f, 3.0f, 40.0f), high);
  EXPECT_FLOAT_EQ(low, high);
  // Near the light f is large: the result is clamped to 1.
  light.CalcFullIntensityLightOnPoint(EVec3(3.0f, 3.0f, 0.0f), out);
  EXPECT_FLOAT_EQ(out, 1.0f);
  // Unbounded: min(1, intensity) at every distance but 0.
  light.SetBounded(false);
  light.SetIntensity(1.5f);
  light.CalcFullIntensityLightOnPoint(EVec3(500.0f, 3.0f, 0.0f), out);
  EXPECT_FLOAT_EQ(out, 1.0f);
  light.SetIntensity(0.3f);
  light.CalcFullIntensityLightOnPoint(EVec3(500.0f, 3.0f, 0.0f), out);
  EXPECT_FLOAT_EQ(out, 0.3f);
  light.SetIntensity(1.5f);
  light.CalcFullIntensityLightOnPoint(EVec3(2.0f, 3.0f, 0.0f), out);
  EXPECT_FLOAT_EQ(out, 1.5f);
}

TEST(EILightTest, LightingParametersByKind) {
  EVec3 dir, pos, colour;
  float range = -1.0f;
  EIPointLight point;
  point.SetPosition(EVec3(1.0f, 2.0f, 3.0f));
  point.SetColor(EVec3(1.0f, 0.5f, 0.25f));
  point.SetIntensity(2.0f);
  point.LightingParameters(dir, range, pos, colour);
  EXPECT_EQ(colour, EVec3(2.0f, 1.0f, 0.5f));
  EXPECT_FLOAT_EQ(range, 5.0f);  // falloff end 20 x 0.25
  EXPECT_EQ(pos, EVec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(dir, EVec3(0.0f));
  // The intensity scale applies unless it is all 0 or all 1.
  point.SetIntensityScale(EVec3(0.5f, 1.0f, 2.0f));
  point.LightingParameters(dir, range, pos, colour);
  EXPECT_EQ(colour, EVec3(1.0f, 1.0f, 1.0f));
  point.SetIntensityScale(EVec3(0.0f));
  point.LightingParameters(dir, range, pos, colour);
  EXPECT_EQ(colour, EVec3(2.0f, 1.0f, 0.5f));

  EIDirLight sun;
  sun.SetDir(EVec3(0.0f, 1.0f, 0.0f));
  sun.SetIntensity(0.5f);
  sun.LightingParameters(dir, range, pos, colour);
  EXPECT_EQ(dir, EVec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(colour, EVec3(0.5f));
  EXPECT_EQ(sun.GetLightType(), EILight::kDirectional);

  EIAmbLight ambient;
  ambient.SetColor(EVec3(0.2f, 0.4f, 0.6f));
  ambient.CalcLightOnPoint(EVec3(0.0f), colour);
  EXPECT_EQ(colour, EVec3(0.2f, 0.4f, 0.6f));
  ambient.Enable(false);
  ambient.CalcLightOnPoint(EVec3(0.0f), colour);
  EXPECT_EQ(colour, EVec3(0.0f));
  // Spot and point-ambient lights keep the base's type and write nothing.
  EISpotLight spot;
  EXPECT_EQ(spot.GetLightType(), EILight::kBase);
  EXPECT_EQ(EIPointAmbLight().GetLightType(), EILight::kBase);
  EXPECT_NE(spot.GetFlags() & EInstance::kLight, 0u);
}

TEST(EILightTest, APortalLightWithEqualSidesIsOffAndGivesNoColour) {
  ProbeInstance door(3);
  door.SetPortalType(1);
  EIPortalPointLight light;
  light.SetPortal(&door, false);
  // This side and other side: the door has no other side (group -1): they differ.
  EVec3 dir, pos, colour;
  float range = 0.0f;
  light.LightingParameters(dir, range, pos, colour);
  EXPECT_TRUE(light.IsEnabled());
  EXPECT_GT(colour.x, 0.0f);
  // Group 3 is not 0: the regular door's second values.
  EXPECT_FLOAT_EQ(light.GetFalloffEnd(), 14.0f);
  EXPECT_FLOAT_EQ(light.GetIntensity(), 0.4f);
  EXPECT_EQ(pos, EVec3(0.0f, 0.8f, 0.0f));
  // Both sides in group 3.
  door.RegisterOtherSideFn(3, &ProbeInstance::GroupOf);
  light.SetPortal(&door, true);
  light.LightingParameters(dir, range, pos, colour);
  EXPECT_FALSE(light.IsEnabled());
  EXPECT_EQ(colour, EVec3(0.0f));
  EXPECT_EQ(pos, EVec3(0.0f, -0.8f, 0.0f));
}

TEST(EILightTest, ASpotLightPointingDownIsCutAtItsHeight) {
  EISpotLight spot;
  spot.SetPosition(EVec3(1.0f, 2.0f, 5.0f));
  spot.SetFalloff(10.0f, 20.0f);
  spot.SetDir(EVec3(0.0f, 0.0f, -1.0f));
  spot.SetAngles(0.5f, 45.0f * 3.14159265f / 180.0f);
  spot.Setup();
  const EBound3& b = spot.GetBounds();
  EXPECT_FLOAT_EQ(b.max.z, 5.0f);
  EXPECT_FLOAT_EQ(b.min.z, -15.0f);
  EXPECT_FLOAT_EQ(b.min.x, -19.0f);
  EXPECT_FLOAT_EQ(b.max.x, 21.0f);
  EXPECT_FLOAT_EQ(b.min.y, -18.0f);
  EXPECT_FLOAT_EQ(b.max.y, 22.0f);
  // Ambient and directional lights are unbounded.
  EIAmbLight ambient;
  ambient.Init();
  EXPECT_GT(ambient.GetBounds().max.x, 1e38f);
}

TEST(EILightTest, MovingWithinATileAndGroupLeavesTheChangedFlag) {
  EIPointLight light;
  light.SetPosition(EVec3(3.2f, 4.7f, 1.0f));
  EILight::SetHaveLightsChanged(false);
  light.SetPosition(EVec3(3.9f, 4.1f, 2.0f));
  EXPECT_FALSE(EILight::HaveLightsChanged());
  light.SetPosition(EVec3(4.0f, 4.1f, 2.0f));
  EXPECT_TRUE(EILight::HaveLightsChanged());
  EXPECT_EQ(light.GetTileX(), 4);
  EILight::SetHaveLightsChanged(false);
  light.RegisterThisSideFn(7, &ProbeInstance::GroupOf);
  light.SetPosition(EVec3(4.0f, 4.1f, 2.0f));
  EXPECT_TRUE(EILight::HaveLightsChanged());
  EXPECT_EQ(light.GetRoomId(), 7);
  EILight::SetHaveLightsChanged(false);
}

TEST(EILightTest, ModelRecordsMakeLightsOfTheirKind) {
  TuksLightInfo info;
  TuksLightInfoEx infoEx;
  info.color = EVec3(0.1f, 0.2f, 0.3f);
  info.intensity = 0.7f;
  infoEx.transform.Id();
  infoEx.transform[3] = EVec4(1.0f, 2.0f, 3.0f, 1.0f);
  const int types[] = {EILight::kPoint, EILight::kDirectional, EILight::kBase, EILight::kAmbient};
  for (int16_t kind = 0; kind < 4; ++kind) {
    info.type = kind;
    EILight* light = EILight::CreateLight(info, infoEx);
    ASSERT_NE(light, nullptr) << kind;
    EXPECT_EQ(light->GetLightType(), types[kind]) << kind;
    EXPECT_EQ(light->GetColor(), info.color);
    EXPECT_FLOAT_EQ(light->GetIntensity(), 0.7f);
    EXPECT_FALSE(light->GetUseScaleIntensity());
    EXPECT_TRUE(light->IsEnabled());
    if (kind == 0) {
      EXPECT_EQ(static_cast<EIPointLight*>(light)->GetLocalTransform()[3],
                EVec4(1.0f, 2.0f, 3.0f, 1.0f));
    }
    light->SafeDelete();
  }
  info.type = 4;
  EXPECT_EQ(EILight::CreateLight(info, infoEx), nullptr);
  info.type = -1;
  EXPECT_EQ(EILight::CreateLight(info, infoEx), nullptr);
}

// A level file with every kind of light loads; its lights read their fields, and the stream form
// writes and reads back the same bytes. Read at another version the light fields are skipped.
TEST(EILightTest, LevelFileLightRecordsLoadAndStream) {
  LevelFile file = SampleLightsLevelFile();
  ERLevel* level = leveltest::LoadLevelBytes(WriteLevelFile(file));
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(level->GetNumInstances(), 9);
  auto* point = dynamic_cast<EIPointLight*>(level->GetInstance(2));
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->GetPositionValue(), EVec3(3.5f, 4.25f, 2.0f));
  EXPECT_FLOAT_EQ(point->GetIntensity(), 0.75f);
  EXPECT_EQ(point->GetColor(), EVec3(1.0f, 0.8f, 0.5f));
  EXPECT_EQ(point->GetAttachedInstance(), level->GetInstance(1));
  auto* spot = dynamic_cast<EISpotLight*>(level->GetInstance(3));
  ASSERT_NE(spot, nullptr);
  EXPECT_FALSE(spot->IsEnabled());
  auto* portal = dynamic_cast<EIPortalPointLight*>(level->GetInstance(4));
  ASSERT_NE(portal, nullptr);
  EXPECT_FLOAT_EQ(portal->GetFalloffEnd(), 14.0f);
  EXPECT_EQ(portal->GetPositionValue(), EVec3(1.0f, 0.0f, 0.0f));
  auto* pointAmb = dynamic_cast<EIPointAmbLight*>(level->GetInstance(5));
  ASSERT_NE(pointAmb, nullptr);
  EXPECT_TRUE(pointAmb->GetSecondStoredFlag());
  auto* dir = dynamic_cast<EIDirLight*>(level->GetInstance(8));
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(dir->GetDir(), EVec3(1.0f, 0.0f, -1.0f));
  const std::vector<uint8_t> once = leveltest::WriteLevelStream(level);
  ERLevel* copy = leveltest::ReadLevelStream(once);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(leveltest::WriteLevelStream(copy), once);
  copy->SafeDelete();
  level->SafeDelete();

  file.lightVersion = 1;
  // The light fields are not written at version 1 either, so the file holds only the records.
  level = leveltest::LoadLevelBytes(WriteLevelFile(file));
  ASSERT_NE(level, nullptr);
  point = dynamic_cast<EIPointLight*>(level->GetInstance(2));
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->GetPositionValue(), EVec3(0.0f));
  EXPECT_FLOAT_EQ(point->GetIntensity(), 1.0f);
  level->SafeDelete();
}

// The level owns what it read from its file: an instance of the file that carries the object
// instance flag is destroyed with the level like any other.
TEST(EILightTest, AFileInstanceFlaggedAsAnObjectInstanceGoesWithTheLevel) {
  LevelFile file = SampleLightsLevelFile();
  file.objects[3].flags |= EInstance::kObjectInstance;
  ERLevel* level = leveltest::LoadLevelBytes(WriteLevelFile(file));
  ASSERT_NE(level, nullptr);
  level->Init();
  level->SafeDelete();  // the sanitizer's leak check fails the test if the spot light stays
}

TEST(EILightTest, ALightAttachedToTheLevelItselfIsRefused) {
  LevelFile file = SampleLightsLevelFile();
  // A light attached to something that is not an instance (here the level) fails the structure.
  std::vector<uint8_t> bytes = WriteLevelFile(file);
  // The point light's attachment word follows its colour; find it by its value (object 2 + 1).
  file.objects[2].attached = -1;
  const std::vector<uint8_t> without = WriteLevelFile(file);
  ASSERT_EQ(bytes.size(), without.size());
  size_t at = 0;
  for (size_t i = 0; i + 4 <= bytes.size(); ++i)
    if (bytes[i] != without[i]) {
      at = i - 3;  // the low byte of the big-endian reference word
      break;
    }
  ASSERT_NE(at, 0u);
  // Reference 1 is the level.
  bytes[at] = 0, bytes[at + 1] = 0, bytes[at + 2] = 0, bytes[at + 3] = 1;
  EXPECT_EQ(leveltest::LoadLevelBytes(bytes), nullptr);
}

}  // namespace
