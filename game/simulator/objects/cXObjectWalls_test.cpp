#include <gtest/gtest.h>

#include "game/simulator/objects/LiveObjectTestSupport.h"

namespace {

namespace WallF = ObjDefFields;

class cXObjectWallsTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    Things().AddObject(1, 0x3001, LiveDefinition({{WallF::kObjectType, 1}}));
    StartThings();
  }
};

TEST_F(cXObjectWallsTest, TheBlockMaskTurnsWithTheFacingTakenModulo8) {
  cXObject* o = Make(1, 1);
  struct Case {
    short mask, direction;
    int expected;
  } cases[] = {
      {0, 3, 0},
      {0x01, 0, 0x01},
      {0x01, 2, 0x04},
      {0x41, 2, 0x05},
      {0x80, 1, 0x01},
      {0x01, 7, 0x80},
      // Directions outside 0..7 turn as their remainder; before, they shifted by a negative or
      // oversized count.
      {0x01, -1, 0x80},
      {0x01, 9, 0x02},
      {0x01, -8, 0x01},
      {0x11, 100, 0x11},
      {0x01, -32768, 0x01},
  };
  for (const Case& c : cases) {
    o->SetData(53, c.mask);
    o->SetData(1, c.direction);
    EXPECT_EQ(o->GetWallBlockFlags(), c.expected) << c.mask << " facing " << c.direction;
  }
}

TEST_F(cXObjectWallsTest, TheTileMaskHoldsItsWallsAndObjectsTurnedBack) {
  cXObject* me = Make(1, 1);
  cXObject::sWorldHooks.tileWallSegments = [](const CTilePt& t, int* segments) {
    if (t.GetX() == 9) return false;  // no logical lot there
    *segments = t.GetX() == 5 ? 2 : 0;
    return true;
  };
  EXPECT_EQ(me->GetWallBlockFlagsAtTile(CTilePt(5, 5, 1), 0), 0x01);
  EXPECT_EQ(me->GetWallBlockFlagsAtTile(CTilePt(5, 5, 1), 2), 0x40);
  EXPECT_EQ(me->GetWallBlockFlagsAtTile(CTilePt(5, 5, 1), 10), 0x40);  // 10 turns as 2
  EXPECT_EQ(me->GetWallBlockFlagsAtTile(CTilePt(5, 5, 1), -6), 0x40);  // -6 turns as 2
  EXPECT_EQ(me->GetWallBlockFlagsAtTile(CTilePt(9, 5, 1), 0), 0);
  EXPECT_EQ(me->GetWallBlockFlagsAtTile(CTilePt(70, 5, 1), 0), 0);
  // An object on the tile adds its turned mask.
  cXObject* screen = Make(1, 2);
  screen->SetData(8, 0);
  screen->SetData(42, 0x3);
  screen->SetData(4, 0x3);
  screen->Place(FTilePt(6, 5), 1, nullptr, 0);
  screen->SetData(53, 0x01);
  screen->SetData(1, 2);
  EXPECT_EQ(me->GetWallBlockFlagsAtTile(CTilePt(6, 5, 1), 0), 0x04);
  EXPECT_EQ(me->GetWallBlockFlagsAtTile(CTilePt(6, 5, 1), 2), 0x01);
}

}  // namespace
