// The sample cursor under the game's cursor target: the root movie loads its cursor copy into the
// top level, the arrow's tip follows the pointer the player is fed, and the cursor target's show
// requests, frame texts and alpha reach the arrow; level 0's own arrow stays hidden.
#include "tools/sampledata/SampleCursor.h"

#include <gtest/gtest.h>

#include <string>

#include "base/memory/HeapLayout.h"
#include "tools/sampledata/SampleData.h"
#include "ui/core/CURTarget.h"
#include "ui/core/UIRootMovieTestBits.h"
#include "ui/core/UIRouter.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelViewer.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelUserFunctions.h"

namespace {

// A screen that draws nothing: the root movie only needs something to load.
constexpr const char* kEmptyScreen =
    "movie version:7 width:640 height:480 period:33 characters:0\n"
    "timeline\nframe\naction\nStop\nend\nend\n";

class SampleCursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    m_savedViewer = _gpKelViewer;
    m_savedTable = gKelFuncs;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_router = new UIRouter();
    m_viewer->Init(m_router);
    m_bundles.Add("pvn7_root", SampleMovieSource("pvn7_root"));
    m_bundles.Add("TSC", kEmptyScreen);
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("pvn7_root", false);
    Frames(3);
    // The cursor's movie loads after the root movie's first frame and its tracker runs a frame
    // later.
    for (int i = 0; i < 10 && Arrow("_visible") == "(none)"; ++i) Frames(1);
    Frames(1);
    m_cursor = CURTarget::Instance();
  }
  void TearDown() override {
    CURTarget::Shutdown();
    Frames(1);
    delete m_router;
    delete m_viewer;
    _gpKelViewer = m_savedViewer;
    KelAuxSetMovieBundles(nullptr);
    gKelFuncs = m_savedTable;
  }
  static void Frames(int count) { UIRootMovieFrames(count); }
  // A member of the arrow clip on the cursor's level, as text; "(none)" without it.
  static std::string Arrow(const std::string& member) {
    KelCIH* level = KelLevelClip(kSampleCursorLevel);
    if (level == nullptr) return "(none)";
    const std::string full = "arrow." + member;
    const QvStringC path(full.c_str());
    KelValue* value = gKelActionInterpreter.getVariable(level, nullptr, &path);
    if (value == nullptr || value->isUndefined()) return "(none)";
    QvStringC text;
    value->toString(text);
    return text.c_str();
  }
  static void Point(int x, int y) {
    KelSetMousePosition(x, y, 0);
    Frames(2);
  }

  KelUserFunctions m_savedTable;
  UIRootMovieBundles m_bundles;
  KelViewer* m_viewer = nullptr;
  KelViewer* m_savedViewer = nullptr;
  UIRouter* m_router = nullptr;
  CURTarget* m_cursor = nullptr;
};

TEST_F(SampleCursorTest, TheArrowIsHiddenUntilAShowRequestAndGoesWithTheLastOne) {
  ASSERT_NE(Arrow("_visible"), "(none)") << "the root movie did not load the cursor";
  EXPECT_EQ(Arrow("_visible"), "false");
  EXPECT_EQ(Arrow("_currentframe"), "1");
  int live = 0, menu = 0;
  m_cursor->AddVisibilityRef(live, "live pointer");
  Frames(1);
  EXPECT_EQ(Arrow("_visible"), "true");
  EXPECT_EQ(UIRootMovieVariable("arrow._visible"), "false") << "level 0 drew a second arrow";
  // A hide request on top hides it; cancelling it shows the arrow again.
  m_cursor->DelVisibilityRef(menu, "menu");
  Frames(1);
  EXPECT_EQ(Arrow("_visible"), "false");
  m_cursor->AddVisibilityRef(menu, "menu");
  Frames(1);
  EXPECT_EQ(Arrow("_visible"), "true");
  m_cursor->DelVisibilityRef(live, "live pointer");
  Frames(1);
  EXPECT_EQ(Arrow("_visible"), "false");
}

TEST_F(SampleCursorTest, TheArrowsTipFollowsThePointerToTheScreensEdges) {
  int live = 0;
  m_cursor->AddVisibilityRef(live, "live pointer");
  const int points[][2] = {{256, 134}, {0, 0}, {639, 479}, {320, 1}};
  for (const auto& p : points) {
    Point(p[0], p[1]);
    EXPECT_EQ(Arrow("_x"), std::to_string(p[0])) << p[0] << "," << p[1];
    EXPECT_EQ(Arrow("_y"), std::to_string(p[1])) << p[0] << "," << p[1];
  }
  // The position the cursor target keeps is not what moves the arrow.
  m_cursor->SetPosition(10, 10);
  Frames(1);
  EXPECT_EQ(Arrow("_x"), "320");
}

TEST_F(SampleCursorTest, EachStateAndHighlightShowsTheFrameOfItsText) {
  struct Case {
    int state;
    bool highlight;
    int frame;  // the arrow's current frame, one more than the frame text
  } cases[] = {{0, true, 2},   {0, false, 1},   {1, true, 3},   {2, false, 4},   {3, true, 7},
               {10, false, 20}, {10, true, 21}, {11, true, 22}, {12, false, 23}, {0, false, 1}};
  for (const Case& c : cases) {
    m_cursor->SetCursorState(c.state);
    m_cursor->SetCursorHighlight(c.highlight);
    Frames(1);
    EXPECT_EQ(Arrow("_currentframe"), std::to_string(c.frame)) << c.state << " " << c.highlight;
  }
}

TEST_F(SampleCursorTest, TheAlphaReachesTheArrow) {
  // The player keeps a clip's alpha in 256 steps.
  const auto alpha = [] { return std::stof(Arrow("_alpha")); };
  EXPECT_FLOAT_EQ(alpha(), 100.0f);
  m_cursor->SetCursorAlpha_Low();
  Frames(1);
  EXPECT_NEAR(alpha(), 35.0f, 0.4f);
  m_cursor->SetCursorAlpha(0);
  Frames(1);
  EXPECT_FLOAT_EQ(alpha(), 0.0f);
  m_cursor->SetCursorAlpha_Max();
  Frames(1);
  EXPECT_FLOAT_EQ(alpha(), 100.0f);
}

// Screens take levels 1 to 30 and then levels 1 up again: however many screens load, none takes
// the cursor's level.
TEST_F(SampleCursorTest, NoScreenTakesTheCursorsLevel) {
  for (int i = 0; i < kSampleCursorLevel + 2; ++i) {
    KelCallFunction("cmdProc", nullptr, 0, nullptr, 2, "LoadCustomScreen", "TSC");
    Frames(1);
  }
  EXPECT_NE(Arrow("_visible"), "(none)");
  const int last = std::stoi(UIRootMovieVariable("level_TSC"));
  EXPECT_GE(last, 1);
  EXPECT_LT(last, kSampleCursorLevel);
}

}  // namespace
