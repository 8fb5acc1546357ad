#include "ui/targets/livemode/CareerSelectionTarget.h"

#include "engine/core/EEngine.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "ui/core/UIDB.h"
#include "ui/core/UISimulatorSupport.h"
#include "ui/targets/livemode/CareerScreensTestBits.h"

namespace {

using UI::CareerSelectionTarget;

struct Answers {
  void OnChosen(short career, short level, bool partTime) {
    chosen.push_back({career, level, partTime});
  }
  void OnCancel() { ++cancels; }
  struct Choice {
    short career, level;
    bool partTime;
    bool operator==(const Choice&) const = default;
  };
  std::vector<Choice> chosen;
  int cancels = 0;
};

class CareerSelectionTargetTest : public CareerScreensTest {
 protected:
  const char* Clip() const override { return "PPC"; }
  void SetUp() override {
    CareerScreensTest::SetUp();
    m_chosen = makeFunctor(static_cast<CBFunctor3<short, short, bool>*>(nullptr), m_answers,
                           &Answers::OnChosen);
    m_cancel = makeFunctor(static_cast<CBFunctor0*>(nullptr), m_answers, &Answers::OnCancel);
  }
  void TearDown() override {
    m_screen.reset();
    CareerScreensTest::TearDown();
  }
  CareerSelectionTarget& Open(const CareerSelectionTarget::Offer& fullTime,
                              const CareerSelectionTarget::Offer& partTime) {
    m_screen.reset();
    m_screen.emplace(fullTime, partTime, m_chosen, m_cancel, m_record);
    Set("pvn7_popup_career_ready");
    return *m_screen;
  }

  Answers m_answers;
  CBFunctor3<short, short, bool> m_chosen;
  CBFunctor0 m_cancel;
  std::optional<CareerSelectionTarget> m_screen;
};

// Two full-time jobs and one part-time job: three in all; paging stops at both ends, the third
// is the part-time one and going back clears the part-time flag; the answer names the job shown.
TEST_F(CareerSelectionTargetTest, FullTimeThenPartTimeWithBoundedScrolling) {
  CareerSelectionTarget& screen = Open({{1, 2}, {2, 0}}, {{1, 1}});
  EXPECT_EQ(Ask("PPC_maxJobs"), "3");
  EXPECT_EQ(Ask("PPC_exists"), "loaded");
  EXPECT_EQ(CallsOf(TakeCalls(), "Engine_updateCareerInformation_Flash").size(), 1u);
  struct Step {
    const char* scroll;
    short index;
    bool partTime;
    short career;
  } steps[] = {{"PPC_ScrollPrev", 0, false, 1}, {"PPC_ScrollNext", 1, false, 2},
               {"PPC_ScrollNext", 2, true, 1},  {"PPC_ScrollNext", 2, true, 1},
               {"PPC_ScrollPrev", 1, false, 2}, {"PPC_ScrollPrev", 0, false, 1},
               {"PPC_ScrollPrev", 0, false, 1}, {"PPC_ScrollNext", 1, false, 2},
               {"PPC_ScrollNext", 2, true, 1}};
  for (const Step& step : steps) {
    Set(step.scroll);
    SCOPED_TRACE(step.index);
    EXPECT_EQ(screen.GetStatus().index, step.index);
    EXPECT_EQ(screen.GetStatus().partTime, step.partTime);
    ASSERT_NE(screen.GetStatus().career, nullptr);
    EXPECT_EQ(screen.GetStatus().career->careerId, step.career);
  }
  Set("PPC_Choice", "0");
  EXPECT_EQ(m_answers.chosen, (std::vector<Answers::Choice>{{1, 1, true}}));
  EXPECT_EQ(m_answers.cancels, 0);
  EXPECT_TRUE(screen.ToExit());
}

// Only part-time jobs: the first is shown at once as part-time.
TEST_F(CareerSelectionTargetTest, OnlyPartTimeJobs) {
  CareerSelectionTarget& screen = Open({}, {{2, 1}});
  EXPECT_EQ(Ask("PPC_maxJobs"), "1");
  EXPECT_TRUE(screen.GetStatus().partTime);
  ASSERT_NE(screen.GetCurrentJob(), nullptr);
  Set("PPC_Choice", "0");
  EXPECT_EQ(m_answers.chosen, (std::vector<Answers::Choice>{{2, 1, true}}));
}

// A level beyond the career's jobs shows empty job texts but is still the level answered.
TEST_F(CareerSelectionTargetTest, ALevelBeyondTheJobs) {
  CareerSelectionTarget& screen = Open({{kThresholdCareer, 5}}, {});
  EXPECT_EQ(screen.GetCurrentJob(), nullptr);
  for (const char* text : {"PPC_jobSubtitle", "PPC_jobRate", "PPC_jobSchedule", "PPC_jobDays",
                           "PPC_jobDescription"})
    EXPECT_EQ(AskText(text), "") << text;
  Set("PPC_Choice", "0");
  EXPECT_EQ(m_answers.chosen, (std::vector<Answers::Choice>{{kThresholdCareer, 5, false}}));
}

// Sixty seconds without an answer cancel, once, as a negative choice does.
TEST_F(CareerSelectionTargetTest, SixtySecondsWithoutInputCancel) {
  const float savedDt = _dt;
  _dt = 1.0f;
  CareerSelectionTarget& screen = Open({{1, 0}}, {});
  for (int second = 1; second < 60; ++second) screen.Update();
  EXPECT_FALSE(screen.ToExit());
  EXPECT_EQ(m_answers.cancels, 0);
  screen.Update();
  EXPECT_TRUE(screen.ToExit());
  EXPECT_EQ(m_answers.cancels, 1);
  screen.Update();
  EXPECT_EQ(m_answers.cancels, 1);
  _dt = savedDt;

  Open({{1, 0}}, {});
  Set("PPC_Choice", "-1");
  EXPECT_EQ(m_answers.cancels, 2);
  EXPECT_TRUE(m_answers.chosen.empty());
}

// Without bound callbacks an answer only closes the screen.
TEST_F(CareerSelectionTargetTest, UnboundCallbacks) {
  CBFunctor3<short, short, bool> chosen;
  CBFunctor0 cancel;
  CareerSelectionTarget screen({{1, 0}}, {}, chosen, cancel, m_record);
  screen.Refresh();
  screen.OnButtonSelect(0);
  EXPECT_TRUE(screen.ToExit());
  CareerSelectionTarget other({{1, 0}}, {}, chosen, cancel, m_record);
  other.OnButtonSelect(-1);
  EXPECT_TRUE(other.ToExit());
}

// Through the arbiter: the career manager's offer opens the screen and the player's choice reaches
// the manager, which lets the waiting behaviour go on with the job chosen.
TEST_F(CareerSelectionTargetTest, TheCareerManagersOfferOpensTheScreen) {
  Career().LeaveCareer(0, false);
  Simulation::Careers::CareerManager::sSpawnCareerSelection =
      [](Simulation::Careers::CareerManager* manager,
         const Simulation::Careers::CareerManager::CareerLevels& fullTime,
         const Simulation::Careers::CareerManager::CareerLevels& partTime) {
        InGameTarget* arbiter = _gd.GetInGameTarget();
        return arbiter != nullptr &&
               arbiter->SpawnCareerSelection(manager, fullTime, partTime, manager->GetNeighbor());
      };
  Career().SelectCareer(2);
  ASSERT_TRUE(Career().IsSelectionPending());
  CareerSelectionTarget* screen = m_arbiter->GetCareerSelection();
  ASSERT_NE(screen, nullptr);
  Set("pvn7_popup_career_ready");
  EXPECT_EQ(Ask("PPC_maxJobs"), "1");
  Set("PPC_Choice", "0");
  EXPECT_FALSE(Career().IsSelectionPending());
  EXPECT_EQ(Career().GetCareerIDSelected(), 2);
  m_arbiter->Update();
  EXPECT_EQ(m_arbiter->GetCareerSelection(), nullptr) << "the arbiter closed it";
  Simulation::Careers::CareerManager::sSpawnCareerSelection = nullptr;
}

// The job's texts: the pay adds the selected Tuk's bonuses of the full-time or part-time job; the
// job's name sets the "PartTime" text its name refers to; no job, no text.
TEST_F(CareerSelectionTargetTest, TheJobTexts) {
  const Simulation::Careers::Job* job = GetCareerDataManager()->GetJob(1, 0);  // 10 an hour
  ASSERT_NE(job, nullptr);
  m_record->SetNeighborPersonData(50, 5);
  m_record->SetNeighborPersonData(85, 100);
  m_record->SetNeighborPersonData(70, 2);
  auto text = [](const unsigned short* t) {
    std::string out;
    for (; *t != 0; ++t) out += char(*t);
    return out;
  };
  struct {
    bool partTime;
    int amount;
    const char* partTimeText;
  } cases[] = {{false, 17, " "}, {true, 112, "PartTimeJobNameSubstitution"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.partTime);
    unsigned short pay[512] = {};
    UISimulatorSupport::MakeJobSalaryString(job, c.partTime, pay);
    EXPECT_EQ(UISimulatorSupport::GetJobSalary(job, c.partTime), c.amount);
    EXPECT_EQ(text(pay).substr(text(pay).size() - 9), "/DEF_hour");
    unsigned short name[512] = {};
    UISimulatorSupport::MakeJobNameString(job, c.partTime, name);
    EXPECT_EQ(text(UIDB::UIDBGetString("PartTime")), c.partTimeText);
  }
  // The sum is taken as a signed 16-bit amount.
  m_record->SetNeighborPersonData(50, 32767);
  EXPECT_EQ(UISimulatorSupport::GetJobSalary(job, false), 32779 - 65536);
  EXPECT_EQ(UISimulatorSupport::GetJobSalary(nullptr, false), 0);
  unsigned short untouched[4] = {'x', 0};
  UISimulatorSupport::MakeJobSalaryString(nullptr, false, untouched);
  UISimulatorSupport::MakeJobWorkingHoursString(nullptr, false, untouched);
  UISimulatorSupport::MakeJobNameString(nullptr, false, untouched);
  UISimulatorSupport::MakeCareerNameString(nullptr, untouched);
  EXPECT_EQ(text(untouched), "x");
}

}  // namespace
