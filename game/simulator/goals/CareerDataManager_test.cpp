/*
 * Checks the career tables and worker lists through a small careers image that a holder object
 * builds for each test. The default image has three rows: career 1 with a day shift, career 2 with
 * a night shift and career 4. Tests of odd schedules or actions hand the holder their own career
 * specs instead. Schedule questions get an explicit clock, so no result depends on a running game.
 * The worker list tests add persons by hand, and the stream test compares raw bytes, so a change
 * of the saved layout shows there.
 */
#include "game/simulator/goals/CareerDataManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/simulator/goals/CareerTestBits.h"
#include "game/simulator/goals/GoalsStreamTestBits.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"

namespace {

using Simulation::Careers::CareerDataManager;
using Simulation::Careers::Job;
using Simulation::Careers::WorkClock;

// Row index and career ID are different things here: career 2 is row 1, and career 4 is row 2. One
// index past the last row gives ID 0, the ID that stands for no career, while the row itself is
// null. Levels run from 0, so level 9 is the tenth job and level 10 is refused. The last line uses
// level 0 because its job has no outfit, which must come back as null and not as an empty text.
TEST(CareerDataManagerTest, TheCareerTableIsReadInPlace) {
  CareerTest::CareerImageHolder holder;
  CareerDataManager& data = holder.Data();
  ASSERT_EQ(data.GetNumCareers(), 3);
  EXPECT_EQ(data.GetCareerIDByIndex(0), 1);
  EXPECT_EQ(data.GetCareerIDByIndex(2), 4);
  EXPECT_EQ(data.GetCareerIDByIndex(3), 0);
  EXPECT_EQ(data.GetCareerByIndex(3), nullptr);
  EXPECT_EQ(data.GetCareerByIndex(-1), nullptr);
  const auto* night = data.GetCareerByID(2);
  ASSERT_NE(night, nullptr);
  EXPECT_EQ(data.GetIndexByCareer(night), 1);
  EXPECT_EQ(night->workplaceGuid, 0x57524B01);
  EXPECT_EQ(data.GetCareerByID(3), nullptr);
  const Job* job = data.GetJob(1, 9);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->hourlyPay, 100);
  EXPECT_EQ(job->pension, 45);
  EXPECT_EQ(data.GetJob(1, 10), nullptr);
  ASSERT_EQ(CareerDataManager::GetNumActions(job), 4);
  EXPECT_EQ(CareerDataManager::GetAction(job, 2)->performanceDelta, 20);
  EXPECT_EQ(CareerDataManager::GetAction(job, 2)->repeatable, 0);
  EXPECT_FLOAT_EQ(CareerDataManager::GetAction(job, 2)->hours, 3.0f);
  EXPECT_STREQ(CareerDataManager::GetAction(job, 0)->trainedSkillName.get(), "Logic");
  EXPECT_EQ(CareerDataManager::GetAction(job, 4), nullptr);
  EXPECT_STREQ(CareerDataManager::GetSuit(job, true), "suit_business");
  EXPECT_EQ(CareerDataManager::GetSuit(data.GetJob(1, 0), false), nullptr);
}

// Without the careers image the town has no careers, and every question answers as for a person
// without a job instead of reading a table that is not there.
TEST(CareerDataManagerTest, WithoutTheImageThereAreNoCareers) {
  // An empty list of careers makes the holder leave the manager without a table, which is the
  // state after a failed load.
  CareerTest::CareerImageHolder holder(std::vector<CareerImage::CareerSpec>{});
  CareerDataManager& data = holder.Data();
  EXPECT_FALSE(data.HasCareerTable());
  EXPECT_EQ(data.GetNumCareers(), 0);
  EXPECT_EQ(data.GetCareerByID(1), nullptr);
  EXPECT_EQ(data.GetJob(1, 0), nullptr);
  // The output starts at 7 so that a write on the failing path would show.
  short value = 7;
  EXPECT_FALSE(data.GetBehCareerData(1, 0, 0, &value, {}));
  EXPECT_EQ(value, 7);
  Neighbor person;
  person.SetNeighborPersonData(32, 1);
  EXPECT_FALSE(data.ShouldBeAtWork(&person, {10, 0, 1}));
  EXPECT_EQ(data.GetMinutesUntilWork(1, 0, false), CareerDataManager::kNoWork);
  EXPECT_EQ(CareerDataManager::GetDailyGoal(nullptr, false), 0);
}

// Positive results count down to the next shift and negative ones count up from its start. At
// 17:01 the day is 1021 minutes old and 9:00 is minute 540, so the next shift is 1440 - 1021 + 540
// = 959 minutes away. From day 4 two days off lie in between, which makes it three days less the
// same difference, 3839 minutes.
TEST(CareerDataManagerTest, MinutesUntilWork) {
  CareerTest::CareerImageHolder holder;
  const Job* day = holder.Data().GetJob(1, 0);    // 9:00 for 8 hours, days 0 to 4
  const Job* night = holder.Data().GetJob(2, 0);  // 22:00 for 8 hours, days 0 to 4
  struct Case {
    const Job* job;
    WorkClock clock;
    int minutes;
  };
  // The night rows guard the wrap at midnight. At 1:00 on day 1 the shift belongs to day 0, so
  // that day's flag decides. At 1:00 on day 0 the day before is off, and the answer is tonight's
  // start: 1320 - 60 = 1260.
  const std::vector<Case> cases = {
      {day, {8, 15, 1}, 45},      // before the shift
      {day, {9, 0, 1}, 0},        // its first minute
      {day, {16, 59, 1}, -479},   // inside it
      {day, {17, 0, 1}, -480},    // its last minute still counts
      {day, {17, 1, 1}, 1440 - 1021 + 540},  // after it: tomorrow's
      {day, {17, 1, 4}, 3 * 1440 - 1021 + 540},  // Friday evening: Monday's
      {night, {1, 0, 1}, -180},   // yesterday's shift, begun three hours ago
      {night, {1, 0, 0}, 1260},   // yesterday was off: tonight's
      {night, {6, 0, 1}, -480},   // the shift's end
      {night, {23, 0, 4}, -60},   // tonight's, past midnight
  };
  for (const Case& c : cases)
    EXPECT_EQ(CareerDataManager::GetMinutesUntilWork(c.job, false, c.clock), c.minutes)
        << c.clock.hour << ":" << c.clock.minute << " day " << c.clock.day;
  // The part-time schedule: 16:00 for 4 hours.
  EXPECT_EQ(CareerDataManager::GetMinutesUntilWork(day, true, {15, 0, 2}), 60);
  EXPECT_EQ(CareerDataManager::GetWorkDuration(day, true), 4);
  // The car pool comes one hour before the start and the warning one hour before that: 8 and 7 for
  // a 9:00 shift, 21 for one at 22:00.
  EXPECT_EQ(CareerDataManager::GetCarpoolHour(day, false), 8);
  EXPECT_EQ(CareerDataManager::GetCarpoolHour(night, false), 21);
  EXPECT_EQ(CareerDataManager::GetCarpoolWarningHour(day, false), 7);
}

// A schedule without any work day is a week ahead; days the stored vector lacks are off.
TEST(CareerDataManagerTest, SchedulesWithFewDays) {
  // The first job stores seven days that are all off, the second a vector of only three days. Both
  // must be answered without reading past the vector. With no work day at all the result is the
  // start hour one week on: 10080 - 600 + 540 = 10020, which stays below kNoWork.
  std::vector<CareerImage::CareerSpec> careers = {CareerTest::Career(1, 2)};
  careers[0].jobs[0].workDays = {0, 0, 0, 0, 0, 0, 0};
  careers[0].jobs[1].workDays = {0, 1, 0};  // Tuesday only
  CareerTest::CareerImageHolder holder(careers);
  const Job* never = holder.Data().GetJob(1, 0);
  const Job* tuesday = holder.Data().GetJob(1, 1);
  EXPECT_EQ(CareerDataManager::GetMinutesUntilWork(never, false, {10, 0, 3}), 1440 * 7 - 600 + 540);
  EXPECT_EQ(CareerDataManager::GetMinutesUntilWork(tuesday, false, {10, 0, 1}), -60);
  EXPECT_EQ(CareerDataManager::GetMinutesUntilWork(tuesday, false, {10, 0, 2}),
            6 * 1440 - 600 + 540);
  EXPECT_FALSE(CareerDataManager::IsWorkDay(tuesday, false, 5));
  EXPECT_FALSE(CareerDataManager::IsWorkDay(tuesday, false, 7));
  // Two hours and more after this week's shift began on day 1, the next one is 8580 minutes ahead,
  // which lands on day 1 of the following week.
  EXPECT_EQ(CareerDataManager::GetNextDayOfWork(tuesday, false, {10, 0, 2}), 1);
  // The shift is 90 minutes away, inside the two hours of warning. Since day 1 is the only work
  // day, the answer is 1 whether this week's shift or the next one is meant.
  EXPECT_EQ(CareerDataManager::GetNextDayOfWork(tuesday, false, {7, 30, 1}), 1);
}

// The next day of work skips a shift that is less than the warning time away: at 6:00 the 9:00
// shift still counts, at 8:00 it does not and day 2 is given. The meal is a time of day that wraps
// round midnight. At 14:00 the 13:00 meal is past, so 23 hours or 1380 minutes remain, and from
// 23:30 to 2:00 it is 150 minutes.
TEST(CareerDataManagerTest, NextDayOfWorkAndMealTime) {
  CareerTest::CareerImageHolder holder;
  const Job* day = holder.Data().GetJob(1, 0);
  const Job* night = holder.Data().GetJob(2, 0);
  EXPECT_EQ(CareerDataManager::GetNextDayOfWork(day, false, {6, 0, 1}), 1);     // 180 minutes
  EXPECT_EQ(CareerDataManager::GetNextDayOfWork(day, false, {20, 0, 1}), 2);    // tomorrow
  EXPECT_EQ(CareerDataManager::GetNextDayOfWork(day, false, {20, 0, 4}), 0);    // Monday
  EXPECT_EQ(CareerDataManager::GetNextDayOfWork(day, false, {8, 0, 1}), 2);     // inside warning
  EXPECT_EQ(CareerDataManager::GetNextDayOfWork(night, false, {19, 0, 1}), 1);  // before warn
  // The middle of the shift: 13:00, and 2:00 for the night shift.
  EXPECT_EQ(CareerDataManager::GetMealTimeTicks(day, false, {12, 0, 1}),
            60 * cSimulator::TICKS_PER_MINUTE);
  EXPECT_EQ(CareerDataManager::GetMealTimeTicks(day, false, {14, 0, 1}),
            1380 * cSimulator::TICKS_PER_MINUTE);
  EXPECT_EQ(CareerDataManager::GetMealTimeTicks(night, false, {23, 30, 1}),
            150 * cSimulator::TICKS_PER_MINUTE);
}

// The daily goal is action 0's share of the shift; an action 0 that takes no time (or none at all)
// gives no goal instead of a division by zero.
TEST(CareerDataManagerTest, DailyGoal) {
  // Level 0 keeps the usual actions, level 1 has an action 0 of zero hours and level 2 has no
  // actions. The first gives the normal goal and the other two must give 0. The part-time goal is
  // half the full-time one because the goal grows with the length of the shift.
  std::vector<CareerImage::CareerSpec> careers = {CareerTest::Career(1, 3)};
  careers[0].jobs[1].actions[0].hours = 0.0f;
  careers[0].jobs[2].actions.clear();
  CareerTest::CareerImageHolder holder(careers);
  EXPECT_EQ(CareerDataManager::GetDailyGoal(holder.Data().GetJob(1, 0), false), 24);  // 10 * 2.4
  EXPECT_EQ(CareerDataManager::GetDailyGoal(holder.Data().GetJob(1, 0), true), 12);
  EXPECT_EQ(CareerDataManager::GetDailyGoal(holder.Data().GetJob(1, 1), false), 0);
  EXPECT_EQ(CareerDataManager::GetDailyGoal(holder.Data().GetJob(1, 2), false), 0);
  EXPECT_EQ(CareerDataManager::GetCareerActionTicks(
                CareerDataManager::GetAction(holder.Data().GetJob(1, 0), 0)),
            2 * cSimulator::TICKS_PER_HOUR);
  EXPECT_EQ(CareerDataManager::GetCareerActionTicks(
                CareerDataManager::GetAction(holder.Data().GetJob(1, 1), 0)),
            0);
}

TEST(CareerDataManagerTest, BehaviourTreeData) {
  // At 8:00 on a work day the 9:00 shift is 60 minutes away, which is the value expected for kind
  // 26 below.
  const WorkClock clock{8, 0, 1};
  {
    // A career with fewer levels answers false for a level it lacks.
    CareerTest::CareerImageHolder shortCareer({CareerTest::Career(1, 2)});
    short value = -1;
    EXPECT_FALSE(shortCareer.Data().GetBehCareerData(1, 5, 1, &value, clock));
    // Kind 0 asks for the number of levels, so it is answered even for level 5 of a career that
    // has two.
    EXPECT_TRUE(shortCareer.Data().GetBehCareerData(1, 5, 0, &value, clock));
    EXPECT_EQ(value, 2);
  }
  CareerTest::CareerImageHolder holder;
  const CareerDataManager& data = holder.Data();
  struct Case {
    int level, kind;
    bool ok;
    short value;
  };
  // Rows marked false expect -1, the value set before each call, because a refused question must
  // leave the output alone. Kinds 12 to 15 give the start hour and length of the full-time shift
  // (9 and 8) and of the part-time one (16 and 4). Kinds 31 and 32 repeat the two daily goals, 24
  // and 12.
  const std::vector<Case> cases = {
      {12, 0, true, 10},  // the number of levels, for any level
      {10, 1, false, -1}, {-1, 1, false, -1}, {3, 33, false, -1},
      {3, 1, true, 40},   {3, 2, true, 103},  {3, 12, true, 9},   {3, 13, true, 8},
      {3, 14, true, 16},  {3, 15, true, 4},   {3, 17, true, -2},  {3, 23, true, 0x5678},
      {3, 24, true, 1},   {0, 24, true, 0},   {3, 25, true, 15},  {3, 26, true, 60},
      {3, 27, true, 77},  {3, 28, true, 2},   {3, 29, true, 480}, {3, 31, true, 24},
      {3, 32, true, 12},
  };
  for (const Case& c : cases) {
    short value = -1;
    EXPECT_EQ(data.GetBehCareerData(1, c.level, c.kind, &value, clock), c.ok)
        << "level " << c.level << " kind " << c.kind;
    EXPECT_EQ(value, c.value) << "level " << c.level << " kind " << c.kind;
  }
}

// Skills are gathered without duplicates and added to the caller's list, so an unknown career
// leaves the list as it was. Skill names are compared with their case. The constants are numbered
// 0 to 30, which makes 31 the first index that is refused.
TEST(CareerDataManagerTest, SkillsAndConstants) {
  CareerTest::CareerImageHolder holder;
  std::vector<int> skills;
  holder.Data().GetSkillsRelatedToCareer(1, skills);
  EXPECT_EQ(skills, std::vector<int>{7}) << "Logic, once for all ten levels";
  holder.Data().GetSkillsRelatedToCareer(3, skills);  // no row: unchanged
  EXPECT_EQ(skills.size(), 1u);
  EXPECT_TRUE(holder.Data().IsSkillRelatedToCareer(1, 7));
  EXPECT_FALSE(holder.Data().IsSkillRelatedToCareer(1, 1));
  int skill = -1;
  EXPECT_TRUE(CareerDataManager::GetSkillFromName("KiteSurfing", &skill));
  EXPECT_EQ(skill, 11);
  EXPECT_FALSE(CareerDataManager::GetSkillFromName("kitesurfing", &skill));
  short value = 0;
  EXPECT_TRUE(CareerDataManager::GetCareerConstant(9, &value));
  EXPECT_EQ(value, -300);
  EXPECT_TRUE(CareerDataManager::GetCareerConstant(12, &value));
  EXPECT_EQ(value, 60);
  EXPECT_FALSE(CareerDataManager::GetCareerConstant(31, &value));
  // The bonus table's corners and its edges; skill levels outside 0 to 10 give none.
  struct Bonus {
    int job, skill, bonus;
  };
  // The rows sit on both sides of each step of the table, for instance skill levels 6 and 7 at job
  // level 9, where -10 turns into 0.
  for (const Bonus& b : std::vector<Bonus>{{0, 0, 0},   {0, 1, 0},   {0, 2, 10},   {0, 10, 90},
                                           {9, 0, -70}, {9, 6, -10}, {9, 7, 0},    {9, 10, 0},
                                           {5, 2, -10}, {5, 3, 0},   {5, 7, 10},   {0, 11, 0},
                                           {3, -1, 0},  {10, 5, 0}})
    EXPECT_EQ(CareerDataManager::SkillBonus(b.job, b.skill), b.bonus) << b.job << "/" << b.skill;
}

// Fields 32 and 49 hold the full-time career and level, 54 its excused flag and 83 the part-time
// career. The full-time job stays excused from the middle of the test on, so a later true can come
// only from the part-time job.
TEST(CareerDataManagerTest, ShouldBeAtWork) {
  CareerTest::CareerImageHolder holder;
  Neighbor person;
  person.SetNeighborPersonData(32, 1);
  person.SetNeighborPersonData(49, 3);
  EXPECT_TRUE(holder.Data().ShouldBeAtWork(&person, {10, 0, 1}));
  EXPECT_FALSE(holder.Data().ShouldBeAtWork(&person, {8, 0, 1}));
  EXPECT_FALSE(holder.Data().ShouldBeAtWork(&person, {10, 0, 5}));  // Saturday
  person.SetNeighborPersonData(54, 1);                                // excused today
  EXPECT_FALSE(holder.Data().ShouldBeAtWork(&person, {10, 0, 1}));
  // The part-time job counts too.
  person.SetNeighborPersonData(83, 2);
  // 23:00 lies inside career 2's full-time night shift, so false here proves that the part-time
  // schedule is the one used.
  EXPECT_FALSE(holder.Data().ShouldBeAtWork(&person, {23, 0, 1}));
  EXPECT_TRUE(holder.Data().ShouldBeAtWork(&person, {17, 0, 1}));
  person.SetNeighborPersonData(65, 10);  // maternity leave
  EXPECT_FALSE(holder.Data().ShouldBeAtWork(&person, {17, 0, 1}));
  EXPECT_FALSE(holder.Data().ShouldBeAtWork(nullptr, {17, 0, 1}));
}

TEST(CareerDataManagerTest, WorkerListsHoldEachPersonOnce) {
  CareerTest::CareerImageHolder holder;
  CareerDataManager& data = holder.Data();
  Neighborhood town;
  auto* a = new Neighbor(Neighbor::kAdult);
  a->SetGUID(101);
  auto* b = new Neighbor(Neighbor::kAdult);
  b->SetGUID(102);
  town.GetNeighborList().Slots().push_back(a);
  town.GetNeighborList().Slots().push_back(b);
  // Adding the same person three times must leave one entry, and the order of joining is kept.
  for (int i = 0; i < 3; ++i) data.AddWorker(a, 1);
  data.AddWorker(b, 1);
  data.AddWorker(b, 0);  // career 0 has no list
  data.AddWorker(nullptr, 1);
  std::vector<int32_t> workers;
  data.GetCareerWorkerList(1, workers);
  EXPECT_EQ(workers, (std::vector<int32_t>{101, 102}));
  EXPECT_FALSE(data.HasWorkerList(0));
  // The check sets apart the persons whose full-time career is another one, or who are gone.
  a->SetNeighborPersonData(32, 1);
  // Being listed in career 2 does not take the person off the list of career 1. The check goes by
  // field 32, which says 1 for the first person and was not set for the second, so the second is
  // the one reported.
  data.AddWorker(a, 2);
  EXPECT_EQ(data.CheckWorkers(1), std::vector<int32_t>{102});
  data.RemoveWorker(a, 1);
  workers.clear();
  data.GetCareerWorkerList(1, workers);
  EXPECT_EQ(workers, std::vector<int32_t>{102});
  town.GetNeighborList().DeleteAll();
}

// Career 3 gains and loses its one worker, so an empty list is written too and its entry has to
// survive the round trip. The negative GUID checks that the sign is kept. The size is 4 bytes for
// the number of entries, 12 for each entry and 4 for each GUID: 4 + 20 + 12 = 36.
TEST(CareerDataManagerTest, WorkerListsStream) {
  CareerTest::CareerImageHolder holder;
  CareerDataManager& data = holder.Data();
  Neighbor a, b;
  a.SetGUID(101);
  b.SetGUID(-7);
  data.AddWorker(&a, 1);
  data.AddWorker(&b, 1);
  data.AddWorker(&b, 3);
  data.RemoveWorker(&b, 3);
  const std::vector<uint8_t> bytes = GoalsStreamTest::Write(data, 223);
  // Two entries: career 1 with two GUIDs, career 3 with an empty list.
  ASSERT_EQ(bytes.size(), 4u + (12 + 8) + (12));
  EXPECT_EQ(bytes[4 + 4 + 2], 1) << "the career id in the upper half of its word";
  CareerDataManager other;
  // Reading twice leaves one copy of each GUID: the read list replaces the held one.
  ASSERT_TRUE(GoalsStreamTest::Read(other, bytes, 223));
  ASSERT_TRUE(GoalsStreamTest::Read(other, bytes, 223));
  std::vector<int32_t> workers;
  other.GetCareerWorkerList(1, workers);
  EXPECT_EQ(workers, (std::vector<int32_t>{101, -7}));
  EXPECT_EQ(GoalsStreamTest::Write(other, 223), bytes);
  // Counts past the data fail the read.
  std::vector<uint8_t> damaged = bytes;
  // Byte 12 is the low byte of the first list's count, so 2 becomes 127 GUIDs, far more than the
  // 36 bytes can hold.
  damaged[12] = 0x7F;
  EXPECT_FALSE(GoalsStreamTest::Read(other, damaged, 223));
  damaged = bytes;
  // Byte 3 is the top byte of the number of entries, which turns 2 into more than a thousand
  // million.
  damaged[3] = 0x40;
  EXPECT_FALSE(GoalsStreamTest::Read(other, damaged, 223));
}

}  // namespace
