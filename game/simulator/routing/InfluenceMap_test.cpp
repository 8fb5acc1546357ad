#include "game/simulator/routing/InfluenceMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/TreeTable.h"

namespace {

namespace InfF = ObjDefFields;

constexpr uint32_t kCustom = 1u << 12;

// The activation word of a custom entry: sub-tile x and y, then four 6-bit extents.
uint32_t Activation(int sx, int sy, int e0, int e1, int e2, int e3) {
  return static_cast<uint32_t>(sx | (sy << 4) | (e0 << 8) | (e1 << 14) | (e2 << 20) | (e3 << 26));
}

ObjDbTreeTableEntry Entry(int16_t index, uint32_t flags = 0, uint32_t activation = 0) {
  ObjDbTreeTableEntry entry;
  entry.index = index;
  entry.orderIndex = index;
  entry.flags = flags;
  entry.activation = activation;
  return entry;
}

}  // namespace

// Lamps (definition 1) with plain entries; clocks (definition 2) whose only entry has a custom
// area (extents 1, 2, 3, 4); signs (definition 3) whose custom area lies three tiles off; crates
// (definition 4) without a tree table; shelves (definition 5) with a slot; and the definition
// whose objects are never listed (definition 6).
class InteractionReachTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    ObjDbSlot held;
    held.kind = 0;
    Things()
        .AddObject(1, 0x1001, LiveDefinition({{InfF::kObjectType, 1}, {InfF::kTreeTableID, 10}}))
        .AddObject(2, 0x1002, LiveDefinition({{InfF::kObjectType, 1}, {InfF::kTreeTableID, 11}}))
        .AddObject(3, 0x1003, LiveDefinition({{InfF::kObjectType, 1}, {InfF::kTreeTableID, 12}}))
        .AddObject(4, 0x1004, LiveDefinition({{InfF::kObjectType, 1}, {InfF::kTreeTableID, -1}}))
        .AddObject(5, 0x1005, LiveDefinition({{InfF::kObjectType, 1}, {InfF::kTreeTableID, 10},
                                              {InfF::kSlotListID, 7}}))
        .AddObject(6, static_cast<int32_t>(InfluenceMap::kSkippedGUID),
                   LiveDefinition({{InfF::kObjectType, 1}, {InfF::kTreeTableID, 10},
                                   {InfF::kSlotListID, 7}}))
        .AddTreeTable(10, 0, {Entry(0), Entry(1)})
        .AddTreeTable(11, 0, {Entry(0, kCustom, Activation(0, 0, 1, 2, 3, 4))})
        .AddTreeTable(12, 0, {Entry(0, kCustom, Activation(3, 0, 0, 0, 0, 0))})
        .AddSlotList(7, {held.Bytes(), held.Bytes()});
    StartThings();
  }
  cXObject* At(int16_t definition, short id, int x, int y, int direction = 0) {
    cXObject* o = Make(definition, id);
    PlacementSpec spec(FTilePt(x, y), 1, nullptr, -1);
    o->Place(&spec);
    o->SetLocation(FTilePt(x, y), 1);
    o->SetData(1, direction);
    return o;
  }
  static bool Holds(const std::vector<cXObject*>* list, const cXObject* o) {
    return list != nullptr && std::find(list->begin(), list->end(), o) != list->end();
  }
  // The entry's area in sixteenths: left, top, right, bottom.
  std::array<int, 4> Area(InfluenceMap& map, cXObject* o, int entry) {
    FTileRect area;
    map.CalculateAffectedArea(o, o->GetTreeTab()->GetNthEntry(entry), area);
    return {area.left.Raw(), area.top.Raw(), area.right.Raw(), area.bottom.Raw()};
  }
};

TEST_F(InteractionReachTest, QueriesOutsideTheLotGiveNoList) {
  InfluenceMap map(20, 16);
  At(1, 1, 10, 10);
  EXPECT_EQ(map.GetObjectList(-1, 5), nullptr);
  EXPECT_EQ(map.GetObjectList(5, -1), nullptr);
  EXPECT_EQ(map.GetObjectList(20, 5), nullptr);
  EXPECT_EQ(map.GetObjectList(5, 16), nullptr);
  EXPECT_NE(map.GetObjectList(19, 15), nullptr);
}

TEST_F(InteractionReachTest, TheSquareEndsOneTileBeforeTenTilesOnAndAtTheLotsEdge) {
  InfluenceMap map(30, 30);
  cXObject* before = At(1, 1, 2, 10);     // x - 11: outside
  cXObject* first = At(1, 2, 3, 10);      // the first column, x - 10
  cXObject* last = At(1, 3, 22, 10);      // the last column, x + 9
  cXObject* beyond = At(1, 4, 23, 10);    // x + 10: outside
  cXObject* corner = At(1, 5, 22, 19);    // y + 9
  cXObject* below = At(1, 6, 22, 20);     // y + 10: outside
  const auto* list = map.GetObjectList(13, 10);
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(Holds(list, before));
  EXPECT_TRUE(Holds(list, first));
  EXPECT_TRUE(Holds(list, last));
  EXPECT_FALSE(Holds(list, beyond));
  EXPECT_TRUE(Holds(list, corner));
  EXPECT_FALSE(Holds(list, below));
  // Near the lot's far edge the square stops at the lot.
  InfluenceMap small(23, 23);
  list = small.GetObjectList(20, 18);
  EXPECT_TRUE(Holds(list, last));
  EXPECT_FALSE(Holds(list, beyond)) << "x 23 lies beyond the lot of 23 tiles";
}

TEST_F(InteractionReachTest, OnlyListableInteractionLeadersTakePart) {
  InfluenceMap map(30, 30);
  cXObject* lamp = At(1, 1, 10, 10);
  cXObject* crate = At(4, 2, 11, 10);
  cXObject* shelf = At(5, 3, 12, 10);
  cXObject* onShelf = Make(1, 4);
  PlacementSpec inSlot(FTilePt(0, 0), 1, shelf, 0);
  onShelf->Place(&inSlot);
  onShelf->SetLocation(FTilePt(12, 10), 1);
  cXObject* skipped = At(6, 5, 13, 10);
  cXObject* onSkipped = Make(1, 6);
  PlacementSpec inSkipped(FTilePt(0, 0), 1, skipped, 0);
  onSkipped->Place(&inSkipped);
  onSkipped->SetLocation(FTilePt(13, 10), 1);
  // A sign whose only area lies off the lot's low edge is listed nowhere.
  cXObject* sign = At(3, 7, 1, 1, 4);
  const auto* list = map.GetObjectList(10, 10);
  EXPECT_TRUE(Holds(list, lamp));
  EXPECT_EQ(std::count(list->begin(), list->end(), lamp), 1) << "each object once";
  EXPECT_FALSE(Holds(list, crate)) << "no tree table";
  EXPECT_TRUE(Holds(list, shelf));
  EXPECT_TRUE(Holds(list, onShelf)) << "what a slot holds";
  EXPECT_FALSE(Holds(list, skipped));
  EXPECT_FALSE(Holds(list, onSkipped)) << "skipped with its slots";
  EXPECT_FALSE(Holds(list, sign));
}

TEST_F(InteractionReachTest, AffectedAreasByActivationDirectionAndLot) {
  InfluenceMap map(20, 20);
  struct Case {
    const char* what;
    int16_t definition;
    int x, y, direction;
    std::array<int, 4> area;
  };
  // Plain entries reach 2.5 tiles before and 1.5 tiles beyond the one-tile footprint; the custom
  // extents (1, 2, 3, 4) give (-12, -16, 20, 24) before the turn.
  const Case cases[] = {
      {"plain", 1, 10, 10, 0, {120, 120, 200, 200}},
      {"plain, turned", 1, 10, 10, 2, {120, 120, 200, 200}},
      {"custom", 2, 10, 10, 0, {148, 144, 180, 184}},
      {"custom, direction 2", 2, 10, 10, 2, {136, 148, 176, 180}},
      {"custom, direction 4", 2, 10, 10, 4, {140, 136, 172, 176}},
      {"custom, direction 6", 2, 10, 10, 6, {144, 140, 184, 172}},
      {"custom, odd direction", 2, 10, 10, 3, {148, 144, 180, 184}},
      {"custom sub-tile three tiles on", 3, 10, 10, 0, {200, 152, 216, 168}},
      {"clamped at the low edges", 1, 1, 2, 0, {0, 0, 56, 72}},
      {"clamped at the high edges", 1, 19, 18, 0, {264, 248, 320, 320}},
  };
  short id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cXObject* o = At(c.definition, id++, c.x, c.y, c.direction);
    EXPECT_EQ(Area(map, o, 0), c.area);
  }
}
