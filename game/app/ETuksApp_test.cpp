// The game's application object: the command line, the command table, the frame's order around a
// background save, the reset chord and the start after the game's own reset.
#include "game/app/ETuksApp.h"
#include "game/simulator/objects/CameraDirector.h"
#include "game/statemachine/StateMachineScreens.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/EControllerManager.h"
#include "base/memory/HeapLayout.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShader.h"
#include "engine/ngc/EController.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/EWiiControllerManager.h"
#include "engine/ngc/EventThread.h"
#include "game/app/EGlobal.h"
#include "game/app/GameUi.h"
#include "game/app/PlayerCheats.h"
#include "game/simulator/files/NghLayout.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/weather/WeatherManager.h"
#include "game/world/EHouse.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "platform/os/OSHost.h"
#include "platform/os/os.h"
#include "platform/vi/VIHost.h"
#include "platform/wpad/WPADHost.h"

namespace {

// Mutable argument strings, as a program's argv.
struct AppArgs {
  std::vector<std::string> m_strings;
  std::vector<char*> m_argv;
  explicit AppArgs(std::vector<std::string> s) : m_strings(std::move(s)) {
    for (auto& a : m_strings) m_argv.push_back(a.data());
    m_argv.push_back(nullptr);
  }
  int argc() const { return int(m_strings.size()); }
};

TEST(ETuksAppTest, StaticConstructionPublishesTheApplicationAndTheDebugDefaults) {
  EXPECT_EQ(_pApp, &_app);
  EXPECT_STREQ(_app.GetAppName(), "The Tuks 3");
  EXPECT_EQ(_app.GetEventTableSize(), 0);
  EXPECT_EQ(ETuksApp::GetStartLot(), 1);
  // The game-wide state was built with its debug-option defaults.
  EXPECT_TRUE(_globals.GetCheatRecord().enable_vertex_blend);
  EXPECT_EQ(_globals.GetCheatRecord().skip_to_lot, 255);
  EXPECT_EQ(_app.GetStreamerMgr(), nullptr);  // before Init
}

TEST(ETuksAppTest, TheCommandTableHasItsEightyRowsAndTheTerminator) {
  EXPECT_EQ(g_tuksCtrlNumCommands, 81);
  EXPECT_EQ(g_tuksCtrlCommands[0].command, 0x36u);
  EXPECT_EQ(g_tuksCtrlCommands[3].buttons, 0xB0u);
  EXPECT_EQ(g_tuksCtrlCommands[10].command, ETuksApp::kResetCommand);
  EXPECT_EQ(g_tuksCtrlCommands[10].buttons, 0x900u);
  EXPECT_EQ(g_tuksCtrlCommands[41].command, 0x35u);  // the start press, button 0x40
  EXPECT_EQ(g_tuksCtrlCommands[41].buttons, 0x40u);
  EXPECT_EQ(g_tuksCtrlCommands[79].command, 0x1Eu);
  EXPECT_EQ(g_tuksCtrlCommands[79].buttons, 0x80u);
  EXPECT_EQ(g_tuksCtrlCommands[80].command, 0x7FFFFFFFu);
  EXPECT_EQ(g_tuksCtrlCommands[80].buttons, 0u);
  int rows0F = 0;
  int rows1 = 0;
  for (int i = 0; i < 80; ++i) {
    rows0F += g_tuksCtrlCommands[i].command == 0x0F;
    rows1 += g_tuksCtrlCommands[i].command == 0x01;
  }
  EXPECT_EQ(rows0F, 4);
  EXPECT_EQ(rows1, 2);
}

// "lot" and "ngh" with their values, in one argument or two.
TEST(ETuksAppTest, TheCommandLineSetsTheStartLotAndTheNeighbourhood) {
  // The save layout's number of houses bounds the lot.
  NghLayout layout(17, NghResFile::s_nghSectionLayout17, 27, 6, 6, 6);
  NghResFile file;
  file.SetLayout(&layout);
  const int32_t houses = int32_t(NghResFile::GetNumHouses());
  ASSERT_EQ(houses, 27);
  struct Case {
    std::vector<std::string> args;
    int32_t lot;
    const char* ngh;
    int32_t kind;
  };
  const std::string last = std::to_string(houses);
  const std::string beyond = std::to_string(houses + 1);
  const Case cases[] = {
      {{"tuks"}, 1, "DEFAULT.NGH", 0},
      {{"tuks", "-lot 3"}, 3, "DEFAULT.NGH", 0},
      {{"tuks", "-lot", "3"}, 3, "DEFAULT.NGH", 0},
      {{"tuks", "-LOT", "3"}, 3, "DEFAULT.NGH", 0},
      {{"tuks", "-lot", "0"}, 1, "DEFAULT.NGH", 0},
      {{"tuks", "-lot", last}, houses, "DEFAULT.NGH", 0},
      {{"tuks", "-lot", beyond}, 1, "DEFAULT.NGH", 0},
      {{"tuks", "-lot 2 -ngh Island03.ngh"}, 2, "DEFAULT.NGH", 0},  // the rest is not examined
      {{"tuks", "-ngh", "Island03.ngh"}, 1, "Island03.ngh", 20},
      {{"tuks", "-ngh island02.NGH"}, 1, "island02.NGH", 10},
      {{"tuks", "-ngh", "Island03"}, 1, "DEFAULT.NGH", 0},  // no ".ngh": ignored
      {{"tuks", "-ngh", ".ngh"}, 1, "DEFAULT.NGH", 0},      // 4 characters: ignored
      {{"tuks", "-ngh", "A.ngh"}, 1, "A.ngh", 0},
      {{"tuks", "-ngh", "AVeryLongName01.ngh"}, 1, "AVeryLongName01", 0},  // cut to 15
      {{"tuks", "-ngh", "X.Ngh"}, 1, "DEFAULT.NGH", 0},  // only ".ngh" and ".NGH"
      // A consumed next argument is skipped, so "-lot" is not read as a switch here.
      {{"tuks", "-ngh", "-lot", "2"}, 1, "DEFAULT.NGH", 0},
      {{"tuks", "-lot", "2", "-ngh", "B.NGH"}, 2, "B.NGH", 0},
      {{"tuks", "lot", "3"}, 1, "DEFAULT.NGH", 0},  // no '-': skipped
      {{"-lot", "3"}, 3, "DEFAULT.NGH", 0},         // the first argument is examined too
      {{"tuks", "-x", "3"}, 1, "DEFAULT.NGH", 0},
  };
  for (const Case& c : cases) {
    AppArgs args(c.args);
    ETuksApp::SetStartLot(1);
    _globals.SetNeighborhoodKind(-1);
    _app.SetArgs(args.argc(), args.m_argv.data());
    _app.PreEngineInit();
    const std::string label = args.m_strings.size() > 1 ? args.m_strings[1] : "(none)";
    EXPECT_EQ(ETuksApp::GetStartLot(), c.lot) << label;
    EXPECT_STREQ(ETuksApp::GetNghName(), c.ngh) << label;
    EXPECT_EQ(_globals.GetNeighborhoodKind(), c.kind) << label;
  }
  EXPECT_FALSE(_globals.GetCheatRecord().add_cheat_item_to_inventory);
  AppArgs cheat({"tuks", "-c", "5"});
  _app.SetArgs(cheat.argc(), cheat.m_argv.data());
  _app.PreEngineInit();
  EXPECT_TRUE(_globals.GetCheatRecord().add_cheat_item_to_inventory);
  _app.SetArgs(0, nullptr);
}

// The game's own save layout holds one house, so lot 1 is the only start lot the command line
// takes: "-lot 2" leaves the start lot as it was. The bound is the same before the save file
// object exists (the command line is read before the game makes it).
TEST(ETuksAppTest, TheSaveLayoutsOneHouseBoundsTheCommandLinesLot) {
  {
    NghResFile file;
    ASSERT_EQ(NghResFile::GetNumHouses(), 1u);
  }
  const struct {
    const char* value;
    int32_t lot;
  } cases[] = {{"1", 1}, {"2", 5}, {"0", 5}};
  for (const auto& c : cases) {
    AppArgs args({"tuks", "-lot", c.value});
    ETuksApp::SetStartLot(5);
    _app.SetArgs(args.argc(), args.m_argv.data());
    _app.PreEngineInit();
    EXPECT_EQ(ETuksApp::GetStartLot(), c.lot) << c.value;
  }
  ETuksApp::SetStartLot(1);
  _app.SetArgs(0, nullptr);
}

// A machine that counts its updates.
class CountingMachine : public StateMachine {
 public:
  CountingMachine() : StateMachine(0, 0x54455354) {}
  void Update(float) override { ++m_updates; }
  int m_updates = 0;
};

struct AppFrameRecord {
  int viewer = 0;
  int audio = 0;
  bool saving = false;
};
AppFrameRecord* s_appFrame = nullptr;

TEST(ETuksAppTest, ABackgroundSaveHoldsOnlyTheStateMachines) {
  AppFrameRecord record;
  s_appFrame = &record;
  GameUi ui;
  ui.updateViewer = [] { ++s_appFrame->viewer; };
  ui.updateAudio = [] { ++s_appFrame->audio; };
  SetGameUi(ui);
  EventThreadHooks hooks;
  hooks.isBackgroundSaveInProgress = [] { return s_appFrame->saving; };
  SetEventThreadHooks(hooks);
  _globals.SetUIUpdateEnable(true);
  CountingMachine machine;
  StateMachineManager::Startup();
  StateMachineManager::AddMachine(&machine);

  record.saving = true;
  _app.Update();
  EXPECT_EQ(machine.m_updates, 0);
  EXPECT_EQ(record.viewer, 1);
  EXPECT_EQ(record.audio, 1);
  record.saving = false;
  _app.Update();
  EXPECT_EQ(machine.m_updates, 1);
  EXPECT_EQ(record.viewer, 2);
  EXPECT_EQ(record.audio, 2);
  // Without UI updating the viewer is left alone.
  _globals.SetUIUpdateEnable(false);
  _app.Update();
  EXPECT_EQ(record.viewer, 2);

  StateMachineManager::Shutdown();
  SetEventThreadHooks(EventThreadHooks());
  SetGameUi(GameUi());
  s_appFrame = nullptr;
}

// What the frame hands the animated shaders: a scrolling shader's step time, and a day-and-night
// or weather shader's step time, hour, minute and weather.
class StepRecordingShader : public EShader {
 public:
  void Update(float dt) override { m_dt = dt; }
  float m_dt = -1.0f;
};
struct ShaderClock {
  float dt = -1.0f;
  int hour = -1, minute = -1, weather = -1;
  bool operator==(const ShaderClock&) const = default;
};
class ClockRecordingShader : public ERShader {
 public:
  void Update(float dt, int hour, int minute, int weather) override {
    m_clock = {dt, hour, minute, weather};
  }
  ShaderClock m_clock;
};

// The shaders step with the game's speed and stand still while it is paused or stopped; on a lot
// they read the simulator's clock and the sky's weather, and without one a forced storm gives its
// own clock and pace.
TEST(ETuksAppTest, TheShadersFollowTheGameClockItsSpeedAndTheWeather) {
  InitHeapLayout();
  struct Case {
    const char* name;
    bool simulator;
    short mode;
    bool paused;
    bool house;
    bool weather;
    bool forceRain;
    bool suspended;
    float dt;
    ShaderClock clock;
  };
  constexpr float kFrame = 0.05f;
  constexpr float kSlow = kFrame * 0.5f;
  constexpr float kWeatherStep = 1.0f / 60.0f;
  const Case cases[] = {
      {"nothing", false, 0, false, false, false, false, false, kFrame, {kFrame, 0, 0, 0}},
      {"live at half speed", true, 1, false, false, false, false, false, kSlow, {kSlow, 0, 0, 0}},
      {"live and paused", true, 1, true, false, false, false, false, 0.0f, {0.0f, 0, 0, 0}},
      {"not live", true, 0, true, false, false, false, false, kFrame, {kFrame, 0, 0, 0}},
      {"on the lot", true, 1, false, true, true, true, false, kSlow, {kSlow, 14, 45, 2}},
      {"on the lot without weather", true, 0, false, true, false, false, false, kFrame,
       {kFrame, 14, 45, 0}},
      {"a forced storm", true, 1, false, false, true, true, false, kWeatherStep,
       {kWeatherStep, 12, 15, 2}},
      {"a storm without a simulator", false, 0, false, true, true, true, false, kWeatherStep,
       {kWeatherStep, 12, 15, 2}},
      {"a suspended storm", false, 0, false, false, true, true, true, kFrame, {kFrame, 0, 0, 0}},
      {"weather without a storm", false, 0, false, false, true, false, false, kFrame,
       {kFrame, 0, 0, 0}},
  };
  const float savedDt = _dt;
  _dt = kFrame;
  StepRecordingShader scrolling;
  scrolling.AddToUpdateList();
  ClockRecordingShader dayNight;
  dayNight.AddRef();
  dayNight.AddToUpdateList();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cSimulator simulator;
    simulator.SetSpeed(cSimulator::kSpeedSlow);
    simulator.SetMode(cSimulator::Mode(c.mode));
    // The pause flags alone, the speed multiplier left at half speed.
    if (c.paused) simulator.SetGlobal(cSimulator::kPauseFlags, 1);
    simulator.SetGlobal(cSimulator::kHour, 14);
    simulator.SetGlobal(cSimulator::kMinute, 45);
    if (c.simulator) Globs::pSimulator = &simulator;
    EHouse house;
    if (c.house) _globals.SetCurHouseRoot(&house);
    std::unique_ptr<WeatherManager> weather;
    if (c.weather) {
      weather = std::make_unique<WeatherManager>();
      weather->SetCloudLevel(0x302);  // the weather is the low byte
      weather->SetCurrentTime(5 * 3600 + 45 * 60);  // 12:15 on the first day
      weather->SetForceRain(c.forceRain);
      if (c.suspended) weather->Suspend();
    }
    scrolling.m_dt = -1.0f;
    dayNight.m_clock = ShaderClock();
    _app.UpdateShaders(0.0f);
    EXPECT_FLOAT_EQ(scrolling.m_dt, c.dt);
    EXPECT_FLOAT_EQ(dayNight.m_clock.dt, c.clock.dt);
    EXPECT_EQ(dayNight.m_clock.hour, c.clock.hour);
    EXPECT_EQ(dayNight.m_clock.minute, c.clock.minute);
    EXPECT_EQ(dayNight.m_clock.weather, c.clock.weather);
    weather.reset();
    _globals.SetCurHouseRoot(nullptr);
    Globs::pSimulator = nullptr;
  }
  // A step time given by the caller replaces the frame's.
  _app.UpdateShaders(0.2f);
  EXPECT_FLOAT_EQ(scrolling.m_dt, 0.2f);
  EXPECT_EQ(dayNight.m_clock, (ShaderClock{0.2f, 0, 0, 0}));
  dayNight.RemoveFromUpdateList();
  scrolling.RemoveFromUpdateList();
  _dt = savedDt;
}

// The viewer draws unless the camera director is in control with its letterbox bars up; a
// controller message brings it back.
TEST(ETuksAppTest, TheLetterboxedDirectorHidesTheViewerUnlessAControllerMessageShows) {
  AppFrameRecord record;
  s_appFrame = &record;
  GameUi ui;
  ui.drawViewer = [](ERC*) { ++s_appFrame->viewer; };
  SetGameUi(ui);
  const StateMachineScreens savedScreens = GetStateMachineScreens();
  StateMachineScreens screens = savedScreens;
  screens.isControllerMessageShowing = [] { return s_appFrame->saving; };
  SetStateMachineScreens(screens);
  CameraDirector director;
  CameraDirector* const savedDirector = _globals.GetCameraDirector();
  _globals.SetCameraDirector(&director);
  const bool savedDrawn = _gd.IsFrameDrawn();
  _gd.SetFrameDrawn(true);
  const struct {
    bool inControl, letterBox, message;
    int draws;
  } cases[] = {{false, false, false, 1}, {false, true, false, 1}, {true, false, false, 1},
               {true, true, false, 0},   {true, true, true, 1}};
  for (const auto& c : cases) {
    record.viewer = 0;
    record.saving = c.message;
    director.Reset();
    if (c.inControl) director.SetHoldState(1.0f);
    director.LetterBox(c.letterBox);
    _app.DrawGame(nullptr);
    EXPECT_EQ(record.viewer, c.draws) << c.inControl << c.letterBox << c.message;
  }
  _gd.SetFrameDrawn(savedDrawn);
  _globals.SetCameraDirector(savedDirector);
  SetStateMachineScreens(savedScreens);
  SetGameUi(GameUi());
  s_appFrame = nullptr;
}

// A graphics device that draws nothing and notes, as each frame ends, whether full-scene
// anti-aliasing was forced off and the previous-frame copy was on.
class HomeFrameGraphics : public EGraphics {
 public:
  EMovie* AllocMovie() override { return nullptr; }
  void FreeMovie(EMovie*) override {}
  ERC* Open(RCMode) override { return nullptr; }
  void BeginFrame() override { m_frames.push_back("begin"); }
  void EndFrame() override {
    m_frames.push_back(std::string("end aa-off ") +
                       (_ngcRenderer.IsFullSceneAAForcedOff() ? "1" : "0") + " copy " +
                       (_ngcRenderer.GetAA().IsPrevFrameCopyEnabled() ? "1" : "0"));
  }
  std::vector<std::string> m_frames;
};

// With the HOME button pressed the scene is drawn a second time after the frame, with full-scene
// anti-aliasing off and the previous-frame copy on; afterwards anti-aliasing is on again and the
// copy as it was before. Without the press there is no second draw.
TEST(ETuksAppTest, TheHomeButtonDrawsTheSceneAgainWithThePreviousFrameCopyOn) {
  VIHostReset();
  WPADHostReset();
  EGraphics* savedGfx = _pGfx;
  EControllerManager* savedManager = _pCtrlMan;
  HomeFrameGraphics graphics;
  _pGfx = &graphics;
  ASSERT_TRUE(_wiiCtrlman.Init());
  _pCtrlMan = &_wiiCtrlman;
  std::string error;
  ASSERT_TRUE(WPADHostLoadScript("2 remote0 down HOME\n", &error)) << error;
  ASSERT_FALSE(_ngcRenderer.IsFullSceneAAForcedOff());
  for (bool copyBefore : {false, true}) {
    _ngcRenderer.EnablePrevFrameCopy(copyBefore);
    graphics.m_frames.clear();
    WPADHostAdvance(1);
    _wiiCtrlman.Update();
    _app.PostFrameUpdate();
    EXPECT_TRUE(graphics.m_frames.empty()) << "no HOME press yet";
    WPADHostAdvance(2);
    _wiiCtrlman.Update();
    _app.PostFrameUpdate();
    EXPECT_EQ(graphics.m_frames, (std::vector<std::string>{"begin", "end aa-off 1 copy 1"}));
    EXPECT_FALSE(_ngcRenderer.IsFullSceneAAForcedOff());
    EXPECT_EQ(_ngcRenderer.GetAA().IsPrevFrameCopyEnabled(), copyBefore);
    WPADHostReset();
    ASSERT_TRUE(WPADHostLoadScript("2 remote0 down HOME\n", &error)) << error;
  }
  _ngcRenderer.EnablePrevFrameCopy(false);
  _pCtrlMan = savedManager;
  _pGfx = savedGfx;
  WPADHostReset();
  VIHostReset();
}

// An engine that counts the reset's calls.
class ResetCountingEngine : public EEngine {
 public:
  void ShutdownThreads(bool) override { ++m_stops; }
  void Reboot() override { ++m_reboots; }
  int m_stops = 0;
  int m_reboots = 0;
};

// A controller whose buttons the test sets for each frame.
class ChordController : public EController {
 public:
  void Frame(uint32_t buttons) {
    ResetControllerData(true);
    UpdateButtonData(buttons);
    EController::Update();
  }
};

struct ResetRun {
  std::vector<uint32_t> frames;  // player 0's buttons, one frame each
  ResetCountingEngine* engine = nullptr;
  ChordController* pad = nullptr;
  std::vector<float> timers;  // the reboot timer after each frame
  std::vector<int> stops;     // ShutdownThreads calls after each frame
};

int RunResetFrames(void* arg) {
  auto* run = static_cast<ResetRun*>(arg);
  for (uint32_t buttons : run->frames) {
    run->pad->Frame(buttons);
    _app.UpdateReset();
    run->timers.push_back(ETuksApp::GetRebootTimer());
    run->stops.push_back(run->engine->m_stops);
  }
  return 0;
}

class ETuksAppResetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedEngine = _pEngine;
    _pEngine = &m_engine;
    m_savedManager = _pCtrlMan;
    for (int i = 0; i < 4; ++i) {
      m_savedPads[i] = EControllerManager::_ctrlPads[i];
      EControllerManager::_ctrlPads[i] = &m_pads[i];
    }
    m_manager = new EControllerManager();
    _pCtrlMan = m_manager;
    m_manager->MapControllerCommands(g_tuksCtrlCommands, g_tuksCtrlNumCommands);
    m_manager->Init();
    m_savedDt = _dt;
    _dt = 0.5f;
    ETuksApp::SetRebootTimer(0.0f);
  }
  void TearDown() override {
    _dt = m_savedDt;
    delete m_manager;
    _pCtrlMan = m_savedManager;
    for (int i = 0; i < 4; ++i) EControllerManager::_ctrlPads[i] = m_savedPads[i];
    _pEngine = m_savedEngine;
  }
  int Run(ResetRun& run) {
    run.engine = &m_engine;
    run.pad = &m_pads[0];
    OSHostConfig config;
    return OSHostRun(config, &RunResetFrames, &run);
  }

  static constexpr uint32_t kChord = 0x900;
  ResetCountingEngine m_engine;
  ChordController m_pads[4];
  EController* m_savedPads[4] = {};
  EControllerManager* m_manager = nullptr;
  EControllerManager* m_savedManager = nullptr;
  EEngine* m_savedEngine = nullptr;
  float m_savedDt = 0.0f;
};

TEST_F(ETuksAppResetTest, TheChordHeldExactlyThreeSecondsDoesNothing) {
  ResetRun run;
  // 2.5 s, one frame without the chord, then exactly 3.0 s.
  run.frames = {kChord, kChord, kChord, kChord, kChord, 0x800, kChord, kChord,
                kChord, kChord, kChord, kChord};
  EXPECT_EQ(Run(run), 0);
  ASSERT_EQ(run.timers.size(), run.frames.size());
  EXPECT_EQ(run.timers[4], 2.5f);
  EXPECT_EQ(run.timers[5], 0.0f);  // half the chord is not the chord
  EXPECT_EQ(run.timers.back(), 3.0f);
  EXPECT_EQ(m_engine.m_stops, 0);
  EXPECT_EQ(m_engine.m_reboots, 0);
}

// The first frame beyond 3 s stops the engine's threads once and restarts the console with the
// game's own reset code; no frame runs over the stopped managers.
TEST_F(ETuksAppResetTest, TheFirstFrameBeyondThreeSecondsStopsTheThreadsOnceAndRestarts) {
  ResetRun run;
  run.frames.assign(10, kChord);
  EXPECT_EQ(Run(run), kOSExitRestart);
  EXPECT_EQ(run.timers.size(), 6u);  // the seventh frame never came back
  EXPECT_EQ(m_engine.m_stops, 1);
  EXPECT_EQ(m_engine.m_reboots, 1);
  EXPECT_EQ(OSGetResetCode(), ETuksApp::kSkipToMainMenuResetCode);
}

int RestartOwnReset(void*) { OSRestart(ETuksApp::kOwnResetCode); }

// The game flow's states, each change once, over `frames` frames of the machines.
std::vector<int32_t> AppInitTrace(int frames) {
  StateMachine* flow = StateMachineManager::FindMachineById(TheTuksStateMachine::kMachineId);
  std::vector<int32_t> trace;
  for (int i = 0; i < frames && flow != nullptr; ++i) {
    StateMachineManager::UpdateMachines(1.0f / 30.0f);
    if (trace.empty() || trace.back() != flow->GetCurStateId()) trace.push_back(flow->GetCurStateId());
    if (flow->GetCurStateId() == TheTuksStateMachine::kMainMenu) break;
  }
  return trace;
}

struct AppInitRun {
  bool skip = false;
  bool loadingFromTheStart = false;
  int32_t loadingState = -1;
  int32_t loadingMode = -1;
  std::vector<int32_t> trace;
  bool managersMade = false;
  bool managersGone = false;
};

int RunAppInit(void* arg) {
  auto* run = static_cast<AppInitRun*>(arg);
  EControllerManager* savedManager = _pCtrlMan;
  _pCtrlMan = nullptr;
  _app.Init();
  run->skip = _app.SkipToMainMenu();
  run->managersMade = _app.GetStreamerMgr() != nullptr && _app.GetViewableRegionMgr() != nullptr;
  LoadingScreenStateMachine* loading = LoadingScreenStateMachine::GetSingleton();
  run->loadingMode = loading != nullptr ? loading->GetMode() : -1;
  run->trace = AppInitTrace(1);
  run->loadingFromTheStart = LoadingScreenStateMachine::LoadInProgress();
  if (loading != nullptr) {
    run->loadingState = loading->GetCurStateId();
  }
  std::vector<int32_t> rest = AppInitTrace(40);
  for (int32_t state : rest) {
    if (state != run->trace.back()) run->trace.push_back(state);
  }
  _app.Shutdown();
  run->managersGone = _app.GetStreamerMgr() == nullptr && _app.GetViewableRegionMgr() == nullptr;
  _pCtrlMan = savedManager;
  return 0;
}

// After the game's own reset the loading screen shows from the first frame and the game flow goes
// to the system load (7), then to the main menu's data (9) without the start screen, and on to the
// main menu.
TEST(ETuksAppInitTest, TheOwnResetCodeSkipsTheBootAndTheStartScreen) {
  OSHostConfig config;
  ASSERT_EQ(OSHostRun(config, &RestartOwnReset, nullptr), kOSExitRestart);
  ASSERT_EQ(OSGetResetCode(), 0xC0000000u);
  AppInitRun run;
  ASSERT_EQ(OSHostRun(config, &RunAppInit, &run), 0);
  EXPECT_TRUE(run.skip);
  EXPECT_TRUE(run.managersMade);
  EXPECT_EQ(run.loadingMode, 0);  // asked for before the first frame
  EXPECT_TRUE(run.loadingFromTheStart);
  EXPECT_EQ(run.loadingState, LoadingScreenStateMachine::kUpdate);  // in the first frame
  EXPECT_EQ(run.trace, (std::vector<int32_t>{7, 9, 10}));
  EXPECT_TRUE(run.managersGone);
}

TEST(ETuksAppInitTest, AColdStartBeginsWithTheHealthScreen) {
  ASSERT_NE(OSGetResetCode(), 0xC0000000u);
  AppInitRun run;
  OSHostConfig config;
  ASSERT_EQ(OSHostRun(config, &RunAppInit, &run), 0);
  EXPECT_FALSE(run.skip);
  EXPECT_FALSE(run.loadingFromTheStart);
  EXPECT_EQ(run.loadingState, LoadingScreenStateMachine::kWaitingForLoad);
  ASSERT_FALSE(run.trace.empty());
  EXPECT_EQ(run.trace[0], TheTuksStateMachine::kHealthWarning);
}

}  // namespace
