/*
 * Lays walls on small tile lots, runs ComputeLayersData and checks what it leaves in the room
 * layer, the flag layer and the manager's rooms. Id 0 is the outside room and walled regions count
 * up from 1. A tile cut by a diagonal may belong to two rooms, so its layer byte is the marker 251
 * and the manager keeps the two halves. The last two tests skip the computation and drive the
 * manager and its rooms directly, which lets them choose the ids and the order of calls.
 */
#include "game/simulator/routing/RoomManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/TileWorldTestBits.h"

namespace {

unsigned char RoomByte(const TileDataSet& data, int x, int y, int level = 1) {
  return data.GetRoomLayer().GetLocal(x, y, level);
}

unsigned char FlagByte(const TileDataSet& data, int x, int y, int level = 1) {
  return data.GetFlagLayer().GetLocal(x, y, level);
}

// Counts repeats instead of stopping at the first match, because a room that owns both halves of a
// diagonal tile lists that tile twice.
int CountInList(const Room& room, int x, int y, int level = 1) {
  const auto& tiles = room.GetTileList();
  return int(std::count_if(tiles.begin(), tiles.end(), [&](const CTilePt& t) {
    return t.GetX() == x && t.GetY() == y && t.GetLevel() == level;
  }));
}

// Two rooms side by side in one box: (2..3, 2..3) and (4..5, 2..3), parted by a wall or fence.
void PartedBox(TileDataSet& data, WallStyle partition) {
  AddTestBox(data.GetWallLayer(), 2, 2, 5, 3, 1);
  // The partition sits on the +x edge of column 3, so columns 2 and 3 fall on one side and columns
  // 4 and 5 on the other.
  for (int y = 2; y <= 3; ++y) AddTestWall(data.GetWallLayer(), 3, y, 1, kWallXPlus, partition);
}

}  // namespace

TEST(RoomComputationTest, LotWithoutWallsIsOneOutsideRoomOnEveryLevel) {
  TileDataSet data(6, 5, 0, 0, 2, CTilePt(0, 0, 1));
  data.GetFlagLayer().Clear(0x12);  // 0x02 goes, 0x10 stays
  RoomManager manager;
  data.ComputeLayersData(manager);
  EXPECT_EQ(1, manager.GetRoomCount());
  const Room* outside = manager.GetRoom(static_cast<unsigned char>(0));
  ASSERT_NE(nullptr, outside);
  // 6 by 5 tiles on 2 levels make 60 entries: the one outside room spans both levels.
  EXPECT_EQ(60u, outside->GetTileList().size());
  EXPECT_TRUE(outside->IsOutside());
  EXPECT_EQ(0, manager.GetMaxRoomId());
  for (int level = 1; level <= 2; ++level) {
    for (int x = 0; x < 6; ++x) {
      for (int y = 0; y < 5; ++y) {
        SCOPED_TRACE(testing::Message() << x << "," << y << " level " << level);
        EXPECT_EQ(0, RoomByte(data, x, y, level));
        // Every tile the computation assigns is buildable, but the outside room's above level 1.
        EXPECT_EQ(level == 1 ? 0x15 : 0x14, FlagByte(data, x, y, level));
      }
    }
  }
}

TEST(RoomComputationTest, FencedRoomsShareALightingGroupWalledRoomsDoNot) {
  // Both partition styles must split the box into the same two rooms; only the lighting groups
  // differ, a fence joining them and a wall parting them.
  for (WallStyle partition : {WallStyle(2), WallStyle(1)}) {
    SCOPED_TRACE(partition == 2 ? "fence" : "wall");
    TileDataSet data(8, 6, 0, 0, 1, CTilePt(0, 0, 1));
    PartedBox(data, partition);
    RoomManager manager;
    RoomManager::SetPlayerLotInstance(&manager);  // its room styles are reset too
    data.ComputeLayersData(manager);
    ASSERT_EQ(3, manager.GetRoomCount());
    const unsigned char left = RoomByte(data, 2, 2);
    const unsigned char right = RoomByte(data, 5, 3);
    EXPECT_EQ(1, left);
    EXPECT_EQ(2, right);
    // Tiles in the opposite corner of each half carry the same id, so the fill reached the whole 2
    // by 2 area and stopped at the partition.
    EXPECT_EQ(left, RoomByte(data, 3, 3));
    EXPECT_EQ(right, RoomByte(data, 4, 2));
    EXPECT_EQ(0, RoomByte(data, 1, 2));
    const Room* a = manager.GetRoom(left);
    const Room* b = manager.GetRoom(right);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(4u, a->GetTileList().size());
    EXPECT_FALSE(a->IsOutside());
    // An inside tile gets 0x01 without the 0x04 that tiles of the outside room carry.
    EXPECT_EQ(0x01, FlagByte(data, 2, 2));
    if (partition == 2) {
      EXPECT_EQ(a->GetLightingGroup(), b->GetLightingGroup());
    } else {
      EXPECT_NE(a->GetLightingGroup(), b->GetLightingGroup());
    }
    EXPECT_NE(0, a->GetLightingGroup());
    EXPECT_EQ(4, a->GetLightingFlag(0));
    EXPECT_EQ(0, manager.GetRoom(static_cast<unsigned char>(0))->GetLightingFlag(1));
    RoomManager::SetPlayerLotInstance(nullptr);
  }
}

TEST(RoomComputationTest, SplitDiagonalKeeps251AndSitsInBothRooms) {
  // A room over (2..4, 2..4) whose corner (4, 4) is cut by a diagonal 0x10: its side 4 is inside,
  // its side 2 outside.
  TileDataSet data(8, 8, 0, 0, 1, CTilePt(0, 0, 1));
  CWallArray& walls = data.GetWallLayer();
  for (int x = 2; x <= 4; ++x) AddTestWall(walls, x, 2, 1, kWallYMinus);
  for (int y = 2; y <= 4; ++y) AddTestWall(walls, 2, y, 1, kWallXMinus);
  // The +x and +y walls stop short of tile (4, 4), so the diagonal alone closes that corner;
  // without it the room would be open to the outside.
  for (int y = 2; y <= 3; ++y) AddTestWall(walls, 4, y, 1, kWallXPlus);
  for (int x = 2; x <= 3; ++x) AddTestWall(walls, x, 4, 1, kWallYPlus);
  AddTestWall(walls, 4, 4, 1, kWallDiagonal10);
  RoomManager manager;
  data.ComputeLayersData(manager);

  // 251 stands for no room. It tells the reader to ask ResolveDiagonal which room lies on which
  // side.
  EXPECT_EQ(251, RoomByte(data, 4, 4));
  unsigned char first = 0, second = 0;
  Room::Sides firstSide = Room::kSideNone, secondSide = Room::kSideNone;
  // The halves come back in the order they were recorded, the outside room's first, and their
  // sides are opposite: 2 pairs with 4.
  ASSERT_TRUE(manager.ResolveDiagonal(CTilePt(4, 4, 1), &first, &second, &firstSide, &secondSide));
  EXPECT_EQ(0, first);
  EXPECT_EQ(Room::kSide2, firstSide);
  EXPECT_EQ(1, second);
  EXPECT_EQ(Room::kSide4, secondSide);
  const Room* outside = manager.GetRoom(static_cast<unsigned char>(0));
  const Room* inside = manager.GetRoom(static_cast<unsigned char>(1));
  ASSERT_NE(nullptr, outside);
  ASSERT_NE(nullptr, inside);
  EXPECT_EQ(1, CountInList(*outside, 4, 4));
  EXPECT_EQ(1, CountInList(*inside, 4, 4));
  EXPECT_EQ(9u, inside->GetTileList().size());  // eight whole tiles and one half
  EXPECT_EQ(1, RoomByte(data, 3, 4));
  // Points on either side of the diagonal resolve to their room.
  EXPECT_EQ(1, data.ResolveRoomID(FTilePt(FInt(16 * 4 + 2), FInt(16 * 4 + 2)), 1));
  // Offsets are sixteenths of a tile and this diagonal joins (0, 16) to (16, 0). The point (2, 2)
  // sums to 4, below 16, and lies inside; (14, 14) sums to 28 and lies outside.
  EXPECT_EQ(0, data.ResolveRoomID(FTilePt(FInt(16 * 4 + 14), FInt(16 * 4 + 14)), 1));
}

TEST(RoomComputationTest, DiagonalWithBothHalvesInOneRoomTakesItsId) {
  TileDataSet data(8, 8, 0, 0, 1, CTilePt(0, 0, 1));
  AddTestBox(data.GetWallLayer(), 2, 2, 5, 5, 1);
  // This diagonal stands free in the middle of the box, so the region runs around its ends and
  // reaches both halves.
  AddTestWall(data.GetWallLayer(), 3, 3, 1, kWallDiagonal20);
  RoomManager manager;
  data.ComputeLayersData(manager);
  EXPECT_EQ(1, RoomByte(data, 3, 3));
  EXPECT_TRUE(manager.GetDiagonals().empty());
  const Room* room = manager.GetRoom(static_cast<unsigned char>(1));
  ASSERT_NE(nullptr, room);
  EXPECT_EQ(2, CountInList(*room, 3, 3));  // one entry a half
  // The box has 4 by 4 tiles: 15 whole ones give an entry each and the diagonal tile gives two.
  EXPECT_EQ(17u, room->GetTileList().size());
}

TEST(RoomComputationTest, MoreRegionsThanRoomIdsJoinTheOutsideRoom) {
  // 20 by 13 single-tile cells: 260 walled regions besides the outside.
  constexpr int kCellsX = 20;
  constexpr int kCellsY = 13;
  TileDataSet data(kCellsX + 4, kCellsY + 4, 0, 0, 1, CTilePt(0, 0, 1));
  CWallArray& walls = data.GetWallLayer();
  for (int x = 2; x < 2 + kCellsX; ++x) {
    for (int y = 2; y < 2 + kCellsY; ++y) {
      AddTestWall(walls, x, y, 1, kWallXMinus);
      AddTestWall(walls, x, y, 1, kWallYMinus);
      AddTestWall(walls, x, y, 1, kWallXPlus);
      AddTestWall(walls, x, y, 1, kWallYPlus);
    }
  }
  RoomManager manager;
  data.ComputeLayersData(manager);
  // Only the walled cells are scanned, so a 0 here is a cell that got no id of its own, not the
  // open ground around them.
  int inOutside = 0;
  int highest = 0;
  for (int x = 2; x < 2 + kCellsX; ++x) {
    for (int y = 2; y < 2 + kCellsY; ++y) {
      const int id = RoomByte(data, x, y);
      highest = std::max(highest, id);
      if (id == 0) ++inOutside;
    }
  }
  // Ids 1 to 250 go to the first 250 cells and the other 10 fall back to room 0. Numbering has to
  // stop there because 251 marks a split tile.
  EXPECT_EQ(250, highest);
  EXPECT_EQ(10, inOutside);
  EXPECT_EQ(250, manager.GetMaxRoomId());
  // Rooms 0 to 250, the outside included.
  EXPECT_EQ(251, manager.GetRoomCount());
  EXPECT_EQ(nullptr, manager.GetRoom(static_cast<unsigned char>(251)));
}

TEST(RoomComputationTest, DegenerateTilesPairTheirHalves) {
  RoomManager manager;
  const CTilePt tile(3, 4, 1);
  EXPECT_TRUE(manager.ProcessDegenerateTile(tile, 2, Room::kSide1));
  unsigned char first = 9, second = 9;
  Room::Sides firstSide = Room::kSideNone, secondSide = Room::kSideNone;
  ASSERT_TRUE(manager.ResolveDiagonal(tile, &first, &second, &firstSide, &secondSide));
  EXPECT_EQ(2, first);
  // 255 means that no room has claimed the other half yet; its side is already known as the
  // opposite of the first, 3 for 1.
  EXPECT_EQ(255, second);
  EXPECT_EQ(Room::kSide3, secondSide);
  EXPECT_TRUE(manager.ProcessDegenerateTile(tile, 5, Room::kSide3));
  ASSERT_TRUE(manager.ResolveDiagonal(tile, &first, &second, &firstSide, &secondSide));
  EXPECT_EQ(5, second);
  // The tile on another level is another tile.
  EXPECT_FALSE(manager.ResolveDiagonal(CTilePt(3, 4, 2), &first, &second, &firstSide, &secondSide));
  // A failed lookup still writes its outputs: the 2 left from the call before becomes 0.
  EXPECT_EQ(0, first);
  // The first room reaching the other half takes the whole tile.
  const CTilePt whole(1, 1, 1);
  manager.ProcessDegenerateTile(whole, 7, Room::kSide2);
  // False reports that the tile is no longer split, and its pair is dropped, so the lookup that
  // follows finds nothing.
  EXPECT_FALSE(manager.ProcessDegenerateTile(whole, 7, Room::kSide4));
  EXPECT_FALSE(manager.ResolveDiagonal(whole, &first, &second, &firstSide, &secondSide));
}

TEST(RoomComputationTest, SingleTileRoomIsOutsideOnlyWithoutItsOwnIdInTheLayer) {
  TileDataSet data(4, 4, 0, 0, 1, CTilePt(0, 0, 1));
  RoomManager manager;
  // The rooms read the room layer through the manager's data set, so it must be set before a room
  // absorbs tiles.
  manager.SetComputingDataSet(&data);
  data.GetRoomLayer().Clear(0);
  Room* stray = manager.GetNewRoom(7);
  // The layer holds 0 at (1, 1), not 7, so this single-tile room counts as outside.
  stray->AbsorbNewRoomList({CTilePt(1, 1, 1)});
  EXPECT_TRUE(stray->IsOutside());
  // The id has to be in the layer before the room absorbs the tile, as that is what keeps room 8
  // from counting as outside.
  data.GetRoomLayer().SetLocal(2, 2, 1, 8);
  Room* own = manager.GetNewRoom(8);
  own->AbsorbNewRoomList({CTilePt(2, 2, 1)});
  EXPECT_FALSE(own->IsOutside());
  manager.SetComputingDataSet(nullptr);
}
