#include <gtest/gtest.h>

#include <string>

#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"

namespace {

namespace PlaceF = ObjDefFields;

constexpr short kChairTree = 4096;

// Tables (definition 1), a shelf with two slots (2), a person (3) and a chair (4, with a tree for
// entry point 26).
class cXObjectPlacementTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    ObjDbSlot low;
    low.kind = 0;
    low.stdHeight = 2;
    ObjDbSlot lowToo = low;
    lowToo.x = 8.0f;
    std::vector<int16_t> functions(27, 0);
    functions[26] = kChairTree;
    Things()
        .AddObject(1, 0x1001, LiveDefinition({{PlaceF::kObjectType, 1}}))
        .AddObject(2, 0x1002, LiveDefinition({{PlaceF::kObjectType, 1}, {PlaceF::kSlotListID, 7}}))
        .AddObject(3, 0x1003, LiveDefinition({{PlaceF::kObjectType, 2}}))
        .AddObject(4, 0x1004, LiveDefinition({{PlaceF::kObjectType, 1}}))
        .AddSlotList(7, {low.Bytes(), lowToo.Bytes()});
    Things().AddFunctions(4, functions);
    StartThings();
    gPlacementError = 0;
    gPlacementConflict = nullptr;
  }
  // An object that stands anywhere on the ground at height 1 (and in slots of height 2).
  cXObject* Placeable(int16_t definition, short id) {
    cXObject* o = Make(definition, id);
    o->SetData(8, 0);
    o->SetData(23, 0);
    o->SetData(42, 0x3);
    o->SetData(4, 0x3);
    return o;
  }
  bool Test(cXObject* o, const FTilePt& p, int level, cXObject* container = nullptr,
            int slot = -1) {
    gPlacementError = 0;
    return o->CanPlace(p, level, container, slot);
  }
};

TEST_F(cXObjectPlacementTest, TheTestRefusesInItsOrderWithTheFirstFailuresCode) {
  cXObject* table = Placeable(1, 1);
  EXPECT_TRUE(Test(table, FTilePt(5, 5), 1));
  EXPECT_EQ(gPlacementError, 0);
  struct Case {
    int x, level, code;
  } cases[] = {
      {70, 1, 1},  // off the lot, before the level
      {-1, 0, 1},
      {5, 0, 2},  // the level, before any footprint work
      {5, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x * 10 + c.level);
    EXPECT_FALSE(Test(table, FTilePt(c.x, 5), c.level));
    EXPECT_EQ(gPlacementError, c.code);
  }
  // Grass and the allowed heights.
  cXObject::sWorldHooks.isGrass = [](const CTilePt& t) { return t.GetX() == 9; };
  table->SetData(42, 0x1);
  EXPECT_FALSE(Test(table, FTilePt(9, 5), 1));
  EXPECT_EQ(gPlacementError, 20);
  EXPECT_TRUE(Test(table, FTilePt(9, 5), 2));  // grass only counts at ground level
  table->SetData(42, 0x2);
  EXPECT_FALSE(Test(table, FTilePt(8, 5), 1));
  EXPECT_EQ(gPlacementError, 19);
  table->SetData(42, 0x3);
  table->SetData(4, 0x2);  // height 2 only: a tile is height 1
  EXPECT_FALSE(Test(table, FTilePt(5, 5), 1));
  EXPECT_EQ(gPlacementError, 24);
  table->SetData(4, 0);
  EXPECT_FALSE(Test(table, FTilePt(5, 5), 1));
  EXPECT_EQ(gPlacementError, 24);
}

TEST_F(cXObjectPlacementTest, APersonPassesAnywhereOnTheLot) {
  cXObject* tuk = Make(3, 1);
  tuk->SetData(42, 0);  // rules that would stop an object
  tuk->SetData(4, 0);
  EXPECT_TRUE(Test(tuk, FTilePt(5, 5), 9));
  EXPECT_FALSE(Test(tuk, FTilePt(80, 5), 1));
  EXPECT_EQ(gPlacementError, 1);
}

// The town's logical lots as the placement test asks for them: every position below 30 each way
// lies on a lot.
class PlacementTestLots : public TileWorldServices {
 public:
  PlacementTestLots() : m_previous(cFixedWorld::GetServices()) { cFixedWorld::SetServices(this); }
  ~PlacementTestLots() override { cFixedWorld::SetServices(m_previous); }
  LogicalLot* GetLogicalLotPtrFromPosition(const EVec2& position) const override {
    return position.x < 30.0f && position.y < 30.0f ? reinterpret_cast<LogicalLot*>(&m_lot) : nullptr;
  }
  int GetWorldSizeX() const override { return 64; }
  int GetWorldSizeY() const override { return 64; }
  int GetNumLogicalLots() const override { return 0; }
  LogicalLot* GetLogicalLotFromIndex(int) const override { return nullptr; }
  LogicalLot* GetActiveLogicalLot() const override { return nullptr; }
  LogicalLot* GetPlayerLogicalLot() const override { return nullptr; }
  std::shared_ptr<TileDataSet> GetTileDataSet(LogicalLot*) const override { return nullptr; }
  void InitTileDataSet(LogicalLot*, int) override {}
  RoomManager* GetRoomManager(LogicalLot*) const override { return nullptr; }
  EVec2 GetMinPos(LogicalLot*) const override { return EVec2(0.0f, 0.0f); }
  void DoStream(LogicalLot*, ReconBuffer*, int) override {}

 private:
  TileWorldServices* m_previous;
  // Stands for the one lot; never read.
  mutable int m_lot = 0;
};

// A visitor the spawner brought keeps to the object rules, and onto a tile of flag 0x10 only from
// the lot: from a tile without the flag only as the selected person. Residents stand anywhere.
TEST_F(cXObjectPlacementTest, ASpawnedVisitorKeepsToTheLotsRules) {
  static bool s_spawned = false, s_selected = false;
  const PrimitiveHooks savedPrimitives = cXObject::sPrimitiveHooks;
  const PresentationHooks savedPresentation = cXObject::sPresentationHooks;
  cXObject::sPrimitiveHooks.isSpawnedVisitor = [](const cXObject*) { return s_spawned; };
  cXObject::sPresentationHooks.isSelectedPerson = [](const cXObject*) { return s_selected; };
  cXObject::sWorldHooks.tileFlags = [](const CTilePt& t) -> uint32_t {
    return t.GetX() >= 10 ? 0x10 : 0;
  };
  PlacementTestLots lots;
  cXObject* tuk = Make(3, 1);
  const struct {
    bool spawned;
    int from;  // the visitor's own tile x (40: off the lot)
    bool selected;
    short ground;  // data 42
    int to;
    int code;  // 0: placed
  } cases[] = {
      {false, 40, false, 0, 12, 0},  // a resident
      {true, 5, false, 0, 6, 19},    // the object rules: not on this ground
      {true, 5, false, 3, 6, 0},
      {true, 40, false, 3, 12, 1},   // onto a flagged tile from off the lot
      {true, 5, false, 3, 12, 1},    // ... from an unflagged tile, not selected
      {true, 5, true, 3, 12, 0},     // ... selected
      {true, 11, false, 3, 12, 0},   // from a flagged tile on the lot
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.spawned << " from " << c.from << " to " << c.to);
    s_spawned = c.spawned;
    s_selected = c.selected;
    tuk->SetLocation(FTilePt(c.from, 5), 1);
    tuk->SetData(42, c.ground);
    tuk->SetData(4, 0x3);
    EXPECT_EQ(Test(tuk, FTilePt(c.to, 5), 1), c.code == 0);
    EXPECT_EQ(gPlacementError, c.code);
  }
  cXObject::sPrimitiveHooks = savedPrimitives;
  cXObject::sPresentationHooks = savedPresentation;
}

// A live person as the intersection test sees it.
class PlacementTestPerson : public cXObject {
 public:
  using cXObject::cXObject;
  bool IsPerson() const override { return true; }
};

// A spawned visitor's footprint is kept off the objects around it, except the one object its
// routing walks through.
TEST_F(cXObjectPlacementTest, AVisitorWalksThroughTheObjectItIgnores) {
  // The test's link answers the ignored object and passes the live-object manager on.
  struct IgnoringLink : ObjectSimLink {
    ObjectModule* GetObjectModule() override { return previous->GetObjectModule(); }
    cXObject* GetIgnoringObject(const cXObject*) override { return ignored; }
    ObjectSimLink* previous = nullptr;
    cXObject* ignored = nullptr;
  } link;
  link.previous = GetObjectSimLink();
  ObjectSimLink* previousLink = SetObjectSimLink(&link);
  const PrimitiveHooks savedPrimitives = cXObject::sPrimitiveHooks;
  cXObject::sPrimitiveHooks.isSpawnedVisitor = [](const cXObject*) { return true; };
  cXObject* table = Placeable(1, 1);
  cXObject* chair = Placeable(1, 2);
  table->Place(FTilePt(FInt(88), FInt(88)), 1, nullptr, -1);  // tile (5, 5), centred
  cXObject* tuk = Make<PlacementTestPerson>(3, 3);
  tuk->SetData(42, 0x3);
  tuk->SetData(4, 0x3);
  tuk->SetLocation(FTilePt(5, 8), 1);
  EXPECT_FALSE(Test(tuk, FTilePt(FInt(88), FInt(88)), 1));
  EXPECT_EQ(gPlacementError, 11);
  EXPECT_EQ(gPlacementConflict, table);
  link.ignored = chair;  // another object: the table still stands in the way
  EXPECT_FALSE(Test(tuk, FTilePt(FInt(88), FInt(88)), 1));
  link.ignored = table;
  EXPECT_TRUE(Test(tuk, FTilePt(FInt(88), FInt(88)), 1));
  // The ignored object is the person's own: an object placed there still meets the table.
  EXPECT_FALSE(Test(chair, FTilePt(FInt(88), FInt(88)), 1));
  cXObject::sPrimitiveHooks = savedPrimitives;
  SetObjectSimLink(previousLink);
}

TEST_F(cXObjectPlacementTest, FootprintsConflictBelowAnElevationDifferenceOf32) {
  cXObject* table = Placeable(1, 1);
  cXObject* lamp = Placeable(1, 2);
  table->Place(FTilePt(FInt(88), FInt(88)), 1, nullptr, -1);  // tile (5, 5), centred
  ASSERT_EQ(table->GetRootObject(FTilePt(5, 5), 1), table);
  lamp->SetElevation(0.0f);
  for (float elevation : {31.0f, -31.0f}) {
    table->SetElevation(elevation);
    EXPECT_FALSE(Test(lamp, FTilePt(FInt(88), FInt(88)), 1));
    EXPECT_EQ(gPlacementError, 11);
    EXPECT_EQ(gPlacementConflict, table);
  }
  table->SetElevation(32.0f);
  EXPECT_TRUE(Test(lamp, FTilePt(FInt(88), FInt(88)), 1));
  table->SetElevation(0.0f);
  // Neighbouring tiles count; footprints that only touch do not overlap.
  EXPECT_FALSE(Test(lamp, FTilePt(FInt(100), FInt(88)), 1));
  EXPECT_TRUE(Test(lamp, FTilePt(FInt(104), FInt(88)), 1));
  // On another level nothing is in the way.
  EXPECT_TRUE(Test(lamp, FTilePt(FInt(88), FInt(88)), 2));
  // A wall across the footprint.
  cXObject::sWorldHooks.sectWall = [](const FTileRect&, int) { return true; };
  EXPECT_FALSE(Test(lamp, FTilePt(20, 20), 1));
  EXPECT_EQ(gPlacementError, 7);
  lamp->SetData(42, 0x403);  // ignores walls
  EXPECT_TRUE(Test(lamp, FTilePt(20, 20), 1));
}

TEST_F(cXObjectPlacementTest, ContainerSlotsRefuseMissingTakenAndTooBig) {
  cXObject* shelf = Placeable(2, 1);
  cXObject* cup = Placeable(1, 2);
  cXObject* jar = Placeable(1, 3);
  shelf->Place(FTilePt(4, 4), 1, nullptr, -1);
  EXPECT_FALSE(Test(cup, FTilePt(0, 0), 1, shelf, 2));
  EXPECT_EQ(gPlacementError, 13);
  cup->SetData(27, 2);
  shelf->SetData(28, 1);
  EXPECT_FALSE(Test(cup, FTilePt(0, 0), 1, shelf, 0));
  EXPECT_EQ(gPlacementError, 14);
  shelf->SetData(28, 2);
  ASSERT_TRUE(Test(cup, FTilePt(0, 0), 1, shelf, 0));
  cup->Place(FTilePt(0, 0), 1, shelf, 0);
  EXPECT_EQ(cup->GetData(2), 1);
  EXPECT_EQ(cup->GetData(3), 0);
  EXPECT_EQ(cup->GetLocation(), shelf->GetLocation());
  EXPECT_FALSE(Test(jar, FTilePt(0, 0), 1, shelf, 0));  // taken
  EXPECT_EQ(gPlacementError, 11);
  // Slot 1 has the same height and slot 0 lies at the centre: they conflict.
  EXPECT_FALSE(Test(jar, FTilePt(0, 0), 1, shelf, 1));
  EXPECT_EQ(gPlacementError, 11);
  // A container may not go into what it contains.
  EXPECT_FALSE(Test(shelf, FTilePt(0, 0), 1, cup, 0));
  cup->Pickup();
  EXPECT_EQ(cup->GetData(2), 0);
  EXPECT_EQ(cup->GetData(3), -1);
  EXPECT_EQ(cup->GetLocation(), FTilePt(-1, -1));
  EXPECT_EQ(shelf->GetContainedObject(0), nullptr);
}

TEST_F(cXObjectPlacementTest, TurningStepsByTheRotationStep) {
  cXObject* table = Placeable(1, 1);
  table->SetData(1, 7);
  table->Turn(1);
  EXPECT_EQ(table->GetDirection(), 7);  // step 0: nothing
  table->SetData(23, 2);
  table->Turn(0);
  EXPECT_EQ(table->GetDirection(), 7);
  table->Turn(1);
  EXPECT_EQ(table->GetDirection(), 1);
  table->Turn(-1);
  EXPECT_EQ(table->GetDirection(), 7);
}

TEST_F(cXObjectPlacementTest, AChairFacingATileMarksItsObjectsUntilPickedUp) {
  cXObject* table = Placeable(1, 1);
  cXObject* plate = Placeable(1, 2);
  cXObject* chair = Placeable(4, 3);
  ASSERT_TRUE(chair->IsChair());
  table->Place(FTilePt(FInt(88), FInt(88)), 1, nullptr, -1);
  plate->Place(FTilePt(FInt(88), FInt(88)), 1, nullptr, -1);  // the plate becomes the root
  chair->SetData(1, 4);  // facing (0, +1): from (5, 4) at the table's tile
  chair->Place(FTilePt(FInt(88), FInt(72)), 1, nullptr, -1);
  EXPECT_EQ(table->GetFlags() & 0x100, 0x100);
  EXPECT_EQ(plate->GetFlags() & 0x100, 0x100);
  chair->Turn(1);  // rotation step 0: nothing changes
  chair->SetData(23, 1);
  chair->Turn(2);  // now facing away
  EXPECT_EQ(table->GetFlags() & 0x100, 0);
  chair->Turn(-2);
  EXPECT_EQ(table->GetFlags() & 0x100, 0x100);
  chair->Pickup();
  EXPECT_EQ(table->GetFlags() & 0x100, 0);
  EXPECT_EQ(plate->GetFlags() & 0x100, 0);
}

TEST_F(cXObjectPlacementTest, ThePlayersTestsClearTheErrorAndAddTheirOwnRules) {
  cXObject* table = Placeable(1, 1);
  cXObject* cup = Placeable(1, 2);
  gPlacementError = 99;
  EXPECT_FALSE(table->UserCanPlace(FTilePt(5, 5), 1, nullptr, -1));  // not the tile centre
  EXPECT_EQ(gPlacementError, 0);
  EXPECT_TRUE(table->UserCanPlace(FTilePt(FInt(88), FInt(88)), 1, nullptr, -1));
  cXObject::sWorldHooks.mayEditTile = [](const CTilePt& t) { return t.GetX() != 6; };
  EXPECT_FALSE(table->UserCanPlace(FTilePt(FInt(104), FInt(88)), 1, nullptr, -1));
  EXPECT_EQ(gPlacementError, 1);
  table->UserPlace(FTilePt(FInt(88), FInt(88)), 1, nullptr, -1);

  EXPECT_FALSE(table->UserCanPickup());
  EXPECT_EQ(gPlacementError, 37);
  table->SetData(43, 0x2);
  EXPECT_TRUE(table->UserCanPickup());
  table->SetData(62, 1);  // in use
  EXPECT_FALSE(table->UserCanPickup());
  EXPECT_EQ(gPlacementError, 38);
  table->SetData(62, 0);
  table->SetLocation(FTilePt(FInt(104), FInt(88)), 1);
  EXPECT_FALSE(table->UserCanPickup());
  EXPECT_EQ(gPlacementError, 39);
  EXPECT_FALSE(table->UserCanDelete());
  table->SetLocation(FTilePt(FInt(88), FInt(88)), 1);
  EXPECT_FALSE(table->UserCanDelete());  // no delete bit
  table->SetData(43, 0xA);
  EXPECT_TRUE(table->UserCanDelete());
  (void)cup;
}

// With the debug option "enable_all_objects_moveable" the player's tests let everything through
// once the object stands on the tile centre: an object that may not be picked up or deleted, and
// a closed container slot.
TEST_F(cXObjectPlacementTest, TheAllObjectsMoveableOptionLetsThePlayersTestsThrough) {
  cXObject* table = Placeable(1, 1);
  table->UserPlace(FTilePt(FInt(88), FInt(88)), 1, nullptr, -1);
  static bool s_on = false;
  const auto saved = cXObject::sPresentationHooks.debugOption;
  cXObject::sPresentationHooks.debugOption = [](const char* name) {
    return s_on && std::string(name) == "enable_all_objects_moveable";
  };
  for (bool on : {false, true}) {
    s_on = on;
    table->SetData(43, 0);  // neither pickable nor deletable
    EXPECT_EQ(table->UserCanPickup(), on);
    EXPECT_EQ(table->UserCanDelete(), on);
    EXPECT_FALSE(table->UserCanPlace(FTilePt(5, 5), 1, nullptr, -1)) << "not the tile centre";
  }
  cXObject::sPresentationHooks.debugOption = saved;
}

TEST_F(cXObjectPlacementTest, ASafeLocationSkipsDirectionsLeavingTheWorld) {
  cXObject* tuk = Placeable(1, 1);
  cXObject* block = Placeable(1, 2);
  // At (0, 5): neighbour 0 is (0, 4); directions whose second step leaves the world are skipped.
  FTilePt at(0, 5);
  ASSERT_TRUE(TryFindSafeLocForTuk(tuk, at, 1, nullptr, -1));
  const CTilePt first(CTilePt::sDirections[0].GetX(), 5 + CTilePt::sDirections[0].GetY(), 1);
  int expected = -1;
  for (int d = 0; d < 8 && expected < 0; ++d) {
    const CTilePt s = CTilePt::sDirections[d];
    if (0 + 2 * s.GetX() >= 0 && 5 + 2 * s.GetY() >= 0) expected = d;
  }
  ASSERT_GE(expected, 0);
  EXPECT_EQ(at, FTilePt(CTilePt::sDirections[expected].GetX(),
                        5 + CTilePt::sDirections[expected].GetY()));
  // Everything around blocked: false and the location unchanged.
  (void)first;
  (void)block;
  cXObject::sWorldHooks.sectWall = [](const FTileRect&, int) { return true; };
  FTilePt stuck(10, 10);
  EXPECT_FALSE(TryFindSafeLocForTuk(tuk, stuck, 1, nullptr, -1));
  EXPECT_EQ(stuck, FTilePt(10, 10));
}

}  // namespace
