// The sample opportunity offer: the root movie loads the movie "PPO" when the offer opens, the
// movie shows the opportunity's texts, and the player's keys choose a button.
#include "tools/sampledata/SampleOpportunityScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "tools/sampledata/SampleData.h"
#include "ui/core/UI2D.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIRootMovieTestBits.h"
#include "ui/core/UIRouter.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelViewer.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/targets/livemode/OpportunityTarget.h"

namespace {

// Runs the offer through its movie: the fixture loads the root movie with the "PPO" bundle at
// hand, the test creates an offer, queues key presses and compares the buttons handed to the
// offer's callback. Choice binds that callback to this very object, so an OfferAnswers has to
// outlive the offer holding it. The fixture swaps several globals for its own objects in SetUp and
// puts them back in TearDown, and nothing moves in the movie unless Frames is called.
struct OfferAnswers {
  void OnChoice(int button) { chosen.push_back(button); }
  CBFunctor1<int> Choice() {
    return makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &OfferAnswers::OnChoice);
  }
  std::vector<int> chosen;
};

class SampleOpportunityScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    m_savedSimulator = Globs::pSimulator;
    Globs::pSimulator = &m_simulator;
    m_savedViewer = _gpKelViewer;
    m_savedTable = gKelFuncs;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_router = new UIRouter();
    m_viewer->Init(m_router);
    m_screens = new UIScreenManager();
    m_bundles.Add("pvn7_root", SampleMovieSource("pvn7_root"));
    m_bundles.Add("PPO", SampleOpportunityScreenMovieSource());
    // The loader is given the address of the fixture's own bundles, so both are added before the
    // root movie loads, and TearDown sets the pointer back to null before they go.
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("pvn7_root", false);
    Frames(3);
  }
  void TearDown() override {
    // The objects go in the reverse of the order SetUp made them: the router was handed to the
    // viewer's Init, so the viewer goes last.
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
    Globs::pSimulator = m_savedSimulator;
  }
  static void Frames(int count) { UIRootMovieFrames(count); }
  static std::string Movie(const std::string& name) {
    return UIRootMovieVariable(std::string("PPO.") + name);
  }
  // Player input types: 1 left, 2 right, 14 up, 15 down, 120 A, 116 B.
  static constexpr int kKeyLeft = 1, kKeyRight = 2, kKeyUp = 14, kKeyDown = 15, kKeyA = 120,
                       kKeyB = 116;
  // Two frames per key: the player takes the key in at the end of one and runs the movie's handler
  // in the next.
  static void Press(int type) {
    KelAddToInputQueue(type, 0, 2, 0);
    Frames(2);
  }

  cSimulator m_simulator;
  cSimulator* m_savedSimulator = nullptr;
  KelUserFunctions m_savedTable;
  UIRootMovieBundles m_bundles;
  KelViewer* m_viewer = nullptr;
  KelViewer* m_savedViewer = nullptr;
  UIRouter* m_router = nullptr;
  UIScreenManager* m_screens = nullptr;
};

// The offer comes up on "Yes"; the keys move between the two buttons, A answers with the one
// highlighted and B declines.
TEST_F(SampleOpportunityScreenTest, KeysChooseAcceptOrDecline) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    int answer;
  } cases[] = {
      {"A accepts", {kKeyA}, 0},
      {"right, A declines", {kKeyRight, kKeyA}, 1},
      {"down, up, A accepts", {kKeyDown, kKeyUp, kKeyA}, 0},
      {"right, left, A accepts", {kKeyRight, kKeyLeft, kKeyA}, 0},
      {"B declines", {kKeyB}, 1},
  };
  const std::u16string title = u"Fix the Fridge";
  const std::u16string text = u"The fridge hums oddly.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OfferAnswers answers;
    const CBFunctor1<int> choice = answers.Choice();
    {
      // The offer lives in an inner scope, so it is destroyed before the frames below run, while
      // its texts and answers are still alive.
      UI::OpportunityTarget offer(0, reinterpret_cast<const unsigned short*>(title.c_str()),
                                  reinterpret_cast<const unsigned short*>(text.c_str()), choice);
      // Waits at most 30 frames and stops at the first one that finds the movie ready.
      for (int i = 0; i < 30 && !offer.IsFlashReady(); ++i) Frames(1);
      ASSERT_TRUE(offer.IsFlashReady()) << "the offer never showed";
      // Each case counts from button 0: right then A goes 0, 1 and answers 1; down, up, A goes 0,
      // 1, 0 and answers 0.
      EXPECT_EQ(Movie("sel"), "0");
      for (int key : c.keys) Press(key);
      // Comparing the whole list also fails a case that answers twice or not at all.
      EXPECT_EQ(answers.chosen, std::vector<int>{c.answer});
      EXPECT_TRUE(offer.ToExit());
    }
    Frames(5);
  }
}

}  // namespace
