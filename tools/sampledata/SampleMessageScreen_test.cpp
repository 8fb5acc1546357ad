// The sample message screen under the system message queue: the sample root movie loads the
// movie "TRC" when the queue shows a message, the movie lays out the message's buttons as the
// queue describes them, and the player's keys move its highlight and answer the message. A screen
// below the message (build/buy's menu bar) takes none of those keys, not even the one that
// answers the message and gives the screen the remote back.
#include "tools/sampledata/SampleMessageScreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/memory/FPHeap.h"
#include "base/memory/HeapLayout.h"
#include "engine/utility/Localization.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/sampledata/SampleBuildBuy.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleInGameScreen.h"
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

// The game's side of build/buy's menu bar ("_root.BAB"), as far as the bar needs it: the bar is up
// on its first button, the lot has no house, and every choice, highlight and step back the bar
// makes is kept.
class MenuBarStandIn : public UIObjectBase {
 public:
  static constexpr UIScreenID kScreen = 14;
  MenuBarStandIn() {
    BindDefaultFunctors();
    m_name = "MenuBarStandIn";
    m_moviePath = "_root.BAB";
    UIObjectBaseInit();
    for (const char* name : {"BAB_exists", "BAB_lvl0_selected", "BAB_hasShell"})
      InstallGetVariableCommand(name);
    for (const char* name : {"pvn7_build_buy_ready", "BAB_Choice", "BAB_Highlight", "BAB_Back"})
      InstallSetVariableCommand(name);
  }
  ~MenuBarStandIn() override { UIObjectBaseClean(); }
  char* GetVariable(const char* name) override {
    char* answer = static_cast<char*>(TuksKelMalloc(32));
    std::memset(answer, 0, 32);
    std::strcpy(answer, std::strcmp(name, "BAB_exists") == 0 ? "loaded" : "0");
    return answer;
  }
  void SetVariable(const char* name, const char* value) override {
    if (std::strcmp(name, "pvn7_build_buy_ready") == 0) {
      SetFlashReady(kScreen);
      return;
    }
    heard.push_back(std::string(name) + "=" + (value ? value : ""));
  }
  std::vector<std::string> heard;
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
    m_bundles.Add("BAB", SampleBuildBuyMovieSource());
    m_bundles.Add("IGO", SampleInGameScreenMovieSource());
    SetUIMessageQueueService(&NewTrcTarget::Service());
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
    SetUIMessageQueueService(nullptr);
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
  // A variable of the clip "_root.BAB".
  static std::string Bar(const std::string& name) {
    return UIRootMovieVariable(std::string("BAB.") + name);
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

// A tutorial over build/buy's menu bar: one A takes the message's Continue, and the bar below it
// does nothing with that press; the next A is the bar's. The player hands a key to the screens in
// the order their key catchers took places in its input set, so both orders are tried: the bar's
// catcher first, and the message's first (in places that an earlier screen left).
TEST_F(SampleMessageScreenTest, TheAThatAnswersAMessageIsNotTheScreenBelows) {
  for (const bool messageFirst : {false, true}) {
    SCOPED_TRACE(messageFirst ? "the message's catcher first" : "the bar's catcher first");
    m_answers = MessageScreenAnswers();
    MenuBarStandIn bar;
    constexpr UIScreenID kEarlier = 5;
    if (messageFirst) ASSERT_TRUE(m_screens->LoadUIScreen(kEarlier));
    Frames(3);
    ASSERT_TRUE(m_screens->LoadUIScreen(MenuBarStandIn::kScreen));
    for (int i = 0; i < 30 && Bar("opened") != "1"; ++i) Frames(1);
    ASSERT_EQ(Bar("opened"), "1") << "the bar never came up";
    if (messageFirst) m_screens->UnloadUIScreen(kEarlier);
    Frames(5);
    const std::u16string text = u"Build walls";
    m_queue->ShowTutorialWindow(reinterpret_cast<const unsigned short*>(text.c_str()), 1,
                                m_answers.Choice());
    WaitForMessage();
    EXPECT_EQ(Bar("inputOn"), "false");
    Press(kKeyA);
    Frames(5);
    EXPECT_EQ(m_answers.chosen, std::vector<int>{0});
    EXPECT_FALSE(m_queue->IsShowing());
    EXPECT_EQ(bar.heard, std::vector<std::string>{});
    EXPECT_EQ(Bar("mode"), "0");
    EXPECT_EQ(Bar("inputOn"), "true");
    Press(kKeyA);
    Frames(5);
    EXPECT_EQ(bar.heard, std::vector<std::string>{"BAB_Choice=lvl0_0"});
    m_screens->UnloadUIScreen(MenuBarStandIn::kScreen);
    Frames(5);
  }
}

// The root movie takes the remote from a screen at once and gives it back from its next frame;
// what the game said last before that frame holds.
TEST_F(SampleMessageScreenTest, AScreenGivenTheRemoteTakesItFromTheNextFrame) {
  MenuBarStandIn bar;
  ASSERT_TRUE(m_screens->LoadUIScreen(MenuBarStandIn::kScreen));
  for (int i = 0; i < 30 && Bar("opened") != "1"; ++i) Frames(1);
  ASSERT_EQ(Bar("inputOn"), "true");
  m_screens->SetHandlesInput(MenuBarStandIn::kScreen, false);
  EXPECT_EQ(Bar("inputOn"), "false");
  m_screens->SetHandlesInput(MenuBarStandIn::kScreen, true);
  EXPECT_EQ(Bar("inputOn"), "false");
  Frames(1);
  EXPECT_EQ(Bar("inputOn"), "true");
  // Given and taken again before the frame: the screen stays without it.
  m_screens->SetHandlesInput(MenuBarStandIn::kScreen, false);
  m_screens->SetHandlesInput(MenuBarStandIn::kScreen, true);
  m_screens->SetHandlesInput(MenuBarStandIn::kScreen, false);
  Frames(3);
  EXPECT_EQ(Bar("inputOn"), "false");
  m_screens->UnloadUIScreen(MenuBarStandIn::kScreen);
  Frames(5);
}

}  // namespace
