// A click of the mouse in the game's window on a virtual display (Xvfb): the boot script takes the
// game into the main menu and loads slot 1's household from the sample internal memory (as ./run's
// main road does); once the camera's start-up flight has landed on the selected Tuk, the input is
// the player's again and live mode has drawn its lot for a while, the mouse moves over the Tuk and
// its left button (the remote's A) goes down and up: the pie menu of what lies under the pointer
// opens. Then closing the
// window powers the console off. The run happens in a process of its own.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Main.h"
#include "game/app/GameData.h"
#include "game/world/ETuksCam.h"
#include "platform/host/HostTestDisplay.h"
#include "platform/host/Launcher.h"
#include "platform/vi/VIHost.h"
#include "program/ProgramHooks.h"
#include "tools/sampledata/SampleData.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/livemode/PieMenu.h"

namespace {

// Live-mode frames before the mouse moves, counted once no camera flight (nor the game minute
// after it) holds the input (the lot and the HUD are up well within them), and the frames from the
// move to the press and from the press to the release.
constexpr int kClickSettle = 120;
constexpr int kClickPressAfter = 20;
constexpr int kClickReleaseAfter = 3;
// Frames the pie menu is given to open after the release.
constexpr int kClickMenuWait = 60;
// A run that gets nowhere ends here.
constexpr int kClickGiveUp = 2500;
// Where the mouse goes, as the remote's pointer takes it (-1 to 1, left and top -1): on the
// selected Tuk, whom the live camera keeps a little right of the screen's middle once the start-up
// flight has landed on it.
constexpr float kClickPointerX = 0.2f;
constexpr float kClickPointerY = 0.3f;

struct ClickWindowRun {
  int frame = 0;
  int liveFrames = 0;
  int releasedAt = -1;
  bool menuBefore = false;  // a pie menu showed when the button went down
  bool menuOpened = false;
  bool closed = false;
} g_clickWindow;

void ClickWindowMouse(Uint32 type) {
  SDL_Window* window = SDL_GetWindowFromID(LauncherWindowId());
  if (window == nullptr) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  const int x = int((kClickPointerX + 1.f) * 0.5f * float(w));
  const int y = int((kClickPointerY + 1.f) * 0.5f * float(h));
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = LauncherWindowId();
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.windowID = LauncherWindowId();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

void ClickWindowClose() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = LauncherWindowId();
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);
}

// Whether the pie menu shows on the screen.
bool ClickWindowMenuShown() {
  const InGameTarget* arbiter = _gd.GetInGameTarget();
  const std::shared_ptr<UI::PieMenu> menu = arbiter != nullptr ? arbiter->GetPieMenu() : nullptr;
  return menu != nullptr && menu->IsMenuVisible();
}

// Each shown frame: in live mode the mouse moves, presses and releases; the pie menu is watched;
// once it opened, or when the run gets nowhere, the window closes.
void ClickWindowFrame(const VIHostRetrace& retrace, void*) {
  if (!retrace.newFrame) return;
  ClickWindowRun& run = g_clickWindow;
  ++run.frame;
  if (run.closed) return;
  const ETuksCam* camera = _gd.GetPlayerCamera();
  const bool held = camera == nullptr || camera->IsTukSwitchingInProgress();
  const bool live = _gd.IsInLiveMode() && _gd.GetInGameTarget() != nullptr && !held;
  if (live) {
    ++run.liveFrames;
    const bool active = ClickWindowMenuShown();
    if (run.releasedAt >= 0 && active) run.menuOpened = true;
    if (run.liveFrames == kClickSettle) {
      ClickWindowMouse(SDL_MOUSEMOTION);
    } else if (run.liveFrames == kClickSettle + kClickPressAfter) {
      run.menuBefore = active;
      ClickWindowMouse(SDL_MOUSEBUTTONDOWN);
    } else if (run.liveFrames == kClickSettle + kClickPressAfter + kClickReleaseAfter) {
      ClickWindowMouse(SDL_MOUSEBUTTONUP);
      run.releasedAt = run.frame;
    }
  }
  if (run.menuOpened || (run.releasedAt >= 0 && run.frame > run.releasedAt + kClickMenuWait) ||
      run.frame > kClickGiveUp) {
    ClickWindowClose();
    run.closed = true;
  }
}

void ClickWindowGame(const std::string& display) {
  setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("tuks-clickwindow-" + std::to_string(getpid()));
  std::filesystem::remove_all(root);
  std::string error;
  if (!WriteSampleRun((root / "disc").string(), (root / "nand").string(), &error)) {
    std::fprintf(stderr, "sample data: %s\n", error.c_str());
    std::_Exit(3);
  }
  // The boot up to the main menu; the stick down to "load a game", A opens the slot page and A
  // loads slot 1 (the sample household).
  std::string script = SampleBootScript(kSampleBootLastPress);
  script +=
      "420 remote0 stick 0 -1\n424 remote0 stick 0 0\n440 remote0 down A\n442 remote0 up A\n"
      "480 remote0 down A\n482 remote0 up A\n";
  const std::filesystem::path scriptPath = root / "click.input";
  if (FILE* file = std::fopen(scriptPath.string().c_str(), "w")) {
    std::fputs(script.c_str(), file);
    std::fclose(file);
  }
  InstallProgramHooks();
  LauncherSetDataIndexFiles({"DATA/INDEX.IND", "DATA/INDEX1.IND"});
  VIHostAddRetraceListener(&ClickWindowFrame, nullptr);
  std::vector<std::string> args = {"tuks",   "--time",  "virtual", "--data",
                                   (root / "disc").string(), "--nand", (root / "nand").string(),
                                   "--input", scriptPath.string(), "--frames", "0"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int status = LauncherMain(int(args.size()), argv.data(), &GameMain);
  std::fprintf(stderr, "status %d; live %d; menu before %d; menu opened %d\n", status,
               g_clickWindow.liveFrames >= kClickSettle ? 1 : 0, g_clickWindow.menuBefore ? 1 : 0,
               g_clickWindow.menuOpened ? 1 : 0);
  std::filesystem::remove_all(root);
  std::_Exit(0);
}

TEST(PointerClickWindowDeathTest, AMouseClickOnTheSelectedTukOpensItsPieMenu) {
  HostTestDisplay display;
  if (display.Display().empty()) {
    if (HostTestDisplayRequired())
      FAIL() << "no virtual display under CI=true: " << display.Failure();
    GTEST_SKIP() << "no virtual display: " << display.Failure();
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ClickWindowGame(display.Display()), testing::ExitedWithCode(0),
              "status 0; live 1; menu before 0; menu opened 1\n$");
}

}  // namespace
