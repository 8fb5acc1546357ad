#include "platform/host/Launcher.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/ax/AXHost.h"
#include "platform/ax/ai.h"
#include "platform/dvd/DVDHost.h"
#include "platform/dvd/dvd.h"
#include "platform/gx/GXHost.h"
#include "platform/gx/gx.h"
#include "platform/sc/sc.h"
#include "platform/host/HostOptions.h"
#include "platform/mtx/mtx.h"
#include "platform/nand/NANDHost.h"
#include "platform/os/OSHost.h"
#include "platform/os/os.h"
#include "platform/vi/VIHost.h"
#include "platform/vi/vi.h"
#include "platform/wpad/WPADHost.h"
#include "platform/wpad/kpad.h"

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
      {{"tuks", "--data", "d1", "--nand=n1", "-rp", "/x", "--late", "-h2"},
       {"tuks", "-rp", "/x", "--late", "-h2"}},  // after the first game argument all is the game's
      {{"tuks", "--headless", "--frames=1", "--", "--data", "g", "-h"},
       {"tuks", "--data", "g", "-h"}},
      {{"tuks", "--frames", "0"}, {"tuks"}},  // with a window: until it closes
      {{"tuks", "--dump-frames", "--frames=1", "g"}, {"tuks", "g"}},
      {{"tuks", "--headless", "--frames", "0", "--input", "in.txt"}, {"tuks"}},
      {{"tuks", "--", "-rp", "--frames", "1"}, {"tuks", "-rp", "--frames", "1"}},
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
  EXPECT_EQ(options.drawThreads, 0);  // the host's default
  EXPECT_FALSE(options.languageGiven);  // the console's setting stays

  // The console's language, by its word or its number.
  for (const auto& [word, language] : {std::pair<const char*, uint8_t>{"fr", SC_LANG_FRENCH},
                                       {"en", SC_LANG_ENGLISH},
                                       {"de", SC_LANG_GERMAN},
                                       {"6", SC_LANG_DUTCH}}) {
    Args spoken({"tuks", "--language", word, "game"});
    HostOptions set;
    ASSERT_EQ(ParseLauncherArguments(spoken.argc(), spoken.argv.data(), &set, &game, &message),
              LauncherParse::Run)
        << message;
    EXPECT_TRUE(set.languageGiven) << word;
    EXPECT_EQ(set.language, language) << word;
  }

  // Frame dumps without a folder go into out/, which git ignores.
  for (const std::vector<std::string>& line :
       {std::vector<std::string>{"tuks", "--dump-frames"},
        std::vector<std::string>{"tuks", "--dump-frames", "--frames=2"}}) {
    Args bare(line);
    HostOptions dumps;
    ASSERT_EQ(ParseLauncherArguments(bare.argc(), bare.argv.data(), &dumps, &game, &message),
              LauncherParse::Run);
    EXPECT_EQ(dumps.dumpFramesDir, "out");
  }
}

TEST(LauncherTest, DrawingThreadsDefaultToTheAllowedCoresAtMostFourAndAnOptionSetsThem) {
  const std::pair<unsigned, int> defaults[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3},
                                               {4, 4}, {5, 4}, {8, 4}, {64, 4}};
  for (const auto& [cores, threads] : defaults) {
    EXPECT_EQ(HostDefaultDrawThreads(cores), threads) << cores;
  }
  for (const char* count : {"1", "3", "8"}) {
    Args args({"tuks", "--draw-threads", count});
    HostOptions options;
    std::vector<char*> game;
    std::string message;
    ASSERT_EQ(ParseLauncherArguments(args.argc(), args.argv.data(), &options, &game, &message),
              LauncherParse::Run);
    EXPECT_EQ(options.drawThreads, std::stoi(count));
  }
  for (const char* count : {"0", "9", "two"}) {
    Args args({"tuks", "--draw-threads", count});
    HostOptions options;
    std::vector<char*> game;
    std::string message;
    EXPECT_EQ(ParseLauncherArguments(args.argc(), args.argv.data(), &options, &game, &message),
              LauncherParse::Error);
    EXPECT_EQ(message,
              std::string("--draw-threads takes a whole number from 1 to 8, not ") + count);
  }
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
      {{"tuks", "--input="}, "--input needs a value"},
      // Nothing would end these runs.
      {{"tuks", "--headless"}, "a headless run without an input script needs --frames N"},
      {{"tuks", "--headless", "--frames=0", "game"}, "(it would run for ever)"},
      // Host options after the game's first argument would reach the game.
      {{"tuks", "-rp", "/x", "--frames", "60"},
       "host option --frames after the game's argument -rp; put host options first, or game "
       "arguments after --"},
      {{"tuks", "game", "--headless"}, "host option --headless after the game's argument game"},
      {{"tuks", "game", "--data=d"}, "host option --data after"},
      {{"tuks", "game", "-h"}, "host option -h after"},
      {{"tuks", "--input", ""}, "--input needs a value"},
      {{"tuks", "--dump-frames="}, "--dump-frames needs a value"},
      // An option's value that is the next option: the value was forgotten.
      {{"tuks", "--data", "--frames", "5"}, "--data needs a value, not the option --frames"},
      {{"tuks", "--input", "--headless"}, "--input needs a value, not the option --headless"},
      {{"tuks", "--nand", "--"}, "--nand needs a value, not the option --"},
      {{"tuks", "--language", "french"}, "--language takes en, fr, de, es, it, nl, ja"},
      {{"tuks", "--language", "256"}, "not 256"},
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
  Args args({"tuks", "--headless", "--frames=9", "--data", "somewhere", "-rp", "/root"});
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

  for (const char* helpOption : {"--help", "-h", "-help"}) {
    Args help({"tuks", "--data", "d", helpOption});
    testing::internal::CaptureStdout();
    EXPECT_EQ(LauncherMain(help.argc(), help.argv.data(), &RecordingGame), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    for (const char* option : {"--data", "--nand", "--time", "--frames", "--headless",
                               "--dump-frames", "--input", "-h, --help", "--  "}) {
      EXPECT_NE(out.find(option), std::string::npos) << option;
    }
  }
  EXPECT_EQ(g_seenArgc, 0);
}

// A game that shows a new frame buffer every second retrace after the video's first one, for ever.
int g_powerCallbacks = 0;
bool g_installPowerCallback = false;
// Frames the game still shows after the power button before it switches off.
int g_framesAfterPower = 0;
std::vector<uint8_t> g_frameBuffers[2];

void CountPower() {
  ++g_powerCallbacks;
  if (g_framesAfterPower == 0) OSShutdownSystem();  // as the game's event thread would, once it may
}

int ShowingGame(int, char**) {
  if (g_installPowerCallback) OSSetPowerCallback(&CountPower);
  static GXRenderModeObj mode = GXNtsc480IntDf;
  for (auto& buffer : g_frameBuffers)
    buffer.assign(size_t(mode.fbWidth) * mode.xfbHeight * 2, 0x80);
  VIInit();
  VIConfigure(&mode);
  VISetBlack(FALSE);
  for (int i = 0;; ++i) {
    if (g_powerCallbacks > 0 && g_framesAfterPower-- == 0) OSShutdownSystem();
    VISetNextFrameBuffer(g_frameBuffers[i & 1].data());
    VIFlush();
    VIWaitForRetrace();
    VIWaitForRetrace();
  }
}

std::string RunCapturingStdoutWith(std::vector<std::string> argv, int (*game)(int, char**),
                                   int* status) {
  Args args(std::move(argv));
  testing::internal::CaptureStdout();
  *status = LauncherMain(args.argc(), args.argv.data(), game);
  return testing::internal::GetCapturedStdout();
}

std::string RunCapturingStdout(std::vector<std::string> argv, int* status) {
  return RunCapturingStdoutWith(std::move(argv), &ShowingGame, status);
}

TEST(LauncherTest, StopsAfterTheRequestedFramesAndPrintsTheSummary) {
  struct Case {
    bool powerCallback;
    int framesAfterPower;
    std::string frames;
    int retraces;
  };
  // Shown buffers come at retraces 1, 3, 5, ...; the first is not counted as a frame of the game,
  // so frame N is shown at retrace 2N + 1 and the run ends there, unless the game shows more frames
  // before it switches off (they are not counted).
  for (const Case& c : {Case{false, 0, "5", 11}, Case{true, 0, "5", 11}, Case{false, 0, "12", 25},
                        Case{true, 3, "5", 18}}) {
    VIHostReset();
    g_powerCallbacks = 0;
    g_framesAfterPower = c.framesAfterPower;
    g_installPowerCallback = c.powerCallback;
    int status = -1;
    const std::string out =
        RunCapturingStdout({"tuks", "--headless", "--frames", c.frames}, &status);
    const int n = std::stoi(c.frames);
    EXPECT_EQ(status, kOSExitPowerOff);
    EXPECT_EQ(g_powerCallbacks, c.powerCallback ? 1 : 0);
    char expected[128];
    std::snprintf(expected, sizeof expected,
                  "stopped: power off; retraces %d; frames %d; console time %.3f s\n", c.retraces,
                  n, c.retraces / 60.0);
    EXPECT_EQ(out, expected);
  }
}

// A game that finds its data unusable after a few frames, then stops showing frames (as the
// disc-read error freezes the game) and waits.
int FaultingGame(int, char**) {
  static GXRenderModeObj mode = GXNtsc480IntDf;
  for (auto& buffer : g_frameBuffers)
    buffer.assign(size_t(mode.fbWidth) * mode.xfbHeight * 2, 0x80);
  VIInit();
  VIConfigure(&mode);
  VISetBlack(FALSE);
  for (int i = 0;; ++i) {
    if (i == 3) {
      LauncherDataFault("the archive DATA/DATASETS.ARC cannot be read");
      LauncherDataFault("a second fault is not said");
      for (;;) VIWaitForRetrace();
    }
    VISetNextFrameBuffer(g_frameBuffers[i & 1].data());
    VIFlush();
    VIWaitForRetrace();
    VIWaitForRetrace();
  }
}

int LaunchingGame(int, char**) {
  OSExecl("mplr.dol", nullptr);
  return 0;
}

// A data fault is said once, naming the data folder; the drive stops reading (the game's console
// layer shows its disc-read error), and a headless run ends two seconds later with the data
// status, with or without a frame limit. A game that hands the console to another program ends
// the run with that status, and the program says so.
TEST(LauncherTest, ADataFaultAndAHandOverToAnotherProgramEndTheRunWithTheirStatusAndWords) {
  for (const char* frames : {"0", "500"}) {
    SCOPED_TRACE(frames);
    VIHostReset();
    DVDHostReset();
    const std::filesystem::path script =
        std::filesystem::temp_directory_path() / ("tuks-fault-" + std::to_string(getpid()));
    std::ofstream(script) << "1000 remote0 down A\n";
    int status = -1;
    testing::internal::CaptureStderr();
    const std::string out = RunCapturingStdoutWith(
        {"tuks", "--headless", "--data", "disc1", "--input", script.string(), "--frames", frames},
        &FaultingGame, &status);
    const std::string err = testing::internal::GetCapturedStderr();
    std::filesystem::remove(script);
    EXPECT_EQ(status, kLauncherDataError);
    EXPECT_EQ(err,
              "tuks: the data folder disc1 cannot be used: the archive DATA/DATASETS.ARC cannot "
              "be read; ./run writes the sample data set afresh into build/run/disc\n");
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_RETRY);
    // Frames 1 and 2 (retraces 3 and 5), the fault at the retrace after, two seconds shown.
    EXPECT_NE(out.find("stopped: power off; retraces 127; frames 2;"), std::string::npos) << out;
  }
  DVDHostReset();
  int status = -1;
  testing::internal::CaptureStderr();
  RunCapturingStdoutWith({"tuks", "--headless", "--frames", "5"}, &LaunchingGame, &status);
  EXPECT_EQ(status, kLauncherProgramLaunch);
  EXPECT_EQ(testing::internal::GetCapturedStderr().rfind(
                "tuks: the game handed the console to the program mplr.dol on the disc (the main "
                "menu's multiplayer), which this system does not have; the run ends here\n",
                0),
            0u);
}

TEST(LauncherTest, WritesEachCountedFrameAsAPicture) {
  VIHostReset();
  g_installPowerCallback = false;
  g_powerCallbacks = 0;
  g_framesAfterPower = 0;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tuks-frames-" + std::to_string(getpid())) / "sub";
  std::filesystem::remove_all(dir.parent_path());
  int status = -1;
  RunCapturingStdout({"tuks", "--headless", "--frames", "3", "--dump-frames", dir.string()},
                     &status);
  EXPECT_EQ(status, kOSExitPowerOff);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"frame-00001.png", "frame-00002.png", "frame-00003.png"}));
  std::filesystem::remove_all(dir.parent_path());
}

// A game whose audio interface runs while it shows frames.
int SoundingGame(int argc, char** argv) {
  AIInit(nullptr);
  return ShowingGame(argc, argv);
}

uint32_t WavWord(const std::string& bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
         uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

TEST(LauncherTest, DumpsTheSoundOutputAsAWavFileTheSameInEveryRun) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tuks-audio-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string files[2];
  for (int run = 0; run < 2; ++run) {
    AXHostReset();
    VIHostReset();
    g_installPowerCallback = false;
    g_powerCallbacks = 0;
    g_framesAfterPower = 0;
    const std::string path = (dir / ("run" + std::to_string(run) + ".wav")).string();
    int status = -1;
    RunCapturingStdoutWith({"tuks", "--headless", "--frames", "5", "--dump-audio", path},
                           &SoundingGame, &status);
    EXPECT_EQ(status, kOSExitPowerOff);
    std::ifstream in(path, std::ios::binary);
    files[run].assign(std::istreambuf_iterator<char>(in), {});
  }
  AXHostReset();
  const std::string& wav = files[0];
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 4), "WAVE");
  EXPECT_EQ(WavWord(wav, 4), wav.size() - 8);
  EXPECT_EQ(WavWord(wav, 24), 32000u);  // sample rate
  // Whole frames of 96 stereo samples, one every 3 ms of console time.
  EXPECT_EQ(WavWord(wav, 40), wav.size() - 44);
  EXPECT_GT(wav.size() - 44, 0u);
  EXPECT_EQ((wav.size() - 44) % (96 * 4), 0u);
  EXPECT_EQ(files[1], files[0]);

  // A file that cannot be written ends the launch before the game runs.
  int status = -1;
  RunCapturingStdoutWith(
      {"tuks", "--headless", "--frames", "5", "--dump-audio", dir.string() + "/none/x.wav"},
      &SoundingGame, &status);
  EXPECT_EQ(status, kLauncherIoError);
  std::filesystem::remove_all(dir);
}

// SIGINT and SIGTERM press the power button: the game shuts down, the summary is printed and every
// counted frame is in the dumps.
int g_signalAtFrame = 0;
int g_signal = 0;
int SignalledGame(int, char**) {
  static GXRenderModeObj mode = GXNtsc480IntDf;
  for (auto& buffer : g_frameBuffers)
    buffer.assign(size_t(mode.fbWidth) * mode.xfbHeight * 2, 0x80);
  VIInit();
  VIConfigure(&mode);
  VISetBlack(FALSE);
  for (int i = 0;; ++i) {
    if (i == g_signalAtFrame) std::raise(g_signal);
    VISetNextFrameBuffer(g_frameBuffers[i & 1].data());
    VIFlush();
    VIWaitForRetrace();
    VIWaitForRetrace();
  }
}

TEST(LauncherTest, StopSignalsEndTheRunThroughThePowerButton) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tuks-signal-" + std::to_string(getpid()));
  for (int signal : {SIGINT, SIGTERM}) {
    VIHostReset();
    std::filesystem::remove_all(dir);
    g_signal = signal;
    g_signalAtFrame = 4;
    Args args({"tuks", "--headless", "--frames=1000", "--dump-frames", dir.string()});
    testing::internal::CaptureStdout();
    const int status = LauncherMain(args.argc(), args.argv.data(), &SignalledGame);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, kOSExitPowerOff);
    // Buffers 1 to 4 are shown by retrace 7 (3 counted frames); the signal comes after retrace
    // 8, and the power button is pressed at the next retrace, before the fifth is counted.
    EXPECT_EQ(out, "stopped: power off; retraces 9; frames 3; console time 0.150 s\n") << signal;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      (void)entry;
      ++files;
    }
    EXPECT_EQ(files, 3);
    // The program's own handling is back after the run.
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
  }
  std::filesystem::remove_all(dir);
}

// A frame that cannot be written ends the run at once with exit status 74 and the reason; a frame
// folder that cannot be made stops the run before it starts.
TEST(LauncherTest, FrameDumpsThatCannotBeWrittenEndTheRunWithTheReason) {
  VIHostReset();
  g_installPowerCallback = false;
  g_powerCallbacks = 0;
  g_framesAfterPower = 0;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tuks-badframes-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "frame-00002.png");  // frame 2's name is taken
  int status = -1;
  testing::internal::CaptureStderr();
  const std::string out = RunCapturingStdout(
      {"tuks", "--headless", "--frames", "5", "--dump-frames", dir.string()}, &status);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, kLauncherIoError);
  EXPECT_NE(err.find("cannot write frame 2 as " + (dir / "frame-00002.png").string() +
                     ": Is a directory"),
            std::string::npos)
      << err;
  EXPECT_EQ(out, "stopped: power off; retraces 5; frames 2; console time 0.083 s\n");
  EXPECT_TRUE(std::filesystem::exists(dir / "frame-00001.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "frame-00003.png"));

  std::ofstream(dir / "file") << "in the way";
  VIHostReset();
  const std::string under = (dir / "file" / "frames").string();
  testing::internal::CaptureStderr();
  RunCapturingStdout({"tuks", "--headless", "--frames", "5", "--dump-frames", under}, &status);
  const std::string made = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, kLauncherIoError);
  EXPECT_NE(made.find("cannot make the frame folder " + under + ": Not a directory"),
            std::string::npos)
      << made;
  std::filesystem::remove_all(dir);
}

// The lines the game logs go to the --log file in the order logged; without --log they go nowhere;
// a log file that cannot be made ends the launch before the game runs.
int LoggingGame(int, char**) {
  LauncherLog("2010-01-01 06:30 start Tuk 8");
  LauncherLog("");
  LauncherLog("2010-01-01 06:32 end Tuk 8");
  return 0;
}

TEST(LauncherTest, TheLogFileHoldsTheLinesTheGameLogs) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tuks-log-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "run.log").string();
  int status = -1;
  RunCapturingStdoutWith({"tuks", "--headless", "--frames", "3", "--log", path}, &LoggingGame,
                         &status);
  EXPECT_EQ(status, 0);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "2010-01-01 06:30 start Tuk 8\n\n2010-01-01 06:32 end Tuk 8\n");
  // A later run without --log writes no file and does not touch the last one.
  RunCapturingStdoutWith({"tuks", "--headless", "--frames", "3"}, &LoggingGame, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::filesystem::file_size(path), 57u);
  testing::internal::CaptureStderr();
  RunCapturingStdoutWith({"tuks", "--headless", "--frames", "3", "--log",
                          (dir / "none" / "run.log").string()},
                         &LoggingGame, &status);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, kLauncherIoError);
  EXPECT_NE(err.find("cannot write the log to"), std::string::npos) << err;
  std::filesystem::remove_all(dir);
}

// What the game prints goes to the standard error; the standard output keeps the summary line.
int ReportingGame(int, char**) {
  OSReport("a report of the game\n");
  std::printf("plain output\n");
  return 5;
}

TEST(LauncherTest, StandardOutputKeepsOnlyTheSummaryLine) {
  VIHostReset();
  Args args({"tuks", "--headless", "--frames=9"});
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_EQ(LauncherMain(args.argc(), args.argv.data(), &ReportingGame), 5);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "stopped: game returned 5; retraces 0; frames 0; console time 0.000 s\n");
  EXPECT_EQ(err, "a report of the game\nplain output\n");
  // Printing after the run reaches the standard output again.
  testing::internal::CaptureStdout();
  std::printf("after\n");
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "after\n");
}

// The program's words about where the run got to, for the summary line.
std::string g_statusWords;
size_t g_statusLength = 0;  // what the reporter claims to have written
int g_statusCalls = 0;

size_t ReportStatusWords(char* text, size_t size) {
  ++g_statusCalls;
  const size_t n = std::min(g_statusWords.size(), size);
  std::memcpy(text, g_statusWords.data(), n);
  return g_statusLength;
}

// Restores the launcher's default: no reporter.
struct StatusReporterGuard {
  explicit StatusReporterGuard(LauncherStatusReporter reporter) {
    LauncherSetStatusReporter(reporter);
  }
  ~StatusReporterGuard() { LauncherSetStatusReporter(nullptr); }
  StatusReporterGuard(const StatusReporterGuard&) = delete;
  StatusReporterGuard& operator=(const StatusReporterGuard&) = delete;
};

TEST(LauncherTest, TheProgramsStatusWordsFollowTheReasonAtThePowerOffAndAfterTheRun) {
  const std::string longest(255, 'w');  // the most the launcher takes
  struct Case {
    std::string words;
    size_t claimed;
    std::string inLine;  // between "stopped: <reason>; " and "retraces"
  };
  const Case cases[] = {
      {"state main menu", 15, "state main menu; "},
      {"state live mode; game time 2010-01-02 07:30; persons 2", 54,
       "state live mode; game time 2010-01-02 07:30; persons 2; "},
      {"", 0, ""},                                // no words: the line as without a reporter
      {"state main menu", 0, ""},                 // only the claimed length counts
      {"state\nmain menu", 15, "state; "},        // one line: cut at a control character
      {"\tstate", 6, ""},                         // nothing before the control character
      {"state\x7f", 6, "state; "},
      {longest + "x", 300, longest + "; "},       // more than the buffer: its first 255
  };
  for (const Case& c : cases) {
    g_statusWords = c.words;
    g_statusLength = c.claimed;
    StatusReporterGuard guard(&ReportStatusWords);

    // At the power-off, through the exit hook while the game's thread runs.
    VIHostReset();
    g_installPowerCallback = true;
    g_powerCallbacks = 0;
    g_framesAfterPower = 0;
    g_statusCalls = 0;
    int status = -1;
    std::string out = RunCapturingStdout({"tuks", "--headless", "--frames", "5"}, &status);
    EXPECT_EQ(status, kOSExitPowerOff);
    EXPECT_EQ(g_statusCalls, 1);
    EXPECT_EQ(out, "stopped: power off; " + c.inLine +
                       "retraces 11; frames 5; console time 0.183 s\n")
        << c.words;

    // After the game's entry has returned and its thread has ended.
    VIHostReset();
    g_statusCalls = 0;
    testing::internal::CaptureStderr();
    out = RunCapturingStdoutWith({"tuks", "--headless", "--frames=9"}, &ReportingGame, &status);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 5);
    EXPECT_EQ(g_statusCalls, 1);
    EXPECT_EQ(out, "stopped: game returned 5; " + c.inLine +
                       "retraces 0; frames 0; console time 0.000 s\n")
        << c.words;
  }
  g_installPowerCallback = false;
}

// Text from files and the command line is shown with its control characters escaped.
TEST(LauncherTest, DiagnosticsShowControlCharactersEscaped) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tuks-escape-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string script = (dir / "input.txt").string();
  std::ofstream(script) << "0 remote0 \x1b[2Jjump\r\n";
  struct Case {
    std::vector<std::string> args;
    std::string shown;
  };
  for (const Case& c : {Case{{"tuks", "--headless", "--input", script},
                             "unknown action '\\x1b[2Jjump' for a remote"},
                        Case{{"tuks", "--be\x07ll"}, "unknown host option --be\\x07ll"}}) {
    Args args(c.args);
    testing::internal::CaptureStderr();
    EXPECT_EQ(LauncherMain(args.argc(), args.argv.data(), &RecordingGame), kLauncherUsageError);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.shown), std::string::npos) << err;
    EXPECT_EQ(err.find_first_of("\x1b\x07\r"), std::string::npos);
    EXPECT_EQ(err.find('\n'), err.size() - 1);
  }
  std::filesystem::remove_all(dir);
}

// A game that draws a fan of coloured triangles into each frame and shows it; it notes how many
// threads draw.
int g_drawThreadsSeen = 0;
int DrawingGame(int, char**) {
  g_drawThreadsSeen = GXHostGetRenderThreads();
  static GXRenderModeObj mode = GXNtsc480IntDf;
  alignas(32) static uint8_t fifo[65536];
  GXInit(fifo, sizeof fifo);
  for (auto& buffer : g_frameBuffers) buffer.assign(size_t(mode.fbWidth) * mode.xfbHeight * 2, 0);
  VIInit();
  VIConfigure(&mode);
  VISetBlack(FALSE);
  GXSetViewport(0, 0, mode.fbWidth, mode.efbHeight, 0, 1);
  GXSetScissor(0, 0, mode.fbWidth, mode.efbHeight);
  GXSetDispCopySrc(0, 0, mode.fbWidth, mode.efbHeight);
  GXSetDispCopyDst(mode.fbWidth, mode.xfbHeight);
  Mtx44 p;
  C_MTXOrtho(p, 0, float(mode.efbHeight), 0, float(mode.fbWidth), 0, 1);
  GXSetProjection(p, GX_ORTHOGRAPHIC);
  GXSetCullMode(GX_CULL_NONE);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  for (int frame = 0;; ++frame) {
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3 * 12);
    for (int t = 0; t < 12; ++t) {
      const float a = float(t + frame) * 0.5236f, b = a + 0.4f;
      GXPosition3f32(320, 240, 0);
      GXColor4u8(uint8_t(20 * t), uint8_t(255 - 20 * t), uint8_t(40 * frame), 255);
      GXPosition3f32(320 + 300 * std::cos(a), 240 + 230 * std::sin(a), 0);
      GXColor4u8(255, uint8_t(10 * t), 0, 255);
      GXPosition3f32(320 + 300 * std::cos(b), 240 + 230 * std::sin(b), 0);
      GXColor4u8(0, 0, 255, 255);
    }
    GXEnd();
    GXCopyDisp(g_frameBuffers[frame & 1].data(), GX_TRUE);
    GXDrawDone();
    VISetNextFrameBuffer(g_frameBuffers[frame & 1].data());
    VIFlush();
    VIWaitForRetrace();
    VIWaitForRetrace();
  }
}

// The program draws with several threads in either time mode, and the frames are the same bytes.
TEST(LauncherTest, FramesAreTheSameForAnyNumberOfDrawingThreadsInEitherTimeMode) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("tuks-threads-" + std::to_string(getpid()));
  std::map<std::string, std::vector<std::string>> dumps;
  for (const char* time : {"virtual", "real"}) {
    for (const char* threads : {"1", "4"}) {
      VIHostReset();
      const std::filesystem::path dir = root / (std::string(time) + threads);
      int status = -1;
      g_drawThreadsSeen = 0;
      RunCapturingStdoutWith({"tuks", "--headless", "--time", time, "--frames=3", "--draw-threads",
                              threads, "--dump-frames", dir.string()},
                             &DrawingGame, &status);
      EXPECT_EQ(status, kOSExitPowerOff);
      EXPECT_EQ(g_drawThreadsSeen, std::stoi(threads));
      for (int frame = 1; frame <= 3; ++frame) {
        std::ifstream in(dir / ("frame-0000" + std::to_string(frame) + ".png"), std::ios::binary);
        dumps[std::string(time) + threads].emplace_back(std::istreambuf_iterator<char>(in),
                                                        std::istreambuf_iterator<char>());
      }
    }
  }
  ASSERT_EQ(dumps["virtual1"].size(), 3u);
  EXPECT_FALSE(dumps["virtual1"][0].empty());
  EXPECT_NE(dumps["virtual1"][0], dumps["virtual1"][1]);  // the frames differ from each other
  for (const char* other : {"virtual4", "real1", "real4"})
    EXPECT_EQ(dumps[other], dumps["virtual1"]) << other;
  std::filesystem::remove_all(root);
}

// Narrows the process's affinity to its first `count` allowed cores for the test's span.
class PinnedToCores {
 public:
  explicit PinnedToCores(int count) {
    CPU_ZERO(&m_before);
    if (sched_getaffinity(0, sizeof m_before, &m_before) != 0) return;
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
      if (CPU_ISSET(cpu, &m_before)) {
        CPU_SET(cpu, &pinned);
        ++taken;
      }
    m_pinned = taken == count && sched_setaffinity(0, sizeof pinned, &pinned) == 0;
  }
  ~PinnedToCores() {
    if (m_pinned) sched_setaffinity(0, sizeof m_before, &m_before);
  }
  bool Pinned() const { return m_pinned; }

 private:
  cpu_set_t m_before;
  bool m_pinned = false;
};

TEST(LauncherTest, ARunPinnedToTwoCoresStartsTwoDrawingThreads) {
  // The count follows the cores the process may use, not the host's.
  PinnedToCores pin(2);
  if (!pin.Pinned()) GTEST_SKIP() << "fewer than two cores to pin to";
  EXPECT_EQ(HostAllowedCores(), 2u);
  VIHostReset();
  g_drawThreadsSeen = 0;
  int status = -1;
  RunCapturingStdoutWith({"tuks", "--headless", "--frames=1"}, &DrawingGame, &status);
  EXPECT_EQ(status, kOSExitPowerOff);
  EXPECT_EQ(g_drawThreadsSeen, 2);
}

TEST(LauncherTest, DataOptionSetsTheDiscRootAndTheSummaryNamesAReturningGame) {
  VIHostReset();
  Args args({"tuks", "--headless", "--frames=9", "--data", "/some/disc"});
  testing::internal::CaptureStdout();
  EXPECT_EQ(LauncherMain(args.argc(), args.argv.data(), &RecordingGame), 7);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(DVDHostGetRoot(), "/some/disc");
  EXPECT_EQ(out, "stopped: game returned 7; retraces 0; frames 0; console time 1.000 s\n");
}

// Reads the remote on channel 0 once the game has run a while: the script's press at frame 0.
int InputReadingGame(int, char**) {
  WPADHostAdvance(1);
  KPADStatus samples[16];
  const int32_t count = KPADRead(0, samples, 16);
  return count > 0 && (samples[0].hold & WPAD_BUTTON_A) != 0 ? 11 : 12;
}

TEST(LauncherTest, NandAndInputOptionsReachTheirStandIns) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tuks-launcher-input-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string script = (dir / "input.txt").string();
  std::ofstream(script) << "# press A from the start\n0 remote0 down A\n";
  const std::string nand = (dir / "nand").string();
  Args args({"tuks", "--headless", "--frames=9", "--nand", nand, "--input", script});
  testing::internal::CaptureStdout();
  EXPECT_EQ(LauncherMain(args.argc(), args.argv.data(), &InputReadingGame), 11);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(NANDHostGetRoot(), nand);

  // A script that cannot be read or parsed, a directory, or no file name stops the launcher
  // before the game runs, with a message naming the file.
  std::ofstream(script) << "0 remote0 jump\n";
  const std::string missing = (dir / "missing.txt").string();
  struct Bad {
    std::string arg;
    std::string says;
  };
  for (const Bad& bad : {Bad{"--input=" + script, script + ": line 1: unknown action 'jump'"},
                         Bad{"--input=" + missing, "cannot read the input script " + missing},
                         Bad{"--input=" + dir.string(), dir.string() + " is a directory"},
                         Bad{"--input=", "--input needs a value"}}) {
    Args args({"tuks", "--headless", "--frames=9", bad.arg});
    testing::internal::CaptureStderr();
    EXPECT_EQ(LauncherMain(args.argc(), args.argv.data(), &InputReadingGame), kLauncherUsageError);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(bad.says), std::string::npos) << err;
  }
  WPADHostReset();
  std::filesystem::remove_all(dir);
}

// The program names the disc's resource index: a data folder that does not exist, is no folder or
// holds no index stops the launch with the usage status and a message that names the folder as
// given. Every message starts with "tuks:", whatever path started the program.
TEST(LauncherTest, ADataFolderWithoutAResourceIndexIsRefusedNamingTheFolder) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tuks-data-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "empty");
  std::filesystem::create_directories(dir / "disc" / "data");
  std::ofstream(dir / "disc" / "data" / "index.ind") << "index";  // names are matched without case
  std::ofstream(dir / "file") << "no folder";
  LauncherSetDataIndexFiles({"DATA/INDEX.IND", "DATA/INDEX1.IND"});
  struct Case {
    std::string folder;
    int status;
    std::string says;
  };
  const std::string missing = (dir / "missing").string();
  const std::string empty = (dir / "empty").string();
  const std::string file = (dir / "file").string();
  for (const Case& c :
       {Case{missing, kLauncherUsageError, "tuks: the data folder " + missing + " does not exist"},
        Case{file, kLauncherUsageError, "tuks: the data folder " + file + " is not a folder"},
        Case{empty, kLauncherUsageError,
             "tuks: the data folder " + empty + " holds no resource index (DATA/INDEX.IND)"},
        Case{(dir / "disc").string(), 7, ""}}) {
    SCOPED_TRACE(c.folder);
    g_seenArgc = 0;
    Args args({"/home/builder/tuks/build/run/program/tuks", "--headless", "--frames=9", "--data",
               c.folder});
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(LauncherMain(args.argc(), args.argv.data(), &RecordingGame), c.status);
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.says.empty()) {
      EXPECT_EQ(g_seenArgc, 1);
    } else {
      EXPECT_EQ(g_seenArgc, 0);
      EXPECT_EQ(err.rfind(c.says, 0), 0u) << err;
      EXPECT_EQ(err.find("/home/builder"), std::string::npos) << err;
    }
  }
  LauncherSetDataIndexFiles({});
  // Any message of the launcher starts with the program's name alone.
  Args bad({"/home/builder/tuks/build/run/program/tuks", "--nope"});
  testing::internal::CaptureStderr();
  EXPECT_EQ(LauncherMain(bad.argc(), bad.argv.data(), &RecordingGame), kLauncherUsageError);
  EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("tuks: unknown host option --nope", 0),
            0u);
  std::filesystem::remove_all(dir);
}

// The internal memory's folder must be a folder: a plain file stops the launch with the usage
// status and a message naming it; a folder that cannot be written is used (the game reads the
// saves it holds) with a warning naming it; a missing folder is made.
TEST(LauncherTest, AnInternalMemoryFolderThatIsNoFolderIsRefusedAndOneNotWritableIsWarnedOf) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tuks-nandcheck-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "readonly");
  std::ofstream(dir / "file") << "no folder";
  // Permissions do not bind the superuser: a folder of a file system that takes no new files
  // stands in for a read-only one then.
  std::string readOnly = (dir / "readonly").string();
  if (geteuid() == 0) {
    readOnly = "/proc";
  } else {
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_exec);
  }
  struct Case {
    std::string folder;
    int status;
    std::string says;
  };
  const std::string file = (dir / "file").string();
  const std::string made = (dir / "made" / "nand").string();
  for (const Case& c :
       {Case{file, kLauncherUsageError,
             "tuks: the internal-memory folder " + file + " is not a folder (--nand DIR"},
        Case{readOnly, 7,
             "tuks: the internal-memory folder " + readOnly + " cannot be written: "},
        Case{made, 7, ""}}) {
    SCOPED_TRACE(c.folder);
    g_seenArgc = 0;
    Args args({"tuks", "--headless", "--frames=9", "--nand", c.folder});
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(LauncherMain(args.argc(), args.argv.data(), &RecordingGame), c.status);
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.says.empty()) {
      EXPECT_EQ(g_seenArgc, 1);
      EXPECT_TRUE(std::filesystem::is_directory(made));
      EXPECT_TRUE(std::filesystem::is_empty(made));
    } else if (c.status != kLauncherUsageError) {
      EXPECT_EQ(g_seenArgc, 1);
      EXPECT_EQ(err.rfind(c.says, 0), 0u) << err;
      EXPECT_NE(err.find("the game can load its saves but not save"), std::string::npos) << err;
    } else {
      EXPECT_EQ(g_seenArgc, 0);
      EXPECT_EQ(err.rfind(c.says, 0), 0u) << err;
    }
  }
  std::filesystem::permissions(dir / "readonly", std::filesystem::perms::owner_all);
  std::filesystem::remove_all(dir);
}

// The window's controls mean nothing without a window: a headless run says so and goes on.
TEST(LauncherTest, ControlsWithAHeadlessRunAreReportedUnused) {
  VIHostReset();
  Args args({"tuks", "--headless", "--frames=9", "--controls", "keys.txt"});
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_EQ(LauncherMain(args.argc(), args.argv.data(), &RecordingGame), 7);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tuks: --controls keys.txt is not used: a headless run has no window\n");
}

// A headless run with an input script and no frame limit ends once the script's last line has
// been played: at the frame after the last event's frame. A UTF-8 byte-order mark before the first
// line is skipped.
TEST(LauncherTest, AHeadlessRunPlayedByAScriptEndsAfterItsLastLine) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tuks-script-end-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string script = (dir / "input.txt").string();
  for (const char* start : {"", "\xEF\xBB\xBF"}) {
    SCOPED_TRACE(std::string(start).empty() ? "plain" : "with a byte-order mark");
    std::ofstream(script) << start << "0 remote0 down A\n7 remote0 up A\n# the end\n";
    VIHostReset();
    g_installPowerCallback = false;
    g_powerCallbacks = 0;
    g_framesAfterPower = 0;
    int status = -1;
    const std::string out = RunCapturingStdout({"tuks", "--headless", "--input", script}, &status);
    EXPECT_EQ(status, kOSExitPowerOff);
    // Shown frame 8 (the frame after the last event's) is the game's frame 7, at retrace 15.
    EXPECT_EQ(out, "stopped: power off; retraces 15; frames 7; console time 0.250 s\n");
  }
  // With --frames the frame limit ends the run, whatever the script holds.
  VIHostReset();
  int status = -1;
  const std::string out =
      RunCapturingStdout({"tuks", "--headless", "--frames=10", "--input", script}, &status);
  EXPECT_EQ(out, "stopped: power off; retraces 21; frames 10; console time 0.350 s\n");
  WPADHostReset();
  std::filesystem::remove_all(dir);
}

// A write of the sound file that fails during the run ends the run there, with status 74 and the
// reason (here the file size limit of the process).
TEST(LauncherTest, ASoundFileThatCannotBeWrittenMidRunEndsTheRunWithTheReason) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tuks-audio-fail-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "sound.wav").string();
  AXHostReset();
  VIHostReset();
  g_installPowerCallback = false;
  g_powerCallbacks = 0;
  g_framesAfterPower = 0;
  // The header and ten frames of sound fit; the next write fails with EFBIG.
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit limit = before;
  limit.rlim_cur = 44 + 10 * 384;
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  testing::internal::CaptureStderr();
  int status = -1;
  const std::string out = RunCapturingStdoutWith(
      {"tuks", "--headless", "--frames", "60", "--dump-audio", path}, &SoundingGame, &status);
  const std::string err = testing::internal::GetCapturedStderr();
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);
  AXHostReset();
  EXPECT_EQ(status, kLauncherIoError);
  EXPECT_NE(err.find("tuks: cannot write the sound output to " + path + ": File too large"),
            std::string::npos)
      << err;
  EXPECT_EQ(out.rfind("stopped: power off; ", 0), 0u) << out;
  EXPECT_EQ(out.find("frames 60"), std::string::npos) << out;  // it ended early
  std::filesystem::remove_all(dir);
}

}  // namespace
