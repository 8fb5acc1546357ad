/*
 * Runs the generic lot calls by number through Call and checks their result, the temps, the
 * latched error and the world changes they ask for. The world is faked: hooks installed in SetUp
 * keep tile flags and walls in maps and log each edit in file-level containers, which the tests
 * then compare. LotCallsTest covers routing marks, walls, seats, positions, trips and small
 * queries, while CatalogCallTest builds a two-part object group to follow cached resources. Tests
 * in the first fixture call StartLot before they make objects, because it supplies the chair
 * definition and starts the base fixture's world.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "game/simulator/objects/CatalogResource.h"
#include "game/simulator/objects/GenericCallTestSupport.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"

namespace {

namespace LotF = ObjDefFields;

// Tile flags by (x, y). Reading through operator[] gives 0 for a tile nobody has set.
std::map<std::pair<int, int>, uint32_t> gLotFlags;
// Each flag write in order, repeats included, so a test can tell one write from several to the
// same tile.
std::vector<std::pair<int, int>> gLotFlagWrites;
// Wall segment bits by (x, y), kept separately for each side of a wall.
std::map<std::pair<int, int>, int> gLotWalls;
// Wall edits as text in the order they came, so that the place of the commit can be checked too.
std::vector<std::string> gLotWallEdits;
// The person, dx and dy of each animation displacement. The hook's last argument is not recorded.
std::vector<std::tuple<cXObject*, int, int>> gLotDisplacements;
// Starts away from the origin, so the waypoint test can pass only if the hook was really called
// with the origin.
EVec3 gLotClosestTo{9.0f, 9.0f, 9.0f};

class LotCallsTest : public GenericCallTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, and the lot hooks are then installed on top of what it sets up.
    GenericCallTest::SetUp();
    // These containers live outside the fixture and would carry one test's edits into the next if
    // they were not emptied.
    gLotFlags.clear();
    gLotFlagWrites.clear();
    gLotWalls.clear();
    gLotWallEdits.clear();
    gLotDisplacements.clear();
    ObjectWorldHooks& world = cXObject::sWorldHooks;
    world.tileFlags = [](const CTilePt& t) { return gLotFlags[{t.GetX(), t.GetY()}]; };
    world.setTileFlags = [](const CTilePt& t, uint32_t flags) {
      gLotFlags[{t.GetX(), t.GetY()}] = flags;
      gLotFlagWrites.emplace_back(t.GetX(), t.GetY());
    };
    world.tileWallSegments = [](const CTilePt& t, int* segments) {
      *segments = gLotWalls[{t.GetX(), t.GetY()}];
      return true;
    };
    // Knows just one arrangement: b directly beside a with x one greater, such as (10, 10) and
    // (11, 10). The wall is then segment 4 on a's tile and 1 on b's. Any other pair, the reverse
    // order included, has no wall between it.
    world.wallSegsBetweenTiles = [](const CTilePt& a, const CTilePt& b, int* sa, int* sb) {
      if (b.GetX() - a.GetX() == 1 && b.GetY() == a.GetY()) {
        *sa = 4, *sb = 1;
        return true;
      }
      return false;
    };
    world.addWallSegment = [](const CTilePt& t, int segment, int style, int pattern) {
      gLotWalls[{t.GetX(), t.GetY()}] |= segment;
      gLotWallEdits.push_back("add " + std::to_string(t.GetX()) + " seg " +
                              std::to_string(segment) + " style " + std::to_string(style) +
                              " pattern " + std::to_string(pattern));
    };
    // Takes the segment off the named tile only; the bit on the neighbouring tile stays in the
    // map.
    world.deleteWallAtTile = [](const CTilePt& t, int segment) {
      gLotWalls[{t.GetX(), t.GetY()}] &= ~segment;
      gLotWallEdits.push_back("delete " + std::to_string(t.GetX()) + " seg " +
                              std::to_string(segment));
    };
    world.commitWallChanges = [] { gLotWallEdits.push_back("commit"); };
    cXObject::sPrimitiveHooks.setAnimDisplacements = [](cXObject* p, int dx, int dy, int) {
      gLotDisplacements.emplace_back(p, dx, dy);
    };
  }
  void StartLot() {
    ObjDbSlot seat;
    // One slot at (4, 0). The offset lies on a single axis, so a quarter turn shows clearly in the
    // displacements.
    seat.kind = 0;
    seat.stdHeight = 2;
    seat.x = 4.0f;
    seat.y = 0.0f;
    // Definition 3 is the chair that Seat makes, and it finds its slot through slot list 7.
    Things()
        .AddObject(3, 0x3003, LiveDefinition({{LotF::kObjectType, 1}, {LotF::kSlotListID, 7}}))
        .AddSlotList(7, {seat.Bytes()});
    StartGc();
  }
  // Stands on the ground and fits slots of height 2.
  static void Placeable(cXObject* o) {
    o->SetData(8, 0);
    o->SetData(23, 0);
    o->SetData(42, 0x3);
    o->SetData(4, 0x3);
    o->SetData(27, 2);
  }
  // Makes a chair and puts it on a tile of its own; the null container and slot -1 mean that it
  // sits in nothing.
  GcObject* Seat(short id, int x, int y, short direction) {
    GcObject* chair = Make<GcObject>(3, id);
    Placeable(chair);
    chair->SetData(28, 2);
    chair->SetData(1, direction);
    chair->Place(FTilePt(x, y), 1, nullptr, -1);
    return chair;
  }
  // Seats a new person in slot 0 of the chair, with the same placement arguments that the swap
  // call uses. The direction is the person's own and may differ from the chair's.
  GcObject* SeatedPerson(short id, GcObject* chair, short direction) {
    GcObject* p = MakeGc(id, true);
    Placeable(p);
    p->SetData(1, direction);
    p->Place(FTilePt(-1, -1), 1, chair, 0);
    return p;
  }
};

// ---- Tiles not routable -------------------------------------------------------------------------

TEST_F(LotCallsTest, NonRoutableRectangleFollowsTheFacing) {
  StartLot();
  GcObject* me = MakeGc(5);
  GcObject* bed = MakeGc(6);
  bed->SetLocation(FTilePt(10, 10), 1);
  // Data index 1 is the direction. Facing 2 sends the depth towards smaller x and the width
  // towards larger y.
  bed->SetData(1, 2);
  // Mark, width 2, depth 3. From (10, 10) this covers y 10 to 11 and x from 10 down to 8.
  me->SetTemp(0, 1);
  me->SetTemp(1, 2);
  me->SetTemp(2, 3);
  // Another flag set beforehand on a tile inside the rectangle, to show that marking and clearing
  // both leave it alone.
  gLotFlags[{9, 11}] = 0x1;
  // The second argument is the call's number and the third the ID of the stack object, here the
  // bed.
  EXPECT_EQ(Call(me, 51, 6), kTreeTrue);
  const std::set<std::pair<int, int>> expected = {{10, 10}, {9, 10}, {8, 10},
                                                  {10, 11}, {9, 11}, {8, 11}};
  const std::set<std::pair<int, int>> written(gLotFlagWrites.begin(), gLotFlagWrites.end());
  EXPECT_EQ(written, expected);
  // The set hides repeats, so the count is needed to show that each of the six tiles was written
  // once.
  EXPECT_EQ(gLotFlagWrites.size(), 6u);
  EXPECT_EQ(gLotFlags[std::make_pair(9, 11)], 0x11u);  // other flags kept
  // Clearing takes only the routing flag away.
  me->SetTemp(0, 0);
  EXPECT_EQ(Call(me, 51, 6), kTreeTrue);
  EXPECT_EQ(gLotFlags[std::make_pair(9, 11)], 0x1u);
  EXPECT_EQ(gLotFlags[std::make_pair(8, 10)], 0x0u);
}

TEST_F(LotCallsTest, NonRoutableRectangleOutsideTheWorldChangesNothing) {
  StartLot();
  GcObject* me = MakeGc(5);
  GcObject* bed = MakeGc(6);
  bed->SetLocation(FTilePt(1, 10), 1);
  bed->SetData(1, 2);
  me->SetTemp(0, 1);
  me->SetTemp(1, 2);
  me->SetTemp(2, 3);  // the far tile's x is 1 - 2 = -1
  EXPECT_EQ(Call(me, 51, 6), kTreeError);
  EXPECT_EQ(me->GetTreeError(), cXObject::kErrTilesOutsideWorld);
  // The object's own tile is inside the world, yet not even that one was marked.
  EXPECT_TRUE(gLotFlagWrites.empty());
  // With depth 2 the far x is 1 - 1 = 0.
  me->SetTemp(2, 2);  // far x = 0: on the boundary, inside
  EXPECT_EQ(Call(me, 51, 6), kTreeTrue);
  // The world's far edge is inside too (64), one past it is not.
  bed->SetLocation(FTilePt(62, 10), 1);
  // Facing 0 sends the width towards larger x, so width 3 from x = 62 ends at 62 + 2 = 64.
  bed->SetData(1, 0);
  me->SetTemp(1, 3);  // far x = 64
  EXPECT_EQ(Call(me, 51, 6), kTreeTrue);
  me->SetTemp(1, 4);  // far x = 65
  EXPECT_EQ(Call(me, 51, 6), kTreeError);
}

TEST_F(LotCallsTest, NonRoutableRejectsEmptySizesAndMissingObjects) {
  StartLot();
  GcObject* me = MakeGc(5);
  GcObject* bed = MakeGc(6);
  bed->SetLocation(FTilePt(10, 10), 1);
  me->SetTemp(1, 0);
  me->SetTemp(2, 3);
  EXPECT_EQ(Call(me, 51, 6), kTreeError);
  EXPECT_EQ(me->GetTreeError(), cXObject::kErrOperandOutOfRange);
  me->SetTemp(1, 1);
  me->SetTemp(2, -1);
  EXPECT_EQ(Call(me, 51, 6), kTreeError);
  EXPECT_EQ(me->GetTreeError(), cXObject::kErrOperandOutOfRange);
  // Temp 2 still holds -1, so this error also shows that the object is looked up before the sizes
  // are checked.
  EXPECT_EQ(Call(me, 51, 0), kTreeError);
  EXPECT_EQ(me->GetTreeError(), cXObject::kErrNoSuchObject);
}

TEST_F(LotCallsTest, NonRoutableWithAnOddFacingMarksTheOriginOnce) {
  StartLot();
  GcObject* me = MakeGc(5);
  GcObject* bed = MakeGc(6);
  bed->SetLocation(FTilePt(10, 10), 1);
  // A facing of 3 is none of the four cardinal ones.
  bed->SetData(1, 3);
  me->SetTemp(0, 1);
  // Taken at face value, this size would reach far past the world's edge. The call succeeds only
  // because the rectangle shrinks to the bed's own tile before the bounds are tested.
  me->SetTemp(1, 30000);
  me->SetTemp(2, 30000);
  EXPECT_EQ(Call(me, 51, 6), kTreeTrue);
  ASSERT_EQ(gLotFlagWrites.size(), 1u);
  EXPECT_EQ(gLotFlagWrites[0], std::make_pair(10, 10));
}

// ---- Walls --------------------------------------------------------------------------------------

TEST_F(LotCallsTest, WallIsAddedOnceAndRemovedOnce) {
  StartLot();
  GcObject* me = MakeGc(5);
  GcObject* a = MakeGc(6);
  GcObject* b = MakeGc(7);
  a->SetLocation(FTilePt(10, 10), 1);
  b->SetLocation(FTilePt(11, 10), 1);
  me->SetTemp(0, 6);
  me->SetTemp(1, 7);
  // Operation 1 adds the wall; 0, used further down, removes it.
  me->SetTemp(2, 1);
  EXPECT_EQ(Call(me, 58), kTreeTrue);
  // Both sides come before one commit. Neither object is a door or a gate, so the first side gets
  // the plain style 1.
  EXPECT_EQ(gLotWallEdits,
            (std::vector<std::string>{"add 10 seg 4 style 1 pattern 116",
                                      "add 11 seg 1 style -1 pattern 116", "commit"}));
  EXPECT_EQ(Call(me, 58), kTreeFalse);  // already there
  EXPECT_EQ(gLotWallEdits.size(), 3u);
  me->SetTemp(2, 0);
  EXPECT_EQ(Call(me, 58), kTreeTrue);
  // Entries 0 to 2 are the two adds and their commit, so the removal is entry 3.
  EXPECT_EQ(gLotWallEdits[3], "delete 10 seg 4");
  EXPECT_EQ(Call(me, 58), kTreeFalse);  // nothing left to remove
  // Any operation other than 0 and 1 is refused.
  me->SetTemp(2, 2);
  EXPECT_EQ(Call(me, 58), kTreeError);
  EXPECT_EQ(me->GetTreeError(), cXObject::kErrBadWallOperation);
}

TEST_F(LotCallsTest, WallCallChecksTheObjectsAndTheSegmentsFirst) {
  StartLot();
  GcObject* me = MakeGc(5);
  GcObject* a = MakeGc(6);
  GcObject* b = MakeGc(7);
  a->SetLocation(FTilePt(10, 10), 1);
  b->SetLocation(FTilePt(10, 12), 1);  // not beside it
  me->SetTemp(0, 6);
  // No object has ID 8. Temp 2 is invalid throughout, so the errors below show that the objects
  // and then the shared wall are checked before the operation.
  me->SetTemp(1, 8);
  me->SetTemp(2, 2);
  EXPECT_EQ(Call(me, 58), kTreeError);
  EXPECT_EQ(me->GetTreeError(), cXObject::kErrNoSuchObject);
  me->SetTemp(1, 7);
  EXPECT_EQ(Call(me, 58), kTreeError);
  EXPECT_EQ(me->GetTreeError(), cXObject::kErrNoWallBetweenTiles);
}

// ---- Seats --------------------------------------------------------------------------------------

TEST_F(LotCallsTest, SeatedPersonsSwapSeatsAndDirections) {
  StartLot();
  GcObject* left = Seat(20, 10, 10, 0);
  GcObject* right = Seat(21, 12, 10, 2);
  // The persons' directions, 1 and 5, differ from each other and from those of the chairs, so a
  // direction taken from the wrong place would show.
  GcObject* me = SeatedPerson(30, left, 1);
  GcObject* you = SeatedPerson(31, right, 5);
  // Without this starting arrangement the checks after the swap would prove nothing.
  ASSERT_EQ(me->GetData(2), 20);
  ASSERT_EQ(you->GetData(2), 21);
  EXPECT_EQ(Call(me, 1, 31), kTreeTrue);
  EXPECT_EQ(me->GetData(2), 21);
  EXPECT_EQ(you->GetData(2), 20);
  // The link is checked from both ends: the person's container ID above and the chair's contents
  // here.
  EXPECT_EQ(right->GetContainedObject(0), me);
  EXPECT_EQ(left->GetContainedObject(0), you);
  EXPECT_EQ(me->GetDirection(), 5);
  EXPECT_EQ(you->GetDirection(), 1);
  // Slot 0 lies at (4, 0): turned by the right seat's direction 2 it is (0, 4).
  ASSERT_EQ(gLotDisplacements.size(), 2u);
  EXPECT_EQ(gLotDisplacements[0], std::make_tuple(static_cast<cXObject*>(me), 0, 4));
  // The left chair faces 0, so its slot offset stays (4, 0).
  EXPECT_EQ(gLotDisplacements[1], std::make_tuple(static_cast<cXObject*>(you), 4, 0));
}

TEST_F(LotCallsTest, SeatSwapThatOneSeatRefusesLeavesBothPersonsSeated) {
  StartLot();
  GcObject* left = Seat(20, 10, 10, 0);
  GcObject* right = Seat(21, 12, 10, 2);
  GcObject* me = SeatedPerson(30, left, 1);
  GcObject* you = SeatedPerson(31, right, 5);
  // Either person refused: neither moves, neither is left out of the world.
  for (GcObject* refused : {you, me}) {
    refused->m_refuseContainers = true;
    // A refusal is not an error; the call answers true as it does for a real swap.
    EXPECT_EQ(Call(me, 1, 31), kTreeTrue);
    EXPECT_EQ(me->GetData(2), 20);
    EXPECT_EQ(you->GetData(2), 21);
    EXPECT_EQ(left->GetContainedObject(0), me);
    EXPECT_EQ(right->GetContainedObject(0), you);
    EXPECT_EQ(me->GetLocation(), left->GetLocation());
    EXPECT_EQ(you->GetLocation(), right->GetLocation());
    EXPECT_EQ(me->GetDirection(), 1);
    EXPECT_EQ(you->GetDirection(), 5);
    // The displacement hook must stay silent, since the call returns before it gets that far.
    EXPECT_TRUE(gLotDisplacements.empty());
    // Lifted again so that the next round has exactly one person refusing.
    refused->m_refuseContainers = false;
  }
}

TEST_F(LotCallsTest, SeatSwapNeedsTwoSeatedPersons) {
  StartLot();
  GcObject* left = Seat(20, 10, 10, 0);
  GcObject* me = SeatedPerson(30, left, 1);
  GcObject* standing = MakeGc(31, true);
  // Stack object 0 names nobody, so the other person is missing.
  EXPECT_EQ(Call(me, 1, 0), kTreeError);
  EXPECT_EQ(me->GetTreeError(), cXObject::kErrNoStackObject);
  EXPECT_EQ(Call(me, 1, 20), kTreeError);  // the seat is no person
  EXPECT_EQ(me->GetTreeError(), cXObject::kErrNotAPerson);
  EXPECT_EQ(Call(me, 1, 31), kTreeError);  // the other sits nowhere
  EXPECT_EQ(me->GetTreeError(), cXObject::kErrNoStackObject);
  // Here the chair itself makes the call, and the caller is checked before the stack object.
  EXPECT_EQ(Call(left, 1, 30), kTreeError);
  EXPECT_EQ(left->GetTreeError(), cXObject::kErrNotAPerson);
  (void)standing;
}

// ---- Positions ----------------------------------------------------------------------------------

TEST_F(LotCallsTest, ClosestWaypointIsAskedForTheOriginNotTheObject) {
  StartLot();
  GcObject* me = MakeGc(5);
  // Far from the origin, so asking for the entrance closest to the object would pass a clearly
  // different point.
  me->SetLocation(FTilePt(30, 30), 1);
  me->SetData(72, 2);
  EXPECT_EQ(Call(me, 79), kTreeError);  // no lots at all
  EXPECT_EQ(me->GetTreeError(), cXObject::kErrNoLogicalLot);
  // Its address merely serves as a non-null lot. The call compares the pointer with null and does
  // not look behind it.
  static int s_lotMarker = 0;
  cXObject::sPrimitiveHooks.isValidLot = [](int id) { return id == 2; };
  cXObject::sPrimitiveHooks.lotFromID = [](int id) {
    return id == 2 ? reinterpret_cast<LogicalLot*>(&s_lotMarker) : nullptr;
  };
  cXObject::sWorldHooks.closestEntrancePoint = [](int lot, const EVec3& to, EVec3* position) {
    gLotClosestTo = to;
    *position = EVec3(5.9f, -3.7f, 2.0f);
    return lot == 2;
  };
  EXPECT_EQ(Call(me, 79), kTreeTrue);
  EXPECT_EQ(gLotClosestTo, EVec3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(me->GetTemp(0), 5);  // truncated toward zero
  EXPECT_EQ(me->GetTemp(1), -3);
  EXPECT_EQ(me->GetTemp(2), 2);
  // Lot 3 fails the validity check, although the entrance hook is now installed.
  me->SetData(72, 3);
  EXPECT_EQ(Call(me, 79), kTreeError);
  EXPECT_EQ(me->GetTreeError(), cXObject::kErrNoLogicalLot);
}

TEST_F(LotCallsTest, MainExitNeedsAWayPointBeyondTheEntrance) {
  StartLot();
  GcObject* me = MakeGc(5);
  me->SetData(72, 2);
  // A marker value that shows whether the call wrote to temp 0.
  me->SetTemp(0, 77);
  // The stack object is missing as well, but the lot is checked first and the call ends there.
  EXPECT_EQ(Call(me, 105, 0), kTreeTrue);  // not a valid lot: nothing
  EXPECT_EQ(me->GetTemp(0), 77);
  cXObject::sPrimitiveHooks.isValidLot = [](int id) { return id == 2; };
  EXPECT_EQ(Call(me, 105, 0), kTreeError);
  EXPECT_EQ(me->GetTreeError(), cXObject::kErrNoStackObject);
  // The caller serves as its own stack object, which leaves the missing exit as the only thing
  // wrong.
  EXPECT_EQ(Call(me, 105, 5), kTreeError);
  EXPECT_EQ(me->GetTreeError(), cXObject::kErrNoLotExit);
  cXObject::sWorldHooks.mainExitPoint = [](int, EVec3* p) {
    *p = EVec3(7.0f, 8.0f, 0.5f);
    return true;
  };
  EXPECT_EQ(Call(me, 105, 5), kTreeTrue);
  EXPECT_EQ(me->GetTemp(0), 7);
  EXPECT_EQ(me->GetTemp(1), 8);
  // A height of 0.5 is cut to 0.
  EXPECT_EQ(me->GetTemp(2), 0);
}

// ---- Trip and object queries --------------------------------------------------------------------

TEST_F(LotCallsTest, TripWithMoreThanSevenCompanionsRaises21) {
  StartLot();
  GcObject* me = MakeGc(5);
  // One above the limit and one below zero; the same unsigned comparison rejects both.
  for (short n : {short{8}, short{-1}}) {
    me->SetTemp(0, n);
    EXPECT_EQ(Call(me, 90), kTreeError) << n;
    EXPECT_EQ(me->GetTreeError(), cXObject::kErrNoStackObject);
  }
  // Seven is the limit itself and zero a trip with no companions; both are accepted.
  me->SetTemp(0, 7);
  EXPECT_EQ(Call(me, 90), kTreeTrue);
  me->SetTemp(0, 0);
  EXPECT_EQ(Call(me, 90), kTreeTrue);
}

TEST_F(LotCallsTest, ObjectExistenceAndSixteenBitGuid) {
  StartLot();
  GcObject* me = MakeGc(5);
  GcObject* lamp = MakeGc(6);
  me->SetTemp(0, 6);
  EXPECT_EQ(Call(me, 38), kTreeTrue);
  // The lamp exists but has no place yet, which is why the call returns true while temp 1 is 0.
  EXPECT_EQ(me->GetTemp(1), 0);  // not in the world
  lamp->SetLocation(FTilePt(3, 3), 1);
  EXPECT_EQ(Call(me, 38), kTreeTrue);
  EXPECT_EQ(me->GetTemp(1), 1);
  me->SetTemp(0, 99);
  EXPECT_EQ(Call(me, 38), kTreeFalse);
  // This call finds its object through the stack, not through temp 0, which still holds 99.
  EXPECT_EQ(Call(me, 53, 6), kTreeTrue);
  EXPECT_EQ(me->GetTemp(0), 0x3001);
  EXPECT_EQ(Call(me, 53, 0), kTreeError);
  EXPECT_EQ(me->GetTreeError(), cXObject::kErrNoSuchObject);
}

TEST_F(LotCallsTest, FootprintMaskIsSetAndRestoredFromTheCatalogue) {
  StartLot();
  GcObject* me = MakeGc(5);
  // Writes go into the record itself, so this pointer sees each change without being fetched
  // again.
  const ObjDefinition* def = me->GetDef();
  me->SetTemp(0, 0);
  me->SetTemp(1, 0);
  me->SetTemp(2, 0x1234);
  EXPECT_EQ(Call(me, 0), kTreeTrue);
  EXPECT_EQ(LotF::Word(*def, LotF::kFootprintInsets), 0x1234);
  // Restoring now ignores temp 2 and reads the word back from the catalogue.
  me->SetTemp(1, 1);
  EXPECT_EQ(Call(me, 0), kTreeTrue);
  // The catalogue's record for the GUID is the record the object reads.
  EXPECT_EQ(LotF::Word(*def, LotF::kFootprintInsets), 0x1234);
  me->SetTemp(1, 0);
  me->SetTemp(2, 0);
  EXPECT_EQ(Call(me, 0), kTreeTrue);
  EXPECT_EQ(LotF::Word(*def, LotF::kFootprintInsets), 0);
}

TEST_F(LotCallsTest, DepreciationGlobalIsTheInverseOfTemp0) {
  StartLot();
  GcObject* me = MakeGc(5);
  // Static so that the hook, which captures nothing, can reach it. It is emptied first because it
  // outlives a single run of the test.
  static std::map<short, short> s_globals;
  s_globals.clear();
  cXObject::sOperandHooks.setGlobal = [](short i, short v) { s_globals[i] = v; };
  me->SetTemp(0, 0);
  EXPECT_EQ(Call(me, 24), kTreeTrue);
  EXPECT_EQ(s_globals[41], 1);
  // Any nonzero value counts, not just 1.
  me->SetTemp(0, 5);
  EXPECT_EQ(Call(me, 24), kTreeTrue);
  EXPECT_EQ(s_globals[41], 0);
}

// ---- Catalogue resources ------------------------------------------------------------------------

class CatalogCallTest : public GenericCallTest {
 protected:
  void SetUp() override {
    // The base fixture must be ready before definitions are added, and StartThings comes after the
    // last of them.
    GenericCallTest::SetUp();
    // A group of two definitions: its master and a part.
    ObjDbTree main;
    main.nodes = {ObjDbNode{.code = 80}};
    Things()
        .AddObject(1, 0x3001, LiveDefinition({{18, 1}}))
        .AddFunctions(1, {0, 0x1000})
        .AddTree(0x1000, "main", main)
        .AddObject(10, 0x3010,
                   LiveDefinition(
                       {{LotF::kObjectType, 1}, {LotF::kMultiTileGroup, 2}, {LotF::kSubIndex, -1}}))
        .AddObject(11, 0x3011,
                   LiveDefinition(
                       {{LotF::kObjectType, 1}, {LotF::kMultiTileGroup, 2}, {LotF::kSubIndex, 0}}));
    StartThings();
  }
};

TEST_F(CatalogCallTest, EveryCacheHoldingTheDroppedResourcesForgetsThem) {
  // Only makes the call; its definition is not part of the group.
  cXObject* me = Make<GcObject>(1, 5);
  me->Reset(false);
  // Two objects of the same part definition, so one resource ends up in several caches. Only the
  // first is named in the call, and the second must be found by the loop over live objects.
  GcObject* part = Make<GcObject>(11, 6);
  GcObject* twin = Make<GcObject>(11, 7);
  ObjSelector* partSelector = part->GetSelector();
  ObjSelector* master = partSelector->GetMasterSelector();
  ASSERT_NE(master, nullptr);
  // The part must have a master other than its own selector, or the two resources would not be
  // separate.
  ASSERT_NE(master, partSelector);
  // The order matters: these calls fill the caches that the call under test is to empty.
  CatalogResource* r = part->GetObjectCatalogResource();  // the part's selector caches it
  EXPECT_EQ(twin->GetObjectCatalogResource(), r);
  CatalogResource* s = master->GetSelectorCatalogResource();
  ASSERT_NE(r, nullptr);
  ASSERT_NE(s, nullptr);
  // Two different resources make the call drop one through the object and one through the master.
  ASSERT_NE(r, s);
  EXPECT_EQ(Call(me, 57, 6), kTreeTrue);
  EXPECT_EQ(part->GetCachedObjectCatalogResource(), nullptr);
  EXPECT_EQ(twin->GetCachedObjectCatalogResource(), nullptr);
  EXPECT_EQ(master->GetCachedSelectorCatalogResource(), nullptr);
  // This cache is reached only by the walk over the folder's selectors, because the call clears
  // just the object and the master directly.
  EXPECT_EQ(partSelector->GetCachedSelectorCatalogResource(), nullptr);
  // The caches fill again afresh.
  EXPECT_NE(part->GetObjectCatalogResource(), nullptr);
}

}  // namespace
