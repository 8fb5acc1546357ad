/*
 * Drives a person's career through a whole life in a small test town: joining and leaving jobs,
 * level changes, coworkers and bosses, the hours at work, school grades and saving. A test calls
 * the career manager of one person and then reads numbered person data fields, notifications, the
 * lists of other persons or a byte stream. The clock, the selected person, the player's household
 * and the screens are replaced by test doubles, partly held in globals that the fixture resets. A
 * work day needs a fixed order: join a job, mark the person as at work in field 52, set the time,
 * then call AtWorkUpdate.
 */
#include "game/simulator/goals/CareerManager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/simulator/goals/CarPool.h"
#include "game/simulator/goals/CareerTestBits.h"
#include "game/simulator/goals/GoalsStreamTestBits.h"
#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/goals/TownProgressionManager.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/InteractionReport.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/social/SocialManager.h"
#include "game/simulator/social/SocialTestBits.h"
#include "platform/libc/libc.h"
#include "tools/quickdata/MoodletTableWriter.h"
#include "tools/resindex/ByteWriter.h"

namespace {

using Simulation::Careers::CareerDataManager;
using Simulation::Careers::CareerManager;

// The screens of the work day as a test sees them.
struct RecordingFlow : GameFlowService {
  bool HasCareerActionScreen() override { return screen; }
  // Keeps the career's answer interface so that a test can reply later in the player's place, as
  // the stay-late test does with CareerActionAccept.
  bool StartCareerAction(CareerActionAnswers* a, short, short, bool) override {
    answers = a;
    ++started;
    return true;
  }
  void NotifyCareerAction(int notice) override { notices.push_back(notice); }
  bool OfferCareerAction(short index) override {
    offered.push_back(index);
    return screen;
  }
  // Stores the callback instead of answering, so the question stays open until the test calls it.
  // That allows checks of the state while the question is pending.
  bool ShowYesNoQuestion(const char* text, void (*answer)(void*, int), void* context) override {
    questions.push_back(text);
    callback = answer;
    callbackContext = context;
    return true;
  }
  // Stands for both "a screen exists" and "the offer was shown", since HasCareerActionScreen and
  // OfferCareerAction return the same flag.
  bool screen = true;
  CareerActionAnswers* answers = nullptr;
  int started = 0;
  std::vector<int> notices;
  std::vector<short> offered;
  std::vector<std::string> questions;
  void (*callback)(void*, int) = nullptr;
  void* callbackContext = nullptr;
};

// The service lambdas installed by the fixture capture nothing and read these two globals, so a
// test can change the selected person or household at any point without installing the services
// again.
Neighbor* s_careerSelected = nullptr;
int s_playerFamily = -1;

// Careers 1 (9:00 to 17:00, part-time 16:00 to 20:00), 2 (a night shift from 22:00), 3 (part-time
// from 0:00 for 4 hours; its action 3 takes no time), 4 (school), 5 and 6; a Charisma skill whose
// levels take 10 points each.
std::vector<CareerImage::CareerSpec> ManagerCareers() {
  std::vector<CareerImage::CareerSpec> careers = CareerTest::Careers();
  CareerImage::CareerSpec midnight = CareerTest::Career(3);
  // Every level gets the midnight shift, so a test may join career 3 part-time at whichever level
  // it likes and still get the same hours.
  for (CareerImage::JobSpec& job : midnight.jobs) {
    job.partTimeStartHour = 0;
    job.actions[3].hours = 0.0f;
  }
  careers.push_back(midnight);
  careers.push_back(CareerTest::Career(5));
  careers.push_back(CareerTest::Career(6));
  return careers;
}

// Builds a table with one row of 80 bytes, and the writes must add up to the row size passed to
// AddTable: 1 + 7 + 7 + 5 + 40 + 5 + 3 + 12 = 80. A field added or dropped here has to be balanced
// against that number.
std::vector<uint8_t> CharismaImage() {
  ByteWriter w;
  w.U8(Simulation::Skills::kCharisma);
  for (int i = 0; i < 7; ++i) w.U8(0);
  for (int i = 0; i < 7; ++i) w.U8(i == 0 ? 1 : 0);
  w.U8(0).U8(10).U8(10).U8(0).U8(0);
  for (int i = 0; i < 10; ++i) w.U32(10);
  for (int i = 0; i < 5; ++i) w.U8(1);
  w.U8(0).U8(0).U8(0).U32(0).U32(0).U32(0);
  QuickdataImageBuilder b;
  b.AddTable("SkillsData", 80, {{"s100", w.take(), {}}});
  return b.Build();
}

// Gives each test a person with GUID 100 and no job, a set of careers, a Charisma skill table and
// a recording flow. The constructor swaps several process-wide hooks and tables, and the
// destructor puts them back, so anything global added to one needs its counterpart in the other.
class CareerManagerTest : public SocialTestBase {
 protected:
  CareerManagerTest() : holder(ManagerCareers()) {
    m_saved = GetHouseholdServices();
    // Starts from a copy of the current services, so the two selection hooks are replaced and the
    // rest keep working as the base fixture set them.
    HouseholdServices services = m_saved;
    services.selectedNeighbor = [] { return s_careerSelected; };
    services.selectedFamilyNumber = [] { return s_playerFamily; };
    m_services = services;
    // The member is registered and not the local copy, which ends with the constructor.
    SetHouseholdServices(&m_services);
    m_previousFlow = SetGameFlowService(&flow);
    // The image has to be on the test disc before the file is opened, and the file has to be
    // loaded before the skill table is built from it.
    m_skillDisc.Write("skills.bin", CharismaImage());
    m_skillFile =
        ENgcFile::Creator(nullptr, "skills.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
    EXPECT_TRUE(m_skillFile != nullptr && m_skillDb.Load(m_skillFile, 0));
    Simulation::Skills::SkillManager::CreateSkillTable(&m_skillDb);
    record = Person(100);
    // 6:00 is three hours before the 9:00 shift of career 1, so joining it at this time does not
    // excuse the person from the first shift. A start time of 7:00 or later would set field 54 in
    // tests that do not expect it.
    world.simulator.SetGameTime(2010, 1, 2, 6, 0, 0);  // day 0 of the week, 6:00
    world.simulator.ReleasePause();
  }
  ~CareerManagerTest() override {
    Simulation::Skills::SkillManager::DestroySkillTable();
    // A failed open is reported by EXPECT_TRUE, which does not stop the constructor, so the
    // pointer can still be null here.
    if (m_skillFile != nullptr) m_skillFile->Destroy();
    SetGameFlowService(m_previousFlow);
    SetHouseholdServices(&m_saved);
    // These statics outlive the fixture. Left as they are, a selected person, a selection hook or
    // a dialog result would carry over into the next test.
    s_careerSelected = nullptr;
    s_playerFamily = -1;
    CareerManager::sSpawnCareerSelection = nullptr;
    cXObject::sbModalDialogDisplayed = false;
    cXObject::overrideDialogReturnCode = kTreeHalt;
  }
  CareerManager& Career() { return *record->GetCareerManager(); }
  static CareerManager& CareerOf(Neighbor* p) { return *p->GetCareerManager(); }
  // Reads a field of the test person by its raw number. The full-time job uses 32 for the career,
  // 49 for the level, 57 for the promotion meter, 58 for the boss meter and 59 for the coworker
  // meter. The part-time job has its own fields, among them 83 for the career, 84 for the level,
  // 88 for the boss meter and 89 for the coworker meter.
  short Field(int i) const { return record->GetNeighborPersonData(i); }
  // Sets the clock directly within January 2010 and runs no ticks, so nothing happens to the
  // career until the test calls an update. The default day 2 is the fixture's first day of the
  // week.
  void SetTime(int hour, int minute, int day = 2) {
    world.simulator.SetGameTime(2010, 1, short(day), short(hour), short(minute), 0);
  }
  // A household of the town with its members.
  Family* Household(std::initializer_list<Neighbor*> members) {
    Family* family = town.MakeNewFamily();
    for (Neighbor* member : members) {
      // The link is made in both directions, because the family keeps the member's GUID while the
      // member keeps a pointer to the family.
      family->AddMember(member->GetGUID());
      member->SetFamily(family);
    }
    return family;
  }
  // The order relative to JoinCareer matters: a job joined after this call gets its coworkers and
  // boss picked for it, so a test that wants to place the boss by hand joins first and calls this
  // later.
  void MakePlayerHousehold(Family* family) { s_playerFamily = family->GetNumber(); }

  CareerTest::CareerImageHolder holder;
  RecordingFlow flow;
  Neighbor* record = nullptr;
  DVDTestDisc m_skillDisc;  // the disc of the skill and moodlet images

 private:
  HouseholdServices m_saved;
  HouseholdServices m_services;
  GameFlowService* m_previousFlow = nullptr;

  EFile* m_skillFile = nullptr;
  ERQuickdata m_skillDb;
};

// ---- Joining, leaving, levels ------------------------------------------------------------------

TEST_F(CareerManagerTest, JoiningAndLeavingKeepTheJobInThePersonData) {
  // The last argument picks the slot, false for the full-time job and true for the part-time one.
  // One person can hold both at once, here in careers 1 and 2.
  EXPECT_TRUE(Career().JoinCareer(1, 3, false));
  EXPECT_TRUE(Career().JoinCareer(2, 2, true));
  EXPECT_EQ(Field(32), 1);
  EXPECT_EQ(Field(49), 3);
  EXPECT_EQ(Field(60), 24) << "the daily goal";
  EXPECT_EQ(Field(83), 2);
  EXPECT_EQ(Field(84), 2);
  EXPECT_EQ(record->GetWishesManager()->GetLastNotification().type, 43570u);
  EXPECT_EQ(record->GetSocialManager()->GetTopics().back().first, 112);
  std::vector<int32_t> workers;
  holder.Data().GetCareerWorkerList(1, workers);
  EXPECT_EQ(workers, std::vector<int32_t>{100});
  EXPECT_NE(Career().GetJobCarPool(false), nullptr);
  EXPECT_EQ(Career().GetTotalHourlySalary(false), 40);
  // A held slot, an unknown career and levels past the slot's top are refused.
  EXPECT_FALSE(Career().JoinCareer(5, 0, false));
  // Empties the part-time slot, so the refusals that follow come from the career number and the
  // level and not from a held slot.
  Career().LeaveCareer(0, true);
  EXPECT_EQ(Career().GetJobCarPool(true), nullptr);
  EXPECT_FALSE(Career().JoinCareer(0, 0, true));
  EXPECT_FALSE(Career().JoinCareer(7, 0, true)) << "no such career";
  // Level 3 is refused and level 2 accepted below, so the part-time slot tops out at level 2.
  EXPECT_FALSE(Career().JoinCareer(5, 3, true));
  EXPECT_FALSE(Career().JoinCareer(5, -1, true));
  EXPECT_TRUE(Career().JoinCareer(5, 2, true));
  EXPECT_FALSE(Career().JoinCareer(5, 10, false));
  // Leaving clears the slot, the worker list and remembers the job.
  EXPECT_TRUE(Career().LeaveCareer(1, false));
  EXPECT_EQ(Field(32), 0);
  EXPECT_EQ(Field(49), 0);
  workers.clear();
  holder.Data().GetCareerWorkerList(1, workers);
  EXPECT_TRUE(workers.empty());
  // The slot is already empty, so a second leave has nothing to end and reports false.
  EXPECT_FALSE(Career().LeaveCareer(0, false));
  // The history entry is checked with ASSERT because the next line dereferences it.
  ASSERT_NE(Career().GetJobHistoryForCareer(1, false), nullptr);
  EXPECT_EQ(Career().GetJobHistoryForCareer(1, false)->leaveType, 1);
}

// Rejoining a career starts below the level left: one lower after quitting or retiring, two after
// being fired, never below 0; the history keeps one entry a career.
TEST_F(CareerManagerTest, RejoiningStartsBelowTheLevelLeft) {
  struct Case {
    short level;
    int leaveType;
    short rejoin;
  };
  // Leave type 0 is quitting, 1 being fired and 2 retiring. Level 5 fired gives 5 - 2 = 3, level 7
  // retired gives 7 - 1 = 6, and level 1 fired would give -1 and is held at 0. Type 3 from level 6
  // gives 0, so that way of leaving keeps nothing of the level.
  for (const Case& c : std::vector<Case>{{5, 0, 4}, {5, 1, 3}, {1, 1, 0}, {0, 0, 0}, {6, 3, 0},
                                         {7, 2, 6}}) {
    // A fresh person for each case keeps the job history of one case from deciding the level of
    // the next.
    Neighbor person;
    CareerManager& career = *person.GetCareerManager();
    ASSERT_TRUE(career.JoinCareer(3, c.level, false));
    ASSERT_TRUE(career.LeaveCareer(c.leaveType, false));
    EXPECT_EQ(career.GetJobLevelIfJoiningCareer(3, false), c.rejoin)
        << c.level << " left by " << c.leaveType;
  }
  // Career 3 is left, then career 6, then career 3 again. The history ends with two entries and
  // career 3 at index 1 with level 2, so leaving a career again replaces its older entry and puts
  // it at the end.
  ASSERT_TRUE(Career().JoinCareer(3, 4, false));
  ASSERT_TRUE(Career().LeaveCareer(0, false));
  ASSERT_TRUE(Career().JoinCareer(6, 1, false));
  ASSERT_TRUE(Career().LeaveCareer(0, false));
  ASSERT_TRUE(Career().JoinCareer(3, 2, false));
  ASSERT_TRUE(Career().LeaveCareer(1, false));
  ASSERT_EQ(Career().GetJobHistory().size(), 2u);
  EXPECT_EQ(Career().GetJobHistory()[1].careerId, 3);
  EXPECT_EQ(Career().GetJobHistory()[1].jobLevel, 2);
}

// The careers a person may join: all but school and its own full-time career, each at the level
// it would rejoin; a part-time job does not take its career off the list.
TEST_F(CareerManagerTest, AvailableJobsLeaveOutSchoolAndTheFullTimeCareer) {
  // The second map starts with a marker entry, so a write or a clear by the call would show up.
  std::map<short, short> jobs, others{{9, 9}};
  Career().GetAvailableJobs(jobs, others);
  EXPECT_EQ(jobs, (std::map<short, short>{{1, 0}, {2, 0}, {3, 0}, {5, 0}, {6, 0}}));
  EXPECT_EQ(others, (std::map<short, short>{{9, 9}})) << "the second map is not touched";
  // Level 6 left by quitting gives 6 - 1 = 5, the level expected for career 2 in the second list.
  // The part-time job joined in career 2 at level 0 does not change that offer.
  ASSERT_TRUE(Career().JoinCareer(2, 6, false));
  ASSERT_TRUE(Career().LeaveCareer(0, false));  // quit: back one level below
  ASSERT_TRUE(Career().JoinCareer(1, 3, false));
  ASSERT_TRUE(Career().JoinCareer(2, 0, true));
  jobs.clear();
  Career().GetAvailableJobs(jobs, others);
  EXPECT_EQ(jobs, (std::map<short, short>{{2, 5}, {3, 0}, {5, 0}, {6, 0}}));
}

TEST_F(CareerManagerTest, APersonRetiresOnceAndLosesThePensionWhenRejoining) {
  ASSERT_TRUE(Career().JoinCareer(6, 9, false));
  EXPECT_TRUE(Career().LeaveCareer(2, false));
  EXPECT_EQ(Field(71), 6);
  EXPECT_EQ(Field(51), 45) << "the pension of the level left";
  EXPECT_EQ(record->GetWishesManager()->GetLastNotification().type, 50106u);
  ASSERT_TRUE(Career().JoinCareer(3, 1, false));
  // The second retirement is refused as a whole: the call returns false and the person still holds
  // career 3, which then has to be left by quitting.
  EXPECT_FALSE(Career().LeaveCareer(2, false));
  EXPECT_EQ(Field(32), 3);
  EXPECT_EQ(Field(51), 45) << "another career keeps the pension";
  ASSERT_TRUE(Career().LeaveCareer(0, false));
  // Rejoining the career the pension comes from, recorded in field 71, sets the pension back to 0.
  ASSERT_TRUE(Career().JoinCareer(6, 0, false));
  EXPECT_EQ(Field(51), 0);
}

// Joining when the shift is at most two hours away excuses the person from it.
TEST_F(CareerManagerTest, JoiningJustBeforeTheShiftExcusesIt) {
  SetTime(7, 30);  // 90 minutes before 9:00
  ASSERT_TRUE(Career().JoinCareer(1, 0, false));
  EXPECT_EQ(Field(54), 1);
  // At 7:00 the 16:00 part-time shift is still nine hours away, so field 86, the part-time
  // counterpart of field 54, stays 0.
  SetTime(7, 0);  // exactly two hours
  ASSERT_TRUE(Career().JoinCareer(1, 0, true));
  EXPECT_EQ(Field(86), 0) << "the part-time shift is at 16:00";
  // The limit is tested on a new person, because the first one already holds a full-time job and
  // could not join again. Exactly two hours still counts as excused.
  Neighbor other;
  ASSERT_TRUE(other.GetCareerManager()->JoinCareer(1, 0, false));
  EXPECT_EQ(other.GetNeighborPersonData(54), 1);
  SetTime(6, 0);  // three hours
  Neighbor early;
  ASSERT_TRUE(early.GetCareerManager()->JoinCareer(1, 0, false));
  EXPECT_EQ(early.GetNeighborPersonData(54), 0);
  // The new day clears it for the next shift, outside a running shift.
  SetTime(23, 0);
  record->DayPassed();
  EXPECT_EQ(Field(54), 0);
}

TEST_F(CareerManagerTest, PromotionAndDemotion) {
  ASSERT_TRUE(Career().JoinCareer(6, 4, false));
  // Fills everything a level change has to wipe: the meter, the completed actions and the raise
  // already asked for. Without these values the checks for an empty state would prove nothing.
  record->SetNeighborPersonData(57, 300);  // the promotion meter
  Career().GetJobPeople(false).completedActions = {2};
  Career().SetRaiseAsked(false, true);
  Career().UpdateJobLevel(5, false);
  EXPECT_EQ(Field(49), 5);
  EXPECT_EQ(Field(57), 0);
  EXPECT_TRUE(Career().GetJobPeople(false).completedActions.empty());
  EXPECT_FALSE(Career().GetJobPeople(false).raiseAsked);
  EXPECT_EQ(record->GetWishesManager()->GetLastNotification().type, 63116u);
  EXPECT_EQ(record->GetWishesManager()->GetLastNotification().param2, 6);
  // Going 5 to 3 and 3 to 2 counts two demotions in field 61, and the promotion to 9 resets the
  // count to 0.
  Career().UpdateJobLevel(3, false);
  Career().UpdateJobLevel(2, false);
  EXPECT_EQ(Field(61), 2) << "demotions in a row";
  Career().UpdateJobLevel(9, false);
  EXPECT_EQ(Field(61), 0);
  EXPECT_EQ(record->GetWishesManager()->GetLastNotification().type, 22087u);
  // The next three calls must change nothing: the level already held, level 10 above the top level
  // 9, and a part-time slot without a job. The unchanged count shows that none of them notified
  // the wishes either.
  const int heard = record->GetWishesManager()->GetNotificationCount();
  Career().UpdateJobLevel(9, false);
  Career().UpdateJobLevel(10, false);
  Career().UpdateJobLevel(1, true);
  EXPECT_EQ(Field(49), 9);
  EXPECT_EQ(Field(84), 0);
  EXPECT_EQ(record->GetWishesManager()->GetNotificationCount(), heard);
}

// Two careers at the top level in one household are a milestone of the town.
TEST_F(CareerManagerTest, TwoTopCareersInAHouseholdNotifyTheTown) {
  Simulation::TownProgressionManager progress;
  // The global is pointed at a local object before any level changes, because the milestone is
  // reported through it.
  Globs::pTownProgressionManager = &progress;
  Neighbor* partner = Person(101);
  Household({record, partner});
  ASSERT_TRUE(CareerOf(partner).JoinCareer(5, 9, false));
  // The person joins one level below the top, so that the step to 9 goes through UpdateJobLevel,
  // the call whose effect on the town is under test.
  ASSERT_TRUE(Career().JoinCareer(5, 8, false));
  Career().UpdateJobLevel(9, false);
  EXPECT_TRUE(progress.GetHeardEvents().empty()) << "the same career twice";
  ASSERT_TRUE(Career().LeaveCareer(0, false));
  ASSERT_TRUE(Career().JoinCareer(6, 8, false));
  Career().UpdateJobLevel(9, false);
  ASSERT_EQ(progress.GetHeardEvents().size(), 1u);
  EXPECT_EQ(progress.GetHeardEvents()[0], Simulation::TownProgressionManager::kTwoTopCareers);
  // The progress object lives on this test's stack, so the global must be cleared before the
  // object goes out of scope.
  Globs::pTownProgressionManager = nullptr;
}

TEST_F(CareerManagerTest, TheRaiseNeedsEightyPercentOfTheMeter) {
  EXPECT_FALSE(Career().IsRaiseAvailableWhenAskedFor(false));
  ASSERT_TRUE(Career().JoinCareer(1, 2, false));
  // The meter tops out at 1000, so 80 percent is 800: 799 is refused and 800 accepted.
  record->SetNeighborPersonData(57, 799);
  EXPECT_FALSE(Career().IsRaiseAvailableWhenAskedFor(false));
  record->SetNeighborPersonData(57, 800);
  EXPECT_TRUE(Career().IsRaiseAvailableWhenAskedFor(false));
  // Having asked once blocks a further request even with a sufficient meter. A level change clears
  // the flag, as PromotionAndDemotion shows.
  Career().SetRaiseAsked(false, true);
  EXPECT_FALSE(Career().IsRaiseAvailableWhenAskedFor(false));
}

// The part-time shift 16:00 to 20:00 is worked from 15:01 to 20:00; a shift from 0:00 from 23:01
// (the hour before 0:00 is 23).
TEST_F(CareerManagerTest, WorkingThePartTimeJob) {
  ASSERT_TRUE(Career().JoinCareer(1, 0, true));
  EXPECT_FALSE(Career().IsWorkingPartTimeJob(16, 30)) << "not at work";
  record->SetNeighborPersonData(52, 1);
  struct Case {
    int hour, minute;
    bool working;
  };
  // The lower bound is exclusive and the upper one inclusive: one hour before 16:00 is 15:00,
  // which fails while 15:01 passes, and 20:00 passes while 20:01 fails.
  for (const Case& c : std::vector<Case>{{15, 0, false}, {15, 1, true}, {16, 0, true},
                                         {19, 59, true}, {20, 0, true}, {20, 1, false}})
    EXPECT_EQ(Career().IsWorkingPartTimeJob(c.hour, c.minute), c.working)
        << c.hour << ":" << c.minute;
  ASSERT_TRUE(Career().LeaveCareer(0, true));
  ASSERT_TRUE(Career().JoinCareer(3, 0, true));
  record->SetNeighborPersonData(52, 1);
  // The window runs over midnight, from after 23:00 to 4:00, so a plain "start before end"
  // comparison would reject all of it. The case at 12:00 makes sure that handling the wrap does
  // not accept the whole day.
  for (const Case& c : std::vector<Case>{{23, 0, false}, {23, 1, true}, {0, 0, true},
                                         {4, 0, true}, {4, 1, false}, {12, 0, false}})
    EXPECT_EQ(Career().IsWorkingPartTimeJob(c.hour, c.minute), c.working)
        << c.hour << ":" << c.minute;
}

// ---- Coworkers and boss ------------------------------------------------------------------------

TEST_F(CareerManagerTest, CoworkerAndBossListsAreMirrored) {
  Neighbor* a = Person(201);
  Neighbor* b = Person(202);
  ASSERT_TRUE(Career().JoinCareer(1, 2, false));
  ASSERT_TRUE(CareerOf(a).JoinCareer(1, 2, false));
  ASSERT_TRUE(CareerOf(b).JoinCareer(1, 5, false));
  // The same GUID is added twice and has to appear once. The person's own GUID and one that
  // belongs to nobody are ignored, which leaves just 201 in the list and 100 in the mirrored list
  // of the other person.
  Career().AddCoworker(201, false);
  Career().AddCoworker(201, false);
  Career().AddCoworker(100, false);  // oneself
  Career().AddCoworker(999, false);  // nobody
  EXPECT_EQ(Career().GetCoworkerGUIDs(false), std::vector<int32_t>{201});
  EXPECT_EQ(CareerOf(a).GetCoworkerGUIDs(false), std::vector<int32_t>{100});
  // Setting a boss also enters the person among that boss's subordinates, in the order of the
  // calls, which is why 100 comes before 201 in the check.
  Career().SetBoss(202, 1, false);
  CareerOf(a).SetBoss(202, 1, false);
  EXPECT_EQ(CareerOf(b).GetJobPeople(false).subordinates, (std::vector<int32_t>{100, 201}));
  EXPECT_TRUE(CareerOf(b).IsBossOf(record));
  // The boss leaves: its subordinates lose their boss; the person leaves: its coworker loses it.
  ASSERT_TRUE(CareerOf(b).LeaveCareer(0, false));
  EXPECT_EQ(Career().GetBossGUID(false), 0);
  EXPECT_EQ(Career().GetJobPeople(false).previousBoss, 202);
  EXPECT_FALSE(CareerOf(b).IsBoss());
  ASSERT_TRUE(Career().LeaveCareer(1, false));
  EXPECT_TRUE(CareerOf(a).GetCoworkerGUIDs(false).empty());
  EXPECT_TRUE(Career().GetCoworkerGUIDs(false).empty());
}

// In the player's household a job gets two to four coworkers and a boss above it; a promotion to
// the boss's own level replaces that boss by one above the new level.
TEST_F(CareerManagerTest, ThePlayersHouseholdGetsCoworkersAndABoss) {
  // The choice of coworkers and boss is random, so the seed makes a run repeatable. The checks use
  // ranges and either of two bosses, so they do not depend on which persons this seed picks.
  clib::srand(7);
  // Persons 300 and 301 will hold levels 4 and 7. Both are above the level 3 the test person joins
  // at, so either may become the boss.
  Neighbor* boss = Person(300);
  Neighbor* senior = Person(301);
  std::vector<Neighbor*> others;
  // These four hold no job, so the search for coworkers has to bring the chosen ones into career
  // 1.
  for (int32_t guid = 302; guid < 306; ++guid) others.push_back(Person(guid));
  Household({boss});
  Household({senior});
  Household({others[0], others[1], others[2], others[3]});
  ASSERT_TRUE(CareerOf(boss).JoinCareer(1, 4, false));
  ASSERT_TRUE(CareerOf(senior).JoinCareer(1, 7, false));
  // The household must belong to the player before the next line, because joining is the step that
  // picks the coworkers and the boss.
  MakePlayerHousehold(Household({record}));
  ASSERT_TRUE(Career().JoinCareer(1, 3, false));
  const std::vector<int32_t>& coworkers = Career().GetCoworkerGUIDs(false);
  EXPECT_GE(coworkers.size(), 2u);
  EXPECT_LE(coworkers.size(), 4u);
  for (int32_t guid : coworkers) {
    Neighbor* other = town.FindNeighborByGUID(guid);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(CareerOf(other).GetCareerID(false), 1) << "a coworker joined the career";
    EXPECT_TRUE(CareerOf(other).IsCoworkerOf(100, false));
  }
  const int32_t chosen = Career().GetBossGUID(false);
  ASSERT_TRUE(chosen == 300 || chosen == 301) << chosen;
  EXPECT_FALSE(Career().IsCoworkerOf(chosen, false));
  EXPECT_TRUE(CareerOf(town.FindNeighborByGUID(chosen)).IsBossOf(100, false));
}

TEST_F(CareerManagerTest, APromotionToTheBosssLevelReplacesTheBoss) {
  Neighbor* boss = Person(300);
  Neighbor* senior = Person(301);
  Household({boss});
  Household({senior});
  ASSERT_TRUE(CareerOf(boss).JoinCareer(5, 4, false));
  ASSERT_TRUE(CareerOf(senior).JoinCareer(5, 7, false));
  Family* home = Household({record});
  // Joined while the household is not yet the player's, so that no boss is picked at random and
  // SetBoss can place person 300.
  ASSERT_TRUE(Career().JoinCareer(5, 3, false));
  Career().SetBoss(300, 5, false);
  EXPECT_TRUE(CareerOf(boss).IsBossOf(100, false));
  MakePlayerHousehold(home);
  // At level 4 the person equals boss 300, so the one left above it is person 301 at level 7. This
  // makes the replacement predictable without a seed.
  Career().UpdateJobLevel(4, false);
  EXPECT_EQ(Career().GetBossGUID(false), 301);
  EXPECT_FALSE(CareerOf(boss).IsBossOf(100, false));
  EXPECT_TRUE(CareerOf(senior).IsBossOf(100, false));
  EXPECT_EQ(Career().GetJobPeople(false).previousBoss, 300);
}

// ---- The work day ------------------------------------------------------------------------------

// A person arriving 45 minutes before the shift stays; 61 minutes before, it is sent home.
TEST_F(CareerManagerTest, ArrivingEarly) {
  // AtWorkUpdate answers with one of three results throughout these tests: 2 while the person
  // stays at work, 1 when the shift has been worked to its end, and 0 when the person does not
  // belong there or leaves early.
  EXPECT_EQ(Career().AtWorkUpdate(), 0) << "no job";
  ASSERT_TRUE(Career().JoinCareer(1, 1, false));
  record->SetNeighborPersonData(52, 1);
  SetTime(8, 15);
  EXPECT_EQ(Career().AtWorkUpdate(), 2);
  EXPECT_EQ(Field(62), 1) << "arrived today";
  EXPECT_EQ(record->GetWishesManager()->GetLastNotification().type, 52225u);
  // 285 minutes after 8:15 is 13:00, the middle of the 9:00 to 17:00 shift.
  EXPECT_EQ(Career().GetMealCountdown(), 285 * cSimulator::TICKS_PER_MINUTE);
  EXPECT_TRUE(Career().GetCoworkersSetUpToday());
  // 61 minutes before the shift is outside the allowed hour. The update sends the person home and
  // also drops the mark that coworkers were set up today.
  SetTime(7, 59);
  EXPECT_EQ(Career().AtWorkUpdate(), 0);
  EXPECT_FALSE(Career().GetCoworkersSetUpToday());
  record->SetNeighborPersonData(65, 8);
  // 10:00 is well inside the shift, so the two results of 0 that follow come from the leave in
  // field 65 and from field 52, not from the hour.
  SetTime(10, 0);
  EXPECT_EQ(Career().AtWorkUpdate(), 0) << "on maternity leave";
  record->SetNeighborPersonData(65, 0);
  record->SetNeighborPersonData(52, 0);
  EXPECT_EQ(Career().AtWorkUpdate(), 0) << "not at work";
}

// The reporter installed below captures nothing, so its lines have to be gathered in a variable at
// namespace scope.
std::vector<std::string> s_reports;

// The career sends the person to its workplace from an hour before the shift, and the game's
// report hears the work day start and end.
TEST_F(CareerManagerTest, TheWorkplaceAndTheWorkDaysReport) {
  ASSERT_TRUE(Career().JoinCareer(1, 0, false));
  SetTime(7, 59);
  EXPECT_EQ(Career().GetWorkplaceToGoTo(), 0);
  SetTime(8, 0);
  EXPECT_EQ(Career().GetWorkplaceToGoTo(), 0x57524B01);
  SetTime(16, 59);
  EXPECT_EQ(Career().GetWorkplaceToGoTo(), 0x57524B01);
  record->SetNeighborPersonData(54, 1);
  EXPECT_EQ(Career().GetWorkplaceToGoTo(), 0) << "excused today";
  record->SetNeighborPersonData(54, 0);
  SetInteractionReporter([](const char* line) { s_reports.push_back(line); });
  s_reports.clear();
  record->SetNeighborPersonData(52, 1);
  EXPECT_EQ(Career().GetWorkplaceToGoTo(), 0) << "at work";
  SetTime(8, 30);
  // Two updates run during the shift, yet the expected report has one start line. The start is
  // written on arrival and not at each update.
  EXPECT_EQ(Career().AtWorkUpdate(), 2);
  EXPECT_EQ(Career().AtWorkUpdate(), 2);
  SetTime(17, 0);
  EXPECT_EQ(Career().AtWorkUpdate(), 1);
  record->SetNeighborPersonData(52, 0);
  EXPECT_EQ(Career().GetWorkplaceToGoTo(), 0) << "the day's shift is worked";
  // Uninstalled before the test ends, since the reporter is global and would go on collecting
  // lines from later tests.
  SetInteractionReporter(nullptr);
  EXPECT_EQ(s_reports, (std::vector<std::string>{"2010-01-02 08:30 work start Tuk 100 00000000 career 1",
                                                  "2010-01-02 17:00 work end Tuk 100 00000000 career 1"}));
}

// A person not steered by the player chooses by its traits: a workaholic always action 2, an
// easy-going one never 2 or 3, anyone else never 1.
TEST_F(CareerManagerTest, AutonomousActionsFollowTheTraits) {
  ASSERT_TRUE(Career().JoinCareer(1, 1, false));
  record->SetNeighborPersonData(52, 1);
  // With the boss meter at 50 action 2 is unlocked. If it were locked, its absence from a result
  // would say nothing about the traits.
  record->SetNeighborPersonData(58, 50);  // action 2 needs the boss meter at 20
  SetTime(10, 0);
  // Gathers the actions chosen in 200 rounds. Each round cancels the action it started, because
  // one running action blocks the next, and clears the completed list so that an action done once
  // per job cannot drop out of the choice.
  auto choices = [&] {
    std::set<short> seen;
    for (int i = 0; i < 200; ++i) {
      Career().ChooseAutonomousTukActions(Career().GetCurrentJob(false));
      seen.insert(Career().GetCurrentAction());
      Career().CareerActionCancel();
      Career().GetJobPeople(false).completedActions.clear();
    }
    return seen;
  };
  EXPECT_EQ(choices(), (std::set<short>{0, 2, 3}));
  Simulation::CommodityManager& traits = *record->GetCommodityManager();
  traits.AddCommodity(Simulation::CommodityKind(0x11000008));  // easy-going
  EXPECT_EQ(choices(), (std::set<short>{0, 1}));
  // The easy-going trait is still present, so this result also shows that the workaholic trait
  // wins when a person has both.
  traits.AddCommodity(Simulation::CommodityKind(0x11000034));  // workaholic
  EXPECT_EQ(choices(), (std::set<short>{2}));
  // The selected person's choice goes to the action screen instead.
  s_careerSelected = record;
  Career().ChooseAutonomousTukActions(Career().GetCurrentJob(false));
  EXPECT_EQ(flow.offered, std::vector<short>{2});
  EXPECT_FALSE(Career().IsActionInProgress());
}

// Actions take their length in ticks; a non-repeatable one is done once a job; a locked one
// cannot be started.
TEST_F(CareerManagerTest, CareerActionsRunAndComplete) {
  ASSERT_TRUE(Career().JoinCareer(1, 0, false));
  record->SetNeighborPersonData(52, 1);
  SetTime(10, 0);
  EXPECT_FALSE(Career().CareerActionAccept(2)) << "locked: boss meter below 20";
  // The jobs have four actions, numbered 0 to 3, so 4 is the first index out of range.
  EXPECT_FALSE(Career().CareerActionAccept(4)) << "no such action";
  ASSERT_TRUE(Career().CareerActionAccept(1));
  EXPECT_FALSE(Career().CareerActionAccept(0)) << "one at a time";
  EXPECT_EQ(Field(101), 1);
  // Action 1 lasts one hour. Stopping one tick short gives a progress of 1 - 1/TICKS_PER_HOUR and
  // an action that is still running at the update.
  for (int i = 0; i < cSimulator::TICKS_PER_HOUR - 1; ++i) world.simulator.SimulateOneTick();
  EXPECT_NEAR(Career().GetCareerActionProgress(), 1.0f - 1.0f / cSimulator::TICKS_PER_HOUR, 1e-4);
  EXPECT_EQ(Career().AtWorkUpdate(), 2);
  EXPECT_TRUE(Career().IsActionInProgress());
  world.simulator.SimulateOneTick();
  // The completion takes place in AtWorkUpdate and not in the tick, so the meters change with this
  // call: 5 on the promotion meter and 10 on the boss meter.
  EXPECT_EQ(Career().AtWorkUpdate(), 2);
  EXPECT_FALSE(Career().IsActionInProgress());
  EXPECT_EQ(Field(57), 5);
  EXPECT_EQ(Field(58), 10);
  EXPECT_EQ(Field(101), 0);
  // Twice more: the boss meter reaches 30 and unlocks action 2, which is done once.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(Career().CareerActionAccept(1));
    Career().ActionCompleted(Career().GetCurrentJob(false),
                             CareerDataManager::GetAction(Career().GetCurrentJob(false), 1), false);
  }
  ASSERT_TRUE(Career().CareerActionAccept(2));
  Career().ActionCompleted(Career().GetCurrentJob(false),
                           CareerDataManager::GetAction(Career().GetCurrentJob(false), 2), false);
  // Action 1 was completed three times and is not listed, so the list holds just the actions that
  // cannot be repeated.
  EXPECT_EQ(Career().GetJobPeople(false).completedActions, std::vector<short>{2});
  EXPECT_FALSE(Career().CareerActionAccept(2));
  // The part-time job of the same career may do it again.
  EXPECT_TRUE(Career().JoinCareer(1, 0, true));
  // Each slot has its own completed list and its own boss meter, so action 2 becomes valid for the
  // part-time job once field 88 reaches the required level.
  record->SetNeighborPersonData(88, 50);
  EXPECT_TRUE(Career().IsActionValid(2, true));
}

// An action that takes no time is whole from its start and completes at the next update.
TEST_F(CareerManagerTest, AnActionWithoutLengthIsWholeAtOnce) {
  ASSERT_TRUE(Career().JoinCareer(3, 0, true));
  record->SetNeighborPersonData(52, 1);
  // 1:00 lies inside the part-time shift from 0:00 to 4:00, so the update does not send the person
  // home before the action completes.
  SetTime(1, 0);
  ASSERT_TRUE(Career().CareerActionAccept(3));
  ASSERT_TRUE(Career().IsActionInProgress());
  EXPECT_FLOAT_EQ(Career().GetCareerActionProgress(), 1.0f);
  world.simulator.SimulateOneTick();
  Career().AtWorkUpdate();
  EXPECT_FALSE(Career().IsActionInProgress());
  EXPECT_EQ(Field(89), 10) << "the part-time coworker meter took the action's change";
}

// Lifetime reward 14 keeps the meters from falling; reward 15 adds half of each coworker gain.
TEST_F(CareerManagerTest, RewardsFourteenAndFifteen) {
  ASSERT_TRUE(Career().JoinCareer(1, 0, false));
  std::vector<Neighbor*> coworkers = {Person(401), Person(402), Person(403)};
  for (Neighbor* c : coworkers) {
    ASSERT_TRUE(CareerOf(c).JoinCareer(1, 0, false));
    Career().AddCoworker(c->GetGUID(), false);
  }
  record->SetNeighborPersonData(57, 100);
  record->GetLifetimeRewardManager()->AddLifetimeReward(14);
  record->GetLifetimeRewardManager()->AddLifetimeReward(15);
  // The braces set all other members to zero, so no skill bonus or other effect mixes with the
  // three changes given here.
  Simulation::Careers::CareerAction action{};
  action.performanceDelta = int16_t(-20);
  action.bossDelta = -5;
  action.coworkerDelta = 10;
  Career().UpdateNeighborDataFromCompletedAction(&action, false);
  EXPECT_EQ(Field(57), 100) << "reward 14 blocks the fall";
  EXPECT_EQ(Field(58), 0);
  EXPECT_EQ(Field(59), 15) << "10 x 1.5";
  for (Neighbor* c : coworkers) {
    auto* r = relationships.GetRelationship(record, c, false);
    ASSERT_NE(r, nullptr);
    // Each coworker's liking grows by 0.3 of the action's coworker change, raised by half through
    // reward 15: 10 x 0.3 x 1.5 = 4.5.
    EXPECT_FLOAT_EQ(r->GetLTR()->GetLiking(), 10 * 0.3f * 1.5f);
  }
  // Without the rewards the fall counts.
  Neighbor* plain = Person(404);
  // The same action on a person without rewards gives 100 - 20 = 80 and a plain 10, which shows
  // that the rewards caused the difference above.
  ASSERT_TRUE(CareerOf(plain).JoinCareer(1, 0, false));
  plain->SetNeighborPersonData(57, 100);
  CareerOf(plain).UpdateNeighborDataFromCompletedAction(&action, false);
  EXPECT_EQ(plain->GetNeighborPersonData(57), 80);
  EXPECT_EQ(plain->GetNeighborPersonData(59), 10);
}

// A skill bonus is added without the clamp and may pass 1000; the next clamped change brings the
// meter back.
TEST_F(CareerManagerTest, ASkillBonusPassesTheTopOfTheMeter) {
  ASSERT_TRUE(Career().JoinCareer(1, 0, false));
  // Levels cost 10 points each, so 50 points give level 5. This is checked before the meter test,
  // because the bonus depends on it.
  record->GetSkillManager()->AddSkillPoints(Simulation::Skills::kCharisma, 50.0f, false, false);
  ASSERT_EQ(record->GetSkillManager()->GetCurrentLevel(Simulation::Skills::kCharisma), 5);
  record->SetNeighborPersonData(57, 995);
  const Simulation::Careers::Job* job = Career().GetCurrentJob(false);
  // Starting at 995 lets the bonus of 40 end at 1035, past the top. The action after it goes
  // through the clamp and pulls the meter down to 1000.
  Career().UpdateNeighborDataFromCompletedAction(CareerDataManager::GetAction(job, 3), false);
  EXPECT_EQ(Field(57), 995 + 40) << "Charisma 5 at level 0";
  Career().UpdateNeighborDataFromCompletedAction(CareerDataManager::GetAction(job, 0), false);
  EXPECT_EQ(Field(57), 1000);
  EXPECT_EQ(record->GetSkillManager()->GetCurrentLevel(Simulation::Skills::kCharisma), 5);
}

// At the shift's end with an action running for the selected person the stay-late question comes
// once; "no" ends the day through EndWorkLate.
TEST_F(CareerManagerTest, StayingLateIsAskedOnce) {
  ASSERT_TRUE(Career().JoinCareer(1, 0, false));
  record->SetNeighborPersonData(52, 1);
  s_careerSelected = record;
  SetTime(16, 0);
  EXPECT_EQ(Career().AtWorkUpdate(), 2);
  EXPECT_EQ(flow.started, 1) << "the action screen";
  // Answers through the interface handed to the screen, as the player would. Action 0 is then
  // still running when the clock is moved to 17:00.
  ASSERT_TRUE(flow.answers->CareerActionAccept(0));
  SetTime(17, 0);
  // The update is called twice with the question still open. Both calls keep the person at work,
  // and the second must not ask again.
  EXPECT_EQ(Career().AtWorkUpdate(), 2);
  EXPECT_EQ(Career().AtWorkUpdate(), 2);
  EXPECT_EQ(flow.questions, std::vector<std::string>{"endofworkdaydialog"});
  EXPECT_EQ(Field(103), 1);
  // A missing question would leave the callback null, so the test stops here before calling it.
  ASSERT_NE(flow.callback, nullptr);
  flow.callback(flow.callbackContext, 1);  // no
  EXPECT_EQ(Field(103), 0);
  EXPECT_TRUE(Career().IsWorkDayOver());
  // The "day over" mark is used up by one update: it returns 0 and clears the mark, so the next
  // work day starts without it.
  EXPECT_EQ(Career().AtWorkUpdate(), 0);
  EXPECT_FALSE(Career().IsWorkDayOver());
  // Without an action the day ends normally at 17:00.
  SetTime(16, 59);
  EXPECT_EQ(Career().AtWorkUpdate(), 2);
  SetTime(17, 0);
  EXPECT_EQ(Career().AtWorkUpdate(), 1);
  // Other notices may have been sent during the day, so the list is searched for this one and not
  // compared as a whole.
  EXPECT_NE(std::find(flow.notices.begin(), flow.notices.end(),
                      int(GameFlowService::kCareerWorkDayOver)),
            flow.notices.end());
}

TEST_F(CareerManagerTest, CancellingEndsTheActionThenTheDay) {
  ASSERT_TRUE(Career().JoinCareer(1, 0, false));
  EXPECT_FALSE(Career().CareerActionCancel()) << "not at work";
  record->SetNeighborPersonData(52, 1);
  SetTime(11, 0);
  ASSERT_TRUE(Career().CareerActionAccept(0));
  // Cancelling works in two steps. With an action running it ends that action and leaves the day
  // alone, and a second call without an action ends the day.
  EXPECT_TRUE(Career().CareerActionCancel());
  EXPECT_FALSE(Career().IsActionInProgress());
  EXPECT_FALSE(Career().IsWorkDayOver());
  EXPECT_TRUE(Career().CareerActionCancel());
  EXPECT_TRUE(Career().IsWorkDayOver());
  EXPECT_EQ(Career().AtWorkUpdate(), 0);
  // Kicked out: the running action and then the day.
  ASSERT_TRUE(Career().CareerActionAccept(0));
  // Unlike cancelling, one call here ends both the action and the day.
  Career().KickOutFromWork();
  EXPECT_FALSE(Career().IsActionInProgress());
  EXPECT_TRUE(Career().IsWorkDayOver());
}

// At work a bladder moodlet empties the bladder, and a person who is bored gets moodlet 139.
TEST_F(CareerManagerTest, MotivesAtWork) {
  // The table needs a row for each moodlet the test touches: 87, which is added by hand, and 139,
  // which the check has to give.
  const std::vector<uint8_t> image =
      MoodletsImage({MoodletRowSpec(87, -10, 600), MoodletRowSpec(139, -10, 600)});
  m_skillDisc.Write("moodlets.bin", image);
  EFile* file = ENgcFile::Creator(nullptr, "moodlets.bin", "r", EFile::kDeviceDisc,
                                  EFile::kAccessAny, 0, 0);
  ERQuickdata db;
  ASSERT_TRUE(file != nullptr && db.Load(file, 0));
  Simulation::Moodlets::MoodletManager::CreateMoodletTable(&db);
  ASSERT_TRUE(Career().JoinCareer(1, 0, false));
  Simulation::CommodityManager& motives = *record->GetCommodityManager();
  motives.SetCommodity(Simulation::CommodityKind(0x01000004), -60.0f);
  motives.SetCommodity(Simulation::CommodityKind(0x01000000), -70.0f);
  record->GetMoodletManager()->AddElement(Simulation::Moodlets::MoodletNames(87),
                                          Simulation::Moodlets::Origin(1));
  // A countdown of 0 means the meal is due now. The check sets it to -1, so the meal is not
  // handled a second time.
  Career().SetMealCountdown(0);
  Career().CheckMotivesAtWork();
  EXPECT_EQ(Career().GetMealCountdown(), -1);
  EXPECT_TRUE(HasMoodlet(record, 139)) << "bored at work";
  EXPECT_FLOAT_EQ(motives.GetCommodity(Simulation::CommodityKind(0x01000000)), 100.0f);
  // The table is taken down before the database and the file it was created from go away.
  Simulation::Moodlets::MoodletManager::DestroyMoodletTable();
  file->Destroy();
  // Update lowers a running countdown by one on each call, here from 3 to 2.
  Career().SetMealCountdown(3);
  Career().Update();
  EXPECT_EQ(Career().GetMealCountdown(), 2);
}

// ---- Selection and the stream ------------------------------------------------------------------

std::vector<short> s_offered;

TEST_F(CareerManagerTest, TheCareerChoiceAnswersTheDialogPrimitive) {
  // Stands for a dialog primitive that waits for an answer. Without a selection hook there is no
  // way to ask, so the career answers false at once and does not leave the primitive waiting.
  cXObject::sbModalDialogDisplayed = true;
  Career().SelectCareer(5);
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeFalse) << "no screen";
  CareerManager::sSpawnCareerSelection = [](CareerManager*, const CareerManager::CareerLevels& full,
                                            const CareerManager::CareerLevels&) {
    s_offered.clear();
    // Packs career and level into one number for a short comparison: career 5 at level 3 becomes
    // 503.
    for (const auto& [career, level] : full) s_offered.push_back(short(career * 100 + level));
    return true;
  };
  // Quitting career 5 at level 4 makes its offer level 3, the source of the 503 below.
  ASSERT_TRUE(Career().JoinCareer(5, 4, false));
  ASSERT_TRUE(Career().LeaveCareer(0, false));
  ASSERT_TRUE(Career().JoinCareer(1, 0, false));
  // The result is put back to kTreeHalt before each selection, so a later true or false must come
  // from the call under test.
  cXObject::overrideDialogReturnCode = kTreeHalt;
  cXObject::sbModalDialogDisplayed = true;
  Career().SelectCareer();
  EXPECT_EQ(s_offered, (std::vector<short>{200, 300, 503, 600})) << "not school, not career 1";
  Career().CareerSelectCancel();
  cXObject::overrideDialogReturnCode = kTreeHalt;
  cXObject::sbModalDialogDisplayed = true;
  // A given career narrows the offer to that one entry, still at the level the person would
  // rejoin.
  Career().SelectCareer(5);
  EXPECT_EQ(s_offered, (std::vector<short>{503}));
  EXPECT_TRUE(Career().IsSelectionPending());
  Career().CareerSelectAccept(5, 3, true);
  EXPECT_FALSE(Career().IsSelectionPending());
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeTrue);
  EXPECT_EQ(Career().GetCareerIDSelected(), 5);
  EXPECT_EQ(Career().GetJobLevelSelected(), 3);
  EXPECT_TRUE(Career().GetPartTimeSelected());
  cXObject::overrideDialogReturnCode = kTreeHalt;
  cXObject::sbModalDialogDisplayed = true;
  // The marker would be cleared by the hook. Finding it unchanged proves that the hook was not
  // called at all for the career the person already holds.
  s_offered = {1};
  Career().SelectCareer(1);
  EXPECT_EQ(s_offered, (std::vector<short>{1})) << "the current career is not offered";
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeFalse);
}

// The fields of the career's stream come and go with the save version; each gate is tested at
// its first version and the one before (an empty career without jobs: no car pools).
TEST_F(CareerManagerTest, TheStreamFollowsTheVersionGates) {
  struct Case {
    int version;
    size_t bytes;
  };
  // The sizes grow by 4 bytes at version 144, 1 at 147, 1 at 158, 19 at 178, 1 at 217 and 4 at
  // 223, from 22 to 52 bytes. A new field needs a pair of entries around its own version.
  const Case cases[] = {
      {143, 22}, {144, 26}, {146, 26}, {147, 27}, {157, 27}, {158, 28}, {177, 28},
      {178, 47}, {216, 47}, {217, 48}, {222, 48}, {223, 52}, {226, 52},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = GoalsStreamTest::Write(Career(), c.version);
    EXPECT_EQ(bytes.size(), c.bytes) << c.version;
    Neighbor copy;
    // The reader must accept what the writer produced for the same version, so both sides have to
    // use the same gates.
    EXPECT_TRUE(GoalsStreamTest::Read(*copy.GetCareerManager(), bytes, c.version)) << c.version;
  }
}

// A save of version 170 kept the job history in its old form, which is dropped, and had no
// part-time lists.
TEST_F(CareerManagerTest, AVersion170StreamDropsTheOldHistory) {
  // The source has a history entry and a part-time coworker, so their absence in the copy shows
  // that they were lost on the way and were not empty from the start.
  Career().JobHistoryList().push_back({3, 1, 0, 0, false});
  Career().GetJobPeople(false).coworkers = {5, 6};
  Career().GetJobPeople(true).coworkers = {7};
  const std::vector<uint8_t> bytes = GoalsStreamTest::Write(Career(), 170);
  Neighbor copy;
  ASSERT_TRUE(GoalsStreamTest::Read(*copy.GetCareerManager(), bytes, 170));
  EXPECT_TRUE(copy.GetCareerManager()->GetJobHistory().empty());
  EXPECT_EQ(copy.GetCareerManager()->GetJobPeople(false).coworkers, (std::vector<int32_t>{5, 6}));
  EXPECT_TRUE(copy.GetCareerManager()->GetJobPeople(true).coworkers.empty());
}

TEST_F(CareerManagerTest, TheCarPoolOfAHeldJobStreamsFromVersion216) {
  ASSERT_TRUE(Career().JoinCareer(6, 1, false));
  const size_t before = GoalsStreamTest::Write(Career(), 215).size();
  const std::vector<uint8_t> bytes = GoalsStreamTest::Write(Career(), 216);
  // The pool of the one held job adds two bytes. The part-time slot is empty and adds nothing.
  ASSERT_EQ(bytes.size(), before + 2);
  Simulation::Careers::CarPool* pool = Career().GetJobCarPool(false);
  ASSERT_NE(pool, nullptr);
  for (int state : {0, 1, 2, 3}) {
    pool->SetState(state);
    Neighbor copy;
    // The held career lives in the person data and not in this stream. It must be set before
    // reading, because the reader expects a car pool just for a slot that holds a job.
    copy.SetNeighborPersonData(32, 6);
    ASSERT_TRUE(GoalsStreamTest::Read(*copy.GetCareerManager(),
                                      GoalsStreamTest::Write(Career(), 226), 226));
    const Simulation::Careers::CarPool* read = copy.GetCareerManager()->GetJobCarPool(false);
    ASSERT_NE(read, nullptr);
    // State 2 does not survive a save and comes back as 1, while 0, 1 and 3 return unchanged.
    EXPECT_EQ(read->GetState(), state == 2 ? 1 : state);
    EXPECT_EQ(read->GetCarModel(), pool->GetCarModel());
  }
}

TEST_F(CareerManagerTest, DamagedCareerStreamsFail) {
  Career().GetJobPeople(false).coworkers = {5, 6};
  Career().JobHistoryList().push_back({3, 1, 0, 0, false});
  const std::vector<uint8_t> good = GoalsStreamTest::Write(Career(), 226);
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  };
  // Offset 23 is the highest byte of the 32-bit coworker count stored at 20 to 23, low byte first.
  // With the count at 2, the value 0x40 there makes 0x40000002, over a billion entries, and 0x80
  // sets the sign bit. Offset 3 does the same to the history count at 0 to 3. These offsets move
  // if a field is added in front of them.
  const Case cases[] = {
      {"history count beyond the data", 3, 0x40},
      {"coworker count beyond the data", 23, 0x40},  // after 18 bytes of history and 2 of actions
      {"negative coworker count", 23, 0x80},
  };
  for (const Case& c : cases) {
    // Each case changes one byte of an otherwise valid stream, so a failure to read has a single
    // cause.
    std::vector<uint8_t> bad = good;
    bad[c.at] = c.value;
    Neighbor copy;
    EXPECT_FALSE(GoalsStreamTest::Read(*copy.GetCareerManager(), bad, 226)) << c.what;
  }
  Neighbor cut;
  EXPECT_FALSE(GoalsStreamTest::Read(*cut.GetCareerManager(),
                                     std::vector<uint8_t>(good.begin(), good.end() - 3), 226));
}

// A simulated week: the person works five shifts from 8:30 to 17:00, choosing actions as the game
// does; the meters, the worker list and the mirrored lists hold, and the career round-trips.
TEST_F(CareerManagerTest, AWeekOfShifts) {
  clib::srand(3);
  Neighbor* coworker = Person(501);
  Household({coworker});
  MakePlayerHousehold(Household({record}));
  // Level 2 is above the test person's level 1, so at least one person who can be the boss is
  // there when the job is joined.
  ASSERT_TRUE(CareerOf(coworker).JoinCareer(1, 2, false));
  ASSERT_TRUE(Career().JoinCareer(1, 1, false));
  int ends = 0;
  // Day 2 is the first day of the week, so days 2 to 6 are the five work days and end with 1,
  // while on days 7 and 8 there is no shift and the update returns 0.
  for (int day = 2; day <= 8; ++day) {
    SetTime(8, 30, day);
    // The new day has to begin before the person arrives, so that marks such as an excused shift
    // do not carry over from the day before.
    record->DayPassed();
    record->SetNeighborPersonData(52, 1);
    int result = 2;
    // Runs until the update gives something other than 2. The cap of 20 hours reaches 4:30 the
    // next morning, far past 17:00, and keeps a day that fails to end from looping forever.
    for (int tick = 0; tick < 20 * cSimulator::TICKS_PER_HOUR && result == 2; ++tick) {
      result = Career().AtWorkUpdate();
      world.simulator.SimulateOneTick();
    }
    record->SetNeighborPersonData(52, 0);
    if (result == 1) ++ends;
    EXPECT_EQ(result, day <= 6 ? 1 : 0) << "day " << day;
  }
  EXPECT_EQ(ends, 5);
  EXPECT_GT(Field(57), 0) << "the promotion meter";
  EXPECT_LE(Field(57), 1000);
  EXPECT_GE(Field(58), 0);
  EXPECT_LE(Field(58), 100);
  for (int32_t guid : Career().GetCoworkerGUIDs(false))
    EXPECT_TRUE(CareerOf(town.FindNeighborByGUID(guid)).IsCoworkerOf(100, false));
  const int32_t boss = Career().GetBossGUID(false);
  ASSERT_NE(boss, 0);
  EXPECT_TRUE(CareerOf(town.FindNeighborByGUID(boss)).IsBossOf(100, false));
  const std::vector<uint8_t> bytes = GoalsStreamTest::Write(Career(), 223);
  Neighbor copy;
  // Career and level are read from the person data and are not part of the stream, so they are
  // copied first. Otherwise the reader would see no job.
  for (int field : {32, 49}) copy.SetNeighborPersonData(field, record->GetNeighborPersonData(field));
  ASSERT_TRUE(GoalsStreamTest::Read(*copy.GetCareerManager(), bytes, 223));
  EXPECT_EQ(copy.GetCareerManager()->GetJobPeople(false), Career().GetJobPeople(false));
  // Writing the copy again and comparing bytes also covers streamed fields outside the job people
  // compared above.
  EXPECT_EQ(GoalsStreamTest::Write(*copy.GetCareerManager(), 223), bytes);
}

}  // namespace

namespace {

// Grades of a pupil: three A's in a row make the honor roll (a fourth counts the second in a row);
// a scan that meets another grade gives the pupil topic 80.
TEST_F(CareerManagerTest, HonorRollsCountAsInARow) {
  // Career 4 is the school. Grades run from 0 for an A through 1 for a B to 4 for an F.
  ASSERT_TRUE(Career().JoinCareer(4, 2, false));
  Career().AddSchoolGrade(0);
  Career().AddSchoolGrade(0);
  EXPECT_EQ(Field(76), 0);
  Career().AddSchoolGrade(0);
  EXPECT_EQ(Field(76), 1);
  // The newest three grades are again all A's, so the fourth one raises the count in field 76 from
  // 1 to 2. The notification carries the same count.
  Career().AddSchoolGrade(0);
  EXPECT_EQ(Field(76), 2);
  EXPECT_EQ(record->GetWishesManager()->GetLastNotification().type, 35509u);
  EXPECT_EQ(record->GetWishesManager()->GetLastNotification().param2, 2);
  // F, B, F: the scan stops on the newest grade.
  CareerManager& other = CareerOf(Person(101));
  ASSERT_TRUE(other.JoinCareer(4, 2, false));
  for (unsigned char grade : {4, 1, 4}) other.AddSchoolGrade(grade);
  EXPECT_FALSE(other.ShouldGetHonorRollToday());
  bool topic80 = false;
  for (const auto& [kind, subject] : other.GetNeighbor()->GetSocialManager()->GetTopics())
    topic80 = topic80 || kind == 80;
  EXPECT_TRUE(topic80);
}

// Two F's and today make detention, while the promotion meter is not above the pupil's floor.
TEST_F(CareerManagerTest, DetentionAtThePerformanceFloor) {
  ASSERT_TRUE(Career().JoinCareer(4, 2, false));
  Career().AddSchoolGrade(4);
  EXPECT_FALSE(Career().ShouldGetDetentionToday()) << "one grade";
  Career().AddSchoolGrade(4);
  // Field 108 holds the pupil's floor. The comparison includes it: with a floor of 20, meters of
  // 19 and 20 give detention and 21 does not.
  record->SetNeighborPersonData(108, 20);
  struct Case {
    short meter;
    bool detention;
  };
  for (const Case& c : {Case{19, true}, Case{20, true}, Case{21, false}}) {
    record->SetNeighborPersonData(57, c.meter);
    EXPECT_EQ(Career().ShouldGetDetentionToday(), c.detention) << c.meter;
  }
  // The school day's end keeps a pupil due for detention at school.
  record->SetNeighborPersonData(57, 20);
  // With detention due, ending the day starts a countdown of two hours and leaves the day running.
  Career().EndWorkLate(false);
  EXPECT_FALSE(Career().IsWorkDayOver());
  EXPECT_EQ(Career().GetDetentionCountdown(), 2 * cSimulator::TICKS_PER_HOUR);
  Career().AddSchoolGrade(1);
  // A meter of 0 is below the floor, so the grade is the one condition that can prevent detention
  // here. The same call to EndWorkLate then does end the day.
  record->SetNeighborPersonData(57, 0);
  EXPECT_FALSE(Career().ShouldGetDetentionToday()) << "the newest grade is a B";
  Career().EndWorkLate(false);
  EXPECT_TRUE(Career().IsWorkDayOver());
}

// The lasting pay adjustment of the school level: quitting at 9 gives 25, graduating at 0 gives
// -10; a level outside the table gives 0.
TEST_F(CareerManagerTest, LeavingSchoolKeepsThePayAdjustmentOfItsLevel) {
  ASSERT_TRUE(Career().JoinCareer(4, 9, false));
  ASSERT_TRUE(Career().LeaveCareer(0, false));
  EXPECT_EQ(Field(70), 25);
  CareerManager& other = CareerOf(Person(101));
  ASSERT_TRUE(other.JoinCareer(4, 0, false));
  // Graduating also takes the pupil out of the school career, so no separate LeaveCareer is
  // needed.
  other.GraduateFromSchool();
  EXPECT_EQ(other.GetNeighbor()->GetNeighborPersonData(70), -10);
  EXPECT_EQ(other.GetCareerID(false), 0) << "graduated";
  // Valid levels are 0 to 9, so -1 and 10 are the nearest values outside on each side.
  for (int level : {-1, 10, 200}) EXPECT_EQ(CareerManager::JobPayAdjustmentFromSchool(level), 0);
  EXPECT_EQ(CareerManager::JobPayAdjustmentFromSchool(5), 3);
}

}  // namespace
