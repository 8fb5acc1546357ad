// Cursor geometry: the snap types, the camera-relative cursor moves with their square response,
// boost and frame-time limit, the one-tile steps, the person's position as the interactors see it,
// and the lot facts at a cursor.
#include "game/interactor/CursorGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/EEngine.h"
#include "game/animation/SAnimator2.h"
#include "game/interactor/Interactor.h"
#include "game/interactor/InteractorTestBits.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/simulator/persons/cXPersonTestBits.h"
#include "game/world/ETuksCam.h"

namespace InteractorModule {
namespace {

// An animator whose spine (2) and head (3) bones the test places; other bones are unknown.
class PlacedBonesAnimator : public SAnimator2 {
 public:
  bool GetBonePos(BoneIdx bone, EVec3& out) override {
    if (bone == kBoneSpine) out = spine;
    if (bone == kBoneHead) out = head;
    return bone == kBoneSpine || bone == kBoneHead;
  }
  EVec3 spine{0.0f, 0.0f, 0.0f};
  EVec3 head{0.0f, 0.0f, 0.0f};
};

class PersonPositionTest : public PersonTestBase {
 protected:
  void SetUp() override {
    m_savedHooks = cXObject::sWorldHooks;
    cXObject::sWorldHooks.worldSizeX = cXObject::sWorldHooks.worldSizeY = 64;
    // Tile (5, 7) on level 1, off the tile's corner: the tile's world point is (7, 5, 1).
    tuk->SetLocation(FTilePt(FInt(5 * 16 + 8), FInt(7 * 16 + 4)), 1);
  }
  void TearDown() override {
    tuk->SetSAnimator(nullptr);
    cXObject::sWorldHooks = m_savedHooks;
  }
  EVec3 Position(bool ground, bool higher) {
    EVec3 out(-9.0f, -9.0f, -9.0f);
    GetPersonPosition(&out, tuk.get(), ground, higher);
    return out;
  }
  ObjectWorldHooks m_savedHooks;
};

// Without an animator the person's tile corner stands in, at the tile's own height unless on the
// ground; nothing is written without a person.
TEST_F(PersonPositionTest, WithoutAnAnimatorTheTileCornerStandsIn) {
  EXPECT_EQ(Position(false, true), EVec3(7.0f, 5.0f, 1.0f));
  EXPECT_EQ(Position(true, false), EVec3(7.0f, 5.0f, 0.0f));
  EVec3 untouched(2.0f, 3.0f, 4.0f);
  GetPersonPosition(&untouched, nullptr, false, true);
  EXPECT_EQ(untouched, EVec3(2.0f, 3.0f, 4.0f));
}

// Placed bones give the position: bone 2, raised to bone 3 where that is higher when asked, at
// height 0 on the ground. Bones within sqrt(0.5) of the origin are not placed yet: the tile corner
// stands in at bone 2's height; exactly 0.5 squared counts as placed.
TEST_F(PersonPositionTest, PlacedBonesGiveThePositionAndUnplacedOnesTheTile) {
  auto* animator = new PlacedBonesAnimator();
  tuk->SetSAnimator(animator);
  const struct {
    EVec3 spine, head;
    bool ground, higher;
    EVec3 expected;
  } cases[] = {
      {{3.0f, 4.0f, 1.0f}, {3.0f, 4.0f, 1.5f}, false, false, {3.0f, 4.0f, 1.0f}},
      {{3.0f, 4.0f, 1.0f}, {3.0f, 4.0f, 1.5f}, false, true, {3.0f, 4.0f, 1.5f}},
      {{3.0f, 4.0f, 1.0f}, {3.0f, 4.0f, 0.5f}, false, true, {3.0f, 4.0f, 1.0f}},
      {{3.0f, 4.0f, 1.0f}, {3.0f, 4.0f, 1.5f}, true, true, {3.0f, 4.0f, 0.0f}},
      {{0.4f, 0.5f, 0.25f}, {0.0f, 0.0f, 0.0f}, false, false, {7.0f, 5.0f, 0.25f}},
      {{0.4f, 0.5f, 0.25f}, {0.0f, 0.0f, 0.0f}, true, false, {7.0f, 5.0f, 0.0f}},
      {{0.5f, 0.5f, 0.0f}, {0.0f, 0.0f, 0.0f}, false, false, {0.5f, 0.5f, 0.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "spine " << c.spine.x << "," << c.spine.y << ","
                                    << c.spine.z << " ground " << c.ground << " higher " << c.higher);
    animator->spine = c.spine;
    animator->head = c.head;
    EXPECT_EQ(Position(c.ground, c.higher), c.expected);
  }
}

TEST(CursorGeometry, SnapTypesMoveTheFirstTwoComponentsAndKeepTheHeight) {
  struct SnapCase {
    IMSnapType type;
    float x, y;
  };
  const SnapCase cases[] = {
      {kSnapNone, 3.9f, 7.2f},
      {kSnapTileCenter, 3.5f, 7.5f},
      {kSnapTileCorner, 4.0f, 7.0f},
      {kSnapFirstWholeSecondMiddle, 3.0f, 7.5f},
      {kSnapFirstMiddleSecondWhole, 3.5f, 7.0f},
  };
  for (const SnapCase& c : cases) {
    EVec3 out(0.0f, 0.0f, 0.0f);
    SnapPositionToTile(EVec3(3.9f, 7.2f, 2.25f), out, c.type);
    EXPECT_EQ(out, EVec3(c.x, c.y, 2.25f)) << c.type;
  }
  EVec3 same(3.9f, 7.2f, 1.0f);  // in and out may be one vector
  SnapPositionToTile(same, same, kSnapTileCorner);
  EXPECT_EQ(same, EVec3(4.0f, 7.0f, 1.0f));
}

class CursorMoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedDt = _dt;
    _dt = 0.05f;
    // Looking along the second axis: no turn outside mode 3.
    m_camera.SetEye(EVec3(0.0f, -10.0f, 10.0f));
    m_camera.SetTarget(EVec3(0.0f, 0.0f, 0.0f));
  }
  void TearDown() override { _dt = m_savedDt; }

  ETuksCam m_camera;
  float m_savedDt = 0;
};

TEST_F(CursorMoveTest, StickMovesWithSquareResponseBoostAndAFrameTimeLimit) {
  struct MoveCase {
    float stickX, dt, expectedX;
  };
  const MoveCase cases[] = {
      {0.5f, 0.05f, 0.25f * 4.0f * 0.05f},
      {0.5f, 0.5f, 0.25f * 4.0f * 0.1f},           // as if 0.1 s
      {0.9f, 0.05f, 0.81f * 4.0f * 0.05f * 1.5f},  // beyond 0.64 after squaring: boosted
      {-0.9f, 0.05f, -0.81f * 4.0f * 0.05f * 1.5f},
  };
  for (const MoveCase& c : cases) {
    _dt = c.dt;
    EVec3 position(10.0f, 10.0f, 1.0f);
    EVec2 stick(c.stickX, 0.0f);
    MoveCursorAlongCameraTargetVector(position, stick, &m_camera, 4.0f);
    EXPECT_NEAR(position.x, 10.0f + c.expectedX, 1e-5f) << c.stickX << " " << c.dt;
    EXPECT_NEAR(position.y, 10.0f, 1e-5f);
    EXPECT_FLOAT_EQ(stick.x, c.stickX * std::fabs(c.stickX));  // the caller's stick changed
  }
  EVec3 still(1.0f, 2.0f, 3.0f);
  EVec2 stick(0.5f, 0.5f);
  MoveCursorAlongCameraTargetVector(still, stick, nullptr, 4.0f);
  EXPECT_EQ(still, EVec3(1.0f, 2.0f, 3.0f));
}

TEST_F(CursorMoveTest, BlueprintCameraTurnsByItsRotationAngleWithoutSquaring) {
  m_camera.SetMode(3);
  m_camera.SetRotAng(180.0f);  // a quarter turn
  EVec3 position(10.0f, 10.0f, 0.0f);
  EVec2 stick(0.5f, 0.0f);
  MoveCursorAlongCameraTargetVector(position, stick, &m_camera, 4.0f);
  EXPECT_FLOAT_EQ(stick.x, 0.5f);
  EXPECT_NEAR(position.x, 10.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(position.y - 10.0f), 0.5f * 4.0f * 0.05f, 1e-5f);
}

TEST_F(CursorMoveTest, OneTileStepsAlongTheCameraHeading) {
  EVec3 corner(3.9f, 7.2f, 1.0f);
  EVec2 diagonal(1.0f, 1.0f);
  MoveCursorOneTileAlongCameraTargetVector(corner, diagonal, &m_camera, kSnapTileCorner);
  EXPECT_EQ(corner, EVec3(5.0f, 8.0f, 1.0f));  // both components by one tile
  EVec3 nearAxis(3.9f, 7.2f, 1.0f);
  EVec2 mostlyX(1.0f, 0.3f);  // within 22.5 degrees of the first axis
  MoveCursorOneTileAlongCameraTargetVector(nearAxis, mostlyX, &m_camera, kSnapTileCorner);
  EXPECT_EQ(nearAxis, EVec3(5.0f, 7.0f, 1.0f));
  EVec3 centre(3.2f, 7.9f, 1.0f);
  EVec2 along(-1.0f, 0.0f);
  MoveCursorOneTileAlongCameraTargetVector(centre, along, &m_camera, kSnapTileCenter);
  EXPECT_EQ(centre, EVec3(2.5f, 7.5f, 1.0f));
  EVec3 rest(3.2f, 7.9f, 1.0f);
  EVec2 none(0.0f, 0.0f);
  MoveCursorOneTileAlongCameraTargetVector(rest, none, &m_camera, kSnapTileCenter);
  EXPECT_EQ(rest, EVec3(3.5f, 7.5f, 1.0f));  // snapped only
}

TEST_F(CursorMoveTest, StickAngleIsTurnedByTheCameraHeadingIntoMinusPiToPi) {
  float own = 0.0f;
  EVec2 stick(0.0f, -1.0f);
  // Heading along +y (pi/2); the stick's own angle atan2(1, 0) = pi/2; together pi.
  EXPECT_NEAR(GetCameraRelativeStickAngle(stick, &m_camera, &own), 3.14159265f, 1e-5f);
  EXPECT_NEAR(own, 1.5707963f, 1e-5f);
  EVec2 back(1.0f, -1.0f);  // own angle 3 pi / 4, plus pi / 2, wraps to -3 pi / 4
  EXPECT_NEAR(GetCameraRelativeStickAngle(back, &m_camera, nullptr), -2.3561945f, 1e-5f);
}

// A lot of 8 x 8 tiles at world tile (4, 4), its ground 0.5 up, with two stories (the second 3
// above the ground); the tile (6, 7) lies in room 5 on the ground floor and in room 7 on the second
// story, its mirror tile (7, 6) in no room on the second story.
class LotFactsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedHooks = cXObject::sWorldHooks;
    m_savedX = WorldLayout::GetInstance()->GetWorldSizeX();
    m_savedY = WorldLayout::GetInstance()->GetWorldSizeY();
    WorldLayout::GetInstance()->SetWorldSize(32, 32);
    cFixedWorld::CreateTheWorld();
    LogicalLot* lot = LotsLayout::GetInstance()->AddLogicalLot(nullptr, 4, 4, 8, 8);
    lot->InitTileDataSet(2);
    TileDataSet& data = *lot->GetTileDataSet();
    std::vector<float> heights = {0.0f, 3.0f};
    data.SetLevelHeights(heights);
    cXObject::sWorldHooks.rayDown = [](const EVec3&, float, bool, float* height, uint32_t*) {
      *height = 0.5f;
      return true;
    };
    data.SetElevation(CTilePt(0, 0, 1));
    data.GetRoomLayer().SetLocal(2, 3, 1, 5);
    data.GetRoomLayer().SetLocal(2, 3, 2, 7);
  }
  void TearDown() override {
    LotsLayout::GetInstance()->ClearLogicalLots();
    cFixedWorld::DestroyTheWorld();
    WorldLayout::GetInstance()->SetWorldSize(m_savedX, m_savedY);
    cXObject::sWorldHooks = m_savedHooks;
  }
  ObjectWorldHooks m_savedHooks;
  int m_savedX = 0, m_savedY = 0;
};

TEST_F(LotFactsTest, TheLotUnderTheCursorGivesItsStoriesHeightsAndRoom) {
  struct Case {
    const char* what;
    EVec3 cursor;  // world order: the tile's y first
    int story;
    float fromGround, elevated, elevation;
    int storyFromHeight, insideStory, room;
  };
  const Case cases[] = {
      {"in the room on the ground floor", {7.5f, 6.5f, 0.5f}, 1, 0.0f, 0.5f, 0.5f, 1, 1, 5},
      {"in the room upstairs", {7.5f, 6.5f, 3.5f}, 2, 3.0f, 3.5f, 0.5f, 2, 2, 7},
      {"just below the upper floor", {7.5f, 6.5f, 3.49f}, 2, 3.0f, 3.5f, 0.5f, 1, 1, 7},
      {"upstairs outside every room", {6.5f, 7.5f, 3.5f}, 2, 3.0f, 3.5f, 0.5f, 2, 1, 0},
      {"off every lot", {20.5f, 20.5f, 3.5f}, 2, 0.0f, 0.0f, 0.0f, 1, 1, 0},
  };
  PlacedCursor cursor;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cursor.Place(c.cursor, c.story);
    EXPECT_FLOAT_EQ(GetHeightFromGroundOfStory(cursor), c.fromGround);
    EXPECT_FLOAT_EQ(GetElevatedHeightOfStory(cursor), c.elevated);
    EXPECT_FLOAT_EQ(GetLotElevation(cursor), c.elevation);
    EXPECT_EQ(GetStoryFromHeight(cursor), c.storyFromHeight);
    EXPECT_EQ(GetInsideStoryFromHeight(cursor), c.insideStory);
    EXPECT_EQ(GetRoomID(cursor), c.room);
  }
}

// A valid story puts the cursor on that story's floor where it stands; a story outside the
// player's lot changes nothing.
TEST_F(LotFactsTest, ChangingTheStoryMovesTheCursorToItsFloor) {
  LotsLayout* layout = LotsLayout::GetInstance();
  LogicalLot* saved = layout->GetPlayerLogicalLot();
  layout->SetPlayerLogicalLot(layout->GetLogicalLots().back());
  PlacedCursor cursor;
  cursor.Place(EVec3(7.5f, 6.5f, 0.0f), 1);
  const struct {
    int story;
    int actual;
    float z;
  } steps[] = {{2, 2, 3.5f}, {3, 2, 3.5f}, {1, 1, 0.5f}, {0, 1, 0.5f}};
  for (const auto& step : steps) {
    cursor.OnChangeStory(step.story);
    EXPECT_EQ(cursor.GetActualStory(), step.actual) << step.story;
    EXPECT_FLOAT_EQ(cursor.GetPos().z, step.z) << step.story;
  }
  layout->SetPlayerLogicalLot(saved);
}

}  // namespace
}  // namespace InteractorModule
