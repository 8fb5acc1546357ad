/*
 * Checks placing, footprints, rooms, contents, distances and bounds of world objects through
 * cXObject's own methods. Each test registers its definitions, calls StartThings and only then
 * makes objects. The world is played by lambdas put into the static sWorldHooks, which every
 * object shares, so a hook must be in place before the SetLocation call that is to use it. Points
 * built from plain integers are whole tiles, while FInt arguments are sixteenths:
 * FTilePt(FInt(128), FInt(128)) is tile (8, 8).
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/simulator/objects/LiveObjectTestSupport.h"

namespace {

namespace LocF = ObjDefFields;

class cXObjectLocationTest : public LiveObjectTest {
 protected:
  // The definition comes first and the object ID second: Place(2, 3) makes object 3 from
  // definition 2. Slots refer to objects by that ID.
  cXObject* Place(int16_t definition, short id) { return Make(definition, id); }
};

// A person whose own footprint insets are person data 33.
class LocTestPerson : public cXObject {
 public:
  using cXObject::cXObject;
  // Forces the person branches in GetTileWidth, ComputeRect, SetLocation and the distance in
  // sixteenths, whatever the definition's type.
  bool IsPerson() const override { return true; }
  short* GetPersonDataArray() override { return m_data; }
  short m_data[kNumPersonData] = {};
};

// Edges are in sixteenths around the centre 128, so with no insets they would be 120 and 136.
struct RectCase {
  int direction;
  int left, top, right, bottom;
};

TEST_F(cXObjectLocationTest, TheFootprintIsTheWidthsSquareWithTheInsetsTurnedByTheDirection) {
  // Insets front 1, right 2, back 3, left 4.
  Things()
      .AddObject(1, 0x1001,
                 LiveDefinition({{LocF::kObjectType, 1}, {LocF::kFootprintInsets, 0x4321}}))
      .AddObject(2, 0x1002, LiveDefinition({{LocF::kObjectType, 1}}))
      .AddObject(3, 0x1003, LiveDefinition({{LocF::kObjectType, 1}, {LocF::kFootprintWidth, 7}}));
  StartThings();
  // This definition has no width word, so the default of 16 applies: 128 less and plus 8.
  cXObject* plain = Place(2, 2);
  plain->SetLocation(FTilePt(FInt(128), FInt(128)), 1);
  EXPECT_EQ(plain->GetRect().left.Raw(), 120);
  EXPECT_EQ(plain->GetRect().right.Raw(), 136);
  EXPECT_EQ(plain->GetRect().top.Raw(), 120);
  EXPECT_EQ(plain->GetRect().bottom.Raw(), 136);
  cXObject* narrow = Place(3, 3);  // half of 7 is 3
  narrow->SetLocation(FTilePt(FInt(128), FInt(128)), 1);
  EXPECT_EQ(narrow->GetRect().left.Raw(), 125);
  EXPECT_EQ(narrow->GetRect().right.Raw(), 131);

  // Facing north the front inset moves the north (top) edge; facing east the east (right) edge;
  // an odd direction counts as the next even one clockwise; -1 is 7.
  const RectCase cases[] = {
      {0, 124, 121, 134, 133}, {7, 124, 121, 134, 133}, {-1, 124, 121, 134, 133},
      {1, 123, 124, 135, 134}, {2, 123, 124, 135, 134}, {3, 122, 123, 132, 135},
      {4, 122, 123, 132, 135}, {5, 121, 122, 133, 132}, {6, 121, 122, 133, 132},
  };
  cXObject* table = Place(1, 1);
  // For direction 0 the edges are 120 + 4, 120 + 1, 136 - 2 and 136 - 3. For direction 4 the
  // insets swap sides: left 120 + 2, top 120 + 3, right 136 - 4, bottom 136 - 1.
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.direction);
    // Data slot 1 is the direction that ComputeRect reads. It is called directly here, so the
    // table need not be placed first.
    table->SetData(1, static_cast<short>(c.direction));
    FTileRect r;
    table->ComputeRect(FTilePt(FInt(128), FInt(128)), &r);
    EXPECT_EQ(r.left.Raw(), c.left);
    EXPECT_EQ(r.top.Raw(), c.top);
    EXPECT_EQ(r.right.Raw(), c.right);
    EXPECT_EQ(r.bottom.Raw(), c.bottom);
  }
}

TEST_F(cXObjectLocationTest, APersonsFootprintIsItsWidthLessItsOwnInsetsOnEvenDirections) {
  Things().AddObject(1, 0x1001,
                     LiveDefinition({{LocF::kObjectType, 2}, {LocF::kFootprintInsets, 0x0002}}));
  StartThings();
  auto* tuk = Make<LocTestPerson>(1, 1);
  // The edges 125 and 131 below are 128 less and plus 3, so they hold only while half of
  // gPersonWidth is 3.
  EXPECT_EQ(tuk->GetTileWidth(), cXObject::gPersonWidth);
  tuk->m_data[33] = 0x0001;  // its own front inset 1: the north edge moves by 2 - 1
  FTileRect r;
  tuk->ComputeRect(FTilePt(FInt(128), FInt(128)), &r);
  EXPECT_EQ(r.top.Raw(), 125 + 1);
  EXPECT_EQ(r.left.Raw(), 125);
  tuk->SetData(1, 1);  // odd: its own insets do not count
  tuk->ComputeRect(FTilePt(FInt(128), FInt(128)), &r);
  // At direction 1 the front inset falls on the right edge, and the full 2 counts because nothing
  // is taken off.
  EXPECT_EQ(r.right.Raw(), 131 - 2);
}

TEST_F(cXObjectLocationTest, DistancesAndTheDirectionVector) {
  EXPECT_EQ(cXObject::ApproxSqrt(0.0f), 0.0f);
  EXPECT_EQ(cXObject::ApproxSqrt(-4.0f), 0.0f);
  // The tolerance is tight enough to tell the approximation from the exact root, 2. The distance
  // checks below therefore compare with ApproxSqrt and not with true roots.
  EXPECT_NEAR(cXObject::ApproxSqrt(4.0f), 2.0157f, 1e-4f);

  Things()
      .AddObject(1, 0x1001, LiveDefinition({{LocF::kObjectType, 1}}))
      .AddObject(2, 0x1002, LiveDefinition({{LocF::kObjectType, 2}}));
  StartThings();
  cXObject* a = Place(1, 1);
  cXObject* b = Place(1, 2);
  a->SetLocation(FTilePt(2, 2), 1);
  // Two tiles are 32 sixteenths: 32 * 32 / 256 is the 4 expected below.
  b->SetLocation(FTilePt(2, 4), 1);  // two tiles apart
  EXPECT_NEAR(a->CalcShortDistance(b), cXObject::ApproxSqrt(4.0f), 1e-6f);
  const FTilePt p(2, 4);
  EXPECT_NEAR(a->CalcShortDistance(&p), cXObject::ApproxSqrt(4.0f), 1e-6f);
  // In sixteenths between tile centres, unless a person: the person stands at its point.
  EXPECT_NEAR(a->CalcShortDistanceIn16thsOfTiles(b), cXObject::ApproxSqrt(32.0f * 32.0f), 1e-3f);
  auto* tuk = Make<LocTestPerson>(2, 3);
  tuk->SetLocation(FTilePt(FInt(40), FInt(32)), 1);  // (2.5, 2) tiles
  // Object at (40, 40), person at (40, 32): 8 sixteenths.
  EXPECT_NEAR(a->CalcShortDistanceIn16thsOfTiles(tuk), cXObject::ApproxSqrt(64.0f), 1e-4f);

  const float d = 0.707107f;
  const float expected[8][2] = {{-1, 0}, {-d, d}, {0, 1},  {d, d},
                                {1, 0},  {d, -d}, {0, -1}, {-d, -d}};
  // Starts at -1 to cover a negative direction, which must read row 7 and whose reverse is 3.
  for (int direction = -1; direction < 8; ++direction) {
    SCOPED_TRACE(direction);
    a->SetData(1, static_cast<short>(direction));
    const int row = direction < 0 ? 7 : direction;
    EXPECT_EQ(a->GetDirectionVector().x, expected[row][0]);
    EXPECT_EQ(a->GetDirectionVector().y, expected[row][1]);
    EXPECT_EQ(a->GetReverseDirection(), ((direction + 4) % 8 + 8) % 8);
  }
}

TEST_F(cXObjectLocationTest, ARoomChangeSendsCommand142OnlyForARoomScoreImpact) {
  Things().AddObject(1, 0x1001, LiveDefinition({{LocF::kObjectType, 1}}));
  StartThings();
  // Tiles with x below 10 are room 3 and the rest room 4; the extra 0x100 must not reach the
  // stored room.
  cXObject::sWorldHooks.resolveRoomID = [](const FTilePt& p, int) {
    return p.x.Integer() < 10 ? 0x103 : 0x104;  // only the low byte is the room
  };
  cXObject* table = Place(1, 1);
  table->SetData(7, 0);  // Initialize gave it the impact of its style (1)
  table->SetLocation(FTilePt(2, 2), 1);
  EXPECT_EQ(table->GetRoom(), 3);
  // Drops whatever the first placing sent, so the checks below see only the later moves.
  m_commands.clear();
  table->SetLocation(FTilePt(12, 2), 1);  // room 3 to room 4, no impact
  EXPECT_EQ(table->GetRoom(), 4);
  EXPECT_TRUE(Commands(142).empty());
  table->SetData(7, 5);
  table->SetLocation(FTilePt(13, 2), 1);  // same room
  EXPECT_TRUE(Commands(142).empty());
  table->SetLocation(FTilePt(2, 2), 1);
  // The command goes to the room left, then to the room entered.
  EXPECT_EQ(Commands(142), (std::vector<int>{4, 3}));
}

TEST_F(cXObjectLocationTest, ContentsFollowAtTheirSlotOffsetsAndLeaveTheWorldWithTheContainer) {
  ObjDbSlot shelf;
  shelf.kind = 0;
  shelf.x = 16.0f;  // one tile along x in front of a container facing north
  ObjDbSlot centre;
  centre.kind = 0;
  Things()
      .AddObject(1, 0x1001, LiveDefinition({{LocF::kObjectType, 1}, {LocF::kSlotListID, 5}}))
      .AddObject(2, 0x1002, LiveDefinition({{LocF::kObjectType, 1}}))
      .AddSlotList(5, {shelf.Bytes(), centre.Bytes()});
  StartThings();
  // Static because the hook lambda captures nothing, and cleared because a static outlives one run
  // of the test.
  static std::vector<short> s_removed;
  s_removed.clear();
  cXObject::sWorldHooks.rayDown = [](const EVec3&, float, bool, float* height, uint32_t*) {
    *height = 0.5f;
    return true;
  };
  cXObject* counter = Place(1, 1);
  cXObject* plate = Place(2, 2);
  cXObject* cup = Place(2, 3);
  // Set after the three objects are made, so the list holds only what the later calls report.
  cXObject::sWorldHooks.pieMenuRemoveObj = [](cXObject* o) { s_removed.push_back(o->GetID()); };
  ASSERT_EQ(counter->CountObjectSlots(), 2);
  // The links must be in place before SetLocation, which finds the contents through the slots.
  counter->GetObjectSlot(0)->SetObjectID(2);
  counter->GetObjectSlot(1)->SetObjectID(3);
  counter->SetLocation(FTilePt(10, 10), 1);
  EXPECT_EQ(counter->GetElevation(), 8.0f);  // 16 x the hit height
  EXPECT_EQ(plate->GetLocation(), FTilePt(11, 10));
  EXPECT_EQ(cup->GetLocation(), FTilePt(10, 10));
  counter->SetData(1, 4);  // turned round: the slot lies behind
  // The point is the same, so no move is reported, yet the contents are placed again and the plate
  // changes sides.
  counter->SetLocation(FTilePt(10, 10), 1);
  EXPECT_EQ(plate->GetLocation(), FTilePt(9, 10));
  EXPECT_TRUE(s_removed.empty());

  counter->SetLocation(FTilePt(-1, -1), 1);
  // Slot offsets are left out when the container goes nowhere. Otherwise the plate would end up at
  // a point one tile off, which no longer counts as nowhere.
  EXPECT_EQ(plate->GetLocation(), FTilePt(-1, -1));
  EXPECT_EQ(cup->GetLocation(), FTilePt(-1, -1));
  EXPECT_EQ(counter->GetElevation(), 8.0f);  // no place keeps the elevation
  // Slot order first, then the container, since the recursion runs before the container's own
  // hook.
  EXPECT_EQ(s_removed, (std::vector<short>{2, 3, 1}));
  s_removed.clear();
  counter->SetLocation(FTilePt(-1, -1), 1);  // not moved: nothing to tell
  EXPECT_TRUE(s_removed.empty());
}

TEST_F(cXObjectLocationTest, AContainmentLoopFromSavedLinksEnds) {
  ObjDbSlot held;
  held.kind = 0;
  Things()
      .AddObject(1, 0x1001, LiveDefinition({{LocF::kObjectType, 1}, {LocF::kSlotListID, 5}}))
      .AddSlotList(5, {held.Bytes()});
  StartThings();
  cXObject* a = Place(1, 1);
  cXObject* b = Place(1, 2);
  a->GetObjectSlot(0)->SetObjectID(2);
  // Each holds the other. SetLocation's check for an object holding itself does not catch this
  // pair, so only the depth limit ends the recursion.
  b->GetObjectSlot(0)->SetObjectID(1);
  a->SetLocation(FTilePt(5, 5), 1);
  // The slot has no offset, so every pass round the loop gives the same point.
  EXPECT_EQ(b->GetLocation(), FTilePt(5, 5));
}

TEST_F(cXObjectLocationTest, WorldPositionAndTheWorldsBounds) {
  Things().AddObject(1, 0x1001, LiveDefinition({{LocF::kObjectType, 1}}));
  StartThings();
  cXObject* o = Place(1, 1);
  o->SetLocation(FTilePt(FInt(40), FInt(24)), 2);
  // Must follow SetLocation, which sets the elevation of anything but a person anew from the
  // ground.
  o->SetElevation(32.0f);
  // Tile y is 24 / 16 = 1.5 and tile x is 40 / 16 = 2.5; the inverted form puts tile x first.
  EXPECT_EQ(o->GetLocationVec().x, 1.5f);  // from tile y
  EXPECT_EQ(o->GetLocationVec().y, 2.5f);
  EXPECT_EQ(o->GetLocationVec().z, 2.0f);
  EXPECT_EQ(o->GetLocationVecInverted().x, 2.5f);
  EXPECT_EQ(o->GetCTilePt().GetX(), 2);
  EXPECT_EQ(o->GetCTilePt().GetLevel(), 2);
  EXPECT_TRUE(o->IsInWorld());
  o->SetLocation(FTilePt(0, 5), 1);
  // IsInWorld is stricter than OutOfBounds: column 0 is within the bounds but does not count as in
  // the world.
  EXPECT_FALSE(o->IsInWorld());
  // Relies on a world 64 tiles wide, where 63 is the last valid column.
  EXPECT_FALSE(cXObject::OutOfBounds(CTilePt(63, 0, 1)));
  EXPECT_TRUE(cXObject::OutOfBounds(CTilePt(64, 0, 1)));
  EXPECT_TRUE(cXObject::OutOfBounds(CTilePt(0, -1, 1)));
}

// The level given is the level stored, 0 included; contents go to the same level.
TEST_F(cXObjectLocationTest, TheLevelGivenIsKeptEvenZero) {
  Things().AddObject(1, 0x1001, LiveDefinition({{LocF::kObjectType, 1}}));
  StartThings();
  cXObject* o = Place(1, 1);
  // 0 comes straight after 2, so a SetLocation that took 0 as no change would leave 2 and fail.
  for (short level : {short(2), short(0), short(1), short(4)}) {
    o->SetLocation(FTilePt(3, 3), level);
    EXPECT_EQ(o->GetLevel(), level);
    EXPECT_EQ(o->GetCTilePt().GetLevel(), level);
  }
}

}  // namespace
