// The whole program on the console stand-ins, started by the launcher: the power button ends it
// through the console event thread, and an opened disc cover freezes its frames and shows the
// localised message, the same picture as the console layer's reviewed golden image. Each boot runs
// in a process of its own (the program starts once per process).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/EApp.h"
#include "engine/core/Main.h"
#include "engine/ngc/ENgcEngine.h"
#include "engine/ngc/EventThread.h"
#include "platform/dvd/DVDHost.h"
#include "platform/dvd/dvd.h"
#include "platform/gx/GXHost.h"
#include "platform/gx/GXPngWriter.h"
#include "platform/host/Launcher.h"
#include "platform/os/OSHost.h"
#include "platform/vi/VIHost.h"
#include "tools/sampledata/SampleData.h"

// The engine's base application stands in for the game's here (whose hooks do nothing); the game's
// own application boots in tests/boot.
EApp _testApp;

namespace {

// A sample disc and an empty internal memory in a folder of this process.
struct Console {
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("tuks-console-" + std::to_string(getpid()));
  Console() {
    std::filesystem::remove_all(root);
    std::string error;
    if (!WriteSampleData((root / "disc").string(), &error)) {
      std::fprintf(stderr, "sample data: %s\n", error.c_str());
      std::_Exit(3);
    }
  }
  ~Console() { std::filesystem::remove_all(root); }

  // Runs the program through the launcher with these host options added.
  int Run(std::vector<std::string> extra) {
    std::vector<std::string> args = {"tuks",   "--headless",
                                     "--time", "virtual",
                                     "--data", (root / "disc").string(),
                                     "--nand", (root / "nand").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return LauncherMain(int(args.size()), argv.data(), &GameMain);
  }
};

void PowerOff() {
  Console console;
  const int status = console.Run({"--frames", "30"});
  std::fprintf(stderr, "status %d; shut down by the event thread %d; power request %d\n", status,
               int(s_bShuttingDown), int(s_RequestedReset));
  std::_Exit(0);
}

TEST(ConsoleProgramDeathTest, PowerButtonEndsTheProgramThroughTheEventThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(PowerOff(), testing::ExitedWithCode(0),
              "^status 0; shut down by the event thread 1; power request 1\n$");
}

// The shown frames while the program runs, and the first frame shown while a disc-error message is
// up.
struct Screen {
  std::vector<OSTime> times;
  std::vector<uint8_t> message;
  int width = 0;
  int height = 0;
};
Screen g_screen;

void RecordScreen(const VIHostRetrace& retrace, void*) {
  if (!retrace.newFrame) return;
  g_screen.times.push_back(retrace.time);
  if (ENgcEngine::IsDisplayingErrorMessage() && g_screen.message.empty() &&
      retrace.frameBuffer != nullptr) {
    const auto* bytes = static_cast<const uint8_t*>(retrace.frameBuffer);
    g_screen.message.assign(bytes, bytes + size_t(retrace.width) * size_t(retrace.height) * 2);
    g_screen.width = retrace.width;
    g_screen.height = retrace.height;
  }
}

int FramesBetween(int fromMs, int toMs) {
  int n = 0;
  for (OSTime t : g_screen.times)
    n += t > OSMillisecondsToTicks(fromMs) && t < OSMillisecondsToTicks(toMs);
  return n;
}

void CoverOpen() {
  Console console;
  DVDHostScheduleDriveStatus(OSMillisecondsToTicks(2000), DVD_STATE_COVER_OPEN);
  DVDHostScheduleDriveStatus(OSMillisecondsToTicks(4000), DVD_STATE_BUSY);
  DVDHostScheduleDriveStatus(OSMillisecondsToTicks(4100), DVD_STATE_END);
  VIHostAddRetraceListener(&RecordScreen, nullptr);
  const int status = console.Run({"--frames", "150"});

  // The message compared with the console layer's golden picture.
  std::string picture = "none";
  std::vector<uint8_t> rgb;
  std::vector<uint8_t> golden;
  int width = 0;
  int height = 0;
  const std::string goldenPath = (std::filesystem::path(__FILE__).parent_path().parent_path() /
                                  "engine/ngc/golden" / "disc_error_cover_open_english.png")
                                     .string();
  if (!g_screen.message.empty() &&
      GXHostXfbToRgb(g_screen.message.data(), g_screen.width, g_screen.height, rgb) &&
      GXPngReadRgb(goldenPath.c_str(), golden, &width, &height)) {
    picture = width == g_screen.width && height == g_screen.height && rgb == golden ? "golden"
                                                                                    : "different";
  }
  // Frames run before the error, one frame (the message) is shown while it is up, frames run again
  // once the disc reads.
  std::fprintf(stderr, "status %d; errors %u; before %s; while up %d; after %s; message %s\n",
               status, gNumDiskErrors, FramesBetween(0, 2000) > 20 ? "running" : "STALLED",
               FramesBetween(2020, 4000), FramesBetween(4200, 6000) > 20 ? "running" : "STALLED",
               picture.c_str());
  std::_Exit(0);
}

TEST(ConsoleProgramDeathTest, CoverOpenFreezesTheFramesAndShowsTheMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CoverOpen(), testing::ExitedWithCode(0),
              "^status 0; errors 1; before running; while up 1; after running; message golden\n$");
}

}  // namespace
