/*
 * Tests the search for a free tile and the tree primitive built on it. The first fixture calls
 * FindGoodLocation directly on a Wanderer, which logs the tiles that reach its last check and can
 * refuse them, so the order of the walk and the effect of each filter become visible. The second
 * fixture adds a running object, a related object and a stack frame, and goes through TryElement
 * with opcode 16. World and primitive hooks are static and shared, so tests that need a special
 * world set them and the fixtures put things back.
 */
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "game/simulator/objects/FindGoodLocationParams.h"
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/vm/TreeStack.h"

namespace {

namespace GoodF = ObjDefFields;

// An object that records every tile its placement test passed and stands only where `accepts`
// says so (everywhere by default).
class Wanderer : public cXObject {
 public:
  using cXObject::cXObject;
  // The search asks this last, after its filters and CanPlace, so a tile missing from the list was
  // turned down earlier. In a portal search it is not asked at all.
  bool IsLocationRoutable(const FTilePt& point, int level) const override {
    tried.emplace_back(point.x.Integer(), point.y.Integer());
    return accepts == nullptr || accepts(point.x.Integer(), point.y.Integer());
  }
  // Mutable because the override that fills it is const.
  mutable std::vector<std::pair<int, int>> tried;
  // A plain function pointer, so the lambdas given to it cannot capture and work with literal
  // coordinates.
  bool (*accepts)(int x, int y) = nullptr;
};

class cXObjectGoodLocationTest : public LiveObjectTest {
 protected:
  // Definition 1 is the ordinary object, definition 2 serves as the roof, and definition 3 is a
  // part of a group whose index bytes 2 and 1 give it the offsets (2, 1).
  void SetUp() override {
    LiveObjectTest::SetUp();
    Things()
        .AddObject(1, 0x2001, LiveDefinition({{GoodF::kObjectType, 1}}))
        .AddObject(2, 0x2002, LiveDefinition({{GoodF::kObjectType, 14}}))
        .AddObject(3, 0x2003,
                   LiveDefinition({{GoodF::kObjectType, 1}, {GoodF::kSubIndex, 0x0201}}));
    StartThings();
    gPlacementError = 0;
  }
  // Stands anywhere on the ground.
  template <typename T = Wanderer>
  T* Placeable(int16_t definition, short id) {
    T* o = Make<T>(definition, id);
    o->SetData(8, 0);
    o->SetData(23, 0);
    o->SetData(42, 0x3);
    o->SetData(4, 0x3);
    return o;
  }
  // A flat object (zero extent, nothing else stands in its way) on the tile.
  cXObject* Occupy(int x, int y, short id, int16_t definition = 1) {
    cXObject* o = Placeable<cXObject>(definition, id);
    o->Place(FTilePt(x, y), 1, nullptr, 0);
    o->SetData(8, 0x4);
    o->SetData(63, 0);
    return o;
  }
  // Sets only the start; the rest keeps the defaults checked in ParamsDefaults, among them staying
  // in the room and wanting empty tiles.
  static FindGoodLocationParams At(int x, int y) {
    FindGoodLocationParams params;
    params.SetStartLocation(FTilePt(x, y), 1);
    return params;
  }
};

TEST_F(cXObjectGoodLocationTest, ParamsDefaults) {
  FindGoodLocationParams params;
  FTilePt p(3, 3);
  // A marker value: it must survive the call below, because FindGoodLocation presets -1 and counts
  // on an unset direction to leave it.
  int direction = 7;
  EXPECT_FALSE(params.GetStartLocation(&p));
  EXPECT_EQ(params.GetLevel(), 1);
  EXPECT_FALSE(params.GetDirectionVector(&direction));
  EXPECT_EQ(direction, 7);
  EXPECT_TRUE(params.GetStayInRoom());
  EXPECT_TRUE(params.UseRoomAtLocation());
  EXPECT_FALSE(params.GetRoomMustBeConnectedWithPortal());
  EXPECT_TRUE(params.GetPreferEmptyTiles());
  EXPECT_FALSE(params.GetEditableTilesOnly());
  EXPECT_FALSE(params.GetPreferUnderRoof());
  EXPECT_EQ(params.GetStayInLot(), nullptr);
  params.SetStartLocation(FTilePt(4, 5), 2);
  ASSERT_TRUE(params.GetStartLocation(&p));
  EXPECT_EQ(p, FTilePt(4, 5));
  EXPECT_EQ(params.GetLevel(), 2);
  params.SetDirectionVector(4);
  ASSERT_TRUE(params.GetDirectionVector(&direction));
  EXPECT_EQ(direction, 4);
  // Naming a room ends the use of the room found at the start.
  params.SetRoomNumber(3);
  EXPECT_FALSE(params.UseRoomAtLocation());
}

TEST_F(cXObjectGoodLocationTest, AFreeStartTileIsTheAnswer) {
  Wanderer* w = Placeable(1, 1);
  FTilePt result(0, 0);
  ASSERT_TRUE(w->FindGoodLocation(At(20, 30), &result));
  EXPECT_EQ(result, FTilePt(20, 30));
}

TEST_F(cXObjectGoodLocationTest, TheSpiralWalksOutwardInItsOrder) {
  Wanderer* w = Placeable(1, 1);
  // Refusing every tile forces the full walk, and the log then shows its order.
  w->accepts = [](int, int) { return false; };
  FTilePt result(0, 0);
  EXPECT_FALSE(w->FindGoodLocation(At(32, 32), &result));
  // The start, the 8 tiles of the first ring, the 16 of the second and the first tile of the
  // third, 26 in all, so both steps out to a wider ring are covered.
  const std::pair<int, int> expected[] = {
      {0, 0},   {-1, 0}, {-1, 1}, {0, 1},  {1, 1},  {1, 0},   {1, -1},  {0, -1}, {-1, -1},
      {-2, -1}, {-2, 0}, {-2, 1}, {-2, 2}, {-1, 2}, {0, 2},   {1, 2},   {2, 2},  {2, 1},
      {2, 0},   {2, -1}, {2, -2}, {1, -2}, {0, -2}, {-1, -2}, {-2, -2}, {-3, -2}};
  ASSERT_GE(w->tried.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(w->tried[i].first - 32, expected[i].first) << "candidate " << i;
    EXPECT_EQ(w->tried[i].second - 32, expected[i].second) << "candidate " << i;
  }
  // Every tile of the lot's interior and border came up once before the search gave up.
  EXPECT_EQ(w->tried.size(), 64u * 64u);
}

TEST_F(cXObjectGoodLocationTest, AStartOnTheBorderMovesInward) {
  Wanderer* w = Placeable(1, 1);
  // Start and expected tile. The world is 64 by 64 here, so starts are held within 1 to 62 on both
  // axes and (-4, 70) becomes (1, 62), while (1, 62) is already inside and stays.
  struct Case {
    int x, y, ex, ey;
  } cases[] = {{0, 5, 1, 5}, {5, 0, 5, 1}, {63, 63, 62, 62}, {-4, 70, 1, 62}, {1, 62, 1, 62}};
  for (const Case& c : cases) {
    FTilePt result(0, 0);
    ASSERT_TRUE(w->FindGoodLocation(At(c.x, c.y), &result));
    EXPECT_EQ(result, FTilePt(c.ex, c.ey)) << c.x << "," << c.y;
  }
}

TEST_F(cXObjectGoodLocationTest, WithoutAStartTheLotCentreServesWhenTheCursorIsOff) {
  Wanderer* w = Placeable(1, 1);
  FTilePt result(0, 0);
  // No usable cursor yet, so the middle, 64 / 2 on both axes, is the start.
  ASSERT_TRUE(w->FindGoodLocation(FindGoodLocationParams(), &result));
  EXPECT_EQ(result, FTilePt(32, 32));
  cXObject::sWorldHooks.cursorTile = [](FTilePt* p) {
    *p = FTilePt(10, 12);
    return true;
  };
  ASSERT_TRUE(w->FindGoodLocation(FindGoodLocationParams(), &result));
  EXPECT_EQ(result, FTilePt(10, 12));
  // This cursor reports success but lies off a world 64 tiles wide, so it must count as absent.
  cXObject::sWorldHooks.cursorTile = [](FTilePt* p) {
    *p = FTilePt(80, 12);
    return true;
  };
  ASSERT_TRUE(w->FindGoodLocation(FindGoodLocationParams(), &result));
  EXPECT_EQ(result, FTilePt(32, 32));
}

TEST_F(cXObjectGoodLocationTest, LineSearchesAlternateAroundTheStartAndGiveUpPastMinus64) {
  // A world large enough that the line never leaves it before the offset limit.
  cXObject::sWorldHooks.worldSizeX = 200;
  // From tile 100, offsets of -65 to 65 reach tiles 35 to 165, all inside, so only the offset
  // limit can end these searches.
  cXObject::sWorldHooks.worldSizeY = 200;
  Wanderer* w = Placeable(1, 1);
  w->accepts = [](int, int) { return false; };
  // All four directions end after trying -65, as the limit is tested after the candidate. Starting
  // on the negative side gives 1 + 2 * 64 + 1 = 130 tiles; starting on the positive side adds 65
  // and gives 131.
  struct Case {
    int direction;
    int first[5][2];  // the first offsets
    int last[2];      // the offset the search stopped after
    size_t count;     // 0, +-1 .. +-64, then 65 first when the line starts on the positive side
  } cases[] = {
      {0, {{0, 0}, {0, -1}, {0, 1}, {0, -2}, {0, 2}}, {0, -65}, 130},
      {4, {{0, 0}, {0, 1}, {0, -1}, {0, 2}, {0, -2}}, {0, -65}, 131},
      {2, {{0, 0}, {1, 0}, {-1, 0}, {2, 0}, {-2, 0}}, {-65, 0}, 131},
      {6, {{0, 0}, {-1, 0}, {1, 0}, {-2, 0}, {2, 0}}, {-65, 0}, 130},
  };
  for (const Case& c : cases) {
    // One object serves all cases, so its log has to start empty for the counts to hold.
    w->tried.clear();
    FindGoodLocationParams params = At(100, 100);
    params.SetDirectionVector(c.direction);
    FTilePt result(0, 0);
    EXPECT_FALSE(w->FindGoodLocation(params, &result));
    ASSERT_GE(w->tried.size(), 5u);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(w->tried[i].first - 100, c.first[i][0]) << c.direction << " #" << i;
      EXPECT_EQ(w->tried[i].second - 100, c.first[i][1]) << c.direction << " #" << i;
    }
    EXPECT_EQ(w->tried.back().first - 100, c.last[0]) << c.direction;
    EXPECT_EQ(w->tried.back().second - 100, c.last[1]) << c.direction;
    EXPECT_EQ(w->tried.size(), c.count) << c.direction;
  }
}

TEST_F(cXObjectGoodLocationTest, ALineSearchFindsTheNearestFreeTileOnEitherSide) {
  Wanderer* w = Placeable(1, 1);
  // Both tiles are three away from the start, so only the side tried first decides between them.
  w->accepts = [](int x, int y) { return x == 20 && (y == 17 || y == 23); };
  FindGoodLocationParams params = At(20, 20);
  params.SetDirectionVector(4);
  FTilePt result(0, 0);
  ASSERT_TRUE(w->FindGoodLocation(params, &result));
  EXPECT_EQ(result, FTilePt(20, 23));  // south first at equal distance: 1, -1, 2, -2, 3
  // Direction 0 tries -3 before 3, so the same two tiles now give the other answer.
  params.SetDirectionVector(0);
  ASSERT_TRUE(w->FindGoodLocation(params, &result));
  EXPECT_EQ(result, FTilePt(20, 17));
}

TEST_F(cXObjectGoodLocationTest, ADirectionOutsideTheFiveIsRefusedAtOnce) {
  Wanderer* w = Placeable(1, 1);
  // The odd facings, plus 8 and -2: the search does not reduce a direction to the range 0 to 7, it
  // refuses it.
  for (int direction : {1, 3, 5, 7, 8, -2}) {
    w->tried.clear();
    FindGoodLocationParams params = At(20, 20);
    params.SetDirectionVector(direction);
    FTilePt result(0, 0);
    EXPECT_FALSE(w->FindGoodLocation(params, &result)) << direction;
    // An empty log shows that the refusal came before any candidate was looked at.
    EXPECT_TRUE(w->tried.empty()) << direction;
  }
}

TEST_F(cXObjectGoodLocationTest, RoomAtTheStartHoldsEvenWhenTheStartIsOccupied) {
  // Room 1 at the start and at (20, 21) (the third candidate); room 3 everywhere else.
  cXObject::sWorldHooks.resolveRoomID = [](const FTilePt& p, int) {
    const int x = p.x.Integer(), y = p.y.Integer();
    return (x == 20 && (y == 20 || y == 21)) ? 1 : 3;
  };
  // The start is skipped as occupied, yet its room 1 still binds the search. (19, 20) and (19, 21)
  // lie in room 3, which leaves (20, 21).
  Occupy(20, 20, 2);
  Wanderer* w = Placeable(1, 1);
  FTilePt result(0, 0);
  ASSERT_TRUE(w->FindGoodLocation(At(20, 20), &result));
  EXPECT_EQ(result, FTilePt(20, 21));
  FindGoodLocationParams room3 = At(20, 20);
  // An explicit room number overrides the room of the start, so the first tile of the walk in room
  // 3 wins.
  room3.SetRoomNumber(3);
  ASSERT_TRUE(w->FindGoodLocation(room3, &result));
  EXPECT_EQ(result, FTilePt(19, 20));
  FindGoodLocationParams anyRoom = At(20, 20);
  // Without the room rule the occupied start is the only tile skipped.
  anyRoom.SetStayInRoom(false);
  ASSERT_TRUE(w->FindGoodLocation(anyRoom, &result));
  EXPECT_EQ(result, FTilePt(19, 20));
}

TEST_F(cXObjectGoodLocationTest, TheTileFiltersSkipTheirTiles) {
  Wanderer* w = Placeable(1, 1);
  FTilePt result(0, 0);
  {  // editable tiles only: the start is not editable
    // Installed before the first search on purpose: the hook must have no effect until the
    // parameters ask for editable tiles.
    cXObject::sWorldHooks.mayEditTile = [](const CTilePt& t) {
      return !(t.GetX() == 20 && t.GetY() == 20);
    };
    FindGoodLocationParams params = At(20, 20);
    ASSERT_TRUE(w->FindGoodLocation(params, &result));
    EXPECT_EQ(result, FTilePt(20, 20));
    params.SetEditableTilesOnly(true);
    ASSERT_TRUE(w->FindGoodLocation(params, &result));
    EXPECT_EQ(result, FTilePt(19, 20));
    // Each block takes its hook away again so that the next one tests a single filter.
    cXObject::sWorldHooks.mayEditTile = nullptr;
  }
  {  // a diagonal wall on the start
    cXObject::sWorldHooks.hasDiagonalWall = [](const CTilePt& t) {
      return t.GetX() == 20 && t.GetY() == 20;
    };
    ASSERT_TRUE(w->FindGoodLocation(At(20, 20), &result));
    EXPECT_EQ(result, FTilePt(19, 20));
    cXObject::sWorldHooks.hasDiagonalWall = nullptr;
  }
  {  // the stay-in lot: only x >= 21 belongs to it
    // Only the address matters, as an identity to compare; nothing is read through it as a lot. It
    // is static so that the lambda below can name it without a capture.
    static int lotMark = 0;
    AbstractLot* lot = reinterpret_cast<AbstractLot*>(&lotMark);
    cXObject::sWorldHooks.lotAtTile = [](const CTilePt& t) {
      return t.GetX() >= 21 ? reinterpret_cast<AbstractLot*>(&lotMark) : nullptr;
    };
    FindGoodLocationParams params = At(20, 20);
    params.SetStayInLot(lot);
    ASSERT_TRUE(w->FindGoodLocation(params, &result));
    EXPECT_EQ(result, FTilePt(21, 21));  // offsets (1, 1) come before (1, 0)
    cXObject::sWorldHooks.lotAtTile = nullptr;
  }
}

TEST_F(cXObjectGoodLocationTest, OccupiedTilesPassWhenAllowedAndUnderRoofOnlyOnARoof) {
  Occupy(20, 20, 2);     // a rug on the start
  Occupy(19, 20, 3, 2);  // a roof on the first candidate
  Wanderer* w = Placeable(1, 1);
  w->accepts = [](int x, int y) { return !(x == 20 && y == 20); };  // the rug is in the way
  FindGoodLocationParams params = At(20, 20);
  FTilePt result(0, 0);
  ASSERT_TRUE(w->FindGoodLocation(params, &result));
  EXPECT_EQ(result, FTilePt(19, 21));  // both occupied tiles skipped
  // Now occupied tiles may be used. The rug's tile is turned down by the object itself, so the
  // roof's tile is next.
  params.SetPreferEmptyTiles(false);
  ASSERT_TRUE(w->FindGoodLocation(params, &result));
  EXPECT_EQ(result, FTilePt(19, 20));
  // Emptied so that the count at the end covers the roof search alone.
  w->tried.clear();
  params.SetPreferUnderRoof(true);
  ASSERT_TRUE(w->FindGoodLocation(params, &result));
  EXPECT_EQ(result, FTilePt(19, 20));
  EXPECT_EQ(w->tried.size(), 1u);  // the rug's tile never reached the placement test
}

TEST_F(cXObjectGoodLocationTest, APortalConnectedRoomPassesWithoutThePlacementTest) {
  Occupy(20, 20, 2);
  Wanderer* w = Placeable(1, 1);
  // Only the row y = 21 is connected. The walk goes (20, 20), (19, 20), (19, 21), and the third is
  // the first in that row.
  cXObject::sWorldHooks.roomConnectedToPortal = [](const CTilePt& t, int) {
    return t.GetY() == 21;
  };
  FindGoodLocationParams params = At(20, 20);
  // Lets the occupied start past the tile filter, so that the portal test is what refuses it.
  params.SetPreferEmptyTiles(false);
  params.SetRoomMustBeConnectedWithPortal(true);
  FTilePt result(0, 0);
  ASSERT_TRUE(w->FindGoodLocation(params, &result));
  EXPECT_EQ(result, FTilePt(19, 21));
  // Nothing was logged, because the portal test stands in for CanPlace and the routing check.
  EXPECT_TRUE(w->tried.empty());
}

// ---- The find-good-location primitive ---------------------------------------------------------

class Sprawler : public Wanderer {
 public:
  using Wanderer::Wanderer;
  // Enough to send kind 8 into the search over all facings, even though this class is no
  // cXMTObject and the primitive therefore has no group whose offsets it could reassign.
  bool IsReallyMultiTile() const override { return true; }
  // Links the second part into the chain, through which a facing set on the lead also reaches it.
  cXObject* GetNextMultiTileObject() override { return next; }
  cXObject* next = nullptr;  // the group's other part
};
// Takes the primitive's branches for persons: despawning instead of picking up, and keeping odd
// facings.
class PersonWanderer : public Wanderer {
 public:
  using Wanderer::Wanderer;
  bool IsPerson() const override { return true; }
};

// Kept outside the fixture because the hook that fills it is a lambda without a capture. SetUp
// empties it for each test.
std::vector<cXObject*> s_goodLocDespawned;

class FindGoodLocationPrimTest : public cXObjectGoodLocationTest {
 protected:
  void SetUp() override {
    cXObjectGoodLocationTest::SetUp();
    // The hooks are static, so the old set is saved before any is replaced and TearDown puts it
    // back.
    m_previousPrims = cXObject::sPrimitiveHooks;
    s_goodLocDespawned.clear();
    cXObject::sPrimitiveHooks.despawnTuk = [](cXObject* p) { s_goodLocDespawned.push_back(p); };
    // The cast of these tests: object 10 runs the primitive at (5, 5), object 11 is the related
    // one at (30, 30), and object 12 is the one to be placed.
    m_me = Placeable<cXObject>(1, 10);
    m_me->Place(FTilePt(5, 5), 1, nullptr, 0);
    m_rel = Placeable<cXObject>(1, 11);
    m_rel->Place(FTilePt(30, 30), 1, nullptr, 0);
    m_rel->SetData(8, 0x4);  // flat: others may stand on its tile
    m_rel->SetData(63, 0);
    m_obj = Placeable(1, 12);
    // Two locals: the first names the related object, the second is free for a bad ID, and index 2
    // is the first one out of range.
    ASSERT_TRUE(m_frame.AllocArrays(2, 0));
    m_frame.SetStackObject(12);
    m_frame.SetLocal(0, 11);
  }
  void TearDown() override {
    m_frame.ReleaseArrays();
    cXObject::sPrimitiveHooks = m_previousPrims;
    PlacementSpec::sLookingForRoof = false;
    cXObjectGoodLocationTest::TearDown();
  }
  // Runs the primitive with the three operand bytes it reads: kind, index of the local and flags.
  // Going through TryElement covers the entry in the primitive table as well.
  int Run(uint8_t kind, uint8_t flags, uint8_t local = 0) {
    std::array<uint8_t, 16> ops{};
    ops[0] = kind;
    ops[1] = local;
    ops[2] = flags;
    PlacementSpec::sLookingForRoof = true;  // the primitive clears it first and last
    const int result = m_me->TryElement(&m_frame, 16, ops.data());
    // Checked after each run, so error returns are covered too.
    EXPECT_FALSE(PlacementSpec::sLookingForRoof) << "kind " << int(kind);
    return result;
  }
  // Hides At(x, y) of the base fixture: in these tests it tells where the placed object stands.
  FTilePt At() const { return m_obj->GetLocation(); }

  PrimitiveHooks m_previousPrims;
  // Runs the primitive, so its temps are read and errors end up on it.
  cXObject* m_me = nullptr;
  cXObject* m_rel = nullptr;
  Wanderer* m_obj = nullptr;
  StackElem m_frame;
};

TEST_F(FindGoodLocationPrimTest, PreparationErrorsAndTheOddFacing) {
  // No object has ID 99, so the lookup of the stack object fails before any operand is read.
  m_frame.SetStackObject(99);
  EXPECT_EQ(Run(0, 0), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNoStackObject);
  m_me->ClearError();
  m_frame.SetStackObject(12);
  EXPECT_EQ(Run(0, 0x1, 2), kTreeError);  // local 2 of 2
  EXPECT_EQ(m_me->GetError(), cXObject::kErrBadLocalIndex);
  m_me->ClearError();
  // The index is valid this time, but no object answers to ID 77, which is a different error.
  m_frame.SetLocal(1, 77);
  EXPECT_EQ(Run(0, 0x1, 1), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNoTargetObject);
  m_me->ClearError();
  // Facing 5 becomes 4 whatever the kind, even when nothing is placed.
  for (uint8_t kind : {0, 6, 9}) {
    m_obj->SetData(1, 5);
    Run(kind, 0);
    EXPECT_EQ(m_obj->GetDirection(), 4) << int(kind);
  }
  // The lowest bit of -1 is set as well, so only the test for a positive facing keeps it from
  // being changed.
  m_obj->SetData(1, -1);
  Run(9, 0);
  EXPECT_EQ(m_obj->GetDirection(), -1);
}

TEST_F(FindGoodLocationPrimTest, TheSpiralPlacesNearTheRelatedObjectWithTheFacingFromTemp0) {
  m_me->SetTemp(0, 3);
  // Flag 0x1 starts at the related object, 0x2 allows the tile it occupies and 0x8 asks for the
  // facing. Without 0x2 the start would be skipped.
  EXPECT_EQ(Run(0, 0x1 | 0x2 | 0x8), kTreeTrue);
  EXPECT_EQ(At(), FTilePt(30, 30));
  EXPECT_EQ(m_obj->GetDirection(), 2);  // bit 0 cleared for an object
  // Without the related flag the search starts at (1, 1).
  EXPECT_EQ(Run(0, 0), kTreeTrue);
  EXPECT_EQ(At(), FTilePt(1, 1));
}

TEST_F(FindGoodLocationPrimTest, APersonPlacedWithTheFacingOfTemp0TurnsItsAnimationToIt) {
  static std::vector<cXObject*> turned;
  turned.clear();
  // The primitive calls this hook for persons only, so the list tells which of the two branches
  // was taken.
  cXObject::sPrimitiveHooks.animDirectionToPersonDirection = [](cXObject* p) { turned.push_back(p); };
  m_me->SetTemp(0, 3);
  EXPECT_EQ(Run(0, 0x1 | 0x2 | 0x8), kTreeTrue);
  EXPECT_TRUE(turned.empty()) << "an object has no animator";
  PersonWanderer* tuk = Placeable<PersonWanderer>(1, 13);
  m_frame.SetStackObject(13);
  EXPECT_EQ(Run(0, 0x1 | 0x2 | 0x8), kTreeTrue);
  EXPECT_EQ(tuk->GetDirection(), 3) << "a person keeps an odd facing";
  EXPECT_EQ(turned, std::vector<cXObject*>{tuk});
  // Placed without the facing of temp 0, the animation keeps its own.
  turned.clear();
  EXPECT_EQ(Run(0, 0x1 | 0x2), kTreeTrue);
  EXPECT_TRUE(turned.empty());
}

TEST_F(FindGoodLocationPrimTest, LineDirectionsOfTheRelatedObjectAndOfTemp1) {
  // One tile north and one tile east of the related object: the answer shows which line was
  // searched.
  m_obj->accepts = [](int x, int y) { return (x == 30 && y == 28) || (x == 33 && y == 30); };
  m_rel->SetData(1, 0);
  EXPECT_EQ(Run(3, 0x1 | 0x2), kTreeTrue);  // north: 0, -1, 1, -2
  EXPECT_EQ(At(), FTilePt(30, 28));
  EXPECT_EQ(Run(4, 0x1 | 0x2), kTreeTrue);  // east: 0, 1, -1, 2, -2, 3
  EXPECT_EQ(At(), FTilePt(33, 30));
  m_rel->SetData(1, -1);  // kind 3 with facing -1: the spiral
  // With every tile accepted, the start itself answers, which shows that -1 was taken as a
  // direction and not refused.
  m_obj->accepts = nullptr;
  EXPECT_EQ(Run(3, 0x1 | 0x2), kTreeTrue);
  EXPECT_EQ(At(), FTilePt(30, 30));
  EXPECT_EQ(m_me->GetError(), 0);
  m_rel->SetData(1, 1);  // odd: refused
  EXPECT_EQ(Run(3, 0x1 | 0x2), kTreeError);
  EXPECT_EQ(m_me->GetError(), 96);
  m_me->ClearError();
  // Every tile is accepted by now, so an allowed direction succeeds at the start and only the
  // check of temp 1 decides. 10 becomes 2 and passes; -1, which kind 3 would take as the spiral,
  // is refused here.
  struct Case {
    short temp1;
    int result;
  } cases[] = {
      // The remainder keeps the dividend's sign: -6 stays -6 and is refused, -8 becomes 0.
      {-1, kTreeError}, {3, kTreeError}, {10, kTreeTrue},
      {-6, kTreeError}, {-8, kTreeTrue}, {4, kTreeTrue},
  };
  for (const Case& c : cases) {
    m_me->SetTemp(1, c.temp1);
    EXPECT_EQ(Run(7, 0x1 | 0x2), c.result) << c.temp1;
    if (c.result == kTreeError) {
      EXPECT_EQ(m_me->GetError(), 96) << c.temp1;
    }
    m_me->ClearError();
  }
  // Lines need the related object.
  for (uint8_t kind : {3, 4, 7}) {
    // The related object exists, but without flag 0x1 the primitive does not look it up.
    EXPECT_EQ(Run(kind, 0x2), kTreeError);
    EXPECT_EQ(m_me->GetError(), 61);
    m_me->ClearError();
  }
}

TEST_F(FindGoodLocationPrimTest, RandomTilesGiveUpAfterTenTries) {
  static int calls = 0;
  calls = 0;
  // Marks every tile as not editable and counts the questions. It is asked once per try, so the
  // count equals the number of tries.
  cXObject::sWorldHooks.tileFlags = [](const CTilePt&) -> uint32_t {
    ++calls;
    return 0x20;
  };
  const FTilePt before = At();
  EXPECT_EQ(Run(6, 0x4), kTreeFalse);  // editable tiles only: every tile refused
  EXPECT_EQ(calls, 10);
  EXPECT_EQ(At(), before);
  // Without the hook the editable check is skipped, even though the flag still asks for it.
  cXObject::sWorldHooks.tileFlags = nullptr;
  EXPECT_EQ(Run(6, 0x4), kTreeTrue);
  EXPECT_TRUE(m_obj->IsInWorld());
}

TEST_F(FindGoodLocationPrimTest, AFarWayPointNeedsFiftyTiles) {
  const FTilePt before = At();
  m_rel->SetLocation(FTilePt(54, 5), 1);  // 49 tiles from (5, 5)
  // 49 tiles are 784 sixteenths, short of the 800 needed. This is a plain false and not an error,
  // and the object stays where it was.
  EXPECT_EQ(Run(9, 0x1), kTreeFalse);
  EXPECT_EQ(m_me->GetError(), 0);
  EXPECT_EQ(At(), before);
}

TEST_F(FindGoodLocationPrimTest, RemovingPicksUpAnObjectAndDespawnsAPerson) {
  // Placed first, since otherwise the check that it has left the world would prove nothing.
  m_obj->Place(FTilePt(8, 8), 1, nullptr, 0);
  EXPECT_EQ(Run(1, 0), kTreeTrue);
  EXPECT_FALSE(m_obj->IsInWorld());
  PersonWanderer* tuk = Placeable<PersonWanderer>(1, 13);
  m_frame.SetStackObject(13);
  m_me->AddSpriteSlot(SpriteSlot());
  // Switched on beforehand on the running object, so that the final check sees the primitive
  // switch it off.
  m_me->GetSpriteSlot()->ActivateForTicks(-1);
  EXPECT_EQ(Run(1, 0), kTreeTrue);
  ASSERT_EQ(s_goodLocDespawned.size(), 1u);
  EXPECT_EQ(s_goodLocDespawned[0], tuk);
  EXPECT_FALSE(m_me->GetSpriteSlot()->IsActive());  // the running object's sprite goes
}

TEST_F(FindGoodLocationPrimTest, TheThirdSpiralLeavesTheRoom) {
  // Room 1 is the related object's tile alone, and that flat object takes it; no tile has a roof.
  cXObject::sWorldHooks.resolveRoomID = [](const FTilePt& p, int) {
    return p == FTilePt(30, 30) ? 1 : 2;
  };
  // Flag 0x10 makes all three spirals run. The first two are bound to room 1, whose only tile is
  // taken, and the third finds (29, 30), the first step of the walk.
  EXPECT_EQ(Run(0, 0x1 | 0x10), kTreeTrue);
  EXPECT_EQ(At(), FTilePt(29, 30));
}

TEST_F(FindGoodLocationPrimTest, AllFacingsTakeTheNearestAndBreakTiesByTheRelatedFacing) {
  Sprawler* sofa = Placeable<Sprawler>(1, 14);
  cXObject* arm = Placeable<cXObject>(1, 15);
  // Makes the arm part of the sofa's group, so its facing shows whether the whole chain was
  // turned.
  sofa->next = arm;
  m_frame.SetStackObject(14);
  // North finds (30, 28), south (30, 32): equally near; east and west find nothing.
  sofa->accepts = [](int x, int y) { return x == 30 && (y == 28 || y == 32); };
  // Facing 4 is index 2 of the four searches, the southern one, so that place wins the tie.
  m_rel->SetData(1, 4);
  EXPECT_EQ(Run(8, 0x1 | 0x2), kTreeTrue);
  EXPECT_EQ(sofa->GetLocation(), FTilePt(30, 32));
  EXPECT_EQ(sofa->GetDirection(), 4);
  EXPECT_EQ(arm->GetDirection(), 4);  // the whole group turns
  // Facing 2 is index 1, which found nothing, so the tie stays with the place found first, at
  // facing 0.
  m_rel->SetData(1, 2);
  EXPECT_EQ(Run(8, 0x1 | 0x2), kTreeTrue);
  EXPECT_EQ(sofa->GetLocation(), FTilePt(30, 28));
  EXPECT_EQ(sofa->GetDirection(), 0);
  // A nearer candidate wins over the tie-break.
  sofa->accepts = [](int x, int y) { return (x == 30 && y == 28) || (x == 31 && y == 30); };
  // The tie-break would favour north now, but (31, 30) is one tile away and (30, 28) is two, and
  // distance counts first.
  m_rel->SetData(1, 0);
  EXPECT_EQ(Run(8, 0x1 | 0x2), kTreeTrue);
  EXPECT_EQ(sofa->GetLocation(), FTilePt(31, 30));
  EXPECT_EQ(sofa->GetDirection(), 2);
  // Without a related object: false when nothing was found, error 61 when something was.
  sofa->accepts = [](int, int) { return false; };
  EXPECT_EQ(Run(8, 0x2), kTreeFalse);
  sofa->accepts = nullptr;
  // The related object is needed only to break ties, yet it is demanded as soon as something was
  // found, even if there is no tie.
  EXPECT_EQ(Run(8, 0x2), kTreeError);
  EXPECT_EQ(m_me->GetError(), 61);
}

TEST_F(FindGoodLocationPrimTest, TakingAPlaceTurnsToFaceTheStandInAndKeepsTheFacing) {
  m_obj->SetData(23, 2);  // turns in quarter turns
  m_obj->SetData(1, 0);
  m_rel->SetData(1, 1);  // target (1 + 5) mod 8 = 6: three quarter turns
  m_me->SetTemp(0, 2);
  // The tile is occupied and flag 0x2 is missing, but this kind tests only CanPlace. Flag 0x8 is
  // set to show that it is ignored.
  EXPECT_EQ(Run(2, 0x1 | 0x8), kTreeTrue);
  EXPECT_EQ(At(), FTilePt(30, 30));
  EXPECT_EQ(m_obj->GetDirection(), 6);  // temp 0 is not used by this kind
  m_rel->SetData(1, 0);                 // target 5 cannot be reached in quarter turns
  m_obj->SetData(1, 0);
  // From facing 0, 5 / 2 gives two quarter turns, which end at 4 and not at 5.
  EXPECT_EQ(Run(2, 0x1), kTreeError);
  EXPECT_EQ(m_me->GetError(), 83);
  m_me->ClearError();
  // Without a related object this object stands in.
  m_me->SetData(8, 0x4);
  // The running object is made flat like the related one, so that the object can be placed on its
  // tile.
  m_me->SetData(63, 0);
  m_me->SetData(1, 3);  // target 0
  m_obj->SetData(1, 0);
  EXPECT_EQ(Run(2, 0), kTreeTrue);
  EXPECT_EQ(At(), FTilePt(5, 5));
}

TEST_F(FindGoodLocationPrimTest, BesideTheRelatedObjectByTheGroupOffsetsTurned) {
  // The placed part sits at (2, 1) in its group, the related one at (0, 0).
  Wanderer* part = Placeable(3, 15);
  m_frame.SetStackObject(15);
  part->SetData(23, 2);
  part->SetData(1, 0);
  m_rel->SetData(1, 0);
  // The offset (2, 1) is added to the related object's (30, 30) without rotation, as both face 0.
  EXPECT_EQ(Run(5, 0x1), kTreeTrue);
  EXPECT_EQ(part->GetLocation(), FTilePt(32, 31));
  // The related object faces east: the part turns a quarter and the offset turns with it.
  m_rel->SetData(1, 2);
  // Back to 0, so that there is again a quarter turn between the two facings.
  part->SetData(1, 0);
  EXPECT_EQ(Run(5, 0x1), kTreeTrue);
  EXPECT_EQ(part->GetDirection(), 2);
  EXPECT_EQ(part->GetLocation(), FTilePt(29, 32));  // (2, 1) turned: (-1, 2)
  // The local still names the related object, but without flag 0x1 it is not read.
  EXPECT_EQ(Run(5, 0), kTreeError);
  EXPECT_EQ(m_me->GetError(), 61);
}

}  // namespace
