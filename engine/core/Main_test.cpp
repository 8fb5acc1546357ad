// The whole start-up and frame loop of the program, from its entry, on the real threads and devices
// of the platform under virtual time, with a test application in place of the game. Each boot runs
// in a process of its own (the engine's singletons start once per process) and reports what it saw
// on stderr; the test checks the report.
#include "engine/core/Main.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/EApp.h"
#include "engine/core/EEngine.h"
#include "engine/core/EngineTestSupport.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/EMovie.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/resource/EMovieMan.h"
#include "engine/resource/ERMovie.h"
#include "engine/resource/EResourceLoader.h"
#include "platform/dvd/DVDHost.h"
#include "platform/dvd/dvd.h"
#include "platform/os/OSHost.h"
#include "platform/vi/VIHost.h"
#include "tools/sampledata/SampleData.h"

namespace {

// A drive status from a console time on.
struct DriveChange {
  int ms;
  int32_t status;
};

// The game's place: records the hooks' order and, each frame, the frame time and how far the game
// is ahead of the display; ends the run at the given frame by switching the console off.
class ProbeApp : public EApp {
 public:
  // Stops at the frame, or at the first frame at or after the console time (milliseconds).
  ProbeApp(uint32_t stopFrame, int stopMs) : m_stopFrame(stopFrame), m_stopMs(stopMs) {}

  void SetupPaths() override {
    m_hooks += "SetupPaths ";
    EApp::SetupPaths();
  }
  void PreEngineInit() override { m_hooks += "PreEngineInit "; }
  void Init() override { m_hooks += "Init "; }
  void PostFrameUpdate() override {
    if (m_postFrames++ == 0) m_hooks += "PostFrameUpdate ";
  }
  void Update() override {
    if (m_frames++ == 0) m_hooks += "Update ";
    m_updateTimes.push_back(OSGetTime());
    if (_dt < _frameTimeLimiter) Fail("frame %u: _dt %f below 1/30 s", _framecount, double(_dt));
    // The first frame buffer the video shows is its start-up screen.
    const int shown = int(VIHostGetShownFrames()) - 1;
    const int ahead = int(_framecount) - shown;
    if (ahead > m_maxAhead) m_maxAhead = ahead;
    if (_framecount == m_stopFrame || OSGetTime() >= OSMillisecondsToTicks(m_stopMs)) {
      m_retracesAtStop = VIHostGetRetraceCount();
      m_shownAtStop = shown;
      OSShutdownSystem();
    }
  }

  void Fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char text[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (m_failures.size() < 10) m_failures.push_back(text);
  }

  // Frames whose update ran between two console times (milliseconds).
  int FramesBetween(int fromMs, int toMs) const {
    int n = 0;
    for (OSTime t : m_updateTimes) {
      if (t > OSMillisecondsToTicks(fromMs) && t < OSMillisecondsToTicks(toMs)) ++n;
    }
    return n;
  }

  uint32_t m_stopFrame;
  int m_stopMs;
  std::string m_hooks;
  int m_frames = 0;
  int m_postFrames = 0;
  int m_maxAhead = 0;
  uint32_t m_retracesAtStop = 0;
  int m_shownAtStop = 0;
  std::vector<OSTime> m_updateTimes;
  std::vector<std::string> m_failures;
};

char s_arg0[] = "tuks";
char s_arg1[] = "-rp/probe/root";
char* s_argv[] = {s_arg0, s_arg1, nullptr};

int Entry(void*) { return GameMain(2, s_argv); }

// Boots the program with the sample data set until the probe switches the console off; returns the
// run's status. Only once per process.
int Boot(ProbeApp& app, const std::vector<DriveChange>& drive) {
  const std::filesystem::path disc =
      std::filesystem::temp_directory_path() / ("tuks-boot-" + std::to_string(getpid()));
  std::filesystem::remove_all(disc);
  std::string error;
  if (!WriteSampleData(disc.string(), &error)) {
    std::fprintf(stderr, "sample data: %s\n", error.c_str());
    std::_Exit(3);
  }
  DVDHostSetRoot(disc.string().c_str());
  for (const DriveChange& change : drive)
    DVDHostScheduleDriveStatus(OSMillisecondsToTicks(change.ms), change.status);
  OSHostConfig config;
  config.timeMode = OSTimeMode::Virtual;
  const int status = OSHostRun(config, &Entry, nullptr);
  std::filesystem::remove_all(disc);
  return status;
}

[[noreturn]] void Report(const ProbeApp& app, int status, const std::string& facts) {
  std::string text = "status " + std::to_string(status) + "; " + facts;
  for (const std::string& failure : app.m_failures) text += "; FAIL " + failure;
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  std::_Exit(app.m_failures.empty() && status == kOSExitPowerOff ? 0 : 1);
}

void BootForFrames() {
  static ProbeApp app(300, 1000000);
  const int status = Boot(app, {});
  char facts[256];
  std::snprintf(facts, sizeof facts,
                "hooks %s; root %s; frames %u; shown %d; retraces %u; ahead %d",
                app.m_hooks.c_str(), app.GetRootDirectory(), _framecount, app.m_shownAtStop,
                app.m_retracesAtStop, app.m_maxAhead);
  Report(app, status, facts);
}

TEST(GameMainDeathTest, BootsAndRunsPacedFramesWithTheBaseApplication) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The hooks run in their order; the root comes from "-rp"; frame 300 begins while frame 298 is on
  // the screen (two frames ahead), shown at retrace 2 x 298; the game is never more than two frames
  // ahead and its frame time never below 1/30 s.
  EXPECT_EXIT(
      BootForFrames(), testing::ExitedWithCode(0),
      "^status 0; hooks SetupPaths PreEngineInit Init Update PostFrameUpdate ; root /probe/root; "
      "frames 300; shown 298; retraces 596; ahead 2\n$");
}

void BootWithDiscErrors() {
  static ProbeApp app(0, 4600);
  // Frames stop while the drive reports no disc (4), cover open (5), wrong disc (6) or retry (11);
  // idle (0) and pausing (8) keep them stopped after an error and running otherwise; busy (1) and
  // cover closed (3) let them run again. The console's event thread keeps the game frozen until its
  // probe read of the disc comes through: the drive does not read with the cover just closed, so
  // after 3900 the frames come back only at idle (4200).
  const std::vector<DriveChange> drive = {
      {1000, DVD_STATE_COVER_OPEN},   {1500, DVD_STATE_END},     {1800, DVD_STATE_PAUSING},
      {2100, DVD_STATE_BUSY},         {2600, DVD_STATE_PAUSING}, {2900, DVD_STATE_END},
      {3200, DVD_STATE_RETRY},        {3500, DVD_STATE_NO_DISK}, {3700, DVD_STATE_WRONG_DISK},
      {3900, DVD_STATE_COVER_CLOSED}, {4200, DVD_STATE_END},
  };
  struct Window {
    int from, to;
    bool running;
  };
  // A frame that had begun before a change may still finish within two retraces of it.
  constexpr int kSettle = 70;
  const Window windows[] = {
      {0, 1000, true},     {1000, 1500, false}, {1500, 1800, false}, {1800, 2100, false},
      {2100, 2600, true},  {2600, 2900, true},  {2900, 3200, true},  {3200, 3500, false},
      {3500, 3700, false}, {3700, 3900, false}, {3900, 4200, false}, {4200, 4600, true},
  };
  const int status = Boot(app, drive);
  std::string facts;
  for (const Window& w : windows) {
    const int frames = app.FramesBetween(w.from + kSettle, w.to);
    facts += (w.running ? (frames > 0 ? "run " : "STALLED ") : (frames == 0 ? "skip " : "RAN "));
  }
  Report(app, status, facts);
}

TEST(GameMainDeathTest, FramesAreSkippedWhileTheDriveReportsAnError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(BootWithDiscErrors(), testing::ExitedWithCode(0),
              "^status 0; run skip skip skip run run run skip skip skip skip run \n$");
}

// A movie that plays until told it has finished, counting what is asked of it.
class TestMovie : public EMovie {
 public:
  bool Load(EFile*, unsigned int, unsigned int, unsigned int) override { return true; }
  void Start(int a, int b) override {
    EMovie::Start(a, b);
    ++m_starts;
  }
  void Stop() override { ++m_stops; }
  void Update() override { ++m_updates; }
  bool IsFinished() override { return m_finished; }
  bool m_finished = false;
  int m_starts = 0, m_stops = 0, m_updates = 0;
};

// The graphics device that makes the test movie, in place while the movie resource is made.
class MovieGraphics : public EGraphics {
 public:
  EMovie* AllocMovie() override { return new TestMovie(); }
  void FreeMovie(EMovie* movie) override { delete movie; }
};

constexpr uint32_t kTestMovieId = 0x4D4F5631;
constexpr uint32_t kMissingMovieId = 0x4D4F5632;  // not in the movie archive's index

// Plays the test movie from frame 4 until it finishes after frame 6, then asks for a movie that
// does not exist at frame 11.
class MovieProbeApp : public ProbeApp {
 public:
  MovieProbeApp() : ProbeApp(14, 1000000) {}
  void Init() override {
    static MovieGraphics graphics;
    ERMovie* resource = nullptr;
    {
      const enginetest::ScopedPatch<EGraphics*> device(_pGfx, &graphics);
      resource = new ERMovie(nullptr, 0, 1000, 0);
    }
    // Entered with one reference, the probe's own, as a loaded resource is.
    m_movie = static_cast<TestMovie*>(resource->GetMovie());
    m_resource = resource;
    if (m_movie == nullptr || !_movieman.AddResource(resource, kTestMovieId)) Fail("no test movie");
  }
  void SetupForMovie() override { m_setups += " " + std::to_string(_framecount + 1); }
  void CleanupAfterMovie() override { m_cleanups += " " + std::to_string(_framecount + 1); }
  void Update() override {
    const uint32_t frame = _framecount;
    if (IsMoviePlaying()) m_playing += " " + std::to_string(frame);
    if (frame == 2) PlayMovie(0, 1, 1);  // no movie: nothing happens
    if (frame == 3) PlayMovie(kTestMovieId, 7, 9);
    if (frame == 5) {
      m_refsDuring = m_resource->GetNumRefs();
      m_effectsOffDuring =
          _ngcRenderer.GetAA().IsAAForcedOff() && _ngcRenderer.GetFog().IsForceDisabled();
      m_loadsPausedDuring = _pResLoader->AreLoadsPaused();
    }
    if (frame == 6 && m_movie != nullptr) m_movie->m_finished = true;
    if (frame == 9) {
      m_refsAfter = m_resource->GetNumRefs();
      m_effectsOffAfter =
          _ngcRenderer.GetAA().IsAAForcedOff() || _ngcRenderer.GetFog().IsForceDisabled();
      m_loadsPausedAfter = _pResLoader->AreLoadsPaused();
    }
    if (frame == 10) PlayMovie(kMissingMovieId, 1, 1);
    ProbeApp::Update();
  }

  TestMovie* m_movie = nullptr;
  ERMovie* m_resource = nullptr;
  int m_refsDuring = -1, m_refsAfter = -1;
  std::string m_setups, m_cleanups, m_playing;
  bool m_effectsOffDuring = false, m_loadsPausedDuring = false;
  bool m_effectsOffAfter = true, m_loadsPausedAfter = true;
};

void BootWithMovies() {
  static MovieProbeApp app;
  const int status = Boot(app, {});
  char facts[256];
  TestMovie* movie = app.m_movie;
  std::snprintf(
      facts, sizeof facts,
      "setup%s; cleanup%s; playing%s; start %d %d x%d; updates %d; stops %d; references %d %d; "
      "during %d %d; after %d %d",
      app.m_setups.c_str(), app.m_cleanups.c_str(), app.m_playing.c_str(),
      movie ? movie->GetStartA() : -1, movie ? movie->GetStartB() : -1,
      movie ? movie->m_starts : -1, movie ? movie->m_updates : -1, movie ? movie->m_stops : -1,
      app.m_refsDuring, app.m_refsAfter, app.m_effectsOffDuring, app.m_loadsPausedDuring,
      app.m_effectsOffAfter, app.m_loadsPausedAfter);
  Report(app, status, facts);
}

TEST(GameMainDeathTest, MovieStatesStartPlayStopAndDropAMissingMovie) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Requested at frame 3, the movie starts at frame 4 (after the game's set-up) and plays with the
  // engine in movie mode (full-scene effects off, loads paused) and one reference of the movie
  // manager; it finishes in frame 6 and is stopped, released and cleaned up after at frame 7. The
  // missing movie asked for at frame 10 gets its set-up at frame 11 and nothing else.
  EXPECT_EXIT(BootWithMovies(), testing::ExitedWithCode(0),
              "^status 0; setup 4 11; cleanup 7; playing 4 5 6; start 7 9 x1; updates 3; stops 1; "
              "references 2 1; during 1 1; after 0 0\n$");
}

}  // namespace
