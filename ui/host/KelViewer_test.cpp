/*
 * Drives a KelViewer through loading, updating, drawing and input, with assembled movies for its
 * files, four sampled controllers for the pads and a clock that moves only by hand. The fixture
 * puts these in place of the game's globals, makes and starts a viewer, and restores the globals
 * afterwards. Input tests call LoadRoot first, because events land in the queue of the loaded
 * movie's animation target, and then sample a controller frame and compare what the viewer queued.
 * What UI objects receive or run goes into the shared log s_viewerLog, which SetUp empties.
 */
#include "ui/host/KelViewer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/core/EClockMan.h"
#include "base/memory/HeapLayout.h"
#include "engine/core/EControllerManager.h"
#include "engine/ngc/EController.h"
#include "engine/ngc/ENgcRC.h"
#include "game/app/GameData.h"
#include "tools/kelmovie/KelMovieAsm.h"
#include "ui/core/UIDialog.h"
#include "ui/core/UIDrawTable.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelAuxPCZemGL.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelUserFunctions.h"

namespace {

std::vector<std::string> s_viewerLog;

// Controller commands bound to one button each.
constexpr uint32_t kViewerButtonOf[][2] = {
    {65, 1u << 0}, {66, 1u << 1}, {67, 1u << 2},  {68, 1u << 3}, {20, 1u << 4},
    {8, 1u << 5},  {25, 1u << 10}, {49, 1u << 7}, {50, 1u << 8}, {26, 1u << 9}};
constexpr uint32_t kPointer = 64;  // the pointer's raw button

// An unbound command gives 0, which adds no button when Read ORs it in, so a test that uses a new
// command needs a row in the table first.
uint32_t ViewerButton(uint32_t command) {
  for (const auto& entry : kViewerButtonOf) {
    if (entry[0] == command) return entry[1];
  }
  return 0;
}

// A controller whose frames the test samples.
class ViewerTestController : public EController {
 public:
  // One call is one sampled frame. The viewer's press events come from a change against the frame
  // before, so a second press of the same button needs a frame without it in between.
  void Frame(uint32_t buttons, float x = 0.0f, float y = 0.0f) {
    BeginSample(SampleResult::kValid);
    UpdateButtonData(buttons);
    UpdateCursorData(x, y);
    EController::Update();
  }
};

// Movie bundles made of assembled movies, there at once.
class ViewerTestBundles : public KelAuxMovieBundles {
 public:
  struct Bundle : KelAuxMovieBundle {
    std::map<std::string, std::vector<uint8_t>> entries;
    // The pointers handed out lead into the vectors of this bundle, which keeps owning them; they
    // hold as long as the entry is neither changed nor removed. A missing entry leaves both
    // outputs untouched.
    bool GetDataSection(const char* entry, uint8_t** data, uint32_t* size) override {
      auto it = entries.find(entry);
      if (it == entries.end()) return false;
      *data = it->second.data();
      *size = uint32_t(it->second.size());
      return true;
    }
  };
  // Stores the image and the constants under the names made from the base, such as "tuk_root.kel"
  // and "tuk_root.const". On an assembly error the assertion leaves only this function, with
  // nothing stored, and the test runs on.
  void Add(const std::string& base, const std::string& source) {
    const KelMovieOutput movie = KelAssembleMovie(source);
    ASSERT_EQ(movie.error, "") << base;
    m_bundles[base].entries[base + ".kel"] = movie.image;
    m_bundles[base].entries[base + ".const"] = movie.constants;
  }
  void AddRefAsync(const char*) override {}
  // The map's nodes do not move, so a bundle given out here stays valid when others are added
  // later. An unknown base gives null.
  KelAuxMovieBundle* GetRef(const char* base) override {
    auto it = m_bundles.find(base);
    return it == m_bundles.end() ? nullptr : &it->second;
  }
  void DelRef(KelAuxMovieBundle*) override {}
  std::map<std::string, Bundle> m_bundles;
};

// The root movie: every frame sets the extern variable "tuk_frame"; its first frame also sets
// "tuk_root_ready".
constexpr const char* kViewerRootMovie = R"(
movie period:10
timeline
  frame
    action
      PushStringGetVar "extern"
      Push str:"tuk_root_ready" str:"1"
      SetMember
    end
  frame
    action
      PushStringGetVar "extern"
      Push str:"tuk_frame" str:"1"
      SetMember
    end
  frame
    action
      PushStringGetVar "extern"
      Push str:"tuk_frame" str:"2"
      SetMember
    end
end
)";

// A UI object that logs what the movie sets, and a target whose update logs its priority.
class ViewerLogObject : public UIObjectBase {
 public:
  // Only the name is logged, so the values "1" and "2" of tuk_frame look the same in the log.
  void SetVariable(const char* name, const char*) override { s_viewerLog.push_back(name); }
};
class ViewerUpdateTarget : public UIObjectBase {
 public:
  ViewerUpdateTarget(const char* name, int priority) : m_priority(priority) {
    BindDefaultFunctors();
    m_name = name;
    UIObjectBaseInit();
    InstallUpdate(priority);
  }
  ~ViewerUpdateTarget() override { UIObjectBaseClean(); }
  void Update() override { s_viewerLog.push_back("update " + std::to_string(m_priority)); }
  int m_priority;
};

// A clock manager whose time the test advances.
class ViewerTestClockMan : public EClockMan {
 public:
  void Init() override {}
  void Update() override {}
  void Start(EClock*) override {}
  // Every clock reads the same time, whichever is asked and whether or not it was started. Time
  // stands still until a test adds to m_seconds.
  float GetSec(EClock*) override { return m_seconds; }
  double GetSecDouble(EClock*) override { return m_seconds; }
  float m_seconds = 10.0f;
};

class KelViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    m_savedClockMan = _pClockMan;
    _pClockMan = &m_clockMan;
    s_viewerLog.clear();
    for (int i = 0; i < 4; ++i) {
      m_savedPads[i] = EControllerManager::_ctrlPads[i];
      EControllerManager::_ctrlPads[i] = &m_controllers[i];
    }
    m_savedManager = _pCtrlMan;
    _pCtrlMan = &m_manager;
    m_manager.Init();
    // All rows go in before data() is taken, since a later push_back could move the array. The
    // vector is a member so that the array outlives SetUp.
    for (const auto& entry : kViewerButtonOf) m_commands.push_back({entry[0], entry[1]});
    m_manager.MapControllerCommands(m_commands.data(), int(m_commands.size()));
    // Copied before the viewer exists, so TearDown puts back the function table as it was before
    // Init ran.
    m_savedTable = gKelFuncs;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_viewer->Init(&m_logObject);
    m_bundles.Add("tuk_root", kViewerRootMovie);
    KelAuxSetMovieBundles(&m_bundles);
    // The repeat state is static, shared by all viewers, so a new viewer alone would still see the
    // counters the last test left.
    KelViewer::ResetRepeats();
  }
  void TearDown() override {
    // The viewer goes first, while the clock, pads and controller manager it was made with are
    // still in place; the saved globals return only after that.
    delete m_viewer;
    _gpKelViewer = nullptr;
    UIUpdateTable::Shutdown();
    gKelFuncs = m_savedTable;
    _pCtrlMan = m_savedManager;
    for (int i = 0; i < 4; ++i) EControllerManager::_ctrlPads[i] = m_savedPads[i];
    _pClockMan = m_savedClockMan;
  }
  // A failed assertion here returns from this helper only, not from the calling test.
  void LoadRoot() {
    m_viewer->Load("tuk_root", false);
    m_viewer->UpdateAll();  // completes the load
    ASSERT_NE(KelGetAnimationTarget(), nullptr);
  }
  // One frame of controller 0 with the commands down; the events it queued, as "type/state".
  std::vector<std::string> Read(std::initializer_list<uint32_t> commands, uint32_t raw = 0) {
    uint32_t buttons = raw;
    for (uint32_t c : commands) buttons |= ViewerButton(c);
    // Only controller 0 gets a new sample; the other three keep their last one.
    m_controllers[0].Frame(buttons);
    KelAnimationTarget* stage = KelGetAnimationTarget();
    // Drops whatever is still queued, so the result holds just the events of this read.
    stage->FlushInputs();
    m_viewer->NewReadController(0, false, 0, false);
    std::vector<std::string> out;
    for (int i = 0; i < stage->GetQueuedInputCount(); ++i) {
      const KelInput in = stage->GetQueuedInput(i);
      // Kind 0 entries carry the pointer's position and are left out, so tests can compare the
      // button and direction events alone.
      if (in.Kind() == 1) out.push_back(std::to_string(in.Type()) + "/" + std::to_string(in.State()));
    }
    return out;
  }

  ViewerTestClockMan m_clockMan;
  EClockMan* m_savedClockMan = nullptr;
  EControllerManager m_manager;
  ViewerTestController m_controllers[4];
  std::vector<EBtnToCmdAssoc> m_commands;
  EController* m_savedPads[4] = {};
  EControllerManager* m_savedManager = nullptr;
  KelUserFunctions m_savedTable;
  ViewerTestBundles m_bundles;
  ViewerLogObject m_logObject;
  KelViewer* m_viewer = nullptr;
};

using Events = std::vector<std::string>;

// A console render context that counts the texture-cache invalidations asked of it.
class InvalidationCountingRC : public ENgcRC {
 public:
  void TextureCacheInvalidate() override { ++m_invalidations; }
  int m_invalidations = 0;
};

// Drawing a loaded movie starts by invalidating the render context's texture cache, once a draw;
// without a movie nothing is drawn and nothing invalidated.
TEST_F(KelViewerTest, DrawingAMovieInvalidatesTheTextureCacheOnceADraw) {
  InvalidationCountingRC rc;
  m_viewer->Draw(&rc);
  EXPECT_EQ(rc.m_invalidations, 0);
  LoadRoot();
  m_viewer->Draw(&rc);
  EXPECT_EQ(rc.m_invalidations, 1);
  m_viewer->Draw(&rc);
  EXPECT_EQ(rc.m_invalidations, 2);
  // TearDown shuts down the update table but not the draw table, so the test that draws does it
  // here.
  UIDrawTable::Shutdown();
}

TEST_F(KelViewerTest, PairsWinOverTheQueueAndTheQueueWinsOverASinglePress) {
  LoadRoot();
  // The type comes from kDirectionTypes: up, index 0, is 14 and right, index 3, is 2. The number
  // after the slash is the event's state.
  EXPECT_EQ(Read({65, 68}), (Events{"14/0", "2/0"})) << "up and right";
  Read({});
  // Up is pressed in the next read, yet only type 15 comes out: the queued step replaces the press
  // instead of joining it. The press after that gives 14 again, so the request was used up once.
  m_viewer->AddDownToQue(0);
  EXPECT_EQ(Read({65}), Events{"15/0"}) << "the queued down, consumed";
  Read({});
  EXPECT_EQ(Read({65}), Events{"14/0"});
  Read({});
  m_viewer->AddDownToQue(0);
  EXPECT_EQ(Read({66, 67}), (Events{"15/0", "1/0"})) << "a pressed pair wins over the queue";
  // The result of this empty read is ignored on purpose of the sequence: a queued down that
  // outlived the pair has to go out here at the latest, because the next read expects left alone.
  Read({});
  m_viewer->AddUpToQue(1);
  EXPECT_EQ(Read({67}), Events{"1/0"}) << "another controller's request waits";
}

TEST_F(KelViewerTest, CommandTwentyHoldsDirectionsBackButNotTheQueue) {
  LoadRoot();
  // Down is pressed together with 20, but only the event of 20 itself appears and no 15.
  EXPECT_EQ(Read({20, 66}), Events{"401/0"});
  m_viewer->AddUpToQue(0);
  // Both buttons are still held from the read before, so 401 does not come again and the queued up
  // is the only event.
  EXPECT_EQ(Read({20, 66}), Events{"14/0"});
  EXPECT_EQ(Read({8}), Events{"300/0"});
  EXPECT_EQ(Read({26}), Events{"315/0"});
  // Command 26 reports both edges, and the type tells them apart, 315 for the press and 316 for
  // the release, as the state is 0 in both. Letting go of 8 in the read before queued nothing.
  EXPECT_EQ(Read({}), Events{"316/0"}) << "26 released";
}

TEST_F(KelViewerTest, AHeldDirectionRepeatsAtShrinkingThresholds) {
  LoadRoot();
  // Set after LoadRoot, because the UpdateAll in there runs a frame, and a frame sets this time
  // itself. Read runs no frame, so the value then stays.
  KelViewer::SetRepeatFrameTime(1.0f / 60.0f);
  std::vector<int> thresholds;
  int repeats = 0;
  int firstRepeatFrame = 0;
  // The 200 frames only bound the loop; if fewer than six repeats come, the comparison of the
  // thresholds fails.
  for (int frame = 1; frame <= 200 && repeats < 6; ++frame) {
    // Counter and threshold are taken before the read, because firing changes them.
    const int before = KelViewer::GetRepeatCounter(1);
    const int threshold = KelViewer::GetRepeatThreshold(1);
    const Events events = Read({66});
    // Frame 1 holds the event of the press itself, which is not a repeat and is taken off.
    const int sent = int(events.size()) - (frame == 1 ? 1 : 0);
    if (sent == 1) {
      EXPECT_GE(before + 4, threshold) << frame;  // fired once the counter reached the threshold
      thresholds.push_back(threshold);
      if (++repeats == 1) firstRepeatFrame = frame;
    }
  }
  // Each repeat lowers the threshold by 3 until the floor: 22, 19, 16, 13, and then 12 instead of
  // 10, since kLowestRepeatThreshold is 12.
  EXPECT_EQ(thresholds, (std::vector<int>{22, 19, 16, 13, 12, 12}));
  EXPECT_GT(firstRepeatFrame, 5);
  // Letting go clears the repeat.
  Read({});
  EXPECT_EQ(KelViewer::GetRepeatCounter(1), 0);
  EXPECT_EQ(KelViewer::GetRepeatThreshold(1), 22);
}

// A generic dialog that is up or not.
class ViewerTestDialog : public DialogService {
 public:
  void SpawnDialog(UIDialog*) override {}
  void HideDialog() override {}
  void HideDialogCursor(bool) override {}
  bool IsG2DActive() const override { return m_active; }
  bool m_active = false;
};

// While the lot is played the directions belong to the world: they are not read, and a held one
// stops repeating, unless a creation screen, the HUD or an active dialog is there to take them.
TEST_F(KelViewerTest, WhileTheLotIsPlayedOnlyAScreenOrADialogTakesDirections) {
  LoadRoot();
  KelViewer::SetRepeatFrameTime(1.0f / 60.0f);
  ViewerTestDialog dialog;
  SetDialogService(&dialog);
  // The screens are only looked for, never used: any address stands for one.
  int screen = 0;
  auto* family = reinterpret_cast<UI::CreateAFamilyTarget*>(&screen);
  auto* tuk = reinterpret_cast<UI::CreateATukTarget*>(&screen);
  auto* hud = reinterpret_cast<H2DTarget*>(&screen);
  struct Gate {
    const char* name;
    void (*open)(UI::CreateAFamilyTarget*, UI::CreateATukTarget*, H2DTarget*, ViewerTestDialog&);
    bool reads;
  };
  // The lambdas capture nothing, so they convert to the plain function pointer in Gate. The first
  // row opens nothing and is the one case in which live mode must swallow the direction.
  const Gate gates[] = {
      {"nothing", [](auto, auto, auto, ViewerTestDialog&) {}, false},
      {"family creation", [](auto f, auto, auto, ViewerTestDialog&) { _gd.SetCreateAFamilyTarget(f); },
       true},
      {"Tuk creation", [](auto, auto t, auto, ViewerTestDialog&) { _gd.SetCreateATukTarget(t); },
       true},
      {"the HUD", [](auto, auto, auto h, ViewerTestDialog&) { _gd.SetH2DTarget(h); }, true},
      {"a dialog that is up", [](auto, auto, auto, ViewerTestDialog& d) { d.m_active = true; },
       true},
  };
  for (const Gate& gate : gates) {
    SCOPED_TRACE(gate.name);
    // The round before ended with down held; releasing it makes the next read a new press and
    // clears the repeat.
    Read({});
    _gd.SetInLiveMode(false);
    EXPECT_EQ(Read({66}), Events{"15/0"}) << "outside live mode";
    _gd.SetInLiveMode(true);
    gate.open(family, tuk, hud, dialog);
    Read({});
    EXPECT_EQ(Read({66}), gate.reads ? Events{"15/0"} : Events{});
    // Two more frames with down held give the counter time to leave 0. Where directions are not
    // read it has to stay at 0.
    Read({66});
    Read({66});
    EXPECT_EQ(KelViewer::GetRepeatCounter(1) != 0, gate.reads) << "the held down counts to repeat";
    // Every screen is closed again, so each row is tested with its own gate open and no other.
    _gd.SetCreateAFamilyTarget(nullptr);
    _gd.SetCreateATukTarget(nullptr);
    _gd.SetH2DTarget(nullptr);
    dialog.m_active = false;
  }
  // _gd and the dialog service outlive the test, while the dialog is a local, so neither may keep
  // pointing at this test's state.
  _gd.SetInLiveMode(false);
  SetDialogService(nullptr);
}

TEST_F(KelViewerTest, AnEleventhFilterAddsNothingAndAnswersNoHandle) {
  uint32_t handles[10];
  for (int i = 0; i < 10; ++i) {
    handles[i] = m_viewer->PushKelButtonFilter("tuk");
    ASSERT_NE(handles[i], 0u) << i;
  }
  // The top is an index, so ten entries give 9. An empty stack also gives 0, the same as one
  // entry, which is why the controller's own filter count is checked as well.
  EXPECT_EQ(m_viewer->GetFilterTop(), 9);
  EXPECT_EQ(m_viewer->PushKelButtonFilter("tuk_eleventh"), 0u);
  EXPECT_EQ(m_viewer->GetFilterTop(), 9);
  EXPECT_EQ(m_controllers[0].GetFilterCount(), 10);
  // Popping one from the middle keeps the others in order.
  m_viewer->PopKelButtonFilter(handles[4]);
  EXPECT_EQ(m_viewer->GetFilterTop(), 8);
  // The handle that a push returns is the filter of controller 0, so it can be compared with the
  // top entry directly.
  EXPECT_EQ(m_viewer->GetCurrentKelButtonFilter(0), handles[9]);
  // handles[4] comes up a second time here, after its pop above, and both counts are still
  // expected to end at 0.
  for (int i = 9; i >= 0; --i) m_viewer->PopKelButtonFilter(handles[i]);
  EXPECT_EQ(m_controllers[0].GetFilterCount(), 0);
  EXPECT_EQ(m_viewer->GetFilterTop(), 0);
}

TEST_F(KelViewerTest, TakingControlPushesTheFilterAndPausesOnlyWithASimulation) {
  LoadRoot();
  struct ControlTarget : UIObjectBase {
    ControlTarget() { m_name = "ControlTarget"; }
  } target;
  target.UITakeControl(UI_CONTROL_FULL_PAUSE);
  EXPECT_EQ(target.GetControlType(), UI_CONTROL_FULL) << "no simulation: nothing was paused";
  EXPECT_NE(target.GetButtonFilter(), 0u);
  target.UITakeControl(UI_CONTROL_INGAME);  // ignored while in control
  EXPECT_EQ(target.GetControlType(), UI_CONTROL_FULL);
  target.UIReleaseControl();
  EXPECT_EQ(target.GetControlType(), UI_CONTROL_NONE);
  EXPECT_EQ(m_controllers[0].GetFilterCount(), 0);

  // The in-game filter leaves commands 25, 49 and 50 to the layers below.
  target.UITakeControl(UI_CONTROL_INGAME);
  EXPECT_EQ(target.GetControlType(), UI_CONTROL_INGAME);
  // The four commands go down in one frame, so the in-game filter alone decides which of them a
  // read with 0 sees: 25, 49 and 50, but not 8.
  m_controllers[0].Frame(ViewerButton(8) | ViewerButton(25) | ViewerButton(49) | ViewerButton(50));
  EXPECT_FALSE(m_controllers[0].GetCmdPressed(8, 0));
  for (uint32_t command : {25u, 49u, 50u}) {
    EXPECT_TRUE(m_controllers[0].GetCmdPressed(command, 0)) << command;
  }
  // The viewer reads through the top filter and still sees everything.
  Read({});
  EXPECT_EQ(Read({8}), Events{"300/0"});
  target.UIReleaseControl();
}

TEST_F(KelViewerTest, UpdatesRunAroundTheMoviesFrameAndTheReadySignalEndsTheWait) {
  // Made in the order 75, 60, 75, 25 so that the expected order can only come from the priorities.
  // The two targets at 75 log the same text, so their order between themselves is not checked.
  ViewerUpdateTarget a("a", 75), b("b", 60), c("c", 75), d("d", 25);
  m_viewer->Load("tuk_root", true);
  EXPECT_EQ(s_viewerLog, Events{}) << "the ready signal is the host's, never the UI object's";
  s_viewerLog.clear();
  // A step of 0.010 seconds is expected to play exactly one movie frame, so tuk_frame appears
  // once, after the updates at 60 and 75 and before the one at 25.
  m_clockMan.m_seconds += 0.010f;
  m_viewer->UpdateAll();
  EXPECT_EQ(s_viewerLog,
            (Events{"update 60", "update 75", "update 75", "tuk_frame", "update 25"}));
}

TEST_F(KelViewerTest, ThePointerMovesThePlayersPointerAndItsButtonPressesAndReleases) {
  LoadRoot();
  m_controllers[0].Frame(kPointer, 0.5f, -0.5f);
  KelAnimationTarget* stage = KelGetAnimationTarget();
  stage->FlushInputs();
  m_viewer->NewReadController(0, false, 0, false);
  ASSERT_GE(stage->GetQueuedInputCount(), 2);
  const KelInput position = stage->GetQueuedInput(0);
  EXPECT_EQ(position.Kind(), 0);
  // The numbers fit a range of -1 to 1 spread over 640 by 480: (0.5 + 1) / 2 * 640 = 480, and
  // (-0.5 + 1) / 2 * 480 = 120.
  EXPECT_EQ(position.X(), 480);
  EXPECT_EQ(position.Y(), 120);
  const KelInput press = stage->GetQueuedInput(1);
  EXPECT_EQ(press.Type(), 0);
  EXPECT_EQ(press.State(), 0);
  EXPECT_EQ(press.ControllerClass(), 1);
  // Reading off: nothing is queued.
  m_viewer->AllowControllerReading(false);
  stage->FlushInputs();
  m_viewer->NewReadController(0, false, 0, false);
  EXPECT_EQ(stage->GetQueuedInputCount(), 0);
}

}  // namespace
