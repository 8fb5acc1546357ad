// Controller state: edges and auto-repeat, command chords, the filter stack, consuming queries,
// sticks, and the logical rumble motors.
#include "engine/ngc/EController.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/EEngine.h"
#include "engine/core/EngineTestSupport.h"

namespace {

// Queries made with this identifier see the application data unmasked, even while filters are on
// the stack.
constexpr uint32_t kAll = EController::kNoFilter;
// Three separate single bits, all outside the stick direction bits 0x00FF0000, so a filter on them
// leaves the stick axes visible.
constexpr uint32_t kA = 0x40;
constexpr uint32_t kB = 0x10;
constexpr uint32_t kC = 0x200;

// A controller whose samples count as arriving without error, as the console classes mark them.
class StableController : public EController {
 public:
  // The base class starts with status 0, in which the rumble calls refuse; 0x7 includes the stable
  // bit 0x2.
  StableController() { m_status = 0x7; }
  // 0x5 is 0x7 without 0x2, so only the stable bit changes.
  void SetStable(bool on) { m_status = on ? 0x7 : 0x5; }
};

// One frame with one button sample.
void Frame(EController& c, uint32_t buttons) {
  // The reset has to come first, as it turns the last frame's masks into the previous ones.
  // Queries see the new sample only after Update has copied it.
  c.ResetControllerData(true);
  c.UpdateButtonData(buttons);
  c.Update();
}

// Frame numbers start at 1 on each call, but the controller keeps its repeat state between calls,
// so a button held across two calls carries on its rhythm.
std::vector<int> RepeatFrames(EController& c, uint32_t button, int frames) {
  std::vector<int> out;
  for (int f = 1; f <= frames; ++f) {
    Frame(c, button);
    if (c.GetBtnRepeatMask(kAll) & button) out.push_back(f);
  }
  return out;
}

TEST(EControllerRepeat, HeldButtonRepeatsOnPressThenAfterTenFramesThenEveryThree) {
  StableController c;
  // The press counts as frame 1, the initial delay of 10 gives 11, and the interval of 3 gives 14,
  // 17 and so on up to 29; the next would be 32.
  EXPECT_EQ(RepeatFrames(c, kA, 30), (std::vector<int>{1, 11, 14, 17, 20, 23, 26, 29}));
}

TEST(EControllerRepeat, ReleaseRestartsTheInitialDelay) {
  StableController c;
  RepeatFrames(c, kA, 12);  // repeats at 1 and 11, then one frame into the interval
  // Without this released frame the hold would go on, and the second call would report 2, 5, 8 and
  // 11, that is frames 14, 17, 20 and 23 of one long hold.
  Frame(c, 0);
  EXPECT_EQ(RepeatFrames(c, kA, 12), (std::vector<int>{1, 11}));
}

TEST(EControllerRepeat, CommandRepeatFollowsItsButtonsThroughFilters) {
  StableController c;
  EBtnToCmdAssoc table[] = {{5, kA}};
  c.SetCommandMap(table, 1);
  const uint32_t hideA = c.AddFilter(kA, "hide A", 1);
  std::vector<int> seenBelow, seenThrough;
  for (int f = 1; f <= 14; ++f) {
    Frame(c, kA);
    // Identifier 0 is not in the stack, so every filter's mask applies to it. The query through
    // hideA is subject only to filters above that one, and there are none.
    if (c.GetCmdRepeat(5, 0)) seenBelow.push_back(f);
    if (c.GetCmdRepeat(5, hideA)) seenThrough.push_back(f);
  }
  EXPECT_TRUE(seenBelow.empty());
  EXPECT_EQ(seenThrough, (std::vector<int>{1, 11, 14}));
}

TEST(EControllerEdges, SamplesOfOneFrameAccumulate) {
  StableController c;
  // Pressed and released within one frame: both edges and the pressed-first bit are kept.
  c.ResetControllerData(true);
  // Both samples fall between one reset and one Update: the first gives the press edge, the second
  // the release edge, and neither takes back what the other recorded.
  c.UpdateButtonData(kA);
  c.UpdateButtonData(0);
  c.Update();
  const EControllerData& d = c.GetAppData();
  EXPECT_EQ(d.pressed, kA);
  EXPECT_EQ(d.released, kA);
  EXPECT_EQ(d.down, kA);
  EXPECT_EQ(d.pressedFirst & kA, kA);
  EXPECT_EQ(d.gotEvent & kA, kA);

  // Held from before the frame, let go and pressed again: the first edge was a release.
  Frame(c, kB);
  // The steps are written out because Frame would reset between the two samples and spread the
  // edges over two frames.
  c.ResetControllerData(true);
  c.UpdateButtonData(0);
  c.UpdateButtonData(kB);
  c.Update();
  // A clear pressedFirst bit alone could also mean that nothing happened; the gotEvent bit shows
  // that there was an edge and so that it was a release.
  EXPECT_EQ(c.GetAppData().pressedFirst & kB, 0u);
  EXPECT_EQ(c.GetAppData().gotEvent & kB, kB);
  EXPECT_TRUE(c.GetBtnPressed(kB, kAll));
  EXPECT_TRUE(c.GetBtnReleased(kB, kAll));

  // The next frame starts clean: the button is only down.
  Frame(c, kB);
  EXPECT_TRUE(c.GetBtnDown(kB, kAll));
  EXPECT_FALSE(c.GetBtnPressedAny(kB, kAll));
  EXPECT_FALSE(c.GetBtnReleasedAny(kB, kAll));
  EXPECT_EQ(c.GetAppData().previousPressed, kB);
}

TEST(EControllerEdges, FlushDropsThisFramesEdges) {
  StableController c;
  Frame(c, kA);
  // Only the edges are dropped. The down mask stays, so a held button still reads as down.
  c.Flush();
  EXPECT_FALSE(c.GetBtnPressed(kA, kAll));
  EXPECT_TRUE(c.GetBtnDown(kA, kAll));
}

TEST(EControllerCommands, SortedTableFindsTheFirstOfEqualCommands) {
  StableController c;
  // As a signed number 0xFFFFFFF0 would be -16 and sort to the front; unsigned it comes last. The
  // sort works on this local array, so the checks below read the result from it.
  EBtnToCmdAssoc table[] = {{9, 0x1}, {3, 0x2}, {0xFFFFFFF0u, 0x4}, {3, 0x8}, {1, 0x10}};
  c.SetCommandMap(table, 5);
  for (int i = 1; i < 5; ++i) EXPECT_LE(table[i - 1].command, table[i].command);  // unsigned order
  EXPECT_EQ(table[4].command, 0xFFFFFFF0u);
  const EBtnToCmdAssoc* first = c.FindFirstCommand(3);
  ASSERT_NE(first, nullptr);
  // The sorted commands are 1, 3, 3, 9, 0xFFFFFFF0, so the first entry for 3 is at index 1.
  EXPECT_EQ(first, &table[1]);
  EXPECT_EQ(c.GetCmdButtonMask(3), 0x2u | 0x8u);
  EXPECT_EQ(c.GetCmdButtonMask(0xFFFFFFF0u), 0x4u);
  EXPECT_EQ(c.FindFirstCommand(0), nullptr);
  EXPECT_EQ(c.FindFirstCommand(4), nullptr);
  // A command without a binding must answer false; its empty button mask must not pass as "all
  // buttons down".
  EXPECT_FALSE(c.GetCmdDown(4, kAll));
}

TEST(EControllerCommands, ChordIsPressedWhenItsLastButtonGoesDown) {
  StableController c;
  EBtnToCmdAssoc table[] = {{7, kA | kB}, {8, kC}};
  c.SetCommandMap(table, 2);
  struct Step {
    uint32_t buttons;
    bool pressed, down, released, up;
  };
  // Each row is one frame and its edges depend on the row before, so the rows cannot be reordered
  // or run alone.
  const Step steps[] = {
      {kB, false, false, false, false},      // only one button of the chord
      {kA | kB, true, true, false, false},   // the second goes down while the first is held
      {kA | kB, false, true, false, false},  // held, no new edge
      {kA, false, false, false, false},      // B let go: released needs every button up
      {0, false, false, true, true},         // A let go: both up, A released this frame
      {0, false, false, false, true},
  };
  int frame = 0;
  for (const Step& s : steps) {
    Frame(c, s.buttons);
    SCOPED_TRACE(++frame);
    // In the second row the pressed mask is 0x40 and the down mask 0x50: one chord button has an
    // edge and the whole chord 0x50 is down. In the third row the pressed mask is 0, so the same
    // chord fails.
    EXPECT_EQ(c.GetCmdPressed(7, kAll), s.pressed);
    EXPECT_EQ(c.GetCmdDown(7, kAll), s.down);
    EXPECT_EQ(c.GetCmdReleased(7, kAll), s.released);
    EXPECT_EQ(c.GetCmdUp(7, kAll), s.up);
  }
}

TEST(EControllerCommands, AlternativeBindingsAnswerEitherWay) {
  StableController c;
  EBtnToCmdAssoc table[] = {{2, kA}, {2, kB | kC}};
  c.SetCommandMap(table, 2);
  Frame(c, kC);
  // C is only half of the second binding, and the entries are tested one by one, so it satisfies
  // neither.
  EXPECT_FALSE(c.GetCmdDown(2, kAll));
  Frame(c, kB | kC);
  EXPECT_TRUE(c.GetCmdPressed(2, kAll));
  Frame(c, kA);
  EXPECT_TRUE(c.GetCmdPressed(2, kAll));
}

TEST(EControllerCommands, OneConsumingSuccessPerFrame) {
  StableController c;
  EBtnToCmdAssoc table[] = {{1, kA}, {2, kB}};
  c.SetCommandMap(table, 2);
  Frame(c, kA | kB);
  // The masks are read once and reused. The consumed mark is kept in the frame's data, not in
  // them, so the refusals below come from the mark alone.
  const uint32_t pressed = c.GetBtnPressedMask(kAll);
  const uint32_t down = c.GetBtnDownMask(kAll);
  EXPECT_TRUE(c.GetCmdResult(1, pressed, down, true));
  EXPECT_FALSE(c.GetCmdResult(2, pressed, down, true));  // another command, same frame
  EXPECT_FALSE(c.GetBtnResult(pressed, true, kA));       // consuming button queries too
  EXPECT_FALSE(c.GetBtnResultAny(pressed, true, kA));
  EXPECT_TRUE(c.GetCmdPressed(2, kAll));  // non-consuming queries still answer
  EXPECT_TRUE(c.GetBtnResult(pressed, false, kA | kB));
  // A failing consuming query does not consume.
  Frame(c, kA | kB);
  // The new frame has cleared the mark. The buttons are still held, so the pressed mask is 0 and
  // the query fails, leaving the frame free for the next query.
  EXPECT_FALSE(c.GetBtnResult(c.GetBtnPressedMask(kAll), true, kA));  // held: not pressed
  EXPECT_TRUE(c.GetBtnResultAny(c.GetBtnDownMask(kAll), true, kA | kC));
  EXPECT_FALSE(c.GetBtnResultAny(c.GetBtnDownMask(kAll), true, kA | kC));
}

TEST(EControllerFilters, LayersSeeOnlyWhatFiltersAboveThemHide) {
  StableController c;
  // Each filter hides one bit of its own, so a hidden mask shows exactly which filters lie above.
  const uint32_t low = c.AddFilter(0x1, "low", 5);
  const uint32_t high = c.AddFilter(0x2, "high", 9);
  const uint32_t mid = c.AddFilter(0x4, "mid", 5);  // equal priority: above the earlier one
  const uint32_t top = c.AddFilter(0x8, "top", 10);
  EXPECT_NE(low, 0u);
  // Identifiers follow the order of adding, while the index follows priority: high is added second
  // but ends at index 2.
  EXPECT_EQ(low + 1, high);  // identifiers are consecutive
  EXPECT_EQ(c.GetFilterIndex(low), 0);
  EXPECT_EQ(c.GetFilterIndex(mid), 1);
  EXPECT_EQ(c.GetFilterIndex(high), 2);
  EXPECT_EQ(c.GetFilterIndex(top), 3);
  EXPECT_EQ(c.GetFilterIndex(0), -1);

  struct Case {
    uint32_t filter;
    uint32_t hidden;
  };
  // From the bottom the stack is low, mid, high, top. For mid the hidden mask is 0x2 | 0x8 = 0xA,
  // without its own 0x4; identifiers not in the stack get all four bits, 0xF.
  const Case cases[] = {
      {kAll, 0x0}, {top, 0x0}, {high, 0x8}, {mid, 0xA}, {low, 0xE}, {0, 0xF}, {12345, 0xF},
  };
  // The sample has to follow the AddFilter calls, because adding a filter clears the application
  // data.
  Frame(c, 0xF);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.filter);
    EXPECT_EQ(c.GetFilterMask(k.filter), k.hidden);
    EXPECT_EQ(c.GetBtnDownMask(k.filter), 0xFu & ~k.hidden);
  }

  c.RemoveFilter(high);
  EXPECT_EQ(c.GetFilterMask(mid), 0x8u);
  c.RemoveFilter(high);  // no longer there: nothing happens
  EXPECT_EQ(c.GetFilterCount(), 3);
  // The top filter's mask goes from 0x8 to 0x18 and then to 0x10. Its identifier still works
  // although the removal moved it down one place.
  c.AddBtnToFilter(top, 0x10);
  c.RemoveBtnFromFilter(top, 0x8);
  EXPECT_EQ(c.GetFilterMask(mid), 0x10u);
  c.ClearAllFilters();
  EXPECT_EQ(c.GetFilterMask(0), 0u);
}

TEST(EControllerFilters, CommandsAddTheirButtonsAndAFullStackRefuses) {
  StableController c;
  EBtnToCmdAssoc table[] = {{4, kA}, {4, kB}};
  c.SetCommandMap(table, 2);
  const uint32_t f = c.AddFilter(0, "commands", 1);
  c.AddCmdToFilter(f, 4);
  EXPECT_EQ(c.GetFilterMask(0), kA | kB);
  c.RemoveCmdFromFilter(f, 4);
  EXPECT_EQ(c.GetFilterMask(0), 0u);

  // One filter is already on the stack, so starting at 1 adds 31 more and fills all 32 places.
  for (int i = 1; i < EController::kMaxFilters; ++i) EXPECT_NE(c.AddFilter(0, "more", i), 0u);
  // Even the highest priority does not push out an existing filter.
  EXPECT_EQ(c.AddFilter(0x1, "one too many", 99), 0u);
  EXPECT_EQ(c.GetFilterCount(), EController::kMaxFilters);
}

TEST(EControllerFilters, AddingAFilterClearsWhatTheFrameHadSeen) {
  StableController c;
  Frame(c, kA);
  ASSERT_TRUE(c.GetBtnPressed(kA, kAll));
  // The mask is 0 and the queries ignore filters, so the button can vanish only because the
  // application data was cleared.
  c.AddFilter(0, "screen", 1);
  EXPECT_FALSE(c.GetBtnDownAny(kA, kAll));
  EXPECT_FALSE(c.GetBtnPressedAny(kA, kAll));
}

TEST(EControllerSticks, FilterOnADirectionHidesThatSticksAxes) {
  StableController c;
  c.ResetControllerData(true);
  c.UpdateStickData(0, 0, 0.8f);
  c.UpdateStickData(1, 1, -0.5f);
  c.Update();
  // 0x20000 is the second of stick 0's direction bits, right. The incoming data survives the call,
  // so the next Update brings the stick values back without a new sample.
  const uint32_t f = c.AddFilter(0x20000, "stick 0 right", 1);  // clears the application data
  c.Update();
  EXPECT_FLOAT_EQ(c.GetStick(0, 0, 0), 0.0f);
  EXPECT_FLOAT_EQ(c.GetStick(0, 0, f), 0.8f);
  EXPECT_FLOAT_EQ(c.GetStick(1, 1, 0), -0.5f);
  EXPECT_FLOAT_EQ(c.GetStick(0, 0, kAll), 0.8f);
  EXPECT_TRUE(c.IsInUse());
}

TEST(EControllerSticks, FarthestSampleOfAFrameWinsAndZeroCrossingsAreFlagged) {
  StableController c;
  c.ResetControllerData(true);
  c.UpdateStickData(0, 0, 0.5f);
  c.Update();
  c.ResetControllerData(true);
  c.UpdateStickData(0, 0, 0.6f);
  // The distances from 0.5 are 0.1, 0.7 and 0.1, so -0.2 stays although 0.4 arrives later. The
  // zero flag also stays set after that last sample.
  c.UpdateStickData(0, 0, -0.2f);  // farther from 0.5
  c.UpdateStickData(0, 0, 0.4f);
  c.Update();
  const EControllerData& d = c.GetAppData();
  EXPECT_FLOAT_EQ(d.stick[0], -0.2f);
  EXPECT_FLOAT_EQ(d.stickDelta[0], -0.7f);
  EXPECT_EQ(d.zeroFlags[0], 1);
  EXPECT_FLOAT_EQ(c.GetLastStick(0, 0, kAll), 0.5f);
  // The stick went from 0.5 to -0.2, a change of 0.7; a threshold of just that size still counts
  // as moved.
  EXPECT_TRUE(c.StickMoved(0, 0.7f, kAll));
  EXPECT_FALSE(c.StickMoved(0, 0.71f, kAll));
}

TEST(EControllerData, ResetAndClearKeepWhatTheyShould) {
  EControllerData d{};
  d.SampleButtons(kA);
  d.SampleStick(2, 0.3f);
  d.tilt = 0.25f;
  d.pointer.Set(0.5f, -0.5f);
  d.consumed = true;
  d.Reset(false);
  EXPECT_EQ(d.raw, kA);
  EXPECT_EQ(d.previousDown, kA);
  EXPECT_EQ(d.down, 0u);
  EXPECT_EQ(d.up, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(d.stick[2], 0.3f);
  EXPECT_FLOAT_EQ(d.previousStick[2], 0.3f);
  EXPECT_FLOAT_EQ(d.tilt, 0.25f);
  EXPECT_FLOAT_EQ(d.pointer.x, 0.0f);
  EXPECT_FALSE(d.consumed);
  d.Clear(true);
  EXPECT_EQ(d.raw, 0u);
  EXPECT_EQ(d.up | d.previousUp, 0u);
  EXPECT_FLOAT_EQ(d.stick[2], 0.0f);
}

// ---- Rumble ------------------------------------------------------------------------------------

TEST(EControllerRumble, TimedMotorStopsWhenItsFrameTimeRunsOut) {
  StableController c;
  const enginetest::ScopedPatch<float> frameTime(_dt, 0.25f);
  ASSERT_TRUE(c.VibrateMotorOne(0.5f, 1.0f));
  ASSERT_TRUE(c.VibrateMotorTwo(0.3f));  // untimed
  // At 0.25 s per call the 1.0 s limit falls to 0.75, 0.5 and 0.25, and the fourth call uses it
  // up.
  for (int frame = 1; frame <= 3; ++frame) {
    c.UpdateVibration();
    EXPECT_TRUE(c.IsMotorOneActive()) << frame;
  }
  c.UpdateVibration();
  EXPECT_FALSE(c.IsMotorOneActive());
  EXPECT_FLOAT_EQ(c.GetVibrateState().motorOneTime, 0.0f);
  // A time of 0 means no limit, so the countdown must not take it for one that has run out.
  EXPECT_TRUE(c.IsMotorTwoActive());
}

TEST(EControllerRumble, DisabledOrUnstableControllersRefuse) {
  StableController c;
  c.SetVibrationEnabled(false);
  EXPECT_FALSE(c.VibrateMotorOne(1.0f));
  EXPECT_FALSE(c.VibrateMotorOne(1.0f, 2.0f));
  EXPECT_FALSE(c.VibrateAll(1.0f, 1.0f, 2.0f, 2.0f));
  // A refused call must not leave a running time behind, or it could cut short a later untimed
  // rumble.
  EXPECT_EQ(c.GetVibrateState().motorOneTime, 0.0f);
  EXPECT_EQ(c.GetVibrateState().motorOneIntensity, 0.0f);

  // Vibration is enabled again so that the missing stable bit is the only reason left to refuse.
  c.SetVibrationEnabled(true);
  c.SetStable(false);
  EXPECT_FALSE(c.VibrateMotorOne(1.0f));
  EXPECT_FALSE(c.VibrateAll(1.0f, 1.0f));
  EXPECT_FALSE(c.IsMotorOneActive());
}

TEST(EControllerRumble, PauseKeepsIntensitiesAndTimesForResume) {
  StableController c;
  ASSERT_TRUE(c.VibrateAll(0.7f, 0.2f, 3.0f, 0.0f));
  // Stopping a motor sets its intensity and time to 0, so the state has to be saved before the
  // motors stop.
  ASSERT_TRUE(c.PauseMotors());
  EXPECT_FALSE(c.IsMotorOneActive());
  EXPECT_FALSE(c.IsMotorTwoActive());
  ASSERT_TRUE(c.ResumeMotors());
  EXPECT_FLOAT_EQ(c.GetVibrateState().motorOneIntensity, 0.7f);
  EXPECT_FLOAT_EQ(c.GetVibrateState().motorTwoIntensity, 0.2f);
  EXPECT_FLOAT_EQ(c.GetVibrateState().motorOneTime, 3.0f);
  // The timed stop only sets a limit on the untimed motor; its intensity stays until
  // UpdateVibration has counted the 0.5 s down.
  EXPECT_TRUE(c.StopMotorTwo(0.5f));
  EXPECT_FLOAT_EQ(c.GetVibrateState().motorTwoTime, 0.5f);
  EXPECT_TRUE(c.IsMotorTwoActive());  // runs until the time is out
}

TEST(EControllerIndex, EachConstructionTakesTheNextIndex) {
  const enginetest::ScopedPatch<uint32_t> retraces(_retracecount);
  const enginetest::ScopedPatch<uint32_t> lastUpdate(_lastCtrlUpdate);
  // The counter is static and shared by every controller built in the process, so without this the
  // indices would depend on the tests run before.
  EController::ResetControllerCount();
  EController a;
  EController b;
  EXPECT_EQ(a.GetControllerIndex(), 0u);
  EXPECT_EQ(b.GetControllerIndex(), 1u);
  // Controller 0 notes the engine's retrace count at its update.
  _retracecount = 77;
  a.Update();
  EXPECT_EQ(_lastCtrlUpdate, 77u);
  _retracecount = 78;
  // The count was moved to 78 first, so a write by controller 1 would show in the check.
  b.Update();
  EXPECT_EQ(_lastCtrlUpdate, 77u);
}

}  // namespace
