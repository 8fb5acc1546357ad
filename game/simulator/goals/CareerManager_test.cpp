#include "game/simulator/goals/CareerManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/simulator/goals/CarPool.h"
#include "game/simulator/goals/GoalsStreamTestBits.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/social/SocialManager.h"

namespace {

using Simulation::Careers::CareerManager;

class CareerManagerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CareerManager::sSpawnCareerSelection = nullptr;
    cXObject::sbModalDialogDisplayed = false;
    cXObject::overrideDialogReturnCode = kTreeHalt;
  }
  CareerManager& Career() { return *record.GetCareerManager(); }
  short Field(int i) const { return record.GetNeighborPersonData(i); }
  Neighbor record;
};

TEST_F(CareerManagerTest, JoiningAndLeavingKeepTheJobInThePersonData) {
  // A full-time job in fields 32 and 49, a part-time one in 83 and 84.
  EXPECT_TRUE(Career().JoinCareer(7, 3, false));
  EXPECT_TRUE(Career().JoinCareer(2, 2, true));
  EXPECT_EQ(Field(32), 7);
  EXPECT_EQ(Field(49), 3);
  EXPECT_EQ(Field(83), 2);
  EXPECT_EQ(Field(84), 2);
  EXPECT_EQ(record.GetWishesManager()->GetLastNotification().type, 43570u);
  EXPECT_EQ(record.GetSocialManager()->GetTopics().back().first, 112);
  // A held slot, an unknown career and levels past the slot's top are refused.
  EXPECT_FALSE(Career().JoinCareer(5, 0, false));
  Career().LeaveCareer(0, true);
  EXPECT_FALSE(Career().JoinCareer(0, 0, true));
  EXPECT_FALSE(Career().JoinCareer(5, 3, true));
  EXPECT_FALSE(Career().JoinCareer(5, -1, true));
  EXPECT_TRUE(Career().JoinCareer(5, 2, true));
  // Leaving clears the slot and remembers the job; a slot without a job cannot be left.
  EXPECT_TRUE(Career().LeaveCareer(1, false));
  EXPECT_EQ(Field(32), 0);
  EXPECT_EQ(Field(49), 0);
  EXPECT_FALSE(Career().LeaveCareer(0, false));
  ASSERT_NE(Career().GetJobHistoryForCareer(7, false), nullptr);
  EXPECT_EQ(Career().GetJobHistoryForCareer(7, false)->leaveType, 1);
}

// Rejoining a career starts below the level left: one lower after quitting or retiring, two after
// being fired, never below 0.
TEST_F(CareerManagerTest, RejoiningStartsBelowTheLevelLeft) {
  struct Case {
    short level;
    int leaveType;
    short rejoin;
  };
  for (const Case& c : std::vector<Case>{{5, 0, 4}, {5, 1, 3}, {1, 1, 0}, {0, 0, 0}, {6, 3, 0}}) {
    Neighbor person;
    CareerManager& career = *person.GetCareerManager();
    ASSERT_TRUE(career.JoinCareer(3, c.level, false));
    ASSERT_TRUE(career.LeaveCareer(c.leaveType, false));
    EXPECT_EQ(career.GetJobLevelIfJoiningCareer(3, false), c.rejoin)
        << c.level << " left by " << c.leaveType;
  }
  // Leaving a career again replaces its history entry, which moves to the end.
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

TEST_F(CareerManagerTest, APersonRetiresOnce) {
  ASSERT_TRUE(Career().JoinCareer(8, 9, false));
  EXPECT_TRUE(Career().LeaveCareer(2, false));
  EXPECT_EQ(Field(71), 8);
  EXPECT_EQ(record.GetWishesManager()->GetLastNotification().type, 50106u);
  ASSERT_TRUE(Career().JoinCareer(3, 1, false));
  EXPECT_FALSE(Career().LeaveCareer(2, false));
  EXPECT_EQ(Field(32), 3);
}

TEST_F(CareerManagerTest, PromotionAndDemotion) {
  ASSERT_TRUE(Career().JoinCareer(6, 4, false));
  record.SetNeighborPersonData(57, 300);  // the promotion meter
  Career().UpdateJobLevel(5, false);
  EXPECT_EQ(Field(49), 5);
  EXPECT_EQ(Field(57), 0);
  EXPECT_EQ(record.GetWishesManager()->GetLastNotification().type, 63116u);
  EXPECT_EQ(record.GetWishesManager()->GetLastNotification().param2, 6);
  Career().UpdateJobLevel(3, false);
  Career().UpdateJobLevel(2, false);
  EXPECT_EQ(Field(61), 2) << "demotions in a row";
  Career().UpdateJobLevel(9, false);
  EXPECT_EQ(Field(61), 0);
  EXPECT_EQ(record.GetWishesManager()->GetLastNotification().type, 22087u);
  // The same level, a level past the top and a slot without a job change nothing.
  const int heard = record.GetWishesManager()->GetNotificationCount();
  Career().UpdateJobLevel(9, false);
  Career().UpdateJobLevel(10, false);
  Career().UpdateJobLevel(1, true);
  EXPECT_EQ(Field(49), 9);
  EXPECT_EQ(Field(84), 0);
  EXPECT_EQ(record.GetWishesManager()->GetNotificationCount(), heard);
}

TEST_F(CareerManagerTest, AtWorkUpdateSendsHomeAPersonWithoutWork) {
  EXPECT_EQ(Career().AtWorkUpdate(), 0) << "no job";
  ASSERT_TRUE(Career().JoinCareer(6, 1, false));
  EXPECT_EQ(Career().AtWorkUpdate(), 0) << "not at work";
  record.SetNeighborPersonData(52, 1);
  record.SetNeighborPersonData(65, 8);
  EXPECT_EQ(Career().AtWorkUpdate(), 0) << "on maternity leave";
  record.SetNeighborPersonData(65, 0);
  EXPECT_EQ(Career().AtWorkUpdate(), 1);
}

TEST_F(CareerManagerTest, SchoolGradesTellTheWishesWhetherTheyGotBetter) {
  Career().AddSchoolGrade(2);
  Career().AddSchoolGrade(0);
  EXPECT_EQ(record.GetWishesManager()->GetLastNotification().type, 13138u);
  Career().AddSchoolGrade(3);
  EXPECT_EQ(record.GetWishesManager()->GetLastNotification().type, 44130u);
  EXPECT_EQ(Career().GetSchoolGrades(), (std::vector<int8_t>{2, 0, 3}));
}

std::vector<short> s_offered;

// The choice answers the waiting dialog primitive: 1 with the accepted career, 0 when cancelled,
// and at once (cancelled) with nothing to offer or no screen to offer it on.
TEST_F(CareerManagerTest, TheCareerChoiceAnswersTheDialogPrimitive) {
  cXObject::sbModalDialogDisplayed = true;
  Career().SelectCareer();
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeFalse) << "no careers to offer";
  cXObject::sbModalDialogDisplayed = true;
  cXObject::overrideDialogReturnCode = kTreeHalt;
  Career().SelectCareer(5);
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeFalse) << "no screen";
  CareerManager::sSpawnCareerSelection = [](CareerManager*, const CareerManager::CareerLevels& full,
                                            const CareerManager::CareerLevels&) {
    s_offered.clear();
    for (const auto& [career, level] : full) s_offered.push_back(career * 100 + level);
    return true;
  };
  ASSERT_TRUE(Career().JoinCareer(5, 4, false));
  ASSERT_TRUE(Career().LeaveCareer(0, false));
  cXObject::sbModalDialogDisplayed = true;
  cXObject::overrideDialogReturnCode = kTreeHalt;
  Career().SelectCareer(5);
  EXPECT_EQ(s_offered, (std::vector<short>{503}));
  EXPECT_TRUE(Career().IsSelectionPending());
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeHalt);
  Career().CareerSelectAccept(5, 3, true);
  EXPECT_FALSE(Career().IsSelectionPending());
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeTrue);
  EXPECT_EQ(Career().GetCareerIDSelected(), 5);
  EXPECT_EQ(Career().GetJobLevelSelected(), 3);
  EXPECT_TRUE(Career().GetPartTimeSelected());
  // The current full-time career is not offered again.
  ASSERT_TRUE(Career().JoinCareer(5, 0, false));
  cXObject::sbModalDialogDisplayed = true;
  cXObject::overrideDialogReturnCode = kTreeHalt;
  s_offered = {1};
  Career().SelectCareer(5);
  EXPECT_EQ(s_offered, (std::vector<short>{1}));
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeFalse);
}

// The fields of the career's stream come and go with the save version; each gate is tested at
// its first version and the one before (an empty career without jobs: no car pools).
TEST_F(CareerManagerTest, TheStreamFollowsTheVersionGates) {
  struct Case {
    int version;
    size_t bytes;
  };
  const Case cases[] = {
      {143, 22}, {144, 26}, {146, 26}, {147, 27}, {157, 27}, {158, 28}, {177, 28},
      {178, 47}, {216, 47}, {217, 48}, {222, 48}, {223, 52}, {226, 52},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = GoalsStreamTest::Write(Career(), c.version);
    EXPECT_EQ(bytes.size(), c.bytes) << c.version;
    Neighbor copy;
    EXPECT_TRUE(GoalsStreamTest::Read(*copy.GetCareerManager(), bytes, c.version)) << c.version;
  }
}

// A held job streams its car pool from version 216; one read as sent is notified again.
TEST_F(CareerManagerTest, TheCarPoolOfAHeldJobStreamsFromVersion216) {
  ASSERT_TRUE(Career().JoinCareer(7, 1, false));
  EXPECT_EQ(GoalsStreamTest::Write(Career(), 215).size(), 47u);
  const std::vector<uint8_t> bytes = GoalsStreamTest::Write(Career(), 216);
  ASSERT_EQ(bytes.size(), 49u);
  Simulation::Careers::CarPool* pool = Career().GetJobCarPool(false);
  ASSERT_NE(pool, nullptr);
  const int model = pool->GetCarModel();
  EXPECT_TRUE(model == 0 || model == 1 || model == 3 || model == 4) << model;
  EXPECT_EQ(Career().GetJobCarPool(true), nullptr);
  for (int state : {0, 1, 2, 3}) {
    pool->SetState(state);
    Neighbor copy;
    copy.SetNeighborPersonData(32, 7);
    ASSERT_TRUE(GoalsStreamTest::Read(*copy.GetCareerManager(),
                                      GoalsStreamTest::Write(Career(), 226), 226));
    const Simulation::Careers::CarPool* read = copy.GetCareerManager()->GetJobCarPool(false);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetState(), state == 2 ? 1 : state);
    EXPECT_EQ(read->GetCarModel(), model);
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
  const Case cases[] = {
      {"history count beyond the data", 3, 0x40},
      {"coworker count beyond the data", 23, 0x40},  // after 18 bytes of history and 2 of actions
      {"negative coworker count", 23, 0x80},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    bad[c.at] = c.value;
    Neighbor copy;
    EXPECT_FALSE(GoalsStreamTest::Read(*copy.GetCareerManager(), bad, 226)) << c.what;
  }
  Neighbor cut;
  EXPECT_FALSE(GoalsStreamTest::Read(*cut.GetCareerManager(),
                                     std::vector<uint8_t>(good.begin(), good.end() - 3), 226));
}

}  // namespace
