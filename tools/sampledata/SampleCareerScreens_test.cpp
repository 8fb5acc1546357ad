// The sample career screens under the real screens: the root movie loads "CA1" and "PPC" when the
// screens ask; the career action movie shows the job's actions, the player's keys start one, its
// timer follows the career's progress and the movie answers each result animation itself, so a
// completed action plays through to its end; the selection movie pages the offer and answers.
#include "tools/sampledata/SampleCareerScreens.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "game/app/EGlobal.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/CareerTestBits.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"
#include "tools/kelmovie/KelMovieAsm.h"
#include "tools/sampledata/SampleData.h"
#include "ui/core/UI2D.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIRootMovieTestBits.h"
#include "ui/core/UIRouter.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelViewer.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/targets/livemode/CareerActionTarget.h"
#include "ui/targets/livemode/CareerSelectionTarget.h"

namespace {

TEST(SampleCareerScreensTest, TheMoviesAssemble) {
  for (const std::string& source :
       {SampleCareerActionMovieSource(), SampleCareerSelectionMovieSource()}) {
    const KelMovieOutput movie = KelAssembleMovie(source);
    EXPECT_EQ(movie.error, "");
    EXPECT_FALSE(movie.image.empty());
  }
}

// The career's answers as the arbiter binds them.
struct CareerAnswers {
  void Accept(short index) { career->CareerActionAccept(index); }
  void Cancel() { career->CareerActionCancel(); }
  void Chosen(short id, short level, bool partTime) { chosen.push_back({id, level}); }
  void Refused() { ++refused; }
  Simulation::Careers::CareerManager* career = nullptr;
  std::vector<std::pair<short, short>> chosen;
  int refused = 0;
};

class SampleCareerScreensScreenTest : public ::testing::Test {
 protected:
  // Player input types: 1 left, 2 right, 14 up, 15 down, 120 A, 116 B.
  static constexpr int kLeft = 1, kRight = 2, kUp = 14, kDown = 15, kA = 120, kB = 116;

  void SetUp() override {
    InitHeapLayout();
    m_savedViewer = _gpKelViewer;
    m_savedTable = gKelFuncs;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_router = new UIRouter();
    m_viewer->Init(m_router);
    m_screens = new UIScreenManager();
    m_bundles.Add("pvn7_root", SampleMovieSource("pvn7_root"));
    m_bundles.Add("CA1", SampleCareerActionMovieSource());
    m_bundles.Add("PPC", SampleCareerSelectionMovieSource());
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("pvn7_root", false);
    UIRootMovieFrames(3);
    m_careers.emplace();
    Globs::pNeighborhood = &m_town;
    m_record = m_town.AddNewNeighbor(&m_selector);
    m_record->InitializeManagers();
    m_record->SetNeighborPersonData(44, Neighbor::kAdult);
    m_person = std::make_unique<cXPerson>(&m_selector);
    m_person->SetNeighbor(m_record);
    m_person->SetNeighborID(m_record->GetID());
    _globals.SetSelectedPerson(m_person.get());
    m_world.simulator.SetGameTime(2010, 1, 2, 10, 0, 0);
    m_world.simulator.ReleasePause();
    m_answers.career = m_record->GetCareerManager();
    ASSERT_TRUE(m_answers.career->JoinCareer(1, 0, false));
    m_record->SetNeighborPersonData(52, 1);  // at work
    m_accept = makeFunctor(static_cast<CBFunctor1<short>*>(nullptr), m_answers,
                           &CareerAnswers::Accept);
    m_cancel = makeFunctor(static_cast<CBFunctor0*>(nullptr), m_answers, &CareerAnswers::Cancel);
    m_chosen = makeFunctor(static_cast<CBFunctor3<short, short, bool>*>(nullptr), m_answers,
                           &CareerAnswers::Chosen);
    m_refused = makeFunctor(static_cast<CBFunctor0*>(nullptr), m_answers, &CareerAnswers::Refused);
  }
  void TearDown() override {
    m_action.reset();
    m_selection.reset();
    UIRootMovieFrames(3);
    _globals.SetSelectedPerson(nullptr);
    m_person->SetNeighbor(nullptr);
    m_person.reset();
    Globs::pNeighborhood = nullptr;
    m_careers.reset();
    delete m_screens;
    delete m_router;
    delete m_viewer;
    _gpKelViewer = m_savedViewer;
    KelAuxSetMovieBundles(nullptr);
    gKelFuncs = m_savedTable;
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UI2D::Shutdown();
    UIUpdateTable::Shutdown();
  }
  static std::string Movie(const std::string& name) { return UIRootMovieVariable(name); }
  static void Press(int type) {
    KelAddToInputQueue(type, 0, 2, 0);
    UIRootMovieFrames(2);
  }
  template <class Screen>
  static void WaitReady(Screen& screen) {
    for (int i = 0; i < 30 && !screen.IsFlashReady(); ++i) UIRootMovieFrames(1);
    ASSERT_TRUE(screen.IsFlashReady()) << "the screen never showed";
    UIRootMovieFrames(1);
  }

  SimulatorTestWorld m_world;
  KelViewer* m_viewer = nullptr;
  KelViewer* m_savedViewer = nullptr;
  KelUserFunctions m_savedTable;
  UIRouter* m_router = nullptr;
  UIScreenManager* m_screens = nullptr;
  UIRootMovieBundles m_bundles;
  std::optional<CareerTest::CareerImageHolder> m_careers;
  Neighborhood m_town;
  ObjSelector m_selector;
  Neighbor* m_record = nullptr;
  std::unique_ptr<cXPerson> m_person;
  CareerAnswers m_answers;
  CBFunctor1<short> m_accept;
  CBFunctor0 m_cancel;
  CBFunctor3<short, short, bool> m_chosen;
  CBFunctor0 m_refused;
  std::unique_ptr<UI::CareerActionTarget> m_action;
  std::unique_ptr<UI::CareerSelectionTarget> m_selection;
};

// Down and A start the second action of the page; the movie's timer fills as the career's action
// runs; the completion's results play through with the movie's own answers; B with no action
// running ends the work day and closes the screen.
TEST_F(SampleCareerScreensScreenTest, TheActionScreenRunsAnActionThroughItsResults) {
  m_action = std::make_unique<UI::CareerActionTarget>(1, 0, false, &m_accept, &m_cancel);
  WaitReady(*m_action);
  EXPECT_EQ(Movie("CA1.row0.label.text"), "getloc:CA1_careerActionName_0");
  EXPECT_EQ(Movie("CA1.row1.time.text"), "1time_seperator00");
  Press(kDown);
  EXPECT_EQ(m_action->GetFocus(), 1u);
  Press(kA);
  ASSERT_TRUE(m_answers.career->IsActionInProgress());
  EXPECT_EQ(m_answers.career->GetCurrentAction(), 1);
  EXPECT_EQ(Movie("CA1.timing"), "1");
  for (int i = 0; i < cSimulator::TICKS_PER_HOUR; ++i) m_world.simulator.SimulateOneTick();
  UIRootMovieFrames(2);
  EXPECT_EQ(Movie("CA1.progress"), "1");
  m_answers.career->AtWorkUpdate();
  ASSERT_FALSE(m_answers.career->IsActionInProgress());
  m_action->NotifyActionCompleted();
  EXPECT_TRUE(m_action->IsCompletedActionAnimPlaying());
  UIRootMovieFrames(8);
  EXPECT_FALSE(m_action->IsCompletedActionAnimPlaying()) << "stopped at step "
                                                         << m_action->GetCompleted().step;
  EXPECT_EQ(Movie("CA1.timing"), "0");
  Press(kB);
  EXPECT_TRUE(m_action->ToExit());
  EXPECT_TRUE(m_answers.career->IsWorkDayOver());
}

// Right pages to the part-time job; A answers with it; B on another offer refuses.
// The root movie has levels 1 to 31 for screens: a game that opens and closes screens more often
// than that (a long evening of work days, menus and selections) takes freed levels again, so the
// career screens still show after forty openings of each.
TEST_F(SampleCareerScreensScreenTest, ScreensShowAfterMoreOpeningsThanTheRootHasLevels) {
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    if (i % 2 == 0) {
      m_action = std::make_unique<UI::CareerActionTarget>(1, 0, false, &m_accept, &m_cancel);
      WaitReady(*m_action);
      m_action.reset();
    } else {
      m_selection = std::make_unique<UI::CareerSelectionTarget>(
          UI::CareerSelectionTarget::Offer{{1, 0}}, UI::CareerSelectionTarget::Offer{}, m_chosen,
          m_refused, m_record);
      WaitReady(*m_selection);
      m_selection.reset();
    }
    UIRootMovieFrames(2);
  }
  // Two screens at once take two levels.
  m_action = std::make_unique<UI::CareerActionTarget>(1, 0, false, &m_accept, &m_cancel);
  m_selection = std::make_unique<UI::CareerSelectionTarget>(
          UI::CareerSelectionTarget::Offer{{1, 0}}, UI::CareerSelectionTarget::Offer{}, m_chosen,
          m_refused, m_record);
  WaitReady(*m_action);
  WaitReady(*m_selection);
}

TEST_F(SampleCareerScreensScreenTest, TheSelectionPagesAndAnswers) {
  m_selection = std::make_unique<UI::CareerSelectionTarget>(
      UI::CareerSelectionTarget::Offer{{1, 2}}, UI::CareerSelectionTarget::Offer{{2, 1}},
      m_chosen, m_refused, m_record);
  WaitReady(*m_selection);
  EXPECT_EQ(Movie("PPC.window.t0.text"), "getloc:PPC_jobTitle");
  Press(kLeft);
  EXPECT_EQ(m_selection->GetStatus().index, 0);
  Press(kRight);
  EXPECT_TRUE(m_selection->GetStatus().partTime);
  Press(kA);
  EXPECT_EQ(m_answers.chosen, (std::vector<std::pair<short, short>>{{2, 1}}));
  EXPECT_TRUE(m_selection->ToExit());
  m_selection.reset();
  UIRootMovieFrames(3);
  m_selection = std::make_unique<UI::CareerSelectionTarget>(
      UI::CareerSelectionTarget::Offer{{1, 0}}, UI::CareerSelectionTarget::Offer{}, m_chosen,
      m_refused, m_record);
  WaitReady(*m_selection);
  Press(kB);
  EXPECT_EQ(m_answers.refused, 1);
  EXPECT_TRUE(m_selection->ToExit());
}

}  // namespace
