#include "platform/host/Launcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/HostOptions.h"
#include "platform/os/OSHost.h"

namespace {

// Builds a mutable argv from strings.
struct Args {
  std::vector<std::string> strings;
  std::vector<char*> argv;
  explicit Args(std::vector<std::string> s) : strings(std::move(s)) {
    for (auto& a : strings) argv.push_back(a.data());
    argv.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(strings.size()); }
};

std::vector<std::string> Strings(const std::vector<char*>& argv) {
  std::vector<std::string> out;
  for (size_t i = 0; i + 1 < argv.size(); ++i) out.push_back(argv[i]);
  EXPECT_EQ(argv.back(), nullptr);
  return out;
}

TEST(LauncherTest, DefaultsWithoutHostOptions) {
  HostOptions options;
  EXPECT_EQ(options.dataRoot, "data");
  EXPECT_EQ(options.nandRoot, "nand");
  EXPECT_EQ(options.frames, 0u);
  EXPECT_FALSE(options.headless);
  EXPECT_TRUE(options.dumpFramesDir.empty());
  EXPECT_TRUE(options.inputScript.empty());
  EXPECT_EQ(options.EffectiveTimeMode(), OSTimeMode::Real);
  options.headless = true;
  EXPECT_EQ(options.EffectiveTimeMode(), OSTimeMode::Virtual);  // headless runs are reproducible
  options.timeModeGiven = true;
  options.timeMode = OSTimeMode::Real;
  EXPECT_EQ(options.EffectiveTimeMode(), OSTimeMode::Real);
}

TEST(LauncherTest, ParsesHostOptionsAndPassesTheRestToTheGame) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> game;
  };
  const Case cases[] = {
      {{"tuks"}, {"tuks"}},
      {{"tuks", "-rp", "/x"}, {"tuks", "-rp", "/x"}},
      {{"tuks", "--data", "d1", "--nand=n1", "-rp", "/x", "--data", "late"},
       {"tuks", "-rp", "/x", "--data", "late"}},  // after the first game argument all is the game's
      {{"tuks", "--headless", "--", "--data", "g"}, {"tuks", "--data", "g"}},
      {{"tuks", "--frames", "120", "--time", "virtual", "--"}, {"tuks"}},
      {{"tuks", "--dump-frames", "out", "--input=script.txt", "game"}, {"tuks", "game"}},
  };
  for (const Case& c : cases) {
    Args args(c.args);
    HostOptions options;
    std::vector<char*> game;
    std::string message;
    ASSERT_EQ(ParseLauncherArguments(args.argc(), args.argv.data(), &options, &game, &message),
              LauncherParse::Run)
        << message;
    EXPECT_EQ(Strings(game), c.game);
  }

  Args args({"tuks", "--data", "d1", "--nand=n1", "--headless", "--frames=7", "--time", "real",
             "--dump-frames", "frames", "--input", "in.txt"});
  HostOptions options;
  std::vector<char*> game;
  std::string message;
  ASSERT_EQ(ParseLauncherArguments(args.argc(), args.argv.data(), &options, &game, &message),
            LauncherParse::Run);
  EXPECT_EQ(options.dataRoot, "d1");
  EXPECT_EQ(options.nandRoot, "n1");
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.frames, 7u);
  EXPECT_EQ(options.EffectiveTimeMode(), OSTimeMode::Real);  // given explicitly, despite headless
  EXPECT_EQ(options.dumpFramesDir, "frames");
  EXPECT_EQ(options.inputScript, "in.txt");
}

TEST(LauncherTest, RejectsBadHostOptionsWithAMessage) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  const Case cases[] = {
      {{"tuks", "--fullscreen"}, "--fullscreen"},
      {{"tuks", "--data"}, "needs a value"},
      {{"tuks", "--time", "fast"}, "fast"},
      {{"tuks", "--frames", "-3"}, "-3"},
      {{"tuks", "--frames", "12x"}, "12x"},
      {{"tuks", "--frames", "99999999999999999999999"}, "99999"},
      {{"tuks", "--headless=yes"}, "no value"},
      {{"tuks", "--data", "d", "--bogus=1", "--", "x"}, "--bogus"},
  };
  for (const Case& c : cases) {
    Args args(c.args);
    HostOptions options;
    std::vector<char*> game;
    std::string message;
    EXPECT_EQ(ParseLauncherArguments(args.argc(), args.argv.data(), &options, &game, &message),
              LauncherParse::Error)
        << c.args[1];
    EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
  }
}

int g_seenArgc = 0;
std::vector<std::string> g_seenArgs;
bool g_sawEmulatedThread = false;

int RecordingGame(int argc, char** argv) {
  g_seenArgc = argc;
  g_seenArgs.assign(argv, argv + argc);
  g_sawEmulatedThread = OSHostIsRunning() && OSGetCurrentThread() != nullptr &&
                        std::string(OSGetCurrentThread()->name) == "Initial";
  EXPECT_EQ(argv[argc], nullptr);
  OSSleepTicks(OSSecondsToTicks(1));
  return 7;
}

TEST(LauncherTest, RunsTheGameOnTheInitialThreadAndReturnsItsStatus) {
  Args args({"tuks", "--headless", "--data", "somewhere", "-rp", "/root"});
  const int status = LauncherMain(args.argc(), args.argv.data(), &RecordingGame);
  EXPECT_EQ(status, 7);
  EXPECT_EQ(g_seenArgc, 3);
  EXPECT_EQ(g_seenArgs, (std::vector<std::string>{"tuks", "-rp", "/root"}));
  EXPECT_TRUE(g_sawEmulatedThread);
  EXPECT_EQ(GetHostOptions().dataRoot, "somewhere");
  EXPECT_EQ(OSHostGetConfig().timeMode, OSTimeMode::Virtual);
}

TEST(LauncherTest, UnknownOptionAndHelpDoNotRunTheGame) {
  g_seenArgc = 0;
  Args bad({"tuks", "--nope"});
  testing::internal::CaptureStderr();
  EXPECT_EQ(LauncherMain(bad.argc(), bad.argv.data(), &RecordingGame), kLauncherUsageError);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("unknown host option --nope"), std::string::npos) << err;

  Args help({"tuks", "--help"});
  testing::internal::CaptureStdout();
  EXPECT_EQ(LauncherMain(help.argc(), help.argv.data(), &RecordingGame), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  for (const char* option : {"--data", "--nand", "--time", "--frames", "--headless",
                             "--dump-frames", "--input", "--help", "--  "}) {
    EXPECT_NE(out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(g_seenArgc, 0);
}

}  // namespace
