// A logical lot's tile data set and its stream, its chunks and value, and where persons arrive on
// it.
#include "game/level/lots/LogicalLot.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LotsServices.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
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

// Placed catalogue objects listed in the town's chunks, as the game lists them: a mailbox (a
// protected object) and a chair of the same definition kind.
class LogicalLotObjectsTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    cXObject::sWorldHooks.instancesMoved = &WorldLayout::OnInstancesMoveCB;
    cXObject::sWorldHooks.layoutAddObject = &WorldLayout::AddObject;
    cXObject::sWorldHooks.layoutRemoveObject = &WorldLayout::RemoveObject;
    Things()
        .AddObject(1, int32_t(LogicalLot::kMailboxGuid),
                   LiveDefinition({{ObjDefFields::kObjectType, 1}}))
        .AddObject(2, 0x43480001, LiveDefinition({{ObjDefFields::kObjectType, 1}}));
    StartThings();
  }
  void TearDown() override {
    // Nothing stays listed in the town's chunks after the test.
    m_objects->KillAllObjects();
    LiveObjectTest::TearDown();
  }
  cXObject* PlaceNew(int16_t definition, int x, int y) {
    short ids[1] = {0};
    cXObject* o =
        m_objects->GetObjectFromID(m_objects->MakeNewOutOfWorldObject(Selector(definition), ids));
    if (o != nullptr) o->Place(FTilePt(FInt(x * 16 + 3), FInt(y * 16 + 5)), 1, nullptr, -1);
    return o;
  }
  bool Alive(short id) const { return m_objects->GetObjectFromID(id) != nullptr; }
};

// Emptying a lot kills every object standing on it. With the keep-protected flag the mailbox is
// lifted first and put back at the centre of its tile on its level, still the lot's mailbox;
// without it the mailbox goes with the rest. An object beyond the lot stays either way.
TEST_F(LogicalLotObjectsTest, EmptyingKeepsTheMailboxOnlyWhenAsked) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "keep protected" : "kill all");
    AbstractLot owner("o", 0, 0, 16, 16, 0);
    LogicalLot lot("lot", 0, 0, 16, 16, &owner, 0, 0, 0);
    lot.InitTileDataSet(1);
    cXObject* mailbox = PlaceNew(1, 10, 12);  // not in the chunk of a lifted object (-1, -1)
    cXObject* chair = PlaceNew(2, 4, 4);
    cXObject* beyond = PlaceNew(2, 30, 30);
    ASSERT_NE(mailbox, nullptr);
    ASSERT_NE(chair, nullptr);
    ASSERT_NE(beyond, nullptr);
    const short mailboxId = mailbox->GetID(), chairId = chair->GetID(), beyondId = beyond->GetID();
    ASSERT_EQ(lot.GetMailBoxOnLot(), mailbox);

    EXPECT_TRUE(lot.ResetToEmpty(keep));
    EXPECT_FALSE(Alive(chairId));
    EXPECT_TRUE(Alive(beyondId));
    ASSERT_EQ(Alive(mailboxId), keep);
    if (keep) {
      EXPECT_EQ(mailbox->GetLocation().x.Raw(), 10 * 16 + 8);
      EXPECT_EQ(mailbox->GetLocation().y.Raw(), 12 * 16 + 8);
      EXPECT_EQ(mailbox->GetLevel(), 1);
      EXPECT_EQ(lot.GetMailBoxOnLot(), mailbox);
    } else {
      EXPECT_EQ(lot.GetMailBoxOnLot(), nullptr);
    }
    m_objects->KillAllObjects();
  }
}

}  // namespace
