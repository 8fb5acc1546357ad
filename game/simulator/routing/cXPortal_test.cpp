#include "game/simulator/routing/cXPortal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "game/level/lots/LogicalLot.h"
#include "game/simulator/objects/HouseholdService.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/RouteTestBits.h"
#include "game/simulator/routing/TileWorldTestBits.h"

// Two rooms side by side: A over local tiles 2..7 x 2..7, B over 8..13 x 2..7, the wall between
// them along x = 8. Doors stand on both sides of that wall at y = 4 (door 10 in A at (7, 4), door
// 11 in B at (8, 4)); a stair's two ends (20 and 21) stand in A.
class PortalTest : public RouteLotTest {
 protected:
  static constexpr int16_t kDoorDef = 10, kStairLowDef = 11, kStairHighDef = 12;
  static constexpr uint16_t kWalkTree = 600;

  void AddDefinitions() override {
    std::vector<int16_t> walk(kNumEntryPoints, 0);
    walk[15] = static_cast<int16_t>(kWalkTree);
    Things()
        .AddObject(kDoorDef, 0x5201,
                   LiveDefinition({{ObjDefFields::kObjectType, 8},
                                   {ObjDefFields::kMultiTileGroup, 30},
                                   {ObjDefFields::kSubIndex, 0},
                                   {ObjDefFields::kHeight, 2},
                                   {ObjDefFields::kWallStyle, 3}}))
        .AddObject(kStairLowDef, 0x5202,
                   LiveDefinition({{ObjDefFields::kObjectType, 8},
                                   {ObjDefFields::kMultiTileGroup, 31},
                                   {ObjDefFields::kSubIndex, 0}}))
        .AddObject(kStairHighDef, 0x5203,
                   LiveDefinition({{ObjDefFields::kObjectType, 8},
                                   {ObjDefFields::kMultiTileGroup, 31},
                                   {ObjDefFields::kSubIndex, 0x0100}}));
    Things().AddFunctions(kDoorDef, walk).AddFunctions(kStairLowDef, walk).AddFunctions(
        kStairHighDef, walk);
  }
  void SetUp() override {
    RouteLotTest::SetUp();
    AddTestBox(Walls(), 2, 2, 7, 7, 1);
    AddTestBox(Walls(), 8, 2, 13, 7, 1);
    ComputeRooms();
    roomA = RoomAt(4, 4);
    roomB = RoomAt(10, 4);
    ASSERT_NE(roomA, roomB);
    // A door faces along x: its required segment is the +x edge for door 10 (facing 2, wall
    // placement flag 1 turned a quarter) and the -x edge for door 11 (facing 6).
    doorA = Door(10, Centre(7, 4), 2);
    doorB = Door(11, Centre(8, 4), 6);
    mover = Mover(1, Centre(3, 4));
    mover->SetData(6, 1);  // routing key
  }
  cXPortal* Door(short id, const FTilePt& at, int facing) {
    auto* d = new cXPortal(Selector(kDoorDef), nullptr);
    d->SetObjectID(id);
    d->Initialize();
    m_made.push_back(d);
    m_objects->AddObject(d);
    d->SetData(59, 11);
    d->SetData(13, 1);
    d->SetData(8, 0);
    Stand(d, at, facing);
    m_objects->SetTileObjectID(d->GetCTilePt(), id);
    return d;
  }
  // A stair of two ends in room A at (3, 6) and (4, 6); the high end on the given level.
  std::pair<cXPortal*, cXPortal*> Stair(short id) {
    auto* low = new cXPortal(Selector(kStairLowDef), nullptr);
    auto* high = new cXPortal(Selector(kStairHighDef), low);
    for (auto [p, n] : {std::pair{low, id}, std::pair{high, short(id + 1)}}) {
      p->SetObjectID(n);
      p->Initialize();
      m_made.push_back(p);
      m_objects->AddObject(p);
      p->SetData(8, 0);
    }
    Stand(low, Centre(3, 6));
    Stand(high, Centre(4, 6));
    return {low, high};
  }

  int roomA = 0, roomB = 0;
  cXPortal* doorA = nullptr;
  cXPortal* doorB = nullptr;
  RouteMover* mover = nullptr;
};

TEST_F(PortalTest, DoorsFindEachOtherAcrossTheWallAndStairEndsWithinTheGroup) {
  EXPECT_EQ(doorB, doorA->GetOtherSide());
  EXPECT_EQ(doorA, doorB->GetOtherSide());
  auto [low, high] = Stair(20);
  EXPECT_EQ(high, low->GetOtherSide());
  EXPECT_EQ(low, high->GetOtherSide());
  EXPECT_EQ(cXPortal::kReconType, doorA->ReconType());
  EXPECT_EQ(0x444F4F52u, doorA->ReconType());
}

TEST_F(PortalTest, AFailureBeforeAnyScoreGivesUpBothSides) {
  cXPortal::FailedPortalTree(m_objects.get(), mover, doorA);
  EXPECT_EQ(cXPortal::kGivenUp, doorA->GetRouteScore(1));
  EXPECT_EQ(cXPortal::kGivenUp, doorB->GetRouteScore(1));
  EXPECT_EQ(cXPortal::kNoScore, doorA->GetRouteScore(2)) << "another mover's key is untouched";
}

TEST_F(PortalTest, AttemptsCountUpThenTheNextAttemptGivesUp) {
  cXPortal::BeginningPortalTree(m_objects.get(), mover, doorA);
  EXPECT_EQ(1001.0f, doorA->GetRouteScore(1));
  EXPECT_EQ(1001.0f, doorB->GetRouteScore(1));
  cXPortal::FailedPortalTree(m_objects.get(), mover, doorA);
  EXPECT_EQ(1002.0f, doorA->GetRouteScore(1));
  EXPECT_EQ(1002.0f, doorB->GetRouteScore(1));
  cXPortal::BeginningPortalTree(m_objects.get(), mover, doorA);
  EXPECT_EQ(cXPortal::kGivenUp, doorA->GetRouteScore(1));
  EXPECT_EQ(cXPortal::kGivenUp, doorB->GetRouteScore(1));
  // Given up stays given up.
  cXPortal::BeginningPortalTree(m_objects.get(), mover, doorA);
  EXPECT_EQ(cXPortal::kGivenUp, doorA->GetRouteScore(1));
  // The search no longer uses it.
  std::map<unsigned char, bool> visited;
  float cost = 0.0f;
  EXPECT_EQ(nullptr, doorA->PortalRouteSearch(mover, visited, cost));
  EXPECT_EQ(cXPortal::kGivenUp, cost);
}

TEST_F(PortalTest, ALaterAttemptInTheRoomScoresAboveEarlierOnesAndScoresClamp) {
  auto [low, high] = Stair(20);
  cXPortal::BeginningPortalTree(m_objects.get(), mover, low);
  EXPECT_EQ(1001.0f, low->GetRouteScore(1));
  cXPortal::BeginningPortalTree(m_objects.get(), mover, doorA);
  EXPECT_EQ(1002.0f, doorA->GetRouteScore(1));
  // The clamp: a score above 1100 counts as 1100 before the step.
  doorA->SetRouteScore(1, 1200.0f);
  IncreasePortalFailed(doorA, 1);
  EXPECT_EQ(1101.0f, doorA->GetRouteScore(1));
  doorA->SetRouteScore(1, 500.0f);
  IncreasePortalFailed(doorA, 1);
  EXPECT_EQ(1001.0f, doorA->GetRouteScore(1));
  IncreasePortalFailed(nullptr, 1);
  // Emptied by placing any portal, and for one key by a fresh route.
  cXPortal::InitPortalRoute(m_objects.get(), mover);
  EXPECT_EQ(cXPortal::kNoScore, doorA->GetRouteScore(1));
  EXPECT_EQ(cXPortal::kNoScore, low->GetRouteScore(1));
  low->SetRouteScore(1, 1001.0f);
  cXPortal::DirtyAllRoutes(m_objects.get());
  EXPECT_EQ(cXPortal::kNoScore, low->GetRouteScore(1));
}

TEST_F(PortalTest, InitPortalRouteGivesAnObjectWithoutKeyItsOwnId) {
  cXObject* lamp = Thing(5, Centre(5, 5));
  doorA->SetRouteScore(5, 1001.0f);
  cXPortal::InitPortalRoute(m_objects.get(), lamp);
  EXPECT_EQ(5, lamp->GetData(6));
  EXPECT_EQ(cXPortal::kNoScore, doorA->GetRouteScore(5));
}

TEST_F(PortalTest, KnownPortals) {
  auto [low, high] = Stair(20);
  // An arch: both ends of one passage in the same room are not each other's known portals.
  EXPECT_FALSE(low->AddKnownPortal(high));
  // A portal of the room, at its short distance.
  EXPECT_TRUE(low->AddKnownPortal(doorA));
  ASSERT_EQ(1u, low->GetKnownPortals().size());
  EXPECT_FLOAT_EQ(low->CalcShortDistance(doorA), low->GetKnownPortals()[0].distance);
  // The door's other side across the wall: one more than their distance.
  EXPECT_TRUE(doorA->AddKnownPortal(doorB));
  EXPECT_FLOAT_EQ(1.0f + doorA->CalcShortDistance(doorB), doorA->GetKnownPortals()[0].distance);
  // On another level: a stair end is known (at its short distance), a wall portal is not.
  high->SetLevel(2);
  doorA->ClearKnownPortals();
  EXPECT_TRUE(doorA->AddKnownPortal(high));
  EXPECT_FLOAT_EQ(doorA->CalcShortDistance(high), doorA->GetKnownPortals()[0].distance);
  doorB->SetLevel(2);
  EXPECT_FALSE(low->AddKnownPortal(doorB));
  low->ClearKnownPortals();
  EXPECT_TRUE(low->GetKnownPortals().empty());
}

// Person records whose fields the lock test reads through the household service.
struct PortalTestRecord {
  short fields[128] = {};
};
class PortalTestHouseholds : public HouseholdService {
 public:
  short GetRecordField(Neighbor* record, int field) override {
    return reinterpret_cast<PortalTestRecord*>(record)->fields[field];
  }
};

TEST_F(PortalTest, ADoorWithoutItsWallSegmentIsLocked) {
  EXPECT_EQ(kWallXPlus, doorA->GetRequiredSegment());
  EXPECT_EQ(kWallXMinus, doorB->GetRequiredSegment());
  PortalTestHouseholds households;
  HouseholdService* saved = SetHouseholdService(&households);
  PortalTestRecord record;
  mover->record = reinterpret_cast<Neighbor*>(&record);
  // The person object's own data is not the record's.
  mover->personData[47] = 9;
  record.fields[47] = 3;  // the record's house: not the door's lock owner (0)
  doorA->SetData(72, 9);
  EXPECT_FALSE(doorA->IsLocked(mover));
  // The locked-door style locks it.
  TileWalls walls = GetFixedWorld()->GetWall(doorA->GetCTilePt());
  walls.SetStyle(cXPortal::kLockedDoorStyle, kWallXPlus);
  GetFixedWorld()->SetWall(doorA->GetCTilePt(), walls);
  EXPECT_TRUE(doorA->IsLocked(mover));
  // ... except for the person whose record's house names the lock's owner.
  record.fields[47] = 9;
  EXPECT_FALSE(doorA->IsLocked(mover));
  record.fields[47] = 3;
  // No wall under it at all: locked.
  walls.RemoveWall(kWallXPlus);
  GetFixedWorld()->SetWall(doorA->GetCTilePt(), walls);
  EXPECT_TRUE(doorA->IsLocked(mover));
  // A stair is never locked.
  auto [low, high] = Stair(20);
  EXPECT_FALSE(low->IsLocked(mover));
  // A locked portal reports cost 10000 to the search.
  std::map<unsigned char, bool> visited;
  float cost = 0.0f;
  EXPECT_EQ(nullptr, doorA->PortalRouteSearch(mover, visited, cost));
  EXPECT_EQ(cXPortal::kNoChain, cost);
  SetHouseholdService(saved);
}

TEST_F(PortalTest, TheSearchFindsTheChainEndingInTheObjectsRoom) {
  cXObject* lamp = Thing(5, Centre(11, 5));
  lamp->SetData(6, 1);
  doorB->AddKnownPortal(doorA);
  doorA->AddKnownPortal(doorB);
  std::map<unsigned char, bool> visited;
  // From door A (room A) the chain runs to door B in the lamp's room.
  float cost = 2.0f;
  EXPECT_EQ(doorB, doorA->PortalRouteSearch(lamp, visited, cost));
  EXPECT_FLOAT_EQ(2.0f + doorB->CalcShortDistance(lamp) + doorA->GetKnownPortals()[0].distance,
                  cost);
  EXPECT_FALSE(visited[static_cast<unsigned char>(roomA)]) << "the visit marks are undone";
  // Without a routing key there is no search.
  lamp->SetData(6, 0);
  cost = 3.0f;
  EXPECT_EQ(nullptr, doorA->PortalRouteSearch(lamp, visited, cost));
  EXPECT_EQ(3.0f, cost);
  // No chain: null with cost 10000.
  lamp->SetData(6, 1);
  doorA->ClearKnownPortals();
  cost = 0.0f;
  EXPECT_EQ(nullptr, doorA->PortalRouteSearch(lamp, visited, cost));
  EXPECT_EQ(cXPortal::kNoChain, cost);
}

TEST_F(PortalTest, PlacingAndPickingUpAPortalEmptiesTheLotsPartitionsAndScores) {
  Room* room = Rooms()->GetRoom(static_cast<unsigned char>(roomB));
  ASSERT_NE(nullptr, room);
  // A marker in the built partition shows whether it was emptied and built afresh.
  const PenaltyRect marker(1, 1, 2, 2, 77);
  auto HasMarker = [&] {
    for (const PenaltyRect& r : *room->GetPartition())
      if (r.penalty == 77) return true;
    return false;
  };
  room->GetPartition()->push_back(marker);
  ASSERT_TRUE(HasMarker());
  doorA->SetRouteScore(1, 1001.0f);
  doorA->Place(doorA->GetLocation(), 1, nullptr, 0);
  EXPECT_EQ(cXPortal::kNoScore, doorA->GetRouteScore(1));
  EXPECT_FALSE(HasMarker()) << "every room of the lot, not only the door's";
  EXPECT_FALSE(room->GetPartition()->empty());
  // The wall took the door's style, and is a normal wall again once the door is gone.
  const CTilePt tile(Centre(7, 4), 1);
  EXPECT_EQ(3, GetFixedWorld()->GetWall(tile).GetStyle(kWallXPlus));
  room->GetPartition()->push_back(marker);
  doorA->SetRouteScore(1, 1001.0f);
  doorA->Pickup();
  EXPECT_EQ(1, GetFixedWorld()->GetWall(tile).GetStyle(kWallXPlus));
  EXPECT_FALSE(HasMarker());
  EXPECT_EQ(cXPortal::kNoScore, doorA->GetRouteScore(1));
}

TEST_F(PortalTest, APortalStandsOnlyOnATileCentre) {
  EXPECT_EQ(1.0f, doorA->GetDebugDrawRadius());
  gPlacementError = 0;
  FTilePt off = Centre(5, 5);
  off.x.SetFrac(3);
  doorA->Pickup();
  EXPECT_FALSE(doorA->CanPlace(off, 1, nullptr, 0));
}

TEST_F(PortalTest, TheLotLinksItsPortalsAndChoosesTheDoorTowardTheMover) {
  auto [low, high] = Stair(20);
  cXObject* lamp = Thing(5, Centre(11, 5));
  m_lot->InitPortals();
  ASSERT_EQ(4u, m_lot->GetPortals().size());
  // Door A knows its other side and the stair ends of its room; an end does not know its arch
  // partner.
  std::vector<cXPortal*> known;
  for (const auto& k : doorA->GetKnownPortals()) known.push_back(k.portal);
  EXPECT_EQ((std::vector<cXPortal*>{doorB, low, high}), known);
  known.clear();
  for (const auto& k : low->GetKnownPortals()) known.push_back(k.portal);
  EXPECT_EQ((std::vector<cXPortal*>{doorA}), known);
  EXPECT_TRUE(Rooms()->GetRoom(static_cast<unsigned char>(roomB))->IsConnectedWithPortal());
  // From the lamp's room the chain leads back to the mover's room through door A.
  EXPECT_EQ(doorA, m_lot->FindBestPortal(mover, lamp));
  // Given up for this mover: no chain.
  doorA->SetRouteScore(1, cXPortal::kGivenUp);
  EXPECT_EQ(nullptr, m_lot->FindBestPortal(mover, lamp));
}

// A portal outside every room stands on the ground floor: there it joins the lot's portals; an end
// above the ground outside the rooms is killed with its group, which leaves the lot's portals.
TEST_F(PortalTest, APortalOutsideTheRoomsAboveTheGroundIsKilled) {
  auto [low, high] = Stair(20);
  Stand(high, Centre(18, 18));
  ASSERT_EQ(high->GetRoom(), 0);
  m_lot->InitPortals();
  auto holds = [this](const cXPortal* p) {
    const auto& portals = m_lot->GetPortals();
    return std::find(portals.begin(), portals.end(), p) != portals.end();
  };
  EXPECT_TRUE(holds(high));
  EXPECT_FALSE(low->IsBeingKilled());

  high->SetLocation(Centre(18, 18), 2);
  m_lot->InitPortals();
  EXPECT_TRUE(low->IsBeingKilled());
  EXPECT_TRUE(high->IsBeingKilled());
  EXPECT_FALSE(holds(high));
  EXPECT_FALSE(holds(low));
  EXPECT_TRUE(holds(doorA));
}
