#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <utility>

#include "game/simulator/objects/GroupPartTestSupport.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/vm/TreeStack.h"

namespace {

namespace WallF = ObjDefFields;

// The walls of the test's tiles: segment 1 west, 2 north, 4 east, 8 south, 16 and 32 diagonals.
std::map<std::pair<int, int>, int> gWallTiles;

int WallTestSegments(int x, int y) {
  const auto it = gWallTiles.find({x, y});
  return it != gWallTiles.end() ? it->second : 0;
}

// A quarter turn clockwise takes north to east, east to south, south to west, west to north.
int WallTestRotate(int segments, int turns) {
  turns = ((turns % 4) + 4) % 4;
  for (int t = 0; t < turns; ++t) {
    int turned = 0;
    if (segments & 2) turned |= 4;
    if (segments & 4) turned |= 8;
    if (segments & 8) turned |= 1;
    if (segments & 1) turned |= 2;
    if (segments & 16) turned |= 32;
    if (segments & 32) turned |= 16;
    segments = turned;
  }
  return segments;
}

class cXObjectWallsTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    gWallTiles.clear();
    std::vector<int16_t> adjacencyTree(36, 0);
    adjacencyTree[6] = 4096;
    Things()
        .AddObject(1, 0x3001, LiveDefinition({{WallF::kObjectType, 1}}))
        .AddObject(2, 0x3002, LiveDefinition({{WallF::kObjectType, 1}}))
        .AddFunctions(2, adjacencyTree)
        // A counter run: parts at offsets (0, 0), (1, 0), (0, 1) of sub-group 5, (1, 1) of 6.
        .AddObject(10, 0x3010, GroupDefinition(0x0000, 5))
        .AddObject(11, 0x3011, GroupDefinition(0x0100, 5))
        .AddObject(12, 0x3012, GroupDefinition(0x0001, 5))
        .AddObject(13, 0x3013, GroupDefinition(0x0101, 6));
    StartThings();
  }
  static std::vector<uint8_t> GroupDefinition(int16_t offsets, int16_t subGroup) {
    return LiveDefinition({{WallF::kObjectType, 1},
                           {WallF::kMultiTileGroup, 2},
                           {WallF::kSubIndex, offsets},
                           {WallF::kSubGroupKey, subGroup}});
  }
  // The test's walls through the world hooks.
  static void InstallWalls() {
    cXObject::sWorldHooks.tileWallSegments = [](const CTilePt& t, int* segments) {
      *segments = WallTestSegments(t.GetX(), t.GetY());
      return true;
    };
    cXObject::sWorldHooks.rotateWalls = &WallTestRotate;
    cXObject::sWorldHooks.wallSegsBetweenTiles = [](const CTilePt& a, const CTilePt& b, int* sa,
                                                    int* sb) {
      const int dx = b.GetX() - a.GetX(), dy = b.GetY() - a.GetY();
      if (dx == 1 && dy == 0) *sa = 4, *sb = 1;
      else if (dx == -1 && dy == 0) *sa = 1, *sb = 4;
      else if (dx == 0 && dy == -1) *sa = 2, *sb = 8;
      else if (dx == 0 && dy == 1) *sa = 8, *sb = 2;
      else return false;
      return true;
    };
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

TEST_F(cXObjectWallsTest, AdjacencyIsSeenFromTheFacingAndRunsEntryPoint6OnlyOnAChange) {
  InstallWalls();
  gWallTiles[{5, 5}] = 2;  // a wall on the north edge
  GroupPart* shelf = Make<GroupPart>(2, 1);
  shelf->SetData(5, 0x43);  // bits from 0x40 up stay
  shelf->Place(FTilePt(5, 5), 1, nullptr, 0);  // placing updates it
  EXPECT_EQ(shelf->GetData(5), 0x44);         // ahead
  EXPECT_EQ(shelf->Runs(6), 1);
  shelf->UpdateWallAdjacency();
  EXPECT_EQ(shelf->Runs(6), 1);  // unchanged: no run
  struct Case {
    short direction;
    short bits;
  } cases[] = {{2, 0x41}, {4, 0x48}, {6, 0x42}, {0, 0x44}};  // left, behind, right, ahead
  for (const Case& c : cases) {
    shelf->SetData(1, c.direction);
    shelf->UpdateWallAdjacency();
    EXPECT_EQ(shelf->GetData(5), c.bits) << c.direction;
  }
  EXPECT_EQ(shelf->Runs(6), 5);
  // An object without entry point 6 keeps its slot.
  cXObject* plain = Make(1, 2);
  plain->SetData(5, 0x3);
  plain->SetLocation(FTilePt(5, 5), 1);
  plain->UpdateWallAdjacency();
  EXPECT_EQ(plain->GetData(5), 0x3);
}

TEST_F(cXObjectWallsTest, TheRequiredSegmentTurnsWithTheFacing) {
  InstallWalls();
  cXObject* o = Make(1, 1);
  struct Case {
    short flags, direction;
    int segment;
  } cases[] = {{1, 0, 2}, {1, 2, 4}, {1, 4, 8}, {1, 6, 1}, {4, 0, 8},
               {4, 2, 1}, {5, 0, 0}, {0, 2, 0}, {0x101, 0, 2}};
  for (const Case& c : cases) {
    o->SetData(13, c.flags);
    o->SetData(1, c.direction);
    EXPECT_EQ(o->GetRequiredSegment(), c.segment) << c.flags << " facing " << c.direction;
  }
}

TEST_F(cXObjectWallsTest, WallsBlockStepsBetweenNeighboursOnly) {
  InstallWalls();
  cXObject* o = Make(1, 1);
  const CTilePt from(5, 5, 1);
  struct Case {
    std::map<std::pair<int, int>, int> walls;
    CTilePt to;
    bool blocked;
  } cases[] = {
      {{{{5, 5}, 4}}, CTilePt(7, 5, 1), false},  // two apart
      {{{{5, 5}, 4}}, CTilePt(6, 5, 2), false},  // another level
      {{}, CTilePt(6, 5, 1), false},
      {{{{5, 5}, 4}}, CTilePt(6, 5, 1), true},   // the from side of the edge
      {{{{6, 5}, 1}}, CTilePt(6, 5, 1), true},   // the to side
      {{{{6, 5}, 16}}, CTilePt(6, 5, 1), true},  // a diagonal in the destination
      {{{{5, 5}, 2}}, CTilePt(6, 5, 1), false},  // a wall elsewhere
      // Across a corner to (6, 6), past (6, 5) and (5, 6).
      {{}, CTilePt(6, 6, 1), false},
      {{{{5, 5}, 32}}, CTilePt(6, 6, 1), true},
      {{{{6, 5}, 16}}, CTilePt(6, 6, 1), true},
      {{{{6, 6}, 2}}, CTilePt(6, 6, 1), true},   // between the destination and (6, 5)
      {{{{5, 6}, 4}}, CTilePt(6, 6, 1), true},   // between (5, 6) and the destination
      {{{{5, 5}, 4}}, CTilePt(6, 6, 1), false},  // beside the start only
  };
  int n = 0;
  for (const Case& c : cases) {
    gWallTiles = c.walls;
    EXPECT_EQ(o->IsWallBlockInDirection(from, c.to), c.blocked) << "case " << n;
    ++n;
  }
}

TEST_F(cXObjectWallsTest, AGroupPartMarksTheEdgesItSharesWithItsSubGroup) {
  GroupPart* a = Make<GroupPart>(10, 1);
  GroupPart* b = Make<GroupPart>(11, 2);
  GroupPart* c = Make<GroupPart>(12, 3);
  GroupPart* d = Make<GroupPart>(13, 4);
  for (GroupPart* part : {b, c, d}) part->Join(a);
  cXObject* me = Make(1, 5);
  StackElem frame;
  struct Case {
    short stackObject;
    short flags;
  } cases[] = {
      {1, 0x200 | 0x400},  // (0, 0): (1, 0) and (0, 1) beside it; (1, 1) of another sub-group
      {2, 0x800},          // (1, 0): (0, 0)
      {3, 0x100},          // (0, 1): (0, 0)
      {4, 0},              // (1, 1): alone in its sub-group
  };
  for (const Case& k : cases) {
    cXObject* part = m_objects->GetObjectFromID(k.stackObject);
    part->SetData(13, 0x5);  // cleared first
    frame.SetStackObject(k.stackObject);
    EXPECT_EQ(me->MultiTileWallExclude(&frame), kTreeTrue);
    EXPECT_EQ(part->GetData(13), k.flags) << k.stackObject;
  }
  frame.SetStackObject(99);
  EXPECT_EQ(me->MultiTileWallExclude(&frame), kTreeError);
  EXPECT_EQ(me->GetTreeError(), cXObject::kErrNoStackObject);
}

// The styles the test's fixed world received: (x, y, segment, style).
std::vector<std::tuple<int, int, int, int>> gWallStyles;

TEST_F(cXObjectWallsTest, TheWallBetweenTwoObjectsTakesTheStyleOnBothSides) {
  InstallWalls();
  gWallStyles.clear();
  cXObject::sWorldHooks.setWallStyle = [](const CTilePt& t, int segment, int style) {
    gWallStyles.emplace_back(t.GetX(), t.GetY(), segment, style);
  };
  cXObject* me = Make(1, 1);
  cXObject* left = Make(1, 2);
  cXObject* right = Make(1, 3);
  left->SetLocation(FTilePt(5, 5), 1);
  right->SetLocation(FTilePt(6, 5), 1);
  me->SetTemp(0, 2);
  me->SetTemp(1, 3);
  me->SetTemp(2, 17);
  gWallTiles = {{{5, 5}, 4}, {{6, 5}, 1}};
  EXPECT_EQ(me->SetWallStyle(), kTreeTrue);
  EXPECT_EQ(gWallStyles, (std::vector<std::tuple<int, int, int, int>>{{5, 5, 4, 17}, {6, 5, 1, 17}}));
  // A side without the wall: false.
  gWallTiles = {{{5, 5}, 4}};
  EXPECT_EQ(me->SetWallStyle(), kTreeFalse);
  // Not neighbours.
  right->SetLocation(FTilePt(8, 5), 1);
  EXPECT_EQ(me->SetWallStyle(), kTreeFalse);
  me->SetTemp(1, 42);
  EXPECT_EQ(me->SetWallStyle(), kTreeError);
  EXPECT_EQ(me->GetTreeError(), cXObject::kErrNoSuchObject);
}

}  // namespace
