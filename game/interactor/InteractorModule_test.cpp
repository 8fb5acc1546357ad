/*
 * Checks that CreateObjectFromInventory passes the record and index to the right item, returns
 * that item's object, and gives null when there is no item or inventory.
 */
#include "game/interactor/InteractorModule.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "game/simulator/persons/InventoryItem.h"
#include "game/simulator/persons/InventoryItems.h"

namespace InteractorModule {
namespace {

// An item that hands out a marker object and remembers what it was asked for.
class MarkerItem : public InventoryItem {
 public:
  int GetGuid() const override { return 0x5151; }
  int GetCategory() const override { return kObjectItem; }
  void DoStream(ReconBuffer*, int) override {}
  cXObject* MakeObject(Neighbor* record, short n) override {
    askedRecord = record;
    askedIndex = n;
    return made;
  }
  cXObject* made = nullptr;
  Neighbor* askedRecord = nullptr;
  // Stays at -1 until MakeObject runs, which shows whether the item was asked at all.
  short askedIndex = -1;
};

TEST(InteractorModuleTest, TheInventorysItemMakesTheObject) {
  InventoryItems inventory;
  auto* first = new MarkerItem;
  auto* second = new MarkerItem;
  // Made-up addresses serve as identities: they are passed along and compared, never dereferenced.
  cXObject* marker = reinterpret_cast<cXObject*>(static_cast<uintptr_t>(0x7700));
  Neighbor* record = reinterpret_cast<Neighbor*>(static_cast<uintptr_t>(0x4400));
  second->made = marker;
  // The returned positions are asserted because the calls below depend on the second item being at
  // index 1.
  ASSERT_EQ(inventory.AddItem(first, kQuality_Normal), 0);
  ASSERT_EQ(inventory.AddItem(second, kQuality_Normal), 1);

  EXPECT_EQ(CreateObjectFromInventory(record, &inventory, 1), marker);
  EXPECT_EQ(second->askedRecord, record);
  EXPECT_EQ(second->askedIndex, 1);
  EXPECT_EQ(first->askedIndex, -1);
  // No item at the index, or no inventory: nothing is made.
  for (short index : {short{2}, short{-1}}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(CreateObjectFromInventory(record, &inventory, index), nullptr);
  }
  EXPECT_EQ(CreateObjectFromInventory(record, nullptr, 0), nullptr);
  // Making an object leaves its item in the inventory, so both are still counted.
  EXPECT_EQ(inventory.CountItems(), 2);
}

}  // namespace
}  // namespace InteractorModule
