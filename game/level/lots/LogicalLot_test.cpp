// A logical lot's tile data set and its stream, its chunks and value, and where persons arrive on
// it.
#include "game/level/lots/LogicalLot.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LotsServices.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/routing/RoomManager.h"

namespace {

constexpr int kVersion = 226;

TEST(LogicalLotTest, ALotKeepsTheDataSetItHas) {
  LogicalLot lot("lot", 8, 16, 24, 48, nullptr, 3, 4, 12);
  EXPECT_EQ(lot.GetTileDataSet(), nullptr);
  EXPECT_EQ(lot.GetTerrainPrice(), 120);
  EXPECT_EQ(lot.GetXSize(), 16);
  EXPECT_EQ(lot.GetYSize(), 32);
  lot.InitTileDataSet(1);
  ASSERT_NE(lot.GetTileDataSet(), nullptr);
  const auto first = lot.GetTileDataSet();
  lot.InitTileDataSet(3);
  EXPECT_EQ(lot.GetTileDataSet(), first);
  EXPECT_EQ(lot.GetNbStory(), 1);
  EXPECT_EQ(first->GetXSize(), 16);
  EXPECT_EQ(first->GetYSize(), 32);
  // Its chunks: rows 1 and 2, columns 2 to 5.
  ASSERT_EQ(lot.GetLotChunks().size(), 8u);
  EXPECT_EQ(lot.GetLotChunks().front(), WorldLayout::GetInstance()->GetLotChunk(1, 2));
}

std::vector<uint8_t> LotStreamBytes(LogicalLot& lot) {
  ReconBuffer counter;
  lot.DoStream(&counter, kVersion);
  std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  lot.DoStream(&writer, kVersion);
  EXPECT_FALSE(writer.Failed());
  return bytes;
}

// The stream starts with the story count: a count outside 1 to 4 fails the read, and a lot whose
// set has another count takes a fresh one of the count read.
TEST(LogicalLotTest, TheStreamCarriesTheStoryCount) {
  LogicalLot source("a", 0, 0, 6, 5, nullptr, 0, 0, 0);
  source.InitTileDataSet(2);
  source.GetTileDataSet()->GetFloorLayer()[1].Fill(7);
  std::vector<uint8_t> bytes = LotStreamBytes(source);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes[0], 2);

  LogicalLot target("b", 0, 0, 6, 5, nullptr, 0, 0, 0);
  target.InitTileDataSet(1);
  ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  target.DoStream(&reader, kVersion);
  EXPECT_FALSE(reader.Failed());
  ASSERT_EQ(target.GetNbStory(), 2);
  EXPECT_EQ(LotStreamBytes(target), bytes);

  for (uint8_t count : {0, 5, 0xFF}) {
    std::vector<uint8_t> bad = bytes;
    bad[0] = count;
    bad[3] = count == 0xFF ? 0xFF : 0;
    LogicalLot other("c", 0, 0, 6, 5, nullptr, 0, 0, 0);
    ReconBuffer r(bad.data(), int(bad.size()), ReconBuffer::kRead);
    other.DoStream(&r, kVersion);
    EXPECT_TRUE(r.Failed()) << int(count);
  }
  // A dropped lot reads the same bytes.
  ReconBuffer dropped(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  LogicalLot::StreamDropped(&dropped, kVersion);
  EXPECT_FALSE(dropped.Failed());
  EXPECT_EQ(dropped.GetPosition(), int(bytes.size()));
}

// Without way points and without a mailbox persons arrive at the centre of the bound, in world
// order at height 1.
TEST(LogicalLotTest, TheEntranceFallsBackToTheCentreOfTheBound) {
  AbstractLot owner("o", 8, 16, 24, 48, 0);
  LogicalLot lot("lot", 8, 16, 24, 48, &owner, 0, 0, 0);
  EXPECT_EQ(lot.GetMailBoxOnLot(), nullptr);
  const EVec3 entrance = lot.GetEntrancePosition();
  EXPECT_EQ(entrance.x, 32.0f);
  EXPECT_EQ(entrance.y, 16.0f);
  EXPECT_EQ(entrance.z, 1.0f);
  EXPECT_EQ(lot.ComputeCurrentValue(), 0);
}

// Activation registers the lot's room manager as the player lot's; destroying the lot clears it.
TEST(LogicalLotTest, ActivationRegistersTheRoomManager) {
  {
    LogicalLot lot("lot", 0, 0, 8, 8, nullptr, 0, 0, 0);
    lot.ActivateLot();
    EXPECT_EQ(RoomManager::GetRoomManager(), lot.GetRoomManager());
    lot.DeactivateLot();
    EXPECT_EQ(RoomManager::GetRoomManager(), lot.GetRoomManager());
  }
  EXPECT_EQ(RoomManager::GetRoomManager(), nullptr);
}

// Emptying waits while a player holds an object with a placement tool: nothing changes, and
// removing the shell is refused with it. A lot without a shell goes back to empty.
TEST(LogicalLotTest, EmptyingWaitsForThePlacementTool) {
  const LotsServices saved = GetLotsServices();
  static bool s_holding;
  static int s_destroyed;
  s_holding = true;
  s_destroyed = 0;
  GetLotsServices().placementToolHoldsObject = [] { return s_holding; };
  GetLotsServices().destroyFloorsAndWalls = [] { ++s_destroyed; };
  LogicalLot lot("lot", 0, 0, 8, 8, nullptr, 0, 0, 0);
  lot.InitTileDataSet(1);
  lot.GetTileDataSet()->GetFloorLayer()[0].Fill(7);
  EXPECT_FALSE(lot.ResetToEmpty(false));
  EXPECT_FALSE(lot.RemoveShell(true));
  EXPECT_EQ(s_destroyed, 0);
  EXPECT_EQ(lot.GetTileDataSet()->GetFloorLayer()[0].GetValue(3, 3), 7);
  s_holding = false;
  EXPECT_TRUE(lot.ResetToDefault(false));
  EXPECT_EQ(s_destroyed, 1);
  EXPECT_EQ(lot.GetTileDataSet()->GetFloorLayer()[0].GetValue(3, 3), 0);
  GetLotsServices() = saved;
}

}  // namespace
