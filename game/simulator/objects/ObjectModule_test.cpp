#include "game/simulator/objects/ObjectModule.h"

#include <gtest/gtest.h>

#include "game/simulator/objects/ObjectDataTestSupport.h"

namespace {

class ObjectModuleTest : public ObjectDataTest {};

TEST_F(ObjectModuleTest, InitLoadsTheGlobalRoutingSlotsOnce) {
  // Slot list 100 of the global file: a routing slot that snaps to slot 2, an object slot (not
  // a routing slot), and a routing slot with its own distances.
  ObjDbSlot snapping;
  snapping.kind = 3;
  snapping.snapTarget = 2;
  ObjDbSlot held;
  held.kind = 0;
  ObjDbSlot wide;
  wide.kind = 3;
  wide.minDist = 4;
  wide.maxDist = 64;
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.Namespace("global").AddSlotList(100, {snapping.Bytes(), held.Bytes(), wide.Bytes()});
  db.Namespace("lamp").AddSlotList(100, {wide.Bytes()});  // only the global file's list counts
  ASSERT_TRUE(Start(db));

  ObjectModule objects;
  EXPECT_EQ(objects.GetNumGlobalRoutingSlots(), 0);
  objects.Init();
  EXPECT_TRUE(objects.IsInitialized());
  ASSERT_EQ(objects.GetNumGlobalRoutingSlots(), 2);
  EXPECT_EQ(objects.GetGlobalRoutingSlot(0)->GetSnapTargetSlot(), 2);
  EXPECT_EQ(objects.GetGlobalRoutingSlot(1)->GetMinDist(), 4);
  EXPECT_EQ(objects.GetGlobalRoutingSlot(1)->GetMaxDist(), 64);
  EXPECT_EQ(objects.GetGlobalRoutingSlot(2), nullptr);
  EXPECT_EQ(objects.GetGlobalRoutingSlot(-1), nullptr);
  // Loading again replaces the list rather than adding to it.
  objects.LoadGlobalRoutingSlots();
  EXPECT_EQ(objects.GetNumGlobalRoutingSlots(), 2);
}

TEST_F(ObjectModuleTest, WithoutAGlobalListThereAreNoGlobalRoutingSlots) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  ASSERT_TRUE(Start(db));
  ObjectModule objects;
  objects.Init();
  EXPECT_EQ(objects.GetNumGlobalRoutingSlots(), 0);
  EXPECT_EQ(objects.GetGlobalRoutingSlot(0), nullptr);
}

}  // namespace
