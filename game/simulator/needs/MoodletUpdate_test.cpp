// The per-tick moodlet update: the motive ladder, the situation moodlets, instance and delay
// timing, the manager's alarms and the passive moodlets.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/level/lots/AbstractLot.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/persons/cXPersonTestBits.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/quickdata/MoodletTableWriter.h"

namespace {

using namespace Simulation::Moodlets;
using Manager = MoodletManager;

// The first line holds motives, which SetMotive takes, and the second holds traits, which AddTrait
// gives to the person as commodities.
constexpr uint32_t kHygiene = 0x01000003, kEnergy = 0x01000002, kHunger = 0x01000001;
constexpr uint32_t kNatureLover = 0x1100001F, kNatureHater = 0x11000016;

constexpr int kSmelly = 165, kGrungy = 85, kSqueakyClean = 169;
constexpr int kHungryId = 93, kVeryHungry = 195, kStarving = 170;
constexpr int kWellRestedId = 203, kSleepyId = 164, kExhaustedId = 57;
constexpr int kDrowning = 49, kOnFireId = 136, kAdrenaline = 1;
constexpr int kOneWithNature = 135, kPlaguedByNature = 140, kWedding = 202;
// These ids are named for the part they play in the timing tests. The row of kPaused is a plain
// 60-minute one, and the moodlet is paused only because its test adds it with AddElementPaused.
constexpr int kPaused = 20, kForever = 21, kTimed = 22;
constexpr int kEerieNight = 37;
constexpr int kInWaterId = 94;
constexpr uint32_t kWaterLover = 0x11000018;

std::vector<MoodletRowSpec> UpdateRows() {
  std::vector<MoodletRowSpec> rows;
  for (int name :
       {kSmelly, kGrungy, kSqueakyClean, kHungryId, kVeryHungry, kStarving, kExhaustedId, kDrowning,
        kOnFireId, kAdrenaline, kOneWithNature, kPlaguedByNature, kWedding, kPaused, kTimed,
        kEerieNight, kInWaterId}) {
    rows.push_back({uint8_t(name), -5, 60});
  }
  rows.push_back({uint8_t(kWellRestedId), 20, 600, 3});
  rows.push_back({uint8_t(kSleepyId), -5, 120, 1, 30});  // waits 30 game minutes
  // Minutes of -1 mean no time limit, and the instance then reports a TimeoutCount() of -1. The 7
  // and the 2 are what the mood tests read back as a target of 7.0 on axis 2.
  rows.push_back({uint8_t(kForever), 7, -1, 2});
  return rows;
}

// Writes the rows to a test disc, loads them as the moodlet table and ties the record to tuk, so
// that each test starts with neutral motives. The table is made from m_db, so the database has to
// live until the table is destroyed.
class MoodletUpdateTest : public PersonTestBase {
 protected:
  MoodletUpdateTest() {
    m_disc.Write("moodlets.bin", MoodletsImage(UpdateRows()));
    m_file = ENgcFile::Creator(nullptr, "moodlets.bin", "r", EFile::kDeviceDisc,
                               EFile::kAccessAny, 0, 0);
    EXPECT_TRUE(m_file != nullptr && m_db.Load(m_file, 0));
    Manager::CreateMoodletTable(&m_db);
    record.SetPersonObject(tuk.get());
    // Motives where the ladder gives nothing of the test table.
    for (uint32_t kind : {0x01000000u, kEnergy, kHunger, 0x01000004u, 0x0100000Bu})
      SetMotive(kind, 50.0f);
    // Hygiene starts in the band between 70 and 90, where the ladder leaves the hygiene moodlets
    // as they are. At 70 itself it already takes them away, as the ladder test shows.
    SetMotive(kHygiene, 80.0f);
  }
  // The body runs before the members are destroyed, so the table goes while m_db and m_disc still
  // exist. The null check covers a file that could not be opened, which the constructor reports
  // without stopping.
  ~MoodletUpdateTest() override {
    Manager::DestroyMoodletTable();
    if (m_file != nullptr) m_file->Destroy();
  }
  Manager& Moodlets() { return *record.GetMoodletManager(); }
  bool Has(int name) { return Moodlets().HasElement(MoodletNames(name)); }
  // For a row with a delay this only starts a timer: after Add(kSleepyId), Has stays false until
  // the updates have covered the 30 minutes.
  void Add(int name) { Moodlets().AddElement(MoodletNames(name), kOriginUnspecified); }
  void AddTrait(uint32_t trait) {
    record.GetCommodityManager()->AddCommodity(Simulation::CommodityKind(trait));
  }
  // Moves the clock on by the seconds and runs one update over them.
  void Advance(int seconds) {
    // The clock moves first, so whatever reads the time during the update sees the end of the span
    // that is passed as elapsed seconds.
    world.simulator.SetGameTime(GameTime::Now() + seconds);
    Moodlets().UpdateMoodlets(seconds);
  }

  DVDTestDisc m_disc;
  EFile* m_file = nullptr;
  ERQuickdata m_db;
};

// Each case gives the moodlets of `before`, sets one motive and runs only the motive part of the
// update. For hunger, -30 gives kHungryId, -60 kVeryHungry and -80 kStarving, and each step takes
// the other two away. At -29.5, just above the first step, all three go.
TEST_F(MoodletUpdateTest, TheMotiveLadderTakesTheFirstRowThatHolds) {
  const struct {
    uint32_t motive;
    float value;
    std::vector<int> before;
    std::vector<int> present;
    std::vector<int> absent;
  } cases[] = {
      {kHunger, -30.0f, {}, {kHungryId}, {kVeryHungry, kStarving}},
      {kHunger,
       -29.5f,
       {kHungryId, kVeryHungry, kStarving},
       {},
       {kHungryId, kVeryHungry, kStarving}},
      {kHunger, -60.0f, {kHungryId}, {kVeryHungry}, {kHungryId, kStarving}},
      {kHunger, -80.0f, {kVeryHungry}, {kStarving}, {kHungryId, kVeryHungry}},
      {kHygiene, -60.0f, {kGrungy}, {kSmelly}, {kGrungy, kSqueakyClean}},
      {kHygiene, -30.0f, {kSmelly}, {kGrungy}, {kSmelly}},
      // Between 70 and 90 nothing changes.
      {kHygiene, 85.0f, {kSmelly, kGrungy}, {kSmelly, kGrungy}, {kSqueakyClean}},
      {kHygiene, 90.0f, {kSmelly, kGrungy}, {kSqueakyClean}, {kSmelly, kGrungy}},
      {kHygiene, 70.0f, {kSqueakyClean, kSmelly}, {}, {kSqueakyClean, kSmelly}},
      {kEnergy, 0.0f, {kWellRestedId}, {}, {kWellRestedId}},
      {kEnergy, 50.0f, {kWellRestedId}, {kWellRestedId}, {}},
      {kEnergy, 90.0f, {kWellRestedId, kExhaustedId}, {kWellRestedId}, {kExhaustedId}},
      {kEnergy, -90.0f, {}, {kExhaustedId}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.motive << std::dec << " at " << c.value);
    // One record serves all the cases, so the ladder's moodlets are taken away and the three
    // motives go back to neutral first. Otherwise a case could pass on what the one before it
    // left.
    for (int name : {kHungryId, kVeryHungry, kStarving, kSmelly, kGrungy, kSqueakyClean,
                     kWellRestedId, kExhaustedId})
      Moodlets().RemoveElement(MoodletNames(name));
    SetMotive(kHunger, 50.0f);
    SetMotive(kEnergy, 50.0f);
    SetMotive(kHygiene, 80.0f);
    // The moodlets are added before the motive changes, so a name in both `before` and `absent`
    // shows that the ladder removed it, and one in `before` and `present` that it was kept or
    // given again.
    for (int name : c.before) Add(name);
    SetMotive(c.motive, c.value);
    Moodlets().UpdateWithCurrentMotives();
    for (int name : c.present) EXPECT_TRUE(Has(name)) << name;
    for (int name : c.absent) EXPECT_FALSE(Has(name)) << name;
  }
}

// The row of kTimed gives 60 minutes, that is 3600 seconds. Updates of 3599 and 1 bring it to 0,
// where it is still present, and one more second takes it below zero and removes it.
TEST_F(MoodletUpdateTest, InstancesRunOutBelowZeroUnlessPausedOrUnlimited) {
  Advance(1);  // the first update
  Moodlets().AddElementPaused(MoodletNames(kPaused), kOriginUnspecified);
  Add(kForever);
  Add(kTimed);  // 60 minutes
  Advance(3599);
  Advance(1);
  ASSERT_TRUE(Has(kTimed));  // exactly 0 left: still there
  EXPECT_EQ(Moodlets().GetElement(MoodletNames(kTimed))->TimeoutCount(), 0);
  Advance(1);
  EXPECT_FALSE(Has(kTimed));
  // Ten days is far more than the 60 minutes in the row of kPaused, so finding it afterwards shows
  // that its count did not run.
  Advance(10 * GameTime::SecondsInADay);
  ASSERT_TRUE(Has(kPaused));
  ASSERT_TRUE(Has(kForever));
  EXPECT_FALSE(Moodlets().GetElement(MoodletNames(kPaused))->IsSolvable());
  EXPECT_FALSE(Moodlets().GetElement(MoodletNames(kForever))->IsSolvable());
  EXPECT_EQ(Moodlets().GetElement(MoodletNames(kForever))->TimeoutCount(), -1);
}

// The delay of 30 minutes is 1800 seconds: after 1799 one second is left, and the next update
// reaches 0 and gives the moodlet. An instance differs here, since it outlives the update that
// brings it to 0.
TEST_F(MoodletUpdateTest, ADelayFiresOnTheTickItReachesZero) {
  Add(kSleepyId);
  ASSERT_FALSE(Has(kSleepyId));
  ASSERT_EQ(Moodlets().Timers().size(), 1u);
  Advance(1799);
  EXPECT_FALSE(Has(kSleepyId));
  Advance(1);
  EXPECT_TRUE(Has(kSleepyId));
  EXPECT_TRUE(Moodlets().Timers().empty());
}

// AddElement applies the effect at once, and the first update is also where a loaded person gets
// its effects back. Were both to count here, the target would be 14 instead of 7, and removing the
// moodlet would leave 7 behind.
TEST_F(MoodletUpdateTest, AnEffectGivenBeforeTheFirstUpdateCountsOnce) {
  Add(kForever);  // +7 on axis 2
  EXPECT_EQ(record.GetMoodManager()->GetAxisTarget(2), 7.0f);
  Advance(1);
  EXPECT_EQ(record.GetMoodManager()->GetAxisTarget(2), 7.0f);
  Moodlets().RemoveElement(MoodletNames(kForever));
  EXPECT_EQ(record.GetMoodManager()->GetAxisTarget(2), 0.0f);
}

TEST_F(MoodletUpdateTest, ALoadedPersonGetsItsEffectsBackOnTheFirstUpdate) {
  Add(kForever);
  // The stream runs three times: without a buffer to measure the size, then to write, then to read
  // into a second record. All three passes take the same second argument, so that they agree on
  // the layout.
  ReconBuffer counter;
  Moodlets().DoStream(&counter, 226);
  std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
  ReconBuffer out(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  Moodlets().DoStream(&out, 226);
  Neighbor loadedRecord;
  Manager& loaded = *loadedRecord.GetMoodletManager();
  ReconBuffer in(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  loaded.DoStream(&in, 226);
  ASSERT_FALSE(in.Failed());
  ASSERT_TRUE(loaded.HasElement(MoodletNames(kForever)));
  // Reading brings back the instance but not its effect, so the target is still 0 although
  // HasElement is true. The update that follows has 0 seconds, which shows the effect returning
  // without any time passing.
  EXPECT_EQ(loadedRecord.GetMoodManager()->GetAxisTarget(2), 0.0f);
  loaded.UpdateMoodlets(0);
  EXPECT_EQ(loadedRecord.GetMoodManager()->GetAxisTarget(2), 7.0f);
  loaded.RemoveElement(MoodletNames(kForever));
  EXPECT_EQ(loadedRecord.GetMoodManager()->GetAxisTarget(2), 0.0f);
}

// Drowning needs both conditions. The energy of -95 stays throughout, so the second half shows
// that leaving the water is enough to end it.
TEST_F(MoodletUpdateTest, SwimmingWhileExhaustedDrownsAndLeavingTheWaterEndsIt) {
  SetMotive(kEnergy, -95.0f);  // exhausted
  tuk->SetPersonData(cXPerson::kWaterState, 1);
  Advance(2);
  EXPECT_TRUE(Has(kExhaustedId));
  EXPECT_TRUE(Has(kDrowning));
  tuk->SetPersonData(cXPerson::kWaterState, 0);
  Advance(2);
  EXPECT_FALSE(Has(kDrowning));
}

// Water state 1 is swimming and 2 standing in water: both are in water (the water lover's
// moodlet), only swimming drowns an exhausted Tuk; state 3 (in a vehicle) is dry.
TEST_F(MoodletUpdateTest, StandingInWaterIsInWaterButOnlySwimmingDrowns) {
  AddTrait(kWaterLover);
  SetMotive(kEnergy, -95.0f);  // exhausted
  const struct {
    int state;
    bool inWater, drowning;
  } cases[] = {{0, false, false}, {1, true, true}, {2, true, false}, {3, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    // The water moodlet is removed by hand so that each state is judged by what its own update
    // gives. Drowning is not removed, so state 2 coming after state 1 also shows the update taking
    // it away.
    Moodlets().RemoveElement(MoodletNames(kInWaterId));
    tuk->SetPersonData(cXPerson::kWaterState, c.state);
    Advance(2);
    EXPECT_EQ(tuk->IsInWater(), c.inWater);
    EXPECT_EQ(Has(kInWaterId), c.inWater);
    EXPECT_EQ(Has(kDrowning), c.drowning);
  }
}

TEST_F(MoodletUpdateTest, OutdoorTraitMoodletsComeAfterFifteenMinutesWithEitherTrait) {
  const struct {
    std::vector<uint32_t> traits;
    bool lover, hater;
  } cases[] = {
      {{kNatureLover}, true, false},
      {{kNatureHater}, false, true},
      {{kNatureLover, kNatureHater}, true, true},
      {{}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.traits.size());
    // The record keeps its traits from one case to the next, so both are removed before the case
    // adds its own.
    for (uint32_t t : {kNatureLover, kNatureHater})
      record.GetCommodityManager()->RemoveCommodity(Simulation::CommodityKind(t));
    for (uint32_t t : c.traits) AddTrait(t);
    tuk->SetOutdoors(false);
    // The time outdoors counts from the last update indoors, so this one sets the starting point
    // for the case.
    Advance(2);  // indoors: the marker is now
    tuk->SetOutdoors(true);
    // The loop makes 449 updates of 2 seconds, 898 in all, which is still short of 15 minutes. The
    // next update brings the time to exactly 900 seconds, and the moodlets come.
    for (int s = 0; s < 898; s += 2) Advance(2);
    EXPECT_FALSE(Has(kOneWithNature));
    EXPECT_FALSE(Has(kPlaguedByNature));
    Advance(2);  // 900 seconds outdoors
    EXPECT_EQ(Has(kOneWithNature), c.lover);
    EXPECT_EQ(Has(kPlaguedByNature), c.hater);
    tuk->SetOutdoors(false);
    // A single update indoors takes both moodlets away, with no waiting time like the one for
    // getting them.
    Advance(2);
    EXPECT_FALSE(Has(kOneWithNature));
    EXPECT_FALSE(Has(kPlaguedByNature));
  }
}

// A lot of kind 14 gives moodlet 37 at night (time of day 2) only, and never to a person with
// trait 0x11000009.
TEST_F(MoodletUpdateTest, ALotOfKindFourteenIsEerieAtNight) {
  // The cases share one lot and run in order, so an eerie case followed by one that is not also
  // shows the moodlet being removed. In the nullptr case the lot has kind 14, but tuk is not on
  // it.
  AbstractLot cove(4);
  const struct {
    AbstractLot* lot;
    int kind;
    short timeOfDay;
    bool eerie;
  } cases[] = {{&cove, 14, GameTime::kNight, true},    {&cove, 14, GameTime::kEvening, false},
               {&cove, 14, GameTime::kMorning, false}, {&cove, 15, GameTime::kNight, false},
               {&cove, 0, GameTime::kNight, false},    {nullptr, 14, GameTime::kNight, false},
               {&cove, 14, GameTime::kNight, true}};
  for (const auto& c : cases) {
    cove.SetLotKind(c.kind);
    tuk->ChangeCurrentLot(c.lot, tuk->GetCurrentLot());
    Advance(2);
    // The time of day is written after Advance and the context update is called directly, so the
    // value of the case is the one it works with.
    world.simulator.SetGlobal(cSimulator::kTimeOfDay, c.timeOfDay);
    Moodlets().UpdateWithCurrentTukContext();
    EXPECT_EQ(Has(kEerieNight), c.eerie) << c.kind << " " << c.timeOfDay << " " << (c.lot != nullptr);
  }
  // The last case of the table is an eerie one, so the moodlet is present when the trait arrives.
  // The update then neither gives nor removes it.
  AddTrait(0x11000009);
  Moodlets().UpdateWithCurrentTukContext();
  EXPECT_TRUE(Has(kEerieNight)) << "the trait leaves it as it is";
  // The lot is a local of this test, so tuk has to leave it before it is destroyed.
  tuk->ChangeCurrentLot(nullptr, tuk->GetCurrentLot());
}

// The fire moodlet follows the burning state and goes with the next update. Adrenaline runs on its
// own time: its row gives 60 minutes, of which only seconds have passed.
TEST_F(MoodletUpdateTest, BurningGivesFireAndAdrenalineUntilItStops) {
  tuk->SetIsBurning(true);
  Advance(2);
  EXPECT_TRUE(Has(kOnFireId));
  EXPECT_TRUE(Has(kAdrenaline));
  tuk->SetIsBurning(false);
  Advance(2);
  EXPECT_FALSE(Has(kOnFireId));
  EXPECT_TRUE(Has(kAdrenaline));
}

// From 20:00 to midnight is 4 hours, so the timeout is 4 * 3600 = 14400 seconds and not the 3600
// that the row's 60 minutes would give.
TEST_F(MoodletUpdateTest, TheWeddingMoodletLastsToTheEndOfTheDay) {
  world.simulator.SetGameTime(2010, 1, 3, 20, 0, 0);
  Moodlets().AddWeddingMoodlet();
  ASSERT_TRUE(Has(kWedding));
  EXPECT_EQ(Moodlets().GetElement(MoodletNames(kWedding))->TimeoutCount(), 14400);
  EXPECT_EQ(Moodlets().GetElement(MoodletNames(kWedding))->MoodletOrigin(), Origin(163));
}

TEST_F(MoodletUpdateTest, TheFirstUpdateStartsTheTutorialAlarmWhichFiresAMinuteLater) {
  Advance(2);
  // (Run alone, this is the process's first alarm: its id is 0.)
  ASSERT_NE(Moodlets().TutorialAlarm(), AlarmManager::kNoAlarm);
  EXPECT_NE(world.alarms.FindAlarm(Moodlets().TutorialAlarm()), nullptr);
  // Setting the clock does not fire alarms by itself; UpdateAlarmManager does. It finds nothing
  // due at 59 seconds and fires at 60, after which the stored id is reset and no alarm is left.
  world.simulator.SetGameTime(GameTime::Now() + 59);
  world.alarms.UpdateAlarmManager();
  EXPECT_FALSE(Moodlets().IsMoodletTutorialPending());
  world.simulator.SetGameTime(GameTime::Now() + 1);
  world.alarms.UpdateAlarmManager();
  EXPECT_TRUE(Moodlets().IsMoodletTutorialPending());
  EXPECT_EQ(Moodlets().TutorialAlarm(), AlarmManager::kNoAlarm);
  EXPECT_EQ(world.alarms.GetAlarmCount(), 0u);
}

// Entries are compared by name and origin together. The second list lacks kHungryId, which goes,
// and has kSmelly under origin 6 instead of 5, which counts as another entry.
TEST_F(MoodletUpdateTest, PassiveMoodletsFollowTheLatestList) {
  const MoodletWithOrigin hungry{MoodletNames(kHungryId), Origin(5)};
  const MoodletWithOrigin smelly{MoodletNames(kSmelly), Origin(5)};
  Moodlets().HandlePassiveMoodlets({hungry, smelly});
  EXPECT_TRUE(Has(kHungryId));
  EXPECT_TRUE(Has(kSmelly));
  const MoodletWithOrigin smellyElsewhere{MoodletNames(kSmelly), Origin(6)};
  Moodlets().HandlePassiveMoodlets({smellyElsewhere});
  EXPECT_FALSE(Has(kHungryId));
  // A name whose origin changed went with the old entry and came back with the new one.
  EXPECT_TRUE(Has(kSmelly));
  EXPECT_EQ(Moodlets().GetElement(MoodletNames(kSmelly))->MoodletOrigin(), Origin(6));
  // The stored list is replaced, not extended, so one entry remains out of the three that were
  // passed.
  EXPECT_EQ(Moodlets().PassiveMoodlets().size(), 1u);
}

}  // namespace

namespace {

// Both rows used here have a strength of -5, which makes them negative. The clock is never moved,
// so the alarm firing in UpdateAlarmManager shows that it was due at once.
TEST_F(MoodletUpdateTest, ANegativeMoodletSchedulesTheFiendishAlarmForNow) {
  Add(kHungryId);
  const unsigned id = Moodlets().FiendishDelightAlarm();
  ASSERT_NE(id, AlarmManager::kNoAlarm);
  ASSERT_NE(world.alarms.FindAlarm(id), nullptr);
  Add(kSmelly);  // a newer one replaces the stored id
  EXPECT_NE(Moodlets().FiendishDelightAlarm(), id);
  world.alarms.UpdateAlarmManager();
  // Firing resets the stored id, and the alarm count of 0 shows that the replaced alarm is not
  // left behind either.
  EXPECT_EQ(Moodlets().FiendishDelightAlarm(), AlarmManager::kNoAlarm);
  EXPECT_EQ(world.alarms.GetAlarmCount(), 0u);
}

}  // namespace
