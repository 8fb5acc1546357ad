#include "game/simulator/routing/RoomPartition.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/simulator/objects/CCollisionGrid.h"
#include "game/simulator/routing/Path.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileWorldTestBits.h"

namespace {

constexpr int kLotX = 4;
constexpr int kLotY = 6;

// A raw world point at the given fraction (sixteenths) of a local tile of the test lot.
IPoint LotPoint(int x, int y, int fx = 8, int fy = 8) {
  return IPoint{(x + kLotX) * 16 + fx, (y + kLotY) * 16 + fy};
}

// The largest penalty of a rectangle holding the point; -1 for none.
int32_t PenaltyAt(const std::vector<PenaltyRect>& rects, IPoint p) {
  int32_t worst = -1;
  for (const PenaltyRect& r : rects)
    if (r.PointIn(p) && r.penalty > worst) worst = r.penalty;
  return worst;
}

bool HasRect(const std::vector<PenaltyRect>& rects, int32_t l, int32_t t, int32_t r, int32_t b,
             int32_t penalty) {
  for (const PenaltyRect& x : rects)
    if (x.left == l && x.top == t && x.right == r && x.bottom == b && x.penalty == penalty)
      return true;
  return false;
}

}  // namespace

// A lot with one walled room over local tiles (2..5, 2..5) and a partial wall inside it along
// x = 4 tiles: solid beside tile (3, 2), a door opening beside tile (3, 3), open below.
class RoomPartitionTest : public TileWorldTest {
 protected:
  void SetUp() override {
    TileWorldTest::SetUp();
    m_lot = AddLot(kLotX, kLotY, 12, 12);
    CWallArray& walls = m_lot->GetTileDataSet()->GetWallLayer();
    AddTestBox(walls, 2, 2, 5, 5, 1);
    AddTestWall(walls, 3, 2, 1, kWallXPlus);
    AddTestWall(walls, 3, 3, 1, kWallXPlus, 3);
    m_rooms = m_lot->GetRoomManager();
    m_rooms->ComputeRooms();
    m_roomId = m_lot->GetTileDataSet()->GetRoomLayer().GetLocal(3, 3, 1);
    ASSERT_NE(0, m_roomId);
  }

  LogicalLot* m_lot = nullptr;
  RoomManager* m_rooms = nullptr;
  unsigned char m_roomId = 0;
};

TEST_F(RoomPartitionTest, SolidWallIsImpassableInsideABandAndADoorIsAStripOnly) {
  std::vector<PenaltyRect> rects;
  BuildRoomPartition(m_rooms, m_roomId, &rects, false);
  // The +x wall of tile (3, 2) is the line x = 4 tiles from y = 2 to 3, in world units
  // x = 128, y = 128 to 144: a person-wide impassable strip and a band 6 further on every side.
  const int32_t wx = (4 + kLotX) * 16, wy = (2 + kLotY) * 16;
  EXPECT_TRUE(HasRect(rects, wx - 3, wy - 3, wx + 3, wy + 19, PenaltyRect::kImpassable));
  EXPECT_TRUE(HasRect(rects, wx - 9, wy - 9, wx + 9, wy + 25, 50));
  // The door's line beside tile (3, 3) is a penalty-50 strip 6 across the wall, grown by 3.
  EXPECT_TRUE(HasRect(rects, wx - 9, wy + 13, wx + 9, wy + 35, 50));
  EXPECT_EQ(50, PenaltyAt(rects, IPoint{wx, wy + 24}));  // the door opening's centre
  EXPECT_EQ(PenaltyRect::kImpassable, PenaltyAt(rects, IPoint{wx, wy + 8}));
  // Inside the room beside the wall: the band only; in the middle: nothing.
  EXPECT_EQ(50, PenaltyAt(rects, IPoint{wx - 7, wy + 8}));
  EXPECT_EQ(-1, PenaltyAt(rects, LotPoint(2, 4, 14, 15)));
}

TEST_F(RoomPartitionTest, TilesOutsideTheRoomAndTheBorderAreImpassable) {
  std::vector<PenaltyRect> rects;
  BuildRoomPartition(m_rooms, m_roomId, &rects, false);
  // The bound is the room grown by one tile, (1..6, 1..6); the border the ring beyond it.
  for (IPoint p : {LotPoint(1, 1), LotPoint(6, 4), LotPoint(0, 0), LotPoint(7, 7), LotPoint(3, 0)})
    EXPECT_EQ(PenaltyRect::kImpassable, PenaltyAt(rects, p)) << p.x << "," << p.y;
  // After the final growth the border column is exactly the tiles x = 0, y = 0 to 7.
  EXPECT_TRUE(HasRect(rects, (kLotX + 0) * 16, (kLotY + 0) * 16, (kLotX + 1) * 16,
                      (kLotY + 8) * 16, PenaltyRect::kImpassable));
  // A tile marked not routable inside the room is blocked too.
  m_lot->GetTileDataSet()->GetFlagLayer().SetLocal(4, 4, 1, kTileNotRoutable);
  rects.clear();
  BuildRoomPartition(m_rooms, m_roomId, &rects, false);
  EXPECT_EQ(PenaltyRect::kImpassable, PenaltyAt(rects, LotPoint(4, 4)));
  EXPECT_EQ(-1, PenaltyAt(rects, LotPoint(2, 4, 14, 15)));
}

TEST_F(RoomPartitionTest, DiagonalWallIsThreeSquaresInsideBands) {
  AddTestWall(m_lot->GetTileDataSet()->GetWallLayer(), 4, 4, 1, kWallDiagonal10);
  std::vector<PenaltyRect> rects;
  BuildRoomPartition(m_rooms, m_roomId, &rects, false);
  const IPoint low = LotPoint(4, 4, 0, 16), mid = LotPoint(4, 4), high = LotPoint(4, 4, 16, 0);
  for (IPoint c : {low, mid, high}) {
    EXPECT_TRUE(HasRect(rects, c.x - 4, c.y - 4, c.x + 4, c.y + 4, PenaltyRect::kImpassable));
    EXPECT_TRUE(HasRect(rects, c.x - 10, c.y - 10, c.x + 10, c.y + 10, 50));
  }
}

TEST_F(RoomPartitionTest, RoomKeepsItsPartitionUntilThePartitionsAreCleared) {
  Room* room = m_rooms->GetRoom(m_roomId);
  ASSERT_NE(nullptr, room);
  std::vector<PenaltyRect>* partition = room->GetPartition();
  const size_t built = partition->size();
  ASSERT_GT(built, 4u);
  EXPECT_EQ(built, room->GetPartition()->size());  // not built twice
  m_rooms->ClearRoomPartitions();
  EXPECT_TRUE(partition->empty());
  EXPECT_EQ(built, room->GetPartition()->size());
}

TEST_F(RoomPartitionTest, SearchInTheRoomStaysOffItsWalls) {
  std::vector<PenaltyRect> room;
  BuildRoomPartition(m_rooms, m_roomId, &room, false);
  room.push_back(PenaltyRect(LotPoint(3, 2, 0, 0).x, LotPoint(3, 2, 0, 0).y,
                             LotPoint(4, 4, 0, 0).x, LotPoint(4, 4, 0, 0).y,
                             PenaltyRect::kImpassable));  // a counter in the way
  std::vector<PenaltyRect> objects;
  std::vector<PenaltyRect> goals = {PenaltyRect(LotPoint(5, 3).x, LotPoint(5, 3).y,
                                                LotPoint(5, 3).x + 1, LotPoint(5, 3).y + 1, 0)};
  CCollisionGrid grid;
  ASSERT_TRUE(grid.Initialize(32, 1024));
  grid.AddRectsToBuckets(objects);
  grid.AddRectsToBuckets(room);
  RoutingParams params;
  params.goalRects = &goals;
  params.objectRects = &objects;
  params.roomRects = &room;
  params.start = LotPoint(2, 3);
  params.smooth = true;
  params.collisionGrid = &grid;
  Path path;
  path.InitPath(&params);
  for (int i = 0; i < 10000 && !path.PathComplete(); ++i) path.AdvancePath();
  ASSERT_TRUE(path.PathComplete());
  ASSERT_EQ(0, path.GetChosenGoal());
  for (const IPoint& p : path.GetFinalPath())
    EXPECT_NE(PenaltyRect::kImpassable, PenaltyAt(room, p)) << p.x << "," << p.y;
  EXPECT_EQ(LotPoint(5, 3).x, path.GetFinalPath().back().x);
}
