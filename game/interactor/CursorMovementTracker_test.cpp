// The cursor tracker: following the pointer, handing over to the stick when the pointer stops
// changing, the stick's acceleration, the fuzzy edge band and its pan, and the clamped report.
#include "game/interactor/CursorMovementTracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EEngine.h"
#include "game/app/EGlobal.h"
#include "game/app/GameUi.h"
#include "game/interactor/InteractorTestBits.h"
#include "game/simulator/objects/CameraDirector.h"

namespace InteractorModule {
namespace {

class CursorTrackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedDt = _dt;
    _dt = 0.1f;
  }
  void TearDown() override { _dt = m_savedDt; }
  // One frame; gives the tracked cursor's x.
  int Step(const EVec2& stick, const EVec2& pointer, bool held = false) {
    m_tracker.Update(stick, m_cursor, m_pan, held, pointer);
    return m_tracker.GetCursorX();
  }

  CursorMovementTracker m_tracker{0, 640, 0, 448};  // centre (320, 224)
  EVec2 m_cursor{0.0f, 0.0f};
  EVec2 m_pan{0.0f, 0.0f};
  float m_savedDt = 0;
};

TEST_F(CursorTrackerTest, PointerHandsOverToTheStickAfterThirtyUnchangedFrames) {
  const EVec2 pointer(0.5f, 0.0f);
  const EVec2 stick(1.0f, 0.0f);
  EXPECT_EQ(Step(stick, pointer), 480);
  EXPECT_EQ(m_cursor, EVec2(480.0f, 224.0f));
  EXPECT_EQ(m_pan, stick);  // pointer panning follows the stick by default
  for (int frame = 1; frame <= 30; ++frame) EXPECT_EQ(Step(stick, pointer), 480) << frame;
  // From the 31st unchanged frame the stick steers, accelerating at 800 px/s^2 to 400 px/s.
  std::vector<int> steps;
  int x = 480;
  for (int frame = 0; frame < 6; ++frame) {
    const int next = Step(stick, pointer);
    steps.push_back(next - x);
    x = next;
  }
  EXPECT_EQ(steps, (std::vector<int>{4, 12, 20, 28, 36, 40}));
  // Any change of the pointer hands the cursor back at once.
  EXPECT_EQ(Step(stick, EVec2(-0.5f, 0.0f)), 160);
  // A pointer x of 0 is not used.
  EXPECT_EQ(Step(EVec2(0.0f, 0.0f), EVec2(0.0f, 0.5f)), 160);
}

TEST_F(CursorTrackerTest, HeldSelectStopsTheStickAndPansWithIt) {
  m_tracker.SetCursor(300, 200);
  const EVec2 stick(0.0f, 1.0f);
  Step(stick, EVec2(0.0f, 0.0f), true);
  EXPECT_EQ(m_tracker.GetCursorY(), 200);
  EXPECT_EQ(m_pan, stick);
  Step(stick, EVec2(0.0f, 0.0f), false);
  EXPECT_EQ(m_tracker.GetCursorY(), 196);  // up is positive on the stick, down on the screen
  EXPECT_EQ(m_pan, EVec2(0.0f, 0.0f));     // far from the edges: no pan
}

TEST_F(CursorTrackerTest, EdgeBandSlowsAndPansOnlyTowardsTheEdge) {
  struct EdgeCase {
    int startX;
    float stickX;
    int endX;
    float influence;
  };
  const EdgeCase cases[] = {
      {630, 1.0f, 632, 0.5f},   // half way into the band: half the step and half the pan
      {630, -1.0f, 626, 0.0f},  // moving away is not slowed
      {605, 1.0f, 609, 0.0f},   // before the band
      {645, 1.0f, 645, 1.0f},   // beyond the cutoff: stuck, full pan
  };
  for (const EdgeCase& c : cases) {
    CursorMovementTracker tracker(0, 640, 0, 448);
    tracker.SetCursor(c.startX, 224);
    EVec2 cursor(0.0f, 0.0f);
    EVec2 pan(0.0f, 0.0f);
    tracker.Update(EVec2(c.stickX, 0.0f), cursor, pan, false, EVec2(0.0f, 0.0f));
    EXPECT_EQ(tracker.GetCursorX(), c.endX) << c.startX << " " << c.stickX;
    EXPECT_FLOAT_EQ(tracker.GetEdgeInfluence(), c.influence);
    EXPECT_FLOAT_EQ(pan.x, c.stickX * c.influence);
    EXPECT_LE(cursor.x, 640.0f);  // the report stays on the screen
  }
}

TEST_F(CursorTrackerTest, ReportIsClampedWhileTheTrackedCursorIsNot) {
  Step(EVec2(0.0f, 0.0f), EVec2(0.99f, 0.99f));
  EXPECT_EQ(m_tracker.GetCursorY(), 445);
  EXPECT_EQ(m_cursor, EVec2(636.0f, 435.0f));
  Step(EVec2(0.0f, 0.0f), EVec2(-1.0f, -1.0f));
  EXPECT_EQ(m_cursor, EVec2(0.0f, 0.0f));
  int left = 0, right = 0, top = 0, bottom = 0;
  m_tracker.GetCutoffs(left, right, top, bottom);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 640);
  EXPECT_EQ(bottom, 448);
  EXPECT_FLOAT_EQ(CursorMovementTracker::GetEdgeInfluence(20.0f, 0.0f, 5.0f), 0.75f);
  EXPECT_FLOAT_EQ(CursorMovementTracker::GetEdgeInfluence(20.0f, 0.0f, 30.0f), 0.0f);
}

// The UI cursor as the game's UI hooks reach it: each call written to a log.
class UICursorHookTest : public CursorTrackerTest {
 protected:
  void SetUp() override {
    CursorTrackerTest::SetUp();
    s_log = &m_log;
    m_savedUi = GetGameUi();
    m_savedDirector = _globals.GetCameraDirector();
    _globals.SetCameraDirector(&m_director);
    GameUi ui;
    ui.setCursorHighlight = [](bool on) { Log(on ? "highlight on" : "highlight off"); };
    ui.setCursorPosition = [](int x, int y) {
      Log("position " + std::to_string(x) + "," + std::to_string(y));
    };
    ui.setCursorAlpha = [](int percent) { Log("alpha " + std::to_string(percent)); };
    ui.setCursorAlphaLow = [] { Log("alpha low"); };
    ui.setCursorAlphaMax = [] { Log("alpha max"); };
    SetGameUi(ui);
  }
  void TearDown() override {
    SetGameUi(m_savedUi);
    _globals.SetCameraDirector(m_savedDirector);
    s_log = nullptr;
    CursorTrackerTest::TearDown();
  }
  static void Log(const std::string& line) { s_log->push_back(line); }

  static inline std::vector<std::string>* s_log = nullptr;
  std::vector<std::string> m_log;
  GameUi m_savedUi;
  CameraDirector m_director;
  CameraDirector* m_savedDirector = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(UICursorHookTest, TheUICursorStandsAtTheTrackedCursorNotTheClampedReport) {
  CursorMovementTracker tracker(0, 640, 0, 448);
  EXPECT_EQ(m_log, (Calls{"position 0,0"}));
  m_log.clear();
  tracker.SetCursor(700, 500);
  // Held select with no pointer: the cursor stays where it is; the report is clamped to the
  // screen, the UI cursor is not.
  tracker.Update(EVec2(1.0f, 0.0f), m_cursor, m_pan, true, EVec2(0.0f, 0.0f));
  EXPECT_EQ(m_cursor, EVec2(640.0f, 435.0f));
  tracker.Reset();
  EXPECT_EQ(m_log, (Calls{"position 700,500", "position 700,500", "alpha max", "position 700,500"}));
}

TEST_F(UICursorHookTest, LetterboxBarsHideTheCursorAndOtherwiseItIsFullyOpaque) {
  struct AlphaCase {
    bool director;
    bool letterBox;
    const char* alpha;
  };
  const AlphaCase cases[] = {
      {true, true, "alpha 0"},
      {true, false, "alpha max"},
      {false, true, "alpha max"},  // no director: no bars
  };
  for (const AlphaCase& c : cases) {
    m_director.LetterBox(c.letterBox);
    _globals.SetCameraDirector(c.director ? &m_director : nullptr);
    m_log.clear();
    Step(EVec2(0.0f, 0.0f), EVec2(0.0f, 0.0f));
    ASSERT_EQ(m_log.size(), 2u);
    EXPECT_EQ(m_log[1], c.alpha) << c.director << c.letterBox;
  }
}

TEST_F(UICursorHookTest, TheHighlightWaitsWhileTheInteractorUpdateIsBlocked) {
  std::string calls;
  RecordingInteractor interactor(&calls, 0, 0);
  // Without the in-game arbiter's pie menu the update stays blocked.
  ASSERT_TRUE(Interactor::BlockInteractorUpdate());
  interactor.SetBaseCursorStateAndHighlight(3, true);
  EXPECT_TRUE(m_log.empty());
}

TEST_F(UICursorHookTest, WithoutTheHooksTheTrackerRunsAlone) {
  SetGameUi(GameUi());
  m_director.LetterBox(true);
  CursorMovementTracker tracker(0, 640, 0, 448);
  tracker.SetCursor(100, 100);
  tracker.Update(EVec2(0.0f, 0.0f), m_cursor, m_pan, false, EVec2(0.5f, 0.0f));
  tracker.Reset();
  EXPECT_EQ(tracker.GetCursorX(), 480);
  EXPECT_TRUE(m_log.empty());
}

}  // namespace
}  // namespace InteractorModule
