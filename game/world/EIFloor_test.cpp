/*
 * Builds floor tables from small hand-painted lots and checks the resulting strips. Tests write
 * room and floor bytes into the tile layers, run BuildTable, then read the runs from the shade
 * table by pattern; some pass a run on to BuildStrip to count its vertices. The last two go
 * through EIFloor itself, for the strip budget and for the floor instances. The table, the floor
 * map and the pattern services are shared by the whole process, so the fixture empties the table
 * before and after a test and puts the services back at the end.
 */
#include "game/world/EIFloor.h"

#include <gtest/gtest.h>

#include "engine/resource/EResourceManager.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileWorldTestBits.h"
#include "game/world/TilePatterns.h"

namespace {

// The game-wide floor set of the tests: pattern 0 the grass, 1 and 2 plain floors, 3 bare ground
// (kind 10).
FloorTile s_floorSet[4] = {};
// Sized to the full pool constant, because the service hands out only a bare pointer with no
// length.
EFloorTileStrip s_stripPool[EIFloor::kStripPoolSize];

// A lot of 8 rows of 5 columns; rooms and floors set by hand on the layers.
class EIFloorTest : public TileWorldTest {
 protected:
  // Installs the four-entry floor set and the strip pool before a test builds anything. Shader ids
  // are 0x100 plus the pattern number, so a lookup result shows which entry it came from.
  void SetUp() override {
    TileWorldTest::SetUp();
    for (int i = 0; i < 4; ++i) s_floorSet[i].shader = uint32_t(0x100 + i);
    s_floorSet[3].floorType = 10;
    m_saved = GetTilePatternServices();
    // The service is replaced for the whole process; the saved copy is what lets TearDown undo it.
    GetTilePatternServices().floorSet = [](int* count) -> const FloorTile* {
      *count = 4;
      return s_floorSet;
    };
    GetTilePatternServices().tileStripPool = [] { return s_stripPool; };
    m_lot = AddLot(0, 0, 8, 5);
    m_tiles = m_lot->GetTileDataSet();
    EFloorShdTblNode::EmptyTable();
  }
  // The table and floors go while the test's floor set and pool are still installed. Destroying
  // floors here also covers a test that stopped early at a failed ASSERT.
  void TearDown() override {
    EFloorShdTblNode::EmptyTable();
    EIFloor::DestroyFloors();
    GetTilePatternServices() = m_saved;
    m_tiles.reset();
    TileWorldTest::TearDown();
  }
  // Here x is the row and y runs along its columns, all on level 1. Both values are narrowed to a
  // byte, so they must stay within 0 to 255.
  void SetRow(int x, int room, int pattern) {
    for (int y = 0; y < m_tiles->GetYSize(); ++y) {
      m_tiles->GetRoomLayer().SetLocal(x, y, 1, uint8_t(room));
      m_tiles->GetFloorLayer().SetLocal(x, y, 1, uint8_t(pattern));
    }
  }
  const std::vector<EFloorStripInfo>& Strips(int pattern) {
    return EFloorShdTblNode::_eFloorOrderTable[pattern].m_strips;
  }
  // Passing a null ERC builds the vertices without recording them. BuildStrip must clear the first
  // flag once it has put something into the bounds, and the strip is freed before the count is
  // returned.
  int Vertices(const EFloorStripInfo& strip) {
    EFloorTileStrip out;
    EBound3 bounds;
    bool first = true;
    const int n = EFloorShdTblNode::BuildStrip(nullptr, strip, EVec2(0.0f, 0.0f), out, true,
                                               *m_tiles, bounds, first);
    EXPECT_EQ(out.vertexCount, uint32_t(n));
    EXPECT_FALSE(first);
    EFloorShdTblNode::FreeStrip(out);
    return n;
  }

  TilePatternServices m_saved;
  LogicalLot* m_lot = nullptr;
  std::shared_ptr<TileDataSet> m_tiles;
};

TEST_F(EIFloorTest, FiveTilesOfOnePatternInOneRoomGiveOneStripOfTwelveVertices) {
  SetRow(2, 1, 1);
  EFloorShdTblNode::BuildTable(m_tiles, m_lot->GetRoomManager(), nullptr);
  ASSERT_EQ(Strips(1).size(), 1u);
  const EFloorStripInfo& strip = Strips(1).front();
  EXPECT_EQ(strip.row, 2);
  EXPECT_EQ(strip.roomId, 1);
  EXPECT_EQ(strip.col0, 0);
  EXPECT_EQ(strip.col1, 4);
  // A run of full tiles needs two vertices per column edge: 5 tiles have 6 edges, so 12.
  EXPECT_EQ(Vertices(strip), 12);
  EXPECT_EQ(EFloorShdTblNode::_m_nStrips, 1) << "the rows outside any room have no floor";
  ASSERT_EQ(EFloorShdTblNode::m_stripsForLighting[1].size(), 1u);
}

TEST_F(EIFloorTest, ADiagonalWallInTheMiddleGivesTwoStripsOfSevenVertices) {
  SetRow(2, 1, 1);
  for (int y = 3; y < 5; ++y) m_tiles->GetRoomLayer().SetLocal(2, y, 1, 2);
  const CTilePt middle(2, 2, 1);
  // The split tile holds 251 instead of a room number; the rooms of its halves are given through
  // ProcessDegenerateTile below.
  m_tiles->GetRoomLayer().SetLocal(2, 2, 1, 251);
  TileWalls walls = m_tiles->GetWallLayer().GetWallTile(middle);
  walls.AddWall(kWallDiagonal20);
  walls.SetStyle(1, kWallDiagonal20);
  // Both halves carry pattern 1, so the two runs differ by room alone and land in the same
  // pattern's list.
  walls.SetFloorValue(1, 1);
  walls.SetFloorValue(1, 3);
  m_tiles->GetWallLayer().SetWallTile(middle, walls);
  RoomManager* rooms = m_lot->GetRoomManager();
  rooms->ProcessDegenerateTile(middle, 1, Room::kSide3);
  rooms->ProcessDegenerateTile(middle, 2, Room::kSide1);
  EFloorShdTblNode::BuildTable(m_tiles, rooms, nullptr);
  ASSERT_EQ(Strips(1).size(), 2u);
  const EFloorStripInfo& first = Strips(1)[0];
  const EFloorStripInfo& second = Strips(1)[1];
  EXPECT_EQ(first.roomId, 1);
  EXPECT_EQ(first.col0, 0);
  // The half flag shares the value with the column: 2 | 0x8000 is 0x8002, and kColumnMask gives
  // back 2. A run ending in a half has the high flag, one starting in a half the low flag.
  EXPECT_EQ(first.col1, 2 | EFloorShdTblNode::kHalfHigh);
  EXPECT_EQ(second.roomId, 2);
  EXPECT_EQ(second.col0, 2 | EFloorShdTblNode::kHalfLow);
  EXPECT_EQ(second.col1, 4);
  // Two full tiles have 3 edges, so 6 vertices, and the half tile's triangle adds one more.
  EXPECT_EQ(Vertices(first), 7);
  EXPECT_EQ(Vertices(second), 7);
}

// Pattern 3 has kind 10, so in room 1 its run is filed under pattern 0, while in room 0 it yields
// no strip. Row 6 shows that being outside does not by itself drop a floor.
TEST_F(EIFloorTest, BareGroundIsTheEmptyPatternInsideARoomAndNothingOutside) {
  SetRow(2, 1, 3);
  SetRow(4, 0, 3);
  SetRow(6, 0, 1);
  EFloorShdTblNode::BuildTable(m_tiles, m_lot->GetRoomManager(), nullptr);
  EXPECT_TRUE(Strips(3).empty());
  ASSERT_EQ(Strips(0).size(), 1u);
  EXPECT_EQ(Strips(0).front().row, 2);
  EXPECT_EQ(EFloorShdTblNode::PatternShaderId(0), EResourceManager::CalcId("EMPTY", true));
  ASSERT_EQ(Strips(1).size(), 1u) << "an outdoor floor of a plain pattern stays";
  EXPECT_EQ(Strips(1).front().row, 6);
}

// The floor number comes from the lot's tile data (save data): the set's last pattern is drawn,
// one past it is no floor.
TEST_F(EIFloorTest, FloorNumbersOutsideThePatternSetAreNoFloor) {
  SetRow(1, 1, 2);
  // The set has 4 entries, so 4 is the first number past it; 254 is still a valid index of the
  // 255-entry table, so the table's size alone would not reject it.
  SetRow(3, 1, 4);
  SetRow(5, 1, 254);
  EFloorShdTblNode::BuildTable(m_tiles, m_lot->GetRoomManager(), nullptr);
  EXPECT_EQ(Strips(2).size(), 1u);
  EXPECT_TRUE(Strips(4).empty());
  EXPECT_TRUE(Strips(254).empty());
  EXPECT_EQ(EFloorShdTblNode::_m_nStrips, 1);
  EXPECT_EQ(EFloorShdTblNode::PatternShaderId(4), 0u);
  EXPECT_EQ(EFloorShdTblNode::PatternShaderId(3), 0x103u);
}

// Room ids reach 250 but only rooms below 70 have a lighting list.
TEST_F(EIFloorTest, RoomsFromSeventyHaveNoLightingList) {
  EFloorStripInfo strip;
  for (int room : {69, 70, 250}) {
    strip.roomId = uint8_t(room);
    EFloorShdTblNode::AddLightStrip(strip);
  }
  // Only room 69 fits, as the last index of the 70 lists; 70 and 250 would index past the array.
  EXPECT_EQ(EFloorShdTblNode::m_stripsForLighting[69].size(), 1u);
  SetRow(2, 70, 1);
  SetRow(4, 250, 2);
  EFloorShdTblNode::BuildTable(m_tiles, m_lot->GetRoomManager(), nullptr);
  EXPECT_EQ(Strips(1).size(), 1u) << "the floor is drawn all the same";
  EXPECT_EQ(Strips(2).size(), 1u);
  // Still just the strip added by hand: the build put neither room 70 nor room 250 into the last
  // list.
  EXPECT_EQ(EFloorShdTblNode::m_stripsForLighting[69].size(), 1u);
}

TEST_F(EIFloorTest, TheStripBudgetIsFourHundred) {
  for (int runs : {399, 400}) {
    SCOPED_TRACE(runs);
    LogicalLot* lot = AddLot(10, 10, 8, 64);
    std::shared_ptr<TileDataSet> tiles = lot->GetTileDataSet();
    for (int i = 0; i < runs; ++i) {
      tiles->GetRoomLayer().SetLocal(i / 64, i % 64, 1, 1);
      // Patterns 1 and 2 alternate along the columns, so no two neighbours merge and the strip
      // count equals the tile count. 399 tiles fill 6 rows of 64 and 15 more; one further tile
      // reaches the limit, which is already too many.
      tiles->GetFloorLayer().SetLocal(i / 64, i % 64, 1, uint8_t(1 + i % 2));
    }
    EXPECT_EQ(EIFloor::TestCreateFloors(tiles), runs < 400);
  }
}

TEST_F(EIFloorTest, CreateFloorsMakesOneFloorPerRoomWithFloors) {
  SetRow(1, 1, 1);
  SetRow(2, 1, 2);
  SetRow(5, 2, 1);
  SetRow(7, 0, 1);
  RoomManager* rooms = m_lot->GetRoomManager();
  // Room 3 is registered but gets no tiles, to show that a room alone does not produce a floor.
  for (unsigned char id : {0, 1, 2, 3}) rooms->GetNewRoom(id);
  // CreateFloors takes no lot, it works on the active one, so this has to come first.
  m_layout->SetActiveLogicalLot(m_lot);
  EIFloor::CreateFloors(nullptr);
  ASSERT_EQ(EIFloor::m_floors.size(), 3u) << "room 3 has no floor tiles";
  // One strip for each of the four painted rows; room 1 owns two of them, with different patterns,
  // hence its two groups.
  EXPECT_EQ(EIFloor::m_nStripsBuilt, 4);
  EIFloor* first = EIFloor::m_floors.at(1);
  int groups = 0;
  for (EFloorTileGroup* g = first->GetGroups(); g != nullptr; g = g->next) ++groups;
  EXPECT_EQ(groups, 2) << "one group per pattern";
  EXPECT_NE(first->GetInstanceFlags() & EInstance::kRoomFloor, 0u);
  EXPECT_TRUE(EFloorShdTblNode::_eFloorOrderTable[1].m_strips.empty()) << "the table is emptied";
  // The counter is class-wide, so the check compares the difference and not an absolute number.
  const int live = EIFloor::m_nAlloced;
  EIFloor::DestroyFloors();
  EXPECT_EQ(EIFloor::m_nAlloced, live - 3);
  EXPECT_TRUE(EIFloor::m_floors.empty());
  m_layout->SetActiveLogicalLot(nullptr);
}

}  // namespace
