// The object in hand and the placement rules on a generated lot: the slot search on a taken tile,
// the slot-only objects, the water rules, vehicles, the quarter turns, the level test of a
// multi-tile object, and which objects may be destroyed.
#include "game/interactor/PlacementObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/interactor/BluePrintGrid.h"
#include "game/interactor/InteractorModule.h"
#include "game/interactor/ObjectToolTestBits.h"
#include "game/simulator/objects/IBaseTukInstance.h"
#include "game/simulator/objects/Slot.h"

namespace InteractorModule {
namespace {

using PlacementRulesTest = ObjectToolTest;

// A vehicle as the placement rules see one.
class ToolTestVehicle : public cXObject {
 public:
  using cXObject::cXObject;
  bool IsVehicle() const override { return true; }
};

TEST_F(PlacementRulesTest, ATakenTileTriesTheSlotsOfItsObjectsButNeverForAMultiTileObject) {
  cXObject* table = MakeAt(kToolTableGuid, 5, 5);
  ASSERT_NE(table, nullptr);
  cXObject* vase = CreateObjectFromGUID(kToolVaseGuid);
  ASSERT_NE(vase, nullptr);
  Prepare(vase);
  FTilePt at = Centre(5, 5);
  PlacementData data;
  EXPECT_TRUE(IsLegalToPlaceAtLocation(vase, at, 1, true, &data));
  EXPECT_TRUE(data.onSlot);
  EXPECT_EQ(data.containerId, table->GetObjectID());
  EXPECT_EQ(data.slot, 0);

  cXObject* sofa = CreateObjectFromGUID(kToolSofaGuid);
  ASSERT_NE(sofa, nullptr);
  Prepare(sofa);
  PlacementData sofaData;
  at = Centre(5, 5);
  EXPECT_FALSE(IsLegalToPlaceAtLocation(sofa, at, 1, true, &sofaData));
  EXPECT_EQ(gPlacementError, kPlacementTileTaken);
  EXPECT_FALSE(sofaData.onSlot);
  // On a free tile the vase needs no slot.
  PlacementData free;
  at = Centre(9, 9);
  EXPECT_TRUE(IsLegalToPlaceAtLocation(vase, at, 1, true, &free));
  EXPECT_FALSE(free.onSlot);
}

TEST_F(PlacementRulesTest, ASlotOnlyObjectThatFitsNoSlotLeavesTheSlotCode) {
  ASSERT_NE(MakeAt(kToolTableGuid, 5, 5), nullptr);
  struct Case {
    int heights;
    int code;
  } cases[] = {
      {ObjectSlot::GetHeightMask(4), kPlacementNeedsSlot},  // only standard height 4
      {ObjectSlot::GetHeightMask(4) | ObjectSlot::GetHeightMask(3), kPlacementTileTaken},
      {ObjectSlot::GetHeightMask(1), kPlacementTileTaken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heights);
    cXObject* vase = CreateObjectFromGUID(kToolVaseGuid);
    ASSERT_NE(vase, nullptr);
    Prepare(vase);
    vase->SetData(kDataSlotHeights, short(c.heights));
    FTilePt at = Centre(5, 5);
    PlacementData data;
    EXPECT_FALSE(IsLegalToPlaceAtLocation(vase, at, 1, true, &data));
    EXPECT_EQ(gPlacementError, c.code);
  }
}

TEST_F(PlacementRulesTest, TheTurnWithTheSlotFollowsTheSlotsFacingAndAZeroTurnStepTurnsNothing) {
  cXObject* table = MakeAt(kToolTableGuid, 5, 5);
  ASSERT_NE(table, nullptr);
  // The table faces 0; its slot faces 2: the vase is turned to 2 by its step.
  struct Case {
    short step;
    int direction;
  } cases[] = {{1, 2}, {2, 2}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    cXObject* vase = CreateObjectFromGUID(kToolVaseGuid);
    ASSERT_NE(vase, nullptr);
    Prepare(vase);
    vase->SetData(kDataTurnStep, c.step);
    FTilePt at = Centre(5, 5);
    PlacementData data;
    data.turnWithSlot = true;
    EXPECT_TRUE(IsLegalToPlaceAtLocation(vase, at, 1, true, &data));
    EXPECT_EQ(Direction(vase), c.direction);
  }
}

// The slot's facing is the container's direction plus the slot's own (2), taken modulo 8: a table
// at 3 gives 5, at 7 it wraps to 1 and at 6 to 0. The vase (at 0) is turned there with a turn step
// of 1; with a step of 0 it is not turned.
TEST_F(PlacementRulesTest, TheSlotsFacingWrapsPastTheLastDirection) {
  cXObject* table = MakeAt(kToolTableGuid, 5, 5);
  ASSERT_NE(table, nullptr);
  struct Case {
    short table, step;
    int direction;
  } cases[] = {{3, 1, 5}, {3, 0, 0}, {7, 1, 1}, {6, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "table " << c.table << " step " << c.step);
    table->SetData(kDataDirection, c.table);
    cXObject* vase = CreateObjectFromGUID(kToolVaseGuid);
    ASSERT_NE(vase, nullptr);
    Prepare(vase);
    ASSERT_EQ(Direction(vase), 0);
    vase->SetData(kDataTurnStep, c.step);
    FTilePt at = Centre(5, 5);
    PlacementData data;
    data.turnWithSlot = true;
    EXPECT_TRUE(IsLegalToPlaceAtLocation(vase, at, 1, true, &data));
    EXPECT_EQ(Direction(vase), c.direction);
  }
}

TEST_F(PlacementRulesTest, WaterRefusesObjectsAndTheWaterOnlyObjectNeedsIt) {
  struct Case {
    int32_t guid;
    int x;  // the world's first coordinate is the tile's y
    bool legal;
  } cases[] = {
      {kToolVaseGuid, 5, true},
      {kToolVaseGuid, 25, false},
      {int32_t(kWaterOnlyGuid), 5, false},
      {int32_t(kWaterOnlyGuid), 25, true},
      {int32_t(kWaterTestExemptGuids[0]), 25, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.guid << std::dec << " at " << c.x);
    cXObject* object = CreateObjectFromGUID(unsigned(c.guid));
    ASSERT_NE(object, nullptr);
    Prepare(object);
    FTilePt at = Centre(5, c.x);
    PlacementData data;
    EXPECT_EQ(IsLegalToPlaceAtLocation(object, at, 1, true, &data), c.legal);
    // Without the user check the extra rules do not apply.
    at = Centre(5, c.x);
    EXPECT_TRUE(IsLegalToPlaceAtLocation(object, at, 1, false, &data));
  }
}

TEST_F(PlacementRulesTest, AVehicleStaysOutOfRoomsAndOffTheUpperStories) {
  auto* vehicle = new ToolTestVehicle(m_catalogue->Selector(kToolVaseGuid));
  cXObject& car = *vehicle;
  car.Initialize();
  m_world->objects.AddObject(&car, 0);
  Prepare(&car);
  struct Case {
    int room;
    int level;
    bool legal;
  } cases[] = {{0, 1, true}, {3, 1, false}, {0, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room * 10 + c.level);
    car.SetData(29, short(c.room));
    car.SetLevel(short(c.level));
    FTilePt at = Centre(7, 7);
    PlacementData data;
    EXPECT_EQ(IsLegalToPlaceAtLocation(&car, at, c.level, true, &data), c.legal);
  }
  m_world->objects.RemoveObject(&car);
  car.DestroyObject();
}

TEST_F(PlacementRulesTest, AQuarterTurnWrapsAtTheEnds) {
  struct Case {
    short from;
    int rotate;
    int to;
  } cases[] = {
      {7, PlacementObject::kRotateClockwise, 0},         // 7 + 2 is above 6
      {7, PlacementObject::kRotateCounterClockwise, 5},  // 7 - 2
      {0, PlacementObject::kRotateCounterClockwise, 6},  // below 0
      {4, PlacementObject::kRotateClockwise, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from * 10 + c.rotate);
    PlacementObject hand;
    ASSERT_TRUE(hand.CreateNewPlacementObjectFromGuid(kToolVaseGuid, 0, true));
    cXObject* vase = hand.GetObjectInHand();
    Prepare(vase);
    vase->SetData(kDataDirection, c.from);
    hand.Rotate(c.rotate);
    EXPECT_EQ(Direction(vase), c.to);
    hand.Destroy();
  }
}

TEST_F(PlacementRulesTest, AMultiTileObjectWhosePartsDifferByATenthIsNotLevel) {
  cXObject* sofa = MakeAt(kToolSofaGuid, 8, 8);
  ASSERT_NE(sofa, nullptr);
  ASSERT_TRUE(sofa->IsReallyMultiTile());
  cXObject* second = sofa->GetLeadObject()->GetNextMultiTileObject();
  ASSERT_NE(second, nullptr);
  PlacementObject hand;
  ASSERT_TRUE(hand.GrabExistingObjectInstanceFromId(sofa->GetObjectID()));
  PrepareHand(hand);
  struct Case {
    float rise;
    bool level;
  } cases[] = {{0.0f, true}, {0.09f, true}, {0.1f, false}, {0.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rise);
    sofa->GetLeadObject()->SetLevel(1);
    second->SetLevel(1);
    sofa->GetLeadObject()->SetElevation(1.0f);
    second->SetElevation(1.0f + c.rise);
    EXPECT_EQ(hand.IsObjectHorizontal(), c.level);
  }
  // A sloping place refuses the drop: the sofa stays in hand, in the world. (The second part lies
  // one tile further along the world's second coordinate.)
  cXObject::sWorldHooks.rayDown = [](const EVec3& from, float, bool, float* height,
                                     uint32_t* flags) {
    *height = from.y > 11.0f ? 1.0f : 0.0f;
    *flags = 0;
    return true;
  };
  s_sounds.clear();
  FTilePt at = Centre(10, 10);
  PlacementData data;
  hand.IsLegalToPlaceAtLocation(at, data);
  hand.Place(at, data);
  EXPECT_FALSE(hand.Drop(nullptr));
  EXPECT_TRUE(hand.ObjectIsInHand());
  EXPECT_TRUE(sofa->GetLeadObject()->IsInWorld());
  EXPECT_EQ(s_sounds, std::vector<std::string>{"UI_OUT_OF_BOUNDS"});
  cXObject::sWorldHooks.rayDown = nullptr;
  hand.Reset();
}

// An object made out of the world carries the out-of-world mark while in hand, also while it is
// placed for display at the cursor; the drop that puts it down for good takes the mark off it and
// off every part of a group. A refused drop leaves it marked.
TEST_F(PlacementRulesTest, ADroppedObjectIsNoLongerMarkedOutOfTheWorld) {
  struct Case {
    int32_t guid;
    int x, y;
    bool drops;
  } cases[] = {
      {kToolVaseGuid, 6, 6, true},
      {kToolSofaGuid, 10, 10, true},
      {kToolVaseGuid, 0, 0, false},  // the world's edge row: no placement there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.guid << " at " << c.x << ", " << c.y);
    PlacementObject hand;
    ASSERT_TRUE(hand.CreateNewPlacementObjectFromGuid(unsigned(c.guid), 0, true));
    PrepareHand(hand);
    cXObject* object = hand.GetObjectInHand();
    auto marks = [object]() {
      int marked = 0;
      object->AnyGroupPart([&marked](cXObject* part) {
        marked += part->GetMiscFlag(cXObject::kMiscOutOfWorld) ? 1 : 0;
        return false;
      });
      return marked;
    };
    const int parts = object->IsReallyMultiTile() ? 2 : 1;
    EXPECT_EQ(marks(), parts);
    FTilePt at = Centre(c.x, c.y);
    PlacementData data;
    if (hand.IsLegalToPlaceAtLocation(at, data)) hand.Place(at, data);
    EXPECT_EQ(marks(), parts) << "placed for display only";
    EXPECT_EQ(hand.Drop(nullptr), c.drops);
    EXPECT_EQ(marks(), c.drops ? 0 : parts);
    if (!c.drops) hand.Destroy();
  }
}

// A render instance that remembers the tile and direction of its object each time it is oriented.
class OrientRecordingInstance : public IBaseTukInstance {
 public:
  explicit OrientRecordingInstance(cXObject* object) : m_object(object) {}
  void SetObjOrient() override {
    const FTilePt at = m_object->GetLocation();
    seen.push_back({at.x.Integer(), at.y.Integer(), m_object->GetData(kDataDirection)});
  }
  void SetCursFlags(unsigned short flags) override { m_flags = flags; }
  unsigned short GetCursFlags() override { return m_flags; }
  ITukInstance* GetTukInstance() override { return nullptr; }
  struct Seen {
    int x, y, direction;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;

 private:
  cXObject* m_object;
  unsigned short m_flags = 0;
};

// The picture follows the object in hand: its render instance (each part's) is brought to the
// object's tile whenever the object is placed at the cursor, turned, put down for good or put
// back where it was taken from. Without that the instance stays where the object was made, out
// of the world, and the player never sees it.
TEST_F(PlacementRulesTest, TheObjectsPictureFollowsItWhereverTheHandPutsIt) {
  // Made in hand, placed at the cursor, turned, put down.
  {
    PlacementObject hand;
    ASSERT_TRUE(hand.CreateNewPlacementObjectFromGuid(unsigned(kToolVaseGuid), 0, true));
    PrepareHand(hand);
    cXObject* vase = hand.GetObjectInHand();
    auto* instance = new OrientRecordingInstance(vase);
    vase->SetBaseTukInstance(instance);  // the object owns its instance
    using Seen = OrientRecordingInstance::Seen;
    FTilePt at = Centre(6, 7);
    PlacementData data;
    ASSERT_TRUE(hand.IsLegalToPlaceAtLocation(at, data));
    hand.Place(at, data);
    ASSERT_FALSE(instance->seen.empty());
    EXPECT_EQ(instance->seen.back(), (Seen{6, 7, 0}));
    at = Centre(9, 4);
    ASSERT_TRUE(hand.IsLegalToPlaceAtLocation(at, data));
    hand.Place(at, data);
    EXPECT_EQ(instance->seen.back(), (Seen{9, 4, 0}));
    hand.Rotate(PlacementObject::kRotateClockwise);
    EXPECT_EQ(instance->seen.back(), (Seen{9, 4, 2}));
    instance->seen.clear();
    ASSERT_TRUE(hand.Drop(nullptr));
    ASSERT_FALSE(instance->seen.empty());
    EXPECT_EQ(instance->seen.back(), (Seen{9, 4, 2}));
  }
  // A two-tile sofa taken from the lot: every part's picture follows it, and back home on reset.
  cXObject* sofa = MakeAt(kToolSofaGuid, 8, 8);
  ASSERT_NE(sofa, nullptr);
  cXObject* lead = sofa->GetLeadObject();
  std::vector<OrientRecordingInstance*> parts;
  lead->AnyGroupPart([&parts](cXObject* part) {
    parts.push_back(new OrientRecordingInstance(part));
    part->SetBaseTukInstance(parts.back());
    return false;
  });
  ASSERT_EQ(parts.size(), 2u);
  const FTilePt home = lead->GetLocation();
  PlacementObject hand;
  ASSERT_TRUE(hand.GrabExistingObjectInstanceFromId(lead->GetObjectID()));
  PrepareHand(hand);
  FTilePt at = Centre(14, 14);
  PlacementData data;
  ASSERT_TRUE(hand.IsLegalToPlaceAtLocation(at, data));
  hand.Place(at, data);
  for (OrientRecordingInstance* part : parts) {
    ASSERT_FALSE(part->seen.empty());
    EXPECT_LE(std::abs(part->seen.back().x - 14) + std::abs(part->seen.back().y - 14), 1);
  }
  EXPECT_EQ(parts[0]->seen.back(), (OrientRecordingInstance::Seen{14, 14, 0}));
  hand.Reset();
  EXPECT_EQ(parts[0]->seen.back().x, home.x.Integer());
  EXPECT_EQ(parts[0]->seen.back().y, home.y.Integer());
}

TEST_F(PlacementRulesTest, ATableHoldingSomethingCannotBeDestroyed) {
  cXObject* table = MakeAt(kToolTableGuid, 5, 5);
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(CanObjectBeDestroyed(table));
  cXObject* vase = CreateObjectFromGUID(kToolVaseGuid);
  Prepare(vase);
  vase->Place(Centre(5, 5), 1, table, 0);
  ASSERT_EQ(table->GetContainedObject(0), vase);
  EXPECT_FALSE(CanObjectBeDestroyed(table));
  EXPECT_TRUE(CanObjectBeDestroyed(vase));
  // Without the movable flag only the debug option lets it go.
  vase->SetData(kDataUserFlags, 0x2);
  EXPECT_FALSE(CanObjectBeDestroyed(vase));
  _globals.GetCheatRecord().enable_all_objects_moveable = true;
  EXPECT_TRUE(CanObjectBeDestroyed(vase));
  EXPECT_FALSE(CanObjectBeDestroyed(nullptr));
  EXPECT_TRUE(is_object_cloneable(vase));
  vase->SetData(kDataUserFlags, kUserFlagNoClone);
  EXPECT_FALSE(is_object_cloneable(vase));
}

TEST_F(PlacementRulesTest, GrabbingTakesTheLeadPartAndResetPutsItBackWhereItWas) {
  cXObject* sofa = MakeAt(kToolSofaGuid, 8, 8);
  ASSERT_NE(sofa, nullptr);
  cXObject* second = sofa->GetLeadObject()->GetNextMultiTileObject();
  ASSERT_NE(second, nullptr);
  const FTilePt home = sofa->GetLeadObject()->GetLocation();
  PlacementObject hand;
  ASSERT_TRUE(hand.GrabExistingObjectInstanceFromId(second->GetObjectID()));
  EXPECT_EQ(hand.GetObjectInHand(), sofa->GetLeadObject());
  EXPECT_NE(hand.GetGridObject(), nullptr);
  EXPECT_FALSE(sofa->GetLeadObject()->IsInWorld());
  PrepareHand(hand);
  FTilePt at = Centre(14, 14);
  PlacementData data;
  EXPECT_TRUE(hand.IsLegalToPlaceAtLocation(at, data));
  hand.Place(at, data);
  EXPECT_EQ(sofa->GetLeadObject()->GetLocation(), Centre(14, 14));
  hand.Reset();
  EXPECT_FALSE(hand.ObjectIsInHand());
  EXPECT_EQ(hand.GetGridObject(), nullptr);
  EXPECT_EQ(sofa->GetLeadObject()->GetLocation(), home);
}

// A catalogue without the footprint's grid tile: an object is still taken in hand, with no
// footprint.
class NoFootprintTest : public ObjectToolTest {
 protected:
  void SetUp() override {
    ObjectToolTest::SetUp();
    ObjectDatabaseWriter db;
    db.Namespace("global");
    db.Namespace("template_person");
    db.Namespace("pvn7_baby");
    db.Namespace("toolvase").AddObject(
        1, kToolVaseGuid, ObjDbDefinitionRecord({{ObjDefFields::kObjectType, 1}}));
    m_catalogue.reset();
    m_catalogue = std::make_unique<InstalledObjectCatalogue>(db);
  }
};

// The blueprint grid is told of the object in hand; whichever way the object leaves the hand
// (deleted, put down, put back), the grid forgets it, also when it had no footprint. (Deleting
// it once left the grid pointing at the deleted object, which the next grid draw read.)
TEST_F(NoFootprintTest, TheGridForgetsTheObjectInHandWheneverItLeavesTheHand) {
  enum Way { kDestroyed, kDropped, kPutBack };
  for (Way way : {kDestroyed, kDropped, kPutBack}) {
    SCOPED_TRACE(int(way));
    PlacementObject hand;
    if (way == kPutBack) {
      cXObject* vase = MakeAt(kToolVaseGuid, 4, 4);
      ASSERT_NE(vase, nullptr);
      ASSERT_TRUE(hand.GrabExistingObjectInstanceFromId(vase->GetObjectID()));
    } else {
      ASSERT_TRUE(hand.CreateNewPlacementObjectFromGuid(unsigned(kToolVaseGuid), 0, true));
    }
    PrepareHand(hand);
    EXPECT_EQ(hand.GetGridObject(), nullptr);
    EXPECT_EQ(BluePrintGrid::GetObjectInHand(), hand.GetObjectInHand());
    switch (way) {
      case kDestroyed:
        EXPECT_TRUE(hand.Destroy());
        break;
      case kDropped: {
        FTilePt at = Centre(7, 7);
        PlacementData data;
        ASSERT_TRUE(hand.IsLegalToPlaceAtLocation(at, data));
        hand.Place(at, data);
        EXPECT_TRUE(hand.Drop(nullptr));
        break;
      }
      case kPutBack:
        hand.Reset();
        break;
    }
    EXPECT_FALSE(hand.ObjectIsInHand());
    EXPECT_EQ(BluePrintGrid::GetObjectInHand(), nullptr);
  }
}

// A carried building shell hides the objects standing in rooms while it is out of the world; they
// show again when it goes.
class ShellHidingTest : public ObjectToolTest {
 protected:
  static constexpr int32_t kShellGuid = 0x7301;
  void SetUp() override {
    ObjectToolTest::SetUp();
    ObjectDatabaseWriter db = Database();
    db.Namespace("toolhidingshell")
        .AddObject(1, kShellGuid,
                   ObjDbDefinitionRecord({{ObjDefFields::kObjectType, 1},
                                          {ObjDefFields::kBuildModeType, 10}}));
    m_catalogue.reset();
    m_catalogue = std::make_unique<InstalledObjectCatalogue>(db);
  }
};

TEST_F(ShellHidingTest, ACarriedShellHidesTheObjectsInRoomsUntilItGoes) {
  cXObject* indoors = MakeAt(kToolVaseGuid, 5, 5);
  cXObject* outdoors = MakeAt(kToolVaseGuid, 9, 9);
  ASSERT_NE(indoors, nullptr);
  ASSERT_NE(outdoors, nullptr);
  indoors->SetData(29, 3);  // room 3
  PlacementObject hand;
  ASSERT_TRUE(hand.CreateNewPlacementObjectFromGuid(kShellGuid, 0, true));
  cXObject* shell = hand.GetObjectInHand();
  ASSERT_TRUE(shell->IsShell());
  FTilePt at = Centre(14, 14);
  shell->Place(at, 1, nullptr, 0);
  ASSERT_TRUE(shell->IsInWorld());
  hand.Pickup();
  EXPECT_EQ(indoors->GetData(kDataHidden), 1);
  EXPECT_EQ(outdoors->GetData(kDataHidden), 0);
  EXPECT_EQ(hand.GetHiddenObjects(), std::vector<cXObject*>{indoors});
  hand.Destroy();
  EXPECT_EQ(indoors->GetData(kDataHidden), 0);
  EXPECT_TRUE(hand.GetHiddenObjects().empty());
}

}  // namespace
}  // namespace InteractorModule
