/*
 * Exercises the pointer's request stack, the calls it sends to the movie and the sensor, and its
 * position clamping. The fixture swaps the global controller manager for a recorder and drives the
 * singleton, while TakeCalls hands back the movie calls made since it was last asked, so each
 * expectation covers just the steps before it. Handles are passed by reference and rewritten by
 * the cursor, so the tests follow both the handle values and the slots they name. Clamping is
 * tested on a separate derived cursor, since the base class leaves it off.
 */
#include "ui/core/CURTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EControllerManager.h"
#include "ui/core/UIRootMovieTestBits.h"

namespace {

using Calls = std::vector<std::string>;

// Records what the cursor asks of the pointing sensor.
class CursorTestControllers : public EControllerManager {
 public:
  // Keeps each call in order, so a test can tell a repeated switch from no switch at all.
  void ToggleDPD(bool enable) override { toggles.push_back(enable); }
  std::vector<bool> toggles;
};

// A cursor whose clamping a test can switch on (nothing in the game does).
class ClampingCursor : public CURTarget {
 public:
  // Sets the protected flag directly, because the base class has no setter for it; the rectangle
  // keeps its defaults, 0 to 640 by 0 to 448.
  ClampingCursor() { m_clampEnabled = true; }
  ~ClampingCursor() override = default;
  int AcceptedX() const { return m_acceptedX; }
  int AcceptedY() const { return m_acceptedY; }
};

// Installs the recording controllers before the cursor exists and shuts the cursor down before
// restoring the saved pointer, so the cursor spends its whole life with the recorder in place. The
// base fixture is set up first and torn down last.
class CURTargetTest : public UIRootMovieTest {
 protected:
  void SetUp() override {
    UIRootMovieTest::SetUp();
    m_savedControllers = _pCtrlMan;
    _pCtrlMan = &m_controllers;
    m_cursor = CURTarget::Instance();
  }
  void TearDown() override {
    CURTarget::Shutdown();
    _pCtrlMan = m_savedControllers;
    UIRootMovieTest::TearDown();
  }

  CursorTestControllers m_controllers;
  EControllerManager* m_savedControllers = nullptr;
  CURTarget* m_cursor = nullptr;
};

TEST_F(CURTargetTest, TheFirstShowRequestGetsHandleOneAndShowsThePointer) {
  EXPECT_FALSE(m_cursor->IsVisible());
  EXPECT_EQ(TakeCalls(), Calls{}) << "construction tells the movie nothing";
  int handle = 0;
  m_cursor->AddVisibilityRef(handle, "tuk_menu");
  EXPECT_EQ(handle, 1);
  EXPECT_TRUE(m_cursor->IsVisible());
  EXPECT_EQ(m_controllers.toggles, std::vector<bool>{true});
  EXPECT_EQ(TakeCalls(), Calls{"cursorVisible|1"});
  // The same request again with the handle on top changes nothing.
  m_cursor->AddVisibilityRef(handle, "tuk_menu");
  EXPECT_EQ(handle, 1);
  EXPECT_EQ(TakeCalls(), Calls{});
  // Its cancel empties the stack: the bottom reads as hidden.
  m_cursor->DelVisibilityRef(handle, "tuk_menu");
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(m_cursor->GetTop(), 0);
  // Three requests but two toggles: the repeated show in the middle left the visibility alone and
  // so never reached the sensor.
  EXPECT_EQ(m_controllers.toggles, (std::vector<bool>{true, false}));
  EXPECT_EQ(TakeCalls(), Calls{"cursorVisible|0"});
}

TEST_F(CURTargetTest, RequestsOfTwoOwnersCancelInEitherOrder) {
  int a = 0;
  int b = 0;
  m_cursor->AddVisibilityRef(a, "owner_a");
  m_cursor->DelVisibilityRef(b, "owner_b");
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_FALSE(m_cursor->IsVisible());
  // A's show is cancelled below the top: B's hide stays on top, the top does not fall.
  m_cursor->DelVisibilityRef(a, "owner_a");
  EXPECT_EQ(a, 0);
  EXPECT_FALSE(m_cursor->IsVisible());
  EXPECT_EQ(m_cursor->GetTop(), 2);
  // Slot 1 is free again although it lies under the top; the top stays at 2 because slot 2 is
  // still taken.
  EXPECT_EQ(m_cursor->GetStackItem(1).number, 0);
  // B's hide cancelled with a show: the top falls past the free slot to the bottom.
  m_cursor->AddVisibilityRef(b, "owner_b");
  // Handle 2 held a hide, so a show through it cancels that hide instead of filing a new request,
  // and the handle returns to 0.
  EXPECT_EQ(b, 0);
  EXPECT_EQ(m_cursor->GetTop(), 0);
  EXPECT_FALSE(m_cursor->IsVisible());
  // Two movie calls for four requests: the last two left the pointer hidden, so nothing was sent
  // for them.
  EXPECT_EQ(TakeCalls(), (Calls{"cursorVisible|1", "cursorVisible|0"}));
}

TEST_F(CURTargetTest, RepeatingARequestBelowTheTopMovesItToTheTop) {
  int a = 0;
  int b = 0;
  m_cursor->AddVisibilityRef(a, "owner_a");
  m_cursor->DelVisibilityRef(b, "owner_b");
  m_cursor->AddVisibilityRef(a, "owner_a");
  // With a in slot 1 and b in slot 2, the repeat frees slot 1 and files above the top, at 2 + 1 =
  // 3. The caller must go on with the rewritten handle, as the old number no longer names its
  // request.
  EXPECT_EQ(a, 3);
  EXPECT_EQ(m_cursor->GetTop(), 3);
  EXPECT_EQ(m_cursor->GetStackItem(1).number, 0);
  EXPECT_TRUE(m_cursor->IsVisible());
  EXPECT_EQ(m_cursor->GetStackItem(3).owner, std::string("owner_a"));
}

TEST_F(CURTargetTest, AFullStackFilesNothingAndAnswersZero) {
  // Slot 0 is the permanent bottom, so 30 slots hold at most 29 requests, with handles 1 to 29.
  int handles[CURTarget::kStackSize - 1] = {};
  for (int i = 0; i < CURTarget::kStackSize - 1; ++i) {
    m_cursor->AddVisibilityRef(handles[i], "tuk_tool");
    ASSERT_EQ(handles[i], i + 1);
  }
  EXPECT_EQ(m_cursor->GetTop(), 29);
  int late = 0;
  m_cursor->DelVisibilityRef(late, "late_owner");
  EXPECT_EQ(late, 0);
  EXPECT_EQ(m_cursor->GetTop(), 29);
  EXPECT_TRUE(m_cursor->GetStackItem(29).show) << "the last owner's request is untouched";
  EXPECT_TRUE(m_cursor->IsVisible());
  // The late caller's cancel files a new request rather than removing another owner's.
  m_cursor->AddVisibilityRef(late, "late_owner");
  // A refused request leaves the handle at 0, which names no slot, so the follow-up show counts as
  // new and is refused as well.
  EXPECT_EQ(late, 0);
  EXPECT_EQ(m_cursor->GetStackItem(29).number, 29);
  // The owner of slot 29 can still cancel its own request.
  m_cursor->DelVisibilityRef(handles[28], "tuk_tool");
  EXPECT_EQ(handles[28], 0);
  EXPECT_EQ(m_cursor->GetTop(), 28);
}

TEST_F(CURTargetTest, HandlesOutsideTheStackChangeNothing) {
  int a = 0;
  m_cursor->AddVisibilityRef(a, "owner_a");
  TakeCalls();
  // The values -1 and 30 sit just outside the valid range 0 to 29. Each pass works on a copy,
  // because the call overwrites the handle with 0.
  for (int handle : {-1, 30, 31, 1000}) {
    SCOPED_TRACE(handle);
    int h = handle;
    m_cursor->DelVisibilityRef(h, "stray");
    EXPECT_EQ(h, 0);
    EXPECT_EQ(m_cursor->GetTop(), 1);
    EXPECT_TRUE(m_cursor->IsVisible());
  }
  // Slot 29 is free and the top is 1, so the new hide lands in slot 2. Calling the stack step
  // directly skips the visibility decision, which is why no movie call follows even though a hide
  // is now on top.
  EXPECT_EQ(m_cursor->DoAddRemoveFromStack(false, 29, "stray"), 2)
      << "29 is inside the stack: a hide on a free slot above the top files anew";
  EXPECT_EQ(TakeCalls(), Calls{});
}

TEST_F(CURTargetTest, EveryRequestSwitchesTheHighlightOff) {
  m_cursor->SetCursorHighlight(true);
  EXPECT_EQ(TakeCalls(), (Calls{"cursorHilite|1", "cursorSetAlpha|100"}));
  int a = 0;
  m_cursor->AddVisibilityRef(a, "owner_a");
  // Visibility goes out first, then the frame without highlight, and the alpha follows every
  // frame.
  EXPECT_EQ(TakeCalls(), (Calls{"cursorVisible|1", "cursorHilite|0", "cursorSetAlpha|100"}));
  EXPECT_FALSE(m_cursor->GetCursorHighlight());
  m_cursor->DelVisibilityRef(a, "owner_a");
  EXPECT_EQ(TakeCalls(), Calls{"cursorVisible|0"}) << "no highlight to switch off";
}

TEST_F(CURTargetTest, FramesFollowStateAndHighlight) {
  struct Case {
    int state;
    const char* plain;
    const char* highlighted;
  };
  // States 1, 11 and 12 use one frame for both looks; the others listed move to the next frame
  // when highlighted.
  const Case cases[] = {{0, "0", "1"},   {1, "2", "2"},    {2, "3", "4"},    {3, "5", "6"},
                        {10, "19", "20"}, {11, "21", "21"}, {12, "22", "22"}, {13, "25", "26"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // The previous case ended highlighted, so the highlight is cleared before the plain frame is
    // checked.
    m_cursor->SetCursorHighlight(false);
    m_cursor->SetCursorState(c.state);
    // Drops whatever the two setters sent, leaving only the explicit update to be compared.
    TakeCalls();
    m_cursor->UpdateFlashCursor();
    EXPECT_EQ(TakeCalls(), (Calls{std::string("cursorHilite|") + c.plain, "cursorSetAlpha|100"}));
    // The change of highlight is sent even where the frame number stays the same, as with state 1,
    // which sends 2 both times.
    m_cursor->SetCursorHighlight(true);
    EXPECT_EQ(TakeCalls(),
              (Calls{std::string("cursorHilite|") + c.highlighted, "cursorSetAlpha|100"}));
  }
}

TEST_F(CURTargetTest, OnlyChangesAreSent) {
  m_cursor->SetCursorAlpha_Low();
  // An alpha change resends the frame too, because both travel in the same update.
  EXPECT_EQ(TakeCalls(), (Calls{"cursorHilite|0", "cursorSetAlpha|35"}));
  // All four values equal the current ones, so neither the movie nor the sensor hears of them.
  m_cursor->SetCursorAlpha(35);
  m_cursor->SetCursorState(0);
  m_cursor->SetCursorHighlight(false);
  m_cursor->SetVisible(false);
  EXPECT_EQ(TakeCalls(), Calls{});
  EXPECT_TRUE(m_controllers.toggles.empty());
  m_cursor->SetCursorAlpha_Max();
  EXPECT_EQ(TakeCalls(), (Calls{"cursorHilite|0", "cursorSetAlpha|100"}));
  m_cursor->SetVisible(true);
  EXPECT_EQ(TakeCalls(), Calls{"cursorVisible|1"}) << "visibility sends no frame";
}

TEST_F(CURTargetTest, PositionsAreStoredUnchanged) {
  // The first two points lie outside the default rectangle and still come back as given, since
  // clamping is off.
  for (auto [x, y] : {std::pair{-5, 900}, std::pair{641, 449}, std::pair{320, 224}}) {
    m_cursor->SetPosition(x, y);
    EXPECT_EQ(m_cursor->GetPositionX(), x);
    EXPECT_EQ(m_cursor->GetPositionY(), y);
    EXPECT_FALSE(m_cursor->ClampCursor());
  }
  EXPECT_EQ(TakeCalls(), Calls{});
}

TEST_F(CURTargetTest, ClampingKeepsTheRectangleInclusive) {
  ClampingCursor cursor;
  struct Case {
    int x, y;
    int outX, outY;
  };
  // The limits themselves are accepted, so 640 and 448 stay while 641 becomes 640 and 449 becomes
  // 448. Each axis is clamped alone: in (641, 100) the y remains 100.
  const Case cases[] = {{640, 448, 640, 448}, {0, 0, 0, 0},      {641, 100, 640, 100},
                        {-1, 449, 0, 448},    {320, -3, 320, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    cursor.SetPosition(c.x, c.y);
    EXPECT_EQ(cursor.GetPositionX(), c.outX);
    EXPECT_EQ(cursor.GetPositionY(), c.outY);
    EXPECT_EQ(cursor.AcceptedX(), c.outX);
    EXPECT_EQ(cursor.AcceptedY(), c.outY);
    // SetPosition has already clamped, so a second clamp finds nothing to move.
    EXPECT_FALSE(cursor.ClampCursor()) << "the accepted position stays";
  }
}

TEST_F(CURTargetTest, ShutdownMakesAFreshCursor) {
  int a = 0;
  m_cursor->AddVisibilityRef(a, "owner_a");
  CURTarget::Shutdown();
  EXPECT_EQ(CURTarget::s_SingletonCURTarget, nullptr);
  // From here m_cursor points at the deleted cursor, so only fresh may be used; TearDown deletes
  // the new instance.
  CURTarget* fresh = CURTarget::Instance();
  EXPECT_EQ(fresh->GetTop(), 0);
  EXPECT_FALSE(fresh->IsVisible());
  EXPECT_EQ(fresh->GetCursorAlpha(), 100);
  EXPECT_EQ(CURTarget::Instance(), fresh);
}

}  // namespace
