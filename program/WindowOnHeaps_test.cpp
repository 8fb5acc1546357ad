// The window in a program whose plain new goes to the game's heaps, as the game program's does:
// the window's thread is none of the OS stand-in's, so nothing it runs (SDL, the X libraries, a
// graphics driver) may allocate through the heaps while the game runs.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "base/memory/QvHeap.h"
#include "platform/gx/gx.h"
#include "platform/host/HostTestDisplay.h"
#include "platform/host/Launcher.h"
#include "platform/os/OSHost.h"
#include "platform/vi/VIHost.h"
#include "platform/vi/vi.h"

bool QvPlainNewOnHeaps() { return true; }

namespace {

std::vector<uint8_t> g_heapWindowFrames[2];

void PushHeapWindowKey(SDL_Scancode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = LauncherWindowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = key;
  SDL_PushEvent(&e);
}

// Shows frames that change, asks for a screenshot and closes the window.
bool g_plainNewOnHeap = false;

int HeapWindowGame(int, char**) {
  InitHeapLayout();
  // Plain new lands on the heaps (this also links the heaps' operators into the program).
  char* onHeap = new (MainHeap()) char[16];
  char* plain = new char[16];
  g_plainNewOnHeap = HeapLayoutHoldsAddress(plain) && HeapLayoutHoldsAddress(onHeap);
  delete[] plain;
  delete[] onHeap;
  static GXRenderModeObj mode = GXNtsc480IntDf;
  for (auto& buffer : g_heapWindowFrames) {
    buffer.assign(size_t(mode.fbWidth) * mode.xfbHeight * 2, 0x80);
  }
  VIInit();
  VIConfigure(&mode);
  VISetBlack(FALSE);
  for (int i = 0;; ++i) {
    g_heapWindowFrames[i & 1][0] = uint8_t(i);
    VISetNextFrameBuffer(g_heapWindowFrames[i & 1].data());
    VIFlush();
    VIWaitForRetrace();
    VIWaitForRetrace();
    if (i == 10) {
      PushHeapWindowKey(SDL_SCANCODE_F12, true);
      PushHeapWindowKey(SDL_SCANCODE_F12, false);
    }
    if (i == 40) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.windowID = LauncherWindowId();
      e.window.event = SDL_WINDOWEVENT_CLOSE;
      SDL_PushEvent(&e);
    }
    if (i == 1000) return 9;  // the window never answered
  }
}

TEST(WindowOnHeaps, TheWindowRunsBesideAGameWhosePlainNewTakesTheHeaps) {
  HostTestDisplay display;
  if (display.Display().empty()) {
    if (HostTestDisplayRequired())
      FAIL() << "no virtual display under CI=true: " << display.Failure();
    GTEST_SKIP() << "no virtual display: " << display.Failure();
  }
  setenv("DISPLAY", display.Display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tuks-heapwindow-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::string nameArg = "tuks", shots = "--dump-frames=" + dir.string();
  char* argv[] = {nameArg.data(), shots.data(), nullptr};
  testing::internal::CaptureStdout();
  const int status = LauncherMain(2, argv, &HeapWindowGame);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(g_plainNewOnHeap);
  EXPECT_EQ(status, kOSExitPowerOff);
  EXPECT_EQ(out.rfind("stopped: power off; ", 0), 0u) << out;
  int screenshots = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    screenshots += entry.path().filename().string().rfind("screenshot-", 0) == 0;
  }
  EXPECT_EQ(screenshots, 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
