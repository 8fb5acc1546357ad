#include "game/simulator/goals/CarPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/CareerTestBits.h"
#include "game/simulator/goals/GoalsStreamTestBits.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/persons/InteractionReport.h"
#include "game/simulator/social/SocialTestBits.h"

namespace {

using Simulation::Careers::CarPool;
using Simulation::Careers::CareerManager;

std::vector<std::string> s_lines;
void Keep(const char* line) { s_lines.push_back(line); }

// Career 1 runs from 1:00 for 8 hours on days 0 to 4; its workplace object does not exist here.
class CarPoolTest : public SocialTestBase {
 protected:
  static std::vector<CareerImage::CareerSpec> NightCareers() {
    CareerImage::CareerSpec career = CareerTest::Career(1);
    for (CareerImage::JobSpec& job : career.jobs) job.startHour = 1;
    return {career};
  }
  CarPoolTest() : holder(NightCareers()) {
    record = Person(100);
    At(20, 0);
    SetInteractionReporter(&Keep);
    s_lines.clear();
  }
  ~CarPoolTest() override { SetInteractionReporter(nullptr); }
  // Day 0 of the week is 2 January; day 1 follows.
  void At(int hour, int minute, int day = 2) {
    world.simulator.SetGameTime(2010, 1, short(day), short(hour), short(minute), 0);
  }
  CarPool& Pool() { return *record->GetCareerManager()->GetJobCarPool(false); }
  // The car pool's state after an update at the time.
  int StateAt(int hour, int minute, int day = 2) {
    At(hour, minute, day);
    Pool().Update();
    return Pool().GetState();
  }

  CareerTest::CareerImageHolder holder;
  Neighbor* record = nullptr;
};

// Warned two hours before a 1:00 shift (at 23:00 the evening before), sent at midnight, waiting at
// work from the shift's start, and home half an hour after the shift (counted from the last update
// while sent, the shift's start); with no workplace object the
// vehicle is not sent, but the states still advance.
TEST_F(CarPoolTest, TheWorkDayOfAOneOClockJobWrapsAroundMidnight) {
  ASSERT_TRUE(record->GetCareerManager()->JoinCareer(1, 0, false));
  const auto fun = static_cast<Simulation::CommodityKind>(0x0100000F);
  record->GetCommodityManager()->SetCommodity(fun, 50.0f);
  struct Step {
    int hour, minute, day, state;
  };
  const Step steps[] = {
      {22, 59, 2, CarPool::kIdle},   {23, 0, 2, CarPool::kNotified}, {23, 59, 2, CarPool::kNotified},
      {0, 0, 3, CarPool::kSent},     {0, 59, 3, CarPool::kSent},     {1, 0, 3, CarPool::kAtWork},
      {9, 29, 3, CarPool::kAtWork},  {9, 30, 3, CarPool::kIdle},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.hour) + ":" + std::to_string(s.minute));
    EXPECT_EQ(StateAt(s.hour, s.minute, s.day), s.state);
    if (s.state == CarPool::kNotified) {
      EXPECT_FLOAT_EQ(record->GetCommodityManager()->GetCommodity(fun), -100.0f);
    }
  }
  EXPECT_FALSE(Pool().SendCarPool(true)) << "no workplace object";
  ASSERT_EQ(s_lines.size(), 3u);
  EXPECT_NE(s_lines[0].find("2010-01-02 23:00 car pool warned"), std::string::npos) << s_lines[0];
  EXPECT_NE(s_lines[1].find("2010-01-03 00:00 car pool sent"), std::string::npos) << s_lines[1];
  EXPECT_NE(s_lines[2].find("2010-01-03 09:30 car pool back"), std::string::npos) << s_lines[2];
}

// A shift the person is excused from, or a person on maternity leave, gets no warning that day.
TEST_F(CarPoolTest, NoWarningForAnExcusedShift) {
  ASSERT_TRUE(record->GetCareerManager()->JoinCareer(1, 0, false));
  record->SetNeighborPersonData(54, 1);
  EXPECT_EQ(StateAt(23, 0), CarPool::kIdle);
  EXPECT_EQ(StateAt(0, 0, 3), CarPool::kIdle);
  EXPECT_TRUE(s_lines.empty());
}

// A car pool whose job has no row (no job held, or a career the data lacks) stays as it is.
TEST_F(CarPoolTest, AJobWithoutARowKeepsItsCarPoolStill) {
  CarPool pool(record->GetCareerManager()->GetTransportationManager(), 9, false,
               record->GetCareerManager());
  for (int state : {CarPool::kIdle, CarPool::kNotified, CarPool::kSent, CarPool::kAtWork}) {
    pool.SetState(state);
    for (int hour = 0; hour < 24; ++hour) {
      At(hour, 0);
      pool.Update();
      EXPECT_EQ(pool.GetState(), state) << hour;
    }
  }
  EXPECT_TRUE(s_lines.empty());
}

// A car pool saved while sent comes back notified (the vehicle goes again at the car pool hour);
// a state the machine does not have fails the load.
TEST_F(CarPoolTest, TheSavedStateComesBackAndABadOneFailsTheLoad) {
  ASSERT_TRUE(record->GetCareerManager()->JoinCareer(1, 0, false));
  for (int state : {0, 1, 2, 3, 4, -1}) {
    SCOPED_TRACE(state);
    Pool().SetState(state);
    Neighbor copy;
    copy.SetNeighborPersonData(32, 1);
    const bool read = GoalsStreamTest::Read(*copy.GetCareerManager(),
                                            GoalsStreamTest::Write(*record->GetCareerManager(), 226),
                                            226);
    EXPECT_EQ(read, state >= 0 && state <= 3);
    if (read) {
      EXPECT_EQ(copy.GetCareerManager()->GetJobCarPool(false)->GetState(), state == 2 ? 1 : state);
    }
  }
}

}  // namespace
