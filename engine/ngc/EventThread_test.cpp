// The console event thread under virtual time: reset, power-off, return to the menus and program
// launch performed only when the program may stop (and on the first 10 ms wake-up after that), and
// disc errors that freeze the game's frames and show the localised message in the frame buffer,
// checked against reviewed golden images.
#include "engine/ngc/EventThread.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/EEngine.h"
#include "engine/core/EEvent.h"
#include "engine/core/EngineTestSupport.h"
#include "engine/ngc/DvdErrorMessages.h"
#include "engine/ngc/ENgcEngine.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/EWiiMemoryCard.h"
#include "engine/ngc/NgcTestSupport.h"
#include "engine/ngc/XOSFont.h"
#include "platform/dvd/DVDHost.h"
#include "platform/dvd/dvd.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "platform/gx/GXPngWriter.h"
#include "platform/os/OSHost.h"
#include "platform/sc/SCHost.h"
#include "platform/sc/sc.h"
#include "platform/vi/VIHost.h"
#include "platform/vi/vi.h"
#include "platform/wpad/WPADHost.h"

namespace {

OSTime Ms(int64_t ms) { return OSMillisecondsToTicks(ms); }

using enginetest::RunVirtual;

// When and how the last run ended through one of the calls that leave the program.
int s_exitStatus = -1;
OSTime s_exitTime = 0;

void RecordExit(int status) {
  s_exitStatus = status;
  s_exitTime = OSGetTime();
}

// The save screen's flag as the event thread sees it through its hook.
std::atomic<bool> s_saveRunning = false;
bool IsSaveRunning() { return s_saveRunning.load(); }
// Passes of the disc-error loop seen by the HOME menu's hook, and its answer.
std::atomic<int> s_ejectUpdates = 0;
std::atomic<int> s_ejectAnswer = 0;
int CountEjectUpdate() {
  ++s_ejectUpdates;
  return s_ejectAnswer.load();
}

// The frames the video showed: when, which buffer, and a copy of each buffer that no game frame
// used (the disc-error message).
struct Screen {
  std::vector<OSTime> times;
  std::vector<const void*> buffers;
  std::vector<uint8_t> message;
  int messageWidth = 0;
  int messageHeight = 0;
  int messageFrames = 0;
};

void RecordScreen(const VIHostRetrace& retrace, void* context) {
  if (!retrace.newFrame) return;
  auto* screen = static_cast<Screen*>(context);
  screen->times.push_back(retrace.time);
  screen->buffers.push_back(retrace.frameBuffer);
  // The renderer's retrace callback clears the flag before it shows the first game frame after the
  // error, so a new frame while it is set is the message.
  if (ENgcEngine::IsDisplayingErrorMessage()) {
    ++screen->messageFrames;
    const auto* bytes = static_cast<const uint8_t*>(retrace.frameBuffer);
    screen->message.assign(bytes, bytes + size_t(retrace.width) * size_t(retrace.height) * 2);
    screen->messageWidth = retrace.width;
    screen->messageHeight = retrace.height;
  }
}

// What the console's start-up does for the event thread: the video runs, the probe file is open.
// Returns when the event thread started.
OSTime StartConsole() {
  int width = 0, height = 0;
  _ngcRenderer.InitVideo(width, height);
  EXPECT_TRUE(DVDOpen(ENgcEngine::kProbeFileName, &s_forceRead));
  const OSTime start = OSGetTime();
  StartEventThread();
  return start;
}
void SleepUntil(OSTime when) {
  const OSTime now = OSGetTime();
  if (when > now) OSSleepTicks(when - now);
}
// Runs `what` at interrupt level at console time `when`: while a disc error freezes the console no
// thread below the event thread runs, the test's own included, but interrupts still come.
void AtTime(OSTime when, std::function<void()>* what) {
  OSHostPostEvent(
      when, [](void* context) { (*static_cast<std::function<void()>*>(context))(); }, what);
}
// The next 10 ms wake-up of the event thread at or after `when`, for a run that started it at
// `start`.
OSTime NextTick(OSTime start, OSTime when) {
  const OSTime tick = Ms(10);
  return start + (when - start + tick - 1) / tick * tick;
}

// The console's state that the tests change, as a run starts.
void ResetConsole() {
  VIHostReset();
  GXHostReset();
  WPADHostReset();
  SCHostReset();
  NGCSetLanguage(-1);
  s_RequestedReset = kResetNone;
  s_bShuttingDown = false;
  s_DiskError = false;
  s_nPreviousErrorState = 0;
  gNumDiskErrors = 0;
  s_doneRead = false;
  ENgcEngine::SetIsDisplayingErrorMessage(false);
  _pEngine->SetResetAllowed(true);
  s_saveRunning = false;
  s_ejectUpdates = 0;
  s_ejectAnswer = 0;
  s_exitStatus = -1;
  s_exitTime = 0;
}

class EventThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedHooks = GetEventThreadHooks();
    EventThreadHooks hooks;
    hooks.isBackgroundSaveInProgress = &IsSaveRunning;
    hooks.diskEjectUpdate = &CountEjectUpdate;
    SetEventThreadHooks(hooks);
    OSHostSetExitHook(&RecordExit);
    DVDHostReset();
    m_savedDiscRoot = DVDHostGetRoot();
    ResetConsole();
    std::string pattern = ::testing::TempDir() + "event_thread_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_disc = pattern;
    std::filesystem::create_directories(m_disc + "/data");
    std::ofstream(m_disc + "/data/index.ind", std::ios::binary) << std::string(64, 'x');
    DVDHostSetRoot(m_disc.c_str());
    VIHostAddRetraceListener(&RecordScreen, &m_screen);
  }
  void TearDown() override {
    DVDHostReset();
    if (DVDGetCommandBlockStatus(&s_forceRead.cb) != DVD_STATE_BUSY) DVDClose(&s_forceRead);
    DVDHostSetRoot(m_savedDiscRoot.c_str());
    ResetConsole();
    OSHostSetExitHook(nullptr);
    SetEventThreadHooks(m_savedHooks);
    if (!m_disc.empty()) std::filesystem::remove_all(m_disc);
  }
  Screen m_screen;
  std::string m_disc;
  std::string m_savedDiscRoot;
  EventThreadHooks m_savedHooks;
};

// ---- Reset, power and leaving the program ------------------------------------------------------

TEST_F(EventThreadTest, ButtonsAndRequestsLeaveTheProgramTheirWay) {
  struct Case {
    const char* name;
    std::function<void()> press;
    int status;
  };
  const Case cases[] = {
      {"power", [] { OSHostPressPowerButton(); }, kOSExitPowerOff},
      {"reset", [] { OSHostPressResetButton(); }, kOSExitRestart},
      {"menu", [] { RequestReset(kResetReturnToMenu); }, kOSExitReturnToMenu},
      {"data manager", [] { RequestReset(kResetReturnToDataManager); }, kOSExitDataManager},
      {"second program", [] { ChangeExecutable("mplr.dol", nullptr); }, kOSExitLaunch},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    s_bShuttingDown = false;
    s_RequestedReset = kResetNone;
    OSTime start = 0;
    OSTime pressed = 0;
    const int status = RunVirtual([&] {
      start = StartConsole();
      SleepUntil(start + Ms(25));
      pressed = OSGetTime();
      k.press();
      OSSleepTicks(Ms(10000));
    });
    EXPECT_EQ(status, k.status);
    EXPECT_EQ(s_exitStatus, k.status);
    EXPECT_TRUE(s_bShuttingDown);
    // Prepared at the next wake-up (at once for the launch), then 50 ms and two retraces.
    const OSTime prepared = k.status == kOSExitLaunch ? pressed : NextTick(start, pressed);
    EXPECT_GE(s_exitTime, prepared + Ms(50));
    EXPECT_LE(s_exitTime, prepared + Ms(50) + 2 * VIHostGetRetracePeriod() + Ms(1));
  }
}

TEST_F(EventThreadTest, ResetWaitsForTheFirstWakeUpAfterTheProgramMayStop) {
  struct Blocker {
    const char* name;
    std::function<void(bool)> hold;
  };
  EWiiMemoryCard::OperationLock* lock = nullptr;
  const Blocker blockers[] = {
      {"internal-memory operation",
       [&](bool on) {
         if (on) {
           lock = new EWiiMemoryCard::OperationLock(_wiiMemCard);
         } else {
           delete lock;
         }
       }},
      {"background save", [](bool on) { s_saveRunning = on; }},
      {"engine may not reset", [](bool on) { _pEngine->SetResetAllowed(!on); }},
  };
  for (const Blocker& b : blockers) {
    SCOPED_TRACE(b.name);
    s_bShuttingDown = false;
    s_RequestedReset = kResetNone;
    OSTime start = 0;
    OSTime released = 0;
    bool shutDownWhileHeld = true;
    const int status = RunVirtual([&] {
      start = StartConsole();
      b.hold(true);
      SleepUntil(start + Ms(5));
      OSHostPressResetButton();
      SleepUntil(start + Ms(43));  // four wake-ups refuse
      shutDownWhileHeld = s_bShuttingDown;
      released = OSGetTime();
      b.hold(false);
      OSSleepTicks(Ms(10000));
    });
    EXPECT_EQ(status, kOSExitRestart);
    EXPECT_FALSE(shutDownWhileHeld);
    EXPECT_EQ(s_RequestedReset.load(), kResetRestart);  // stays pending until performed
    const OSTime tick = NextTick(start, released);
    EXPECT_EQ(tick, start + Ms(50));
    EXPECT_GE(s_exitTime, tick + Ms(50));
    EXPECT_LE(s_exitTime, tick + Ms(50) + 2 * VIHostGetRetracePeriod() + Ms(1));
  }
}

TEST_F(EventThreadTest, ALaunchRefusedWhileTheProgramMayNotStopIsNotRetried) {
  const int status = RunVirtual([&] {
    StartConsole();
    s_saveRunning = true;
    ChangeExecutable("mplr.dol", nullptr);
    s_saveRunning = false;
    OSSleepTicks(Ms(200));
  });
  EXPECT_EQ(status, 0);  // the run ended by returning from its entry
  EXPECT_FALSE(s_bShuttingDown);
  EXPECT_EQ(s_exitStatus, -1);
}

// ---- Disc errors -------------------------------------------------------------------------------

// A game that runs frames through the renderer's pacing until told to stop.
struct Game {
  EEvent m_frameEvent{EEngine::kFrameEventMax};
  std::vector<OSTime> m_frameStarts;
  bool m_stop = false;

  void Run() {
    m_frameEvent.Signal();
    m_frameEvent.Signal();
    for (int i = 0; !m_stop; ++i) {
      m_frameEvent.Wait(true);
      m_frameStarts.push_back(OSGetTime());
      _ngcRenderer.QueueBeginFrame(i & 1);
      _ngcRenderer.QueueEndFrame(&m_frameEvent);
      _ngcRenderer.QueueSwap(i & 1, 1);
    }
  }
};

// The message frame as a PNG beside the golden one; TUKS_UPDATE_GOLDEN=1 rewrites the golden.
void CompareWithGolden(const Screen& screen, const std::string& name) {
  ASSERT_GT(screen.messageWidth, 0);
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(
      GXHostXfbToRgb(screen.message.data(), screen.messageWidth, screen.messageHeight, rgb));
  EXPECT_TRUE(gxgolden::MatchesGolden(ngctest::GoldenDir(), name, rgb, screen.messageWidth,
                                      screen.messageHeight));
}

struct DiscErrorRun {
  OSTime start = 0;
  bool errorUp = false;
  bool frozen = false;
  bool fontLoaded = false;
  bool errorUpAfter = true;
  bool frozenAfter = true;
  // When the test's thread, asleep until 400 ms (during the freeze), ran again.
  OSTime testThreadWoke = 0;
  size_t gameFramesAtRaise = 0;
  size_t gameFramesBeforeRecovery = 0;
  size_t gameFramesAfter = 0;
  // Calls of the HOME menu's hook by then.
  int ejectUpdatesAtRaise = -1;
  int ejectUpdatesUp = -1;
  int ejectUpdatesAfter = -1;
  int ejectUpdatesAtEnd = -1;
};

// Runs a game, opens the cover at 200 ms and lets the drive read again at 700 ms.
DiscErrorRun RunCoverOpen(Screen& screen, int32_t status) {
  DiscErrorRun r;
  Game game;
  EXPECT_EQ(RunVirtual([&] {
              r.start = StartConsole();
              DVDHostScheduleDriveStatus(r.start + Ms(200), status);
              DVDHostScheduleDriveStatus(r.start + Ms(700), DVD_STATE_BUSY);
              DVDHostScheduleDriveStatus(r.start + Ms(750), DVD_STATE_END);
              // The game runs on a thread of its own, below the test's.
              static Game* s_game;
              s_game = &game;
              static OSThread thread;
              static uint8_t stack[4096];
              OSCreateThread(
                  &thread,
                  [](void*) -> void* {
                    s_game->Run();
                    return nullptr;
                  },
                  nullptr, stack + sizeof stack, sizeof stack, 20, 0);
              OSResumeThread(&thread);

              std::function<void()> whileUp = [&] {
                r.ejectUpdatesUp = s_ejectUpdates;
                r.errorUp = s_DiskError && ENgcEngine::IsDisplayingErrorMessage();
                r.frozen = !OSIsThreadSuspended(&sEventIdleThread);
                r.fontLoaded = s_OSFontData != nullptr;
                r.gameFramesBeforeRecovery = game.m_frameStarts.size();
              };
              AtTime(r.start + Ms(650), &whileUp);

              SleepUntil(r.start + Ms(199));
              r.gameFramesAtRaise = game.m_frameStarts.size();
              r.ejectUpdatesAtRaise = s_ejectUpdates;
              SleepUntil(r.start + Ms(400));
              r.testThreadWoke = OSGetTime() - r.start;
              SleepUntil(r.start + Ms(1100));
              r.errorUpAfter = s_DiskError || ENgcEngine::IsDisplayingErrorMessage();
              r.frozenAfter = !OSIsThreadSuspended(&sEventIdleThread);
              r.gameFramesAfter = game.m_frameStarts.size();
              r.ejectUpdatesAfter = s_ejectUpdates;
              game.m_stop = true;
              SleepUntil(r.start + Ms(1200));
              r.ejectUpdatesAtEnd = s_ejectUpdates;
            }),
            0);
  return r;
}

int s_soundPlayerPauses = 0;
int s_soundPlayerResumes = 0;

// Stands in for the game's sound player, not paused before, while it lives.
struct SoundPlayerHooksGuard {
  SoundPlayerHooksGuard() {
    s_soundPlayerPauses = s_soundPlayerResumes = 0;
    gPauseSoundPlayer = [] { return ++s_soundPlayerPauses > 0; };
    gResumeSoundPlayer = [] { ++s_soundPlayerResumes; };
  }
  ~SoundPlayerHooksGuard() {
    gPauseSoundPlayer = nullptr;
    gResumeSoundPlayer = nullptr;
  }
};

TEST_F(EventThreadTest, CoverOpenFreezesTheFramesAndShowsTheMessageUntilTheDiscReadsAgain) {
  SoundPlayerHooksGuard soundPlayer;
  const DiscErrorRun r = RunCoverOpen(m_screen, DVD_STATE_COVER_OPEN);
  // The sound player was paused by the error and resumed by the recovery.
  EXPECT_EQ(s_soundPlayerPauses, 1);
  EXPECT_EQ(s_soundPlayerResumes, 1);
  EXPECT_TRUE(r.errorUp);
  EXPECT_TRUE(r.frozen);
  EXPECT_TRUE(r.fontLoaded);
  EXPECT_EQ(gNumDiskErrors, 1u);
  EXPECT_EQ(s_nPreviousErrorState, DVD_STATE_COVER_OPEN);
  // The game ran before the error, no game frame was shown while the message was up, and the game
  // went on once the probe read came through.
  EXPECT_GT(r.gameFramesAtRaise, 5u);
  EXPECT_LE(r.gameFramesBeforeRecovery, r.gameFramesAtRaise + 2);  // at most two frames ahead
  EXPECT_GT(r.gameFramesAfter, r.gameFramesBeforeRecovery + 5);
  EXPECT_FALSE(r.errorUpAfter);
  EXPECT_FALSE(r.frozenAfter);
  EXPECT_EQ(s_OSFontData, nullptr);
  // The freeze is exact: the test's thread, due at 400 ms and more urgent than the game, ran only
  // once the disc read again (the drive busy from 700 ms).
  EXPECT_EQ(r.testThreadWoke, Ms(700));
  // The HOME menu's hook runs on the passes of the disc-error loop only, one at each interrupt
  // (every retrace at least) from the raise at about 233 ms to 650 ms.
  EXPECT_EQ(r.ejectUpdatesAtRaise, 0);
  EXPECT_GE(r.ejectUpdatesUp, 24);
  EXPECT_EQ(r.ejectUpdatesAtEnd, r.ejectUpdatesAfter);
  // Between the raise (at the wake-up at or after 200 ms, plus two retraces and 33 ms) and the
  // recovery the screen showed one new frame: the message.
  EXPECT_EQ(m_screen.messageFrames, 1);
  int shownWhileUp = 0;
  for (OSTime t : m_screen.times) shownWhileUp += t - r.start > Ms(230) && t - r.start < Ms(700);
  EXPECT_EQ(shownWhileUp, 1);
  CompareWithGolden(m_screen, "disc_error_cover_open_english");
}

TEST_F(EventThreadTest, WhatTheHomeMenuDrawsOverTheMessageIsShownOnEveryPass) {
  s_ejectAnswer = 1;
  const DiscErrorRun r = RunCoverOpen(m_screen, DVD_STATE_COVER_OPEN);
  EXPECT_TRUE(r.errorUp);
  EXPECT_FALSE(r.errorUpAfter);
  // The message buffer goes to the screen again at every retrace while the error is up, not only
  // once.
  int shownWhileUp = 0;
  for (OSTime t : m_screen.times) shownWhileUp += t - r.start > Ms(300) && t - r.start < Ms(650);
  EXPECT_GE(shownWhileUp, 15);
  EXPECT_GT(m_screen.messageFrames, 15);
  // The picture is still the message: the hook drew nothing into it.
  CompareWithGolden(m_screen, "disc_error_cover_open_english");
}

TEST_F(EventThreadTest, MessagesFollowTheLanguageAndTheDriveStatus) {
  SCHostSetLanguage(SC_LANG_GERMAN);
  const DiscErrorRun r = RunCoverOpen(m_screen, DVD_STATE_COVER_OPEN);
  EXPECT_TRUE(r.errorUp);
  CompareWithGolden(m_screen, "disc_error_cover_open_german");

  // Language override: French, no disc (slot 2: the title on a line of its own).
  Screen french;
  VIHostReset();
  VIHostAddRetraceListener(&RecordScreen, &french);
  NGCSetLanguage(kGameLanguageFrench);
  s_DiskError = false;
  const DiscErrorRun f = RunCoverOpen(french, DVD_STATE_NO_DISK);
  EXPECT_TRUE(f.errorUp);
  EXPECT_EQ(s_nPreviousErrorState, DVD_STATE_NO_DISK);
  CompareWithGolden(french, "disc_error_no_disc_french");
}

TEST_F(EventThreadTest, ErrorsRaiseOnceAndWaitForTheEngineExceptCoverOpen) {
  struct Step {
    int ms;
    int32_t drive;
    bool resetAllowed;
  };
  struct Check {
    int ms;
    bool errorUp;
    uint32_t errors;
    int32_t lastStatus;
  };
  const Step steps[] = {{50, DVD_STATE_NO_DISK, false},
                        {150, DVD_STATE_NO_DISK, true},
                        {250, DVD_STATE_COVER_OPEN, true},
                        {350, DVD_STATE_BUSY, true},
                        {450, DVD_STATE_COVER_OPEN, false}};
  const Check checks[] = {{140, false, 0, 0},
                          {240, true, 1, DVD_STATE_NO_DISK},
                          {340, true, 1, DVD_STATE_COVER_OPEN},  // a second status does not redraw
                          {440, false, 1, DVD_STATE_COVER_OPEN},
                          {540, true, 2, DVD_STATE_COVER_OPEN}};  // cover open is never deferred
  std::vector<Check> seen;
  // Steps and checks come at interrupt level: during a freeze no thread of the test would run.
  std::vector<std::function<void()>> actions;
  actions.reserve(std::size(steps) + std::size(checks));
  RunVirtual([&] {
    const OSTime start = StartConsole();
    for (const Step& step : steps) {
      actions.push_back([&step] { _pEngine->SetResetAllowed(step.resetAllowed); });
      AtTime(start + Ms(step.ms), &actions.back());
      DVDHostScheduleDriveStatus(start + Ms(step.ms), step.drive);
    }
    for (const Check& c : checks) {
      actions.push_back([&seen, &c] {
        seen.push_back({c.ms, s_DiskError, gNumDiskErrors, s_nPreviousErrorState});
      });
      AtTime(start + Ms(c.ms), &actions.back());
    }
    // The disc reads again, so the freeze ends and this thread runs on.
    DVDHostScheduleDriveStatus(start + Ms(560), DVD_STATE_BUSY);
    DVDHostScheduleDriveStatus(start + Ms(570), DVD_STATE_END);
    SleepUntil(start + Ms(700));
  });
  ASSERT_EQ(seen.size(), std::size(checks));
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(checks[i].ms);
    EXPECT_EQ(seen[i].errorUp, checks[i].errorUp);
    EXPECT_EQ(seen[i].errors, checks[i].errors);
    EXPECT_EQ(seen[i].lastStatus, checks[i].lastStatus);
  }
  EXPECT_EQ(m_screen.messageFrames, 2);
}

TEST_F(EventThreadTest, ResetWhileAMessageIsUpReturnsToTheMenu) {
  const int status = RunVirtual([&] {
    const OSTime start = StartConsole();
    DVDHostScheduleDriveStatus(start + Ms(30), DVD_STATE_COVER_OPEN);
    std::function<void()> press = [] { OSHostPressResetButton(); };
    AtTime(start + Ms(300), &press);
    OSSleepTicks(Ms(10000));
  });
  EXPECT_EQ(status, kOSExitReturnToMenu);
  EXPECT_TRUE(s_DiskError);
}

}  // namespace
