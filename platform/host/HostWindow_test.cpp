// The program with a window, on a virtual X display (Xvfb): the window opens and shows the frames
// as the frame dumps have them, a key press reaches the game as a remote button (and as one press
// whenever it comes), a screenshot
// writes what the window shows, and closing the window presses the power button. A headless run
// never starts SDL's video.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ax/AXHost.h"
#include "platform/gx/GXPngWriter.h"
#include "platform/gx/gx.h"
#include "platform/host/HostOptions.h"
#include "platform/host/HostTestDisplay.h"
#include "platform/host/HostWindow.h"
#include "platform/host/Launcher.h"
#include "platform/os/OSHost.h"
#include "platform/vi/VIHost.h"
#include "platform/vi/vi.h"
#include "platform/wpad/WPADHost.h"
#include "platform/wpad/kpad.h"

namespace {

// The game of the window test: shows a new picture every other retrace, presses the space key
// once it has shown a few frames, waits to see remote A held, asks for a screenshot, then closes
// the window and goes on showing frames until the console switches off.
struct WindowGameRecord {
  int sawAAtFrame = -1;
  bool windowOpen = false;
  bool gaveUp = false;
} g_windowGame;
std::vector<uint8_t> g_windowFrames[2];

void PushKey(SDL_Scancode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = LauncherWindowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = key;
  e.key.keysym.sym = SDL_GetKeyFromScancode(key);
  SDL_PushEvent(&e);
}

void FillWindowFrame(std::vector<uint8_t>& xfb, int width, int height, int frame) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; x += 2) {
      uint8_t* p = &xfb[(size_t(y) * size_t(width) + size_t(x)) * 2];
      p[0] = uint8_t(16 + (x + frame * 7) % 220);
      p[1] = uint8_t(64 + (y / 4) % 128);
      p[2] = uint8_t(16 + (x + 1 + frame * 7) % 220);
      p[3] = uint8_t(200 - (x / 8 + frame) % 128);
    }
  }
}

int WindowGame(int, char**) {
  static GXRenderModeObj mode = GXNtsc480IntDf;
  const int width = mode.fbWidth, height = mode.xfbHeight;
  for (auto& buffer : g_windowFrames) buffer.assign(size_t(width) * height * 2, 0);
  g_windowGame.windowOpen = LauncherWindowId() != 0 && SDL_WasInit(SDL_INIT_VIDEO) != 0;
  VIInit();
  KPADInit();
  VIConfigure(&mode);
  VISetBlack(FALSE);
  int pressedAt = -1, closeAt = -1;
  for (int i = 0;; ++i) {
    FillWindowFrame(g_windowFrames[i & 1], width, height, i);
    VISetNextFrameBuffer(g_windowFrames[i & 1].data());
    VIFlush();
    VIWaitForRetrace();
    VIWaitForRetrace();
    KPADStatus samples[16];
    const int32_t count = KPADRead(0, samples, 16);
    const bool holdingA = count > 0 && (samples[0].hold & WPAD_BUTTON_A) != 0;
    if (i == 5) {
      PushKey(SDL_SCANCODE_SPACE, true);
      pressedAt = i;
    }
    if (pressedAt >= 0 && holdingA && g_windowGame.sawAAtFrame < 0) {
      g_windowGame.sawAAtFrame = i;
      PushKey(SDL_SCANCODE_SPACE, false);
      PushKey(SDL_SCANCODE_F12, true);
      PushKey(SDL_SCANCODE_F12, false);
      closeAt = i + 30;
    }
    if (i == closeAt) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.windowID = LauncherWindowId();
      e.window.event = SDL_WINDOWEVENT_CLOSE;
      SDL_PushEvent(&e);
    }
    if (i > 1200 && !g_windowGame.gaveUp) {
      g_windowGame.gaveUp = true;  // the window never answered: end the run
      OSShutdownSystem();
    }
  }
}

TEST(HostWindowTest, ShowsTheFramesTakesKeysAsButtonsAndClosesThroughThePowerButton) {
  HostTestDisplay display;
  if (display.Display().empty()) {
    if (HostTestDisplayRequired())
      FAIL() << "no virtual display under CI=true: " << display.Failure();
    GTEST_SKIP() << "no virtual display: " << display.Failure();
  }
  setenv("DISPLAY", display.Display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tuks-window-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  VIHostReset();
  std::string nameArg = "tuks", frames = "--frames=0", dump = "--dump-frames=" + dir.string();
  char* argv[] = {nameArg.data(), frames.data(), dump.data(), nullptr};
  testing::internal::CaptureStdout();
  const int status = LauncherMain(3, argv, &WindowGame);
  const std::string out = testing::internal::GetCapturedStdout();

  EXPECT_EQ(status, kOSExitPowerOff);
  EXPECT_TRUE(g_windowGame.windowOpen);
  EXPECT_FALSE(g_windowGame.gaveUp);
  EXPECT_GT(g_windowGame.sawAAtFrame, 5);
  EXPECT_EQ(out.rfind("stopped: power off; ", 0), 0u) << out;
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);  // the window is closed with the run

  // The screenshot shows the window as it was: at 4:3 the 640 x 480 picture fills it one to one,
  // so it equals the frame dump of the same frame.
  std::vector<std::filesystem::path> shots;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename().string().rfind("screenshot-", 0) == 0)
      shots.push_back(entry.path());
  }
  ASSERT_EQ(shots.size(), 1u);
  const std::string number = shots[0].filename().string().substr(11, 5);
  std::vector<uint8_t> shot, dumped;
  int shotW = 0, shotH = 0, dumpW = 0, dumpH = 0;
  ASSERT_TRUE(GXPngReadRgb(shots[0].c_str(), shot, &shotW, &shotH));
  ASSERT_TRUE(GXPngReadRgb((dir / ("frame-" + number + ".png")).c_str(), dumped, &dumpW, &dumpH))
      << number;
  EXPECT_EQ(shotW, 640);
  EXPECT_EQ(shotH, 480);
  EXPECT_EQ(dumpW, 640);
  EXPECT_EQ(dumpH, 480);
  EXPECT_TRUE(shot == dumped) << "screenshot-" << number << " differs from its frame dump";
  if (std::getenv("TUKS_KEEP_WINDOW_SHOTS") == nullptr) std::filesystem::remove_all(dir);
}

// The game of the press test: shows a new picture every other retrace and reads the remote right
// after the retrace that shows it, looking at the newest sample as the game does; after a few
// frames it presses the space key between two frames, and counts the reads that see A pressed.
struct PressGameRecord {
  int releaseAt = 40;  // the frame whose end lets the key go
  int pressesSeen = 0;
  bool gaveUp = false;
} g_pressGame;

int PressGame(int, char**) {
  static GXRenderModeObj mode = GXNtsc480IntDf;
  const int width = mode.fbWidth, height = mode.xfbHeight;
  for (auto& buffer : g_windowFrames) buffer.assign(size_t(width) * height * 2, 0);
  VIInit();
  KPADInit();
  VIConfigure(&mode);
  VISetBlack(FALSE);
  for (int i = 0;; ++i) {
    FillWindowFrame(g_windowFrames[i & 1], width, height, i);
    VISetNextFrameBuffer(g_windowFrames[i & 1].data());
    VIFlush();
    VIWaitForRetrace();  // the frame shows from here
    KPADStatus samples[16];
    const int32_t count = KPADRead(0, samples, 16);
    if (count > 0 && (samples[0].trig & WPAD_BUTTON_A) != 0) ++g_pressGame.pressesSeen;
    if (i == 10) PushKey(SDL_SCANCODE_SPACE, true);  // reaches the window between two frames
    if (i == g_pressGame.releaseAt) PushKey(SDL_SCANCODE_SPACE, false);
    if (i == 70) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.windowID = LauncherWindowId();
      e.window.event = SDL_WINDOWEVENT_CLOSE;
      SDL_PushEvent(&e);
    }
    if (i > 1200 && !g_pressGame.gaveUp) {
      g_pressGame.gaveUp = true;
      OSShutdownSystem();
    }
    VIWaitForRetrace();
  }
}

// Runs the press game with the key let go after the given frame; answers whether a display
// was found (the test is skipped or failed otherwise).
bool RunPressGame(int releaseAt) {
  HostTestDisplay display;
  if (display.Display().empty()) {
    if (HostTestDisplayRequired())
      ADD_FAILURE() << "no virtual display under CI=true: " << display.Failure();
    return false;
  }
  setenv("DISPLAY", display.Display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  VIHostReset();
  g_pressGame = PressGameRecord{};
  g_pressGame.releaseAt = releaseAt;
  std::string nameArg = "tuks", frames = "--frames=0";
  char* argv[] = {nameArg.data(), frames.data(), nullptr};
  testing::internal::CaptureStdout();
  const int status = LauncherMain(2, argv, &PressGame);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, kOSExitPowerOff);
  EXPECT_FALSE(g_pressGame.gaveUp);
  return true;
}

// A key pressed at any moment reaches the game as one press: the window hands its controls to the
// remote on the retrace that shows a new frame, whose sample the game reads.
TEST(HostWindowTest, AKeyPressedBetweenTwoFramesReachesTheGameAsOnePress) {
  if (!RunPressGame(40)) GTEST_SKIP() << "no virtual display";
  EXPECT_EQ(g_pressGame.pressesSeen, 1);
}

// A key pressed and let go before any frame takes the controls (a quick tap, or a window thread
// that pumps both events at once on a loaded machine) still reaches the game as one press.
TEST(HostWindowTest, AKeyTappedBetweenTwoFramesStillReachesTheGameAsOnePress) {
  if (!RunPressGame(10)) GTEST_SKIP() << "no virtual display";
  EXPECT_EQ(g_pressGame.pressesSeen, 1);
}

// The window sends every frame the audio interface plays to the host's sound device (here SDL's
// dummy device), and stops when it closes.
TEST(HostWindowTest, TheSoundOutputGoesToTheSoundDeviceWhileTheWindowIsOpen) {
  HostTestDisplay display;
  if (display.Display().empty()) {
    if (HostTestDisplayRequired())
      FAIL() << "no virtual display under CI=true: " << display.Failure();
    GTEST_SKIP() << "no virtual display: " << display.Failure();
  }
  setenv("DISPLAY", display.Display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AXHostReset();
  HostWindow window;
  std::string error;
  ASSERT_TRUE(window.Open(HostWindowConfig{}, &error)) << error;
  AIHostRunFrames(10);  // ten frames of 96 stereo samples
  EXPECT_EQ(window.SoundBytesQueued(), 10u * 96 * 2 * 2);
  window.Close();
  AIHostRunFrames(5);  // nothing is sent once the window is closed
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  AXHostReset();
  unsetenv("SDL_AUDIODRIVER");
}

int QuietGame(int, char**) { return 3; }

TEST(HostWindowTest, AHeadlessRunNeverStartsSdlVideo) {
  unsetenv("DISPLAY");
  std::string nameArg = "tuks", headless = "--headless", frames = "--frames=1";
  char* argv[] = {nameArg.data(), headless.data(), frames.data(), nullptr};
  testing::internal::CaptureStdout();
  EXPECT_EQ(LauncherMain(3, argv, &QuietGame), 3);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(SDL_WasInit(0), 0u);
}

// Without a display a run with a window stops before the game with a clear message. SDL is left
// to choose its driver: it would fall back to one that shows nothing (offscreen), which counts as
// no display.
TEST(HostWindowTest, NoDisplayIsAClearMistake) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  std::string nameArg = "tuks", frames = "--frames=1";
  char* argv[] = {nameArg.data(), frames.data(), nullptr};
  testing::internal::CaptureStderr();
  EXPECT_EQ(LauncherMain(2, argv, &QuietGame), kLauncherNoWindow);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("tuks: cannot open a window: "), std::string::npos) << err;
  EXPECT_NE(err.find("(--headless runs without one)"), std::string::npos) << err;
  EXPECT_EQ(SDL_WasInit(0), 0u);
  for (const char* shows : {"x11", "wayland", "KMSDRM"}) EXPECT_TRUE(HostWindowDriverShows(shows));
  for (const char* hidden : {"offscreen", "dummy", "evdev"}) {
    EXPECT_FALSE(HostWindowDriverShows(hidden));
  }
}

}  // namespace
