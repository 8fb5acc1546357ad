// The sample message screen under the system message queue: the sample root movie loads the
// movie "TRC" when the queue shows a message, the movie lays out the message's buttons as the
// queue describes them, and the player's keys move its highlight and answer the message.
#include "tools/sampledata/SampleMessageScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "engine/utility/Localization.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/sampledata/SampleData.h"
#include "ui/core/UI2D.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIRootMovieTestBits.h"
#include "ui/core/UIRouter.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/core/stTRCParams.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelViewer.h"
#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCIHActions.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/targets/NewTrcTarget.h"

namespace {

using UI::NewTrcTarget;
using UI::stTRCParams;

// Keeps the buttons chosen and the show animations completed.
struct MessageScreenAnswers {
  void OnChoice(int button) { chosen.push_back(button); }
  void OnShown() { ++shown; }
  CBFunctor1<int> Choice() {
    return makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this,
                       &MessageScreenAnswers::OnChoice);
  }
  CBFunctor0 Shown() {
    return makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &MessageScreenAnswers::OnShown);
  }
  std::vector<int> chosen;
  int shown = 0;
};

class SampleMessageScreenTest : public ::testing::Test {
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
    m_bundles.Add("TRC", SampleMessageScreenMovieSource());
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("pvn7_root", false);
    Frames(3);
    LanguageFileWriter writer;
    writer.AddUIKey("DEF_yes", "Yes").AddUIKey("DEF_no", "No").AddUIKey("DEF_continue", "Continue");
    writer.AddUIKey("DEF_cancel", "Cancel");
    const std::vector<uint8_t> texts = writer.TextBody();
    const std::vector<uint8_t> keys = writer.KeyBody();
    ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                                 uint32_t(keys.size()), nullptr, 0));
    m_queue = NewTrcTarget::GetSingleton();
  }
  void TearDown() override {
    NewTrcTarget::Shutdown();
    localization::UnloadLanguageStrings();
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
  // UI frames of 33 ms: loads completing first, the UI's updates around the player's frame.
  static void Frames(int count) { UIRootMovieFrames(count); }
  // A variable of the clip "_root.TRC"; "(none)" when there is no such clip or variable.
  static std::string Movie(const std::string& name) {
    return UIRootMovieVariable(std::string("TRC.") + name);
  }
  // Frames until the message is up on the screen.
  void WaitForMessage() {
    for (int i = 0; i < 30 && !Up(); ++i) Frames(1);
    ASSERT_TRUE(Up()) << "the message never showed";
  }
  bool Up() const {
    return m_queue->IsShowing() && !m_queue->IsUnloading() && Movie("window._visible") == "true";
  }
  // The player presses a key (player input types: 1 left, 2 right, 14 up, 15 down, 120 A); the
  // player takes it in at the end of a frame and runs the movie's handler in the next.
  static constexpr int kKeyLeft = 1, kKeyRight = 2, kKeyUp = 14, kKeyDown = 15, kKeyA = 120;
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
  NewTrcTarget* m_queue = nullptr;
  MessageScreenAnswers m_answers;
};

// Each message shows its buttons with the first highlight the queue gives; the keys move the
// highlight within the buttons, stopping at either end, and A answers with the highlighted one.
TEST_F(SampleMessageScreenTest, KeysMoveTheHighlightWithinTheButtonsAndAAnswers) {
  struct Case {
    const char* what;
    uint32_t buttons;
    uint32_t selected;
    std::vector<int> keys;
    std::string firstHighlight;  // the movie's button under the highlight when shown
    int highlighted;             // the queue's button after the keys
    int answer;
  } cases[] = {
      {"a question starts on its second button", 2, 1, {}, "1", 1, 1},
      {"left goes to the first", 2, 1, {kKeyLeft}, "1", 0, 0},
      {"up does the same and stops there", 2, 1, {kKeyUp, kKeyUp, kKeyLeft}, "1", 0, 0},
      {"right stops at the last", 2, 0, {kKeyRight, kKeyRight, kKeyDown}, "0", 1, 1},
      {"back and forth", 2, 0, {kKeyDown, kKeyUp}, "0", 0, 0},
      {"one button goes nowhere", 1, 0, {kKeyRight, kKeyLeft}, "0", 0, 0},
      {"a selection past the buttons starts on the last", 1, 1, {}, "0", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_answers = MessageScreenAnswers();
    const std::u16string text = u"Go on?";
    const std::u16string yes = u"Yes", no = u"No";
    stTRCParams params;
    params.windowTitle = reinterpret_cast<const unsigned short*>(text.c_str());
    params.btn0 = reinterpret_cast<const unsigned short*>(yes.c_str());
    params.btn1 = reinterpret_cast<const unsigned short*>(no.c_str());
    params.nbButtons = c.buttons;
    params.selected = c.selected;
    params.priority = 2;
    params.selectionCallback = m_answers.Choice();
    params.animationCompleteCallback = m_answers.Shown();
    m_queue->SpawnDialog(params);
    WaitForMessage();
    EXPECT_EQ(m_answers.shown, 1);
    EXPECT_EQ(Movie("nb"), std::to_string(c.buttons));
    EXPECT_EQ(Movie("btn0._visible"), "true");
    EXPECT_EQ(Movie("btn1._visible"), c.buttons == 2 ? "true" : "false");
    EXPECT_EQ(Movie("hilite._visible"), "true");
    EXPECT_EQ(Movie("sel"), c.firstHighlight);
    // The highlight sits on the selected button.
    EXPECT_EQ(Movie("hilite._x"),
              std::to_string(std::stoi(Movie("btn" + c.firstHighlight + "._x")) - 4));
    for (int key : c.keys) Press(key);
    // The queue hears of every move (it knows the first highlight from the message itself).
    if (!c.keys.empty() && std::to_string(c.highlighted) != c.firstHighlight) {
      EXPECT_EQ(m_queue->GetSelectedButton(), c.highlighted);
    }
    EXPECT_EQ(Movie("sel"), std::to_string(c.highlighted));
    EXPECT_EQ(Movie("hilite._x"),
              std::to_string(std::stoi(Movie("btn" + std::to_string(c.highlighted) + "._x")) - 4));
    EXPECT_TRUE(m_answers.chosen.empty());
    Press(kKeyA);
    EXPECT_EQ(m_answers.chosen, std::vector<int>{c.answer});
    // The screen goes, and the answer is given once.
    Frames(5);
    EXPECT_FALSE(m_queue->IsShowing());
    EXPECT_EQ(m_answers.chosen.size(), 1u);
  }
}

// A message without buttons takes no key: it stays up, unanswered, until it is withdrawn.
TEST_F(SampleMessageScreenTest, AMessageWithoutButtonsTakesNoKey) {
  const std::u16string text = u"Remote lost";
  stTRCParams params;
  params.windowTitle = reinterpret_cast<const unsigned short*>(text.c_str());
  params.nbButtons = 0;
  params.priority = 0;
  params.selectionCallback = m_answers.Choice();
  m_queue->SpawnDialog(params);
  WaitForMessage();
  EXPECT_EQ(Movie("hilite._visible"), "false");
  EXPECT_EQ(Movie("btn0._visible"), "false");
  EXPECT_EQ(Movie("btn1._visible"), "false");
  for (int key : {kKeyA, kKeyLeft, kKeyRight}) Press(key);
  EXPECT_TRUE(Up());
  EXPECT_TRUE(m_answers.chosen.empty());
  m_queue->RemoveDialog();
  Frames(5);
  EXPECT_FALSE(m_queue->IsShowing());
  EXPECT_TRUE(m_answers.chosen.empty());
}

// Two buttons with a label longer than 20 characters stand one above the other; 20 characters
// keep them side by side.
TEST_F(SampleMessageScreenTest, LongLabelsStackTheButtons) {
  for (const size_t length : {size_t(20), size_t(21)}) {
    SCOPED_TRACE(length);
    const std::u16string text = u"Overwrite?";
    const std::u16string longLabel(length, u'x');
    const std::u16string no = u"No";
    stTRCParams params;
    params.windowTitle = reinterpret_cast<const unsigned short*>(text.c_str());
    params.btn0 = reinterpret_cast<const unsigned short*>(longLabel.c_str());
    params.btn1 = reinterpret_cast<const unsigned short*>(no.c_str());
    params.nbButtons = 2;
    params.priority = 2;
    params.selectionCallback = m_answers.Choice();
    m_queue->SpawnDialog(params);
    WaitForMessage();
    const bool stacked = length > 20;
    EXPECT_EQ(Movie("mode"), stacked ? "2" : "1");
    EXPECT_EQ(Movie("btn0._x") == Movie("btn1._x"), stacked);
    EXPECT_EQ(Movie("btn0._y") == Movie("btn1._y"), !stacked);
    Press(kKeyDown);
    Press(kKeyA);
    Frames(5);
    EXPECT_FALSE(m_queue->IsShowing());
  }
  EXPECT_EQ(m_answers.chosen, (std::vector<int>{1, 1}));
}

}  // namespace
