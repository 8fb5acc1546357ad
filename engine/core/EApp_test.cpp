// The application object: the command line, the root directory, the per-frame counters, and the
// system update's frame skipping and movie states, around an engine stand-in that counts its frame
// steps.
#include "engine/core/EApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/EEngine.h"
#include "engine/ngc/ENgcEngine.h"
#include "platform/dvd/DVDHost.h"
#include "platform/dvd/dvd.h"

namespace {

// Mutable argument strings, as a program's argv.
struct Args {
  std::vector<std::string> m_strings;
  std::vector<char*> m_argv;
  explicit Args(std::vector<std::string> s) : m_strings(std::move(s)) {
    for (auto& a : m_strings) m_argv.push_back(a.data());
    m_argv.push_back(nullptr);
  }
  int argc() const { return int(m_strings.size()); }
};

TEST(EAppArgsTest, GetArgFindsTheFirstArgumentBeginningWithTheName) {
  struct Case {
    std::vector<std::string> args;
    const char* name;
    const char* expected;  // null for no match
  };
  const Case cases[] = {
      {{}, "-rp", nullptr},
      {{}, nullptr, nullptr},
      {{"tuks"}, nullptr, "tuks"},  // a null name gives the first argument
      {{"tuks", "-rp/data/root"}, "-rp", "/data/root"},
      {{"tuks", "-RP/Data/Root"}, "-rp", "/Data/Root"},  // the name's case does not matter
      {{"tuks", "-rp"}, "-rp", ""},                      // an argument equal to the name
      {{"tuks", "-rpA", "-rpB"}, "-rp", "A"},            // the first match wins
      {{"tuks", "-r"}, "-rp", nullptr},                  // shorter than the name
      {{"tuks", "lot5", "ngh", "DEFAULT.NGH"}, "LOT", "5"},
      {{"tuks", "-nomovies"}, "-nomovies", ""},
      {{"tuks", "x-rp/y"}, "-rp", nullptr},  // only at the start of an argument
  };
  for (const Case& c : cases) {
    Args args(c.args);
    EApp app;
    app.SetArgs(args.argc(), args.m_argv.data());
    const char* found = app.GetArg(c.name);
    if (c.expected == nullptr) {
      EXPECT_EQ(found, nullptr) << (c.name ? c.name : "(null)");
    } else {
      ASSERT_NE(found, nullptr) << (c.name ? c.name : "(null)");
      EXPECT_STREQ(found, c.expected);
    }
  }
}

TEST(EAppArgsTest, SetArgsJoinsTheCommandLineAndTakesTheQuotesOutOfTheArguments) {
  Args args({"tuks", "ngh\"My House.NGH\"", "\"\"", "-rp/root"});
  EApp app;
  app.SetArgs(args.argc(), args.m_argv.data());
  EXPECT_STREQ(app.GetCommandLine(), "tuks ngh\"My House.NGH\" \"\" -rp/root");  // as given
  EXPECT_STREQ(args.m_argv[1], "nghMy House.NGH");  // in place, without
  EXPECT_STREQ(args.m_argv[2], "");
  EXPECT_EQ(app.GetArgc(), 4);
  EXPECT_EQ(app.GetArgv(), args.m_argv.data());
  EXPECT_STREQ(app.GetArg("ngh"), "My House.NGH");

  // More than 100 arguments count as none.
  std::vector<std::string> many(101, "-x");
  Args tooMany(many);
  EApp crowded;
  crowded.SetArgs(tooMany.argc(), tooMany.m_argv.data());
  EXPECT_EQ(crowded.GetArgc(), 0);
  EXPECT_STREQ(crowded.GetCommandLine(), "");
  EXPECT_EQ(crowded.GetArg(nullptr), nullptr);
  many.pop_back();
  Args hundred(many);
  crowded.SetArgs(hundred.argc(), hundred.m_argv.data());
  EXPECT_EQ(crowded.GetArgc(), 100);
}

TEST(EAppArgsTest, LongCommandLinesAndArgumentsAreCutNeverOverrun) {
  // Ten arguments of 60 characters: 609 characters joined, cut to the line's 255.
  std::vector<std::string> strings;
  std::string joined;
  for (int i = 0; i < 10; ++i) {
    strings.push_back(std::string(60, char('a' + i)));
    joined += (i ? " " : "") + strings.back();
  }
  Args args(strings);
  EApp app;
  app.SetArgs(args.argc(), args.m_argv.data());
  EXPECT_EQ(std::strlen(app.GetCommandLine()), size_t(EApp::kCommandLineSize - 1));
  EXPECT_EQ(std::string(app.GetCommandLine()), joined.substr(0, EApp::kCommandLineSize - 1));
  EXPECT_EQ(args.m_strings[9], std::string(60, 'j'));  // the arguments themselves are whole

  // An argument longer than the 512-character buffer: its unquoted text is cut to 511 characters.
  std::string longArg = "\"" + std::string(700, 'q') + "\"";
  Args single({"tuks", longArg, "-rp/after"});
  app.SetArgs(single.argc(), single.m_argv.data());
  EXPECT_EQ(std::strlen(single.m_argv[1]), size_t(EApp::kArgBufferSize - 1));
  EXPECT_EQ(std::string(single.m_argv[1]), std::string(EApp::kArgBufferSize - 1, 'q'));
  EXPECT_STREQ(app.GetArg("-rp"), "/after");
  EXPECT_EQ(std::strlen(app.GetCommandLine()), size_t(EApp::kCommandLineSize - 1));
}

TEST(EAppTest, RootDirectoryAndConstructionDefaults) {
  EApp app;
  EXPECT_EQ(_pApp, &app);
  EXPECT_EQ(app.GetRootDirectory(), nullptr);
  app.SetupPaths();
  EXPECT_STREQ(app.GetRootDirectory(), "/");  // no arguments
  Args args({"tuks", "-RP/game/disc"});
  app.SetArgs(args.argc(), args.m_argv.data());
  app.SetupPaths();
  EXPECT_STREQ(app.GetRootDirectory(), "/game/disc");

  EXPECT_STREQ(app.GetAppName(), "Untitled");
  EXPECT_EQ(app.GetAppStackSize(), 0x20000u);
  EXPECT_EQ(app.GetEventTableSize(), 8);
  EXPECT_EQ(app.GetPrefetchBlockSize(), 0u);
  EXPECT_EQ(app.GetScratchBuffSize(), 0u);
  EXPECT_EQ(app.GetGameState(), OVERALL_GAME_STATE(0));
  app.SetGameState(OVERALL_GAME_STATE(7));
  app.SetMenuOwner(OVERALL_GAME_STATE(3));
  EXPECT_EQ(app.GetGameState(), OVERALL_GAME_STATE(7));
  EXPECT_EQ(app.GetMenuOwner(), OVERALL_GAME_STATE(3));
}

TEST(EAppTest, FrameActivityCountsByKindAndResets) {
  EApp app;
  using Kind = EApp::EAppFrameActivity;
  const int increments[] = {2, 0, 1, 3};
  for (int kind = 0; kind < 4; ++kind) {
    for (int i = 0; i < increments[kind]; ++i) app.IncrementFrameActivityCount(Kind(kind));
  }
  app.IncrementFrameActivityCount(Kind(4));  // not a kind: counts nothing
  app.IncrementFrameActivityCount(Kind(-1));
  for (int kind = 0; kind < 4; ++kind)
    EXPECT_EQ(app.GetFrameActivityCount(Kind(kind)), increments[kind]);
  EXPECT_EQ(app.GetFrameActivityCount(Kind(4)), 0);
  app.ResetFrameActivity();
  for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(app.GetFrameActivityCount(Kind(kind)), 0);
}

// The engine's frame steps, counted; put in _pEngine while a test runs.
class CountingEngine : public EEngine {
 public:
  CountingEngine() : m_saved(_pEngine) { _pEngine = this; }
  ~CountingEngine() override { _pEngine = m_saved; }
  void PreFrameUpdate() override { ++m_pre; }
  void PostFrameUpdate() override { ++m_post; }
  void EnterMovieMode() override { ++m_enter; }
  void ExitMovieMode() override { ++m_exit; }
  int m_pre = 0, m_post = 0, m_enter = 0, m_exit = 0;

 private:
  EEngine* m_saved;
};

// The game's hooks, counted.
class CountingApp : public EApp {
 public:
  void Update() override { ++m_update; }
  void PostFrameUpdate() override { ++m_postFrame; }
  void SetupForMovie() override { ++m_setup; }
  void CleanupAfterMovie() override { ++m_cleanup; }
  int m_update = 0, m_postFrame = 0, m_setup = 0, m_cleanup = 0;
};

class SystemUpdateTest : public testing::Test {
 protected:
  void SetUp() override {
    DVDHostReset();
    DVDHostSetDriveStatus(DVD_STATE_BUSY);  // clears any error an earlier frame left
    m_app.SystemUpdate();
    m_engine.m_pre = m_engine.m_post = m_app.m_update = m_app.m_postFrame = 0;
  }
  void TearDown() override { DVDHostReset(); }
  CountingEngine m_engine;
  CountingApp m_app;
};

TEST_F(SystemUpdateTest, FramesAreSkippedFromADriveErrorUntilAClearingStatus) {
  struct Step {
    int32_t status;
    bool runs;
  };
  const Step steps[] = {
      {DVD_STATE_END, true},
      {DVD_STATE_PAUSING, true},  // idle, pausing: no error yet
      {DVD_STATE_COVER_OPEN, false},
      {DVD_STATE_END, false},  // idle keeps the error
      {DVD_STATE_PAUSING, false},
      {DVD_STATE_BUSY, true},  // busy clears it
      {DVD_STATE_NO_DISK, false},
      {DVD_STATE_COVER_CLOSED, true},
      {DVD_STATE_WRONG_DISK, false},
      {DVD_STATE_WAITING, true},
      {DVD_STATE_RETRY, false},
      {DVD_STATE_MOTOR_STOPPED, true},
      {DVD_STATE_RETRY, false},
      {DVD_STATE_FATAL_ERROR, true},  // fatal is the console's to show
      {DVD_STATE_COVER_OPEN, false},
      {DVD_STATE_IGNORED, true},
      {DVD_STATE_NO_DISK, false},
      {DVD_STATE_CANCELED, true},
  };
  int frames = 0;
  for (const Step& step : steps) {
    DVDHostSetDriveStatus(step.status);
    m_app.SystemUpdate();
    frames += step.runs;
    // Nothing of a skipped frame runs, the engine's steps included.
    EXPECT_EQ(m_engine.m_pre, frames) << "status " << step.status;
    EXPECT_EQ(m_engine.m_post, frames) << "status " << step.status;
    EXPECT_EQ(m_app.m_update, frames) << "status " << step.status;
    EXPECT_EQ(m_app.m_postFrame, frames) << "status " << step.status;
  }
}

TEST_F(SystemUpdateTest, WhileTheEngineMayNotResetOnlyAnOpenCoverStopsFrames) {
  m_engine.SetResetAllowed(false);
  struct Case {
    int32_t status;
    int32_t reported;
    bool runs;
  };
  const Case cases[] = {
      {DVD_STATE_NO_DISK, DVD_STATE_PAUSING, true},
      {DVD_STATE_WRONG_DISK, DVD_STATE_PAUSING, true},
      {DVD_STATE_RETRY, DVD_STATE_PAUSING, true},
      {DVD_STATE_COVER_OPEN, DVD_STATE_COVER_OPEN, false},
      {DVD_STATE_BUSY, DVD_STATE_BUSY, true},
  };
  int frames = 0;
  for (const Case& c : cases) {
    DVDHostSetDriveStatus(c.status);
    EXPECT_EQ(ENgcEngine::NgcDvdGetDriveStatus(), c.reported) << c.status;
    m_app.SystemUpdate();
    frames += c.runs;
    EXPECT_EQ(m_app.m_update, frames) << c.status;
  }
  m_engine.SetResetAllowed(true);
  DVDHostSetDriveStatus(DVD_STATE_NO_DISK);
  EXPECT_EQ(ENgcEngine::NgcDvdGetDriveStatus(), DVD_STATE_NO_DISK);
}

TEST_F(SystemUpdateTest, MovieRequestsBeforeTheNextFrame) {
  m_app.PlayMovie(0, 1, 2);  // no movie: nothing changes
  EXPECT_FALSE(m_app.IsMovieStarting());
  EXPECT_EQ(m_app.GetMovieState(), EApp::kMovieNone);

  m_app.PlayMovie(0x1234, 1, 2);
  EXPECT_TRUE(m_app.IsMovieStarting());
  EXPECT_FALSE(m_app.IsMoviePlaying());
  EXPECT_EQ(m_app.GetMovieState(), EApp::kMovieStarting);
  EXPECT_EQ(m_app.GetRequestedMovieId(), 0x1234u);
  // Stopped before the frame that would start it: the frame starts nothing.
  m_app.StopMovie();
  EXPECT_FALSE(m_app.IsMovieStarting());
  m_app.SystemUpdate();
  EXPECT_EQ(m_app.m_setup, 0);
  EXPECT_EQ(m_engine.m_enter, 0);
  EXPECT_EQ(m_app.m_update, 1);
}

}  // namespace
