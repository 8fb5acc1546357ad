#include "game/simulator/objects/cXSwimmingPool.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/level/lots/LotsLayout.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"

namespace {

namespace PF = ObjDefFields;

// Pools of two parts (definitions 1 at (0, 0) and 2 at (1, 0)) on two lots side by side.
class cXSwimmingPoolTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    Things()
        .AddObject(1, 0x6001, LiveDefinition({{PF::kMultiTileGroup, 9}, {PF::kSubIndex, 0}}))
        .AddObject(2, 0x6002,
                   LiveDefinition({{PF::kMultiTileGroup, 9}, {PF::kSubIndex, 0x0100}}));
    StartThings();
    m_lot = LotsLayout::GetInstance()->AddLogicalLot(nullptr, 0, 0, 20, 64);
    m_otherLot = LotsLayout::GetInstance()->AddLogicalLot(nullptr, 20, 0, 20, 64);
    gPlacementError = 0;
  }
  void TearDown() override {
    LiveObjectTest::TearDown();
    LotsLayout::GetInstance()->ClearLogicalLots();
  }
  cXSwimmingPool* Part(int16_t definition, short id, cXMTObject* lead) {
    auto* part = new cXSwimmingPool(Selector(definition), lead);
    part->SetObjectID(id);
    part->Initialize();
    part->SetData(8, 0);
    part->SetData(23, 2);
    part->SetData(42, 0x2003);
    part->SetData(4, 0x3);
    m_made.push_back(part);
    m_objects->AddObject(part);
    return part;
  }
  // A pool group; its lead.
  cXSwimmingPool* Pool(short firstID) {
    cXSwimmingPool* lead = Part(1, firstID, nullptr);
    Part(2, static_cast<short>(firstID + 1), lead);
    lead->AssignOffsets();
    return lead;
  }
  void Destroy(cXObject* o) {
    m_objects->RemoveObject(o);
    m_made.erase(std::find(m_made.begin(), m_made.end(), o));
    o->DestroyObject();
  }

  LogicalLot* m_lot = nullptr;
  LogicalLot* m_otherLot = nullptr;
};

TEST_F(cXSwimmingPoolTest, OnePoolALotAndTheLeadRegistersIt) {
  cXSwimmingPool* first = Pool(1);
  cXSwimmingPool* second = Pool(3);
  auto* firstPart = static_cast<cXSwimmingPool*>(first->GetNextMultiTileObject());
  EXPECT_TRUE(first->IsSwimmingPool());
  EXPECT_FALSE(first->HaveLOD());

  struct Case {
    cXSwimmingPool* pool;
    FTilePt at;
    bool placeable;
  };
  // Before any pool: off the lots refused, both lots fine.
  for (const Case& c : {Case{first, FTilePt(5, 5), true}, Case{second, FTilePt(25, 5), true},
                        Case{second, FTilePt(50, 5), false}})
    EXPECT_EQ(c.placeable, c.pool->CanPlace(c.at, 1, nullptr, -1)) << c.at.x.Integer();

  first->Place(FTilePt(5, 5), 1, nullptr, -1);
  EXPECT_EQ(first, m_lot->GetSwimmingPool());
  EXPECT_EQ(nullptr, m_otherLot->GetSwimmingPool());
  for (const Case& c : {
           Case{second, FTilePt(8, 8), false},     // a second pool group on the lot
           Case{second, FTilePt(25, 8), true},     // the other lot has none
           Case{first, FTilePt(9, 9), true},       // moving the lot's own pool
           Case{firstPart, FTilePt(10, 9), true},  // through a part of its group
       })
    EXPECT_EQ(c.placeable, c.pool->CanPlace(c.at, 1, nullptr, -1)) << c.at.x.Integer();

  // A second group placed anyway does not take the lot over.
  second->Place(FTilePt(12, 12), 1, nullptr, -1);
  EXPECT_EQ(first, m_lot->GetSwimmingPool());
  second->Pickup();
  EXPECT_EQ(first, m_lot->GetSwimmingPool());

  // Picking up a non-lead part keeps the lot's pool; the lead clears it.
  firstPart->Pickup();
  EXPECT_EQ(first, m_lot->GetSwimmingPool());
  first->Place(FTilePt(5, 5), 1, nullptr, -1);
  first->Pickup();
  EXPECT_EQ(nullptr, m_lot->GetSwimmingPool());
}

TEST_F(cXSwimmingPoolTest, ADeletedPoolLeavesNoLotPointingAtIt) {
  cXSwimmingPool* pool = Pool(1);
  pool->SetLocation(FTilePt(25, 3), 1);
  pool->SetupPoolToLot();
  EXPECT_EQ(pool, m_otherLot->GetSwimmingPool());
  // The part that does not lead registers nothing.
  cXObject* part = pool->GetNextMultiTileObject();
  part->SetLocation(FTilePt(3, 3), 1);
  static_cast<cXSwimmingPool*>(part)->SetupPoolToLot();
  EXPECT_EQ(nullptr, m_lot->GetSwimmingPool());
  // Removed without a pick-up, as the live-object manager's clean-up does.
  Destroy(part);
  Destroy(pool);
  EXPECT_EQ(nullptr, m_otherLot->GetSwimmingPool());
}

}  // namespace
