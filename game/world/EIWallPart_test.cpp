/*
 * Builds single wall faces on a small lot and checks what each works out from its tile: the model,
 * the rooms on both sides, the plane, the culling and the state mask. The fixture lays the walls
 * and computes the rooms before a test asks for a face, because a face takes its rooms and model
 * when it is constructed. Tests that need other walls add them to the same layer first. Where the
 * constructor leaves a face without a model, SetWallModelId is called directly to reach the choice
 * of model.
 */
#include "game/world/EIWallPart.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/EWindow.h"
#include "engine/resource/EResourceManager.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileWorldTestBits.h"
#include "game/world/WallIds.h"

namespace {

uint32_t FaceModelId(const std::string& name) { return EResourceManager::CalcId(name.c_str(), true); }

// Two rooms side by side on an 8 x 8 lot: (1, 1)-(3, 3) and (4, 1)-(6, 3); no shell and no debug
// option, so only walls between two rooms are drawn.
class EIWallPartTest : public TileWorldTest {
 protected:
  // ComputeRooms comes after both boxes are laid; without it the tiles would have no room ids to
  // tell an inner wall from an outer one.
  void SetUp() override {
    TileWorldTest::SetUp();
    m_lot = AddLot(0, 0, 8, 8);
    AddTestBox(Layer(), 1, 1, 3, 3, 1);
    AddTestBox(Layer(), 4, 1, 6, 3, 1);
    m_lot->GetRoomManager()->ComputeRooms();
  }
  CWallArray& Layer() { return m_lot->GetTileDataSet()->GetWallLayer(); }
  // Reads the tile's walls at the moment of the call, so a wall added afterwards is not in the
  // face returned earlier. The level is fixed at 1.
  std::unique_ptr<EIWallPart> Face(int x, int y, TileWallsSegment segment, int side = 0) {
    TileWalls walls = Layer().GetWallTile(CTilePt(x, y, 1));
    return std::make_unique<EIWallPart>(walls, segment, side, CTilePt(x, y, 1), m_lot);
  }
  LogicalLot* m_lot = nullptr;
};

TEST_F(EIWallPartTest, AWallBetweenTwoRoomsIsDrawnAndOneFacingOutIsCollisionOnly) {
  // The x-minus edge of (4, 2) is the line between the rooms: the tile across is (3, 2), in the
  // first box.
  auto between = Face(4, 2, kWallXMinus);
  EXPECT_FALSE(between->IsCollisionWallOnly());
  EXPECT_EQ(between->GetWallModelId(), FaceModelId("WALL_STRAIGHT"));
  EXPECT_NE(between->GetNearRoom(), 0);
  EXPECT_NE(between->GetAdjacentRoom(), 0);
  EXPECT_NE(between->GetNearRoom(), between->GetAdjacentRoom());
  auto facingOut = Face(1, 2, kWallXMinus);
  EXPECT_TRUE(facingOut->IsCollisionWallOnly()) << "room 0 across";
  EXPECT_EQ(facingOut->GetWallModelId(), 0u);
  // The tile across would have x = -1.
  AddTestWall(Layer(), 0, 5, 1, kWallXMinus);
  auto offTheData = Face(0, 5, kWallXMinus);
  EXPECT_TRUE(offTheData->IsCollisionWallOnly()) << "the tile across lies outside the tile data";
  EXPECT_EQ(offTheData->GetWallModelId(), 0u);
}

TEST_F(EIWallPartTest, TheDebugOptionDrawsEveryFace) {
  const auto saved = cXObject::sPresentationHooks.debugOption;
  // The hook is a plain function pointer, so the lambda captures nothing; it answers true for this
  // one option name.
  cXObject::sPresentationHooks.debugOption = [](const char* name) {
    return std::string(name) == "render_shell_ext_dyn_walls";
  };
  auto facingOut = Face(1, 2, kWallXMinus);
  // The option has done its work once the face is constructed, so the shared hook goes back before
  // the checks.
  cXObject::sPresentationHooks.debugOption = saved;
  EXPECT_FALSE(facingOut->IsCollisionWallOnly());
  EXPECT_EQ(facingOut->GetWallModelId(), FaceModelId("WALL_STRAIGHT"));
}

TEST_F(EIWallPartTest, ALoneWallIsCappedAtBothEnds) {
  // y = 6 lies beyond both boxes, which end at y = 3, so the wall has no room on either side.
  AddTestWall(Layer(), 3, 6, 1, kWallXMinus);
  auto lone = Face(3, 6, kWallXMinus);
  EXPECT_EQ(lone->GetWallModelId(), 0u) << "outdoors: collision only";
  // Starts away from 0 so that the later check proves the call wrote the angle.
  float angle = 1.0f;
  TileWalls walls = Layer().GetWallTile(CTilePt(3, 6, 1));
  lone->SetWallModelId(CTilePt(3, 6, 1), walls, kWallXMinus, 0, angle, m_lot->GetTileDataSet());
  EXPECT_EQ(lone->GetWallModelId(), FaceModelId("WALL_STRAIGHT_BOTHCAP"));
  EXPECT_EQ(angle, 0.0f);
  // Its face across (segment 4 of x = 2) is the bottom-right test: capped at both ends too.
  TileWalls across = Layer().GetWallTile(CTilePt(2, 6, 1));
  lone->SetWallModelId(CTilePt(2, 6, 1), across, kWallXPlus, 0, angle, m_lot->GetTileDataSet());
  EXPECT_EQ(lone->GetWallModelId(), FaceModelId("WALL_STRAIGHT_BOTHCAP"));
  // The opposite face has the same model turned by half a turn.
  EXPECT_FLOAT_EQ(angle, -3.14159265f);
}

TEST_F(EIWallPartTest, ADoorWithoutItsObjectUsesThePlainRowAndKeepsItsStyle) {
  AddTestWall(Layer(), 3, 6, 1, kWallXMinus, 3);
  TileWalls walls = Layer().GetWallTile(CTilePt(3, 6, 1));
  EIWallPart part;
  float angle = 0.0f;
  part.SetWallModelId(CTilePt(3, 6, 1), walls, kWallXMinus, 0, angle, m_lot->GetTileDataSet());
  EXPECT_EQ(part.GetWallModelId(), FaceModelId("WALL_STRAIGHT_BOTHCAP"));
  EXPECT_FALSE(part.IsDoor());
  EXPECT_EQ(walls.GetStyle(kWallXMinus), 3) << "no object walked: the style stays";
  // A window without any object keeps the plain row as well.
  walls.SetStyle(22, kWallXMinus);
  part.SetWallModelId(CTilePt(3, 6, 1), walls, kWallXMinus, 0, angle, m_lot->GetTileDataSet());
  EXPECT_EQ(part.GetWallModelId(), FaceModelId("WALL_STRAIGHT_BOTHCAP"));
  EXPECT_FALSE(part.IsWindow());
}

TEST_F(EIWallPartTest, EachFaceLooksIntoItsTileInWorldOrder) {
  // World order exchanges x and y: the tile (4, 2) is centred on (2, 4); a face looks into its
  // own tile from the tile's edge.
  struct Case {
    TileWallsSegment segment;
    float nx, ny;
  };
  for (const Case& c : {Case{1, 0.0f, 1.0f}, Case{2, 1.0f, 0.0f}, Case{4, 0.0f, -1.0f},
                        Case{8, -1.0f, 0.0f}}) {
    auto face = Face(4, 2, c.segment);
    EXPECT_NEAR(face->GetNormal().x, c.nx, 1e-5f) << c.segment;
    EXPECT_NEAR(face->GetNormal().y, c.ny, 1e-5f) << c.segment;
    // The plane passes half a tile from the centre, towards the segment's edge.
    EXPECT_NEAR(face->GetPlaneDist(), c.nx * 2.0f + c.ny * 4.0f - 0.5f, 1e-5f) << c.segment;
  }
}

TEST_F(EIWallPartTest, AFaceSeenFromBehindIsCulledAndNotVisible) {
  auto face = Face(4, 2, kWallXMinus);
  E3DWindow window;
  window.SetProjection(60.0f, 4.0f / 3.0f, 1.0f, 100.0f);
  // The face lies in the plane y = 3.5 and looks along +y, so an eye at y = -6 is 9.5 behind it,
  // and the later eye at y = 12 is 8.5 in front.
  window.SetLookAt(EVec3(2.0f, -6.0f, 2.0f), EVec3(2.0f, 4.0f, 1.0f), EVec3(0.0f, 0.0f, 1.0f));
  // The result is 1 although the face is culled, so it cannot be read as "will be drawn".
  EXPECT_EQ(face->VisibilityTest(window), 1);
  EXPECT_TRUE(face->IsFaceCulled());
  EXPECT_FALSE(face->GetVisible(0));
  window.SetLookAt(EVec3(2.0f, 12.0f, 2.0f), EVec3(2.0f, 4.0f, 1.0f), EVec3(0.0f, 0.0f, 1.0f));
  // The culled flag belongs to the last test made; moving the camera alone does not renew it.
  face->VisibilityTest(window);
  EXPECT_FALSE(face->IsFaceCulled());
}

TEST_F(EIWallPartTest, DisplayStatesAndOpacity) {
  auto face = Face(4, 2, kWallXMinus);
  EXPECT_EQ(face->GetStateMask(), -1) << "before any state every slot is drawn";
  EXPECT_TRUE(face->IsOpaque());
  face->SetWallState(2);
  EXPECT_EQ(face->GetStateMask(), 0x221);
  EXPECT_TRUE(face->IsDown());
  EXPECT_FALSE(face->IsOpaque());
  face->SetWallState(0);
  EXPECT_EQ(face->GetStateMask(), 0x25F);
  EXPECT_TRUE(face->IsOpaque());
  // The state is still 0 here, so the alpha alone ends the opacity.
  face->SetInstAlpha(0.5f);
  EXPECT_FALSE(face->IsOpaque());
}

TEST_F(EIWallPartTest, PointsAcrossTheFace) {
  struct Case {
    TileWallsSegment segment;
    int side;
    int px, py, qx, qy;
  };
  // A straight face goes from its own tile to the one across the edge, as from (4, 4) to (3, 4)
  // for segment 1. A diagonal goes between two corner neighbours, and its two sides give the same
  // pair in opposite order.
  const Case cases[] = {
      {1, 0, 4, 4, 3, 4},       {2, 0, 4, 4, 4, 3},       {4, 0, 4, 4, 5, 4},
      {8, 0, 4, 4, 4, 5},       {0x20, 1, 5, 3, 3, 5},    {0x10, 2, 3, 3, 5, 5},
      {0x20, 3, 3, 5, 5, 3},    {0x10, 4, 5, 5, 3, 3},
  };
  for (const Case& c : cases) {
    EIWallPart part(c.segment, c.side, CTilePt(4, 4, 2), false);
    CTilePt p, q;
    part.GetPoints(p, q, true);
    EXPECT_EQ(p, CTilePt(c.px, c.py, 2)) << c.segment << " side " << c.side;
    EXPECT_EQ(q, CTilePt(c.qx, c.qy, 2)) << c.segment << " side " << c.side;
    EXPECT_EQ(q.GetLevel(), 2);
  }
}

}  // namespace
