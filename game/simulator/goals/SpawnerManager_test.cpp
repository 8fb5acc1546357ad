/*
 * Exercises a SpawnerManager against a small simulated town and checks which persons it lets
 * appear, keeps waiting or sends away. A shared fixture supplies the clock, the selected person,
 * the persons and their records. Most tests follow one path: make and register a person, assign it
 * a position, priority and flags, run one update step, then ask which set holds it. Later tests
 * check the scores behind the choice one by one. The last drives the whole update through hours of
 * game time and repeats it to prove that equal seeds give equal results.
 */
#include "game/simulator/goals/SpawnerManager.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/goals/GoalsStreamTestBits.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/persons/InteractionTestBits.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/RelationshipManager.h"
#include "platform/libc/libc.h"

namespace {

using Spawner = SpawnerManager;

// The game flow of the tests: the selected person is the one the test names.
struct SelectingFlow : GameFlowService {
  // Null until a test calls Select, which has to set it before registering the person so that the
  // manager already sees who is selected.
  cXObject* GetSelectedPerson() override { return selected; }
  cXObject* selected = nullptr;
};

// A town of persons at chosen world positions under a clock the test sets, with a selected
// person whose render instance stands in as present.
class SpawnerTest : public ::testing::Test {
 protected:
  // Far enough above zero that the tests can subtract ages of up to 2701 seconds from it without
  // the unsigned value wrapping.
  static constexpr uint32_t kStart = 100000;
  // The flow service and the lots layout are shared beyond the fixture, so the former flow is kept
  // for restoring and the layout is emptied before each test and again after it.
  SpawnerTest() {
    m_table.AddRef();
    m_selector.SetTreeTable(&m_table);
    m_table.Add(cXPerson::kInterruptEntry, "stop");
    m_previousFlow = SetGameFlowService(&m_flow);
    LotsLayout::GetInstance()->Clear();
    SetNow(kStart);
  }
  // Persons go first, while the selector they were built with still has its tree table. The limit
  // option is reset as well, because it is static and would otherwise carry over into the next
  // test.
  ~SpawnerTest() override {
    for (auto& p : m_persons) p->SetTukInstance(nullptr);
    m_persons.clear();
    Spawner::SetMaxSpawnedTuksOption(nullptr);
    SetGameFlowService(m_previousFlow);
    LotsLayout::GetInstance()->Clear();
    m_selector.DropTreeTable();
  }
  void SetNow(uint32_t seconds) { world.simulator.SetGameTime(GameTime(int(seconds))); }
  static uint32_t Id(const cXObject* p) { return uint32_t(p->GetObjectID()); }
  // A person at the world position (x, y), not registered.
  cXPerson* Make(short id, float x, float y, int type = Neighbor::kAdult) {
    // A deque keeps the addresses of its elements when it grows at the end. Persons hold pointers
    // to these records, which a growing vector would leave dangling.
    m_records.emplace_back(type);
    Neighbor& record = m_records.back();
    record.SetID(id);
    record.SetGUID(1000 + id);
    m_persons.push_back(std::make_unique<cXPerson>(&m_selector));
    cXPerson* p = m_persons.back().get();
    p->SetObjectID(id);
    p->SetNeighbor(&record);
    // Person and record point at each other, so tests can go from the person to its record and the
    // record can find its object.
    record.SetPersonObject(p);
    Place(p, x, y);
    return p;
  }
  static void Place(cXPerson* p, float x, float y) {
    // The tile point takes y first, then x. Both are cut to whole tiles, so a person placed at
    // 44.5 stands at 44; fractional distances have to be tested with a vector instead.
    p->SetLocation(FTilePt(int(y), int(x)), 1);
  }
  // A registered person.
  cXPerson* Tuk(short id, float x, float y, int type = Neighbor::kAdult) {
    cXPerson* p = Make(id, x, y, type);
    // With false as the second argument a new person that is not selected starts in limbo, so a
    // test must assign it before an update can spawn it.
    spawner.RegisterTuk(p, false);
    return p;
  }
  cXPerson* Select(short id, float x, float y) {
    cXPerson* p = Make(id, x, y);
    m_flow.selected = p;
    // The address of an int serves as the instance pointer, so it may be compared with null but
    // never called through. The destructor takes it away before the persons are destroyed.
    p->SetTukInstance(reinterpret_cast<IBaseETuk*>(&m_instanceStandIn));
    spawner.RegisterTuk(p, true);
    Place(p, x, y);  // where it stood before the spawn placed it
    return p;
  }
  // The record is dereferenced unchecked, so the person must be registered.
  const Spawner::TukSpawnerData& Record(const cXObject* p) { return *spawner.GetRecord(Id(p)); }
  // Which of the three sets holds the person: "spawned", "reserved", "limbo" or "none".
  std::string Set(const cXObject* p) {
    // The names are appended rather than returned at the first hit, so a person held by two sets
    // would read "spawnedreserved" and fail the comparison. Each check of one name thus also
    // proves that the other two sets do not hold the person.
    const uint32_t id = Id(p);
    std::string s;
    if (spawner.IsTukSpawned(id)) s += "spawned";
    if (spawner.IsReservedTuk(id)) s += "reserved";
    if (spawner.IsLimboTuk(id)) s += "limbo";
    return s.empty() ? "none" : s;
  }

  // Members are destroyed in reverse order: persons, then records, then the manager, with the
  // simulator world last. Keep this order, since the later members point into or rely on the
  // earlier ones.
  SimulatorTestWorld world;
  SelectingFlow m_flow;
  GameFlowService* m_previousFlow = nullptr;
  TestTreeTable m_table;
  ObjSelector m_selector;
  int m_instanceStandIn = 0;
  Spawner spawner;
  std::deque<Neighbor> m_records;
  std::vector<std::unique_ptr<cXPerson>> m_persons;
};

TEST_F(SpawnerTest, TheSelectedPersonSpawnsAtOnceABabyWaitsOthersStartInLimbo) {
  cXPerson* selected = Select(1, 100, 100);
  cXPerson* baby = Make(2, 101, 100, Neighbor::kBaby);
  spawner.RegisterTuk(baby, true);
  cXPerson* other = Tuk(3, 102, 100);
  EXPECT_EQ(Set(selected), "spawned");
  EXPECT_EQ(Set(baby), "reserved");
  EXPECT_EQ(Set(other), "limbo");
  EXPECT_EQ(Record(other).priority, 0);
  EXPECT_EQ(spawner.GetTotalNumTuks(), 3u);
  // Iteration runs upward by id: asking with 0 gives the first, asking with an id gives the next
  // higher one, and 0 as the answer means the end.
  EXPECT_EQ(spawner.GetNextTukID(0), 1u);
  EXPECT_EQ(spawner.GetNextTukID(1), 2u);
  EXPECT_EQ(spawner.GetNextTukID(3), 0u);
  EXPECT_EQ(spawner.GetNextSpawnedTukID(0), 1u);
  EXPECT_EQ(spawner.GetNextSpawnedTukID(1), 0u);
  // The spawn rests the manager 150 seconds.
  SetNow(kStart + 150);
  spawner.UpdateSpawnerManager();
  EXPECT_EQ(Set(baby), "reserved") << "no update before the rest is over";
  spawner.UnregisterTuk(other);
  EXPECT_FALSE(spawner.IsRegistered(3));
  EXPECT_EQ(Set(other), "none");
  EXPECT_EQ(spawner.GetAllPeople(), (std::vector<cXObject*>{selected, baby}));
}

// A reserved record within 45 of the selected person: dropped to limbo at priority 1 to 3, kept
// waiting above 3; at 45 or more (or persistent, at any distance) it spawns.
TEST_F(SpawnerTest, ReservedPersonsNearTheSelectedOneDropOrWaitByPriority) {
  struct Case {
    float distance;
    int priority;
    uint32_t flags;
    const char* after;
  };
  const Case cases[] = {
      {44, 1, 0, "limbo"},      {44, 2, 0, "limbo"},   {44, 3, 0, "limbo"},
      {44, 4, 0, "reserved"},   {44, 6, 0, "reserved"}, {45, 2, 0, "spawned"},
      {74, 2, 0, "spawned"},    {75, 2, 0, "reserved"},  // out of range waits
      {10, 2, Spawner::kSpawnFlagPersistent, "spawned"},
      {300, 2, Spawner::kSpawnFlagPersistent, "spawned"},
  };
  Select(1, 100, 100);
  short id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " priority " << c.priority);
    // A fresh id for each case gives a new record, so no stamps or flags from the case before can
    // affect the result.
    cXPerson* p = Tuk(id++, 100 + c.distance, 100);
    spawner.AssignTuk(Id(p), p->GetLocationVec(), false, c.priority, c.flags, 0, 0);
    ASSERT_EQ(Set(p), "reserved");
    // Called directly, this step is not held back by the 150 second rest that UpdateSpawnerManager
    // keeps, so the cases can follow each other without moving the clock.
    spawner.UpdateReservedTuks();
    EXPECT_EQ(Set(p), c.after);
    // Clears the field for the next case. A person left reserved would compete for the single
    // spawn of the next update, and one left spawned would count against the limit.
    if (Set(p) == "spawned") spawner.DespawnTuk2(Id(p), true);
    spawner.UnassignTuk(Id(p), true);
  }
}

TEST_F(SpawnerTest, AtMostOnePersonSpawnsPerUpdateTheNearestPersistentFirst) {
  Select(1, 100, 100);
  // The far person gets the lowest id and is registered first, so neither id nor registration
  // order can explain the expected result. The persistent one stands at 60, between near at 50 and
  // far at 70, so it wins by its flag and not by distance.
  cXPerson* far = Tuk(2, 170, 100);
  cXPerson* near = Tuk(3, 150, 100);
  cXPerson* persistent = Tuk(4, 160, 100);
  for (cXPerson* p : {far, near}) spawner.AssignTuk(Id(p), p->GetLocationVec(), false, 2, 0, 0, 0);
  spawner.AssignTuk(Id(persistent), persistent->GetLocationVec(), false, 2,
                    Spawner::kSpawnFlagPersistent, 0, 0);
  spawner.UpdateReservedTuks();
  EXPECT_EQ(Set(persistent), "spawned");
  EXPECT_EQ(Set(near), "reserved");
  spawner.UpdateReservedTuks();
  EXPECT_EQ(Set(near), "spawned") << "nearer scores higher";
  EXPECT_EQ(Set(far), "reserved");
}

TEST_F(SpawnerTest, AFullSetSendsTheWorstToLimboForFiveMinutes) {
  // Static, so the lambda can read it without a capture. The limit is the option plus 1, here 1 +
  // 1 = 2, and the selected person takes one of the two places.
  static uint8_t option = 1;  // the limit is 2: the selected person and one more
  Spawner::SetMaxSpawnedTuksOption([] { return option; });
  EXPECT_EQ(spawner.GetMaxSpawnedCount(), 2);
  cXPerson* selected = Select(1, 100, 100);
  selected->SetLastGameTimeRendered(kStart);  // the player's person is in view
  cXPerson* first = Tuk(2, 150, 100);
  spawner.AssignTuk(Id(first), first->GetLocationVec(), false, 2, 0, 0, 0);
  spawner.UpdateReservedTuks();
  ASSERT_EQ(Set(first), "spawned");
  // A candidate of higher priority sends the first one back to the reserved set, which may not
  // come back for 300 seconds.
  cXPerson* second = Tuk(3, 155, 100);
  spawner.AssignTuk(Id(second), second->GetLocationVec(), false, 6, 0, 0, 0);
  spawner.UpdateReservedTuks();
  EXPECT_EQ(Set(second), "spawned");
  EXPECT_EQ(Set(first), "reserved");
  // The start time of the record is moved to 100000 + 300 = 100300. This also keeps the first
  // person out of the next update, where only the third is a candidate.
  EXPECT_EQ(Record(first).startTime, kStart + 300);
  // A candidate no spawned person scores below: nobody leaves, and it does not spawn.
  cXPerson* third = Tuk(4, 160, 100);
  // Priority 1 against the 6 of the second person: a full set makes room only for a candidate that
  // beats someone already in it.
  spawner.AssignTuk(Id(third), third->GetLocationVec(), false, 1, 0, 0, 0);
  spawner.UpdateReservedTuks();
  EXPECT_EQ(Set(second), "spawned");
  EXPECT_EQ(Set(third), "reserved");
  EXPECT_EQ(spawner.GetSpawnedCount(), 2u);
}

TEST_F(SpawnerTest, APersonDespawnedAtPriorityZeroIsInNoSet) {
  Select(1, 100, 100);
  cXPerson* p = Tuk(2, 150, 100);
  // Priority 0 does not stop an assigned person from spawning. It matters on leaving, when there
  // is no priority to wait with and the person goes to no set but stays registered.
  spawner.AssignTuk(Id(p), p->GetLocationVec(), false, 0, 0, 0, 0);
  spawner.UpdateReservedTuks();
  ASSERT_EQ(Set(p), "spawned");
  spawner.DespawnTuk2(Id(p), true);
  EXPECT_EQ(Set(p), "none");
  EXPECT_TRUE(spawner.IsRegistered(Id(p)));
  EXPECT_EQ(Record(p).teleportStamp, kStart);
  // With a priority it is reserved again where it stood.
  spawner.AssignTuk(Id(p), EVec3(150, 100, 0), false, 2, 0, 0, 0);
  spawner.UpdateReservedTuks();
  ASSERT_EQ(Set(p), "spawned");
  spawner.DespawnTuk2(Id(p), true);
  EXPECT_EQ(Set(p), "reserved");
}

TEST_F(SpawnerTest, LiftingALotRestrictionClearsTheRestrictedMark) {
  Select(1, 100, 100);
  cXPerson* p = Tuk(2, 150, 100);
  Neighbor* record = p->GetNeighbor();
  // The call goes to the person's record and not to the manager, yet the manager's flags change.
  // Restricting to a lot marks the person as restricted, and lot id 0 lifts it.
  record->RestrictToLot(5, 1);
  EXPECT_TRUE(spawner.IsRestricted(2));
  EXPECT_TRUE(spawner.IsPersistent(2));
  record->RestrictToLot(0, 0);
  EXPECT_FALSE(spawner.IsRestricted(2)) << "a released visitor can be sent away again";
  EXPECT_FALSE(spawner.IsPersistent(2));
  // IsPersistent holds for each of these three flags alone. Every flag is cleared before the next
  // one is set, so none can hide a failure of another.
  for (uint32_t flag : {Spawner::kSpawnFlagRestricted, Spawner::kSpawnFlagPersistent,
                        Spawner::kSpawnFlagUntilSpawned}) {
    spawner.SetSpawnFlag(2, flag, true);
    EXPECT_TRUE(spawner.IsPersistent(2)) << flag;
    spawner.SetSpawnFlag(2, flag, false);
  }
  spawner.SetSpawnFlag(2, Spawner::kSpawnFlagReleaseOnArrival, true);
  EXPECT_FALSE(spawner.IsPersistent(2));
}

// A restricted person that reaches its lot loses the mark; with release on arrival its record's
// restriction is lifted too, and the mark stays clear.
TEST_F(SpawnerTest, ArrivingOnTheRestrictedLotReleasesThePerson) {
  AbstractLot lot(7, true);
  LotsLayout::GetInstance()->AddLot(&lot, 0, 0, 400, 400);
  Select(1, 100, 100);
  for (bool release : {false, true}) {
    SCOPED_TRACE(release);
    cXPerson* p = Tuk(short(release ? 3 : 2), 150, 100);
    p->SetCurrentLot(&lot);
    spawner.AssignTuk(Id(p), p->GetLocationVec(), false, 2, 0, 0, 0);
    spawner.UpdateReservedTuks();
    ASSERT_EQ(Set(p), "spawned");
    // Restricted only after the spawn, with the person already standing on that lot, so the next
    // far-away pass finds it as arrived.
    p->GetNeighbor()->RestrictToLot(lot.GetLotID(), 1);
    if (release) spawner.SetSpawnFlag(Id(p), Spawner::kSpawnFlagReleaseOnArrival, true);
    spawner.RemoveFarAwayTuks();
    EXPECT_FALSE(spawner.IsRestricted(Id(p)));
    // Without the release flag only the manager's mark goes and the record still names lot 7. With
    // the flag the record is reset to 0 too.
    EXPECT_EQ(p->GetNeighbor()->GetRestrictedLotID(), release ? 0 : lot.GetLotID());
    EXPECT_FALSE(spawner.GetSpawnFlag(Id(p), Spawner::kSpawnFlagReleaseOnArrival));
    // The lot is a local of this test and dies before the fixture destroys the persons, so the
    // person must not keep pointing at it.
    p->SetCurrentLot(nullptr);
  }
}

TEST_F(SpawnerTest, RecordOperationsOnAnUnregisteredIdDoNothing) {
  Select(1, 100, 100);
  // Id 40 was never registered. Writing calls must not create a record for it as a side effect,
  // and queries must answer with false, zero or null.
  spawner.AssignTuk(40, EVec3(3, 4, 0), false, 6, Spawner::kSpawnFlagPersistent, 0, 0);
  spawner.SetSpawnFlag(40, Spawner::kSpawnFlagPersistent, true);
  spawner.UnassignTuk(40, true);
  spawner.DespawnTuk2(40, true);
  spawner.UpdateNormalPriority(40, EVec3(0, 0, 0));
  EXPECT_FALSE(spawner.IsRegistered(40));
  EXPECT_FALSE(spawner.IsReservedTuk(40));
  EXPECT_FALSE(spawner.GetSpawnFlag(40, 0xF));
  EXPECT_FALSE(spawner.IsPersistent(40));
  EXPECT_FALSE(spawner.SpawnTukIfPermanent(40));
  EXPECT_EQ(spawner.GetTukExpectedPos(40).x, 0.0f);
  EXPECT_EQ(spawner.GetLimboTukLot(40), nullptr);
}

TEST_F(SpawnerTest, ThePersistentSpawnOutOfTurnAndTheLimit) {
  EXPECT_EQ(spawner.GetMaxSpawnedCount(), 12) << "the default option 11, plus 1";
  Select(1, 100, 100);
  cXPerson* p = Tuk(2, 300, 100);
  spawner.AssignTuk(Id(p), EVec3(300, 100, 0), false, 2, Spawner::kSpawnFlagPersistent, 0, 0);
  // At 200 from the selected person it is far out of the normal range, but the persistent flag
  // lets it spawn without waiting for an update.
  EXPECT_TRUE(spawner.SpawnTukIfPermanent(Id(p)));
  EXPECT_EQ(Set(p), "reserved") << "spawned outside the sets' moves";
  // A red-listed spawned person out of range raises the limit instead of leaving.
  cXPerson* q = Tuk(3, 150, 100);
  spawner.AssignTuk(Id(q), q->GetLocationVec(), false, 2, Spawner::kSpawnFlagPersistent, 0, 0);
  spawner.UpdateReservedTuks();
  ASSERT_EQ(Set(q), "spawned");
  Place(q, 400, 100);
  spawner.RemoveFarAwayTuks();
  EXPECT_EQ(Set(q), "spawned");
  EXPECT_EQ(spawner.GetMaxSpawnedCount(), 13);
}

TEST_F(SpawnerTest, AnUnseenPersonOutOfRangeIsSentAwayASeenOneStays) {
  Select(1, 100, 100);
  cXPerson* seen = Tuk(2, 150, 100);
  cXPerson* unseen = Tuk(3, 150, 110);
  for (cXPerson* p : {seen, unseen}) {
    spawner.AssignTuk(Id(p), p->GetLocationVec(), false, 2, 0, 0, 0);
    spawner.UpdateReservedTuks();
    ASSERT_EQ(Set(p), "spawned");
    // Moved only after spawning: 100 from the selected person is out of range, where a reserved
    // person without the persistent flag would not spawn at all.
    Place(p, 200, 100);
  }
  SetNow(kStart + 20);
  // The two ages straddle the limit: 20 - 6 = 14 seconds still counts as seen, while 20 - 5 = 15
  // no longer does.
  seen->SetLastGameTimeRendered(kStart + 6);  // 14 seconds ago
  unseen->SetLastGameTimeRendered(kStart + 5);  // 15 seconds ago
  spawner.RemoveFarAwayTuks();
  EXPECT_EQ(Set(seen), "spawned");
  EXPECT_EQ(Set(unseen), "reserved") << "priority 2: reserved again where it stood";
}

TEST_F(SpawnerTest, TheStreamKeepsRecordsAndSetsFromVersion194AndFlagsFrom196) {
  Select(1, 100, 100);
  cXPerson* reserved = Tuk(2, 150, 100);
  cXPerson* limbo = Tuk(3, 120, 100);
  // The object gets an elevation and the assigned position a height of 7, so the zero height
  // expected after loading cannot come from a zero that was saved.
  reserved->SetElevation(32);
  spawner.AssignTuk(Id(reserved), EVec3(150, 100, 7), false, 6, Spawner::kSpawnFlagPersistent, 0,
                    kStart + 5, kStart + 50);
  // The versions lie on both sides of each change: 193 writes nothing and still reads
  // successfully, 194 and 195 carry records without flags, 196 and later carry the flags as well.
  for (int version : {193, 194, 195, 196, 226}) {
    SCOPED_TRACE(version);
    const std::vector<uint8_t> bytes = GoalsStreamTest::Write(spawner, version);
    Spawner loaded;
    ASSERT_TRUE(GoalsStreamTest::Read(loaded, bytes, version));
    if (version < 194) {
      EXPECT_TRUE(bytes.empty());
      EXPECT_EQ(loaded.GetTotalNumTuks(), 0u);
      continue;
    }
    EXPECT_EQ(loaded.GetTotalNumTuks(), 3u);
    EXPECT_TRUE(loaded.IsTukSpawned(1u));
    EXPECT_TRUE(loaded.IsReservedTuk(Id(reserved)));
    EXPECT_TRUE(loaded.IsLimboTuk(Id(limbo)));
    const Spawner::TukSpawnerData* r = loaded.GetRecord(Id(reserved));
    EXPECT_EQ(r->priority, 6);
    EXPECT_EQ(r->startTime, kStart + 5);
    EXPECT_EQ(r->endTime, kStart + 50);
    EXPECT_EQ(r->position.x, 150.0f);
    EXPECT_EQ(r->position.z, 0.0f) << "the height is not saved";
    EXPECT_EQ(r->flags, version >= 196 ? uint32_t(Spawner::kSpawnFlagPersistent) : 0u);
    // Registering the loaded persons' objects keeps their places.
    loaded.RegisterTuk(reserved, false);
    EXPECT_TRUE(loaded.IsReservedTuk(Id(reserved)));
  }
  // Data cut short fails the read.
  std::vector<uint8_t> bytes = GoalsStreamTest::Write(spawner, 196);
  bytes.resize(bytes.size() - 4);
  Spawner cut;
  EXPECT_FALSE(GoalsStreamTest::Read(cut, bytes, 196));
}

// ---- The choice.

TEST_F(SpawnerTest, StampScoresFadeOverTenAndFortyFiveMinutes) {
  struct Case {
    uint32_t elapsed;
    int32_t teleport, seen;
  };
  // The teleport score is -3 for each second left of 600: at 599 it is -3 x 1 = -3. The seen score
  // is -1 for each second left of 2700: at 599 it is -(2700 - 599) = -2101. Both stop at 0 and
  // never turn positive, as the ages one second past each limit show.
  for (const Case& c : {Case{0, -1800, -2700}, Case{599, -3, -2101}, Case{600, 0, -2100},
                        Case{601, 0, -2099}, Case{2699, 0, -1}, Case{2700, 0, 0}, Case{2701, 0, 0}}) {
    EXPECT_EQ(Spawner::CalculateTeleportStampScore(kStart - c.elapsed, kStart), c.teleport) << c.elapsed;
    EXPECT_EQ(Spawner::CalculateTimeStampScore(kStart - c.elapsed, kStart), c.seen) << c.elapsed;
  }
}

TEST_F(SpawnerTest, TheLotTermsOfTheScore) {
  AbstractLot park(3, true), house(4, false);
  Select(1, 100, 100);
  cXPerson* p = Tuk(2, 150, 100);
  // A record built by hand and never given to the manager, which works because the bonus is
  // computed from the record, the lot and the clock.
  Spawner::TukSpawnerData record;
  record.lot = &park;
  record.startTime = kStart;
  record.endTime = kStart + 10;
  EXPECT_EQ(spawner.CalculateLotBonus(&record, &park), 13000);
  SetNow(kStart + 10);
  EXPECT_EQ(spawner.CalculateLotBonus(&record, &park), 13000) << "the end is inside";
  SetNow(kStart + 11);
  // One second past the window the big bonus is gone and the park earns only 50, while the house
  // earns nothing.
  EXPECT_EQ(spawner.CalculateLotBonus(&record, &park), 50);
  EXPECT_EQ(spawner.CalculateLotBonus(&record, &house), 0);
  // Someone else's house; restricted to another lot.
  EXPECT_EQ(spawner.CalculateLotAvailability(p, &park), 0);
  EXPECT_EQ(spawner.CalculateLotAvailability(p, &house), -10000);
  p->GetNeighbor()->RestrictToLot(9, 1);
  // The same park scored 0 just before; the restriction to lot 9 alone brings it to -30000.
  EXPECT_EQ(spawner.CalculateLotAvailability(p, &park), -30000);
  // A baby is unavailable.
  cXPerson* baby = Tuk(3, 150, 110, Neighbor::kBaby);
  EXPECT_EQ(spawner.CalculateIntrinsicAvailability(baby), -10000);
  EXPECT_EQ(spawner.CalculateIntrinsicAvailability(p), 0);
}

TEST_F(SpawnerTest, AnEnemyOfThePlayerScoresHalfOfAFriend) {
  Simulation::Socializing::RelationshipManager relationships;
  cXPerson* selected = Select(1, 100, 100);
  cXPerson* p = Tuk(2, 150, 100);
  EXPECT_EQ(spawner.CalculateRelationshipWithPlayer(p), 0) << "no relationship";
  // The last argument has the relationship created when there is none, which is the state the
  // check before relies on.
  auto* r = relationships.GetRelationship(p->GetNeighbor(), selected->GetNeighbor(), true);
  ASSERT_NE(r, nullptr);
  for (float liking : {-60.0f, 60.0f}) {
    r->GetLTR()->SetLiking(liking);
    EXPECT_EQ(spawner.CalculateRelationshipWithPlayer(p), liking < 0 ? 300 : 600) << liking;
  }
}

// On an enterable public lot with nobody on it, a spot stays where it was drawn: refused closer
// than 45 or farther than 75 from the selected person, unless the person is the selected one.
TEST_F(SpawnerTest, SpotsLieBetween45And75FromTheSelectedPerson) {
  AbstractLot park(3, true);
  park.SetFlags(0x08);  // enterable
  LotsLayout::GetInstance()->AddLot(&park, 0, 0, 400, 400);
  cXPerson* selected = Select(1, 100, 100);
  cXPerson* p = Tuk(2, 100, 100);
  struct Case {
    float distance;
    bool ok;
  };
  // These distances go in as floats through the vector, so the half steps on either side of the
  // limits survive. Both limits are inclusive.
  for (const Case& c : {Case{44.5f, false}, Case{45, true}, Case{75, true}, Case{75.5f, false}}) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
      // Eight seeds per distance show that without jitter the answer and the spot do not depend on
      // the random sequence.
      clib::srand(seed);
      EVec3 at(100 + c.distance, 100, 0);
      EXPECT_EQ(spawner.AdjustPosition(at, p, false, false), c.ok) << c.distance << " seed " << seed;
      EXPECT_EQ(at.x, 100 + c.distance);
    }
  }
  EVec3 at(101, 100, 0);
  EXPECT_TRUE(spawner.AdjustPosition(at, selected, false, false));
  // Jitter moves a coordinate by -4 to +3.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    clib::srand(seed);
    // Starts at 60 from the selected person, so jitter gives 56 to 63 and stays inside 45 to 75. A
    // jittered spot is therefore never refused, and only x may change.
    EVec3 j(160, 100, 0);
    ASSERT_TRUE(spawner.AdjustPosition(j, p, true, false));
    EXPECT_GE(j.x, 156.0f);
    EXPECT_LE(j.x, 163.0f);
    EXPECT_EQ(j.y, 100.0f);
  }
}

TEST_F(SpawnerTest, TheDespawnScoreAndTheWorstPerson) {
  Select(1, 100, 100);
  cXPerson* steady = Tuk(2, 150, 100);
  cXPerson* persistent = Tuk(3, 150, 100);
  cXPerson* seen = Tuk(4, 150, 100);
  for (cXPerson* p : {steady, persistent, seen}) {
    spawner.AssignTuk(Id(p), p->GetLocationVec(), false, 2,
                      p == persistent ? Spawner::kSpawnFlagPersistent : 0u, 0, 0);
    spawner.UpdateReservedTuks();
    ASSERT_EQ(Set(p), "spawned");
    Place(p, 150, 100);  // where it stood before the spawn placed it
  }
  seen->SetLastGameTimeRendered(kStart);
  // The spawn's update found each farther than its measure (the squared distance against 1 + the
  // distance): priority 1, counted as 2 with a factor of 0.75. 1000 x 2 + 0.75 x (100 - 50); seen
  // adds 10000 and 0.75 x 100 for having been drawn; persistent 100000.
  EXPECT_EQ(spawner.GetRecord(Id(steady))->priority, 1);
  // Fractions are cut off: 2000 + 37.5 gives 2037. For the seen person 2000 + 37.5 + 10000 + 75 =
  // 12112.5 gives 12112, and the persistent one gets 100000 + 2037.5, cut to 102037.
  EXPECT_EQ(spawner.GetDespawnScore(Id(steady)), 2037u);
  EXPECT_EQ(spawner.GetDespawnScore(Id(seen)), 12112u);
  EXPECT_EQ(spawner.GetDespawnScore(Id(persistent)), 102037u);
  EXPECT_FALSE(spawner.CanDespawnTuk(seen));
  EXPECT_FALSE(spawner.CanDespawnTuk(persistent));
  EXPECT_TRUE(spawner.CanDespawnTuk(steady));
  // The argument is the person to beat: the result is the lowest scorer below it, or the argument
  // itself when nobody is lower. Callers must treat getting their own id back as no one found.
  EXPECT_EQ(spawner.FindWorstTukToDespawn(Id(seen)), Id(steady));
  EXPECT_EQ(spawner.FindWorstTukToDespawn(Id(steady)), Id(steady)) << "nobody scores below";
}

// ---- A town run.

struct RunResult {
  // One entry for each arrival or departure, such as "151 in 5", in the order they happened.
  // Comparing two lists compares the runs in time, person and direction.
  std::vector<std::string> events;
  size_t spawns = 0;
};

// About 20 persons on 3 public lots around a selected person walking to and fro for a few game
// hours: the invariants hold at every update.
class SpawnerRunTest : public SpawnerTest {
 protected:
  RunResult Run(unsigned seed) {
    // Seeded before anything else, so that every random draw of the run follows from the seed.
    clib::srand(seed);
    AbstractLot lots[3] = {AbstractLot(11, true), AbstractLot(12, true), AbstractLot(13, true)};
    const float x0[3] = {0, 160, 320};
    for (int i = 0; i < 3; ++i) {
      lots[i].SetFlags(0x08);
      lots[i].SetPopulation(2, 6, 4);
      LotsLayout::GetInstance()->AddLot(&lots[i], x0[i], 0, x0[i] + 160, 200);
    }
    cXPerson* selected = Select(1, 80, 100);
    selected->SetCurrentLot(&lots[0]);
    std::vector<cXPerson*> town;
    for (short id = 2; id <= 21; ++id) {
      cXPerson* p = Tuk(id, float(20 * id), 150);
      // Ids 5, 10, 15 and 20 are persistent, which gives the run persons that may arrive but must
      // never be sent away.
      if (id % 5 == 0) spawner.SetSpawnFlag(Id(p), Spawner::kSpawnFlagPersistent, true);
      town.push_back(p);
    }
    RunResult result;
    float x = 80;
    float step = 8;
    for (uint32_t t = 1; t <= 4 * 3600; t += 10) {
      SetNow(kStart + t);
      x += step;
      // Turning happens one step past the limit, at 448 or 32, and the next step is back inside,
      // so the direction does not flip again. Both points still lie on the lots, which cover 0 to
      // 480.
      if (x > 440 || x < 40) step = -step;
      Place(selected, x, 100);
      selected->SetCurrentLot(&lots[x < 160 ? 0 : x < 320 ? 1 : 2]);
      std::vector<bool> before(town.size());
      // Taken right before the update, so every difference found below is the work of this one
      // update.
      for (size_t i = 0; i < town.size(); ++i) before[i] = spawner.IsTukSpawned(Id(town[i]));
      spawner.UpdateSpawnerManager();
      // The limit is read anew each time, because persistent persons out of range can raise it
      // during the run.
      EXPECT_LE(spawner.GetSpawnedCount(), spawner.GetMaxSpawnedCount());
      EXPECT_TRUE(spawner.IsTukSpawned(1u));
      size_t newcomers = 0;
      for (size_t i = 0; i < town.size(); ++i) {
        const bool now = spawner.IsTukSpawned(Id(town[i]));
        if (now && !before[i]) {
          ++newcomers;
          result.events.push_back(std::to_string(t) + " in " + std::to_string(Id(town[i])));
        } else if (!now && before[i]) {
          EXPECT_FALSE(spawner.IsPersistent(Id(town[i]))) << "persistent persons stay";
          result.events.push_back(std::to_string(t) + " out " + std::to_string(Id(town[i])));
        }
      }
      EXPECT_LE(newcomers, 1u);
      result.spawns += newcomers;
      // Spawned persons walk on with the selected one now and then.
      if (t % 600 == 0)
        for (cXPerson* p : town)
          if (spawner.IsTukSpawned(Id(p))) Place(p, x + 50, 100);
    }
    // The lots are locals of this method, so the persons are unregistered and the layout emptied
    // before it returns. The selection is dropped first, so the flow no longer names a person who
    // is about to leave the manager.
    m_flow.selected = nullptr;
    for (cXPerson* p : town) spawner.UnregisterTuk(p);
    spawner.UnregisterTuk(selected);
    LotsLayout::GetInstance()->Clear();
    return result;
  }
};

TEST_F(SpawnerRunTest, ATownOfTwentyKeepsItsInvariantsAndRepeats) {
  const RunResult first = Run(7);
  // Also keeps the comparison below from passing on two empty event lists.
  EXPECT_GT(first.spawns, 3u) << "persons arrive";
  // Persons before records, since each person points at its record. The second run then makes both
  // anew under the same ids.
  m_persons.clear();
  m_records.clear();
  // A fresh manager for the second run, made at the first run's start.
  SetNow(kStart);
  // Ends the old manager and builds a new one in the same storage, so the member keeps its address
  // and the fixture's destructor later destroys the new one. No state of the first run, such as
  // stamps, a raised limit or a pending rest, can reach the second.
  spawner.~Spawner();
  new (&spawner) Spawner();
  const RunResult second = Run(7);
  EXPECT_EQ(first.events, second.events);
}

}  // namespace
