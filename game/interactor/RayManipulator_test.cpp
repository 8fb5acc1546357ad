// The build/buy tools' cursor base on a 32 x 32 world covered by the player's lot: the no-pointer
// recentring, one-tile steps of the direction pad, the lot inset and the world clamp, the blueprint
// view's saved camera state, and charging the household.
#include "game/interactor/RayManipulator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/EEngine.h"
#include "game/app/EGlobal.h"
#include "game/interactor/InteractorCamera.h"
#include "game/level/lots/LotsTestTown.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/ETuksCam.h"

namespace InteractorModule {
namespace {

constexpr int kToolTestWorldSize = 32;

// A tool of the base alone; whether it carries an object is the test's.
class TestTool : public RayManipulator {
 public:
  void OnCreate() override {}
  void OnDestroy() override {}
  void OnStart(const InteractorParams*) override {}
  void OnStop() override {}
  void PreDraw(InteractorVisualizer&) override {}
  void Draw(InteractorVisualizer&) override {}
  EVec3 GetObjectPos() override { return m_position; }
  bool HasObjectInHand() const override { return carrying; }

  void SetStick0(const EVec2& stick) { m_stick0 = stick; }
  void SetPan(const EVec2& pan) { m_pan = pan; }
  bool carrying = false;
};

class RayManipulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedX = WorldLayout::GetInstance()->GetWorldSizeX();
    m_savedY = WorldLayout::GetInstance()->GetWorldSizeY();
    WorldLayout::GetInstance()->SetWorldSize(kToolTestWorldSize, kToolTestWorldSize);
    ASSERT_NE(LayOutTestHouseLot(1), nullptr);
    cFixedWorld::CreateTheWorld();
    m_savedDt = _dt;
    _dt = 0.01f;
    m_savedState = GetBlueprintCameraState(nullptr);
  }
  void TearDown() override {
    cFixedWorld::DestroyTheWorld();
    LayOutTestHouseLot(0);
    WorldLayout::GetInstance()->SetWorldSize(m_savedX, m_savedY);
    _dt = m_savedDt;
    SetBlueprintCameraState(nullptr, m_savedState);
    BlueprintInteractor::m_blueprintMode = false;
    BlueprintInteractor::m_lastBlueprintMode = false;
    BlueprintInteractor::m_blueprintModeChangeInteractor = false;
  }

  int m_savedX = 0;
  int m_savedY = 0;
  float m_savedDt = 0.0f;
  BlueprintCameraState m_savedState;
};

TEST_F(RayManipulatorTest, NoPointerWithAnObjectInHandRecentresTheCursorAndStopsPanning) {
  for (const bool carrying : {true, false}) {
    SCOPED_TRACE(carrying ? "carrying" : "empty-handed");
    TestTool tool;
    tool.carrying = carrying;
    tool.GetPos() = EVec3(5.5f, 5.5f, 0.0f);
    tool.SetNewArrowPosition(EVec2(600.0f, 20.0f));
    tool.SetPan(EVec2(1.0f, 1.0f));
    tool.OnCommandUpdate(29, -1000.0f);
    tool.Update(0.01f);
    if (carrying) {
      EXPECT_EQ(tool.GetCursorScreenPos().x, 320.0f);
      EXPECT_EQ(tool.GetCursorScreenPos().y, 224.0f);
      EXPECT_EQ(tool.GetPanVector().x, 0.0f);
      EXPECT_EQ(tool.GetPanVector().y, 0.0f);
    } else {
      // The cursor tracker keeps steering the cursor: it stays off the middle.
      EXPECT_NE(tool.GetCursorScreenPos().x, 320.0f);
    }
  }
}

TEST_F(RayManipulatorTest, AnAxisOfExactlyTwentyStepsOneTileAndJustBelowMovesFreely) {
  ETuksCam camera;
  camera.SetMode(3);
  camera.SetRotAng(90.0f);  // the blueprint camera looking along the world's axes
  camera.SetZoom(ETuksCam::s_params.maxZoom);  // at its farthest: the cursor's 10 tiles a second
  struct Case {
    float axis;
    float expectedX;
  };
  // 20.0 is one tile of the direction pad; 19.9 is a stick value: 0.01 s x 10 tiles/s x 19.9,
  // boosted by 1.5 beyond the boost threshold.
  const Case cases[] = {{20.0f, 11.5f}, {19.9f, 10.5f + 0.01f * 10.0f * 19.9f * 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    TestTool tool;
    tool.AttachCamera(&camera);
    tool.GetPos() = EVec3(10.5f, 10.5f, 0.0f);
    tool.SetStick0(EVec2(c.axis, 0.0f));
    tool.Update(0.01f);
    EXPECT_NEAR(tool.GetPos().x, c.expectedX, 1e-4f);
    EXPECT_NEAR(tool.GetPos().y, 10.5f, 1e-4f);
  }
}

TEST_F(RayManipulatorTest, TheInsetKeepsTheCursorOffTheLotsOuterRing) {
  struct Case {
    bool inset;
    float lowest;
    float highestTile;
  };
  // The lot covers tiles 0 to 31; inset, the cursor stays on tiles 1 to 30.
  const Case cases[] = {{true, 1.0f, 30.0f}, {false, 0.0f, 31.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inset);
    TestTool tool;
    tool.SetInset(c.inset);
    tool.OnCommandUpdate(29, -1000.0f);  // no pointer: the cursor stays where it is put
    for (const EVec3& start : {EVec3(-3.0f, -3.0f, 0.0f), EVec3(40.0f, 40.0f, 0.0f)}) {
      tool.GetPos() = start;
      tool.Update(0.01f);
      const EVec3& p = tool.GetPos();
      EXPECT_GE(p.x, c.lowest);
      EXPECT_GE(p.y, c.lowest);
      EXPECT_LE(std::floor(p.x), c.highestTile);
      EXPECT_LE(std::floor(p.y), c.highestTile);
    }
  }
}

TEST_F(RayManipulatorTest, TheWorldClampKeepsPositionsOneFromTheLowEdgesAndAtMostSizeLessOne) {
  TestTool tool;
  tool.SetInset(false);
  struct Case {
    EVec3 in;
    float margin;
    EVec3 out;
  };
  // The world is 32 x 32: limits 1 and 31, pulled in by the margin's share of 31.
  const Case cases[] = {
      {EVec3(0.0f, 0.5f, 7.0f), 0.0f, EVec3(1.0f, 1.0f, 7.0f)},
      {EVec3(1.0f, 31.0f, 0.0f), 0.0f, EVec3(1.0f, 31.0f, 0.0f)},
      {EVec3(31.5f, 40.0f, 0.0f), 0.0f, EVec3(31.0f, 31.0f, 0.0f)},
      {EVec3(0.0f, 40.0f, 0.0f), 0.1f, EVec3(1.0f + 3.1f, 31.0f - 3.1f, 0.0f)},
  };
  for (const Case& c : cases) {
    EVec3 p = c.in;
    tool.ClampPosToLot(p, &c.margin);
    EXPECT_NEAR(p.x, c.out.x, 1e-5f);
    EXPECT_NEAR(p.y, c.out.y, 1e-5f);
    EXPECT_EQ(p.z, c.out.z);
  }
}

TEST_F(RayManipulatorTest, AReappliedBlueprintViewKeepsTheTiltAndZoomSavedOnFirstEntry) {
  ETuksCam camera;
  BlueprintCameraState before;
  before.maxZoom = 25.0f;
  before.tilt = 35.0f;
  SetBlueprintCameraState(&camera, before);
  TestTool first;
  first.AttachCamera(&camera);
  BlueprintInteractor::SetBlueprintMode(true);
  first.UpdateCameraMode(false);
  EXPECT_EQ(camera.GetMode(), 3);
  EXPECT_EQ(GetBlueprintCameraState(&camera).tilt, 80.0f);
  // The tool stops in the blueprint view; the next one restores it.
  BlueprintInteractor::SetBlueprintModeInteractorChanging();
  TestTool second;
  second.AttachCamera(&camera);
  second.CheckAndReapplyBlueprintMode();
  EXPECT_FALSE(BlueprintInteractor::m_blueprintModeChangeInteractor);
  EXPECT_EQ(BlueprintInteractor::m_lastTilt, 35.0f);
  EXPECT_EQ(BlueprintInteractor::m_lastMaxZoom, 25.0f);
  BlueprintInteractor::SetBlueprintMode(false);
  second.UpdateCameraMode(false);
  EXPECT_EQ(camera.GetMode(), 2);
  EXPECT_EQ(GetBlueprintCameraState(&camera).tilt, 35.0f);
  EXPECT_EQ(GetBlueprintCameraState(&camera).maxZoom, 25.0f);
}

TEST_F(RayManipulatorTest, ChargingBeyondTheFundsLeavesTheHouseholdInDebt) {
  SimulatorTestWorld world;
  FamilyImpl family(1);
  Neighbor record;
  ObjSelector selector;
  cXPerson tuk(&selector);
  family.SetFunds(100, nullptr);
  record.SetFamily(&family);
  tuk.SetNeighbor(&record);
  TestTool tool;
  tool.ChargeUser(40);  // no one selected: nothing
  EXPECT_EQ(family.GetFunds(), 100);
  _globals.SetSelectedPerson(&tuk);
  tool.ChargeUser(40);
  EXPECT_EQ(family.GetFunds(), 60);
  tool.ChargeUser(100);
  EXPECT_EQ(family.GetFunds(), -40);
  _globals.SetSelectedPerson(nullptr);
}

}  // namespace
}  // namespace InteractorModule
