#include "game/simulator/routing/WorldSpacePartition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/simulator/routing/LotWaypointList.h"
#include "game/simulator/routing/TileWorldTestBits.h"
#include "game/simulator/routing/WayPointTestBits.h"
#include "platform/libc/libc.h"
#include "tools/waypoints/WayPointsWriter.h"

using waypoints::LinkRecord;
using waypoints::WayPointRecord;

namespace {

std::unique_ptr<WorldSpacePartition> WayPointsTestLoad(const std::vector<uint8_t>& bytes) {
  return std::make_unique<WorldSpacePartition>(bytes.data(), bytes.size());
}

std::vector<unsigned int> WayPointsTestLinkNames(const WayPoint* w) {
  std::vector<unsigned int> names;
  for (const WayPoint* to : w->GetConnectedWayPoints()) names.push_back(to->GetWayPointName());
  return names;
}

}  // namespace

TEST(WorldSpacePartitionTest, RecordsLoadWithYBeforeXAndKindCodesBecomeMasks) {
  const std::vector<int8_t> codes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1};
  const std::vector<uint8_t> masks = {0x02, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x81, 0, 0};
  waypoints::Town town;
  for (size_t i = 0; i < codes.size(); ++i)
    town.Add({uint32_t(100 + i), 10.0f + float(i), 50.0f, 2.5f, codes[i]});
  const auto partition = WayPointsTestLoad(town.Write());
  ASSERT_EQ(partition->GetWayPoints().size(), codes.size());
  for (size_t i = 0; i < codes.size(); ++i) {
    const WayPoint* w = partition->GetWayPointFromName(uint32_t(100 + i));
    ASSERT_NE(w, nullptr) << i;
    EXPECT_EQ(w->GetWayPointType(), masks[i]) << "code " << int(codes[i]);
    EXPECT_EQ(w->GetPosition(), EVec3(10.0f + float(i), 50.0f, 2.5f)) << i;
  }
  // The bytes themselves: y is stored first.
  const auto bytes = waypoints::WriteWayPoints({{7, 1.0f, 2.0f, 3.0f, 2}}, {});
  float stored;
  std::memcpy(&stored, &bytes[8], 4);
  EXPECT_EQ(stored, 2.0f);
  EXPECT_EQ(partition->GetWayPointFromName(99), nullptr);
}

TEST(WorldSpacePartitionTest, ADuplicateNameIsDroppedAndItsLinksGoToTheFirst) {
  const std::vector<WayPointRecord> records = {
      {1, 0.0f, 0.0f, 0.0f, 2}, {2, 10.0f, 0.0f, 0.0f, 2}, {1, 90.0f, 90.0f, 0.0f, 3}};
  // Way point 1's links come twice (its record and the duplicate's); 2 is linked once, in order.
  const std::vector<LinkRecord> links = {
      {1, {2}, std::nullopt}, {2, {1, 1}, std::nullopt}, {1, {2}, std::nullopt}};
  const auto partition = WayPointsTestLoad(waypoints::WriteWayPoints(records, links));
  ASSERT_EQ(partition->GetWayPoints().size(), 2u);
  const WayPoint* first = partition->GetWayPointFromName(1);
  EXPECT_EQ(first->GetPosition(), EVec3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(first->GetWayPointType(), 0x02);
  EXPECT_EQ(WayPointsTestLinkNames(first), std::vector<unsigned int>({2}));
  EXPECT_EQ(WayPointsTestLinkNames(partition->GetWayPointFromName(2)),
            std::vector<unsigned int>({1}));
  EXPECT_EQ(partition->GetTree().Count(), 2);
}

TEST(WorldSpacePartitionTest, DamagedLinkRecordsAddNoLinkToAMissingWayPoint) {
  const std::vector<WayPointRecord> records = {
      {1, 0.0f, 0.0f, 0.0f, 2}, {2, 10.0f, 0.0f, 0.0f, 2}, {3, 20.0f, 0.0f, 0.0f, 2}};
  // A negative count, a name without a way point among good ones, a record of an unknown way
  // point.
  const std::vector<LinkRecord> links = {
      {1, {}, int8_t(-3)}, {2, {7, 3, 1}, std::nullopt}, {9, {1}, std::nullopt}};
  const auto partition = WayPointsTestLoad(waypoints::WriteWayPoints(records, links));
  ASSERT_EQ(partition->GetWayPoints().size(), 3u);
  EXPECT_TRUE(partition->GetWayPointFromName(1)->GetConnectedWayPoints().empty());
  EXPECT_EQ(WayPointsTestLinkNames(partition->GetWayPointFromName(2)),
            std::vector<unsigned int>({3, 1}));
  EXPECT_TRUE(partition->GetWayPointFromName(3)->GetConnectedWayPoints().empty());
}

TEST(WorldSpacePartitionTest, AResourceShorterThanItsCountsLeavesThePartitionEmpty) {
  const std::vector<WayPointRecord> records = {{1, 0.0f, 0.0f, 0.0f, 2}, {2, 10.0f, 0.0f, 0.0f, 2}};
  const std::vector<LinkRecord> links = {{1, {2}, std::nullopt}, {2, {1}, std::nullopt}};
  const std::vector<uint8_t> good = waypoints::WriteWayPoints(records, links);
  ASSERT_EQ(WayPointsTestLoad(good)->GetWayPoints().size(), 2u);
  // Every cut of the whole resource, and a count far beyond it.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    const std::vector<uint8_t> bytes(good.begin(), good.begin() + std::ptrdiff_t(cut));
    const auto partition = WayPointsTestLoad(bytes);
    EXPECT_TRUE(partition->GetWayPoints().empty()) << cut;
    EXPECT_EQ(partition->GetTree().Count(), 0) << cut;
  }
  std::vector<uint8_t> huge = good;
  huge[3] = 0x40;
  EXPECT_TRUE(WayPointsTestLoad(huge)->GetWayPoints().empty());
  // A link count that claims more names than follow.
  const auto claims =
      waypoints::WriteWayPoints(records, {{1, {2}, std::nullopt}, {2, {1}, int8_t(2)}});
  EXPECT_TRUE(WayPointsTestLoad(claims)->GetWayPoints().empty());
  EXPECT_EQ(WayPointsTestLoad(claims)->GetClosestWayPoint(EVec3(0.0f, 0.0f, 0.0f), true, 0xFF,
                                                          70.0f, nullptr, 25),
            nullptr);
}

TEST(WorldSpacePartitionTest, ClosestCostWeighsHeightSixTimesAndPenalisesExcludedWayPoints) {
  WayPointTestTown town;
  const EVec3 at(0.0f, 0.0f, 0.0f);
  WayPoint* above = town.Add(EVec3(0.0f, 0.0f, 2.0f), 0x04);    // 4 + 20 = 24
  WayPoint* farther = town.Add(EVec3(5.0f, 0.0f, 0.0f), 0x04);  // 25
  WayPoint* nearer = town.Add(EVec3(0.0f, 4.0f, 0.0f), 0x04);   // 16
  WayPoint* street = town.Add(EVec3(0.0f, 1.0f, 0.0f), 0x02);
  EXPECT_EQ(GetClosestWayPointFromList({farther, above}, at, 0x04, nullptr), above);
  EXPECT_EQ(GetClosestWayPointFromList({above, nearer}, at, 0x04, nullptr), nearer);
  // The mask, and nothing of it.
  EXPECT_EQ(GetClosestWayPointFromList({street, farther}, at, 0x04, nullptr), farther);
  EXPECT_EQ(GetClosestWayPointFromList({street}, at, 0x04, nullptr), nullptr);
  // Equal costs: the first.
  WayPoint* other = town.Add(EVec3(-5.0f, 0.0f, 0.0f), 0x04);
  EXPECT_EQ(GetClosestWayPointFromList({other, farther}, at, 0x04, nullptr), other);
  // An excluded way point costs 4096 more, once: the list is cleared by the query.
  WayPoint::AddToWaypointExclusionList(nearer);
  EXPECT_EQ(GetClosestWayPointFromList({nearer, farther}, at, 0x04, nullptr), farther);
  EXPECT_FALSE(WayPoint::IsInWaypointExclusionList(nearer));
  EXPECT_EQ(GetClosestWayPointFromList({nearer, farther}, at, 0x04, nullptr), nearer);
}

TEST(WorldSpacePartitionTest, AQueryStopsCollectingAtItsMaximumCount) {
  WayPointTestTown town;
  for (int i = 0; i < 40; ++i) town.Add(EVec3(float(i % 8), float(i / 8), 0.0f), 0x04);
  const WorldSpacePartition& partition = town.Partition();
  const EVec3 centre(0.0f, 0.0f, 0.0f);
  // The tree's own order of the entries in the query box.
  std::vector<WayPoint*> order;
  float min[3], max[3];
  GenerateSquare3d(centre, 70.0f, 3.0f, min, max);
  partition.GetTree().Search(
      min, max,
      [](WayPoint* w, void* list) {
        static_cast<std::vector<WayPoint*>*>(list)->push_back(w);
        return true;
      },
      &order);
  ASSERT_EQ(order.size(), 40u);
  // The callback stops the search at the entry after the 25th.
  std::vector<WayPoint*> collected;
  WorldSpacePartition::mSearchWPType = 0x04;
  WorldSpacePartition::mMaxWaypointsToQuery = 25;
  EXPECT_EQ(partition.GetTree().Search(min, max, &WorldSpacePartition::resultCallback, &collected),
            26);
  EXPECT_EQ(collected, std::vector<WayPoint*>(order.begin(), order.begin() + 25));
  // The answer is the closest of those 25, for queries all over the crowd.
  bool differs = false;
  for (const WayPoint* q : order) {
    const EVec3& p = q->GetPosition();
    const std::vector<WayPoint*> first(order.begin(), order.begin() + 25);
    const WayPoint* want = GetClosestWayPointFromList(first, p, 0x04, nullptr);
    const WayPoint* got = partition.GetClosestWayPoint(p, true, 0x04, 70.0f, nullptr, 25);
    EXPECT_EQ(got, want);
    if (got != partition.GetClosestWayPoint(p, true, 0x04, 70.0f, nullptr, 40)) differs = true;
  }
  EXPECT_TRUE(differs) << "some way point beyond the first 25 is closer";
  EXPECT_EQ(partition.GetClosestWayPoint(centre, true, 0x04, 70.0f, nullptr, 0), nullptr);
}

TEST(WorldSpacePartitionTest, TheQueryBoxIsThreeHighIn3dAndTheSideWide) {
  WayPointTestTown town;
  WayPoint* high = town.Add(EVec3(0.0f, 0.0f, 4.5f), 0x04);
  const WorldSpacePartition& p = town.Partition();
  struct Case {
    EVec3 at;
    bool use3d;
    bool found;
  };
  // The way point's box reaches from 3.0 to 6.0 in height and 7.5 to each side; the query box is
  // 3 high in 3D (1000 in 2D) and 70 wide: boxes that touch overlap.
  const Case cases[] = {
      {EVec3(0.0f, 0.0f, 1.5f), true, true},    {EVec3(0.0f, 0.0f, 1.25f), true, false},
      {EVec3(0.0f, 0.0f, 0.0f), false, true},   {EVec3(42.5f, 0.0f, 4.5f), true, true},
      {EVec3(42.75f, 0.0f, 4.5f), true, false}, {EVec3(0.0f, -42.5f, 4.5f), true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(p.GetClosestWayPoint(c.at, c.use3d, 0x04, 70.0f, nullptr, 25),
              c.found ? high : nullptr)
        << c.at.x << " " << c.at.y << " " << c.at.z;
}

TEST(WorldSpacePartitionTest, ClosestPointOnLineEdges) {
  const EVec3 a(0.0f, 0.0f, 0.0f), b(10.0f, 0.0f, 0.0f);
  struct Case {
    EVec3 from, to, p;
    bool found;
    float x;
  };
  const Case cases[] = {
      {a, a, EVec3(1.0f, 1.0f, 0.0f), false, 0.0f},     // a = b
      {a, EVec3(0.0003f, 0.0f, 0.0f), a, false, 0.0f},  // |b - a|^2 below the epsilon
      {a, b, EVec3(10.5f, 3.0f, 0.0f), false, 0.0f},    // beyond b
      {a, b, EVec3(-0.5f, 3.0f, 0.0f), false, 0.0f},    // before a
      {a, b, EVec3(10.0f, 3.0f, 0.0f), true, 10.0f},    // t = 1
      {a, b, EVec3(0.0f, -3.0f, 0.0f), true, 0.0f},     // t = 0
      {a, b, EVec3(4.0f, 7.0f, 0.0f), true, 4.0f},
  };
  for (const Case& c : cases) {
    EVec3 out(-1.0f, -1.0f, -1.0f);
    EXPECT_EQ(GetClosestPointOnLine(c.from, c.to, c.p, out), c.found) << c.p.x;
    if (c.found) {
      EXPECT_EQ(out, EVec3(c.x, 0.0f, 0.0f));
    }
  }
}

TEST(WorldSpacePartitionTest, StreetLocationsLieBesideTheStreetOnThePositionsSide) {
  WayPointTestTown town;
  WayPoint* w = town.Add(EVec3(0.0f, 0.0f, 0.0f), 0x02);
  WayPoint* e = town.Add(EVec3(20.0f, 0.0f, 0.0f), 0x02);
  WayPointTestTown::Link(w, e);
  EVec3 location, direction;
  // North of the street (y above): 3.5 from the line on that side, facing along +x.
  ASSERT_TRUE(
      town.Partition().GetClosestLocationOnStreet(EVec3(5.0f, 8.0f, 0.0f), location, direction));
  EXPECT_EQ(location, EVec3(5.0f, 3.5f, 0.0f));
  EXPECT_EQ(direction, EVec3(1.0f, 0.0f, 0.0f));
  // South: on that side, the direction reversed.
  ASSERT_TRUE(
      town.Partition().GetClosestLocationOnStreet(EVec3(5.0f, -8.0f, 0.0f), location, direction));
  EXPECT_EQ(location, EVec3(5.0f, -3.5f, 0.0f));
  EXPECT_EQ(direction, EVec3(-1.0f, 0.0f, 0.0f));
  // Beyond the way point's segments: the first linked way point.
  EXPECT_TRUE(
      WorldSpacePartition::GetClosestLocationOnStreet(w, EVec3(-5.0f, 1.0f, 0.0f), location));
  EXPECT_EQ(location, e->GetPosition());
  // A lone street way point: its position, facing +x; none at all: false.
  WayPointTestTown lone;
  lone.Add(EVec3(3.0f, 3.0f, 0.0f), 0x02);
  ASSERT_TRUE(
      lone.Partition().GetClosestLocationOnStreet(EVec3(0.0f, 0.0f, 0.0f), location, direction));
  EXPECT_EQ(location, EVec3(3.0f, 3.0f, 0.0f));
  EXPECT_EQ(direction, EVec3(1.0f, 0.0f, 0.0f));
  WorldSpacePartition empty(nullptr, 0);
  EXPECT_FALSE(empty.GetClosestLocationOnStreet(EVec3(0.0f, 0.0f, 0.0f), location, direction));
  // Far away: the 2D query of side 350 still finds the street.
  EXPECT_TRUE(town.Partition().GetClosestLocationOnStreet(EVec3(5.0f, -150.0f, 40.0f), location,
                                                          direction));
}

TEST(WorldSpacePartitionTest, RandomWayPointsComeFromTheRingThroughRand) {
  WayPointTestTown town;
  town.Add(EVec3(1.0f, 0.0f, 0.0f), 0x04);  // inside the inner radius
  std::set<const WayPoint*> ring;
  for (int i = 0; i < 4; ++i) ring.insert(town.Add(EVec3(0.0f, 20.0f + float(i), 0.0f), 0x04));
  town.Add(EVec3(0.0f, 25.0f, 0.0f), 0x02);  // not of the mask
  const EVec3 at(0.0f, 0.0f, 0.0f);
  std::set<const WayPoint*> seen;
  clib::srand(7);
  for (int i = 0; i < 40; ++i) {
    const WayPoint* w =
        town.Partition().GetRandomWayPoint(at, false, 0x04, 20.0f, 40.0f, nullptr, 25);
    ASSERT_NE(w, nullptr);
    seen.insert(w);
  }
  EXPECT_EQ(seen, ring);  // at 20 exactly is kept
  // The same seed draws the same way point.
  clib::srand(7);
  const WayPoint* first =
      town.Partition().GetRandomWayPoint(at, false, 0x04, 20.0f, 40.0f, nullptr, 25);
  clib::srand(7);
  EXPECT_EQ(town.Partition().GetRandomWayPoint(at, false, 0x04, 20.0f, 40.0f, nullptr, 25), first);
  EXPECT_EQ(town.Partition().GetRandomWayPoint(at, false, 0x04, 30.0f, 40.0f, nullptr, 25),
            nullptr);
}

TEST(LotWaypointListTest, TheMainEntranceIsTheOneOfKind0x80ElseTheFirst) {
  WayPoint side(EVec3(0.0f, 0.0f, 0.0f), 0x01, 1), front(EVec3(9.0f, 0.0f, 0.0f), 0x81, 2);
  LotWaypointList list;
  EXPECT_EQ(list.GetMainEntrancePoint(), nullptr);
  EXPECT_FALSE(list.HasEntrancePoints());
  EXPECT_EQ(list.GetClosestEntrancePoint(EVec3(0.0f, 0.0f, 0.0f)), nullptr);
  list.AddWayPoint(&side);
  EXPECT_EQ(list.GetMainEntrancePoint(), &side);
  list.AddWayPoint(&front);
  list.AddWayPoint(&side);
  EXPECT_EQ(list.GetEntrancePoints().size(), 2u);
  EXPECT_EQ(list.GetMainEntrancePoint(), &front);
  EXPECT_EQ(list.GetClosestEntrancePoint(EVec3(8.0f, 0.0f, 0.0f)), &front);
}

class WayPointLotsTest : public TileWorldTest {};

TEST_F(WayPointLotsTest, EntrancesRegisterWithTheLotUnderThemOrTheClosestLot) {
  LogicalLot* west = AddLot(0, 0, 8, 8);
  LogicalLot* east = AddLot(20, 0, 8, 8);
  waypoints::Town town;
  town.Add({1, 4.0f, 4.0f, 0.0f, 8});   // on the west lot, its main entrance
  town.Add({2, 17.0f, 4.0f, 0.0f, 1});  // between them, nearer the east lot
  town.Add({3, 10.0f, 4.0f, 0.0f, 2});  // a street
  town.Add({4, 6.0f, 2.0f, 0.0f, 1});   // on the west lot
  const auto bytes = town.Write();
  WorldSpacePartition partition(bytes.data(), bytes.size());
  partition.RegisterEntrancePoints();
  const auto names = [](LogicalLot* lot) {
    std::vector<unsigned int> n;
    for (const WayPoint* w : lot->GetLotWaypointList()->GetEntrancePoints())
      n.push_back(w->GetWayPointName());
    return n;
  };
  EXPECT_EQ(names(west), std::vector<unsigned int>({1, 4}));
  EXPECT_EQ(names(east), std::vector<unsigned int>({2}));
  EVec3 entrance;
  ASSERT_TRUE(west->GetMainEntrancePoint(&entrance));
  EXPECT_EQ(entrance, EVec3(4.0f, 4.0f, 0.0f));
  // The lot filter of a query asks the layout's lot under each way point.
  AbstractLot owner(5);
  m_layout->AddLot(&owner, 0.0f, 0.0f, 8.0f, 8.0f);
  EXPECT_EQ(partition.GetClosestWayPoint(EVec3(9.0f, 4.0f, 0.0f), true, 0x01, 70.0f, &owner, 25)
                ->GetWayPointName(),
            4u);
  m_layout->Clear();
  west->GetLotWaypointList()->Clear();
  east->GetLotWaypointList()->Clear();
}
