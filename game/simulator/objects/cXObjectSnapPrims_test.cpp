/*
 * Drives the drop primitive (opcode 5) and the snap primitive (opcode 46) on live objects, and
 * calls the placing overload directly where walls and missing slots matter. The fixture sets a
 * person on tile (5, 5), a table on (10, 5) and a frame whose stack object is the table. Tests
 * pack operand bytes, send them through TryElement and check the tree result, the error, the tile
 * reached and data slots 52 and 54. Hooks are static members of cXObject, so the fixture saves the
 * primitive hooks and puts them back after each test.
 */
#include <gtest/gtest.h>

#include <array>

#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"

namespace {

namespace SnapF = ObjDefFields;

// A person whose placement test can be told to find another person in the way.
class SnapTestPerson : public cXObject {
 public:
  using cXObject::cXObject;
  bool IsPerson() const override { return true; }
  // With a blocker set, this fills the two globals the snap primitive reads after a refusal; 11 is
  // the error it requires before asking the other person to move. Without one the real check runs.
  bool CanPlace(const FTilePt& point, int level, cXObject* container, int slot) override {
    if (blocker != nullptr) {
      gPlacementError = 11;
      gPlacementConflict = blocker;
      return false;
    }
    return cXObject::CanPlace(point, level, container, slot);
  }
  cXObject* blocker = nullptr;
};

// Definitions: 1 a person with a hand (containment slot 0), 2 a plate, 3 a table.
class SnapPrimsTest : public LiveObjectTest {
 protected:
  // Definitions must be added before StartThings, and objects are made after it. The hooks are
  // saved here, before any test replaces one.
  void SetUp() override {
    LiveObjectTest::SetUp();
    ObjDbSlot hand;
    hand.kind = 0;
    hand.stdHeight = 1;
    Things()
        .AddObject(1, 0x1101, LiveDefinition({{SnapF::kObjectType, 1}, {SnapF::kSlotListID, 5}}))
        .AddObject(2, 0x1102, LiveDefinition({{SnapF::kObjectType, 1}}))
        .AddObject(3, 0x1103, LiveDefinition({{SnapF::kObjectType, 1}}))
        .AddSlotList(5, {hand.Bytes()});
    StartThings();
    m_previousPrims = cXObject::sPrimitiveHooks;
    tuk = Make<SnapTestPerson>(1, 1);
    Stand(tuk);
    // Positions count sixteenths of a tile, so 5 * 16 + 8 = 88 is the middle of tile 5, and 168
    // the middle of tile 10.
    tuk->Place(FTilePt(FInt(88), FInt(88)), 1, nullptr, -1);  // (5, 5)
    table = Make(3, 2);
    Stand(table);
    table->Place(FTilePt(FInt(168), FInt(88)), 1, nullptr, -1);  // (10, 5)
    tuk->GetStack().Reset();
    StackElem frameTemplate;
    // The frame gets two parameters, which makes parameter number 2 the first one out of range in
    // mode 0.
    ASSERT_NE(tuk->GetStack().Push(frameTemplate, 0, 2, nullptr, 0), nullptr);
    frame = tuk->GetCurElem();
    frame->SetStackObject(table->GetID());
  }
  void TearDown() override {
    cXObject::sPrimitiveHooks = m_previousPrims;
    LiveObjectTest::TearDown();
  }
  static void Stand(cXObject* o) {
    o->SetData(42, 0x2003);
    o->SetData(4, 3);
    o->SetData(8, 0);
  }
  // Packs index and mode high byte first, so -1 becomes 0xFF 0xFF. Flags fill only the low byte of
  // their word; byte 4 stays 0.
  static std::array<uint8_t, 16> SnapOps(int index, int mode, int flags) {
    std::array<uint8_t, 16> ops{};
    ops[0] = static_cast<uint8_t>(index >> 8);
    ops[1] = static_cast<uint8_t>(index);
    ops[2] = static_cast<uint8_t>(mode >> 8);
    ops[3] = static_cast<uint8_t>(mode);
    ops[5] = static_cast<uint8_t>(flags);
    return ops;
  }
  int Run(int opcode, const std::array<uint8_t, 16>& ops) {
    return tuk->TryElement(frame, opcode, ops.data());
  }
  // A plate in the person's hand.
  cXObject* Hold(short id, int direction) {
    cXObject* plate = Make(2, id);
    Stand(plate);
    plate->SetData(1, static_cast<short>(direction));
    // Containment slot 0 is the hand that TryDrop looks in. The check below matters because an
    // empty hand and a refused drop give the same kTreeFalse.
    plate->Place(FTilePt(0, 0), 1, tuk, 0);
    EXPECT_EQ(tuk->GetContainedObject(0), plate);
    return plate;
  }

  SnapTestPerson* tuk = nullptr;
  cXObject* table = nullptr;
  StackElem* frame = nullptr;
  PrimitiveHooks m_previousPrims;
};

// The plate starts with the diagonal direction 3 and has to land with 2, one step in front of the
// person: from (5, 5) to (5, 4).
TEST_F(SnapPrimsTest, DropPutsTheHeldObjectInFrontOnACardinalFacing) {
  EXPECT_EQ(Run(5, {}), kTreeFalse);  // an empty hand
  cXObject* plate = Hold(3, 3);
  EXPECT_EQ(Run(5, {}), kTreeTrue);
  EXPECT_EQ(plate->GetContainer(), nullptr);
  EXPECT_EQ(plate->GetCTilePt(), CTilePt(5, 4, 1));
  EXPECT_EQ(plate->GetDirection(), 2);
}

TEST_F(SnapPrimsTest, DropRefusesWaterAndWetGroundForObjectsNotMeantForWater) {
  cXObject* plate = Hold(3, 0);
  // Answers water only for a range of 100, so the test also fails if the primitive passes another
  // range.
  cXObject::sWorldHooks.outerLotSurfaceDown = [](const EVec3&, float range) {
    return range == 100.0f ? 3 : -1;
  };
  EXPECT_EQ(Run(5, {}), kTreeFalse);
  EXPECT_EQ(plate->GetContainer(), tuk);
  // Now the target ground is harmless and the refusal has to come from the wet sand (2) under the
  // person. With 1 for both, the same drop succeeds.
  cXObject::sWorldHooks.outerLotSurfaceDown = [](const EVec3&, float) { return 1; };
  cXObject::sPrimitiveHooks.surfaceType = [](cXObject*) { return 2; };
  EXPECT_EQ(Run(5, {}), kTreeFalse);
  cXObject::sPrimitiveHooks.surfaceType = [](cXObject*) { return 1; };
  EXPECT_EQ(Run(5, {}), kTreeTrue);
}

TEST_F(SnapPrimsTest, SnapModesAndSlotNumbersOutsideTheirRangesRaiseErrors) {
  struct Case {
    int index, mode, error;
  } cases[] = {
      {0, 5, 36}, {0, -1, 36},  // no such mode
      {-1, 4, 27},              // the global slot number compares unsigned
      {5, 3, 27},               // the table has no routing slots
      {2, 0, 8},                // the frame has two parameters
      {-1, 0, 8},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode * 100 + k.index);
    // Cleared before each case so that an error left by the previous one cannot pass for this
    // one's.
    tuk->ClearError();
    EXPECT_EQ(Run(46, SnapOps(k.index, k.mode, 0)), kTreeError);
    EXPECT_EQ(tuk->GetError(), k.error);
  }
  // ID 0 names no object, so even a valid mode fails, before the mode is looked at.
  frame->SetStackObject(0);
  EXPECT_EQ(Run(46, SnapOps(0, 2, 0)), kTreeError);
  EXPECT_EQ(tuk->GetError(), cXObject::kErrNoStackObject);
}

TEST_F(SnapPrimsTest, APersonInTheWayIsAskedToMoveAndTheSpotsStateIsReported) {
  // Static because the hook lambda captures nothing and still has to share these with the test.
  static cXObject* s_asked = nullptr;
  static bool s_agrees = true;
  cXObject::sPrimitiveHooks.moveOutOfWay = [](cXObject* blocker, cXObject*) {
    s_asked = blocker;
    return s_agrees;
  };
  auto* other = Make<SnapTestPerson>(1, 7);
  tuk->blocker = other;
  struct Case {
    int flags;
    bool agrees;
    short state;
  } cases[] = {{0x2, true, 1}, {0x2, false, 0}, {0x0, true, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.flags * 10 + k.agrees);
    s_asked = nullptr;
    s_agrees = k.agrees;
    // A stale 9 shows that the primitive resets the state even when it has nothing to report. In
    // the third case the flag is off, so nobody is asked, yet slot 54 still names the blocker.
    tuk->SetData(52, 9);
    EXPECT_EQ(Run(46, SnapOps(0, 2, k.flags)), kTreeFalse);
    EXPECT_EQ(tuk->GetData(52), k.state);
    EXPECT_EQ(tuk->GetData(54), 7);
    EXPECT_EQ(s_asked, k.flags != 0 ? other : nullptr);
  }
  // In front of the table, with nobody in the way: the person stands there.
  tuk->blocker = nullptr;
  // Mode 2 goes one step ahead of the table, from (10, 5) to (10, 4).
  EXPECT_EQ(Run(46, SnapOps(0, 2, 0)), kTreeTrue);
  EXPECT_EQ(tuk->GetCTilePt(), CTilePt(10, 4, 1));
  EXPECT_EQ(tuk->GetData(52), 0);
}

TEST_F(SnapPrimsTest, ASpotOutsideTheWorldReportsStateTwo) {
  // 63 * 16 + 8 is the middle of tile 63, so the step ahead in direction 2 lands on x 64. The
  // bounds test refuses that before CanPlace is asked, and the person stays put.
  table->Place(FTilePt(FInt(63 * 16 + 8), FInt(88)), 1, nullptr, -1);
  table->SetData(1, 2);  // facing off the lot's east edge
  EXPECT_EQ(Run(46, SnapOps(0, 2, 0)), kTreeFalse);
  EXPECT_EQ(tuk->GetData(52), 2);
  EXPECT_EQ(tuk->GetData(54), 0);
  EXPECT_EQ(gPlacementError, 1);
  EXPECT_EQ(tuk->GetCTilePt(), CTilePt(5, 5, 1));
}

// Walled in on its own tile, the person cannot be snapped onto a neighbouring tile unless walls
// are ignored; a tile that is not a neighbour is not asked about walls.
TEST_F(SnapPrimsTest, AWallBetweenTheOwnAndTheTargetTileBlocksTheSnap) {
  // Kept to restore the world hooks at the end, since this test replaces two of them.
  const ObjectWorldHooks saved = cXObject::sWorldHooks;
  cXObject::sWorldHooks.tileWallSegments = [](const CTilePt& t, int* segments) {
    *segments = t.GetX() == 5 && t.GetY() == 5 ? 0xF : 0;
    return true;
  };
  // Any side segment stands between two neighbours.
  cXObject::sWorldHooks.wallSegsBetweenTiles = [](const CTilePt&, const CTilePt&, int* a, int* b) {
    *a = *b = 0xF;
    return true;
  };
  struct Case {
    int x;
    bool ignoreWalls;
    int result;
  };
  // Tile 6 is a neighbour and is blocked unless walls are ignored; tile 7 is two away and is
  // reached in spite of the wall.
  for (const Case& c : {Case{6, false, 0}, Case{6, true, 1}, Case{7, false, 1}}) {
    SCOPED_TRACE(testing::Message() << "to x " << c.x << " ignoring walls " << c.ignoreWalls);
    // The second case moves the person, so each one starts again from the same tile.
    tuk->Place(FTilePt(FInt(88), FInt(88)), 1, nullptr, -1);  // back on (5, 5)
    EXPECT_EQ(tuk->TrySnap(FTilePt(FInt(c.x * 16 + 8), FInt(88)), 1, nullptr, 0, c.ignoreWalls, 0,
                           false),
              c.result);
    EXPECT_EQ(tuk->GetCTilePt(), CTilePt(c.result == 1 ? c.x : 5, 5, 1));
  }
  cXObject::sWorldHooks = saved;
}

TEST_F(SnapPrimsTest, ThePlacingFormChecksTheSlotBeforeMovingAnything) {
  // The table has no slot 3. Walls are ignored here, so the wall and bounds tests cannot be what
  // refuses; -1 tells the raised error apart from a plain refusal of 0.
  EXPECT_EQ(tuk->TrySnap(FTilePt(0, 0), 1, table, 3, true, 0, false), -1);
  EXPECT_EQ(tuk->GetError(), 32);
  EXPECT_EQ(tuk->GetCTilePt(), CTilePt(5, 5, 1));
  EXPECT_EQ(tuk->GetContainer(), nullptr);
}

}  // namespace
