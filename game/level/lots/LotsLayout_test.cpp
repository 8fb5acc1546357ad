// The town laid out from "LotData": the lot tree, the logical lots and their ids, the buckets, the
// player's and the active lot, and the slices of the day that re-score the tree.
#include "game/level/lots/LotsLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/level/lots/LotsServices.h"
#include "game/level/lots/LotsTestData.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/AlarmManager.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/WayPointTestBits.h"

namespace {

using GameTables::LotSpec;
using GameTables::VenueSpec;

// Two houses side by side, a park beside them and a kiosk (a rabbit hole) inside the park; a row
// of an unknown subdivision is skipped.
const std::vector<LotSpec> kTown = {
    {"a_house", 0, "A01", 0, 0, 32, 32, "LogicalLot", "Private", "EditableForPlayer", 0, 0, 7, 25,
     2, 3},
    {"b_house", 0, "A01", 0, 32, 32, 32, "LogicalLot", "Private", "Editable", 0},
    {"c_park", 0, "A01", 32, 0, 32, 64, "Park", "Public", "Editable", 3},
    {"d_kiosk", 0, "A01", 40, 8, 8, 8, "RabbitHole", "Public", "Empty", 14},
    {"e_nowhere", 0, "Z99", 0, 0, 8, 8, "LogicalLot", "Public", "Editable", 0},
};

// The commodity whose scores the venue rows carry (commodity index 2).
constexpr uint32_t kTownScored = 0x01000002;

class LotsLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_layout = LotsLayout::GetInstance();
    m_savedAlarms = Globs::pAlarmManager;
    Globs::pAlarmManager = &m_alarms;
    m_savedServices = GetLotsServices();
    m_savedWorld = cFixedWorld::GetServices();
    cFixedWorld::SetServices(m_layout);
  }
  void TearDown() override {
    m_layout->ClearLots();
    cFixedWorld::SetServices(m_savedWorld);
    Globs::pAlarmManager = m_savedAlarms;
    GetLotsServices() = m_savedServices;
  }
  void Build(const std::vector<LotSpec>& lots, int start = 0) {
    m_layout->InitializeLayout(m_images.World(lots), start);
  }
  // Venue rows of every lot index 1..4 and slice s: commodity index 2 gets 10 x i + s.
  static std::vector<VenueSpec> Venues(int slices) {
    std::vector<VenueSpec> rows;
    for (int i = 1; i <= 4; ++i)
      for (int s = 0; s < slices; ++s)
        rows.push_back({uint8_t(i), uint8_t(i + 2), 0, {{2, int16_t(10 * i + s)}}});
    return rows;
  }
  LotsLayout* m_layout = nullptr;
  LotsTestImages m_images;
  AlarmManager m_alarms;
  AlarmManager* m_savedAlarms = nullptr;
  LotsServices m_savedServices;
  TileWorldServices* m_savedWorld = nullptr;
};

TEST_F(LotsLayoutTest, TheTownsRowsMakeTheTreeTheLogicalLotsAndTheirIds) {
  Build(kTown);
  AbstractLot* root = m_layout->GetAbstractTree();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetAbstractLotID(), 0u);
  EXPECT_EQ(root->GetMaxPos().x, 512.0f);
  ASSERT_EQ(root->GetChildren().size(), 3u);
  AbstractLot* house = root->GetChildren()[0];
  AbstractLot* second = root->GetChildren()[1];
  AbstractLot* park = root->GetChildren()[2];
  ASSERT_EQ(park->GetChildren().size(), 1u);
  AbstractLot* kiosk = park->GetChildren()[0];
  EXPECT_EQ(kiosk->GetParent(), park);
  EXPECT_EQ(kiosk->GetAbstractLotID(), 4u);
  EXPECT_EQ(m_layout->GetAbstractLotFromID(4), kiosk);
  EXPECT_EQ(m_layout->GetAbstractLotFromID(5), nullptr);

  // Flags and kinds from the row's texts.
  EXPECT_TRUE(house->IsHouseLot());
  EXPECT_TRUE(house->IsEditableForPlayer());
  EXPECT_FALSE(second->IsEditableForPlayer());
  EXPECT_TRUE(park->IsPublic());
  EXPECT_FALSE(park->IsLogicalLot());
  EXPECT_TRUE(kiosk->IsRabbitHole());
  EXPECT_TRUE(kiosk->IsLogicalLot());
  EXPECT_TRUE(kiosk->IsEmpty());
  EXPECT_EQ(kiosk->GetLotKind(), 14);
  EXPECT_EQ(house->GetLotIconShader(), 7u);

  // Logical lots in row order: ids 1 to 3.
  ASSERT_EQ(m_layout->GetNumLogicalLots(), 3);
  EXPECT_EQ(LotsLayout::kLastLotID, 3);
  EXPECT_EQ(m_layout->GetLogicalLotFromID(1), house->GetLogicalLot());
  EXPECT_EQ(m_layout->GetLogicalLotFromID(3), kiosk->GetLogicalLot());
  for (int id : {0, 4, -1}) EXPECT_EQ(m_layout->GetLogicalLotFromID(id), nullptr) << id;
  EXPECT_EQ(m_layout->GetLogicalLotIDFromPtr(nullptr), -1);
  EXPECT_EQ(m_layout->GetLogicalLotIDFromPtr(second->GetLogicalLot()), 2);
  EXPECT_EQ(kiosk->GetLotID(), 3);
  EXPECT_EQ(park->GetLogicalLotID(), -1);
  EXPECT_TRUE(LotsLayout::IsLotOutOfTown(54));
  EXPECT_FALSE(m_layout->IsValidLot(54));
  const LogicalLot* logical = house->GetLogicalLot();
  EXPECT_EQ(logical->GetTerrainPrice(), 250);
  EXPECT_EQ(logical->GetElevationTile().GetX(), 2);
  EXPECT_EQ(logical->GetElevationTile().GetY(), 3);
  EXPECT_EQ(logical->GetLotChunks().size(), 16u);
}

TEST_F(LotsLayoutTest, PositionsFindTheirLotsThroughTheBuckets) {
  Build(kTown);
  const LotsLayout& l = *m_layout;
  LogicalLot* house = l.GetLogicalLotFromID(1);
  LogicalLot* second = l.GetLogicalLotFromID(2);
  LogicalLot* kiosk = l.GetLogicalLotFromID(3);
  // Covered bound (0, 0)-(48, 64): cells of 4.8 by 6.4 tiles.
  ASSERT_NE(l.GetBuckets(), nullptr);
  EXPECT_EQ(l.GetBuckets()->GetBound().max.x, 48.0f);
  EXPECT_EQ(l.GetBuckets()->GetBound().max.y, 64.0f);
  const struct {
    float x, y;
    LogicalLot* lot;
  } cases[] = {
      {10.0f, 10.0f, house},   {10.0f, 31.9f, house}, {10.0f, 32.0f, second},  // shared edge
      {44.0f, 10.0f, kiosk},   {33.0f, 10.0f, nullptr},                        // the park
      {48.0f, 10.0f, nullptr},                                                 // cell 10
      {47.9f, 63.9f, nullptr}, {-0.1f, 5.0f, nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(l.GetLogicalLotPtrFromPosition(EVec2(c.x, c.y)), c.lot) << c.x << "," << c.y;
  EXPECT_TRUE(l.IsOnSameLogicalLot(EVec2(33.0f, 1.0f), EVec2(100.0f, 100.0f)));
  EXPECT_EQ(l.GetLogicalLotIDFromPosition(EVec3(44.0f, 10.0f, 0.0f)), 3);
  EXPECT_EQ(l.GetLogicalLotIDFromPosition(EVec3(33.0f, 10.0f, 0.0f)), -1);
  // Nearest: inside gives the lot; between them the nearer.
  EXPECT_EQ(l.GetClosestLogicalLot(EVec2(10.0f, 10.0f)), house);
  EXPECT_EQ(l.GetClosestLogicalLot(EVec2(38.0f, 12.0f)), kiosk);

  // The tree takes world order (x and y exchanged): deepest lot, root outside and in limbo.
  AbstractLot* root = l.GetAbstractTree();
  EXPECT_EQ(l.GetLotAt(EVec2(10.0f, 44.0f)), kiosk->GetOwner());
  EXPECT_EQ(l.GetLotAt(EVec2(10.0f, 32.0f)), root->GetChildren()[2]) << "house's max edge";
  EXPECT_EQ(l.GetLotAt(EVec2(300.0f, 300.0f)), root);
  GetLotsServices().isLimboPosition = [](const EVec3& p) { return p.x == 10.0f && p.y == 44.0f; };
  EXPECT_EQ(l.GetLotAt(EVec2(10.0f, 44.0f)), root);
}

TEST_F(LotsLayoutTest, ThePlayerAndTheActiveLot) {
  static int made = 0, deleted = 0;
  made = deleted = 0;
  GetLotsServices().makeRoomRenderObject = [](LogicalLot*) -> void* { return &++made; };
  GetLotsServices().deleteRoomRenderObject = [](void*) { ++deleted; };
  Build(kTown, 2);
  // The first lot is active; the start option names the player's lot.
  EXPECT_EQ(m_layout->GetActiveLogicalLot(), m_layout->GetLogicalLotFromID(1));
  EXPECT_EQ(made, 1);
  EXPECT_NE(m_layout->GetActiveLogicalLot()->GetWallManager(), nullptr);
  EXPECT_EQ(RoomManager::GetRoomManager(), m_layout->GetLogicalLotFromID(1)->GetRoomManager());
  EXPECT_EQ(m_layout->GetPlayerLogicalLot(), m_layout->GetLogicalLotFromID(2));
  EXPECT_EQ(m_layout->GetPlayerLogicalLotId(), 2);

  EXPECT_FALSE(m_layout->ActivateLogicalLotFromIndex(0)) << "already active";
  EXPECT_FALSE(m_layout->ActivateLogicalLotFromIndex(3)) << "beyond the lots";
  GetLotsServices().houseBuilt = [] { return false; };
  EXPECT_FALSE(m_layout->ActivateLogicalLotFromIndex(2)) << "no house yet";
  GetLotsServices().houseBuilt = nullptr;
  // Without a selected person the player's lot follows the activation.
  EXPECT_TRUE(m_layout->ActivateLogicalLotFromIndex(2));
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(m_layout->GetLogicalLotFromID(1)->GetWallManager(), nullptr);
  EXPECT_EQ(m_layout->GetActiveLogicalLot(), m_layout->GetLogicalLotFromID(3));
  EXPECT_EQ(m_layout->GetPlayerLogicalLotId(), 3);
  // With one the player's lot stays.
  GetLotsServices().selectedPersonTile = [](EVec2* tile) {
    *tile = EVec2(1.0f, 1.0f);
    return true;
  };
  m_layout->ActivateLogicalLotFromPosition(EVec2(5.0f, 40.0f));
  EXPECT_EQ(m_layout->GetActiveLogicalLot(), m_layout->GetLogicalLotFromID(2));
  EXPECT_EQ(m_layout->GetPlayerLogicalLotId(), 3);

  for (int id : {0, -2, 4}) {
    m_layout->SetPlayerLogicalLotToId(id);
    EXPECT_EQ(m_layout->GetPlayerLogicalLotId(), 3) << id;
  }
  m_layout->SetPlayerLogicalLotToId(1);
  EXPECT_EQ(m_layout->GetPlayerLogicalLotId(), 1);
}

TEST_F(LotsLayoutTest, TheEmptyLotTutorialShowsOnceOnThePlayersLot) {
  static std::vector<std::string> shown;
  static bool played[32];
  shown.clear();
  std::fill(std::begin(played), std::end(played), false);
  LotsServices& s = GetLotsServices();
  s.plumbBobExists = [] { return true; };
  s.tutorialPlayed = [](int id) { return played[id]; };
  s.markTutorialPlayed = [](int id) { played[id] = true; };
  s.showTutorial = [](const char* text, int, void (*)(int)) { shown.push_back(text); };
  Build(kTown, 1);
  EXPECT_FALSE(m_layout->ActivateLogicalLotFromIndex(0));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Tutorial_BuildAndBuyEmptyLot");
  EXPECT_FALSE(m_layout->ActivateLogicalLotFromIndex(0));
  EXPECT_EQ(shown.size(), 1u) << "played";
}

// A player start beyond the lots gives no player's lot; a table without logical lots gives no
// buckets, no active lot and null lookups.
TEST_F(LotsLayoutTest, StartsAndTablesWithoutLots) {
  Build(kTown, 31);
  EXPECT_EQ(m_layout->GetPlayerLogicalLot(), nullptr);
  EXPECT_EQ(m_layout->GetActiveLogicalLot(), m_layout->GetLogicalLotFromID(1));

  Build({{"c_park", 0, "A01", 32, 0, 32, 64, "Park", "Public", "Editable", 3}});
  EXPECT_EQ(m_layout->GetNumLogicalLots(), 0);
  EXPECT_EQ(m_layout->GetBuckets(), nullptr);
  EXPECT_EQ(m_layout->GetActiveLogicalLot(), nullptr);
  EXPECT_EQ(m_layout->GetPlayerLogicalLot(), nullptr);
  EXPECT_EQ(m_layout->GetLogicalLotPtrFromPosition(EVec2(40.0f, 10.0f)), nullptr);
  EXPECT_FALSE(m_layout->ActivateLogicalLotFromIndex(0));
  ASSERT_NE(m_layout->GetAbstractTree(), nullptr);
  EXPECT_EQ(m_layout->GetAbstractTree()->GetChildren().size(), 1u);

  m_layout->InitializeLayout(m_images.World({}, false), 0);
  EXPECT_EQ(m_layout->GetNumLogicalLots(), 0);
  m_layout->InitializeLayout(nullptr, 0);
  EXPECT_EQ(m_layout->GetNumLogicalLots(), 0);
}

TEST_F(LotsLayoutTest, TheSliceOfTheDay) {
  const std::vector<int> slices = {600, 1200, 1830};
  const ERQuickdata* objects = m_images.Objects(&slices, nullptr);
  unsigned count = 0;
  const struct {
    short hour, minute;
    unsigned slice;
  } cases[] = {{3, 0, 2}, {5, 59, 2}, {6, 0, 0}, {12, 0, 1}, {18, 29, 1}, {18, 30, 2}, {23, 59, 2}};
  for (const auto& c : cases) {
    const GameTime now(2010, 1, 3, c.hour, c.minute, 0);
    EXPECT_EQ(LotsLayout::CurrentTimeSlice(objects, now, &count), c.slice) << c.hour << ":"
                                                                          << c.minute;
    EXPECT_EQ(count, 3u);
  }
  EXPECT_EQ(LotsLayout::CurrentTimeSlice(m_images.Objects(nullptr, nullptr), GameTime(), &count),
            0xFFFFFFFFu);
  EXPECT_EQ(count, 0u);
}

// One daily alarm per slice at today's time, tomorrow's when it has passed, now when it is now.
TEST_F(LotsLayoutTest, TheSliceAlarmsAreSetForTheirNextStart) {
  Build(kTown);
  const std::vector<int> slices = {600, 1200, 1830};
  const GameTime now(2010, 1, 3, 12, 0, 0);
  m_layout->StartTimeSliceAlarms(now, m_images.Objects(&slices, nullptr));
  const std::vector<unsigned>& ids = m_layout->GetTimeSliceAlarms();
  ASSERT_EQ(ids.size(), 3u);
  const GameTime expected[] = {GameTime(2010, 1, 4, 6, 0, 0), now, GameTime(2010, 1, 3, 18, 30, 0)};
  for (size_t i = 0; i < 3; ++i) {
    const Alarm* alarm = m_alarms.FindAlarm(ids[i]);
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(alarm->GetAlarmTime().GetSecondsSinceEpoch(), expected[i].GetSecondsSinceEpoch()) << i;
    EXPECT_TRUE(alarm->IsRepeating());
    EXPECT_EQ(alarm->GetRepeatInterval().GetSecondsSinceEpoch(), GameTime::SecondsInADay);
    EXPECT_EQ(alarm->GetEventId(), i);
  }
  m_layout->ClearLots();
  EXPECT_EQ(m_alarms.GetAlarmCount(), 0u);
}

// The venue rows re-score the tree: each lot takes its row of the slice and adds its children's.
TEST_F(LotsLayoutTest, TheSliceScoresOfTheTree) {
  Build(kTown);
  const std::vector<int> slices = {600, 1200, 1830};
  const std::vector<VenueSpec> venues = Venues(3);
  const ERQuickdata* objects = m_images.Objects(&slices, &venues);
  m_layout->BuildTreeModifiersAt(GameTime(2010, 1, 3, 12, 0, 0), objects);
  AbstractLot* root = m_layout->GetAbstractTree();
  AbstractLot* park = root->GetChildren()[2];
  const auto kind = Simulation::CommodityKind(kTownScored);
  EXPECT_EQ(root->GetChildren()[0]->GetScoreModifier(kind), 11);
  EXPECT_EQ(root->GetChildren()[1]->GetScoreModifier(kind), 21);
  EXPECT_EQ(park->GetScoreModifier(kind), 31 + 41);
  EXPECT_EQ(root->GetScoreModifier(kind), 11 + 11 + 21 + 72);
  EXPECT_EQ(park->GetMinPopulation(), 3);
  EXPECT_GE(park->GetTargetPopulation(), 3);
  EXPECT_LE(park->GetTargetPopulation(), 5);
  // A slice's alarm re-scores for its slice.
  m_layout->StartTimeSliceAlarms(GameTime(2010, 1, 3, 12, 0, 0), objects);
  CodeAlarm evening(GameTime(0), GameTime(0), false, m_layout, 2);
  m_layout->OnAlarmReceive(&evening);
  EXPECT_EQ(park->GetScoreModifier(kind), 32 + 42);
}

// Rows outside the table leave a lot's values: without "TimeSlices" (slice 0xFFFFFFFF) and for a
// table too short for the lots. A maximum below the minimum targets the minimum.
TEST_F(LotsLayoutTest, VenueRowsOutsideTheTableLeaveTheLotsValues) {
  Build(kTown);
  const std::vector<int> slices = {600, 1200, 1830};
  std::vector<VenueSpec> venues = Venues(3);
  venues.resize(7);  // lot 4 has none
  venues[0].minPopulation = 6;
  venues[0].maxPopulation = 2;
  const auto kind = Simulation::CommodityKind(kTownScored);
  m_layout->BuildTreeModifiersAt(GameTime(2010, 1, 3, 7, 0, 0), m_images.Objects(&slices, &venues));
  AbstractLot* root = m_layout->GetAbstractTree();
  AbstractLot* house = root->GetChildren()[0];
  AbstractLot* park = root->GetChildren()[2];
  EXPECT_EQ(house->GetTargetPopulation(), 6);
  EXPECT_EQ(park->GetScoreModifier(kind), 30);
  EXPECT_EQ(park->GetChildren()[0]->GetScoreModifier(kind), 0);

  m_layout->BuildTreeModifiersAt(GameTime(2010, 1, 3, 7, 0, 0), m_images.Objects(nullptr, &venues));
  EXPECT_EQ(m_layout->GetTimeSliceCount(), 0u);
  EXPECT_EQ(house->GetScoreModifier(kind), 10) << "kept";
}

}  // namespace

namespace {

class LotObject : public cXObject {
 public:
  LotObject() : cXObject(nullptr) {}
  bool IsVehicle() const override { return vehicle; }
  bool vehicle = false;
};

bool Lists(const AbstractLot* lot, const cXObject* object) {
  const auto& objects = lot->GetObjects();
  return std::count(objects.begin(), objects.end(), object) == 1;
}

// An object joins the lot it stands on when forced (a load) or when a move crosses into it, and
// leaves it when a move takes it off; the lot's id is kept in data slot 72. Vehicles keep no lot.
TEST_F(LotsLayoutTest, AnObjectIsListedOnTheLotItStandsOn) {
  Build(kTown);
  AbstractLot* house = m_layout->GetAbstractTree()->GetChildren()[0];
  LotObject piece;
  piece.SetLocation(FTilePt(5, 6), 1);
  piece.UpdateAndRegisterLot(piece.GetLocationVec(), false);
  EXPECT_FALSE(Lists(house, &piece)) << "no move and not forced";
  piece.UpdateAndRegisterLot(piece.GetLocationVec(), true);
  EXPECT_TRUE(Lists(house, &piece));
  EXPECT_EQ(piece.GetData(72), 1);
  piece.UpdateAndRegisterLot(piece.GetLocationVec(), true);
  EXPECT_TRUE(Lists(house, &piece)) << "listed once";

  const EVec3 onLot = piece.GetLocationVec();
  piece.SetLocation(FTilePt(44, 10), 1);  // onto the kiosk
  piece.UpdateAndRegisterLot(onLot, false);
  EXPECT_FALSE(Lists(house, &piece));
  AbstractLot* kiosk = m_layout->GetLogicalLotFromID(3)->GetOwner();
  EXPECT_TRUE(Lists(kiosk, &piece));
  EXPECT_EQ(piece.GetData(72), 3);

  LotObject car;
  car.vehicle = true;
  car.SetLocation(FTilePt(8, 8), 1);
  car.UpdateAndRegisterLot(car.GetLocationVec(), true);
  EXPECT_FALSE(Lists(house, &car));
  // Killing takes it off the list.
  piece.LeaveLot();
  EXPECT_FALSE(Lists(kiosk, &piece));
}

// Persons arrive at the main entrance closest to the lot's centre, else at the closest lot
// entrance, in world order; way points of another lot do not count, and without any the mailbox
// position (the centre of the bound) holds.
TEST_F(LotsLayoutTest, TheEntranceIsTheClosestEntranceWayPointOnTheLot) {
  Build(kTown);
  LogicalLot* house = m_layout->GetLogicalLotPtrFromPosition(EVec2(16.0f, 16.0f));
  ASSERT_NE(house, nullptr);
  {
    WayPointTestTown town;  // tile order; the lot's centre is (16, 16)
    town.Add(EVec3(2.0f, 5.0f, 0.0f), WayPoint::kTypeMainEntrance);
    town.Add(EVec3(16.0f, 33.0f, 0.0f), WayPoint::kTypeMainEntrance);  // closer, on b_house
    town.Add(EVec3(15.0f, 15.0f, 0.0f), WayPoint::kTypeLotEntrance);   // closest of all
    town.Install();
    const EVec3 entrance = house->GetEntrancePosition();
    EXPECT_EQ(entrance.x, 5.0f);
    EXPECT_EQ(entrance.y, 2.0f);
    WorldPathPlanner::DestroySingleton();
  }
  {
    WayPointTestTown town;
    town.Add(EVec3(28.0f, 4.0f, 0.0f), WayPoint::kTypeLotEntrance);
    town.Add(EVec3(16.0f, 33.0f, 0.0f), WayPoint::kTypeLotEntrance);
    town.Install();
    const EVec3 entrance = house->GetEntrancePosition();
    EXPECT_EQ(entrance.x, 4.0f);
    EXPECT_EQ(entrance.y, 28.0f);
    WorldPathPlanner::DestroySingleton();
  }
  const EVec3 entrance = house->GetEntrancePosition();
  EXPECT_EQ(entrance.x, 16.0f);
  EXPECT_EQ(entrance.y, 16.0f);
  EXPECT_EQ(entrance.z, 1.0f);
  WorldPathPlanner::DestroySingleton();
}

}  // namespace
