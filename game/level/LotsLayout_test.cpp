// The town's layout holding the house being entered, and objects registering on the lot they
// stand on.
#include "game/level/lots/LotsLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/EVec2.h"
#include "base/EVec3.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/cFixedWorld.h"

namespace {

class HouseLotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedX = WorldLayout::GetInstance()->GetWorldSizeX();
    m_savedY = WorldLayout::GetInstance()->GetWorldSizeY();
    m_layout = LotsLayout::GetInstance();
    m_savedServices = cFixedWorld::GetServices();
    cFixedWorld::SetServices(m_layout);
  }
  void TearDown() override {
    m_layout->ClearLots();
    cFixedWorld::SetServices(m_savedServices);
    WorldLayout::GetInstance()->SetWorldSize(m_savedX, m_savedY);
  }
  LotsLayout* m_layout = nullptr;
  TileWorldServices* m_savedServices = nullptr;
  int m_savedX = 0, m_savedY = 0;
};

// The house's lot keeps its number as its ID: the IDs below it are empty lots, the one above it
// is no lot. It covers the world, which a world of no size makes 64 tiles each way.
TEST_F(HouseLotTest, TheHouseLotKeepsItsNumberAndCoversTheWorld) {
  WorldLayout::GetInstance()->SetWorldSize(0, 0);
  LogicalLot* lot = m_layout->LayOutHouseLot(3);
  ASSERT_NE(lot, nullptr);
  EXPECT_EQ(WorldLayout::GetInstance()->GetWorldSizeX(), LotsLayout::kStandInWorldSize);
  EXPECT_EQ(WorldLayout::GetInstance()->GetWorldSizeY(), LotsLayout::kStandInWorldSize);
  const struct {
    int id;
    bool valid;
  } ids[] = {{0, false}, {1, true}, {3, true}, {4, false}, {-1, false}};
  for (const auto& c : ids) {
    EXPECT_EQ(m_layout->IsValidLot(c.id), c.valid) << c.id;
    EXPECT_EQ(m_layout->GetLogicalLotFromID(c.id) != nullptr, c.valid) << c.id;
  }
  EXPECT_EQ(m_layout->GetLogicalLotFromID(3), lot);
  EXPECT_EQ(m_layout->GetLogicalLotFromID(1)->GetXSize(), 0);
  AbstractLot* house = lot->GetOwner();
  ASSERT_NE(house, nullptr);
  EXPECT_EQ(house->GetLotID(), 3);
  EXPECT_EQ(m_layout->GetAbstractLotFromID(3), house);
  EXPECT_EQ(m_layout->GetAbstractLotFromID(1), nullptr);
  EXPECT_EQ(m_layout->GetPlayerLogicalLot(), lot);
  EXPECT_EQ(m_layout->GetActiveLogicalLot(), lot);
  EXPECT_EQ(RoomManager::GetRoomManager(), lot->GetRoomManager());
  EXPECT_NE(lot->GetTileDataSet(), nullptr);
  // The world's edges: its first tile and its last are on the lot, the next one is not.
  EXPECT_EQ(m_layout->GetLotAt(0.0f, 0.0f), house);
  EXPECT_EQ(m_layout->GetLotAt(63.9f, 63.9f), house);
  EXPECT_EQ(m_layout->GetLotAt(64.0f, 10.0f), nullptr);
  EXPECT_EQ(m_layout->GetLogicalLotPtrFromPosition(EVec2(63.9f, 0.0f)), lot);
  EXPECT_EQ(m_layout->GetLogicalLotPtrFromPosition(EVec2(10.0f, 64.0f)), nullptr);

  // A world with a size keeps it; a lot number below 1 lays out nothing.
  WorldLayout::GetInstance()->SetWorldSize(40, 48);
  lot = m_layout->LayOutHouseLot(1);
  ASSERT_NE(lot, nullptr);
  EXPECT_EQ(m_layout->GetNumLogicalLots(), 1);
  EXPECT_EQ(lot->GetXSize(), 40);
  EXPECT_EQ(lot->GetYSize(), 48);
  EXPECT_EQ(m_layout->LayOutHouseLot(0), nullptr);
  EXPECT_EQ(m_layout->GetNumLogicalLots(), 0);
  EXPECT_EQ(m_layout->GetPlayerLogicalLot(), nullptr);
  EXPECT_EQ(m_layout->GetLotAt(1.0f, 1.0f), nullptr);
}

class LotObject : public cXObject {
 public:
  LotObject() : cXObject(nullptr) {}
  bool IsVehicle() const override { return vehicle; }
  bool vehicle = false;
};

bool Lists(const AbstractLot* lot, const cXObject* object) {
  const auto& objects = lot->GetObjects();
  return std::count(objects.begin(), objects.end(), object) == 1;
}

// An object joins the lot it stands on when forced (a load) or when a move crosses into it, and
// leaves it when a move takes it off; the lot's ID is kept in data slot 72. Vehicles keep no lot.
TEST_F(HouseLotTest, AnObjectIsListedOnTheLotItStandsOn) {
  WorldLayout::GetInstance()->SetWorldSize(32, 32);
  AbstractLot* house = m_layout->LayOutHouseLot(2)->GetOwner();
  LotObject piece;
  piece.SetLocation(FTilePt(5, 6), 1);
  piece.UpdateAndRegisterLot(piece.GetLocationVec(), false);
  EXPECT_FALSE(Lists(house, &piece)) << "no move and not forced";
  piece.UpdateAndRegisterLot(piece.GetLocationVec(), true);
  EXPECT_TRUE(Lists(house, &piece));
  EXPECT_EQ(piece.GetData(72), 2);
  piece.UpdateAndRegisterLot(piece.GetLocationVec(), true);
  EXPECT_TRUE(Lists(house, &piece)) << "listed once";

  const EVec3 onLot = piece.GetLocationVec();
  piece.SetLocation(FTilePt(40, 6), 1);  // off the world's lot
  piece.UpdateAndRegisterLot(onLot, false);
  EXPECT_FALSE(Lists(house, &piece));
  const EVec3 offLot = piece.GetLocationVec();
  piece.SetLocation(FTilePt(7, 7), 1);
  piece.UpdateAndRegisterLot(offLot, false);
  EXPECT_TRUE(Lists(house, &piece));

  LotObject car;
  car.vehicle = true;
  car.SetLocation(FTilePt(8, 8), 1);
  car.UpdateAndRegisterLot(car.GetLocationVec(), true);
  EXPECT_FALSE(Lists(house, &car));
  EXPECT_EQ(car.GetData(72), 0);
  // Killing takes it off the list.
  piece.LeaveLot();
  EXPECT_FALSE(Lists(house, &piece));
  piece.LeaveLot();
  EXPECT_FALSE(Lists(house, &piece));
}

}  // namespace
