/*
 * Checks persons together with the objects that carry their state: the neighbourhood record, the
 * career, the spawner, the action queue and the animator. The stream tests write a record, read it
 * into a fresh object and compare the two, or damage the bytes and expect the read to fail. The
 * life tests follow a person from Initialize through PostInit or PostLoad to CleanupForDelete and
 * DestroyObject, checking who still holds the record at each stage. Static state such as world
 * hooks, the way point exclusion list and the last interaction ID is shared between tests, so the
 * tests that touch it set it up or put it back themselves.
 */
#include "game/simulator/persons/cXPerson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/animation/SAnimator2.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPersonTestBits.h"
#include "game/simulator/routing/WayPoint.h"

namespace {

// Streams the person twice: the first buffer has no storage and only counts, the second writes
// into a vector of exactly that size. This works only while both passes stream the same amount, so
// the person must not change in between.
std::vector<uint8_t> WrittenPerson(cXPerson& person, int version) {
  ReconBuffer counter;
  person.ReconStream(&counter, version, false);
  std::vector<uint8_t> bytes(static_cast<size_t>(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kWrite);
  person.ReconStream(&writer, version, false);
  EXPECT_FALSE(writer.Failed());
  return bytes;
}

class PersonRecordTest : public PersonTestBase {};

// An answered dialog of the person's own kinds: going home teleports the person (a yes only);
// the school question graduates (yes) or keeps the person in school (no); either way the dialog is
// reset. An unanswered dialog waits.
TEST_F(PersonRecordTest, AnAnsweredDialogSendsHomeOrEndsSchool) {
  // The hooks are static and outlive this test, so they are saved here and put back at the end.
  // The 64 by 64 world gives the teleport ground to land on.
  const ObjectWorldHooks savedHooks = cXObject::sWorldHooks;
  cXObject::sWorldHooks.worldSizeX = cXObject::sWorldHooks.worldSizeY = 64;
  tuk->SetLocation(FTilePt(10, 10), 1);
  tuk->SetData(42, 3);  // any ground, any height
  tuk->SetData(4, -1);
  Simulation::Careers::CareerManager* careers = record.GetCareerManager();
  ASSERT_NE(careers, nullptr);
  // Graduations and school years are running totals, since every row uses the same record. The yes
  // in row four brings graduations to 1; the no in row five leaves that 1 and adds a school year.
  // Type 3 is neither kind, so its row changes nothing.
  const struct {
    int type, answer;
    bool teleported;
    int graduations, schoolYears;
    bool reset;
  } cases[] = {
      {1, -1, false, 0, 0, false}, {1, 0, false, 0, 0, true}, {1, 1, true, 0, 0, true},
      {2, 1, false, 1, 0, true},   {2, 0, false, 1, 1, true}, {3, 1, false, 1, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " answer " << c.answer);
    // A finished teleport only ever sets this flag, so without clearing it here the yes to going
    // home would still show in the rows after it.
    tuk->SetTeleportOnNextInteraction(false);
    tuk->InitDialog();
    tuk->SetDialogType(c.type);
    tuk->SetDialogValue(c.answer);
    tuk->ProcessDialogValue();
    EXPECT_EQ(tuk->GetTeleportOnNextInteraction(), c.teleported);
    EXPECT_EQ(careers->GetGraduations(), c.graduations);
    EXPECT_EQ(careers->GetSchoolYears(), c.schoolYears);
    // A value of -1 stands for both a reset dialog and one never answered, hence the second half
    // of the condition. In the last row the answer 1 must still be there, because that type is not
    // handled.
    EXPECT_EQ(tuk->GetDialogValue(c.type) == -1, c.reset || c.answer == -1);
  }
  cXObject::sWorldHooks = savedHooks;
}

// At work is the record's career state: the workplace sets the career's at-work field (52) to 1
// on arrival, the record's save keeps it while the Tuk is away, and leaving work (the job data
// cleared) ends it. A person without a record is never at work.
TEST_F(PersonRecordTest, AtWorkIsTheRecordsCareerStateAndTheSaveKeepsIt) {
  constexpr int kAtWorkField = 52;
  EXPECT_FALSE(tuk->IsAtWork());
  const struct {
    short field;
    bool atWork;
  } cases[] = {{0, false}, {1, true}, {2, false}, {-1, false}};
  // Only exactly 1 means at work; 2 and -1 show that a nonzero value is not enough.
  for (const auto& c : cases) {
    record.SetNeighborPersonData(kAtWorkField, c.field);
    EXPECT_EQ(tuk->IsAtWork(), c.atWork) << c.field;
  }

  record.SetNeighborPersonData(kAtWorkField, 1);
  // The record is saved alone, without the person, so whatever is read back below comes from the
  // record's own stream.
  ReconBuffer counter;
  record.DoStream(&counter, 226);
  std::vector<uint8_t> bytes(static_cast<size_t>(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kWrite);
  record.DoStream(&writer, 226);
  ASSERT_FALSE(writer.Failed());
  Neighbor loaded;
  ReconBuffer reader(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kRead);
  loaded.DoStream(&reader, 226);
  ASSERT_FALSE(reader.Failed());
  // A new person that never went to work reports being at work as soon as it is bound to the
  // loaded record, so the state is not kept in the person.
  cXPerson away(nullptr);
  away.SetNeighbor(&loaded);
  EXPECT_TRUE(away.IsAtWork());
  // Both are locals of this test; the person lets go of the record before either is destroyed.
  away.SetNeighbor(nullptr);

  // The field was set to 1 above, so the false that follows comes from clearing the job data.
  record.GetCareerManager()->InitializeJobData(false, true, false);
  EXPECT_FALSE(tuk->IsAtWork());
  cXPerson alone(nullptr);
  EXPECT_FALSE(alone.IsAtWork());
}

// A remembered way point is excluded from the next search until its time has passed (kept at its
// time, forgotten one second later); remembering it again takes the new time.
TEST_F(PersonRecordTest, ARememberedWayPointIsExcludedUntilItsTimePasses) {
  WayPoint corner(EVec3(1.0f, 1.0f, 0.0f), WayPoint::kTypeSidewalk, 1);
  WayPoint crossing(EVec3(5.0f, 1.0f, 0.0f), WayPoint::kTypeSidewalk, 2);
  // Moves the clock and rebuilds the exclusion list before looking. The clock stays where a check
  // left it, and the next AddKnownWaypoint counts from there.
  const auto excluded = [&](int seconds) {
    world.simulator.SetGameTime(GameTime(seconds));
    tuk->UpdateWaypointExclusionList();
    return std::vector<bool>{WayPoint::IsInWaypointExclusionList(&corner),
                             WayPoint::IsInWaypointExclusionList(&crossing)};
  };
  world.simulator.SetGameTime(GameTime(1000));
  // The second argument is in minutes: 1000 + 5 * 60 gives 1300.
  tuk->AddKnownWaypoint(&corner, 5);  // until 1300
  world.simulator.SetGameTime(GameTime(1100));
  tuk->AddKnownWaypoint(&crossing, 1);  // until 1160
  EXPECT_EQ(excluded(1160), (std::vector<bool>{true, true}));
  EXPECT_EQ(excluded(1161), (std::vector<bool>{true, false}));
  EXPECT_EQ(tuk->CountKnownWaypoints(), 1u);
  // The last check left the clock at 1161, so five minutes more end at 1461 and the earlier limit
  // of 1300 no longer applies.
  tuk->AddKnownWaypoint(&corner, 5);  // until 1461
  // Still one entry: remembering a known way point replaces its time and does not add a second
  // entry.
  EXPECT_EQ(tuk->CountKnownWaypoints(), 1u);
  EXPECT_EQ(excluded(1461), (std::vector<bool>{true, false}));
  EXPECT_EQ(excluded(1462), (std::vector<bool>{false, false}));
  EXPECT_EQ(tuk->CountKnownWaypoints(), 0u);
  // The exclusion list is static and the way points are locals, so it must not keep them after
  // this test.
  WayPoint::ClearWaypointExclusionList();
}

TEST(PersonDataIndexTest, OldIndexesMapThroughTheTable) {
  struct Case {
    int old, field;
  };
  // The rows take in old indexes that have no new field, such as 26, 46 and 76, and values outside
  // the table on both sides, -1 and 32767. All of these must give -1 and count as invalid.
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{8, 2}, Case{19, 3}, Case{25, 7}, Case{26, -1},
                        Case{27, 8}, Case{45, 26}, Case{46, -1}, Case{59, 27}, Case{75, 34},
                        Case{76, -1}, Case{79, -1}, Case{80, -1}, Case{-1, -1}, Case{32767, -1}}) {
    EXPECT_EQ(cXPerson::TranslasteToNewPersonDataIndex(c.old), c.field) << c.old;
    EXPECT_EQ(cXPerson::isValidPersonDataField(c.old), c.field != -1) << c.old;
  }
  // Checks the upper bound for the whole table, since a result of kNumPersonDataFields or more
  // would index past the person's fields. An unmapped -1 passes here.
  for (int old = 0; old < cXPerson::kNumOldPersonDataIndices; ++old)
    EXPECT_LT(cXPerson::TranslasteToNewPersonDataIndex(old), cXPerson::kNumPersonDataFields);
}

TEST_F(PersonRecordTest, ALoadedPersonKeepsItsQueueAndField36ReadsZero) {
  // Saved references are found again by ID.
  world.objects.AddObject(&sink.object);
  world.objects.AddObject(tuk.get());
  for (int i = 0; i < 3; ++i) {
    Interaction a = Action(i, 30 - 10 * i);
    ASSERT_TRUE(tuk->AddAction(&a, false));
  }
  // Two of the three interactions get different flags, so the comparison of flags after the load
  // would notice flags that were lost or mixed up.
  tuk->GetActionQueue().PeekNC(1).SetMustRun(true);
  tuk->GetActionQueue().PeekNC(2).SetHidden(true);
  tuk->GetCommodityIncrements() = {MotiveInc{0x01000000, 0.25f, 60.0f}};
  tuk->SetPersonData(0, 3);
  tuk->SetPersonData(35, -4);
  // The saved person holds 9 here and the loading one 7, so the 0 expected afterwards can be
  // neither a saved value nor a leftover.
  tuk->SetPersonData(cXPerson::kLocalLotSearch, 9);
  tuk->GetFBA().SetCurrentCommodity(0x01000002);
  // The world object's own record comes with the person's: place, facing and data fields.
  tuk->SetLocation(FTilePt(FInt(5 * 16 + 8), FInt(7 * 16)), 1);
  tuk->SetData(1, 6);
  tuk->SetData(46, 2009);
  const std::vector<uint8_t> bytes = WrittenPerson(*tuk, 226);
  // 36 fields, the count, three interactions, two empty containers but one increment, a bool and
  // the commodity.
  ASSERT_GT(bytes.size(), 36u * 2);

  const int32_t lastID = Interaction::sLastUniqueID;
  // Set back to zero so that the load itself has to raise the counter. If it stayed low, new
  // interactions could get IDs that the loaded ones already use.
  Interaction::sLastUniqueID = 0;
  cXPerson loaded(nullptr);
  loaded.SetPersonData(cXPerson::kLocalLotSearch, 7);
  std::vector<uint8_t> copy = bytes;
  ReconBuffer reader(copy.data(), static_cast<int>(copy.size()), ReconBuffer::kRead);
  loaded.ReconStream(&reader, 226, false);
  ASSERT_FALSE(reader.Failed());
  // The reader must stop exactly at the end; a field read but not written, or the other way round,
  // would shift everything after it.
  EXPECT_EQ(reader.GetPosition(), static_cast<int>(bytes.size()));
  ASSERT_EQ(loaded.GetActionQueue().Count(), 3u);
  for (unsigned i = 0; i < 3; ++i) {
    const Interaction& a = tuk->GetActionQueue().Peek(i);
    const Interaction& b = loaded.GetActionQueue().Peek(i);
    EXPECT_EQ(a.GetID(), b.GetID());
    EXPECT_EQ(a.GetPriority(), b.GetPriority());
    EXPECT_EQ(a.GetFlags(), b.GetFlags());
  }
  EXPECT_GE(Interaction::sLastUniqueID, lastID);
  // The raw x is 88, five times 16 plus 8, so the part smaller than a whole tile has to survive as
  // well.
  EXPECT_EQ(loaded.GetLocation().x.Raw(), 5 * 16 + 8);
  EXPECT_EQ(loaded.GetLocation().y.Raw(), 7 * 16);
  EXPECT_EQ(loaded.GetDirection(), 6);
  EXPECT_EQ(loaded.GetData(46), 2009);
  EXPECT_EQ(loaded.GetPersonData(0), 3);
  EXPECT_EQ(loaded.GetPersonData(35), -4);
  EXPECT_EQ(loaded.GetPersonData(cXPerson::kLocalLotSearch), 0);
  ASSERT_EQ(loaded.GetCommodityIncrements().size(), 1u);
  EXPECT_FLOAT_EQ(loaded.GetCommodityIncrements()[0].rate, 0.25f);
  EXPECT_EQ(loaded.GetFBA().GetCurrentCommodity(), 0x01000002u);
  // The same pointer comes back because the object is still listed in the world under its saved
  // ID.
  EXPECT_EQ(loaded.GetActionQueue().Peek(0).GetStackObject(), &sink.object);
  // The bytes match although the first person was saved with 9 in kLocalLotSearch and this one
  // holds 0, so that value leaves no trace in the record.
  EXPECT_EQ(WrittenPerson(loaded, 226), bytes);
  // Both objects are taken off the world's list before the test gives them up.
  world.objects.RemoveObject(&sink.object);
  world.objects.RemoveObject(tuk.get());
}

// The spawner's data in the simulator record: a loaded lot's persons, whose objects are made after
// the record is read, are spawned again by their IDs.
TEST_F(PersonRecordTest, ASpawnedPersonIsSpawnedAgainAfterALoad) {
  world.objects.AddObject(tuk.get());
  const unsigned id = static_cast<unsigned>(tuk->GetObjectID());
  ASSERT_NE(id, 0u);
  std::vector<uint8_t> bytes;
  {
    // This manager is gone before the next one is made, so only the saved bytes link the two.
    SpawnerManager spawner;
    spawner.SpawnInPlaceForTest(tuk.get());
    // Person 40 is assigned but never registers; the checks after the load rely on that.
    spawner.AssignTuk(40, EVec3(3.0f, 4.0f, 0.0f), false, 6, 0, 0, 0);
    ReconBuffer old;
    spawner.DoStream(&old, 193);  // before version 194 there is no spawner data
    EXPECT_EQ(old.GetPosition(), 0);
    ReconBuffer counter;
    spawner.DoStream(&counter, 226);
    bytes.resize(static_cast<size_t>(counter.GetPosition()));
    ReconBuffer writer(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kWrite);
    spawner.DoStream(&writer, 226);
    ASSERT_FALSE(writer.Failed());
  }
  {
    SpawnerManager loaded;
    // Establishes that the new manager knows nothing yet, so the later true comes from the stream.
    EXPECT_FALSE(loaded.IsTukSpawned(tuk.get()));
    std::vector<uint8_t> copy = bytes;
    ReconBuffer reader(copy.data(), static_cast<int>(copy.size()), ReconBuffer::kRead);
    loaded.DoStream(&reader, 226);
    ASSERT_FALSE(reader.Failed());
    EXPECT_EQ(reader.GetPosition(), static_cast<int>(bytes.size()));
    // Asked both by object and by ID: the loaded data holds IDs, and the object is matched through
    // its own.
    EXPECT_TRUE(loaded.IsTukSpawned(tuk.get()));
    EXPECT_TRUE(loaded.IsTukSpawned(id));
    EXPECT_FALSE(loaded.IsTukSpawned(40u));
    EXPECT_FALSE(loaded.IsAssigned(40)) << "an ID that never registered is not assigned";
    // Registered and unregistered again, the person is gone for good.
    loaded.SpawnInPlaceForTest(tuk.get());
    loaded.UnregisterTuk(tuk.get());
    EXPECT_FALSE(loaded.IsTukSpawned(tuk.get()));
  }
  // Data cut short fails the read.
  SpawnerManager cut;
  // Only the last four bytes are missing, so the read fails near its end and not at the start.
  std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 4);
  ReconBuffer reader(shorter.data(), static_cast<int>(shorter.size()), ReconBuffer::kRead);
  cut.DoStream(&reader, 226);
  EXPECT_TRUE(reader.Failed());
  world.objects.RemoveObject(tuk.get());
}

// The bytes of a record whose queue count is `count`, with `count` empty interactions; the
// count's offset goes to `countAt`.
std::vector<uint8_t> RecordWithQueueCount(int count, int* countAt = nullptr) {
  cXPerson writer(nullptr);
  std::vector<uint8_t> bytes;
  ReconBuffer counter;
  Interaction empty;
  std::vector<Interaction> actions(static_cast<size_t>(count));
  // Run once to count and once to write, so both passes make the same calls. The count's offset is
  // the same each time, and storing it twice does no harm.
  auto stream = [&](ReconBuffer* b) {
    writer.cXObject::ReconStream(b, 226, false);
    short fields[cXPerson::kNumSavedPersonData] = {};
    b->Recon16(fields, cXPerson::kNumSavedPersonData);
    int n = count;
    if (countAt != nullptr) *countAt = b->GetPosition();
    b->Recon32(&n);
    for (Interaction& a : actions) a.DoStream(b, 226);
    int none = 0;
    b->Recon32(&none);
    b->Recon32(&none);
    bool running = false;
    b->ReconBool(&running);
    uint32_t commodity = 0;
    b->Recon32(&commodity);
  };
  stream(&counter);
  bytes.resize(static_cast<size_t>(counter.GetPosition()));
  ReconBuffer out(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kWrite);
  stream(&out);
  return bytes;
}

TEST(PersonStreamTest, AQueueCountAboveTwelveFailsTheLoad) {
  // 12 is the largest count accepted and 13 the first refused. Each record really holds that many
  // interactions, so a failure comes from the count and not from missing data.
  for (int count : {12, 13, 40}) {
    std::vector<uint8_t> bytes = RecordWithQueueCount(count);
    cXPerson person(nullptr);
    ReconBuffer reader(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kRead);
    person.ReconStream(&reader, 226, false);
    EXPECT_EQ(reader.Failed(), count > 12) << count;
    if (count == 12) {
      EXPECT_EQ(person.GetActionQueue().Count(), 12u);
    }
  }
}

TEST(PersonStreamTest, ANegativeQueueCountFailsTheLoad) {
  int countAt = 0;
  std::vector<uint8_t> bytes = RecordWithQueueCount(0, &countAt);
  // Four bytes of 0xFF read as -1 in either byte order.
  std::fill_n(bytes.begin() + countAt, 4, uint8_t(0xFF));  // the count after the 36 fields
  cXPerson person(nullptr);
  ReconBuffer reader(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kRead);
  person.ReconStream(&reader, 226, false);
  EXPECT_TRUE(reader.Failed());
}

// Owns the persons it makes. The destructor's body runs before the members are destroyed, so the
// persons go while the world and the neighbourhood still exist.
class PersonLifeTest : public ::testing::Test {
 protected:
  ~PersonLifeTest() override {
    for (cXPerson* p : made) p->DestroyObject();
  }
  cXPerson* Made(ObjSelector* selector) {
    auto* p = new cXPerson(selector);
    // IDs start at 1 and follow the order of making, which is why a test can look up its first
    // person's record as 1.
    p->SetObjectID(static_cast<short>(made.size() + 1));
    made.push_back(p);
    return p;
  }
  SimulatorTestWorld world;
  Neighborhood town;
  std::vector<cXPerson*> made;
};

TEST_F(PersonLifeTest, BirthDatesOfBabiesAreTodayAndOfOthersTheirAgeBack) {
  cSimulator& sim = world.simulator;
  // A fixed clock, so the birth fields can be compared with the simulator's globals.
  sim.SetGameTime(2013, 5, 17, 9, 41, 0);
  Neighbor baby(Neighbor::kBaby), adult(Neighbor::kAdult);
  cXPerson* b = Made(nullptr);
  b->Initialize();
  b->SetNeighbor(&baby);
  b->JustBorn();
  EXPECT_EQ(b->GetData(45), sim.GetGlobal(cSimulator::kYear));
  EXPECT_EQ(b->GetData(46), sim.GetGlobal(cSimulator::kMonth));
  EXPECT_EQ(b->GetData(47), sim.GetGlobal(cSimulator::kDay));
  EXPECT_EQ(b->GetData(24), sim.GetGlobal(cSimulator::kHour));
  EXPECT_EQ(b->GetData(21), sim.GetGlobal(cSimulator::kMinute));

  // A young adult's description: born the starting age of young adults ago.
  RuqTukDescription description;
  const int age = description.GetAgeFromDescription(false);
  ASSERT_GT(age, 0);
  cXPerson* a = Made(nullptr);
  a->Initialize();
  a->SetNeighbor(&adult);
  a->SetTukDescription(&description);
  // Repeated because only the year is fixed for an adult. The other fields are checked by range,
  // and a day of at most 28 exists in every month.
  for (int i = 0; i < 20; ++i) {
    a->JustBorn();
    EXPECT_EQ(a->GetData(45), sim.GetGlobal(cSimulator::kYear) - age);
    EXPECT_GE(a->GetData(46), 1);
    EXPECT_LE(a->GetData(46), 12);
    EXPECT_GE(a->GetData(47), 1);
    EXPECT_LE(a->GetData(47), 28);
    EXPECT_GE(a->GetData(24), 0);
    EXPECT_LE(a->GetData(24), 23);
    EXPECT_GE(a->GetData(21), 0);
    EXPECT_LE(a->GetData(21), 59);
  }
  // The records are locals of this test while the persons live until the fixture is destroyed, so
  // they are unbound first.
  a->SetNeighbor(nullptr);
  b->SetNeighbor(nullptr);
}

TEST_F(PersonLifeTest, ASecondAnimatorKeepsTheFirstOnesState) {
  cXPerson* p = Made(nullptr);
  p->Initialize();
  SAnimator2* first = p->GetSAnimator();
  ASSERT_NE(first, nullptr);
  first->SetIdleInitialized(true);
  first->SetPixelated(3);
  // From here on the animator is read through the person again, since the pointer taken above may
  // no longer be the current one.
  p->CreateSAnimator();
  ASSERT_NE(p->GetSAnimator(), nullptr);
  EXPECT_TRUE(p->GetSAnimator()->GetIdleInitialized());
  EXPECT_EQ(p->GetSAnimator()->GetPixelated(), 3);
  EXPECT_EQ(p->GetSAnimator()->GetPerson(), p);
}

TEST_F(PersonLifeTest, AnimatorKindFollowsChildAndSex) {
  Neighbor child(Neighbor::kChild), woman(Neighbor::kAdult), man(Neighbor::kAdult);
  woman.SetNeighborPersonData(PersistentData::kGender, 1);
  struct Case {
    Neighbor* record;
    int type;
  };
  // The child gives 2 although its gender was never set; for adults a gender of 1 gives type 1,
  // and a record left as made gives 0.
  for (const Case& c : {Case{&child, 2}, Case{&woman, 1}, Case{&man, 0}}) {
    cXPerson* p = Made(nullptr);
    p->SetNeighbor(c.record);
    p->CreateSAnimator();
    EXPECT_EQ(p->GetSAnimator()->GetType(), c.type);
    p->SetNeighbor(nullptr);
  }
}

TEST_F(PersonLifeTest, InitializeBindsTheRecordAndTheDailyOpportunityAlarm) {
  // Must exist before PostInit, which registers the person with it.
  SpawnerManager spawner;
  ObjSelector selector;
  cXPerson* p = Made(&selector);
  p->Initialize();
  Neighbor* record = p->GetNeighbor();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(town.FindNeighborByID(p->GetNeighborID()), record);
  EXPECT_EQ(record->GetPerson(), p);
  ASSERT_NE(record->GetOpportunityManager(), nullptr);
  // One refresh shows that Initialize already fetched the opportunities once, without waiting for
  // the daily alarm.
  EXPECT_EQ(record->GetOpportunityManager()->GetRefreshCount(), 1);
  const unsigned alarm = p->GetOpportunityAlarm();
  ASSERT_NE(world.alarms.FindAlarm(alarm), nullptr);
  EXPECT_EQ(p->GetNumObjectSlots(), 4);
  EXPECT_EQ(p->GetData(67), 3);
  EXPECT_EQ(p->GetIdleLoopCount(), cXPerson::kIdleLoopUnset);
  EXPECT_EQ(p->GetAnimationRequest(), 0);
  p->PostInit();
  const auto id = static_cast<uint32_t>(p->GetObjectID());
  EXPECT_TRUE(spawner.IsLimboTuk(id)) << "registered, waiting in limbo for a lot";
  EXPECT_FALSE(spawner.IsTukSpawned(p));

  // Has to undo all that Initialize and PostInit set up: the spawner's entry, the neighbourhood's
  // listing, the record's pointer to the person and the alarm.
  p->CleanupForDelete();
  EXPECT_FALSE(spawner.IsRegistered(id));
  EXPECT_EQ(town.FindNeighborByID(1), nullptr);
  // The record is off the list but not yet destroyed, so it can still be read here.
  EXPECT_EQ(record->GetPerson(), nullptr);
  EXPECT_EQ(world.alarms.FindAlarm(alarm), nullptr) << "the alarm went with the person";
  // Destroying it now destroys the record the neighbourhood no longer lists (LeakSanitizer would
  // report it otherwise).
}

TEST_F(PersonLifeTest, APersonDestroyedWithItsLotLeavesItsListedRecordAlive) {
  ObjSelector selector;
  // Made directly and not through Made, because the test destroys it itself and the fixture would
  // do so a second time.
  auto* p = new cXPerson(&selector);
  p->SetObjectID(1);
  p->Initialize();
  Neighbor* record = p->GetNeighbor();
  ASSERT_NE(record, nullptr);
  // A marker value; reading it back after the person is destroyed shows that the record was kept
  // along with its data.
  record->SetNeighborPersonData(50, 123);
  p->DestroyObject();  // no CleanupForDelete: the lot went
  ASSERT_EQ(town.FindNeighborByID(1), record);
  EXPECT_EQ(record->GetNeighborPersonData(50), 123);
  EXPECT_EQ(record->GetPerson(), nullptr);
}

TEST_F(PersonLifeTest, AGhostIsRemovedOnLoad) {
  ObjSelector selector;
  cXPerson* p = Made(&selector);
  p->Initialize();
  world.objects.AddObject(p);
  p->GetNeighbor()->SetIsGhost(true);
  p->PostLoad(226, 0);
  const std::vector<short>& queue = world.objects.GetKillQueue();
  // The load only queues the ghost for removal, and only once. The person itself is still valid
  // here.
  EXPECT_EQ(std::count(queue.begin(), queue.end(), p->GetObjectID()), 1);
  // Taken off the list before the fixture destroys the person.
  world.objects.RemoveObject(p);
}

TEST_F(PersonLifeTest, PersonsCannotBurnWhileSwimmingOrYoungOrPregnant) {
  Neighbor child(Neighbor::kChild), adult(Neighbor::kAdult);
  cXPerson* p = Made(nullptr);
  p->Initialize();
  p->SetData(40, 0x20);
  p->SetNeighbor(&adult);
  // The starting case has to be able to burn; otherwise the refusals below would prove nothing.
  // Each of them changes one condition and puts it back before the next.
  EXPECT_TRUE(p->CanBurn());
  p->SetPersonData(cXPerson::kWaterState, 1);
  EXPECT_FALSE(p->CanBurn());
  p->SetPersonData(cXPerson::kWaterState, 0);
  p->SetNeighbor(&child);
  EXPECT_FALSE(p->CanBurn());
  p->SetNeighbor(&adult);
  adult.SetNeighborPersonData(PersistentData::kPregnant, 1);
  EXPECT_FALSE(p->CanBurn());
  p->SetNeighbor(nullptr);
}

}  // namespace
