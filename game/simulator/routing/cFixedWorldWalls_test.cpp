/*
 * Checks the wall tests of object placement and the undo of walls and floors on a lot of 16 by 16
 * tiles whose first tile is world tile (4, 4). The placement tests run tables of cases, putting up
 * one set of walls per case and comparing the result, and for the wall flags also gPlacementError.
 * They call the object hooks too, which have to give the same answers as the functions. The undo
 * tests first make the lot active, then take a snapshot, edit and undo several times, since each
 * undo exchanges the layer with its buffer.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/CWallArray.h"
#include "game/simulator/routing/MultiLevelArray.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileWorldTestBits.h"
#include "game/simulator/routing/cFixedWorld.h"

class WallCheckTest : public TileWorldTest {
 protected:
  void SetUp() override {
    TileWorldTest::SetUp();
    m_lot = AddLot(kLotX, kLotY, 16, 16);
  }
  // This layer is addressed by the lot's local tiles: world tile (10, 10) is local tile (6, 6).
  CWallArray& Walls() { return m_lot->GetTileDataSet()->GetWallLayer(); }
  static constexpr int kLotX = 4, kLotY = 4;
  LogicalLot* m_lot = nullptr;
};

namespace {

// A rectangle of sixteenths of a tile: left, top, right (exclusive), bottom (exclusive).
FTileRect Rect(int left, int top, int right, int bottom) {
  // FInt takes the raw value here, so 150 is 9 tiles and 6 sixteenths.
  FTileRect r;
  r.left = FInt(left), r.top = FInt(top), r.right = FInt(right), r.bottom = FInt(bottom);
  return r;
}

}  // namespace

TEST_F(WallCheckTest, WallFlagsAskTheTilesWallsInTheObjectsFrame) {
  struct Case {
    TileWallsSegment walls;
    WallStyle style;
    int facing;
    int flags;
    bool passes;
    int error;
  };
  // With facing 4 the walls make two quarter turns, so a wall on 0x02 lands on side 3: side 0
  // lacks its wall (6), and 0x0400 forbids the one on side 3 (7). The flags 0x00C0 join needing a
  // diagonal with allowing one, as the need alone would fail with 7 on a diagonal tile.
  const Case cases[] = {
      // A wall needed on side 0 (segment 0x02 when facing 0).
      {kWallYMinus, 1, 0, 0x0001, true, 0},
      {kWallYMinus, 1, 4, 0x0001, false, 6},
      {kWallYMinus, 1, 6, 0x0001, false, 6},
      {0, 0, 0, 0x0001, false, 6},
      // Side 1 facing 2 is the world's segment 0x02.
      {kWallYMinus, 1, 2, 0x0008, true, 0},
      // Fences count only with 0x1000; doors never, windows always.
      {kWallYMinus, 2, 0, 0x0001, false, 22},
      {kWallYMinus, 2, 0, 0x1001, true, 0},
      {kWallYMinus, 3, 0, 0x0001, false, 22},
      {kWallYMinus, 22, 0, 0x0001, true, 0},
      // A wall where none may stand.
      {0, 0, 0, 0x0100, true, 0},
      {kWallYMinus, 1, 0, 0x0100, false, 7},
      {kWallYMinus, 1, 4, 0x0400, false, 7},
      {kWallYMinus, 1, 4, 0x0200, true, 0},
      // Corners.
      {kWallXMinus | kWallYMinus, 1, 0, 0x0020, true, 0},
      {kWallYMinus, 1, 0, 0x0020, false, 4},
      {kWallXMinus | kWallXPlus, 1, 0, 0x0020, false, 4},
      {kWallXPlus | kWallYPlus, 1, 0, 0x0010, false, 5},
      // Diagonals, tested before anything else (also with no other flag).
      {kWallDiagonal10, 1, 0, 0x0000, false, 7},
      {kWallDiagonal10, 1, 0, 0x0080, true, 0},
      {kWallDiagonal20, 1, 0, 0x00C0, true, 0},
      {0, 0, 0, 0x0040, false, 23},
      {0, 0, 0, 0x0000, true, 0},
  };
  const FTilePt at(kLotX + 6, kLotY + 6);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "walls " << c.walls << " style " << c.style << " facing "
                                    << c.facing << " flags " << c.flags);
    Walls().ClearWalls();
    if (c.walls != 0) AddTestWall(Walls(), 6, 6, 1, c.walls, c.style);
    // A passing check does not write the code, so an earlier failure would otherwise show up here.
    gPlacementError = 0;
    EXPECT_EQ(CheckWallFlags(at, 1, c.facing, c.flags), c.passes);
    EXPECT_EQ(gPlacementError, c.error);
  }
  // The objects reach the same check.
  ASSERT_NE(cXObject::sWorldHooks.checkWallFlags, nullptr);
  // The last case left the tile bare, so asking for a diagonal has to fail.
  EXPECT_FALSE(cXObject::sWorldHooks.checkWallFlags(at, 1, 0, 0x0040));
}

TEST_F(WallCheckTest, ATileBesideTheWorldsBorderFailsEveryWallTest) {
  LogicalLot* edge = AddLot(0, 22, 6, 6);
  // Local (2, 2) is world tile (2, 24). The wall satisfies side 0, so the failure below can come
  // only from the bounds.
  AddTestWall(edge->GetTileDataSet()->GetWallLayer(), 2, 2, 1, kWallYMinus);
  gPlacementError = 0;
  // World tile (2, 24): the tile across its x - 1 edge, (1, 24), is out of bounds.
  EXPECT_FALSE(CheckWallFlags(FTilePt(2, 24), 1, 0, 0x0001));
  EXPECT_EQ(gPlacementError, 7);
  gPlacementError = 0;
  // One tile further in, the x - 1 neighbour is (2, 24), which is within bounds.
  EXPECT_TRUE(CheckWallFlags(FTilePt(3, 24), 1, 0, 0x0100 | 0x0800));
}

TEST_F(WallCheckTest, OnlyAWallInsideTheRectangleCutsIt) {
  // The rectangles that start or end exactly on a wall's line expect no cut. Style 3, a door, does
  // not cut either, while the fence style 2 does.
  struct Case {
    TileWallsSegment segment;
    WallStyle style;
    FTileRect rect;
    bool cuts;
  };
  // The walls stand on world tile (10, 10): edge 0x01 on x = 160, edge 0x02 on y = 160, diagonal
  // 0x10 on x + y = 336, diagonal 0x20 on y - x = 0.
  const Case cases[] = {
      {kWallXMinus, 1, Rect(150, 162, 170, 170), true},
      {kWallXMinus, 1, Rect(160, 162, 176, 170), false},
      {kWallXMinus, 1, Rect(144, 162, 160, 170), false},
      {kWallXMinus, 3, Rect(150, 162, 170, 170), false},
      {kWallXMinus, 2, Rect(150, 162, 170, 170), true},
      {kWallYMinus, 1, Rect(162, 150, 170, 170), true},
      {kWallYMinus, 1, Rect(162, 160, 170, 170), false},
      {kWallDiagonal10, 1, Rect(160, 160, 176, 176), true},
      {kWallDiagonal10, 1, Rect(160, 160, 168, 168), false},
      {kWallDiagonal10, 1, Rect(168, 168, 176, 176), false},
      {kWallDiagonal20, 1, Rect(160, 160, 176, 176), true},
      {kWallDiagonal20, 1, Rect(168, 160, 176, 168), false},
      {kWallDiagonal20, 1, Rect(160, 168, 168, 176), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "segment " << c.segment << " style " << c.style << " ["
                                    << c.rect.left.Raw() << ", " << c.rect.top.Raw() << ", "
                                    << c.rect.right.Raw() << ", " << c.rect.bottom.Raw() << ")");
    Walls().ClearWalls();
    AddTestWall(Walls(), 10 - kLotX, 10 - kLotY, 1, c.segment, c.style);
    // SectWall takes a pointer to a mutable rectangle, so the constant case is copied first.
    FTileRect rect = c.rect;
    EXPECT_EQ(SectWall(&rect, 1), c.cuts);
    EXPECT_EQ(cXObject::sWorldHooks.sectWall(c.rect, 1), c.cuts);
  }
}

TEST_F(WallCheckTest, TwoWallUndosGiveBackTheStateBeforeTheFirst) {
  EXPECT_EQ(World().CreateWallUndoBuffer(), nullptr);  // no active lot
  World().PrepareWallUndoBuffer(nullptr);
  EXPECT_EQ(World().GetWallUndoBuffer(), nullptr);
  // The undo works on the active lot's walls, while a commit rebuilds the rooms of the player's
  // lot. Both have to be this lot for the room counts to follow the walls.
  m_layout->SetActiveLogicalLot(m_lot);
  m_layout->SetPlayerLogicalLot(m_lot);
  RoomManager* rooms = m_lot->GetRoomManager();
  rooms->ComputeRooms();
  ASSERT_EQ(rooms->GetRoomCount(), 1);

  World().PrepareWallUndoBuffer(nullptr);  // the empty lot
  ASSERT_NE(World().GetWallUndoBuffer(), nullptr);
  // The closed box adds a room to the single one of the empty lot. The snapshot above was taken
  // without it.
  AddTestBox(Walls(), 2, 2, 4, 4, 1);
  World().CommitWallChanges();
  EXPECT_EQ(rooms->GetRoomCount(), 2);
  const CTilePt corner(kLotX + 2, kLotY + 2, 1);

  World().UndoWallChanges();
  EXPECT_FALSE(World().GetWall(corner).HasWall());
  EXPECT_EQ(rooms->GetRoomCount(), 1);
  // The first undo put the box into the buffer, so this one brings back its walls and its room.
  World().UndoWallChanges();
  EXPECT_TRUE(World().GetWall(corner).HasWall(kWallXMinus | kWallYMinus));
  EXPECT_EQ(rooms->GetRoomCount(), 2);
  World().UndoWallChanges();
  EXPECT_FALSE(World().GetWall(corner).HasWall());

  // A buffer made apart belongs to its caller; without one the world's buffer goes.
  CWallArray* apart = World().CreateWallUndoBuffer();
  ASSERT_NE(apart, nullptr);
  EXPECT_EQ(apart->GetXPos(), Walls().GetXPos());
  World().DestroyWallUndoBuffer(apart);
  EXPECT_NE(World().GetWallUndoBuffer(), nullptr);
  World().DestroyWallUndoBuffer(nullptr);
  EXPECT_EQ(World().GetWallUndoBuffer(), nullptr);
  // The third undo left the lot empty and the box in the buffer. Had the buffer survived, the box
  // would return here.
  World().UndoWallChanges();  // nothing to undo
  EXPECT_FALSE(World().GetWall(corner).HasWall());
  m_layout->SetPlayerLogicalLot(nullptr);
  m_layout->SetActiveLogicalLot(nullptr);
}

TEST_F(WallCheckTest, FloorUndoExchangesTheFloorsWithoutNewRooms) {
  // An active lot is enough here, because the floor undo rebuilds no rooms.
  m_layout->SetActiveLogicalLot(m_lot);
  CFloorArray* floors = World().GetFloorLayer();
  ASSERT_NE(floors, nullptr);
  floors->SetLocal(3, 3, 1, 7);
  World().PrepareFloorUndoBuffer();
  // The snapshot holds 7 and the layer now 9, so the undos below give 7 and then 9 again.
  floors->SetLocal(3, 3, 1, 9);
  World().UndoFloorChanges();
  EXPECT_EQ(floors->GetLocal(3, 3, 1), 7);
  World().UndoFloorChanges();
  EXPECT_EQ(floors->GetLocal(3, 3, 1), 9);
  World().DestroyFloorUndoBuffer();
  EXPECT_EQ(World().GetFloorUndoBuffer(), nullptr);
  // Without a buffer the undo returns early and the 9 stays, where an exchange would have given 7.
  World().UndoFloorChanges();
  EXPECT_EQ(floors->GetLocal(3, 3, 1), 9);
  m_layout->SetActiveLogicalLot(nullptr);
}
